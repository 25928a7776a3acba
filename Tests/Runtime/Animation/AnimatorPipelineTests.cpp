// The animator's update pipeline over a generic 3-bone rig (job workers or none, update modes), its state
// control and queries, target matching, the recorder's frame store and the skin-matrix queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AvatarPlayback.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Utilities/PlatformClock.h"
#include "Runtime/kinemor/Crc32.h"
#include "Runtime/kinemor/animation/AvatarConstant.h"
#include "Runtime/kinemor/animation/Clip.h"
#include "Runtime/kinemor/human/HumanPose.h"
#include "Tests/Runtime/BaseClasses/SceneFixture.h"
#include "Tests/Runtime/Animation/AnimatorRigFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using namespace animrig;

std::thread::id s_MainThread;
// A listener's transform-changed message, and whether it came on the main thread.
void RecordTransformChanged(Object* receiver, int, MessageData& data)
{
    SceneEvents().push_back(std::string(static_cast<Velto::Component*>(receiver)->GetName()) + ":changed" +
                            std::to_string(data.GetInt()) +
                            (std::this_thread::get_id() == s_MainThread ? "" : " off the main thread"));
}

// The root motion an animator hands to the game object's body (a rigid body or a character controller).
void RecordRootMotion(Object* receiver, int, MessageData&)
{
    SceneEvents().push_back(std::string(static_cast<Velto::Component*>(receiver)->GetName()) + ":root motion");
}

class AnimatorPipelineTest : public AnimatorTestFixture<AnimatorRigFixture<SceneFixture>>
{
protected:
    void RegisterExtraClasses() override
    {
        RegisterAnimationClipClasses();
        RegisterAnimatorControllerClasses();
    }
    void RegisterHandlers() override
    {
        Velto::GameObject::RegisterMessageHandler(kRecordingComponentClassID, kTransformChanged,
                                                  &RecordTransformChanged, kMessageInt);
        Velto::GameObject::RegisterMessageHandler(kRecordingComponentClassID, kAnimatorMoveBuiltin, &RecordRootMotion,
                                                  kMessageRootMotion);
    }
    void TearDown() override
    {
        Animator::SetJobSchedulerForTests(nullptr, false);
        Animator::SetPipelineObserver(nullptr);
        AnimatorTestFixture::TearDown();
    }

    enum CrowdShape
    {
        kCrowdApart,      // every rig on its own
        kCrowdNested,     // every fifth rig hangs below the last bone of the one before
        kCrowdRootsMoved, // every sixth rig's game object is moved without notification before each frame
        kCrowdCarried,    // every rig below one parent that is moved without notification before each frame
        kCrowdListened,   // change listeners on a new child of every third game object and on the last bone
                          // of the rig after it
    };

