// The kit's text layout per frame, with the memory manager started as the player does: a 2,000-character
// label with markup (colours, bold, underline, alpha) on a bitmap font wrapped to 300 units and printed into
// vertex, texture-coordinate and colour lists, against a plain loop that looks up the same glyphs in a hash
// map and writes four vertices for each.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/widgetkit/KitBenchSupport.h"
#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Platform/Zentrix/Collector.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Utilities/LogAssert.h"
#include "WidgetKit/Widgets/ZUDAText.h"
#include "bench/RatioRounds.h"

namespace
{
// Compares the kit's wrapping and printing of marked-up text with the least work that could place
// one quad per character. TextScene builds one string and keeps it twice, as a managed string for
// LayOutLabel and as a std::string for LayOutPlain. LayOutLabel sets the static ZUDAText options,
// wraps, then prints the wrapped text into lists owned by the scene. LayOutPlain moves a pen along
// one endless line and does no wrapping or markup parsing. Both empty their output first, so the
// buffers hold the result of the latest call only.
struct PlainGlyph
{
    // The corners are offsets from the pen position, and advance is how far the pen moves
    // afterwards.
    float x0, y0, x1, y1, advance;
};

struct TextScene
{
    TextScene()
    {
        StartKitBenchEngine();

        // The native object is made first and then tied to a new managed wrapper, because
        // AddComponent below is called on the wrapper.
        Velto::GameObject* native = CreateGameObject("Font", "Transform", nullptr);
        ZentrixClass* klass = zentrix_class_from_name(zx::GetImage(zx::kEngineImageName), "VeltoEngine", "GameObject");
        auto* go = static_cast<api::GameObject*>(
            Scripting::ConnectScriptingWrapperToObject(scripting_object_new(klass), native));
        font = go->AddComponent<kit::UIFont>();
        // The collector is given the address of the member itself. That holds because the scene is
        // a static and is never moved or copied.
        zx::Collector::AddGlobalRoot(reinterpret_cast<zx::Object**>(&font));
        zx::Ref<kit::BMFont> bm = font->get_bmFont();
        FillKitBenchGlyphs(*bm);
        // Codes 32 to 126 are the printable ASCII characters, which covers all of the text built
        // below. They share one box, 8 wide and 12 high, with an advance of 10.
        for (int c = 32; c < 127; ++c)
            plain[c] = {1.0f, -14.0f, 9.0f, -2.0f, 10.0f};

        // One round of the eight pieces is 75 characters, of which 42 remain once the tags are
        // taken out. After 26 rounds (1,950) five more pieces bring the length to 2,011, so the
        // resize to 2,000 cuts inside the last "[80]half[FF] " and the text ends in an unclosed
        // "[8".
        const char* const words[] = {"[FF8000]score[-] ", "[b]bold[/b] ", "plain ", "[u]under[/u] ", "[80]half[FF] ",
                                     "words ", "of ", "text "};
        std::string built;
        for (int i = 0; built.size() < 2000; ++i)
            built += words[i % 8];
        built.resize(2000);
        text = zx::Str(built);
        zx::Collector::AddGlobalRoot(reinterpret_cast<zx::Object**>(&text));
        verts = zx::New<kit::ZUDAText::VertList>();
        uvs = zx::New<kit::ZUDAText::UVList>();
        cols = zx::New<kit::ZUDAText::ColorList32>();
        zx::Collector::AddGlobalRoot(reinterpret_cast<zx::Object**>(&verts));
        zx::Collector::AddGlobalRoot(reinterpret_cast<zx::Object**>(&uvs));
        zx::Collector::AddGlobalRoot(reinterpret_cast<zx::Object**>(&cols));
        plainText = built;
    }
    zx::Ref<kit::UIFont> font;
    zx::Ref<zx::String> text;
    zx::Ref<kit::ZUDAText::VertList> verts;
    zx::Ref<kit::ZUDAText::UVList> uvs;
    zx::Ref<kit::ZUDAText::ColorList32> cols;
    std::unordered_map<int, PlainGlyph> plain;
    std::string plainText;
    std::vector<api::Vector3> plainVerts;
};

TextScene& Scene()
{
    static TextScene s_Scene;
    return s_Scene;
}

void LayOutLabel()
{
    TextScene& scene = Scene();
    // These options are static and shared by all users of the layout, so they are set on each
    // call, before Update. The very large height leaves the width of 300 as the limit that shapes
    // the lines.
    kit::ZUDAText::bitmapFont = scene.font;
    kit::ZUDAText::encoding = true;
    kit::ZUDAText::regionWidth = kit::ZUDAText::rectWidth = 300;
    kit::ZUDAText::regionHeight = kit::ZUDAText::rectHeight = 100000;
    kit::ZUDAText::alignment = kit::ZUDAText::Alignment::Center;
    kit::ZUDAText::Update(false);
    zx::Ref<zx::String> wrapped;
    kit::ZUDAText::WrapText(scene.text, wrapped);
    scene.verts->Clear();
    scene.uvs->Clear();
    scene.cols->Clear();
    kit::ZUDAText::Print(wrapped, scene.verts, scene.uvs, scene.cols);
    // The font is static too, so it is cleared to keep this scene's font from staying selected
    // after the call.
    kit::ZUDAText::bitmapFont = nullptr;
}

void LayOutPlain()
{
    TextScene& scene = Scene();
    // Clearing a std::vector keeps its capacity, so after the first call the loop below does not
    // pay for growing it.
    scene.plainVerts.clear();
    float x = 0.0f;
    // Tag characters are looked up and drawn like the rest, so the 2,000 characters give 8,000
    // vertices. A character with no entry would be skipped without moving the pen.
    for (char c : scene.plainText)
    {
        auto found = scene.plain.find(c);
        if (found == scene.plain.end())
            continue;
        const PlainGlyph& g = found->second;
        scene.plainVerts.push_back(api::Vector3(x + g.x0, g.y0, 0));
        scene.plainVerts.push_back(api::Vector3(x + g.x0, g.y1, 0));
        scene.plainVerts.push_back(api::Vector3(x + g.x1, g.y1, 0));
        scene.plainVerts.push_back(api::Vector3(x + g.x1, g.y0, 0));
        // The first glyph spans x 1 to 9. The pen then stands at 10, so the second spans 11 to 19.
        x += g.advance;
    }
    benchmark::DoNotOptimize(scene.plainVerts.data());
}

void BM_LabelWrapAndPrint(benchmark::State& state)
{
    // One call outside the loop builds the scene and fills the lists once, so neither is timed.
    LayOutLabel();
    for (auto _ : state)
        LayOutLabel();
    // The lists are cleared at each layout, so this is the vertex count of one label and not a sum
    // over the iterations.
    state.counters["vertices"] = static_cast<double>(Scene().verts->size);
}
BENCHMARK(BM_LabelWrapAndPrint);

void BM_PlainGlyphLoop(benchmark::State& state)
{
    for (auto _ : state)
        LayOutPlain();
}
BENCHMARK(BM_PlainGlyphLoop);

void BM_TextLayoutRatio(benchmark::State& state)
{
    for (auto _ : state)
    {
        const std::vector<bench::Variant> variants = {
            {"plain glyph lookup and quads", [] {
                 return bench::Seconds([] {
                     for (int f = 0; f < 20; ++f)
                         LayOutPlain();
                 });
             }},
            {"2,000-character label wrapped and printed", [] {
                 return bench::Seconds([] {
                     for (int f = 0; f < 20; ++f)
                         LayOutLabel();
                 });
             }},
        };
        bench::RatioRounds("2,000-character label with markup per frame", 9, variants);
    }
}
BENCHMARK(BM_TextLayoutRatio)->Iterations(1);
} // namespace

int main(int argc, char** argv)
{
    return bench::RunAsPlayer(argc, argv);
}
