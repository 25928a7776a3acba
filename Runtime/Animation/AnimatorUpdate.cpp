// The animator update pipeline: the FK/move half (state machines and layers on job workers, then clip events
// and root motion on the main thread) and the retarget/IK/write half (retargeting, IK passes with the scripts'
// IK callbacks, the write jobs and the main-thread write-back). The main thread waits for every job group
// before it goes on, so no main-thread step overlaps a job. With workers, a frame of generic animators
// whose hierarchies are checked to be apart runs each write-back in the animator's write job.
#include <algorithm>
#include <cstring>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/AvatarPlayback.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/kinemor/animation/AvatarConstant.h"
#include "Runtime/kinemor/animation/ControllerBinding.h"
#include "Runtime/kinemor/animation/LayerEvaluation.h"
#include "Runtime/kinemor/skeleton/SkeletonPoseOps.h"

namespace ka = kinemor::animation;
using namespace VeltoEngine::Animation;

namespace
{
constexpr int kOnAnimatorIKMessageBit = 0x80;

// The payload of "OnAnimatorMoveBuiltin"; the physics components read it with this layout.
struct AnimatorRootMotionData
{
    Vector3f deltaPosition;
    Quaternionf targetRotation;
    float gravityWeight;
    bool didApply;
};

JobScheduler* s_AnimatorJobScheduler = nullptr;
bool s_AnimatorJobSchedulerSet = false;
Animator::PipelineObserver* s_PipelineObserver = nullptr;

JobScheduler* AnimatorJobs() { return s_AnimatorJobSchedulerSet ? s_AnimatorJobScheduler : GetJobSchedulerPtr(); }

// The controller memory is tested again before every submission: a script may have cleared the animator.
bool StillPrepared(const Animator& animator)
{
    const Animator::KinemorDataSet& d = animator.GetDataSet();
    return d.m_AvatarMemory != nullptr && !d.m_AvatarMemory->m_ControllerMemory.IsNull() && d.m_AvatarWorkspace &&
           d.m_AvatarWorkspace->m_ControllerWorkspace;
}

// An animator's step takes about a microsecond, less than waking a worker: the jobs take runs of
// animators, none shorter than kMinAnimatorsPerJob. Several runs per thread, so that threads that
// start late (a worker still waking) leave their share to those already running, instead of the
// batch waiting for their one long run. Every animator still gets exactly the same step, whichever
// thread runs it.
constexpr size_t kMinAnimatorsPerJob = 4;
constexpr size_t kJobsPerThread = 3;

struct AnimatorRun
{
    Animator::JobStep step;
    const Animator::FrameTimes* times;
    Animator* const* animators;
    size_t count;
};

void* RunAnimatorRun(void* data)
{
    const AnimatorRun& run = *static_cast<const AnimatorRun*>(data);
    for (size_t i = 0; i < run.count; ++i)
        if (StillPrepared(*run.animators[i]))
            run.step(*run.animators[i], *run.times);
    return nullptr;
}

// Runs `step` for every animator of the list still prepared, in runs on the job workers; without a
// scheduler, workers or a free group, on this thread. The test for being prepared is made in the job, as
// the step's own first read of the animator: nothing between the caller's listing and the job changes it,
// and the thread that steps the animator is the one whose cache holds its data. `alongside` runs on this
// thread once the jobs are out, before it takes its own share (after the jobs when they run here).
template<class Alongside>
void RunAnimatorJobs(const dynamic_array<Animator*>& list, Animator::JobStep step, const Animator::FrameTimes& times,
                     Alongside&& alongside)
{
    if (list.empty())
    {
        alongside();
        return;
    }
    JobScheduler* jobs = AnimatorJobs();
    const size_t threads = jobs ? static_cast<size_t>(jobs->GetWorkerCount()) + 1 : 1;
    const size_t runs = std::min(threads * kJobsPerThread, list.size() / kMinAnimatorsPerJob);
    const JobGroupID group = threads > 1 && runs > 1 ? jobs->BeginGroup(static_cast<int>(runs)) : -1;
    if (group < 0)
    {
        const AnimatorRun all{step, &times, list.data(), list.size()};
        RunAnimatorRun(const_cast<AnimatorRun*>(&all));
        alongside();
        return;
    }
    dynamic_array<AnimatorRun> work(kMemTempAlloc);
    dynamic_array<JobInfo> infos(kMemTempAlloc);
    work.resize_uninitialized(runs);
    infos.resize_uninitialized(runs);
    for (size_t r = 0; r < runs; ++r)
    {
        const size_t begin = list.size() * r / runs, end = list.size() * (r + 1) / runs;
        work[r] = AnimatorRun{step, &times, list.data() + begin, end - begin};
        infos[r] = JobInfo{&RunAnimatorRun, &work[r], nullptr};
    }
    // In slices: from batch to batch and frame to frame each thread steps the same animators while no
    // thread is late, so their data stays in its processor's cache.
    if (!jobs->SubmitJobsInSlices(group, infos.data(), static_cast<int>(runs)))
        for (AnimatorRun& run : work)
            RunAnimatorRun(&run);
    alongside();
    jobs->WaitForGroup(group);
}

void RunAnimatorJobs(const dynamic_array<Animator*>& list, Animator::JobStep step, const Animator::FrameTimes& times)
{
    RunAnimatorJobs(list, step, times, [] {});
}

::math::float4 ToFloat4(const Vector3f& v, float w) { return ::math::float4(v.x, v.y, v.z, w); }
Vector3f ToVector3(const ::math::float4& v) { return Vector3f(v.v[0], v.v[1], v.v[2]); }
Quaternionf ToQuaternion(const ::math::float4& q) { return Quaternionf(q.v[0], q.v[1], q.v[2], q.v[3]); }

// The main thread's write-back reads what the write jobs wrote on other processors, a few cache lines
// an animator, most of them found through the one before (the transforms through their hierarchy): each
// a miss of a few hundred cycles waited for in turn. Asking for the lines of an animator a few places
// ahead lets those misses overlap.
constexpr size_t kWriteBackPrefetchDistance = 4;

// Lines the main thread writes are asked for as such (one transfer instead of a read and an upgrade).
#if defined(__x86_64__)
__attribute__((target("prfchw")))
#endif
void PrefetchLines(const void* object, size_t size, bool forWriting)
{
    if (object == nullptr)
        return;
    const char* p = static_cast<const char*>(object);
    for (size_t offset = 0; offset < size; offset += 64)
    {
        if (forWriting)
            __builtin_prefetch(p + offset, 1);
        else
            __builtin_prefetch(p + offset, 0);
    }
}

// Stores `value` unless `target` already holds exactly its bits. Values a step sets every frame (the
// input's time, the avatar root's pose) are mostly unchanged: not writing them leaves the cache line
// shared between the main thread and the job thread that both read it, instead of taking it from the
// other processor every frame.
template<class T>
void StoreIfChanged(T& target, const T& value)
{
    if (std::memcmp(&target, &value, sizeof(T)) != 0)
        target = value;
}

// Whether the list's work goes to job workers (RunAnimatorJobs cuts it in more than one run).
bool RunsOnWorkers(size_t count)
{
    JobScheduler* jobs = AnimatorJobs();
    return jobs && jobs->GetWorkerCount() > 0 && count / kMinAnimatorsPerJob > 1;
}

bool HoldsAnimator(const Transform& transform)
{
    const Velto::GameObject* go = transform.GetGameObjectPtr();
    if (go == nullptr)
        return false;
    for (int i = 0; i < go->GetComponentCount(); ++i)
        if (go->GetComponentClassIDAtIndex(i) == kAnimatorClassID)
            return true;
    return false;
}

// Below `transform`: no transform holds an animator, and every child link is resolved (resolving one
// writes it).
bool HierarchyBelowHoldsNoAnimator(const Transform& transform)
{
    for (const ImmediatePtr<Transform>& link : transform.GetChildren())
    {
        if (!link.IsResolved())
            return false;
        const Transform* child = link.Resolve();
        if (child == nullptr || HoldsAnimator(*child) || !HierarchyBelowHoldsNoAnimator(*child))
            return false;
    }
    return true;
}

bool AnyTakesChangeMessages(const Transform& transform)
{
    if (transform.GetSendsTransformChanged())
        return true;
    for (const ImmediatePtr<Transform>& link : transform.GetChildren())
        if (AnyTakesChangeMessages(*link.Resolve()))
            return true;
    return false;
}

// Whether the change notification from `transform` would send a message: it goes down to the first
// transforms with changes pending, and from each of those tells everything below.
bool NotificationSendsMessages(const Transform& transform)
{
    if (transform.GetPendingChanges() != 0)
        return AnyTakesChangeMessages(transform);
    for (const ImmediatePtr<Transform>& link : transform.GetChildren())
        if (NotificationSendsMessages(*link.Resolve()))
            return true;
    return false;
}

void Observe(Animator& animator, Animator::PipelineStep step)
{
    if (s_PipelineObserver)
        s_PipelineObserver(animator, step);
}
} // namespace

