// A panel frame in which nothing changes, on the path the player takes: the world playing, so draw calls are
// pooled and kept from frame to frame (never destroyed and made again), with the memory manager started as the
// player does. 1,000 widgets of one material (one quad each) under one panel; a frame is the time manager's
// step and the panels' late update (each panel's pass: matrix, layers, the widgets' movement and geometry
// tests, dirty draw calls, then the render-queue pass), against a plain copy of the same 4,000 vertices,
// texture coordinates and colours into one buffer. The program checks before timing that the frames keep
// every draw call (the same objects, none refilled) and says so.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/BenchParts.h"
#include "bench/widgetkit/KitBenchSupport.h"
#include "Platform/Zentrix/Collector.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Misc/Player/Player.h"
#include "WidgetKit/Widgets/UIDrawCall.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIWidget.h"
#include "bench/RatioRounds.h"

namespace
{
constexpr int kFrameWidgets = 1000;
constexpr int kFramesPerRound = 100;

// A widget drawn with one material; its quad is put into the geometry once.
class BenchFrameWidget : public kit::UIWidget
{
public:
    zx::Ref<api::Material> get_material() override { return mat; }
    zx::Ref<api::Material> mat;
};

struct FrameScene
{
    FrameScene()
    {
        StartKitBenchEngine();
        StartKitBenchScreen(640, 960);
        zx::RegisterClass<BenchFrameWidget, kit::UIWidget>(zx::kGameImageName, "KitBench", "BenchFrameWidget");
        SetIsWorldPlaying(true);
        material = zx::New<api::Material>(zx::Str("Shader \"BenchQuad\" { SubShader { Pass { Color (1,1,1,1) } } }"));
        zx::Collector::AddGlobalRoot(reinterpret_cast<zx::Object**>(&material));
        api::GameObject* panelObject = NewKitBenchObject("Panel");
        panel = panelObject->AddComponent<kit::UIPanel>();
        zx::Collector::AddGlobalRoot(reinterpret_cast<zx::Object**>(&panel));
        for (int i = 0; i < kFrameWidgets; ++i)
        {
            api::GameObject* go = NewKitBenchObject("Widget");
            go->get_transform()->set_parent(panelObject->get_transform());
            go->get_transform()->set_localPosition(api::Vector3(static_cast<float>(i % 40) * 12.0f, static_cast<float>(i / 40) * 12.0f, 0.0f));
            zx::Ref<BenchFrameWidget> w = go->AddComponent<BenchFrameWidget>();
            w->set_width(10);
            w->set_height(10);
            w->mat = material;
            w->fillGeometry = false;
            AddKitBenchQuad(*w);
            // The geometry in panel space once, as the widget's first fill leaves it (it is never filled again).
            w->geometry->ApplyTransform(api::Matrix4x4::TRS(go->get_transform()->get_localPosition(),
                                                            api::Quaternion::get_identity(), api::Vector3(1, 1, 1)));
            panel->AddWidget(zx::Ref<kit::UIWidget>(w));
            widgets.push_back(w.Get());
        }
        // The panel's Start, as the player's first frame calls it: it joins the panels' list the late update
        // walks. Then settling frames: the first fill and the first movement tests.
        panel->Start();
        for (int f = 0; f < 3; ++f)
            Frame();
        plainVerts.resize(kFrameWidgets * 4);
        plainUvs.resize(kFrameWidgets * 4);
        plainCols.resize(kFrameWidgets * 4);
    }
    void Frame()
    {
        GetTimeManager().Update();
        panel->LateUpdate();
    }
    // The panel's draw calls as objects, to show that unchanged frames keep them.
    std::vector<kit::UIDrawCall*> DrawCalls() const
    {
        std::vector<kit::UIDrawCall*> calls;
        for (int32_t i = 0; i < panel->drawCalls->Count(); ++i)
            calls.push_back((*panel->drawCalls)[i].Get());
        return calls;
    }
    void PlainCopy()
    {
        size_t at = 0;
        for (BenchFrameWidget* w : widgets)
        {
            kit::UIGeometry& g = *w->geometry;
            for (int v = 0; v < g.verts->size; ++v, ++at)
            {
                plainVerts[at] = g.verts->buffer->Data()[v];
                plainUvs[at] = g.uvs->buffer->Data()[v];
                plainCols[at] = g.cols->buffer->Data()[v];
            }
        }
        benchmark::DoNotOptimize(plainVerts.data());
    }

    zx::Ref<api::Material> material;
    zx::Ref<kit::UIPanel> panel;
    std::vector<BenchFrameWidget*> widgets;
    std::vector<api::Vector3> plainVerts;
    std::vector<api::Vector2> plainUvs;
    std::vector<api::Color32> plainCols;
};

FrameScene& Scene()
{
    static FrameScene s_Scene;
    return s_Scene;
}

// Ten unchanged frames keep the same draw calls, none of them dirty, and the pool gains nothing.
bool UnchangedFramesKeepTheirDrawCalls()
{
    FrameScene& s = Scene();
    const std::vector<kit::UIDrawCall*> before = s.DrawCalls();
    const int32_t pooled = kit::UIDrawCall::get_inactiveList()->size;
    for (int f = 0; f < 10; ++f)
        s.Frame();
    bool clean = true;
    for (kit::UIDrawCall* dc : s.DrawCalls())
        clean = clean && !dc->isDirty;
    const bool kept = !before.empty() && before == s.DrawCalls() && clean &&
                      kit::UIDrawCall::get_inactiveList()->size == pooled;
    std::printf("unchanged panel frames: %zu draw call(s) for %d widgets, %s\n", before.size(), kFrameWidgets,
                kept ? "kept from frame to frame" : "NOT kept (remade or refilled)");
    return kept;
}

void BM_PanelFrameNothingChanged(benchmark::State& state)
{
    FrameScene& s = Scene();
    for (auto _ : state)
        s.Frame();
    state.SetItemsProcessed(state.iterations() * kFrameWidgets);
}
BENCHMARK(BM_PanelFrameNothingChanged);

void BM_PlainVertexCopyOfThePanel(benchmark::State& state)
{
    FrameScene& s = Scene();
    for (auto _ : state)
        s.PlainCopy();
    state.SetItemsProcessed(state.iterations() * kFrameWidgets);
}
BENCHMARK(BM_PlainVertexCopyOfThePanel);

void RunPanelFrameRatioRounds()
{
    const std::vector<bench::Variant> variants = {
        {"plain copy of the 4,000 vertices", [] {
             return bench::Seconds([] {
                 for (int f = 0; f < kFramesPerRound; ++f)
                     Scene().PlainCopy();
             });
         }},
        {"panel frame, nothing changed", [] {
             return bench::Seconds([] {
                 for (int f = 0; f < kFramesPerRound; ++f)
                     Scene().Frame();
             });
         }},
    };
    bench::RatioRounds("1,000 unchanged widgets' panel frame (pooled draw calls), 100 frames a round", 9, variants);
}
} // namespace

int main(int argc, char** argv)
{
    bench::StartMemoryManagerAsPlayer();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!UnchangedFramesKeepTheirDrawCalls())
        return 1;
    bench::RunBenchmarks();
    RunPanelFrameRatioRounds();
    benchmark::Shutdown();
    return 0;
}
