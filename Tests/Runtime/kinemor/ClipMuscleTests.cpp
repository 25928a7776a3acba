// Clip muscle evaluation and generic root motion: clip time, the slot tables, the motion delta with its
// loop wraps, targets, mirroring, the body-root path and the root-motion settings.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/kinemor/Crc32.h"
#include "Runtime/kinemor/animation/ClipMuscle.h"
#include "Runtime/kinemor/math/XformOps.h"
#include "Tests/Runtime/kinemor/ClipFixture.h"
#include "Tests/Runtime/kinemor/PoseExpect.h"
#include "Tests/Runtime/kinemor/RigFixture.h"

using namespace kinemor::animation;
using math::float4;
using math::xform;

namespace
{
void ExpectSameTransform(const xform& expected, const xform& actual, float tolerance = 2e-5f)
{
    rigtest::ExpectNear4(expected.t, actual.t, tolerance, 3);
    EXPECT_TRUE(rigtest::SameRotation(expected.q, actual.q, tolerance))
        << expected.q.x() << " " << expected.q.y() << " " << expected.q.z() << " " << expected.q.w() << " vs "
        << actual.q.x() << " " << actual.q.y() << " " << actual.q.z() << " " << actual.q.w();
}

// The motion curves of the test clips, written out independently of the slot reader.
xform Motion(float t, bool tilted)
{
    const float4 q = tilted ? float4(0.2f * t, 0.5f * t, 0, 1) : float4(0, 0.5f * t, 0, 1);
    return xform(float4(2 * t, tilted ? 0.5f * t : 0.0f, t, 0), math::normalize(q), float4(1, 1, 1, 1));
}

// A one-second clip of two dense frames (0 s and 1 s) whose curves feed the slots given, each a line from
// its first to its second value.
struct SlotClip
{
    struct Curve
    {
        int slot;
        float first, second;
    };
    explicit SlotClip(const std::vector<Curve>& curves)
    {
        for (int frame = 0; frame < 2; ++frame)
            for (const Curve& c : curves)
                clip.dense.push_back(frame ? c.second : c.first);
        for (size_t i = 0; i < curves.size(); ++i)
            clip.muscle.m_IndexArray[curves[i].slot] = int32_t(i);
        clip.Bind(0, uint32_t(curves.size()), 2, 1, 0);
        ClipMuscleConstant& m = clip.muscle;
        m.m_StartTime = 0;
        m.m_StopTime = 1;
        m.m_KeepOriginalPositionY = false;
        memory = CreateClipMemory(&clip.clip, int32_t(curves.size()), alloc);
        output = CreateClipOutput(uint32_t(curves.size()), alloc);
    }
    ~SlotClip()
    {
        DestroyClipMemory(memory, alloc);
        DestroyClipOutput(output, alloc);
    }
    // One humanoid leaf evaluation in the controller's order.
    void EvaluateHuman(const ClipMuscleInput& input, MotionOutput& motion, kinemor::human::HumanPose& pose)
    {
        EvaluateClipMusclePrevTime(clip.muscle, input, motion, *memory);
        float fraction, cycle;
        ClipInput at;
        at.m_Time = ComputeClipTime(input.m_Time, 0, 1, clip.muscle.m_CycleOffset + input.m_CycleOffset,
                                    clip.muscle.m_LoopTime, input.m_Reverse, fraction, cycle);
        EvaluateClip(clip.clip, at, *memory, *output);
        EvaluateClipMuscle(clip.muscle, input, output->m_CurveValues, motion, pose, *memory);
    }

    cliptest::TestClip clip;
    KinemorAllocator alloc{kMemAnimation};
    ClipMemory* memory;
    ClipOutput* output;
};

std::vector<SlotClip::Curve> MotionCurves(bool tilted)
{
    std::vector<SlotClip::Curve> curves = {{0, 0, 2}, {2, 0, 1}, {4, 0, 0.5f}, {6, 1, 1}};
    if (tilted)
    {
        curves.push_back({1, 0, 0.5f});
        curves.push_back({3, 0, 0.2f});
    }
    return curves;
}

ClipMuscleInput Input(float previous, float time)
{
    ClipMuscleInput input;
    input.m_PreviousTime = previous;
    input.m_Time = time;
    return input;
}
} // namespace