void Animator::SetJobSchedulerForTests(JobScheduler* scheduler, bool set)
{
    s_AnimatorJobScheduler = scheduler;
    s_AnimatorJobSchedulerSet = set;
}

void Animator::SetPipelineObserver(PipelineObserver* observer) { s_PipelineObserver = observer; }

bool Animator::HasRootMotion() const
{
    const ka::AvatarConstant* c = m_DataSet.m_AvatarConstant;
    return c != nullptr && (c->IsHuman() || c->m_RootMotionBoneIndex != -1);
}

// ---- The write-back in the write jobs -----------------------------------------------------------------------
// The write-back's change notification walks the game object's hierarchy down from its transform, setting
// flags on the transforms below the first one with changes pending and sending change messages to those
// that take them. It can run in the animator's write job, right after the write, when that walk meets
// nothing another job touches:
// - no other animator sits in the hierarchy or above it, so no two animators' writes and walks meet;
// - every transform the animator writes is in the hierarchy, so its writes are all where its walk goes;
// - every link is resolved (resolving writes it);
// - the animator has no float or object-reference bindings (their write-back calls into the objects set).
// Messages are sent on the main thread only: a job whose walk would send one (a renderer below a written
// bone, changes pending on the game object's own transform, which takes the animator's) leaves that
// write-back to the main thread, which runs those after the batch in list order. As the animators' walks
// and writes touch disjoint transforms, each walk ends as it would after every write.
// The check runs again when a hierarchy changes, a frame later: a game that re-parents every frame keeps
// the main-thread write-back instead of checking every animator every frame.
bool Animator::WriteBackMayRunInJob()
{
    const uint64_t version = Transform::GetHierarchyVersion();
    if (m_WriteInJobCheckedAt == version)
        return m_WriteInJobHolds;
    if (m_WriteInJobSeenAt != version)
    {
        m_WriteInJobSeenAt = version;
        return false;
    }
    m_WriteInJobCheckedAt = version;
    m_WriteInJobHolds = FindWriteBackMayRunInJob();
    return m_WriteInJobHolds;
}

