// The pipeline's main-thread steps that reach scripts and other components: "OnAnimatorMove", the built-in
// root motion, "OnAnimatorIK" over the IK passes of humanoids, the write steps, and clip events whose handler
// clears its animator.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Export/ScriptApi/Component.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/kinemor/animation/AvatarConstant.h"
#include "Tests/Runtime/Animation/AnimationScriptFixture.h"
#include "Tests/Runtime/Animation/AnimatorRigFixture.h"
#include "Tests/Runtime/kinemor/RigFixture.h"

namespace animatormsg
{
std::vector<std::string> s_Calls;
Animator* s_ClearTarget = nullptr;

class Mover : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<Mover>& b) { b.Method<&Mover::OnAnimatorMove>("OnAnimatorMove"); }
    void OnAnimatorMove() { s_Calls.push_back("move"); }
};

class IKListener : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<IKListener>& b) { b.Method<&IKListener::OnAnimatorIK>("OnAnimatorIK"); }
    void OnAnimatorIK(int32_t layer) { s_Calls.push_back("ik " + std::to_string(layer)); }
};

// Records, at the move step, where s_WatchedBone is.
Transform* s_WatchedBone = nullptr;
Vector3f s_BoneAtMove;
class BoneWatcher : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<BoneWatcher>& b) { b.Method<&BoneWatcher::OnAnimatorMove>("OnAnimatorMove"); }
    void OnAnimatorMove() { s_BoneAtMove = s_WatchedBone->GetLocalPosition(); }
};

// Clears the animator named in s_ClearTarget at its first event.
class Clearer : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<Clearer>& b) { b.Method<&Clearer::OnStep>("OnStep"); }
    void OnStep()
    {
        s_Calls.push_back("step");
        if (s_ClearTarget)
            s_ClearTarget->ClearObject();
    }
};

// Empties the clip list of s_EmptiedController at each event.
AnimatorController* s_EmptiedController = nullptr;
class ClipListEmptier : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<ClipListEmptier>& b) { b.Method<&ClipListEmptier::OnStep>("OnStep"); }
    void OnStep()
    {
        s_Calls.push_back("step");
        if (s_EmptiedController)
            s_EmptiedController->SetAnimationClips({});
    }
};
void RegisterMessageScripts()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    zx::RegisterClass<Mover, api::DuruZizezodov>(zx::kGameImageName, "AnimatorTest", "Mover");
    zx::RegisterClass<IKListener, api::DuruZizezodov>(zx::kGameImageName, "AnimatorTest", "IKListener");
    zx::RegisterClass<Clearer, api::DuruZizezodov>(zx::kGameImageName, "AnimatorTest", "Clearer");
    zx::RegisterClass<BoneWatcher, api::DuruZizezodov>(zx::kGameImageName, "AnimatorTest", "BoneWatcher");
    zx::RegisterClass<ClipListEmptier, api::DuruZizezodov>(zx::kGameImageName, "AnimatorTest", "ClipListEmptier");
}

std::map<const Animator*, int> s_Writes;
void CountWrites(Animator& animator, Animator::PipelineStep step)
{
    if (step == Animator::kPipelineWrite)
        ++s_Writes[&animator];
}
} // namespace animatormsg

namespace
{
using namespace animatormsg;

class AnimatorMessagesTest : public AnimatorRigFixture<AnimationScriptFixture>
{
protected:
    void RegisterExtraClasses() override
    {
        AnimationScriptFixture::RegisterExtraClasses();
        RegisterAnimatorControllerClasses();
    }
    void SetUp() override
    {
        AnimatorRigFixture<AnimationScriptFixture>::SetUp();
        RegisterMessageScripts();
        s_Calls.clear();
        s_Writes.clear();
        s_ClearTarget = nullptr;
        s_EmptiedController = nullptr;
        Animator::SetJobSchedulerForTests(nullptr, true);  // every job on this thread: the observer counts
        Animator::SetPipelineObserver(&CountWrites);
    }
    void TearDown() override
    {
        Animator::SetPipelineObserver(nullptr);
        Animator::SetJobSchedulerForTests(nullptr, false);
        s_ClearTarget = nullptr;
        s_EmptiedController = nullptr;
        DestroyAllAnimators();
        AnimatorRigFixture<AnimationScriptFixture>::TearDown();
    }
    // A script of the test class on the game object, loaded so that its messages count.
    void AddTestScript(Velto::GameObject* go, const char* name)
    {
        AddScript(go, GameClass("AnimatorTest", name))->AwakeFromLoad(kDefaultAwakeFromLoad);
    }

