// The avatar chain's records and steps on hand-built constants: state machines with shared and synced
// layers and triggers, the avatar transform, inverse kinematics goals and the final skeleton pose.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/kinemor/animation/AvatarConstant.h"
#include "Runtime/kinemor/animation/AvatarEvaluation.h"
#include "Runtime/kinemor/human/HumanPoseOps.h"
#include "Runtime/kinemor/skeleton/SkeletonPoseOps.h"
#include "Tests/Runtime/kinemor/ControllerFixture.h"
#include "Tests/Runtime/kinemor/RigFixture.h"

using namespace kinemor;
using namespace kinemor::animation;

namespace
{
// All records of one animator over a controller and an avatar, from one heap allocator.
struct Records
{
    // Creates the four avatar records first, because the controller's memory and workspace are
    // attached to two of them. Either constant may be null, and without a controller those
    // attachments are not made. The tests write into these records, run one evaluation step and
    // read the result back from them. The controller and avatar are only pointed to, so they have
    // to outlive this object.
    Records(const ControllerConstant* c, const AvatarConstant* a) : controller(c), avatar(a)
    {
        input = CreateAvatarInput(avatar, alloc);
        memory = CreateAvatarMemory(avatar, alloc);
        workspace = CreateAvatarWorkspace(avatar, alloc);
        output = CreateAvatarOutput(avatar, true, alloc);
        if (controller)
        {
            memory->m_ControllerMemory = CreateControllerMemory(controller, avatar, nullptr, controller->m_Values.Get(), alloc);
            workspace->m_ControllerWorkspace = CreateControllerWorkspace(controller, avatar, nullptr, controller->m_Values.Get(), alloc);
            // One request slot for each layer, not for each state machine, since several layers
            // can share a machine.
            input->m_GotoStateInfos = alloc.ConstructArray<statemachine::GotoStateInfo>(controller->m_LayerCount);
        }
    }
    ~Records()
    {
        // The controller's records go first: they are reached through the workspace and memory
        // that are destroyed below.
        DestroyControllerWorkspace(workspace->m_ControllerWorkspace, alloc);
        // The pointer is followed to destroy what it refers to, and it is set only when there was
        // a controller.
        if (!memory->m_ControllerMemory.IsNull())
            DestroyControllerMemory(memory->m_ControllerMemory.Get(), alloc);
        DestroyAvatarOutput(output, alloc);
        DestroyAvatarWorkspace(workspace, alloc);
        DestroyAvatarMemory(memory, alloc);
        DestroyAvatarInput(input, alloc);
    }
    void SM() { EvaluateAvatarSM(avatar, input, output, memory, workspace, controller, nullptr); }
    // Takes a state machine index, not a layer index, and needs a controller: two synced layers
    // both find their machine at 0.
    statemachine::StateMachineMemory& Machine(uint32_t s) { return *memory->m_ControllerMemory->m_StateMachineMemory[s]; }
    ControllerWorkspace& CW() { return *workspace->m_ControllerWorkspace; }

    KinemorAllocator alloc{kMemAnimation};
    const ControllerConstant* controller;
    const AvatarConstant* avatar;
    AvatarInput* input;
    AvatarMemory* memory;
    AvatarWorkspace* workspace;
    AvatarOutput* output;
};

// Identifiers for two states and for the trigger parameter; the tests compare results by state
// index, where kA is 0 and kB is 1.
constexpr uint32_t kA = 0x10, kB = 0x20, kJump = 0x54;

int s_SolverCalls = 0;
// Counts its calls and leaves the pose alone, so any change seen after the step was made by the
// step itself.
void CountingSolver(const human::Human*, human::HumanPose&, skeleton::SkeletonPose*, skeleton::SkeletonPose*,
                    skeleton::SkeletonPose*)
{
    ++s_SolverCalls;
}
} // namespace

TEST(AvatarEvaluation, SyncedLayersCountForTimingOnlyWhenTheyAffectItAndTheSourceSuppliesTheRequest)
{
    for (bool affects : {true, false})
    {
        test::ControllerBuilder b;
        // Each state brings two blend trees, one for the source layer and one for the synced
        // layer.
        statemachine::StateConstant* a = b.State(kA, {b.Tree({b.Leaf(0)}), b.Tree({b.Leaf(1)})}, {{0}, {1}}, {0, 1});
        statemachine::StateConstant* bState = b.State(kB, {b.Tree({b.Leaf(2)}), b.Tree({b.Leaf(3)})}, {{2}, {3}}, {2, 3});
        statemachine::StateMachineConstant* machine = b.Machine({a, bState}, {}, 2);
        // Both layers name machine 0 and differ in their second argument, which gives the synced
        // layer the other tree of each state.
        ControllerConstant* controller =
            b.Controller({b.Layer(0, 0, 1), b.Layer(0, 1, 2, affects)}, {machine}, b.Parameters({{0x51, kValueFloat}}));
        Records r(controller, nullptr);
        r.memory->m_ControllerMemory->m_LayerWeights[1] = 0.3f;
        // Both layers ask for a state; only the source layer's request reaches the shared machine.
        r.input->m_GotoStateInfos[0].m_StateID = kB;
        r.input->m_GotoStateInfos[1].m_StateID = kA;
        // Marks a state request as pending by hand, so that the step has one to act on.
        r.Machine(0).m_ActiveGotoState = true;
        r.input->m_DeltaTime = 0.1f;
        r.SM();
        ASSERT_EQ(2u, r.CW().m_TimingWeightCount);
        EXPECT_EQ(1.0f, r.CW().m_TimingWeights[0]);
        // The layer weight is 0.3 in both rounds. It counts for timing only if the layer affects
        // it; otherwise the entry is kept with weight 0.
        EXPECT_EQ(affects ? 0.3f : 0.0f, r.CW().m_TimingWeights[1]);
        // Index 1 is kB, the source layer's request. Had the synced layer's request been used, the
        // machine would be in kA at index 0.
        EXPECT_EQ(1u, r.Machine(0).m_CurrentStateIndex);
    }
}

