// 1,000 alpha tweens on widgets advanced per frame (the clock step, the easing, the curve and the widget's
// alpha write), against a plain loop of the same steps, interpolations and alpha writes. Every round of
// either side starts from the same factors and alphas, both sides leave the same alphas (compared bit for
// bit), and the rounds start after both ran.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/BenchParts.h"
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
constexpr float kFrameTime = 0.016f;
constexpr float kDuration = 1.0e6f;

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
            kit::TweenAlpha* tween = kit::TweenAlpha::Begin(zx::Ref<api::GameObject>(go), kDuration, 0.0f).Get();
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
    clock.unscaledDeltaTime = kFrameTime;
    clock.unscaledTime += kFrameTime;
    for (kit::TweenAlpha* tween : scene.tweens)
        tween->Update();
}

// The same step a tween takes (its rate times the frame's time) and the same interpolation, written into the
// same widgets.
void AdvancePlain(TweenScene& scene)
{
    const float rate = 1.0f / kDuration;
    for (int i = 0; i < kTweens; ++i)
    {
        float& f = scene.factors[i];
        f += rate * kFrameTime;
        scene.widgets[i]->set_alpha(api::Mathf::Lerp(1.0f, 0.0f, f));
    }
}

// Both sides start a round from the same state: each tween and plain factor a quarter of the way (a little
// further for every tenth widget, so that the alphas differ), each widget's alpha what that factor gives.
void ResetFactors(TweenScene& scene)
{
    for (int i = 0; i < kTweens; ++i)
    {
        const float f = 0.25f + float(i % 10) * 0.01f;
        scene.tweens[i]->set_tweenFactor(f);
        scene.factors[i] = f;
        scene.widgets[i]->set_alpha(api::Mathf::Lerp(1.0f, 0.0f, f));
    }
}

std::vector<float> Alphas(TweenScene& scene)
{
    std::vector<float> alphas;
    for (kit::UIWidget* widget : scene.widgets)
        alphas.push_back(widget->get_alpha());
    return alphas;
}

// A round's frames of each side from the same start must leave the same alphas, moved on from the start.
bool SameAlphas(TweenScene& scene)
{
    ResetFactors(scene);
    const std::vector<float> start = Alphas(scene);
    for (int f = 0; f < kFrames; ++f)
        AdvanceTweens(scene);
    const std::vector<float> tweened = Alphas(scene);
    ResetFactors(scene);
    for (int f = 0; f < kFrames; ++f)
        AdvancePlain(scene);
    const std::vector<float> plain = Alphas(scene);
    return std::memcmp(tweened.data(), plain.data(), tweened.size() * sizeof(float)) == 0 &&
           std::memcmp(tweened.data(), start.data(), tweened.size() * sizeof(float)) != 0;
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
    // The scene is made, and both sides run and compared, before any round is timed.
    const bool same = SameAlphas(Scene());
    for (auto _ : state)
    {
        const std::vector<bench::Variant> variants = {
            {"plain interpolation and alpha writes", [] {
                 ResetFactors(Scene());
                 return bench::Seconds([] {
                     for (int f = 0; f < kFrames; ++f)
                         AdvancePlain(Scene());
                 });
             }},
            {"1,000 alpha tweens", [] {
                 ResetFactors(Scene());
                 return bench::Seconds([] {
                     for (int f = 0; f < kFrames; ++f)
                         AdvanceTweens(Scene());
                 });
             }},
        };
        bench::RatioRounds("1,000 alpha tweens advanced per frame", 9, variants);
    }
    const bool stillSame = SameAlphas(Scene());
    std::printf("  same alphas on both sides: %s\n", bench::SameWorkVerdict(same && stillSame));
    if (!same || !stillSame)
        state.SkipWithError("the tweens and the plain loop leave different alphas");
}
BENCHMARK(BM_TweenRatio)->Iterations(1);
} // namespace

int main(int argc, char** argv)
{
    return bench::RunAsPlayer(argc, argv);
}