TEST(ClipMuscle, ClipTimeFromNormalizedTime)
{
    struct Case
    {
        float u, offset;
        bool loop, reverse;
        float time, fraction;
    } cases[] = {
        {0.3f, 0, false, false, 1.6f, 0.3f}, {1.3f, 0, false, false, 3.0f, 1.0f},  {1.3f, 0, true, false, 1.6f, 0.3f},
        {1.3f, 0.25f, true, true, 1.9f, 0.45f}, {-0.25f, 0, true, false, 0.5f, -0.25f},
        {-0.25f, 0, false, true, 3.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        float fraction, cycle;
        EXPECT_NEAR(c.time, ComputeClipTime(c.u, 1, 3, c.offset, c.loop, c.reverse, fraction, cycle), 1e-5f) << c.u;
        EXPECT_NEAR(c.fraction, fraction, 1e-5f) << c.u;
    }
    float fraction, cycle;
    ComputeClipTime(1.3f, 1, 3, 0, true, false, fraction, cycle);
    EXPECT_EQ(1.0f, cycle);
    ComputeClipTime(-0.25f, 1, 3, 0, true, false, fraction, cycle);
    EXPECT_EQ(0.0f, cycle);
}

TEST(ClipMuscle, SlotTablesNameAndSortEverySlot)
{
    InitializeMuscleClipTables();
    InitializeMuscleClipTables();  // building twice gives the same tables
    struct Case
    {
        int slot;
        const char* name;
    } cases[] = {{0, "MotionT.x"},
                 {13, "RootQ.w"},
                 {14, "LeftFootT.x"},
                 {41, "RightHandQ.w"},
                 {42, "Spine Front-Back"},
                 {93, "Right Hand In-Out"},
                 {94, "LeftHand.Thumb.1 Stretched"},
                 {133, "RightHand.Little.3 Stretched"}};
    for (const Case& c : cases)
        EXPECT_STREQ(c.name, GetMuscleClipName(c.slot));
    const MuscleIndexId* ids = GetMuscleIndexIdArray();
    bool seen[kMuscleSlotCount] = {};
    for (int i = 0; i < kMuscleSlotCount; ++i)
    {
        EXPECT_TRUE(i == 0 || ids[i - 1].id < ids[i].id) << i;
        ASSERT_LT(ids[i].index, uint32_t(kMuscleSlotCount));
        EXPECT_EQ(kinemor::ComputeCRC32(GetMuscleClipName(int(ids[i].index))), ids[i].id);
        seen[ids[i].index] = true;
    }
    for (bool s : seen)
        EXPECT_TRUE(s);
    EXPECT_EQ(13, FindMuscleIndex(kinemor::ComputeCRC32("RootQ.w")));
    EXPECT_EQ(-1, FindMuscleIndex(kinemor::ComputeCRC32("RootQ.v")));
}

TEST(ClipMuscle, MotionDeltaFollowsLoopWraps)
{
    SlotClip clip(MotionCurves(false));
    clip.clip.muscle.m_MotionStopX = Motion(1, false);
    clip.clip.muscle.m_LoopTime = true;
    MotionOutput motion;
    kinemor::human::HumanPose pose;

    // Forward past the stop: inv(P) · stop · inv(start) · C.
    clip.EvaluateHuman(Input(0.9f, 1.1f), motion, pose);
    const xform p = Motion(0.9f, false), c = Motion(1.1f - 1.0f, false), stop = Motion(1, false), start;
    ExpectSameTransform(math::xformMul(math::xformInvMul(p, stop), math::xformInvMul(start, c)), motion.m_DX);
    ExpectSameTransform(c, motion.m_MotionX);
    // Backward past the start although the input time grew: inv(P) · start · inv(stop) · C.
    clip.EvaluateHuman(Input(1.1f, 1.9f), motion, pose);
    const xform p2 = Motion(1.1f - 1.0f, false), c2 = Motion(1.9f - 1.0f, false);
    ExpectSameTransform(math::xformMul(math::xformInvMul(p2, start), math::xformInvMul(stop, c2)), motion.m_DX);
    // Within half a cycle: the plain change; equal fractions: none.
    clip.EvaluateHuman(Input(0.2f, 0.5f), motion, pose);
    ExpectSameTransform(math::xformInvMul(Motion(0.2f, false), Motion(0.5f, false)), motion.m_DX);
    clip.EvaluateHuman(Input(0.5f, 1.5f), motion, pose);
    ExpectSameTransform(xform(), motion.m_DX, 0);

    // Without looping, equal input times move nothing.
    clip.clip.muscle.m_LoopTime = false;
    clip.EvaluateHuman(Input(0.4f, 0.4f), motion, pose);
    ExpectSameTransform(xform(), motion.m_DX, 0);
    clip.EvaluateHuman(Input(0.4f, 0.6f), motion, pose);
    ExpectSameTransform(math::xformInvMul(Motion(0.4f, false), Motion(0.6f, false)), motion.m_DX);
}

// The clip's and the caller's cycle offsets add up, at the previous time as at the current one: without
// motion curves the body root moves between the two times shifted by their sum.
TEST(ClipMuscle, BodyRootDeltaShiftsBothTimesByBothCycleOffsets)
{
    struct Case
    {
        float clipOffset, inputOffset;
    };
    for (const Case& c : {Case{0.3f, 0.1f}, Case{0, 0.25f}, Case{0.2f, 0}, Case{-0.05f, 0.35f}})
    {
        SCOPED_TRACE(testing::Message() << "offsets " << c.clipOffset << " and " << c.inputOffset);
        SlotClip clip({{kRootSlot + 0, 0, 1}, {kRootSlot + 1, 1, 1}});  // RootT.x 0 → 1, RootT.y 1
        clip.clip.muscle.m_CycleOffset = c.clipOffset;
        clip.clip.muscle.m_LoopTime = true; // offsets shift looping clips only
        MotionOutput motion;
        kinemor::human::HumanPose pose;
        ClipMuscleInput input = Input(0.1f, 0.3f);
        input.m_CycleOffset = c.inputOffset;
        clip.EvaluateHuman(input, motion, pose);
        const float shift = c.clipOffset + c.inputOffset;
        EXPECT_NEAR(0.1f + shift, motion.m_PrevRootX.t.x(), 1e-5f);
        EXPECT_NEAR(0.3f + shift, motion.m_MotionX.t.x(), 1e-5f);
        rigtest::ExpectNear4(float4(0.2f, 0, 0, 0), motion.m_DX.t, 1e-5f, 3);
    }
}

TEST(ClipMuscle, TargetsAtTheStopAndMirroredGoals)
{
    std::vector<SlotClip::Curve> curves = MotionCurves(false);
    curves.push_back({kGoalSlot + 0, 0.7f, 0.7f});      // LeftFootT.x
    curves.push_back({kGoalSlot + 7, 0.3f, 0.3f});      // RightFootT.x
    curves.push_back({kGoalSlot + 7 + 1, 0.1f, 0.1f});  // RightFootT.y
    SlotClip clip(curves);
    clip.clip.muscle.m_MotionStopX = Motion(1, false);
    MotionOutput motion;
    kinemor::human::HumanPose pose;

    ClipMuscleInput input = Input(0.2f, 0.4f);
    input.m_TargetTime = 1.0f;
    clip.EvaluateHuman(input, motion, pose);
    const xform now = Motion(0.4f, false);
    ExpectSameTransform(math::xformInvMul(now, clip.clip.muscle.m_MotionStopX), motion.m_TargetX);

    // Target index 2 (left foot) at 0.6: the left foot, or mirrored, the right foot in the left's frame.
    input.m_TargetTime = 0.6f;
    input.m_TargetIndex = 2;
    clip.EvaluateHuman(input, motion, pose);
    const float4 left = math::xformInvMul(now, xform(float4(0.7f, 0, 0, 0), float4(0, 0, 0, 1), float4(1, 1, 1, 1))).t;
    rigtest::ExpectNear4(left, motion.m_TargetX.t, 1e-5f, 3);
    input.m_Mirror = true;
    clip.EvaluateHuman(input, motion, pose);
    const float4 right = math::xformInvMul(now, xform(float4(0.3f, 0.1f, 0, 0), float4(0, 0, 0, 1), float4(1, 1, 1, 1))).t;
    rigtest::ExpectNear4(math::mirrorT(right), motion.m_TargetX.t, 1e-5f, 3);
    // The pose is mirrored too: the right foot's goal moved into the left slot.
    EXPECT_NEAR(-right.x(), pose.m_GoalArray[0].m_X.t.x(), 1e-5f);
    // Both mirror flags set: nothing is mirrored.
    clip.clip.muscle.m_Mirror = true;
    clip.EvaluateHuman(input, motion, pose);
    rigtest::ExpectNear4(left, motion.m_TargetX.t, 1e-5f, 3);
}

// A target index below the motion reads as the motion, one past the goals as the last goal (the right hand).
TEST(ClipMuscle, TargetIndicesOutsideTheRangeClampToItsEnds)
{
    std::vector<SlotClip::Curve> curves = MotionCurves(false);
    curves.push_back({kGoalSlot + 0, 0.7f, 0.7f});   // LeftFootT.x
    curves.push_back({kGoalSlot + 21, 0.4f, 0.4f});  // RightHandT.x
    SlotClip clip(curves);
    ClipMuscleInput input = Input(0.2f, 0.4f);
    input.m_TargetTime = 0.6f;
    auto targetOf = [&](int32_t index) {
        input.m_TargetIndex = index;
        MotionOutput motion;
        kinemor::human::HumanPose pose;
        clip.EvaluateHuman(input, motion, pose);
        return motion.m_TargetX;
    };
    const xform now = Motion(0.4f, false);
    const xform motionTarget = targetOf(0);
    ExpectSameTransform(math::xformInvMul(now, Motion(0.6f, false)), motionTarget);
    ExpectSameTransform(motionTarget, targetOf(-1));
    const xform rightHand = targetOf(5);
    const float4 hand = math::xformInvMul(now, xform(float4(0.4f, 0, 0, 0), float4(0, 0, 0, 1), float4(1, 1, 1, 1))).t;
    rigtest::ExpectNear4(hand, rightHand.t, 1e-5f, 3);
    ExpectSameTransform(rightHand, targetOf(7));
}

TEST(ClipMuscle, BodyRootPathWithoutMotionCurves)
{
    SlotClip clip({{kRootSlot + 0, 0, 1}, {kRootSlot + 1, 1, 1}});  // RootT.x 0 → 1, RootT.y 1
    MotionOutput motion;
    kinemor::human::HumanPose pose;
    clip.EvaluateHuman(Input(0.25f, 0.75f), motion, pose);
    // The motion is the body root itself, so the pose's root is the identity in its frame.
    rigtest::ExpectNear4(float4(0.75f, 1, 0, 0), motion.m_MotionX.t, 1e-5f, 3);
    ExpectSameTransform(xform(), pose.m_RootX);
    rigtest::ExpectNear4(float4(0.5f, 0, 0, 0), motion.m_DX.t, 1e-5f, 3);
    // The previous root and feet come from the prev-time pass.
    rigtest::ExpectNear4(float4(0.25f, 1, 0, 0), motion.m_PrevRootX.t, 1e-5f, 3);

    // Keeping the original height makes positions relative to the start's; the level raises them.
    clip.clip.muscle.m_KeepOriginalPositionY = true;
    clip.clip.muscle.m_StartX.t = float4(0, 1, 0, 0);
    clip.clip.muscle.m_Level = 0.25f;
    clip.EvaluateHuman(Input(0.25f, 0.75f), motion, pose);
    EXPECT_NEAR(0.25f, motion.m_MotionX.t.y(), 1e-5f);
    EXPECT_NEAR(0.75f, pose.m_RootX.t.y(), 1e-5f);
}

TEST(GenericRootMotion, AbsentSlotTiltedRotationsAndSettings)
{
    MotionOutput motion;
    KinemorAllocator alloc(kMemAnimation);
    {
        SlotClip none({{kRootSlot, 0, 1}});
        motion.m_MotionStartX.t = float4(9, 9, 9, 0);
        motion.m_DX.t = float4(1, 1, 1, 0);
        EvaluateClipRootMotionDeltaX(none.clip.muscle, Input(0.2f, 0.4f), motion, *none.memory);
        ExpectSameTransform(xform(), motion.m_DX, 0);
        ExpectSameTransform(xform(), motion.m_MotionX, 0);
        EXPECT_EQ(9.0f, motion.m_MotionStartX.t.x());
        EXPECT_EQ(-std::numeric_limits<float>::infinity(), none.memory->m_StreamedClipMemory.m_SeekTime);
    }

    SlotClip clip(MotionCurves(true));
    ClipMuscleConstant& m = clip.clip.muscle;
    m.m_MotionStopX = Motion(1, true);
    EvaluateClipRootMotionDeltaX(m, Input(0.2f, 0.4f), motion, *clip.memory);
    EXPECT_EQ(0.0f, motion.m_MotionX.q.x());
    EXPECT_EQ(0.0f, motion.m_MotionX.q.z());
    rigtest::ExpectNear4(Motion(0.4f, true).t, motion.m_MotionX.t, 1e-5f, 3);
    const xform plainDX = motion.m_DX;
    const xform plainX = motion.m_MotionX;

    // An orientation offset turns the yaw of every transform, not the delta's rotation.
    m.m_OrientationOffsetY = 30;
    EvaluateClipRootMotionDeltaX(m, Input(0.2f, 0.4f), motion, *clip.memory);
    const float4 turn = math::quatAxisAngle(float4(0, 1, 0, 0), 30 * 0.01745329f);
    EXPECT_TRUE(rigtest::SameRotation(math::quatMul(turn, plainX.q), motion.m_MotionX.q));
    EXPECT_TRUE(rigtest::SameRotation(plainDX.q, motion.m_DX.q));
    m.m_OrientationOffsetY = 0;

    // Loop blend of the height: the delta never rises, the motion stays at the start's height.
    m.m_LoopBlendPositionY = true;
    EvaluateClipRootMotionDeltaX(m, Input(0.2f, 0.4f), motion, *clip.memory);
    EXPECT_EQ(0.0f, motion.m_DX.t.y());
    EXPECT_EQ(motion.m_MotionStartX.t.y(), motion.m_MotionX.t.y());
    m.m_LoopBlendPositionY = false;

    // A looping clip wrapping past its stop adds one loop of baked motion.
    m.m_LoopTime = true;
    EvaluateClipRootMotionDeltaX(m, Input(0.9f, 1.1f), motion, *clip.memory);
    auto bake = [](const xform& x) { return xform(x.t, math::quatYaw(x.q), float4(1, 1, 1, 1)); };
    const xform p = bake(Motion(0.9f, true)), c = bake(Motion(1.1f - 1.0f, true)), stop = bake(Motion(1, true));
    const xform start = motion.m_MotionStartX;
    xform expected = math::xformMul(math::xformInvMul(p, stop), math::xformInvMul(start, c));
    expected.q = math::normalize(float4(0, expected.q.y() / expected.q.w(), 0, 1));
    ExpectSameTransform(expected, motion.m_DX);
    ExpectSameTransform(stop, motion.m_MotionStopX);
}

TEST(ClipMuscle, LoopBlendCarriesTargetsWholeLoopsAhead)
{
    SlotClip clip(MotionCurves(false));
    ClipMuscleConstant& m = clip.clip.muscle;
    m.m_MotionStopX = Motion(1, false);
    m.m_LoopTime = true;
    m.m_LoopBlend = true;
    MotionOutput motion;
    kinemor::human::HumanPose pose;
    ClipMuscleInput input = Input(3.2f, 3.4f);
    input.m_TargetTime = 3.6f;
    clip.EvaluateHuman(input, motion, pose);
    const xform now = Motion(3.4f - 3.0f, false);
    ExpectSameTransform(math::xformInvMul(now, Motion(3.6f - 3.0f, false)), motion.m_TargetX);

    // Two whole cycles between now and the target: two loops of motion (start to stop) ahead.
    input = Input(0.2f, 0.4f);
    input.m_TargetTime = 2.5f;
    clip.EvaluateHuman(input, motion, pose);
    const xform loop = Motion(1, false);
    const xform ahead = math::xformMul(math::xformMul(Motion(0.5f, false), loop), loop);
    ExpectSameTransform(math::xformInvMul(Motion(0.4f, false), ahead), motion.m_TargetX, 1e-4f);
}

// Slot indices at or past the clip's curve count read as absent, never past the values.
TEST(ClipMuscle, SlotIndicesPastTheCurvesReadAsAbsent)
{
    SlotClip clip({{kBodyMuscleSlot + 3, 0.5f, 0.5f}});
    ClipMuscleConstant& m = clip.clip.muscle;
    m.m_IndexArray[kBodyMuscleSlot] = 1;
    m.m_IndexArray[kMotionSlot + 6] = 7;
    m.m_IndexArray[kRootSlot] = 1000000;
    const float values[1] = {0.5f};
    kinemor::human::HumanPose pose;
    GetHumanPose(m, values, pose);
    EXPECT_EQ(0.5f, pose.m_DoFArray[3]);
    EXPECT_EQ(0.0f, pose.m_DoFArray[0]);
    EXPECT_EQ(0.0f, pose.m_RootX.t.x());
    const kinemor::animation::ValueDelta deltas[1] = {{0.25f, 0.75f}};
    m.m_ValueArrayDeltaCount = 1;
    GetHumanPose(m, deltas, pose);
    EXPECT_EQ(0.25f, pose.m_DoFArray[3]);
    EXPECT_EQ(0.0f, pose.m_DoFArray[0]);
    // A motion rotation of zero length reads as the identity.
    ExpectSameTransform(xform(), EvaluateMotion(m, *clip.memory, 0.5f), 0);
}
