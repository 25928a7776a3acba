// Graphic rebuilds through the canvas update registry, with the memory manager and script runtime started as
// the player does: 1,000 raw images on an overlay canvas recoloured every frame and rebuilt by the
// registry's will-render run into their canvas renderers, against copying the same 4,000 recoloured
// vertices into the same renderers directly. The "script_objects" counter is the growth of the script
// heap's object count per frame after warm-up.
#include <benchmark/benchmark.h>

#include <vector>

#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Platform/Zentrix/Collector.h"
#include "Platform/Zentrix/Runtime.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Utilities/LogAssert.h"
#include "ScriptApi/UI/Graphic.h"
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
        for (int i = 0; i < kImages; ++i)
        {
            zx::Ref<api::GameObject> go = zx::New<api::GameObject>(zx::Str("Image"));
            zx::Ref<api::RectTransform> rect = go->AddComponent<api::RectTransform>();
            rect->SetParent(canvasRect, false);
            rect->set_sizeDelta(api::Vector2(20, 20));
            rect->set_anchoredPosition(api::Vector2(float(i % 40) * 10.0f, float(i / 40) * 10.0f));
            go->AddComponent<api::CanvasRenderer>();
            zx::Ref<RawImage> image = go->AddComponent<RawImage>();
            images->Add(image);
            renderers->Add(image->get_canvasRenderer());
        }
        for (int v = 0; v < 4; ++v)
            quad->Add(api::UIVertex::simpleVert);
        for (zx::Object** root : {reinterpret_cast<zx::Object**>(&images), reinterpret_cast<zx::Object**>(&renderers),
                                  reinterpret_cast<zx::Object**>(&quad)})
            zx::Collector::AddGlobalRoot(root);
    }
    zx::Ref<zx::List<zx::Ref<RawImage>>> images;
    zx::Ref<zx::List<zx::Ref<api::CanvasRenderer>>> renderers;
    zx::Ref<VertexList> quad;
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

void BM_RecolourThroughTheRegistry(benchmark::State& state)
{
    RebuildScene& scene = Scene();
    api::Canvas::SendWillRenderCanvases(); // warm-up: pools fill, the queue exists
    int64_t frame = 0;
    const size_t objectsBefore = zx::Heap::GetObjectCount();
    for (auto _ : state)
    {
        const api::Color colour = FrameColour(++frame);
        for (int32_t i = 0; i < kImages; ++i)
            (*scene.images)[i]->set_color(colour);
        api::Canvas::SendWillRenderCanvases();
    }
    state.counters["script_objects"] = double(zx::Heap::GetObjectCount() - objectsBefore) / double(frame > 0 ? frame : 1);
    state.SetItemsProcessed(state.iterations() * kImages);
}
BENCHMARK(BM_RecolourThroughTheRegistry);

// The reference: the same four vertices per renderer, recoloured and handed over directly.
void BM_DirectVertexCopy(benchmark::State& state)
{
    RebuildScene& scene = Scene();
    int64_t frame = 0;
    for (auto _ : state)
    {
        const api::Color32 colour(FrameColour(++frame));
        for (int32_t i = 0; i < kImages; ++i)
        {
            const float x = float(i % 40) * 10.0f, y = float(i / 40) * 10.0f;
            const float corners[4][2] = {{x - 10, y - 10}, {x - 10, y + 10}, {x + 10, y + 10}, {x + 10, y - 10}};
            for (int32_t v = 0; v < 4; ++v)
            {
                api::UIVertex& vertex = (*scene.quad)[v];
                vertex.position = api::Vector3(corners[v][0], corners[v][1], 0);
                vertex.color = colour;
            }
            (*scene.renderers)[i]->SetVertices(scene.quad);
        }
    }
    state.SetItemsProcessed(state.iterations() * kImages);
}
BENCHMARK(BM_DirectVertexCopy);
} // namespace

BENCHMARK_MAIN();
