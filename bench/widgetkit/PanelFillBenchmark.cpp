// A panel's draw-call filling per frame, with the memory manager started as the player does: 1,000 widgets
// of one texture (one quad each) under one panel:
// - full rebuild: FillAllDrawCalls every frame, on the path the game takes (the world playing: draw calls are
//   pooled, never destroyed) and, as a second row, with the world not playing (where a draw call that goes is
//   destroyed, and one that comes is made with its object, mesh and renderer);
// - one widget of 1,000 changed: its draw call refilled (one walk of the widget list and a mesh build);
// (an unchanged frame is measured in PanelFrameBenchmark);
// - against a plain copy of the same 4,000 vertices (the widgets sit at the panel's origin, so their panel-space
//   vertices are their own), texture coordinates and colours into one buffer. Before timing, the program checks
//   that the fill's mesh holds what the plain copy holds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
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
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Filters/ScriptApi/MeshClasses.h"
#include "WidgetKit/Widgets/UIDrawCall.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIWidget.h"
#include "bench/BenchParts.h"
#include "bench/RatioRounds.h"

namespace
{
constexpr int kPanelWidgets = 1000;

// A widget drawn with one material; its quad is put into the geometry once.
class BenchTexturedWidget : public kit::UIWidget
{
public:
    zx::Ref<api::Material> get_material() override { return mat; }
    zx::Ref<api::Material> mat;
};

struct PanelScene
{
    PanelScene()
    {
        StartKitBenchEngine();
        StartKitBenchScreen(640, 960);
        StartKitBenchDelayedCalls();
        zx::RegisterClass<BenchTexturedWidget, kit::UIWidget>(zx::kGameImageName, "KitBench", "BenchTexturedWidget");
        SetIsWorldPlaying(true);

        material = zx::New<api::Material>(zx::Str("Shader \"BenchQuad\" { SubShader { Pass { Color (1,1,1,1) } } }"));
        zx::Collector::AddGlobalRoot(reinterpret_cast<zx::Object**>(&material));
        api::GameObject* panelObject = NewKitBenchObject("Panel");
        panel = panelObject->AddComponent<kit::UIPanel>();
        zx::Collector::AddGlobalRoot(reinterpret_cast<zx::Object**>(&panel));
        for (int i = 0; i < kPanelWidgets; ++i)
        {
            api::GameObject* go = NewKitBenchObject("Widget");
            go->get_transform()->set_parent(panelObject->get_transform());
            zx::Ref<BenchTexturedWidget> w = go->AddComponent<BenchTexturedWidget>();
            w->mat = material;
            w->fillGeometry = false;
            w->panel = panel;
            AddKitBenchQuad(*w);
            w->UpdateVisibility(true, true);
            w->UpdateTransform(1);
            w->UpdateGeometry(1);
            if (!w->geometry->get_hasTransformed())
                w->geometry->ApplyTransform(api::Matrix4x4::get_identity());
            panel->widgets->Add(zx::Ref<kit::UIWidget>(w));
            widgets.push_back(w.Get());
        }
        panel->FillAllDrawCalls();
        const int n = kPanelWidgets * 4;
        plainVerts.resize(n);
        plainUvs.resize(n);
        plainCols.resize(n);
    }

