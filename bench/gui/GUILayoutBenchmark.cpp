// Automatic layout per frame: a behaviour's 200 layout controls in nested rows and columns (a Layout run
// that records the tree and arranges it, then a Repaint run that walks it and draws each control) against
// the same 200 draws at fixed rectangles, through the script GUI classes on the recording null device.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/GUI/ScriptApi/GUI.h"
#include "Runtime/GUI/ScriptApi/GUILayout.h"
#include "Platform/Zentrix/Collector.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/IMGUI/ScriptApi/GUILayoutUtility.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Utilities/LogAssert.h"
#include "bench/RatioRounds.h"

namespace
{
bool QuietLayoutBench(LogType, const char*, va_list) { return false; }

constexpr int kRows = 10, kColumnsPerRow = 4, kControlsPerColumn = 5;
constexpr int kControls = kRows * kColumnsPerRow * kControlsPerColumn;
constexpr float kScreenWidth = 1024, kScreenHeight = 768;

struct LayoutScene
{
    LayoutScene()
    {
        RuntimeInitialize();
        SetGfxDevice(&device);
        RegisterAllClasses();
        Object::InitializeAllClasses();
        Object::CallInitializeClass();
        Velto::GameObject::InitializeMessageIdentifiers();
        Velto::GameObject::InitializeMessageHandlers();
        SetLogEntryHandler(&QuietLayoutBench);
        RegisterEngineModules();
        VeltoStartScripting();
        auto* manager = static_cast<MonoManager*>(
            Object::Produce(MonoManager::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
        manager->GetAssemblyNames() = {kEngineAssemblyName};
        manager->AwakeFromLoad(kDidLoadFromDisk);
        style = zx::New<api::GUIStyle>();
        style->get_margin()->set_left(2);
        style->get_margin()->set_right(2);
        style->get_margin()->set_top(1);
        style->get_margin()->set_bottom(1);
        none = api::GUIStyle::get_none();
        content = api::GUIContent::get_none();
    }
    NullGfxDevice device;
    ObjectGUIState behaviour;
    zx::Root<api::GUIStyle> style, none;
    zx::Root<api::GUIContent> content;
    std::vector<api::Rect> fixedRects;
};

LayoutScene& GetLayoutScene()
{
    static LayoutScene* s_Scene = new LayoutScene(); // lives to the end of the process
    return *s_Scene;
}

void BeginLayoutBenchPass(LayoutScene& scene, int type)
{
    InputEvent event;
    event.type = type;
    GUIState& state = GetGUIState();
    state.SetEvent(event);
    state.BeginOnGUI(scene.behaviour);
    state.m_CanvasGUIState.BeginOnGUI(*state.m_CurrentEvent);
}

void EndLayoutBenchPass()
{
    GUIState& state = GetGUIState();
    state.m_CanvasGUIState.EndOnGUI(*state.m_CurrentEvent);
    state.EndOnGUI();
}

// The behaviour's OnGUI: rows of columns of fixed-size controls, each drawn in the repaint run.
void LayoutOnGUI(LayoutScene& scene, bool repaint, std::vector<api::Rect>* rects)
{
    api::GUILayoutUtility::Begin(1);
    for (int row = 0; row < kRows; ++row)
    {
        api::GUILayout::BeginHorizontal(nullptr);
        for (int column = 0; column < kColumnsPerRow; ++column)
        {
            api::GUILayout::BeginVertical(nullptr);
            for (int i = 0; i < kControlsPerColumn; ++i)
            {
                const api::Rect r = api::GUILayoutUtility::GetRect(60.0f + float(i * 4), 12.0f, scene.style, nullptr);
                if (repaint)
                {
                    scene.style->Draw(r, scene.content.Get(), false, false, false, false);
                    if (rects != nullptr)
                        rects->push_back(r);
                }
            }
            api::GUILayout::EndVertical();
        }
        api::GUILayout::EndHorizontal();
    }
}

// The layout step at the end of the Layout run, on a fixed screen (the benchmark has no screen manager).
void ArrangeLayoutBenchRoot()
{
    zx::Ref<api::GUILayoutGroup> root = api::GUILayoutUtility::current->topLevel;
    root->CalcWidth();
    root->SetHorizontal(0, std::min(kScreenWidth, root->maxWidth));
    root->CalcHeight();
    root->SetVertical(0, std::min(kScreenHeight, root->maxHeight));
}

void LayoutFrame(LayoutScene& scene, std::vector<api::Rect>* rects)
{
    BeginLayoutBenchPass(scene, InputEvent::kLayout);
    LayoutOnGUI(scene, false, nullptr);
    ArrangeLayoutBenchRoot();
    EndLayoutBenchPass();
    BeginLayoutBenchPass(scene, InputEvent::kRepaint);
    LayoutOnGUI(scene, true, rects);
    EndLayoutBenchPass();
}

void BM_LayoutPassAndRepaint200(benchmark::State& state)
{
    LayoutScene& scene = GetLayoutScene();
    for (auto _ : state)
        LayoutFrame(scene, nullptr);
    state.SetItemsProcessed(state.iterations() * kControls);
}
BENCHMARK(BM_LayoutPassAndRepaint200);

// The reference: the same 200 draws at the rectangles the layout found, in one repaint run.
void BM_FixedRectsRepaint200(benchmark::State& state)
{
    LayoutScene& scene = GetLayoutScene();
    if (scene.fixedRects.empty())
        LayoutFrame(scene, &scene.fixedRects);
    for (auto _ : state)
    {
        BeginLayoutBenchPass(scene, InputEvent::kRepaint);
        for (const api::Rect& r : scene.fixedRects)
            scene.style->Draw(r, scene.content.Get(), false, false, false, false);
        EndLayoutBenchPass();
    }
    state.SetItemsProcessed(state.iterations() * kControls);
}
BENCHMARK(BM_FixedRectsRepaint200);
} // namespace

int main(int argc, char** argv)
{
    return bench::RunAsPlayer(argc, argv);
}