bool Animator::FindWriteBackMayRunInJob()
{
    const KinemorDataSet& d = m_DataSet;
    Velto::GameObject* go = GetGameObjectPtr();
    Transform* root = go ? go->QueryComponentTransform() : nullptr;
    if (root == nullptr || root != m_AvatarTransform || !m_HasTransformHierarchy || d.m_GenericBindings == nullptr ||
        d.m_AvatarBindings == nullptr || !d.m_GenericBindings->genericBindings.empty() ||
        !d.m_GenericBindings->genericPPtrBindings.empty())
        return false;
    // The links up are resolved too: a job may then read the transform's world pose.
    for (const Transform* t = root; t; t = t->GetParent())
        if (!t->IsParentLinkResolved() || (t != root && HoldsAnimator(*t)))
            return false;
    if (!HierarchyBelowHoldsNoAnimator(*root))
        return false;
    for (const BoundCurve& curve : d.m_GenericBindings->transformBindings)
        if (curve.targetObject && !IsChildOrSameTransform(*static_cast<const Transform*>(curve.targetObject), *root))
            return false;
    return true;
}

void Animator::WriteBackInJob(const FrameTimes& times)
{
    KinemorDataSet& d = m_DataSet;
    Velto::GameObject* go = GetGameObjectPtr();
    // Known: the listing asked, and nothing between changes it.
    if (go == nullptr || !go->IsActive())
        return;
    if (NotificationSendsMessages(*m_AvatarTransform))
    {
        m_WriteBackLeft = true;
        times.writeBackLeft->store(true, std::memory_order_relaxed);
        return;
    }
    SetTransformPropertyApplyMainThread(*m_AvatarTransform, d.m_GenericBindings->transformChangedMask,
                                        d.m_AvatarBindings->transformChangedMask);
    if (ka::AvatarMemory* memory = d.m_AvatarMemory)
        StoreIfChanged(memory->m_FirstEval, memory->m_FirstEval && times.deltaTime == 0);
}

// The write-backs the write jobs left to this thread, in list order.
void Animator::WriteBackLeftOnes(const dynamic_array<Animator*>& list, const std::atomic<bool>& anyLeft,
                                 float deltaTime, float unscaledDeltaTime, bool playing)
{
    if (!anyLeft.load(std::memory_order_relaxed))
        return;
    for (Animator* a : list)
        if (a->m_WriteBackLeft)
        {
            a->m_WriteBackLeft = false;
            a->WriteBackMainThread();
            a->Record(a->m_UpdateMode == kUpdateUnscaledTime && playing ? unscaledDeltaTime : deltaTime);
            if (ka::AvatarMemory* memory = a->m_DataSet.m_AvatarMemory)
                StoreIfChanged(memory->m_FirstEval, memory->m_FirstEval && deltaTime == 0);
        }
}

// ---- The batch --------------------------------------------------------------------------------------------