    // A humanoid avatar over the T-pose rig (none of its bones are in the scene's hierarchy).
    Avatar* MakeHumanoid()
    {
        m_Rig = std::make_unique<rigtest::HumanRig>();
        kinemor::memory::ChainedAllocator scratch(1 << 16);
        kinemor::animation::AvatarConstant* constant = kinemor::animation::CreateAvatarConstant(
            &m_Rig->rig.skeleton, &m_Rig->rig.pose, &m_Rig->rig.pose, &m_Rig->human, nullptr, -1, ::math::xform(), scratch);
        Avatar* avatar = Create<Avatar>();
        avatar->SetAsset(constant);
        return avatar;
    }
    Rig MakeHumanoidRig(int layers, bool ikPass)
    {
        Rig rig = MakeRig(MakeController(layers, ikPass));
        rig.animator->SetAvatar(MakeHumanoid());
        EXPECT_TRUE(rig.animator->Prepare());
        EXPECT_TRUE(rig.animator->IsHuman());
        return rig;
    }

    std::unique_ptr<rigtest::HumanRig> m_Rig;
};

TEST_F(AnimatorMessagesTest, AMoveHandlerTakesOverAndTheAvatarRootFollowsTheTransform)
{
    Rig rig = MakeRig(MakeController());
    AddTestScript(rig.root, "Mover");
    rig.root->GetTransform().SetPosition(Vector3f(3, 0, 0));
    ASSERT_TRUE(rig.animator->Prepare());
    kinemor::animation::AvatarMemory* memory = rig.animator->GetDataSet().m_AvatarMemory;
    memory->m_AvatarX.t = ::math::float4(9, 9, 9, 0);
    rig.animator->Update(0.1f);
    EXPECT_EQ(std::vector<std::string>{"move"}, s_Calls);
    EXPECT_EQ(Vector3f(3, 0, 0), rig.root->GetTransform().GetPosition());
    EXPECT_EQ(3.0f, memory->m_AvatarX.t.v[0]);
    EXPECT_EQ(0.0f, memory->m_AvatarX.t.v[1]);
}

TEST_F(AnimatorMessagesTest, TheMoveStepSeesTheBonesAsTheLastFrameLeftThem)
{
    // A frame's write comes after every animator's move step (a plain generic crowd may write in its FK
    // jobs only because nothing can see the difference). A move handler sees its bones unwritten...
    Rig watched = MakeRig(MakeController());
    AddTestScript(watched.root, "BoneWatcher");
    s_WatchedBone = watched.bones[0];
    watched.bones[0]->SetLocalPosition(Vector3f(7, 7, 7));
    watched.animator->Update(0.1f);
    EXPECT_EQ(Vector3f(7, 7, 7), s_BoneAtMove);
    EXPECT_NE(Vector3f(7, 7, 7), watched.bones[0]->GetLocalPosition());

    // ...and an animator below another one's bone ends the frame with its avatar memory where the other's
    // write moved its root.
    Rig outer = MakeRig(MakeController());
    Rig inner = MakeRig(MakeController());
    inner.root->GetTransform().SetParent(outer.bones[2], Transform::kLocalPositionStays);
    ASSERT_TRUE(outer.animator->Prepare() && inner.animator->Prepare());
    for (Transform* bone : outer.bones)
        bone->SetLocalPosition(Vector3f(0, 0, 0));
    const Vector3f before = inner.root->GetTransform().GetPosition();
    Animator* both[2] = {outer.animator, inner.animator};
    Animator::UpdateAvatars(both, 2, 0.1f, true, true, 0);
    const Vector3f after = inner.root->GetTransform().GetPosition();
    ASSERT_NE(before, after);
    const ::math::float4 avatarX = inner.animator->GetDataSet().m_AvatarMemory->m_AvatarX.t;
    EXPECT_EQ(after, Vector3f(avatarX.v[0], avatarX.v[1], avatarX.v[2]));
}

TEST_F(AnimatorMessagesTest, BuiltinRootMotionWithoutPhysicsPutsTheTransformOnTheAvatarRoot)
{
    Rig rig = MakeHumanoidRig(1, false);
    kinemor::animation::AvatarMemory* memory = rig.animator->GetDataSet().m_AvatarMemory;
    memory->m_AvatarX.t = ::math::float4(4, 0, 1, 0);
    memory->m_AvatarX.q = ::math::float4(0, 0.70710677f, 0, 0.70710677f);
    rig.animator->Update(0.1f);
    const Vector3f p = rig.root->GetTransform().GetPosition();
    EXPECT_NEAR(4.0f, p.x, 1e-4f);
    EXPECT_NEAR(1.0f, p.z, 1e-4f);
    const Quaternionf q = rig.root->GetTransform().GetRotation();
    EXPECT_NEAR(0.70710677f, std::fabs(q.y), 1e-4f);
}

TEST_F(AnimatorMessagesTest, HumanoidsWriteOnceWithoutIKAndOncePerIKPassTheyTakePartIn)
{
    // No IK layer: written in the humanoid steps, not again in the final write.
    Rig plain = MakeHumanoidRig(1, false);
    plain.animator->Update(0.1f);
    EXPECT_EQ(1, s_Writes[plain.animator]);
    EXPECT_TRUE(s_Calls.empty());

    // Three IK layers and one: three passes; the second animator takes part in the first only.
    s_Writes.clear();
    Rig three = MakeHumanoidRig(3, true);
    Rig one = MakeHumanoidRig(1, true);
    AddTestScript(three.root, "IKListener");
    AddTestScript(one.root, "IKListener");
    Animator* both[2] = {three.animator, one.animator};
    Animator::UpdateAvatars(both, 2, 0.1f, true, true, 0);
    EXPECT_EQ((std::vector<std::string>{"ik 0", "ik 0", "ik 1", "ik 2"}), s_Calls);
    EXPECT_EQ(4, s_Writes[three.animator]);  // the humanoid steps, then passes 0, 1 and 2
    EXPECT_EQ(2, s_Writes[one.animator]);    // the humanoid steps and pass 0
    EXPECT_FALSE(one.animator->GetDataSet().m_AvatarWorkspace->m_ControllerWorkspace->m_DoIK);
}

TEST_F(AnimatorMessagesTest, AClipEventHandlerThatClearsItsAnimatorEndsItsEventLoop)
{
    // Two layers play Walk: two clip entries, each firing the clip's one event.
    AnimatorController* controller = MakeController(2);
    AnimationClip* walk = controller->GetAnimationClips()[0];
    AnimationEvent step;
    step.functionName = "OnStep";
    step.time = 0.02f;
    walk->SetEvents({step});
    Rig rig = MakeRig(controller);
    AddTestScript(rig.root, "Clearer");
    rig.animator->Update(0.05f);
    EXPECT_EQ((std::vector<std::string>{"step", "step"}), s_Calls);

    s_Calls.clear();
    Rig cleared = MakeRig(controller);
    AddTestScript(cleared.root, "Clearer");
    s_ClearTarget = cleared.animator;
    cleared.animator->Update(0.05f);
    EXPECT_EQ(std::vector<std::string>{"step"}, s_Calls);
}

// The clip entries of a frame fire from the controller's clip list as it was before the first handler ran,
// whatever a handler does to the list.
TEST_F(AnimatorMessagesTest, ClipEventsOfAFrameFireFromTheClipListAsItWasBeforeTheFirstHandler)
{
    AnimatorController* controller = MakeController(2);
    AnimationClip* walk = controller->GetAnimationClips()[0];
    AnimationEvent step;
    step.functionName = "OnStep";
    step.time = 0.02f;
    walk->SetEvents({step});
    Rig rig = MakeRig(controller);
    AddTestScript(rig.root, "ClipListEmptier");
    s_EmptiedController = controller;
    rig.animator->Update(0.05f);
    EXPECT_EQ((std::vector<std::string>{"step", "step"}), s_Calls);
    EXPECT_TRUE(controller->GetAnimationClips().empty());
}
// In a crowd run on workers, plain generic rigs only follow their transforms in the move step, inside their
// FK jobs; a rig with a move handler among them still gets its handler every frame.
TEST_F(AnimatorMessagesTest, AMoveHandlerInACrowdOnWorkersRunsEveryFrame)
{
    Animator::SetPipelineObserver(nullptr);
    JobScheduler workers(2, JobScheduler::kDefaultGroupCount);
    Animator::SetJobSchedulerForTests(&workers, true);
    AnimatorController* controller = MakeController();
    std::vector<Animator*> crowd;
    for (int i = 0; i < 40; ++i)
        crowd.push_back(MakeRig(controller).animator);
    Rig moved = MakeRig(controller);
    AddTestScript(moved.root, "Mover");
    crowd.push_back(moved.animator);
    for (int f = 0; f < 4; ++f)
    {
        s_Calls.clear();
        Animator::UpdateAvatars(crowd.data(), crowd.size(), 0.05f, true, true, 0);
        EXPECT_EQ(std::vector<std::string>{"move"}, s_Calls) << "frame " << f;
    }
    Animator::SetJobSchedulerForTests(nullptr, true);
}
} // namespace
