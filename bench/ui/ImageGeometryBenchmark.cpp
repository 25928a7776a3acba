// Image and text geometry rebuilt every frame through the canvas update registry, with the script runtime
// started as the player does: one tiled image at the tile cap (100 x 100 tiles, 40,000 vertices) and 500
// sliced images, each recoloured every frame, a 1,000-character text in a dynamic font whose text changes
// every frame (laid out again), and the same text outlined (4,000 vertices in, 20,000 out) whose outline
// colour changes every frame, against copying the same vertices into the same renderers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "Platform/Zentrix/Collector.h"
#include "Platform/Zentrix/Runtime.h"
#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "ScriptApi/UI/Image.h"
#include "ScriptApi/UI/Text.h"
#include "ScriptApi/UI/VertexEffects.h"
#include "bench/EngineStart.h"
#include "bench/ui/UIScriptManager.h"

namespace
{
using namespace api::ui;

// Measures geometry rebuilds of images and text, each paired with a plain copy of as many vertices
// into the same renderers. Scene() and Paragraphs() each build a scene on first use, root its
// references and run one will-render pass, so first-time work is done before timing. The registry
// benchmarks change one property per frame and call SendWillRenderCanvases() to have it rebuilt.
// The copy benchmarks go through CopyInto() with the scene's own list, which they clear first
// because it is reused at different sizes.
const int kSliced = 500;

// Builds a square native sprite by hand, with the same border on all four sides, and returns its
// script wrapper, which is the form the Image component takes.
zx::Ref<api::Sprite> NewSprite(int size, float border)
{
    Texture2D* texture =
        static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
    texture->InitTexture(size, size, kTexFormatRGBA32, 0, 1);
    Sprite* sprite =
        static_cast<Sprite*>(Object::Produce(Sprite::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
    sprite->m_Rect = Rectf(0, 0, float(size), float(size));
    sprite->m_Border = Vector4f(border, border, border, border);
    SpriteRenderData& rd = sprite->GetRenderData();
    rd.texture = texture;
    rd.textureRect = Rectf(0, 0, float(size), float(size));
    rd.vertices = {SpriteVertex{{0, 0, 0}, {0, 0}}, SpriteVertex{{1, 0, 0}, {0, 0}}, SpriteVertex{{0, 1, 0}, {0, 0}}};
    rd.indices = {0, 1, 2};
    // Waking follows the fields, so the sprite sees its final rectangle, border and render data.
    sprite->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return zx::Ref<api::Sprite>(static_cast<api::Sprite*>(Scripting::ScriptingWrapperFor(sprite)));
}

// Both scenes call this, and whichever is built first does the work. The script runtime and the UI
// scripts must be up before a scene makes its first object.
void StartEngine()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    bench::StartQuietEngine();
    RegisterEngineModules();
    VeltoStartScripting();
    bench::LoadUIScriptManager();
    // The glyph cache uploads to a device.
    SetGfxDevice(new NullGfxDevice());
    gGraphicsCaps.maxTextureSize = 4096;
}

// Returns the canvas's rect transform, since that is what the images and texts are parented to.
zx::Ref<api::RectTransform> NewCanvas()
{
    zx::Ref<api::GameObject> canvasObject = zx::New<api::GameObject>(zx::Str("Canvas"));
    zx::Ref<api::RectTransform> canvasRect = canvasObject->AddComponent<api::RectTransform>();
    canvasObject->AddComponent<api::Canvas>();
    return canvasRect;
}

// The collector keeps the addresses of these fields as roots, so the scene must not be copied or
// moved. Scene() holds it in a static for that reason.
struct ImageScene
{
    ImageScene()
    {
        StartEngine();
        zx::Ref<api::RectTransform> canvasRect = NewCanvas();
        auto newImage = [&](api::Vector2 size, api::Vector2 position) {
            zx::Ref<api::GameObject> go = zx::New<api::GameObject>(zx::Str("Image"));
            zx::Ref<api::RectTransform> rect = go->AddComponent<api::RectTransform>();
            // Parenting comes before the size and position, and passing false keeps the local
            // values instead of preserving the world placement.
            rect->SetParent(canvasRect, false);
            rect->set_sizeDelta(size);
            rect->set_anchoredPosition(position);
            go->AddComponent<api::CanvasRenderer>();
            return go->AddComponent<Image>();
        };
        // One-pixel tiles over 400 units: far past the cap, so exactly 100 by 100 quads.
        tiled = newImage(api::Vector2(400, 400), api::Vector2(0, 0));
        tiled->set_sprite(NewSprite(1, 0));
        tiled->set_type(Image::Type::Tiled);
        sliced = zx::New<zx::List<zx::Ref<Image>>>();
        // All 500 images share this one sprite. Its border of 8 on each side leaves a middle of 16
        // by 16.
        zx::Ref<api::Sprite> panel = NewSprite(32, 8);
        for (int i = 0; i < kSliced; ++i)
        {
            // Image 26 sits in column 1 of row 1, at (12, 12), and the 500 images fill 20 rows. At
            // 40 by 30 units they overlap their neighbours.
            zx::Ref<Image> image = newImage(api::Vector2(40, 30), api::Vector2(float(i % 25) * 12.0f, float(i / 25) * 12.0f));
            image->set_sprite(panel);
            image->set_type(Image::Type::Sliced);
            sliced->Add(image);
        }
        copy = zx::New<VertexList>();
        for (zx::Object** root : {reinterpret_cast<zx::Object**>(&tiled), reinterpret_cast<zx::Object**>(&sliced),
                                  reinterpret_cast<zx::Object**>(&copy)})
            zx::Collector::AddGlobalRoot(root);
        // This first pass builds every image's geometry, so the benchmarks time rebuilds and not
        // the initial build.
        api::Canvas::SendWillRenderCanvases();
    }
    zx::Ref<Image> tiled;
    zx::Ref<zx::List<zx::Ref<Image>>> sliced;
    zx::Ref<VertexList> copy;
};

ImageScene& Scene()
{
    static ImageScene s_Scene;
    return s_Scene;
}

// Odd frames get one colour and even frames the other, so consecutive frames always differ. Both
// are fully opaque.
api::Color FrameColour(int64_t frame)
{
    return (frame & 1) != 0 ? api::Color(1, 0.5f, 0.25f, 1) : api::Color(0.25f, 0.5f, 1, 1);
}

// The reference: `count` vertices of the image's shape recoloured and handed to the renderer directly.
void CopyInto(VertexList& list, int32_t count, api::Color32 colour, const zx::Ref<api::CanvasRenderer>& renderer,
              const zx::Ref<VertexList>& handle)
{
    // The list grows to the wanted count on the first call and is only overwritten after that. It
    // never shrinks here, so a list that held 40,000 vertices must be cleared before it serves a
    // smaller shape.
    while (list.Count() < count)
        list.Add(api::UIVertex::simpleVert);
    for (int32_t v = 0; v < count; ++v)
    {
        api::UIVertex& vertex = list[v];
        // Spreads the vertices over a grid 256 wide, so vertex 300 goes to (44, 1). Only the
        // amount written matters, not the image's real layout.
        vertex.position = api::Vector3(float(v & 255), float(v >> 8), 0);
        vertex.color = colour;
    }
    // The whole list is handed over, not just the first count vertices. The handle must refer to
    // the same list that was filled above.
    renderer->SetVertices(handle);
}

void BM_TiledAtTheCapThroughTheRegistry(benchmark::State& state)
{
    ImageScene& scene = Scene();
    int64_t frame = 0;
    for (auto _ : state)
    {
        scene.tiled->set_color(FrameColour(++frame));
        api::Canvas::SendWillRenderCanvases();
    }
    // Items here are vertices: 100 by 100 tiles with four corners each.
    state.SetItemsProcessed(state.iterations() * 40000);
}
BENCHMARK(BM_TiledAtTheCapThroughTheRegistry);

void BM_TiledVertexCopy(benchmark::State& state)
{
    ImageScene& scene = Scene();
    // Drops whatever an earlier benchmark left, so the list ends up with exactly 40,000 vertices.
    scene.copy->Clear();
    zx::Ref<api::CanvasRenderer> renderer = scene.tiled->get_canvasRenderer();
    int64_t frame = 0;
    for (auto _ : state)
        CopyInto(*scene.copy, 40000, api::Color32(FrameColour(++frame)), renderer, scene.copy);
    state.SetItemsProcessed(state.iterations() * 40000);
}
BENCHMARK(BM_TiledVertexCopy);

void BM_SlicedThroughTheRegistry(benchmark::State& state)
{
    ImageScene& scene = Scene();
    int64_t frame = 0;
    for (auto _ : state)
    {
        const api::Color colour = FrameColour(++frame);
        // All the images are recoloured first and then rebuilt in a single pass, as in one frame
        // of a player.
        for (int32_t i = 0; i < kSliced; ++i)
            (*scene.sliced)[i]->set_color(colour);
        api::Canvas::SendWillRenderCanvases();
    }
    // Items here are images, unlike the tiled pair, which counts vertices.
    state.SetItemsProcessed(state.iterations() * kSliced);
}
BENCHMARK(BM_SlicedThroughTheRegistry);

void BM_SlicedVertexCopy(benchmark::State& state)
{
    ImageScene& scene = Scene();
    scene.copy->Clear();
    int64_t frame = 0;
    for (auto _ : state)
    {
        const api::Color32 colour(FrameColour(++frame));
        // The 36 vertices are nine quads, one for each cell of the three by three grid that the
        // borders cut. The renderer is looked up inside the loop, so that lookup is part of the
        // time.
        for (int32_t i = 0; i < kSliced; ++i)
            CopyInto(*scene.copy, 36, colour, (*scene.sliced)[i]->get_canvasRenderer(), scene.copy);
    }
    state.SetItemsProcessed(state.iterations() * kSliced);
}
BENCHMARK(BM_SlicedVertexCopy);

const char* const kTextFace = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// Words to 1,000 characters; the two texts of a frame pair differ in their last letter.
std::string Paragraph(char last)
{
    const char* const words[] = {"quavel", "jumps", "over", "platforms", "that", "slide", "in", "from", "the", "sides"};
    std::string text;
    for (int i = 0; text.size() < 999; ++i)
        text += std::string(words[i % 10]) + " ";
    // The text is cut to 999 characters so that the last letter brings it to exactly 1,000.
    text.resize(999);
    return text + last;
}

// Holds two texts with the same font, size and wording, one of them outlined, so the two registry
// benchmarks differ in the effect and in what changes per frame. Its fields are collector roots
// and must stay in place.
struct TextScene
{
    TextScene()
    {
        StartEngine();
        Font* font = static_cast<Font*>(Object::Produce(kFontClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        font->m_ConvertCase = kDynamicFontConvertCase;
        font->m_FontSize = 16;
        // A face that cannot be opened leaves the font data empty, and the font then has only its
        // name to go by.
        if (FILE* file = std::fopen(kTextFace, "rb"))
        {
            char buffer[65536];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
                font->m_FontData.insert(font->m_FontData.end(), buffer, buffer + n);
            std::fclose(file);
        }
        font->m_FontNames = {"Liberation Sans"};
        font->m_Texture =
            static_cast<Texture2D*>(Object::Produce(kTexture2DClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        font->AwakeFromLoad(kDidLoadFromDisk);

        const zx::Ref<api::Font> face(static_cast<api::Font*>(Scripting::ScriptingWrapperFor(font)));
        // Both strings are made up front, so changing the text in a frame swaps a reference and
        // creates no new string.
        texts[0] = zx::Str(Paragraph('a'));
        texts[1] = zx::Str(Paragraph('b'));
        zx::Ref<api::RectTransform> canvas = NewCanvas();
        auto newText = [&](const char* name) {
            zx::Ref<api::GameObject> go = zx::New<api::GameObject>(zx::Str(name));
            zx::Ref<api::RectTransform> rect = go->AddComponent<api::RectTransform>();
            rect->SetParent(canvas, false);
            rect->set_sizeDelta(api::Vector2(300, 460));
            go->AddComponent<api::CanvasRenderer>();
            zx::Ref<Text> t = go->AddComponent<Text>();
            t->set_font(face);
            t->set_text(texts[0]);
            return t;
        };
        text = newText("Text");
        outlined = newText("Outlined");
        // Only the second text gets the effect, so the plain one keeps its own vertex count.
        outline = outlined->get_gameObject()->AddComponent<Outline>();
        copy = zx::New<VertexList>();
        // The two strings are rooted one by one, because each array element is a separate
        // reference.
        for (zx::Object** root :
             {reinterpret_cast<zx::Object**>(&text), reinterpret_cast<zx::Object**>(&outlined),
              reinterpret_cast<zx::Object**>(&outline), reinterpret_cast<zx::Object**>(&texts[0]),
              reinterpret_cast<zx::Object**>(&texts[1]), reinterpret_cast<zx::Object**>(&copy)})
            zx::Collector::AddGlobalRoot(root);
        // The pass must come before the count is read, because laying out the text is what fills
        // its cached generator.
        api::Canvas::SendWillRenderCanvases();
        vertices = text->get_cachedTextGenerator()->get_vertexCount();
    }
    zx::Ref<Text> text;
    zx::Ref<Text> outlined;
    zx::Ref<Outline> outline;
    zx::Ref<zx::String> texts[2];
    zx::Ref<VertexList> copy;
    // Vertex count of the plain text after the first pass. The copy benchmarks use it as their
    // size, so both sides move the same amount.
    int32_t vertices = 0;
};

TextScene& Paragraphs()
{
    static TextScene s_Scene;
    return s_Scene;
}

void BM_TextRepopulatedThroughTheRegistry(benchmark::State& state)
{
    TextScene& scene = Paragraphs();
    int64_t frame = 0;
    for (auto _ : state)
    {
        // The text starts out as texts[0] and frame 1 picks texts[1], so the very first frame is
        // already a change. The strings differ in one letter, yet the whole paragraph is laid out
        // again.
        scene.text->set_text(scene.texts[++frame & 1]);
        api::Canvas::SendWillRenderCanvases();
    }
    // Items are the characters of the paragraph, not its vertices; the vertex count is reported
    // separately below.
    state.SetItemsProcessed(state.iterations() * 1000);
    state.counters["vertices"] = double(scene.vertices);
}
BENCHMARK(BM_TextRepopulatedThroughTheRegistry);

void BM_TextVertexCopy(benchmark::State& state)
{
    TextScene& scene = Paragraphs();
    scene.copy->Clear();
    zx::Ref<api::CanvasRenderer> renderer = scene.text->get_canvasRenderer();
    int64_t frame = 0;
    // The copy varies the colour where the registry side varies the text, so it shows the cost of
    // writing and handing over the vertices without any layout.
    for (auto _ : state)
        CopyInto(*scene.copy, scene.vertices, api::Color32(FrameColour(++frame)), renderer, scene.copy);
    state.SetItemsProcessed(state.iterations() * 1000);
    state.counters["vertices"] = double(scene.vertices);
}
BENCHMARK(BM_TextVertexCopy);

void BM_OutlinedTextThroughTheRegistry(benchmark::State& state)
{
    TextScene& scene = Paragraphs();
    int64_t frame = 0;
    for (auto _ : state)
    {
        // Only the effect's colour changes, while the text and its font stay the same.
        scene.outline->set_effectColor(FrameColour(++frame));
        api::Canvas::SendWillRenderCanvases();
    }
    // The outline adds four shifted copies to the original, hence the factor of five: 4,000
    // vertices become 20,000.
    state.SetItemsProcessed(state.iterations() * 5 * scene.vertices);
    state.counters["vertices"] = double(5 * scene.vertices);
}
BENCHMARK(BM_OutlinedTextThroughTheRegistry);

void BM_OutlineVertexCopy(benchmark::State& state)
{
    TextScene& scene = Paragraphs();
    scene.copy->Clear();
    zx::Ref<api::CanvasRenderer> renderer = scene.outlined->get_canvasRenderer();
    int64_t frame = 0;
    // The count includes the outline's copies, so this writes as many vertices as the outlined
    // text leaves in the same renderer.
    for (auto _ : state)
        CopyInto(*scene.copy, 5 * scene.vertices, api::Color32(FrameColour(++frame)), renderer, scene.copy);
    state.SetItemsProcessed(state.iterations() * 5 * scene.vertices);
    state.counters["vertices"] = double(5 * scene.vertices);
}
BENCHMARK(BM_OutlineVertexCopy);
} // namespace

BENCHMARK_MAIN();