void Animator::PrefetchForWriteBack(const Animator& animator)
{
    const KinemorDataSet& d = animator.m_DataSet;
    PrefetchLines(animator.GetGameObjectPtr(), 64, false);
    PrefetchLines(d.m_AvatarMemory, 64, true);
    PrefetchLines(d.m_AvatarWorkspace, 64, false);
    PrefetchLines(d.m_AvatarOutput, 64, false);
    if (const AnimatorGenericBindingConstant* bindings = d.m_GenericBindings)
        for (const BoundCurve& curve : bindings->transformBindings)
            PrefetchLines(curve.targetObject, sizeof(Transform), true);
    PrefetchLines(animator.m_AvatarTransform, sizeof(Transform), true);
}

void Animator::UpdateAvatars(Animator* const* animators, size_t count, float deltaTime, bool doFKMove,
                             bool doRetargetIKWrite, float unscaledDeltaTime)
{
    if (count == 0)
        return;
    std::atomic<bool> writeBackLeft{false};
    FrameTimes times{deltaTime, unscaledDeltaTime, IsWorldPlaying(), &writeBackLeft};
    auto deltaOf = [&](const Animator& a) {
        return a.m_UpdateMode == kUpdateUnscaledTime && times.playing ? unscaledDeltaTime : deltaTime;
    };

    // The retarget/IK/write half's listing. It only reads what the FK jobs leave alone (the records'
    // links, visibility, the avatar, the checked hierarchy) and stores only what they do not read, so when
    // nothing runs between the halves it runs beside the FK jobs.
    dynamic_array<Animator*> writeList(kMemTempAlloc);
    dynamic_array<Animator*> humanList(kMemTempAlloc);
    uint32_t ikPasses = 0;
    bool writeBackInJobs = false;
    bool listed = false;
    auto listForWrite = [&] {
        writeList.reserve(count);
        humanList.reserve(count);
        // Every animator is looked at, so that a changed hierarchy is checked again for all of them at once.
        const bool mayWriteBackInJobs = s_PipelineObserver == nullptr && RunsOnWorkers(count);
        writeBackInJobs = mayWriteBackInJobs;
        for (size_t i = 0; i < count; ++i)
        {
            Animator* a = animators[i];
            if (!a->Prepare() || !a->m_Visible)
                continue;
            writeList.push_back(a);
            if (mayWriteBackInJobs)
            {
                Velto::GameObject* go = a->GetGameObjectPtr();
                const bool here = a->WriteBackMayRunInJob() && a->m_RecorderMode == 0 &&
                                  a->m_HasTransformHierarchy && go && go->IsActive();
                writeBackInJobs = writeBackInJobs && here;
            }
            if (a->IsHuman())
                humanList.push_back(a);
            ikPasses = std::max(ikPasses, a->m_DataSet.m_ControllerConstant->m_LayerCount);
        }
        listed = true;
    };

    if (doFKMove)
    {
        dynamic_array<Animator*> list(kMemTempAlloc);
        list.reserve(count);
        // With no clip events, and every move step only following its transform, no script or handler runs
        // between the FK jobs and the next listing: each FK job then takes its animator's move step too.
        const bool mayMoveInJobs = RunsOnWorkers(count) && !AnimationClip::AnyClipMayHaveEvents();
        bool moveInJobs = mayMoveInJobs;
        // Whether every animator the write half would write takes its write-back in its write job (as the
        // write listing finds it; the checked hierarchy is part of the move step's test).
        bool writesInJobs = doRetargetIKWrite && s_PipelineObserver == nullptr;
        for (size_t i = 0; i < count; ++i)
        {
            Animator* a = animators[i];
            if (!a->Prepare())
                continue;
            list.push_back(a);
            moveInJobs = moveInJobs && a->MoveStepOnlyFollowsTransform();
            if (moveInJobs && writesInJobs && a->m_Visible)
            {
                Velto::GameObject* go = a->GetGameObjectPtr();
                writesInJobs = a->m_RecorderMode == 0 && go && go->IsActive() && !a->IsHuman();
            }
        }
        times.moveInJobs = moveInJobs;
        // Then nothing runs on this thread between an animator's FK step and its write: each FK job also
        // writes its animators and takes their write-back, one batch instead of two. The writes and walks
        // of one animator touch nothing another's FK step reads (the checked hierarchies stand apart),
        // and each animator's write still follows its own FK step and move step.
        times.writesInJobs = moveInJobs && writesInJobs && list.size() == count;
        // Recording and playback move the recorder's cursor here; every other animator's first step only
        // sets its own input's time, which its FK job does first.
        for (Animator* a : list)
            if (a->m_RecorderMode != 0)
                a->InitStep(deltaOf(*a));
        // Every animator prepared: no listing creates records (a main-thread step) beside the jobs.
        const bool listAlongside = doRetargetIKWrite && moveInJobs && list.size() == count;
        RunAnimatorJobs(
            list,
            [](Animator& a, const FrameTimes& t) {
                if (a.m_RecorderMode == 0)
                    a.InitStep(a.m_UpdateMode == kUpdateUnscaledTime && t.playing ? t.unscaledDeltaTime : t.deltaTime);
                a.FKStep();
                if (t.moveInJobs)
                    a.FollowTransform(*a.m_AvatarTransform);
                if (t.writesInJobs && a.m_Visible)
                {
                    a.m_DataSet.m_AvatarWorkspace->m_ControllerWorkspace->m_DoWrite = true;
                    a.AvatarWriteStep();
                    a.WriteBackInJob(t);
                }
            },
            times, [&] {
                if (listAlongside && !times.writesInJobs)
                    listForWrite();
            });
        if (times.writesInJobs)
        {
            WriteBackLeftOnes(list, writeBackLeft, deltaTime, unscaledDeltaTime, times.playing);
            return;
        }
        if (!moveInJobs)
        {
            // No handler runs when no clip has events, so none can add one during the loop.
            if (AnimationClip::AnyClipMayHaveEvents())
                for (Animator* a : list)
                    if (StillPrepared(*a))
                        a->FireAnimationEvents();
            for (Animator* a : list)
                if (StillPrepared(*a))
                    a->ApplyOnAnimatorMove();
        }
    }

    if (!doRetargetIKWrite)
        return;
    if (!listed)
        listForWrite();
    for (Animator* a : humanList)
    {
        ka::ControllerWorkspace& ws = *a->m_DataSet.m_AvatarWorkspace->m_ControllerWorkspace;
        ws.m_DoWrite = true;
        ws.m_DoIK = true;
    }
    auto write = [](Animator& a, const FrameTimes&) { a.AvatarWriteStep(); };
    auto writeBack = [&] {
        for (size_t i = 0; i < writeList.size(); ++i)
        {
            Animator* a = writeList[i];
            if (i + kWriteBackPrefetchDistance < writeList.size())
                PrefetchForWriteBack(*writeList[i + kWriteBackPrefetchDistance]);
            Velto::GameObject* go = a->GetGameObjectPtr();
            if (go == nullptr || !go->IsActive() || !StillPrepared(*a))
                continue;
            a->WriteBackMainThread();
            a->Record(deltaOf(*a));
            if (ka::AvatarMemory* memory = a->m_DataSet.m_AvatarMemory)
                StoreIfChanged(memory->m_FirstEval, memory->m_FirstEval && deltaTime == 0);
        }
    };
    if (humanList.empty() && writeBackInJobs && RunsOnWorkers(writeList.size()))
    {
        RunAnimatorJobs(
            writeList,
            [](Animator& a, const FrameTimes& t) {
                a.m_DataSet.m_AvatarWorkspace->m_ControllerWorkspace->m_DoWrite = true;
                a.AvatarWriteStep();
                a.WriteBackInJob(t);
            },
            times);
        WriteBackLeftOnes(writeList, writeBackLeft, deltaTime, unscaledDeltaTime, times.playing);
        return;
    }
    if (humanList.empty())
    {
        // Only generic animators: each is written once, and nothing runs between this listing and its
        // write, so its job marks it for writing itself.
        RunAnimatorJobs(
            writeList,
            [](Animator& a, const FrameTimes&) {
                a.m_DataSet.m_AvatarWorkspace->m_ControllerWorkspace->m_DoWrite = true;
                a.AvatarWriteStep();
            },
            times);
        writeBack();
        return;
    }
    for (Animator* a : writeList)
        if (!a->IsHuman())
            a->m_DataSet.m_AvatarWorkspace->m_ControllerWorkspace->m_DoWrite = true;
    // Retargeting, IK and the write of one animator read and write only its own records, so each job takes
    // its animators through all three (one batch, not one a step).
    RunAnimatorJobs(
        humanList,
        [](Animator& a, const FrameTimes&) {
            a.RetargetStep();
            a.AvatarIKAndEndStep();
            a.AvatarWriteStep();
        },
        times);
    for (uint32_t pass = 0; pass < ikPasses; ++pass)
    {
        bool anyIK = false;
        for (Animator* a : humanList)
        {
            if (!StillPrepared(*a))
                continue;
            const ka::ControllerConstant& c = *a->m_DataSet.m_ControllerConstant;
            const bool did = pass < c.m_LayerCount && c.m_LayerArray.Get()[pass]->m_IKPass &&
                             a->ApplyOnAnimatorIK(static_cast<int>(pass));
            if (!StillPrepared(*a))
                continue;
            ka::ControllerWorkspace& ws = *a->m_DataSet.m_AvatarWorkspace->m_ControllerWorkspace;
            ws.m_DoIK = did;
            ws.m_DoWrite = did;
            anyIK = anyIK || did;
        }
        // A pass in which no animator's IK callback ran has nothing to solve or write.
        if (anyIK)
            RunAnimatorJobs(
                humanList,
                [](Animator& a, const FrameTimes&) {
                    a.AvatarIKAndEndStep();
                    a.AvatarWriteStep();
                },
                times);
    }
    RunAnimatorJobs(writeList, write, times);
    writeBack();
}