TEST(AvatarEvaluation, ATriggerServesEveryStateMachineOfTheFrameAndIsConsumedAfter)
{
    test::ControllerBuilder b;
    std::vector<statemachine::StateMachineConstant*> machines;
    for (int m = 0; m < 2; ++m)
    {
        // Leads to state index 1 once kJump is set. Each machine gets its own copy, so both depend
        // on the same trigger.
        statemachine::TransitionConstant* jump = b.Transition(1, {b.Condition(statemachine::kConditionIf, kJump)});
        statemachine::StateConstant* idle = b.State(kA, {b.Tree({b.Leaf(0)})}, {{0}}, {0}, {jump});
        statemachine::StateConstant* air = b.State(kB, {b.Tree({b.Leaf(1)})}, {{1}}, {1});
        machines.push_back(b.Machine({idle, air}, {}));
    }
    ControllerConstant* controller =
        b.Controller({b.Layer(0, 0, 1), b.Layer(1, 0, 2)}, machines, b.Parameters({{kJump, kValueTrigger}}));
    Records r(controller, nullptr);
    ValueArray& parameters = *r.memory->m_ControllerMemory->m_Values;
    // A trigger is stored among the bool values, and as the only parameter it sits at index 0.
    parameters.m_BoolValues[0] = true;
    r.input->m_DeltaTime = 0.1f;
    r.SM();
    // Both machines took the transition, the second after the first had used the trigger.
    EXPECT_EQ(1u, r.Machine(0).m_CurrentStateIndex);
    EXPECT_EQ(1u, r.Machine(1).m_CurrentStateIndex);
    // The trigger is cleared once the whole step is done. Clearing it as soon as the first machine
    // used it would have kept the second in its idle state.
    EXPECT_FALSE(parameters.m_BoolValues[0]);
}

TEST(AvatarEvaluation, WithoutAControllerTheStepsDoNothing)
{
    // With neither controller nor avatar, every step has to return before it follows either
    // pointer.
    Records r(nullptr, nullptr);
    r.SM();
    EvaluateAvatarRetarget(nullptr, r.input, r.output, r.memory, r.workspace, nullptr);
    EvaluateAvatarIK(nullptr, r.input, r.output, r.memory, r.workspace, nullptr);
    EvaluateAvatarEnd(nullptr, r.input, r.output, r.memory, r.workspace, nullptr);
    EXPECT_FALSE(r.workspace->m_IKOnFeet);
    EXPECT_EQ(nullptr, r.output->m_Motion);
}

TEST(AvatarEvaluation, TheAvatarTransformMovesOnlyForHumansAndRootMotionRigs)
{
    memory::ChainedAllocator scratch(4096);
    // -1 means that the rig has no root motion bone, and 0 names the first node. Neither rig has a
    // human, so the bone alone decides whether the avatar moves.
    for (int32_t rootMotionBone : {-1, 0})
    {
        AvatarConstant* avatar =
            CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, rootMotionBone, math::xform(), scratch);
        Records r(nullptr, avatar);
        math::xform& x = r.memory->m_AvatarX;
        // A quaternion holds the sine and cosine of half the angle, and for 45 degrees both are
        // the square root of 0.5.
        x.q = math::float4(0, std::sqrt(0.5f), 0, std::sqrt(0.5f));  // 90 degrees about y
        x.s = math::float4(2, 2, 2, 1);
        // Motion output exists only for the rig with the bone, so the delta can be filled in only
        // there.
        if (r.output->m_Motion)
        {
            r.output->m_Motion->m_DX.t = math::float4(1, 0, 0, 0);
            r.output->m_Motion->m_DX.s = math::float4(1, 1, 3, 1);
        }
        EvaluateAvatarX(avatar, r.input, r.output, r.memory, r.workspace);
        if (rootMotionBone == -1)
        {
            EXPECT_EQ(nullptr, r.output->m_Motion);  // a generic rig without the bone has no motion
            EXPECT_EQ(0.0f, x.t.v[0]);
            EXPECT_EQ(0.0f, x.t.v[2]);
            continue;
        }
        // The body moves by the scaled delta turned into the avatar's frame.
        EXPECT_NEAR(0.0f, x.t.v[0], 1e-5f);
        // The delta (1, 0, 0) is scaled by 2 to (2, 0, 0), and the quarter turn about y then
        // carries +x onto -z, giving (0, 0, -2).
        EXPECT_NEAR(-2.0f, x.t.v[2], 1e-5f);
        // Scales multiply: the avatar's 2 times the delta's 3 along z.
        EXPECT_EQ(6.0f, x.s.v[2]);
    }
}

