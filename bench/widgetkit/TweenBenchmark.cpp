// 1,000 alpha tweens on widgets advanced per frame (the clock step, the easing, the curve and the widget's
// alpha write), against a plain loop of the same interpolations and alpha writes.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/RatioRounds.h"
#include "bench/widgetkit/KitBenchSupport.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "WidgetKit/Tweens/ValueTweens.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace
{
constexpr int kTweens = 1000;
constexpr int kFrames = 20;

struct TweenScene
{
    TweenScene()
    {
        StartKitBenchEngine();
        kit::UITweener::Clock().active = true;
        ZentrixClass* klass = zentrix_class_from_name(zx::GetImage(zx::kEngineImageName), "VeltoEngine", "GameObject");
        for (int i = 0; i < kTweens; ++i)
        {
            Velto::GameObject* native = CreateGameObject("Faded", "Transform", nullptr);
            auto* go = static_cast<api::GameObject*>(Scripting::ConnectScriptingWrapperToObject(scripting_object_new(klass), native));
            kit::UIWidget* widget = go->AddComponent<kit::UIWidget>().Get();
            kit::TweenAlpha* tween = kit::TweenAlpha::Begin(zx::Ref<api::GameObject>(go), 1.0e6f, 0.0f).Get();
            tween->style = kit::UITweener::Style::PingPong;
            widgets.push_back(widget);
            tweens.push_back(tween);
        }
    }
    std::vector<kit::UIWidget*> widgets;
    std::vector<kit::TweenAlpha*> tweens;
    std::vector<float> factors = std::vector<float>(kTweens, 0.0f);
};

TweenScene& Scene()
{
    static TweenScene s_Scene;
    return s_Scene;
}

void AdvanceTweens(TweenScene& scene)
{
    kit::UITweener::TestClock& clock = kit::UITweener::Clock();
    clock.unscaledDeltaTime = 0.016f;
    clock.unscaledTime += 0.016f;
    for (kit::TweenAlpha* tween : scene.tweens)
        tween->Update();
}

void AdvancePlain(TweenScene& scene)
{
    for (int i = 0; i < kTweens; ++i)
    {
        float& f = scene.factors[i];
        f += 0.016f * 1.0e-6f;
        scene.widgets[i]->set_alpha(api::Mathf::Lerp(1.0f, 0.0f, f));
    }
}

void BM_AlphaTweens(benchmark::State& state)
{
    TweenScene& scene = Scene();
    for (auto _ : state)
        AdvanceTweens(scene);
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_AlphaTweens);

void BM_TweenRatio(benchmark::State& state)
{
    for (auto _ : state)
    {
        const std::vector<bench::Variant> variants = {
            {"plain interpolation and alpha writes", [] {
                 return bench::Seconds([] {
                     for (int f = 0; f < kFrames; ++f)
                         AdvancePlain(Scene());
                 });
             }},
            {"1,000 alpha tweens", [] {
                 return bench::Seconds([] {
                     for (int f = 0; f < kFrames; ++f)
                         AdvanceTweens(Scene());
                 });
             }},
        };
        bench::RatioRounds("1,000 alpha tweens advanced per frame", 9, variants);
    }
}
BENCHMARK(BM_TweenRatio)->Iterations(1);
} // namespace

int main(int argc, char** argv)
{
    return bench::RunAsPlayer(argc, argv);
}