void Animator::Update(float deltaTime)
{
    Animator* self = this;
    UpdateAvatars(&self, 1, deltaTime, true, true, 0);
}

// ---- FK/move half ---------------------------------------------------------------------------------------

void Animator::InitStep(float deltaTime)
{
    if (m_RecorderMode == 2 && m_Speed < 0)
        SetPlaybackTimeInternal(GetAvatarPlayback().CursorTime() + m_Speed * deltaTime);
    else if (m_DataSet.m_AvatarInput)
        StoreIfChanged(m_DataSet.m_AvatarInput->m_DeltaTime, m_Speed * deltaTime);
    if (IsPlayingBack() && m_DataSet.m_AvatarInput)
    {
        m_DataSet.m_AvatarInput->m_DeltaTime = m_PlaybackDeltaTime;
        m_PlaybackDeltaTime = 0;
    }
}

void* Animator::FKStepStatic(void* animator)
{
    static_cast<Animator*>(animator)->FKStep();
    return nullptr;
}

void* Animator::RetargetStepStatic(void* animator)
{
    static_cast<Animator*>(animator)->RetargetStep();
    return nullptr;
}

void* Animator::AvatarIKAndEndStepStatic(void* animator)
{
    static_cast<Animator*>(animator)->AvatarIKAndEndStep();
    return nullptr;
}

