// A draw call's mesh building per frame, with the memory manager started as the player does:
// - reuse: 1,000 quads refilled and built every frame; the lists keep their storage and the mesh is handed
//   the backing arrays whole, indices set once;
// - trim: the count alternating between 1,000 and 300 quads, so every build trims the arrays and resets
//   the indices (from the shared cache);
// - against a plain copy of the same 4,000 vertices, texture coordinates and colours into a mesh through
//   the script API, with its triangles set every frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/widgetkit/KitBenchSupport.h"
#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Platform/Zentrix/Collector.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Utilities/LogAssert.h"
#include "WidgetKit/Widgets/UIDrawCall.h"
#include "bench/RatioRounds.h"

namespace
{
constexpr int kQuads = 1000;

struct DrawCallScene
{
    DrawCallScene()
    {
        StartKitBenchEngine();
        SetIsWorldPlaying(true);
        drawCall = kit::UIDrawCall::Create(nullptr, nullptr, nullptr, nullptr);
        zx::Collector::AddGlobalRoot(reinterpret_cast<zx::Object**>(&drawCall));
        mesh = zx::New<api::Mesh>();
        zx::Collector::AddGlobalRoot(reinterpret_cast<zx::Object**>(&mesh));
        const int n = kQuads * 4;
        verts = zx::Array<api::Vector3>::New(n);
        uvs = zx::Array<api::Vector2>::New(n);
        cols = zx::Array<api::Color32>::New(n);
        tris = zx::Array<int32_t>::New(kQuads * 6);
        zx::Collector::AddGlobalRoot(reinterpret_cast<zx::Object**>(&verts));
        zx::Collector::AddGlobalRoot(reinterpret_cast<zx::Object**>(&uvs));
        zx::Collector::AddGlobalRoot(reinterpret_cast<zx::Object**>(&cols));
        zx::Collector::AddGlobalRoot(reinterpret_cast<zx::Object**>(&tris));
        for (int i = 0; i < n; ++i)
        {
            verts->Data()[i] = api::Vector3(float(i % 4 / 2), float((i + 1) % 4 / 2), 0.0f);
            uvs->Data()[i] = api::Vector2(0.0f, 0.0f);
            cols->Data()[i] = api::Color32(255, 255, 255, 255);
        }
        for (int q = 0; q < kQuads; ++q)
        {
            const int v = q * 4;
            const int at = q * 6;
            const int32_t order[6] = {v, v + 1, v + 2, v + 2, v + 3, v};
            for (int k = 0; k < 6; ++k)
                tris->Data()[at + k] = order[k];
        }
    }

    void Fill(int quads)
    {
        for (int i = 0; i < quads * 4; ++i)
        {
            drawCall->verts->Add(verts->Data()[i]);
            drawCall->uvs->Add(uvs->Data()[i]);
            drawCall->cols->Add(cols->Data()[i]);
        }
    }

    zx::Ref<kit::UIDrawCall> drawCall;
    zx::Ref<api::Mesh> mesh;
    zx::Ref<zx::Array<api::Vector3>> verts;
    zx::Ref<zx::Array<api::Vector2>> uvs;
    zx::Ref<zx::Array<api::Color32>> cols;
    zx::Ref<zx::Array<int32_t>> tris;
};

DrawCallScene& Scene()
{
    static DrawCallScene s_Scene;
    return s_Scene;
}

void BM_DrawCallReuse(benchmark::State& state)
{
    DrawCallScene& scene = Scene();
    for (auto _ : state)
    {
        scene.Fill(kQuads);
        scene.drawCall->UpdateGeometry(kQuads);
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_DrawCallReuse);

void BM_DrawCallTrim(benchmark::State& state)
{
    DrawCallScene& scene = Scene();
    bool many = false;
    for (auto _ : state)
    {
        many = !many;
        const int quads = many ? kQuads : 300;
        scene.Fill(quads);
        scene.drawCall->UpdateGeometry(quads);
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_DrawCallTrim);

void BM_PlainMeshCopy(benchmark::State& state)
{
    DrawCallScene& scene = Scene();
    for (auto _ : state)
    {
        scene.mesh->set_vertices(scene.verts);
        scene.mesh->set_uv(scene.uvs);
        scene.mesh->set_colors32(scene.cols);
        scene.mesh->set_triangles(scene.tris);
        scene.mesh->RecalculateBounds();
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_PlainMeshCopy);
} // namespace

int main(int argc, char** argv)
{
    return bench::RunAsPlayer(argc, argv);
}
