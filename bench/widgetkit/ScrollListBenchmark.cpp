// A dragged list per frame, with the memory manager started as the player does: a soft-clipped scroll view
// over 500 items of one material (one quad each), its content moved by a pixel and back on alternate frames
// (transform, clip offset, scroll bar update) followed by the panel's pass with its culling against the clip
// region, against the same panel pass on frames where nothing moves.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/widgetkit/KitBenchSupport.h"
#include "Platform/Zentrix/Collector.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "WidgetKit/Interaction/UIScrollView.h"
#include "WidgetKit/Interaction/UISlider.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIWidget.h"
#include "bench/RatioRounds.h"

namespace
{
constexpr int kListItems = 500;
constexpr int kFramesPerRound = 100;

// An item drawn with one material; its quad is put into the geometry once.
class BenchListItem : public kit::UIWidget
{
public:
    zx::Ref<api::Material> get_material() override { return mat; }
    zx::Ref<api::Material> mat;
};

struct ListScene
{
    ListScene()
    {
        StartKitBenchEngine();
        StartKitBenchScreen(640, 480);
        zx::RegisterClass<BenchListItem, kit::UIWidget>(zx::kGameImageName, "KitBench", "BenchListItem");
        SetIsWorldPlaying(false);
        material = zx::New<api::Material>(zx::Str("Shader \"BenchQuad\" { SubShader { Pass { Color (1,1,1,1) } } }"));
        zx::Collector::AddGlobalRoot(reinterpret_cast<zx::Object**>(&material));

        api::GameObject* viewObject = NewKitBenchObject("List View");
        panel = viewObject->AddComponent<kit::UIPanel>();
        panel->set_clipping(kit::Clipping::SoftClip);
        panel->set_baseClipRegion(api::Vector4(0, 0, 240, 320));
        panel->set_clipSoftness(api::Vector2(4, 4));
        zx::Collector::AddGlobalRoot(reinterpret_cast<zx::Object**>(&panel));
        view = viewObject->AddComponent<kit::UIScrollView>();
        view->movement = kit::UIScrollView::Movement::Vertical;
        zx::Collector::AddGlobalRoot(reinterpret_cast<zx::Object**>(&view));
        api::GameObject* barObject = NewKitBenchObject("List Bar");
        zx::Ref<kit::UIScrollBar> bar = barObject->AddComponent<kit::UIScrollBar>();
        zx::Ref<kit::UIWidget> thumb = NewKitBenchObject("Thumb")->AddComponent<kit::UIWidget>();
        thumb->get_transform()->set_parent(barObject->get_transform());
        bar->set_foregroundWidget(thumb);
        view->verticalScrollBar = bar;

        for (int i = 0; i < kListItems; ++i)
        {
            api::GameObject* go = NewKitBenchObject("Item");
            go->get_transform()->set_parent(viewObject->get_transform());
            go->get_transform()->set_localPosition(api::Vector3(0.0f, 138.0f - 40.0f * static_cast<float>(i), 0.0f));
            zx::Ref<BenchListItem> w = go->AddComponent<BenchListItem>();
            w->set_width(220);
            w->set_height(36);
            w->mat = material;
            w->fillGeometry = false;
            AddKitBenchQuad(*w);
            panel->AddWidget(zx::Ref<kit::UIWidget>(w));
        }
        // Two settling frames: the first fill and the first movement test.
        Still();
        Still();
    }
    void Still()
    {
        GetTimeManager().Update();
        panel->UpdateSelf();
    }
    void Dragged()
    {
        view->MoveRelative(api::Vector3(0.0f, (frame++ & 1) ? -1.0f : 1.0f, 0.0f));
        Still();
    }

    zx::Ref<api::Material> material;
    zx::Ref<kit::UIPanel> panel;
    zx::Ref<kit::UIScrollView> view;
    int frame = 0;
};

ListScene& Scene()
{
    static ListScene s_Scene;
    return s_Scene;
}

void BM_ListDraggedEveryFrame(benchmark::State& state)
{
    ListScene& s = Scene();
    for (auto _ : state)
        s.Dragged();
    state.SetItemsProcessed(state.iterations() * kListItems);
}
BENCHMARK(BM_ListDraggedEveryFrame);

void BM_ListStill(benchmark::State& state)
{
    ListScene& s = Scene();
    for (auto _ : state)
        s.Still();
    state.SetItemsProcessed(state.iterations() * kListItems);
}
BENCHMARK(BM_ListStill);

void BM_ListDragRatio(benchmark::State& state)
{
    for (auto _ : state)
    {
        const std::vector<bench::Variant> variants = {
            {"panel pass, nothing moved", [] {
                 return bench::Seconds([] {
                     for (int f = 0; f < kFramesPerRound; ++f)
                         Scene().Still();
                 });
             }},
            {"500 items dragged, then the panel pass", [] {
                 return bench::Seconds([] {
                     for (int f = 0; f < kFramesPerRound; ++f)
                         Scene().Dragged();
                 });
             }},
        };
        bench::RatioRounds("a 500-item list dragged every frame", 9, variants);
    }
}
BENCHMARK(BM_ListDragRatio)->Iterations(1);
} // namespace

int main(int argc, char** argv)
{
    return bench::RunAsPlayer(argc, argv);
}