void* Animator::AvatarWriteStepStatic(void* animator)
{
    static_cast<Animator*>(animator)->AvatarWriteStep();
    return nullptr;
}

void Animator::FKStep()
{
    KinemorDataSet& d = m_DataSet;
    const ka::AvatarConstant& avatar = *d.m_AvatarConstant;
    const bool human = avatar.IsHuman();
    const bool rootMotion = human || avatar.m_RootMotionBoneIndex != -1;
    StoreIfChanged(m_DeltaPosition, Vector3f(0, 0, 0));
    StoreIfChanged(m_DeltaRotation, Quaternionf::identity());
    const ka::AnimationSet* set = d.m_AnimationSetBindings ? d.m_AnimationSetBindings->animationSet : nullptr;
    ka::EvaluateAvatarSM(d.m_AvatarConstant, d.m_AvatarInput, d.m_AvatarOutput, d.m_AvatarMemory, d.m_AvatarWorkspace,
                         d.m_ControllerConstant, set);
    ka::EvaluateAvatarLayers(*d.m_GenericBindings->controllerBindingConstant, *d.m_AvatarInput, *d.m_AvatarOutput,
                             *d.m_AvatarMemory, *d.m_AvatarWorkspace, *d.m_AnimationSetMemory);
    ka::MotionOutput* motion = d.m_AvatarOutput->m_Motion;
    if (!rootMotion || motion == nullptr)
        return;
    const float humanScale = human ? avatar.m_Human->m_Scale : 1.0f;
    if (human)
    {
        motion->m_TargetX.t = motion->m_TargetX.t * ::math::float4(humanScale);
        TargetMatch();
    }
    const ::math::xform& x = d.m_AvatarMemory->m_AvatarX;
    const ::math::float4 q = ::math::normalize(x.q);
    m_DeltaPosition = ToVector3(::math::quatMulVec(q, motion->m_DX.t * x.s * ::math::float4(humanScale)));
    m_DeltaRotation = ToQuaternion(::math::normalize(motion->m_DX.q));
    ka::EvaluateAvatarX(d.m_AvatarConstant, d.m_AvatarInput, d.m_AvatarOutput, d.m_AvatarMemory, d.m_AvatarWorkspace);
    if (!human)
        return;
    const ::math::xform& root = d.m_AvatarMemory->m_AvatarX;
    m_TargetPosition = ToVector3(root.t + ::math::quatMulVec(root.q, motion->m_TargetX.t * root.s));
    m_TargetRotation = ToQuaternion(::math::normalize(::math::quatMul(root.q, motion->m_TargetX.q)));
    m_PivotPosition = ToVector3(root.t + ::math::quatMulVec(root.q, d.m_AvatarMemory->m_Pivot * root.s));
}

