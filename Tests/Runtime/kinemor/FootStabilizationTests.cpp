// Feet pivot and foot stabilization on hand-set records: still feet, locked feet, the speed limits that
// double, untouched zero rotations, feet spacing and the zero time step.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/kinemor/animation/AvatarConstant.h"
#include "Runtime/kinemor/animation/FootStabilization.h"
#include "Runtime/kinemor/human/HumanPoseOps.h"

using namespace kinemor;
using namespace kinemor::animation;

namespace
{
struct Feet
{
    Feet()
    {
        avatar.m_Human = &human;
        human::HumanPoseClear(pose);
        output.m_LayeredPose = &pose;
        output.m_Motion = &motion;
        memory.m_FirstEval = false;
        input.m_StabilizeFeet = true;
        input.m_DeltaTime = 0.1f;
    }
    human::HumanGoal& Goal(bool left) { return pose.m_GoalArray[left ? human::kLeftFootGoal : human::kRightFootGoal]; }

    human::Human human;
    AvatarConstant avatar;
    human::HumanPose pose;
    MotionOutput motion;
    AvatarInput input;
    AvatarMemory memory;
    AvatarWorkspace workspace;
    AvatarOutput output;
};
} // namespace

TEST(FootStabilization, StillFeetPivotHalfwayAndThePivotCorrectsTheMotion)
{
    Feet f;
    f.Goal(true).m_X.t = math::float4(-0.2f, 0, 0.4f, 0);
    f.Goal(false).m_X.t = math::float4(0.2f, 0, 0, 0);
    f.memory.m_Pivot = math::float4(1, 5, 0, 0);
    f.memory.m_PivotWeight = 0.5f;
    f.input.m_FeetPivotFactor = 1;
    EvaluateFeetPivot(f.human, f.input, f.output, f.memory, f.workspace);
    // The old pivot against the feet's previous positions (both at the origin): x 1, y dropped.
    EXPECT_FLOAT_EQ(1.0f, f.motion.m_DX.t.v[0]);
    EXPECT_FLOAT_EQ(0.0f, f.motion.m_DX.t.v[1]);
    EXPECT_FLOAT_EQ(0.5f, f.memory.m_PivotWeight);
    EXPECT_FLOAT_EQ(0.0f, f.memory.m_Pivot.v[0]);
    EXPECT_FLOAT_EQ(0.2f, f.memory.m_Pivot.v[2]);
    EXPECT_FLOAT_EQ(1.0f, f.workspace.m_PredictedAvatarX.t.v[0]);
    // A fast left foot moves the weight toward the right foot.
    f.workspace.m_LeftFootSpeedT = 2;
    EvaluateFeetPivot(f.human, f.input, f.output, f.memory, f.workspace);
    EXPECT_FLOAT_EQ(2.25f / 2.5f, f.memory.m_PivotWeight);
}

TEST(FootStabilization, FootSpeedsFollowTheGoalsAgainstThePreviousFeet)
{
    Feet f;
    f.Goal(true).m_X.t = math::float4(0.5f, 0, 0, 0);
    f.Goal(false).m_X.q = math::float4(0, std::sin(0.25f), 0, std::cos(0.25f));  // 0.5 rad about y
    UpdateFootSpeeds(f.workspace, f.motion, f.pose, 0.5f);
    EXPECT_FLOAT_EQ(1.0f, f.workspace.m_LeftFootSpeedT);
    EXPECT_NEAR(1.0f, f.workspace.m_RightFootSpeedQ, 1e-5f);
    UpdateFootSpeeds(f.workspace, f.motion, f.pose, 0);  // no time: nothing
    f.Goal(true).m_X.t = math::float4(0.1f, 0, 0, 0);
    UpdateFootSpeeds(f.workspace, f.motion, f.pose, 0.5f);
    EXPECT_FLOAT_EQ(1.0f, f.workspace.m_LeftFootSpeedT);  // the larger speed stays
}

TEST(FootStabilization, FeetLockBelowTheSpeedFloorAndFastLimitsDouble)
{
    struct Case
    {
        float footSpeedT, footSpeedQ;
        float expectedT;      // translation reached along x, goal at 1
        float expectedAngle;  // rotation reached about y, goal at 1 rad
    } cases[] = {
        {0.05f, 0.1f, 0.0f, 0.0f},  // below 0.1 and 10 degrees: the foot stays locked
        {1.5f, 2.0f, 0.3f, 0.4f},   // 1.5 -> 3 units/s and 2 -> 4 rad/s over 0.1 s
        {0.5f, 1.0f, 0.05f, 0.1f},  // between: used as they are
    };
    for (const Case& c : cases)
    {
        Feet f;
        f.workspace.m_LeftFootSpeedT = c.footSpeedT;
        f.workspace.m_LeftFootSpeedQ = c.footSpeedQ;
        f.Goal(true).m_X.t = math::float4(1, 0, 0, 0);
        f.Goal(true).m_X.q = math::float4(0, std::sin(0.5f), 0, std::cos(0.5f));
        SetIKOnFeet(true, f.avatar, f.input, f.memory, f.workspace, f.output);
        const human::HumanGoal& goal = f.Goal(true);
        EXPECT_EQ(1.0f, goal.m_WeightT);
        EXPECT_EQ(1.0f, goal.m_WeightR);
        EXPECT_NEAR(c.expectedT, goal.m_X.t.v[0], 1e-5f) << c.footSpeedT;
        EXPECT_NEAR(c.expectedAngle, 2 * std::asin(goal.m_X.q.v[1]), 2e-3f) << c.footSpeedQ;
        EXPECT_EQ(goal.m_X.t.v[0], f.memory.m_LeftFootX.t.v[0]);
    }
}