    zx::Ref<api::Material> material;
    zx::Ref<kit::UIPanel> panel;
    std::vector<BenchTexturedWidget*> widgets;
    std::vector<api::Vector3> plainVerts;
    std::vector<api::Vector2> plainUvs;
    std::vector<api::Color32> plainCols;
};

PanelScene& Scene()
{
    static PanelScene s_Scene;
    return s_Scene;
}

void PlainCopy(PanelScene& s)
{
    size_t at = 0;
    for (BenchTexturedWidget* w : s.widgets)
    {
        kit::UIGeometry& g = *w->geometry;
        for (int v = 0; v < g.verts->size; ++v, ++at)
        {
            s.plainVerts[at] = g.verts->buffer->Data()[v];
            s.plainUvs[at] = g.uvs->buffer->Data()[v];
            s.plainCols[at] = g.cols->buffer->Data()[v];
        }
    }
    benchmark::DoNotOptimize(s.plainVerts.data());
}

// A full rebuild with the world playing (pooled draw calls) or not.
// With the world playing, what the fill destroyed goes at the end of the frame: that is run too.
void FillAll(PanelScene& s, bool playing)
{
    SetIsWorldPlaying(playing);
    s.panel->FillAllDrawCalls();
    if (playing)
        RunKitBenchDelayedCalls();
}

// Whether the panel's one draw call shows what the plain copy wrote.
bool FillMatchesCopy(PanelScene& s)
{
    PlainCopy(s);
    if (s.panel->drawCalls->Count() != 1)
        return false;
    zx::Ref<api::MeshFilter> filter = (*s.panel->drawCalls)[0]->GetComponent<api::MeshFilter>();
    zx::Ref<api::Mesh> mesh = filter ? filter->get_sharedMesh() : nullptr;
    if (!mesh)
        return false;
    zx::Ref<zx::Array<api::Vector3>> v = mesh->get_vertices();
    zx::Ref<zx::Array<api::Vector2>> u = mesh->get_uv();
    zx::Ref<zx::Array<api::Color>> c = mesh->get_colors();
    const size_t n = s.plainVerts.size();
    if (!v || !u || !c || size_t(v->GetLength()) < n || size_t(u->GetLength()) < n || size_t(c->GetLength()) < n)
        return false;
    bool sameColours = true;
    for (size_t i = 0; i < n; ++i)
    {
        const api::Color32 back(c->Data()[i]);
        sameColours = sameColours && std::memcmp(&back, &s.plainCols[i], sizeof(back)) == 0;
    }
    return sameColours && std::memcmp(v->Data(), s.plainVerts.data(), n * sizeof(api::Vector3)) == 0 &&
           std::memcmp(u->Data(), s.plainUvs.data(), n * sizeof(api::Vector2)) == 0;
}

// Each path fills once and must leave the plain copy's vertices in the mesh.
bool BothPathsMatchTheCopy(PanelScene& s)
{
    bool same = true;
    for (bool playing : {true, false, true})
    {
        FillAll(s, playing);
        same = FillMatchesCopy(s) && same;
    }
    return same;
}

void BM_PanelFillAllDrawCalls(benchmark::State& state)
{
    PanelScene& s = Scene();
    for (auto _ : state)
        FillAll(s, true);
    state.SetItemsProcessed(state.iterations() * kPanelWidgets);
    state.counters["same_as_copy"] = BothPathsMatchTheCopy(s) ? 1 : 0;
}
BENCHMARK(BM_PanelFillAllDrawCalls);

void BM_PanelFillAllDrawCallsNotPlaying(benchmark::State& state)
{
    PanelScene& s = Scene();
    for (auto _ : state)
        FillAll(s, false);
    SetIsWorldPlaying(true);
    state.SetItemsProcessed(state.iterations() * kPanelWidgets);
}
BENCHMARK(BM_PanelFillAllDrawCallsNotPlaying);

void BM_PanelOneWidgetChanged(benchmark::State& state)
{
    PanelScene& s = Scene();
    s.panel->FillAllDrawCalls();
    for (auto _ : state)
    {
        zx::Ref<kit::UIDrawCall> dc = s.widgets[kPanelWidgets / 2]->drawCall;
        dc->isDirty = true;
        benchmark::DoNotOptimize(s.panel->FillDrawCall(dc));
    }
    state.SetItemsProcessed(state.iterations() * kPanelWidgets);
}
BENCHMARK(BM_PanelOneWidgetChanged);

void BM_PlainVertexCopy(benchmark::State& state)
{
    PanelScene& s = Scene();
    for (auto _ : state)
        PlainCopy(s);
    state.SetItemsProcessed(state.iterations() * kPanelWidgets);
}
BENCHMARK(BM_PlainVertexCopy);

void BM_PanelFillRatio(benchmark::State& state)
{
    const bool same = BothPathsMatchTheCopy(Scene());
    constexpr int kFills = 20;
    for (auto _ : state)
    {
        const std::vector<bench::Variant> variants = {
            {"plain copy of the vertices", [] {
                 return bench::Seconds([] {
                     for (int f = 0; f < kFills; ++f)
                         PlainCopy(Scene());
                 });
             }},
            {"full fill, playing (pooled draw calls)", [] {
                 return bench::Seconds([] {
                     for (int f = 0; f < kFills; ++f)
                         FillAll(Scene(), true);
                 });
             }},
            {"full fill, not playing", [] {
                 const double seconds = bench::Seconds([] {
                     for (int f = 0; f < kFills; ++f)
                         FillAll(Scene(), false);
                 });
                 SetIsWorldPlaying(true);
                 return seconds;
             }},
        };
        bench::RatioRounds("a full fill of 1,000 widgets' draw call", 9, variants);
    }
    std::printf("  the fill's mesh holds the plain copy: %s\n", bench::SameWorkVerdict(same));
    if (!same)
        state.SkipWithError("the fill's mesh differs from the plain copy");
}
BENCHMARK(BM_PanelFillRatio)->Iterations(1);
} // namespace

int main(int argc, char** argv)
{
    return bench::RunAsPlayer(argc, argv);
}