    // A crowd updated as the frame does, in runs of animators shared among the workers: after each frame,
    // every rig's move record, every rig transform's local position and rotation, change flags and world
    // position, and the listeners' messages, as raw bytes.
    std::vector<uint8_t> RunCrowd(JobScheduler* scheduler, CrowdShape shape = kCrowdApart)
    {
        s_MainThread = std::this_thread::get_id();
        Animator::SetJobSchedulerForTests(scheduler, true);
        constexpr int kAnimators = 41; // not a multiple of the run length
        AnimatorController* controller = MakeController(2);
        std::vector<Rig> rigs;
        std::vector<Animator*> animators;
        Transform* carrier = &MakeGameObject("Carrier")->GetTransform();
        for (int i = 0; i < kAnimators; ++i)
        {
            rigs.push_back(MakeRig(controller));
            if (shape == kCrowdCarried)
                rigs.back().root->GetTransform().SetParent(carrier);
            if (shape == kCrowdListened && i % 3 == 0)
                AddComponent<RecordingComponent>(MakeGameObject("Mesh", &rigs.back().root->GetTransform()));
            if (shape == kCrowdListened && i % 3 == 1)
                AddComponent<RecordingComponent>(rigs.back().bones[2]->GetGameObjectPtr());
            if (shape == kCrowdNested && i % 5 == 4)
                rigs.back().root->GetTransform().SetParent(rigs[i - 1].bones[2]);
            animators.push_back(rigs.back().animator);
            // Staggered, so the animators are at different points of their states.
            for (int k = 0; k < i % 7; ++k)
                rigs.back().animator->Update(0.013f * float(k + 1));
        }
        std::vector<uint8_t> out;
        auto append = [&out](const void* p, size_t n) {
            out.insert(out.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
        };
        for (int f = 0; f < 30; ++f)
        {
            if (shape == kCrowdCarried)
                carrier->SetLocalPositionOnCompareWithoutNotification(Vector3f(float(f), 0, 0));
            if (shape == kCrowdRootsMoved)
                for (size_t i = 0; i < rigs.size(); i += 6)
                    rigs[i].root->GetTransform().SetLocalPositionOnCompareWithoutNotification(Vector3f(float(f), 0, 1));
            SceneEvents().clear();
            Animator::UpdateAvatars(animators.data(), animators.size(), 1.0f / 60, true, true, 0);
            for (const std::string& event : SceneEvents())
                append(event.c_str(), event.size() + 1);
            for (const Rig& rig : rigs)
            {
                // The move step's record of where the game object ended up, which the next step starts from.
                append(&rig.animator->GetDataSetInternal().m_AvatarMemory->m_AvatarX, sizeof(::math::xform));
                for (Transform* t : {&rig.root->GetTransform(), rig.bones[0], rig.bones[1], rig.bones[2]})
                {
                    const Vector3f p = t->GetLocalPosition();
                    const Quaternionf q = t->GetLocalRotation();
                    const uint8_t flags[3] = {uint8_t(t->GetHasChanged()), uint8_t(t->GetPendingChanges()),
                                              uint8_t(t->IsWorldMatrixCacheValid())};
                    const Vector3f world = t->GetPosition();
                    append(&p, sizeof(p));
                    append(&q, sizeof(q));
                    append(flags, sizeof(flags));
                    append(&world, sizeof(world));
                    t->SetHasChanged(false);
                }
            }
        }
        for (Animator* a : animators)
            DestroySingleObject(a);
        Animator::SetJobSchedulerForTests(nullptr, false);
        return out;
    }

    // Every bone's local position after each of `frames` 1/60 s steps.
    std::vector<Vector3f> RunFrames(JobScheduler* scheduler, int frames)
    {
        Animator::SetJobSchedulerForTests(scheduler, true);
        Rig rig = MakeRig(MakeController());
        std::vector<Vector3f> out;
        for (int f = 0; f < frames; ++f)
        {
            rig.animator->Update(1.0f / 60);
            for (Transform* t : rig.bones)
                out.push_back(t->GetLocalPosition());
        }
        DestroySingleObject(rig.animator);
        return out;
    }
};

TEST_F(AnimatorPipelineTest, TwoStateControllerWritesTheSameTransformsWithAndWithoutWorkers)
{
    JobScheduler none(0, JobScheduler::kDefaultGroupCount);
    const std::vector<Vector3f> inline0 = RunFrames(&none, 60);
    JobScheduler four(4, JobScheduler::kDefaultGroupCount);
    const std::vector<Vector3f> workers = RunFrames(&four, 60);
    ASSERT_EQ(inline0.size(), workers.size());
    for (size_t i = 0; i < inline0.size(); ++i)
        EXPECT_EQ(inline0[i], workers[i]) << "value " << i;
    // Walk plays its clip (x = t, y = bone index) until the transition starts at half its length.
    EXPECT_NEAR(6.0f / 60, inline0[5 * 3 + 0].x, 1e-4f);
    EXPECT_EQ(1.0f, inline0[5 * 3 + 1].y);
    EXPECT_EQ(2.0f, inline0[5 * 3 + 2].y);
    // Well past the transition only Run (x = 10 + t) is left.
    EXPECT_GT(inline0[59 * 3].x, 10.0f);
}

// With workers, the move step (when it only follows the game object) and the write-back of rigs that stand
// apart run in their jobs; nested rigs, and rigs whose write-back sends a change message, keep the main
// thread's: the move records and the transforms end each frame the same, and the messages come in the
// same order, on the main thread.
TEST_F(AnimatorPipelineTest, ACrowdIsBitIdenticalWithZeroOneAndSevenWorkers)
{
    JobScheduler none(0, JobScheduler::kDefaultGroupCount);
    JobScheduler one(1, JobScheduler::kDefaultGroupCount);
    JobScheduler seven(7, JobScheduler::kDefaultGroupCount);
    for (CrowdShape shape : {kCrowdApart, kCrowdNested, kCrowdRootsMoved, kCrowdCarried, kCrowdListened})
    {
        SCOPED_TRACE(shape);
        const std::vector<uint8_t> inline0 = RunCrowd(&none, shape);
        ASSERT_FALSE(inline0.empty());
        // Compared whole (a difference would print every byte).
        EXPECT_TRUE(inline0 == RunCrowd(&one, shape));
        EXPECT_TRUE(inline0 == RunCrowd(&seven, shape));
        // Without any scheduler the same.
        EXPECT_TRUE(inline0 == RunCrowd(nullptr, shape));
    }
}

// Culled by its renderers with none showing, an animator still steps its states but writes no bone; once
// it animates always, the next frame writes them.
TEST_F(AnimatorPipelineTest, AnAnimatorCulledByItsRenderersWritesNothing)
{
    Rig rig = MakeRig(MakeController());
    rig.animator->SetCullingMode(Animator::kCullBasedOnRenderers);
    rig.animator->InitializeVisibilityCulling();
    ASSERT_FALSE(rig.animator->IsVisible());
    std::vector<Vector3f> before;
    for (Transform* t : rig.bones)
        before.push_back(t->GetLocalPosition());
    for (int f = 0; f < 5; ++f)
        rig.animator->Update(1.0f / 60);
    for (size_t i = 0; i < std::size(rig.bones); ++i)
        EXPECT_EQ(before[i], rig.bones[i]->GetLocalPosition()) << "bone " << i;

    rig.animator->SetCullingMode(Animator::kCullAlwaysAnimate);
    rig.animator->InitializeVisibilityCulling();
    rig.animator->Update(1.0f / 60);
    // Walk writes x = its time and y = the bone's index.
    EXPECT_GT(rig.bones[0]->GetLocalPosition().x, 0.5f / 60);
    EXPECT_EQ(2.0f, rig.bones[2]->GetLocalPosition().y);
    DestroySingleObject(rig.animator);
}

// An animator culled by its renderers gets its pose written as soon as one of them comes into view, with
// the frame's delta, before the next update.
TEST_F(AnimatorPipelineTest, AnAnimatorComingIntoViewWritesItsPoseAtOnce)
{
    VirtualClock clock;
    SetPlatformClock(&clock);
    TimeManager* time = Create<TimeManager>();
    SetManagerPtrInContext(kTimeManager, time);
    for (int f = 0; f < 2; ++f)
    {
        clock.AdvanceSeconds(0.05);
        time->Update();
    }
    ASSERT_GT(time->GetDeltaTime(), 0.0f);
    SetIsWorldPlaying(true);
    Rig rig = MakeRig(MakeController());
    MeshRenderer* body = AddComponent<MeshRenderer>(rig.root);
    rig.animator->SetCullingMode(Animator::kCullBasedOnRenderers);
    rig.animator->InitializeVisibilityCulling();
    body->RendererBecameInvisible();
    ASSERT_FALSE(rig.animator->IsVisible());
    const Vector3f before = rig.bones[2]->GetLocalPosition();
    body->RendererBecameVisible();
    EXPECT_TRUE(rig.animator->IsVisible());
    // Walk writes y = the bone's index.
    EXPECT_NE(before, rig.bones[2]->GetLocalPosition());
    EXPECT_EQ(2.0f, rig.bones[2]->GetLocalPosition().y);

    SetManagerPtrInContext(kTimeManager, nullptr);
    DestroySingleObject(time);
    SetPlatformClock(nullptr);
}

TEST_F(AnimatorPipelineTest, UpdateModesPickTheirDeltaTimes)
{
    Rig scaled = MakeRig(MakeController(), Animator::kUpdateNormal);
    Rig unscaled = MakeRig(MakeController(), Animator::kUpdateUnscaledTime);
    Animator* both[2] = {scaled.animator, unscaled.animator};
    auto delta = [](Animator* a) { return a->GetDataSet().m_AvatarInput->m_DeltaTime; };

    SetIsWorldPlaying(true);
    Animator::UpdateAvatars(both, 2, 0.1f, true, true, 0.5f);
    EXPECT_EQ(0.1f, delta(scaled.animator));
    EXPECT_EQ(0.5f, delta(unscaled.animator));
    // The single-animator call passes an unscaled delta of 0.
    unscaled.animator->Update(0.3f);
    EXPECT_EQ(0.0f, delta(unscaled.animator));
    // Time scale 0: the scaled animator still updates, by 0; the unscaled one by the real time.
    Animator::UpdateAvatars(both, 2, 0.0f, true, true, 0.25f);
    EXPECT_EQ(0.0f, delta(scaled.animator));
    EXPECT_EQ(0.25f, delta(unscaled.animator));

    SetIsWorldPlaying(false);
    Animator::UpdateAvatars(both, 2, 0.1f, true, true, 0.5f);
    EXPECT_EQ(0.1f, delta(unscaled.animator));
}

TEST_F(AnimatorPipelineTest, FirstEvalStaysOnlyWhileTheDeltaIsZero)
{
    Rig rig = MakeRig(MakeController());
    ASSERT_TRUE(rig.animator->Prepare());
    kinemor::animation::AvatarMemory* memory = rig.animator->GetDataSet().m_AvatarMemory;
    EXPECT_TRUE(memory->m_FirstEval);
    rig.animator->Update(0);
    EXPECT_TRUE(memory->m_FirstEval);
    rig.animator->Update(0.1f);
    EXPECT_FALSE(memory->m_FirstEval);
}

// ---- State control -------------------------------------------------------------------------------------

// An override layer counts by its weight: with the base layer walking (bones at x = t) and the upper one
// running (x = 10 + t), the bones stand the weight's share of the way from one to the other.
TEST_F(AnimatorPipelineTest, AnUpperLayerCountsByItsWeight)
{
    for (const float weight : {0.0f, 0.25f, 1.0f})
    {
        SCOPED_TRACE(weight);
        Rig rig = MakeRig(MakeController(2, false, weight));
        Animator& a = *rig.animator;
        ASSERT_TRUE(a.Prepare());
        a.GotoState(1, static_cast<int>(kRun), 0, 0, 0);
        a.Update(0.1f);
        Animator::AnimatorStateInfo info{};
        ASSERT_TRUE(a.GetAnimatorStateInfo(1, true, info));
        ASSERT_EQ(static_cast<int>(kRun), info.m_Name);
        a.Update(0.1f);
        // Both clips 0.2 s in: walking at 0.2, running at 10.2.
        for (Transform* bone : rig.bones)
            EXPECT_NEAR(0.2f + 10.0f * weight, bone->GetLocalPosition().x, 1e-4f);
    }
}

TEST_F(AnimatorPipelineTest, GotoStateAddressesLayersAndLogsWhatItCannotFind)
{
    Rig rig = MakeRig(MakeController(2));
    Animator& a = *rig.animator;
    ASSERT_TRUE(a.Prepare());
    kinemor::statemachine::GotoStateInfo* requests = a.GetDataSet().m_AvatarInput->m_GotoStateInfos;

    // Layer -1 with id 0 addresses layer 0.
    a.GotoState(-1, 0, 0.5f, 0, 0);
    EXPECT_EQ(0u, requests[0].m_StateID);
    EXPECT_EQ(0.5f, requests[0].m_NormalizedTime);

    // Both layers hold Run: the first one takes the request.
    a.GotoState(-1, static_cast<int>(kRun), 0.25f, 0.1f, 0.2f);
    EXPECT_EQ(kRun, requests[0].m_StateID);
    EXPECT_EQ(0.1f, requests[0].m_TransitionDuration);
    EXPECT_EQ(0u, requests[1].m_StateID);

    {
        LogCapture log;
        a.GotoState(-1, 0x999, 0.75f, 0, 0);
        ASSERT_EQ(2u, log.Count());
        EXPECT_EQ("Animator.GotoState: State could not be found\n", log.Entries()[0].text);
        EXPECT_EQ("Invalid Layer Index\n", log.Entries()[1].text);
        EXPECT_EQ(kRun, requests[0].m_StateID);
        EXPECT_EQ(0.25f, requests[0].m_NormalizedTime);
    }

    // The step plays the request: Run is current. With minus infinity the state already playing keeps
    // playing; another state starts at 0.
    a.Update(0.1f);
    Animator::AnimatorStateInfo info{};
    ASSERT_TRUE(a.GetAnimatorStateInfo(0, true, info));
    ASSERT_EQ(static_cast<int>(kRun), info.m_Name);
    requests[0] = kinemor::statemachine::GotoStateInfo();
    const float keep = -std::numeric_limits<float>::infinity();
    a.GotoState(0, static_cast<int>(kRun + 1000), keep, 0, 0);  // the path
    a.GotoState(0, static_cast<int>(kRun), keep, 0, 0);         // the short name
    EXPECT_EQ(0u, requests[0].m_StateID);
    a.GotoState(0, static_cast<int>(kWalk), keep, 0, 0);
    EXPECT_EQ(kWalk, requests[0].m_StateID);
    EXPECT_EQ(0.0f, requests[0].m_NormalizedTime);
}

TEST_F(AnimatorPipelineTest, StateInformationAndTransitions)
{
    Rig rig = MakeRig(MakeController());
    Animator& a = *rig.animator;
    a.Update(0.1f);
    Animator::AnimatorStateInfo info{};
    ASSERT_TRUE(a.GetAnimatorStateInfo(0, true, info));
    EXPECT_EQ(static_cast<int>(kWalk), info.m_Name);
    EXPECT_EQ(static_cast<int>(kWalk + 1000), info.m_Path);
    EXPECT_EQ(0x77, info.m_Tag);
    EXPECT_EQ(1, info.m_Loop);
    EXPECT_GT(info.m_Length, 0.0f);
    // No transition: no next state, and the record stays as it was.
    Animator::AnimatorStateInfo next{};
    next.m_Name = 42;
    EXPECT_FALSE(a.IsInTransitionInternal(0));
    EXPECT_FALSE(a.GetAnimatorStateInfo(0, false, next));
    EXPECT_EQ(42, next.m_Name);
    {
        LogCapture log;
        EXPECT_FALSE(a.GetAnimatorStateInfo(3, true, info));
        EXPECT_TRUE(log.Contains("Invalid Layer Index"));
    }
    // Past the exit time the transition runs and the next state is Run.
    for (int i = 0; i < 5; ++i)
        a.Update(0.1f);
    EXPECT_TRUE(a.IsInTransitionInternal(0));
    ASSERT_TRUE(a.GetAnimatorStateInfo(0, false, next));
    EXPECT_EQ(static_cast<int>(kRun), next.m_Name);
}

TEST_F(AnimatorPipelineTest, ParameterWritesReportWhatHappened)
{
    Rig rig = MakeRig(MakeController());
    Animator& a = *rig.animator;
    EXPECT_EQ(Animator::kParameterMatchesType, a.SetTrigger(static_cast<int>(kJumpParam)));
    const kinemor::ValueArray& values = *a.GetDataSet().m_AvatarMemory->m_ControllerMemory->m_Values;
    EXPECT_TRUE(values.m_BoolValues[0]);
    EXPECT_EQ(Animator::kParameterMatchesType, a.ResetTrigger(static_cast<int>(kJumpParam)));
    EXPECT_FALSE(values.m_BoolValues[0]);
    EXPECT_EQ(Animator::kParameterMatchesType, a.SetValue(kGroundedParam, true));
    EXPECT_TRUE(values.m_BoolValues[1]);
    EXPECT_EQ(Animator::kParameterMismatchFailure, a.SetTrigger(static_cast<int>(kSpeedParam)));
    EXPECT_EQ(Animator::kParameterDoesNotExist, a.SetTrigger(0x1234));
    // A parameter a clip curve drives answers 4 whatever its type.
    const kinemor::animation::AnimationSet* set = a.GetDataSet().m_AnimationSetBindings->animationSet;
    ASSERT_GE(set->m_AdditionalCount, 1u);
    set->m_AdditionalIndexArray[0] = 0;
    EXPECT_EQ(Animator::kParameterIsControlledByCurve, a.SetTrigger(static_cast<int>(kSpeedParam)));
    set->m_AdditionalIndexArray[0] = -1;
    a.SetRecorderModeInternal(1);
    EXPECT_EQ(Animator::kAnimatorInPlaybackMode, a.SetTrigger(static_cast<int>(kJumpParam)));
    a.SetRecorderModeInternal(0);

    // No controller that resolves: nothing happens, silently.
    Velto::GameObject* go = MakeGameObject("Lost");
    Animator* lost = AddComponent<Animator>(go);
    lost->SetRuntimeAnimatorController(PPtr<RuntimeAnimatorController>::FromInstanceID(424242));
    lost->AwakeFromLoad(kDefaultAwakeFromLoad);
    LogCapture log;
    EXPECT_EQ(Animator::kAnimatorNotInitialized, lost->SetTrigger(static_cast<int>(kJumpParam)));
    lost->GotoState(-1, static_cast<int>(kRun), 0, 0, 0);
    Animator::AnimatorStateInfo info{};
    EXPECT_FALSE(lost->GetAnimatorStateInfo(0, true, info));
    lost->Update(0.1f);
    EXPECT_EQ(0u, log.Count());
}

// A controller without layers still holds its parameters: they take writes, a layer query names the bad
// index, and a step puts the bones back where they stood when the animator bound them.
TEST_F(AnimatorPipelineTest, AControllerWithoutLayersTakesParametersAndWritesTheBoundPose)
{
    Rig rig = MakeRig(MakeController(0));
    Animator& a = *rig.animator;
    for (Transform* t : rig.bones)
        t->SetLocalPosition(Vector3f(5, 6, 7)); // moved after binding
    EXPECT_EQ(Animator::kParameterMatchesType, a.SetValue(kGroundedParam, true));
    EXPECT_EQ(Animator::kParameterMatchesType, a.SetTrigger(static_cast<int>(kJumpParam)));
    EXPECT_EQ(Animator::kParameterMismatchFailure, a.SetTrigger(static_cast<int>(kSpeedParam)));
    LogCapture log;
    Animator::AnimatorStateInfo info{};
    EXPECT_FALSE(a.GetAnimatorStateInfo(0, true, info));
    EXPECT_EQ(1u, log.CountContaining("Invalid Layer Index"));
    a.Update(0.1f);
    for (Transform* t : rig.bones)
        EXPECT_EQ(Vector3f(0, 0, 0), t->GetLocalPosition());
}

// Root motion is applied only by a human avatar or one with a root-motion bone: a generic rig without one
// hands its body no root motion and leaves its game object where the game put it, even with root motion on.
TEST_F(AnimatorPipelineTest, OnlyAnAvatarWithARootMotionBoneOrAHumanHasRootMotion)
{
    Rig rig = MakeRig(MakeController());
    Animator& a = *rig.animator;
    AddComponent<RecordingComponent>(rig.root);
    const std::string handed = std::string(rig.root->GetName()) + ":root motion";
    ASSERT_TRUE(a.GetApplyRootMotion());
    a.Update(1.0f / 60);
    kinemor::animation::AvatarConstant& constant = *a.GetDataSetInternal().m_AvatarConstant;
    ASSERT_EQ(-1, constant.m_RootMotionBoneIndex);
    EXPECT_FALSE(a.HasRootMotion());
    Transform& root = rig.root->GetTransform();
    for (int f = 1; f <= 3; ++f)
    {
        SceneEvents().clear();
        root.SetPosition(Vector3f(float(f), 0, 2));
        a.Update(1.0f / 60);
        EXPECT_EQ(Vector3f(float(f), 0, 2), root.GetPosition()) << "frame " << f;
        EXPECT_EQ(0, std::count(SceneEvents().begin(), SceneEvents().end(), handed)) << "frame " << f;
    }

    constant.m_RootMotionBoneIndex = 0;
    EXPECT_TRUE(a.HasRootMotion());
    SceneEvents().clear();
    a.Update(1.0f / 60);
    EXPECT_EQ(1, std::count(SceneEvents().begin(), SceneEvents().end(), handed));
    constant.m_RootMotionBoneIndex = -1;
    kinemor::memory::ChainedAllocator scratch(4096);
    kinemor::human::Human* human = scratch.Construct<kinemor::human::Human>(16);
    kinemor::skeleton::Skeleton* skeleton = scratch.Construct<kinemor::skeleton::Skeleton>(16);
    skeleton->m_Count = 1;
    human->m_Skeleton = skeleton;
    constant.m_Human = human;
    ASSERT_TRUE(constant.IsHuman());
    EXPECT_TRUE(a.HasRootMotion());
    constant.m_Human = nullptr;
}

// ---- Target matching -----------------------------------------------------------------------------------

// Matching needs a humanoid constant: a one-bone human, made in `scratch`, given to the animator's own constant.
static void GiveAHuman(kinemor::memory::ChainedAllocator& scratch, kinemor::animation::AvatarConstant& constant)
{
    kinemor::human::Human* human = scratch.Construct<kinemor::human::Human>(16);
    kinemor::skeleton::Skeleton* skeleton = scratch.Construct<kinemor::skeleton::Skeleton>(16);
    skeleton->m_Count = 1;
    human->m_Skeleton = skeleton;
    human->m_Scale = 1;
    constant.m_Human = human;
}

TEST_F(AnimatorPipelineTest, TargetMatchingWaitsCorrectsAndCompletes)
{
    // Matching needs a humanoid constant: the animator's own default constant is given a human.
    Rig rig = MakeRig(MakeController());
    Animator& a = *rig.animator;
    ASSERT_TRUE(a.Prepare());
    a.Update(0.1f);
    Animator::KinemorDataSet& d = a.GetDataSetInternal();
    kinemor::memory::ChainedAllocator scratch(4096);
    kinemor::animation::AvatarConstant* constant = d.m_AvatarConstant;
    GiveAHuman(scratch, *constant);
    ASSERT_TRUE(constant->IsHuman());
    kinemor::animation::MotionOutput motion;
    kinemor::animation::MotionOutput* saved = d.m_AvatarOutput->m_Motion;
    d.m_AvatarOutput->m_Motion = &motion;
    d.m_AvatarMemory->m_AvatarX = ::math::xform();
    d.m_AvatarInput->m_TargetIndex = 0;
    d.m_AvatarInput->m_DeltaTime = 0.1f;
    const float n = d.m_AvatarMemory->m_ControllerMemory->m_StateMachineMemory[0]->m_CurrentStatePreviousTime;

    Animator::MatchTargetRequest request{n + 0.05f, static_cast<int32_t>(kWalk), Vector3f(2, 0, 0),
                                         Quaternionf::identity(), Vector3f(1, 1, 1), 0};
    // A start above the state's time: nothing changes.
    a.SetMatchTargetRequestInternal(request);
    a.TargetMatch();
    EXPECT_EQ(0.0f, motion.m_DX.t.v[0]);
    EXPECT_EQ(n + 0.05f, a.GetMatchStartTime());

    // At the stop time (remaining 0) the whole correction is applied and the match ends.
    request.startTime = 0;
    a.SetMatchTargetRequestInternal(request);
    d.m_AvatarInput->m_TargetTime = n;
    a.TargetMatch();
    EXPECT_FLOAT_EQ(2.0f, motion.m_DX.t.v[0]);
    EXPECT_EQ(-1.0f, a.GetMatchStartTime());
    EXPECT_EQ(-1, a.GetMatchStateID());

    // Zero weights: the delta stays, yet the match completes at w = 1.
    motion.m_DX = ::math::xform();
    request.positionWeight = Vector3f(0, 0, 0);
    a.SetMatchTargetRequestInternal(request);
    a.TargetMatch();
    EXPECT_EQ(0.0f, motion.m_DX.t.v[0]);
    EXPECT_EQ(-1.0f, a.GetMatchStartTime());

    // Before the stop time a fraction of the way: (0.1 / length) / remaining of the error.
    request.positionWeight = Vector3f(1, 1, 1);
    a.SetMatchTargetRequestInternal(request);
    const float length = d.m_AvatarMemory->m_ControllerMemory->m_StateMachineMemory[0]->m_CurrentStateDuration;
    d.m_AvatarInput->m_TargetTime = n + 10;
    a.TargetMatch();
    EXPECT_NEAR(2.0f * (0.1f / length) / 10, motion.m_DX.t.v[0], 1e-5f);
    EXPECT_EQ(0.0f, a.GetMatchStartTime());
    // A state of no length counts as one second long.
    float& duration = d.m_AvatarMemory->m_ControllerMemory->m_StateMachineMemory[0]->m_CurrentStateDuration;
    const float savedDuration = duration;
    duration = 0;
    motion.m_DX = ::math::xform();
    a.SetMatchTargetRequestInternal(request);
    a.TargetMatch();
    EXPECT_NEAR(2.0f * 0.1f / 10, motion.m_DX.t.v[0], 1e-5f);
    EXPECT_EQ(0.0f, a.GetMatchStartTime());
    duration = savedDuration;

    // A state the match does not belong to (as after layer 0 moved on): one full correction, then over.
    motion.m_DX = ::math::xform();
    request.stateID = static_cast<int32_t>(kRun);
    a.SetMatchTargetRequestInternal(request);
    a.TargetMatch();
    EXPECT_FLOAT_EQ(2.0f, motion.m_DX.t.v[0]);
    EXPECT_EQ(-1.0f, a.GetMatchStartTime());

    // Layer 0 enters a transition while in the match's own state: one full correction, then over.
    motion.m_DX = ::math::xform();
    request.stateID = static_cast<int32_t>(kWalk);
    a.SetMatchTargetRequestInternal(request);
    EXPECT_FALSE(a.ShouldInterruptMatchTarget());
    d.m_AvatarMemory->m_ControllerMemory->m_StateMachineMemory[0]->m_InTransition = true;
    EXPECT_TRUE(a.ShouldInterruptMatchTarget());
    a.TargetMatch();
    EXPECT_FLOAT_EQ(2.0f, motion.m_DX.t.v[0]);
    EXPECT_EQ(-1.0f, a.GetMatchStartTime());
    d.m_AvatarMemory->m_ControllerMemory->m_StateMachineMemory[0]->m_InTransition = false;

    d.m_AvatarOutput->m_Motion = saved;
    constant->m_Human = nullptr;
}

// A match cut short (layer 0 left its state) finishes in one step towards what its target stands for in the
// pose: the origin for the root, the layered pose's root or goal, or the motion's own target when there is no
// layered pose to read. A match that runs to its end aims at the motion's target.
TEST_F(AnimatorPipelineTest, AnInterruptedMatchAimsAtItsTargetInThePose)
{
    Rig rig = MakeRig(MakeController());
    Animator& a = *rig.animator;
    ASSERT_TRUE(a.Prepare());
    a.Update(0.1f);
    Animator::KinemorDataSet& d = a.GetDataSetInternal();
    kinemor::memory::ChainedAllocator scratch(4096);
    GiveAHuman(scratch, *d.m_AvatarConstant);
    kinemor::animation::MotionOutput motion;
    kinemor::animation::MotionOutput* savedMotion = d.m_AvatarOutput->m_Motion;
    kinemor::human::HumanPose* savedPose = d.m_AvatarOutput->m_LayeredPose;
    d.m_AvatarOutput->m_Motion = &motion;
    kinemor::human::HumanPose layered;
    layered.m_RootX.t = ::math::float4(1.5f, 0, 0, 0);
    layered.m_GoalArray[0].m_X.t = ::math::float4(0.25f, 0, 0, 0);
    d.m_AvatarMemory->m_AvatarX = ::math::xform();
    d.m_AvatarInput->m_DeltaTime = 0.1f;
    const float n = d.m_AvatarMemory->m_ControllerMemory->m_StateMachineMemory[0]->m_CurrentStatePreviousTime;
    d.m_AvatarInput->m_TargetTime = n;

    struct Case
    {
        int32_t target;
        bool interrupted;
        bool layeredPose;
        float correction; // of the match position's x, 2
    };
    const Case cases[] = {
        {0, true, true, 2.0f},    // the root: the origin
        {1, true, true, 0.5f},    // the body: the layered root at 1.5
        {2, true, true, 1.75f},   // the left foot: the layered goal at 0.25
        {1, true, false, 1.5f},   // no layered pose: the motion's target at 0.5
        {2, true, false, 1.5f},
        {0, false, true, 1.5f},   // run to its end: the motion's target
        {1, false, true, 1.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "target " << c.target << (c.interrupted ? " interrupted" : "")
                                        << (c.layeredPose ? "" : " without a layered pose"));
        motion = kinemor::animation::MotionOutput();
        motion.m_TargetX.t = ::math::float4(0.5f, 0, 0, 0);
        d.m_AvatarOutput->m_LayeredPose = c.layeredPose ? &layered : nullptr;
        d.m_AvatarInput->m_TargetIndex = c.target;
        a.SetMatchTargetRequestInternal({0, static_cast<int32_t>(c.interrupted ? kRun : kWalk), Vector3f(2, 0, 0),
                                         Quaternionf::identity(), Vector3f(1, 1, 1), 0});
        EXPECT_EQ(c.interrupted, a.ShouldInterruptMatchTarget());
        a.TargetMatch();
        EXPECT_NEAR(c.correction, motion.m_DX.t.v[0], 1e-5f);
        EXPECT_EQ(-1.0f, a.GetMatchStartTime());
    }

    d.m_AvatarOutput->m_Motion = savedMotion;
    d.m_AvatarOutput->m_LayeredPose = savedPose;
    d.m_AvatarConstant->m_Human = nullptr;
}

// ---- Recording -----------------------------------------------------------------------------------------

TEST_F(AnimatorPipelineTest, FrameStoreKeepsTheLastFramesAndFindsFramesByTime)
{
    Rig rig = MakeRig(MakeController());
    ASSERT_TRUE(rig.animator->Prepare());
    kinemor::animation::AvatarMemory* memory = rig.animator->GetDataSet().m_AvatarMemory;

    AvatarPlayback store(kMemAnimation);
    EXPECT_EQ(-1.0f, store.CursorTime());
    EXPECT_EQ(-1.0f, store.StopTime());
    {
        LogCapture log;
        store.RecordFrame(0.1f, memory);
        EXPECT_TRUE(log.Contains("Could not record Animator. Frame allocation has failed."));
        EXPECT_EQ(-1, store.GetStartIndex());
    }
    store.SetFrameCapacity(3);
    for (int frame = 1; frame <= 5; ++frame)
    {
        memory->m_PivotWeight = static_cast<float>(frame);
        store.RecordFrame(0.1f, memory);
    }
    // Frames 3, 4, 5 at times 0.2, 0.3, 0.4; the oldest is frame 3.
    const AvatarFrame& oldest = store.GetFrames()[static_cast<size_t>(store.GetStartIndex())];
    EXPECT_EQ(3.0f, oldest.m_Memory->m_PivotWeight);
    EXPECT_FLOAT_EQ(0.4f, store.StopTime());
    float time = 0;
    EXPECT_EQ(3.0f, store.PlayFrame(-1, time)->m_PivotWeight);
    EXPECT_EQ(5.0f, store.PlayFrame(9, time)->m_PivotWeight);
    EXPECT_EQ(4.0f, store.PlayFrame(0.35f, time)->m_PivotWeight);
    EXPECT_FLOAT_EQ(0.3f, time);
    EXPECT_FLOAT_EQ(0.3f, store.CursorTime());
    // The copies are whole: their controller memory came along.
    EXPECT_FALSE(oldest.m_Memory->m_ControllerMemory.IsNull());
}

// A store of one frame keeps the last frame recorded, in its one slot.
TEST_F(AnimatorPipelineTest, AOneFrameStoreKeepsTheLastFrame)
{
    Rig rig = MakeRig(MakeController());
    ASSERT_TRUE(rig.animator->Prepare());
    kinemor::animation::AvatarMemory* memory = rig.animator->GetDataSet().m_AvatarMemory;
    AvatarPlayback store(kMemAnimation);
    store.SetFrameCapacity(1);
    for (int frame = 1; frame <= 4; ++frame)
    {
        memory->m_PivotWeight = static_cast<float>(frame);
        store.RecordFrame(0.1f, memory);
        ASSERT_EQ(0, store.GetStartIndex()) << frame;
        EXPECT_EQ(float(frame), store.GetFrames()[0].m_Memory->m_PivotWeight) << frame;
    }
    EXPECT_EQ(1u, store.GetFrames().size());
    float time = 0;
    EXPECT_EQ(4.0f, store.PlayFrame(0, time)->m_PivotWeight);
    EXPECT_FLOAT_EQ(0.3f, store.StopTime());
}

TEST_F(AnimatorPipelineTest, RecordingThenSeekingRestoresARecordedFrame)
{
    Rig rig = MakeRig(MakeController());
    Animator& a = *rig.animator;
    a.SetRecorderModeInternal(2);
    {
        LogCapture log;
        a.Update(0.1f);  // no frame storage set up
        EXPECT_TRUE(log.Contains("Could not record Animator. Frame allocation has failed."));
    }
    a.GetAvatarPlayback().SetFrameCapacity(0);
    for (int i = 0; i < 4; ++i)
        a.Update(0.1f);
    EXPECT_FLOAT_EQ(0.3f, a.GetAvatarPlayback().StopTime());
    const float recorded = a.GetDataSet().m_AvatarMemory->m_ControllerMemory->m_StateMachineMemory[0]->m_CurrentStatePreviousTime;

    a.SetRecorderModeInternal(1);
    a.SetPlaybackTimeInternal(0.25f);
    EXPECT_NE(0u, a.GetDataSet().m_AvatarMemorySize);  // the memory is one block now
    EXPECT_NEAR(0.05f, a.GetPlaybackDeltaTime(), 1e-6f);
    EXPECT_EQ(0.25f, a.GetPlaybackTime());
    EXPECT_TRUE(a.IsPrepared());
    const float restored = a.GetDataSet().m_AvatarMemory->m_ControllerMemory->m_StateMachineMemory[0]->m_CurrentStatePreviousTime;
    EXPECT_LT(restored, recorded);
    a.Update(0.1f);  // plays the remaining 0.05 s
    EXPECT_EQ(0.0f, a.GetPlaybackDeltaTime());
    EXPECT_TRUE(a.IsPrepared());

    // Seeking in a store emptied of frames finds nothing: no time to play and the clock at 0.
    a.SetPlaybackTimeInternal(0.25f);
    a.GetAvatarPlayback().SetFrameCapacity(0);
    a.SetPlaybackTimeInternal(0.2f);
    EXPECT_EQ(0.0f, a.GetPlaybackDeltaTime());
    EXPECT_EQ(0.0f, a.GetPlaybackTime());
}

// A recording animator's frames are spaced by its own update mode's clock: with the game paused (time
// scale 0) an unscaled-time animator still records the real time between frames, a normal one none.
TEST_F(AnimatorPipelineTest, RecordedFramesFollowTheUpdateModesClock)
{
    SetIsWorldPlaying(true);
    for (int mode : {int(Animator::kUpdateNormal), int(Animator::kUpdateUnscaledTime)})
    {
        Rig rig = MakeRig(MakeController(), mode);
        Animator* a = rig.animator;
        a->SetRecorderModeInternal(2);
        a->GetAvatarPlayback().SetFrameCapacity(0);
        for (int frame = 0; frame < 4; ++frame)
            Animator::UpdateAvatars(&a, 1, 0.0f, true, true, 0.25f);
        EXPECT_FLOAT_EQ(mode == Animator::kUpdateUnscaledTime ? 0.75f : 0.0f, a->GetAvatarPlayback().StopTime())
            << "mode " << mode;
        DestroySingleObject(a);
    }
    SetIsWorldPlaying(false);
}

// ---- Skin matrices -------------------------------------------------------------------------------------

TEST_F(AnimatorPipelineTest, WorldMatricesWithoutAnEvaluatedPose)
{
    Rig rig = MakeRig(MakeController());
    Animator& a = *rig.animator;
    uint16_t indices[2] = {0, 0};
    Matrix4x4f out[2];
    // No avatar: the default constant has no skeleton.
    EXPECT_FALSE(a.CalculateWorldSpaceMatrices(out, indices, 2));

    // A two-node skeleton (child one unit up) in its default pose, placed at the game object.
    kinemor::memory::ChainedAllocator scratch(4096);
    kinemor::skeleton::Skeleton* skeleton = scratch.Construct<kinemor::skeleton::Skeleton>(16);
    skeleton->m_Count = 2;
    kinemor::skeleton::Node* nodes = scratch.ConstructArray<kinemor::skeleton::Node>(2);
    nodes[0].m_ParentId = -1;
    nodes[1].m_ParentId = 0;
    skeleton->m_Node = nodes;
    kinemor::skeleton::SkeletonPose* pose = scratch.Construct<kinemor::skeleton::SkeletonPose>(16);
    pose->m_Count = 2;
    ::math::xform* xs = scratch.ConstructArray<::math::xform>(2, 16);
    xs[1].t = ::math::float4(0, 1, 0, 0);
    pose->m_X = xs;
    kinemor::animation::AvatarConstant* constant = a.GetDataSetInternal().m_AvatarConstant;
    constant->m_AvatarSkeleton = skeleton;
    constant->m_DefaultPose = pose;
    rig.root->GetTransform().SetPosition(Vector3f(5, 0, 0));
    uint16_t repeated[3] = {1, 0, 1};
    Matrix4x4f world[3];
    ASSERT_TRUE(a.CalculateWorldSpaceMatrices(world, repeated, 3));
    EXPECT_EQ(Vector3f(5, 1, 0), world[0].GetPosition());
    EXPECT_EQ(Vector3f(5, 0, 0), world[1].GetPosition());
    EXPECT_EQ(world[0].GetPosition(), world[2].GetPosition());
    constant->m_AvatarSkeleton = nullptr;
    constant->m_DefaultPose = nullptr;
}

TEST_F(AnimatorPipelineTest, SkinningJobMultipliesBaseBoneAndBindPose)
{
    ASSERT_NE(nullptr, GetAnimationInterface());
    IAnimation::CalculateSkinMatricesFunc job = GetAnimationInterface()->GetCalculateAnimatorSkinMatricesFunc();
    ASSERT_NE(nullptr, job);
    kinemor::memory::ChainedAllocator scratch(1024);
    kinemor::skeleton::SkeletonPose* pose = scratch.Construct<kinemor::skeleton::SkeletonPose>(16);
    pose->m_Count = 2;
    // A third transform lies past the pose's end, where a bone index one too far would read.
    ::math::xform* xs = scratch.ConstructArray<::math::xform>(3, 16);
    xs[1].t = ::math::float4(1, 2, 3, 0);
    xs[2].t = ::math::float4(7, 7, 7, 0);
    pose->m_X = xs;
    const int bones[5] = {1, 0, 1, 2, -1};
    Matrix4x4f bind[5];
    for (Matrix4x4f& m : bind)
        m.SetTranslate(Vector3f(0, 0, 10));
    Matrix4x4f out[5];
    CalculateSkinMatricesTask task;
    task.skeletonPose = pose;
    task.boneToSkeleton = bones;
    task.rootMatrix.SetTranslate(Vector3f(-1, 0, 0));
    task.boneCount = 5;
    task.bindPoses = bind;
    task.outMatrices = out;
    job(&task);
    EXPECT_EQ(Vector3f(0, 2, 13), out[0].GetPosition());  // base x bone x bind pose
    EXPECT_EQ(Vector3f(-1, 0, 10), out[1].GetPosition());
    EXPECT_EQ(out[0].GetPosition(), out[2].GetPosition());  // a repeated bone gives the same matrix
    // A bone outside the pose, past its end or unmapped, counts as the identity.
    EXPECT_EQ(Vector3f(-1, 0, 10), out[3].GetPosition());
    EXPECT_EQ(Vector3f(-1, 0, 10), out[4].GetPosition());
}
} // namespace
