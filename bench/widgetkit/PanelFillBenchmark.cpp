// A panel's draw-call filling per frame, with the memory manager started as the player does: 1,000 widgets
// of one texture (one quad each) under one panel:
// - full rebuild: FillAllDrawCalls every frame (the draw call destroyed and made again, its mesh rebuilt);
// - one widget of 1,000 changed: its draw call refilled (one walk of the widget list and a mesh build);
// (an unchanged frame is the widgets' movement test, measured in WidgetKitBenchmark: the pass itself needs the
// player's time manager);
// - against a plain copy of the same 4,000 vertices, texture coordinates and colours into one buffer.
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
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Utilities/LogAssert.h"
#include "WidgetKit/Widgets/UIDrawCall.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIWidget.h"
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
        zx::RegisterClass<BenchTexturedWidget, kit::UIWidget>(zx::kGameImageName, "KitBench", "BenchTexturedWidget");
        // Not playing: a program without the player's time manager cannot take delayed destroys, so draw
        // calls are destroyed and made again instead of pooled (the slower of the two paths).
        SetIsWorldPlaying(false);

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

void BM_PanelFillAllDrawCalls(benchmark::State& state)
{
    PanelScene& s = Scene();
    for (auto _ : state)
        s.panel->FillAllDrawCalls();
    state.SetItemsProcessed(state.iterations() * kPanelWidgets);
}
BENCHMARK(BM_PanelFillAllDrawCalls);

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
} // namespace

int main(int argc, char** argv)
{
    return bench::RunAsPlayer(argc, argv);
}