void Animator::FireAnimationEvents()
{
    // No clip anywhere with events: nothing to look up.
    if (!m_FireEvents || !AnimationClip::AnyClipMayHaveEvents())
        return;
    RuntimeAnimatorController* controller = m_Controller;
    if (controller == nullptr)
        return;
    // The controller's clip list as it is before the first handler runs: read in place until a clip has
    // events to fire (most frames none has, and copying the list was most of the cost), then copied, as a
    // handler may change the controller.
    AnimationClipVector clips;
    bool copied = false;
    // A handler may clear this animator: the records are looked up again for every entry.
    for (uint32_t i = 0; StillPrepared(*this); ++i)
    {
        const ka::ControllerWorkspace& ws = *m_DataSet.m_AvatarWorkspace->m_ControllerWorkspace;
        if (i >= ws.m_InfoCount)
            break;
        const ka::ClipInfo info = ws.m_Infos[i];
        if (info.m_ClipID < 0)
            continue;
        const size_t index = static_cast<size_t>(info.m_ClipID);
        PPtr<AnimationClip> reference;
        if (copied ? index >= clips.size() : !controller->GetAnimationClipAt(index, reference))
            continue;
        AnimationClip* clip = copied ? clips[index] : reference;
        if (clip == nullptr || !clip->HasAnimationEvents())
            continue;
        if (!copied)
        {
            clips = controller->GetAnimationClips();
            copied = true;
        }
        if (info.m_Reverse)
            clip->FireAnimationEvents(info.m_Time, info.m_NormalizedTime, *this);
        else
            clip->FireAnimationEvents(info.m_NormalizedTime, info.m_Time, *this);
    }
}

void Animator::ApplyOnAnimatorMove()
{
    Velto::GameObject& go = *GetGameObjectPtr();
    Transform& transform = go.GetTransform();
    KinemorDataSet& d = m_DataSet;
    if (IsPlayingBack())
    {
        if (m_ApplyRootMotion && HasRootMotion())
        {
            const ::math::xform& x = d.m_AvatarMemory->m_AvatarX;
            transform.SetPositionAndRotationSafe(ToVector3(x.t), ToQuaternion(::math::normalize(x.q)));
        }
        else if (HasGenericRootTransformPropertyValues(*d.m_GenericBindings))
            SetGenericRootTransformPropertyValues(*d.m_GenericBindings, *d.m_AvatarOutput->m_Values, transform);
        return;
    }
    if (SupportsOnAnimatorMove())
    {
        MessageData data;
        go.SendMessageAny(kAnimatorMove, data);
    }
    else if (m_ApplyRootMotion && HasRootMotion())
        ApplyBuiltinRootMotion();
    else if (HasGenericRootTransformPropertyValues(*d.m_GenericBindings))
        SetGenericRootTransformPropertyValues(*d.m_GenericBindings, *d.m_AvatarOutput->m_Values, transform);
    FollowTransform(transform);
}

// No playback, no move handler, no root motion applied and no root curves: the move step only takes the
// object's pose as the next step's start. The checked hierarchy (resolved links up, no other animator
// above or below) lets a job read that pose, as no job writes a transform during the FK batch.
bool Animator::MoveStepOnlyFollowsTransform() const
{
    return !IsPlayingBack() && !SupportsOnAnimatorMove() && !(m_ApplyRootMotion && HasRootMotion()) &&
           m_DataSet.m_GenericBindings && !HasGenericRootTransformPropertyValues(*m_DataSet.m_GenericBindings) &&
           m_WriteInJobHolds && m_WriteInJobCheckedAt == Transform::GetHierarchyVersion();
}

// The next step starts from wherever the object ended up.
void Animator::FollowTransform(const Transform& transform)
{
    KinemorDataSet& d = m_DataSet;
    if (d.m_AvatarMemory == nullptr)
        return;
    StoreIfChanged(d.m_AvatarMemory->m_AvatarX.t, ToFloat4(transform.GetPosition(), 0));
    const Quaternionf r = transform.GetRotation();
    StoreIfChanged(d.m_AvatarMemory->m_AvatarX.q, ::math::float4(r.x, r.y, r.z, r.w));
}

void Animator::ApplyBuiltinRootMotion()
{
    KinemorDataSet& d = m_DataSet;
    AnimatorRootMotionData data;
    data.deltaPosition = m_DeltaPosition;
    data.targetRotation = d.m_AvatarMemory ? ToQuaternion(::math::normalize(d.m_AvatarMemory->m_AvatarX.q))
                                           : Quaternionf::identity();
    data.gravityWeight = d.m_AvatarOutput && d.m_AvatarOutput->m_Motion ? d.m_AvatarOutput->m_Motion->m_GravityWeight : 0;
    data.didApply = false;
    MessageData message;
    message.SetPointer(&data, kMessageRootMotion);
    Velto::GameObject& go = *GetGameObjectPtr();
    go.SendMessageAny(kAnimatorMoveBuiltin, message);
    if (data.didApply)
        return;
    const Vector3f position = d.m_AvatarMemory ? ToVector3(d.m_AvatarMemory->m_AvatarX.t) : Vector3f(0, 0, 0);
    go.GetTransform().SetPositionAndRotationSafe(position, data.targetRotation);
}

