// One frame of 200 generic animators (3 bones, 2 layers) in ratio rounds in one process: the update pipeline
// with no job worker (the reference: one thread), their evaluation chains (FK step and write step) in a
// plain loop on this thread, the pipeline with the workers a device of this machine's processor count gets,
// and with seven workers (an eight-core device's count). The wall ratio of seven workers is the one that
// counts, on a machine whose other cores are idle (say the load beside it).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <thread>
#include <vector>

#include "Runtime/Animation/Animator.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Tests/Runtime/Animation/AnimatorRigFixture.h"
#include "Tests/Runtime/BaseClasses/SceneObjects.h"
#include "bench/RatioRounds.h"

namespace
{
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
        AnimatorController* controller = MakeController(2);
        for (int i = 0; i < kAnimators; ++i)
        {
            animators.push_back(MakeRig(controller).animator);
            animators.back()->Prepare();
        }
    }
    std::vector<Animator*> animators;
};

constexpr int kFramesPerRound = 200;
} // namespace

int main(int argc, char** argv)
{
    bench::StartMemoryManagerAsPlayer();
    RuntimeInitialize();
    RegisterAllClasses();
    RegisterAnimationClipClasses();
    RegisterAnimatorControllerClasses();
    Object::InitializeAllClasses();
    Object::CallInitializeClass();
    const int rounds = bench::RoundsArgument(argc, argv);
    static Crowd crowd;
    const int workers = JobScheduler::WorkerCountForProcessors(static_cast<int>(std::thread::hardware_concurrency()));
    static JobScheduler none(0, JobScheduler::kDefaultGroupCount);
    static JobScheduler all(workers, JobScheduler::kDefaultGroupCount);
    static JobScheduler seven(7, JobScheduler::kDefaultGroupCount);
    auto pipeline = [](JobScheduler* scheduler) {
        return [scheduler] {
            Animator::SetJobSchedulerForTests(scheduler, true);
            const double seconds = bench::Seconds([] {
                for (int f = 0; f < kFramesPerRound; ++f)
                    Animator::UpdateAvatars(crowd.animators.data(), crowd.animators.size(), 1.0f / 60, true, true, 0);
            });
            Animator::SetJobSchedulerForTests(nullptr, false);
            return seconds;
        };
    };
    const std::string withWorkers = "pipeline, " + std::to_string(workers) + " workers";
    bench::RatioRounds("200 animators a frame: the pipeline with workers against one thread", rounds,
                       {{"pipeline, no worker", pipeline(&none)},
                        {"chains in a loop",
                         [] {
                             return bench::Seconds([] {
                                 for (int f = 0; f < kFramesPerRound; ++f)
                                     for (Animator* a : crowd.animators)
                                     {
                                         a->GetDataSetInternal().m_AvatarInput->m_DeltaTime = 1.0f / 60;
                                         Animator::FKStepStatic(a);
                                         a->GetDataSetInternal().m_AvatarWorkspace->m_ControllerWorkspace->m_DoWrite = true;
                                         Animator::AvatarWriteStepStatic(a);
                                     }
                             });
                         }},
                        {withWorkers, pipeline(&all)},
                        {"pipeline, 7 workers", pipeline(&seven)}});
    std::printf("  (median us / %d = one frame; the workers' CPU time counts in the process CPU ratio, the wall "
                "ratio shows the frame's length)\n",
                kFramesPerRound);
    return 0;
}
