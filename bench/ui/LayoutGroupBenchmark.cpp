// Layout groups relaid every frame through the canvas update registry, with the memory manager and script
// runtime started as the player does: ten vertical groups of 100 children, and of 400 (1,000 and 4,000
// children: the larger scene's working set outgrows a second-level cache of 1 MiB) (images and texts alternating,
// every other child with a layout element) whose spacing changes every frame, against assigning the same
// rectangles to the same children directly. The texts have no font, so they measure as empty: the figure is
// the groups' and the queries' own cost, not the text generator's. Both leave the same rectangles: the
// program compares them (each child's rectangle in its column's space).
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Platform/Zentrix/Collector.h"
#include "Platform/Zentrix/Runtime.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Utilities/LogAssert.h"
#include "ScriptApi/UI/Image.h"
#include "ScriptApi/UI/Layout/LayoutElement.h"
#include "ScriptApi/UI/Layout/LayoutGroup.h"
#include "ScriptApi/UI/Text.h"
#include "bench/ui/UIScriptManager.h"

namespace
{
using namespace api::ui;

const int kGroups = 10;

bool QuietLayoutBench(LogType, const char*, va_list)
{
    return false;
}

float SpacingOf(int64_t frame) { return (frame & 1) != 0 ? 2.0f : 3.0f; }

void StartRuntimeOnce()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    RuntimeInitialize();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    Object::CallInitializeClass();
    Velto::GameObject::InitializeMessageIdentifiers();
    Velto::GameObject::InitializeMessageHandlers();
    SetLogEntryHandler(&QuietLayoutBench);
    RegisterEngineModules();
    VeltoStartScripting();
    bench::LoadUIScriptManager();
}

struct LayoutScene
{
    explicit LayoutScene(int aGroup) : childrenAGroup(aGroup)
    {
        StartRuntimeOnce();
        zx::Ref<api::GameObject> canvasObject = zx::New<api::GameObject>(zx::Str("Canvas"));
        zx::Ref<api::RectTransform> canvasRect = canvasObject->AddComponent<api::RectTransform>();
        canvasObject->AddComponent<api::Canvas>();
        groups = zx::New<zx::List<zx::Ref<VerticalLayoutGroup>>>();
        children = zx::New<RectTransformList>();
        for (int g = 0; g < kGroups; ++g)
        {
            zx::Ref<api::GameObject> column = zx::New<api::GameObject>(zx::Str("Column"));
            zx::Ref<api::RectTransform> columnRect = column->AddComponent<api::RectTransform>();
            columnRect->SetParent(canvasRect, false);
            columnRect->set_sizeDelta(api::Vector2(100, float(20 * childrenAGroup)));
            zx::Ref<VerticalLayoutGroup> group = column->AddComponent<VerticalLayoutGroup>();
            group->set_childForceExpandHeight(false);
            groups->Add(group);
            for (int i = 0; i < childrenAGroup; ++i)
            {
                zx::Ref<api::GameObject> go = zx::New<api::GameObject>(zx::Str("Child"));
                zx::Ref<api::RectTransform> rect = go->AddComponent<api::RectTransform>();
                rect->SetParent(columnRect, false);
                go->AddComponent<api::CanvasRenderer>();
                if (i % 2 == 0)
                    go->AddComponent<Image>();
                else
                    go->AddComponent<Text>();
                if (i % 4 < 2)
                {
                    zx::Ref<LayoutElement> element = go->AddComponent<LayoutElement>();
                    element->set_minHeight(10);
                    element->set_preferredHeight(float(12 + i % 7));
                }
                children->Add(rect);
            }
        }
        for (zx::Object** root : {reinterpret_cast<zx::Object**>(&groups), reinterpret_cast<zx::Object**>(&children)})
            zx::Collector::AddGlobalRoot(root);
        api::Canvas::SendWillRenderCanvases();
        for (int32_t i = 0; i < children->Count(); ++i)
        {
            const api::Rect r = (*children)[i]->get_rect();
            sizes.push_back(api::Vector2(r.get_width(), r.get_height()));
        }
    }
    const int childrenAGroup;
    zx::Ref<zx::List<zx::Ref<VerticalLayoutGroup>>> groups;
    zx::Ref<RectTransformList> children;
    std::vector<api::Vector2> sizes;
};