TEST(FootStabilization, ZeroRotationsZeroTimeStepsAndFeetSpacing)
{
    // A goal without rotation keeps the foot's rotation exactly.
    Feet f;
    f.workspace.m_LeftFootSpeedT = 5;
    f.workspace.m_LeftFootSpeedQ = 5;
    f.memory.m_LeftFootX.q = math::float4(0, std::sin(0.3f), 0, std::cos(0.3f));
    f.Goal(true).m_X.q = f.memory.m_LeftFootX.q;
    SetIKOnFeet(true, f.avatar, f.input, f.memory, f.workspace, f.output);
    EXPECT_FLOAT_EQ(std::sin(0.3f), f.Goal(true).m_X.q.v[1]);

    // A zero time step leaves the foot where it was.
    Feet z;
    z.input.m_DeltaTime = 0;
    z.memory.m_RightFootX.t = math::float4(0.3f, 0, 0, 0);
    z.Goal(false).m_X.t = math::float4(1, 1, 1, 0);
    SetIKOnFeet(false, z.avatar, z.input, z.memory, z.workspace, z.output);
    EXPECT_FLOAT_EQ(0.3f, z.Goal(false).m_X.t.v[0]);
    EXPECT_FLOAT_EQ(0.0f, z.Goal(false).m_X.t.v[1]);

    // Feet spacing 0.1: left along its own flattened -z, right along +z; stabilization off.
    Feet s;
    s.input.m_StabilizeFeet = false;
    s.human.m_FeetSpacing = 0.1f;
    const float half = std::sqrt(0.5f);
    s.Goal(true).m_X.q = math::float4(0, half, 0, half);  // 90 degrees about y: its z is the world's x
    SetIKOnFeet(true, s.avatar, s.input, s.memory, s.workspace, s.output);
    SetIKOnFeet(false, s.avatar, s.input, s.memory, s.workspace, s.output);
    EXPECT_NEAR(-0.1f, s.Goal(true).m_X.t.v[0], 1e-6f);
    EXPECT_NEAR(0.0f, s.Goal(true).m_X.t.v[2], 1e-6f);
    EXPECT_NEAR(0.1f, s.Goal(false).m_X.t.v[2], 1e-6f);
    EXPECT_NEAR(0.0f, s.Goal(false).m_X.t.v[1], 1e-6f);
}

// A foot standing away from the origin, turned, steps from where it stands toward its goal: no further
// than its speed allows, straight at the goal, and onto it when the goal is within that reach.
TEST(FootStabilization, AFootAwayFromTheOriginStepsFromWhereItStands)
{
    struct Case
    {
        float footSpeedT;
        math::float4 goal, expected;
    } cases[] = {
        {0.5f, math::float4(1, 0, 1, 0), math::float4(1, 0, 0.05f, 0)},                // 0.05 of the way
        {0.5f, math::float4(1.6f, 0, 0.8f, 0), math::float4(1.03f, 0, 0.04f, 0)},     // along the diagonal
        {1.5f, math::float4(1.02f, 0, -0.01f, 0), math::float4(1.02f, 0, -0.01f, 0)}, // within reach: onto it
        {0.05f, math::float4(1, 0, 1, 0), math::float4(1, 0, 0, 0)},                  // locked
    };
    for (const Case& c : cases)
    {
        Feet f;
        f.workspace.m_LeftFootSpeedT = c.footSpeedT;
        f.memory.m_LeftFootX.t = math::float4(1, 0, 0, 0);
        f.memory.m_LeftFootX.q = math::float4(0, std::sqrt(0.5f), 0, std::sqrt(0.5f)); // 90 degrees about y
        f.Goal(true).m_X.t = c.goal;
        f.Goal(true).m_X.q = f.memory.m_LeftFootX.q;
        SetIKOnFeet(true, f.avatar, f.input, f.memory, f.workspace, f.output);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(c.expected.v[k], f.Goal(true).m_X.t.v[k], 1e-5f) << c.footSpeedT << " " << k;
    }
}
