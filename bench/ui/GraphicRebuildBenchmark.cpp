// Graphic rebuilds through the canvas update registry, with the memory manager and script runtime started as
// the player does: 1,000 raw images on an overlay canvas recoloured every frame and rebuilt by the
// registry's will-render run into their canvas renderers, against writing the same 4,000 vertices (the
// images' corners, texture coordinates and new colour) into the same renderers directly. Both sides leave
// the same vertices in the renderers (compared byte for byte), and the ratio rounds start after both ran.
// The "script_objects" counter is the growth of the script heap's object count per frame after warm-up.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Platform/Zentrix/Collector.h"
#include "Platform/Zentrix/Runtime.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "ScriptApi/UI/Graphic.h"
#include "bench/BenchParts.h"
#include "bench/RatioRounds.h"
#include "bench/ui/UIScriptManager.h"

namespace
{
using namespace api::ui;

const int kImages = 1000;

bool QuietRebuildBench(LogType, const char*, va_list)
{
    return false;
}

struct RebuildScene
{
    RebuildScene()
    {
        RuntimeInitialize();
        RegisterAllClasses();
        Object::InitializeAllClasses();
        Object::CallInitializeClass();
        Velto::GameObject::InitializeMessageIdentifiers();
        Velto::GameObject::InitializeMessageHandlers();
        SetLogEntryHandler(&QuietRebuildBench);
        RegisterEngineModules();
        VeltoStartScripting();
        bench::LoadUIScriptManager();

        zx::Ref<api::GameObject> canvasObject = zx::New<api::GameObject>(zx::Str("Canvas"));
        zx::Ref<api::RectTransform> canvasRect = canvasObject->AddComponent<api::RectTransform>();
        canvasObject->AddComponent<api::Canvas>();
        images = zx::New<zx::List<zx::Ref<RawImage>>>();
        renderers = zx::New<zx::List<zx::Ref<api::CanvasRenderer>>>();
        quad = zx::New<VertexList>();
        // A texture of their own: the built-in white one needs the player's resources, and a raw image
        // without a texture draws nothing.
        texture = zx::New<api::Texture2D>(4, 4);
        for (int i = 0; i < kImages; ++i)
        {
            zx::Ref<api::GameObject> go = zx::New<api::GameObject>(zx::Str("Image"));
            zx::Ref<api::RectTransform> rect = go->AddComponent<api::RectTransform>();
            rect->SetParent(canvasRect, false);
            rect->set_sizeDelta(api::Vector2(20, 20));
            rect->set_anchoredPosition(api::Vector2(float(i % 40) * 10.0f, float(i / 40) * 10.0f));
            go->AddComponent<api::CanvasRenderer>();
            zx::Ref<RawImage> image = go->AddComponent<RawImage>();
            image->set_texture(texture);
            images->Add(image);
            renderers->Add(image->get_canvasRenderer());
        }
        for (int v = 0; v < 4; ++v)
            quad->Add(api::UIVertex::simpleVert);
        for (zx::Object** root : {reinterpret_cast<zx::Object**>(&images), reinterpret_cast<zx::Object**>(&renderers),
                                  reinterpret_cast<zx::Object**>(&quad), reinterpret_cast<zx::Object**>(&texture)})
            zx::Collector::AddGlobalRoot(root);
        for (int32_t i = 0; i < kImages; ++i)
            natives.push_back(static_cast<UI::CanvasRenderer*>(
                Scripting::GetCachedPtrFromScriptingWrapper((*renderers)[i].GetObject())));
    }
    zx::Ref<zx::List<zx::Ref<RawImage>>> images;
    zx::Ref<zx::List<zx::Ref<api::CanvasRenderer>>> renderers;
    zx::Ref<VertexList> quad;
    zx::Ref<api::Texture2D> texture;
    std::vector<UI::CanvasRenderer*> natives;
};

RebuildScene& Scene()
{
    static RebuildScene s_Scene;
    return s_Scene;
}

api::Color FrameColour(int64_t frame)
{
    return (frame & 1) != 0 ? api::Color(1, 0.5f, 0.25f, 1) : api::Color(0.25f, 0.5f, 1, 1);
}

// One frame of the framework's path: every image recoloured, then the will-render run rebuilds them.
void RecolourThroughTheRegistry(RebuildScene& scene, const api::Color& colour)
{
    for (int32_t i = 0; i < kImages; ++i)
        (*scene.images)[i]->set_color(colour);
    api::Canvas::SendWillRenderCanvases();
}

// One frame of the reference: what a raw image of this scene rebuilds to (its 20 x 20 rectangle around its
// pivot, the whole texture, the frame's colour) written into its renderer directly.
void DirectVertexCopy(RebuildScene& scene, const api::Color& frameColour)
{
    const api::Color32 colour(frameColour);
    const float corners[4][4] = {{-10, -10, 0, 0}, {-10, 10, 0, 1}, {10, 10, 1, 1}, {10, -10, 1, 0}};
    for (int32_t i = 0; i < kImages; ++i)
    {
        for (int32_t v = 0; v < 4; ++v)
        {
            api::UIVertex& vertex = (*scene.quad)[v];
            vertex.position = api::Vector3(corners[v][0], corners[v][1], 0);
            vertex.uv0 = api::Vector2(corners[v][2], corners[v][3]);
            vertex.color = colour;
        }
        (*scene.renderers)[i]->SetVertices(scene.quad);
    }
}

// Each side's frames alternate two colours, so every frame of the framework's path rebuilds every image.
void RegistryFrame()
{
    static int64_t s_Frame = 0;
    RecolourThroughTheRegistry(Scene(), FrameColour(++s_Frame));
}

void DirectFrame()
{
    static int64_t s_Frame = 0;
    DirectVertexCopy(Scene(), FrameColour(++s_Frame));
}

// Every renderer's vertices, in renderer order.
std::vector<UI::UIVertex> RendererVertices(const RebuildScene& scene)
{
    std::vector<UI::UIVertex> vertices;
    for (const UI::CanvasRenderer* renderer : scene.natives)
        vertices.insert(vertices.end(), renderer->GetVertices(), renderer->GetVertices() + renderer->GetVertexCount());
    return vertices;
}

// Both sides, given the same colour, must leave the same vertices: 4,000 of them, byte for byte. The
// framework's side takes the other colour first, so that the compared colour is a change it rebuilds.
bool SameVertices(RebuildScene& scene)
{
    bool same = true;
    for (int64_t frame : {1, 2})
    {
        RecolourThroughTheRegistry(scene, FrameColour(frame + 1));
        RecolourThroughTheRegistry(scene, FrameColour(frame));
        const std::vector<UI::UIVertex> registry = RendererVertices(scene);
        DirectVertexCopy(scene, FrameColour(frame + 1));
        DirectVertexCopy(scene, FrameColour(frame));
        const std::vector<UI::UIVertex> direct = RendererVertices(scene);
        same = same && registry.size() == size_t(4 * kImages) && registry.size() == direct.size() &&
               std::memcmp(registry.data(), direct.data(), registry.size() * sizeof(UI::UIVertex)) == 0;
    }
    return same;
}

void BM_RecolourThroughTheRegistry(benchmark::State& state)
{
    Scene();
    RegistryFrame(); // warm-up: pools fill, the queue exists
    int64_t frames = 0;
    const size_t objectsBefore = zx::Heap::GetObjectCount();
    for (auto _ : state)
    {
        RegistryFrame();
        ++frames;
    }
    state.counters["script_objects"] = double(zx::Heap::GetObjectCount() - objectsBefore) / double(frames > 0 ? frames : 1);
    state.SetItemsProcessed(state.iterations() * kImages);
}
BENCHMARK(BM_RecolourThroughTheRegistry);

// The reference: the same four vertices per renderer, recoloured and handed over directly.
void BM_DirectVertexCopy(benchmark::State& state)
{
    Scene();
    for (auto _ : state)
        DirectFrame();
    state.SetItemsProcessed(state.iterations() * kImages);
}
BENCHMARK(BM_DirectVertexCopy);

void BM_RecolourRatio(benchmark::State& state)
{
    // The scene is made, and both sides run and compared, before any round is timed.
    const bool same = SameVertices(Scene());
    for (auto _ : state)
    {
        const std::vector<bench::Variant> variants = {
            {"direct vertex writes", [] {
                 return bench::Seconds([] {
                     for (int f = 0; f < 20; ++f)
                         DirectFrame();
                 });
             }},
            {"1,000 raw images through the registry", [] {
                 return bench::Seconds([] {
                     for (int f = 0; f < 20; ++f)
                         RegistryFrame();
                 });
             }},
        };
        bench::RatioRounds("1,000 raw images recoloured per frame", 9, variants);
    }
    const bool stillSame = SameVertices(Scene());
    std::printf("  same vertices on both sides: %s\n", bench::SameWorkVerdict(same && stillSame));
    if (!same || !stillSame)
        state.SkipWithError("the registry's rebuild and the direct writes leave different vertices");
}
BENCHMARK(BM_RecolourRatio)->Iterations(1);
} // namespace

BENCHMARK_MAIN();