TEST(AvatarEvaluation, InverseKinematicsSkipsTheSolverWithoutWeightsStoresTheFeetAndClearsTheGoals)
{
    rigtest::HumanRig rig;
    for (size_t n = 0; n < rig.rig.ids.size(); ++n)
        rig.rig.ids[n] = static_cast<uint32_t>(n + 1);  // distinct, so the avatar's node maps are the identity
    memory::ChainedAllocator scratch(65536);
    // The same pose serves as both pose arguments, and -1 leaves the root motion bone out, so the
    // avatar counts as human through its human data alone.
    AvatarConstant* avatar = CreateAvatarConstant(&rig.rig.skeleton, &rig.rig.pose, &rig.rig.pose, &rig.human, nullptr,
                                                  -1, math::xform(), scratch);
    ASSERT_TRUE(avatar->IsHuman());
    test::ControllerBuilder b;
    ControllerConstant* controller = b.Controller({b.Layer(0, 0, 1)}, {b.Machine({b.State(kA, {b.Tree({b.Leaf(0)})}, {{0}}, {0})}, {})},
                                                  b.Parameters({{0x51, kValueFloat}}));
    Records r(controller, avatar);
    ASSERT_NE(nullptr, r.output->m_LayeredPose);
    human::HumanPose& pose = *r.output->m_LayeredPose;
    // Clearing first leaves every goal without weight, which the first half of the test relies on.
    human::HumanPoseClear(pose);
    pose.m_GoalArray[human::kLeftFootGoal].m_X.t = math::float4(-0.1f, 0, 0.2f, 0);
    pose.m_GoalArray[human::kRightFootGoal].m_X.t = math::float4(0.1f, 0, -0.2f, 0);
    SetFullBodySolver(&CountingSolver);
    // The counter is static and would otherwise carry over calls from an earlier run in the same
    // process.
    s_SolverCalls = 0;
    EvaluateAvatarIK(avatar, r.input, r.output, r.memory, r.workspace, controller);
    EXPECT_EQ(0, s_SolverCalls);
    // The feet are stored even though the solver was skipped, so later steps can rely on them in
    // every frame.
    EXPECT_EQ(0.2f, r.memory->m_LeftFootX.t.v[2]);
    EXPECT_EQ(-0.2f, r.memory->m_RightFootX.t.v[2]);

    // With a weight the solver runs; afterwards every goal and the look-at weigh nothing.
    pose.m_GoalArray[human::kRightHandGoal].m_WeightR = 1;
    pose.m_LookAtWeight = math::float4(0.5f, 0, 0, 0);
    EvaluateAvatarIK(avatar, r.input, r.output, r.memory, r.workspace, controller);
    EXPECT_EQ(1, s_SolverCalls);
    // Weights last for one evaluation. Left in place, they would make the next one solve for goals
    // nobody had asked for.
    for (const human::HumanGoal& goal : pose.m_GoalArray)
    {
        EXPECT_EQ(0.0f, goal.m_WeightT);
        EXPECT_EQ(0.0f, goal.m_WeightR);
    }
    EXPECT_EQ(0.0f, pose.m_LookAtWeight.v[0]);
    // The solver is set for the whole process, so it is removed before other tests run.
    SetFullBodySolver(nullptr);

    // The end step puts the solved body under the rig's nodes above the hips, at the avatar transform.
    r.memory->m_AvatarX.t = math::float4(5, 0, 0, 0);
    // The solver here moves nothing, so the body pose is filled from the rig's own pose to give
    // the end step known input.
    for (uint32_t n = 0; n < r.workspace->m_BodyPose->m_Count; ++n)
        r.workspace->m_BodyPose->m_X[n] = rig.rig.pose.m_X[n];
    EvaluateAvatarEnd(avatar, r.input, r.output, r.memory, r.workspace, controller);
    const skeleton::SkeletonPose& out = *r.output->m_SkeletonPose;
    // Node 0 takes on the avatar transform, whose x was set to 5 above.
    EXPECT_EQ(5.0f, out.m_X[0].t.v[0]);
    const int32_t hips = rig.human.m_HumanBoneIndex[human::kHips];
    // The avatar was moved along x only, so the hips must keep the height they have in the rig's
    // pose. A body placed twice or at the wrong node would show up here.
    EXPECT_NEAR(rig.rig.pose.m_X[hips].t.v[1], out.m_X[hips].t.v[1], 1e-5f);
}
