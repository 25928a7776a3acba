// One frame of 200 generic animators (3 bones, 2 layers) through the update pipeline with no job worker and
// with every worker, against their evaluation chains (FK step and write step) run in a loop on this thread.
#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include "Runtime/Animation/Animator.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Tests/Runtime/Animation/AnimatorRigFixture.h"
#include "Tests/Runtime/BaseClasses/SceneObjects.h"

namespace
{
void StartEngine()
{
    static bool s_Started = [] {
        RuntimeInitialize();
        RegisterAllClasses();
        RegisterAnimationClipClasses();
        RegisterAnimatorControllerClasses();
        Object::InitializeAllClasses();
        Object::CallInitializeClass();
        return true;
    }();
    (void)s_Started;
}

// What the rig builder needs of a fixture, without a test framework.
class BenchObjects
{
protected:
    template<class T>
    T* Create()
    {
        return ProduceOnMainThread<T>();
    }
    Velto::GameObject* MakeGameObject(const char* name, Transform* parent = nullptr)
    {
        return MakeGameObjectWithTransform(name, parent);
    }
    template<class T>
    T* AddComponent(Velto::GameObject* go)
    {
        return AddNewComponent<T>(go);
    }
};

class Crowd : public AnimatorRigFixture<BenchObjects>
{
public:
    static constexpr int kAnimators = 200;
    Crowd()
    {
        StartEngine();
        AnimatorController* controller = MakeController(2);
        for (int i = 0; i < kAnimators; ++i)
        {
            animators.push_back(MakeRig(controller).animator);
            animators.back()->Prepare();
        }
    }
    std::vector<Animator*> animators;
};

Crowd& TheCrowd()
{
    static Crowd* s_Crowd = new Crowd();
    return *s_Crowd;
}

void BM_AnimatorPipeline(benchmark::State& state)
{
    Crowd& crowd = TheCrowd();
    JobScheduler scheduler(static_cast<int>(state.range(0)), JobScheduler::kDefaultGroupCount);
    Animator::SetJobSchedulerForTests(&scheduler, true);
    for (auto _ : state)
        Animator::UpdateAvatars(crowd.animators.data(), crowd.animators.size(), 1.0f / 60, true, true, 0);
    Animator::SetJobSchedulerForTests(nullptr, false);
    state.SetItemsProcessed(state.iterations() * Crowd::kAnimators);
}
BENCHMARK(BM_AnimatorPipeline)->Arg(0)->Arg(JobScheduler::WorkerCountForProcessors(static_cast<int>(std::thread::hardware_concurrency())))->UseRealTime();

// The reference: the same evaluation, animator after animator, on this thread.
void BM_AnimatorChainLoop(benchmark::State& state)
{
    Crowd& crowd = TheCrowd();
    for (auto _ : state)
        for (Animator* a : crowd.animators)
        {
            a->GetDataSetInternal().m_AvatarInput->m_DeltaTime = 1.0f / 60;
            Animator::FKStepStatic(a);
            a->GetDataSetInternal().m_AvatarWorkspace->m_ControllerWorkspace->m_DoWrite = true;
            Animator::AvatarWriteStepStatic(a);
        }
    state.SetItemsProcessed(state.iterations() * Crowd::kAnimators);
}
BENCHMARK(BM_AnimatorChainLoop)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