// ---- Retarget/IK/write half -------------------------------------------------------------------------------

bool Animator::ApplyOnAnimatorIK(int layer)
{
    Velto::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || (go->GetSupportedMessages() & kOnAnimatorIKMessageBit) == 0)
        return false;
    MessageData data;
    data.SetInt(layer);
    go->SendMessageAny(kAnimatorIK, data);
    return true;
}

void Animator::RetargetStep()
{
    KinemorDataSet& d = m_DataSet;
    ka::EvaluateAvatarRetarget(d.m_AvatarConstant, d.m_AvatarInput, d.m_AvatarOutput, d.m_AvatarMemory,
                               d.m_AvatarWorkspace, d.m_ControllerConstant);
}

void Animator::AvatarIKAndEndStep()
{
    KinemorDataSet& d = m_DataSet;
    if (!d.m_AvatarWorkspace->m_ControllerWorkspace->m_DoIK)
        return;
    ka::EvaluateAvatarIK(d.m_AvatarConstant, d.m_AvatarInput, d.m_AvatarOutput, d.m_AvatarMemory, d.m_AvatarWorkspace,
                         d.m_ControllerConstant);
    ka::EvaluateAvatarEnd(d.m_AvatarConstant, d.m_AvatarInput, d.m_AvatarOutput, d.m_AvatarMemory, d.m_AvatarWorkspace,
                          d.m_ControllerConstant);
}

void Animator::AvatarWriteStep()
{
    KinemorDataSet& d = m_DataSet;
    ka::ControllerWorkspace& ws = *d.m_AvatarWorkspace->m_ControllerWorkspace;
    if (!ws.m_DoWrite)
        return;
    ws.m_DoWrite = false;
    Observe(*this, kPipelineWrite);
    const ka::AvatarConstant& avatar = *d.m_AvatarConstant;
    const bool human = avatar.IsHuman();
    if (m_HasTransformHierarchy)
    {
        if (human && d.m_AvatarOutput->m_SkeletonPose)
            SetHumanTransformPropertyValues(*d.m_AvatarBindings, *d.m_AvatarOutput->m_SkeletonPose);
        SetGenericTransformPropertyValues(*d.m_GenericBindings, *d.m_AvatarOutput->m_Values, m_AvatarTransform);
        return;
    }
    if (avatar.m_AvatarSkeleton.IsNull() || avatar.m_AvatarSkeleton->m_Count == 0 || d.m_AvatarOutput->m_SkeletonPose == nullptr ||
        avatar.m_AvatarSkeletonPose.IsNull())
        return;
    kinemor::skeleton::SkeletonPose& pose = *d.m_AvatarOutput->m_SkeletonPose;
    const int32_t* skip = human && !avatar.m_HumanSkeletonReverseIndexArray.IsNull()
                              ? avatar.m_HumanSkeletonReverseIndexArray.Get()
                              : nullptr;
    ka::SkeletonPoseFromValue(*avatar.m_AvatarSkeleton, *avatar.m_AvatarSkeletonPose, *d.m_AvatarOutput->m_Values,
                              d.m_GenericBindings->controllerBindingConstant->m_SkeletonTQSMap, pose, skip, 1);
    if (!human)
        pose.m_X[0] = d.m_AvatarMemory->m_AvatarX;
    kinemor::skeleton::SkeletonPoseComputeGlobal(avatar.m_AvatarSkeleton.Get(), &pose, &pose);
    d.m_AvatarMemory->m_SkeletonPoseOutputReady = true;
}

void Animator::WriteBackMainThread()
{
    KinemorDataSet& d = m_DataSet;
    Observe(*this, kPipelineWriteBack);
    if (m_HasTransformHierarchy)
        SetTransformPropertyApplyMainThread(GetGameObjectPtr()->GetTransform(), d.m_GenericBindings->transformChangedMask,
                                            d.m_AvatarBindings->transformChangedMask);
    else if (d.m_AvatarConstant && d.m_AvatarMemory->m_SkeletonPoseOutputReady && d.m_AvatarOutput->m_SkeletonPose)
        SetFlattenedSkeletonTransformsMainThread(*d.m_AvatarBindings, *d.m_AvatarOutput->m_SkeletonPose);
    SetGenericFloatPropertyValues(*d.m_GenericBindings, *d.m_AvatarOutput->m_Values);
    SetGenericPPtrPropertyValues(*d.m_GenericBindings, *d.m_AvatarOutput->m_Values);
}