// One scene of each size, made on first use and kept.
LayoutScene& Scene(int childrenAGroup)
{
    static std::map<int, std::unique_ptr<LayoutScene>> s_Scenes;
    std::unique_ptr<LayoutScene>& scene = s_Scenes[childrenAGroup];
    if (!scene)
        scene = std::make_unique<LayoutScene>(childrenAGroup);
    return *scene;
}

// Neither frame is inlined, so a profile can take one frame's cost (callgrind's --toggle-collect).
[[gnu::noinline]] void Relayout(LayoutScene& scene, float spacing)
{
    for (int32_t g = 0; g < kGroups; ++g)
        (*scene.groups)[g]->set_spacing(spacing);
    api::Canvas::SendWillRenderCanvases();
}

// The reference: the same stacking, from the sizes the layout gave, assigned child by child.
[[gnu::noinline]] void AssignDirectly(LayoutScene& scene, float spacing)
{
    for (int32_t g = 0; g < kGroups; ++g)
    {
        float pos = 0;
        for (int32_t i = 0; i < scene.childrenAGroup; ++i)
        {
            const int32_t index = g * scene.childrenAGroup + i;
            const api::Vector2 size = scene.sizes[size_t(index)];
            zx::Ref<api::RectTransform> rect = (*scene.children)[index];
            rect->SetInsetAndSizeFromParentEdge(api::RectTransform::Edge::Left, 0, size.x);
            rect->SetInsetAndSizeFromParentEdge(api::RectTransform::Edge::Top, pos, size.y);
            pos += size.y + spacing;
        }
    }
    api::Canvas::SendWillRenderCanvases();
}

// Each child's rectangle in its column's space: x, y, width, height.
std::vector<float> Rectangles(LayoutScene& scene)
{
    std::vector<float> out;
    for (int32_t i = 0; i < scene.children->Count(); ++i)
    {
        zx::Ref<api::RectTransform> rect = (*scene.children)[i];
        const api::Rect r = rect->get_rect();
        const api::Vector3 at = rect->get_localPosition();
        for (float v : {at.x + r.get_x(), at.y + r.get_y(), r.get_width(), r.get_height()})
            out.push_back(v);
    }
    return out;
}

// The layout and the direct assignment, each at both spacings, leave the same rectangles (to a rounding).
bool SameRectangles(LayoutScene& scene)
{
    bool same = true;
    for (float spacing : {SpacingOf(1), SpacingOf(2)})
    {
        Relayout(scene, spacing);
        const std::vector<float> laid = Rectangles(scene);
        AssignDirectly(scene, spacing);
        const std::vector<float> assigned = Rectangles(scene);
        same = same && laid.size() == assigned.size();
        for (size_t i = 0; same && i < laid.size(); ++i)
            same = std::fabs(laid[i] - assigned[i]) <= 1e-3f;
    }
    return same;
}

void BM_RelayoutThroughTheRegistry(benchmark::State& state)
{
    LayoutScene& scene = Scene(int(state.range(0)) / kGroups);
    int64_t frame = 0;
    for (auto _ : state)
        Relayout(scene, SpacingOf(++frame));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RelayoutThroughTheRegistry)->Arg(1000)->Arg(4000);

void BM_AssignRectanglesDirectly(benchmark::State& state)
{
    LayoutScene& scene = Scene(int(state.range(0)) / kGroups);
    int64_t frame = 0;
    for (auto _ : state)
        AssignDirectly(scene, SpacingOf(++frame));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // Checked here, after the relayout's row: once the rectangles have been set directly, later relayouts of
    // this scene cost about twice as much, which would falsify that row.
    state.counters["same_rectangles"] = SameRectangles(scene) ? 1 : 0;
}
BENCHMARK(BM_AssignRectanglesDirectly)->Arg(1000)->Arg(4000);
} // namespace

BENCHMARK_MAIN();
