// The legacy animation component: one update and blend of 8 states × 60 rotation curves through the
// optimized blend against the generic blend on the same data, and rebinding 200 curves.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Misc/Player/Player.h"
#include "Tests/Runtime/BaseClasses/SceneObjects.h"
#include "Tools/DataBuilder/AnimationClipData.h"

namespace
{
void StartEngine()
{
    static bool s_Started = [] {
        RuntimeInitialize();
        RegisterAllClasses();
        RegisterAnimationClipClasses();
        Object::InitializeAllClasses();
        // Class initialisation installs the clip-modified notice the rebind benchmark relies on.
        Object::CallInitializeClass();
        return true;
    }();
    (void)s_Started;
}

// A root with `bones` children "Bone0" … and a component playing `clips` clips of a rotation curve per bone,
// every state enabled with an equal weight.
Animation* MakeRig(int bones, int clips)
{
    StartEngine();
    Velto::GameObject* root = MakeGameObjectWithTransform("Rig");
    for (int b = 0; b < bones; ++b)
        MakeGameObjectWithTransform(("Bone" + std::to_string(b)).c_str(), &root->GetTransform());
    Animation* animation = AddNewComponent<Animation>(root);
    animation->SetPlayAutomatically(false);
    for (int c = 0; c < clips; ++c)
    {
        const std::string name = "Clip" + std::to_string(c);
        AnimationClipRecipe recipe;
        recipe.name = name.c_str();
        recipe.rotationCurves = bones;
        recipe.keysPerCurve = 10;
        animation->GetClips().push_back(PPtr<AnimationClip>(MakeAnimationClip(recipe)));
    }
    animation->AwakeFromLoad(kDefaultAwakeFromLoad);
    animation->BuildAnimationStates();
    int index = 0;
    for (AnimationState* state : animation->GetStates())
    {
        state->SetEnabled(true);
        state->SetWeight(1.0f / float(clips));
        state->SetWrapMode(2);
        state->SetTime(0.1f * float(index++));
    }
    return animation;
}

void Blend(benchmark::State& state, bool generic)
{
    static Animation* s_Rig = MakeRig(60, 8);
    for (AnimationState* s : s_Rig->GetStates())
        s->SetEnabled(true);
    float time = 0;
    for (auto _ : state)
    {
        time += 0.01f;
        for (AnimationState* s : s_Rig->GetStates())
            s->SetTime(time);
        s_Rig->SampleWithBlend(generic);
    }
    state.SetItemsProcessed(state.iterations() * 8 * 60);
}

void BM_BlendOptimized8x60(benchmark::State& state)
{
    Blend(state, false);
}
BENCHMARK(BM_BlendOptimized8x60);

void BM_BlendGeneric8x60(benchmark::State& state)
{
    Blend(state, true);
}
BENCHMARK(BM_BlendGeneric8x60);

// The clip-modified notice marks every state for a rebind, which the next sample performs.
void BM_Rebind200Curves(benchmark::State& state)
{
    static Animation* s_Rig = MakeRig(200, 1);
    AnimationClip* clip = s_Rig->GetStates()[0]->GetClip();
    for (auto _ : state)
    {
        clip->AwakeFromLoad(kDefaultAwakeFromLoad);
        s_Rig->SampleWithBlend(false);
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_Rebind200Curves);
} // namespace

BENCHMARK_MAIN();
