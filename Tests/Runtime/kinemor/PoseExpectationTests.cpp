// Values with no numbers of their own, checked against an independent model of their formulas
// (make_pose_expectations.py): muscle values of the four joint decompositions, the limb solver at half
// weight, and generic root motion under the orientation, level and keep-original settings.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/kinemor/animation/ClipMuscle.h"
#include "Runtime/kinemor/skeleton/SkeletonPoseOps.h"
#include "Tests/Runtime/kinemor/ClipFixture.h"
#include "Tests/Runtime/kinemor/PoseExpect.h"
#include "Tests/Runtime/kinemor/RigFixture.h"

namespace
{
#include "Tests/Runtime/kinemor/PoseExpectations.inc"

// Taking the array by reference fixes its length, so an expectation with another number of values
// does not compile.
math::float4 Load4(const float (&v)[4]) { return math::float4(v[0], v[1], v[2], v[3]); }
// The last lane is set to 0, as the translations and points in these tests have it.
math::float4 Load3(const float (&v)[3]) { return math::float4(v[0], v[1], v[2], 0); }
} // namespace

using namespace kinemor::skeleton;
using math::float4;
using math::xform;

TEST(PoseExpectations, MuscleValuesOfEveryDecomposition)
{
    rigtest::TestRig rig;
    rig.AddNode(-1, float4(0, 0, 0, 0));
    rig.AddAxes(rigtest::MakeAxes(float4(-0.6f, -0.8f, -1.4f, 0), float4(0.7f, 0.9f, 1.2f, 0)));
    rig.AddNode(0, float4(0, 0, 0, 0), 0, 0);
    rig.Bind();
    math::Axes& axes = rig.axes[0];
    axes.m_PreQ = Load4(kDoFPreQ);
    axes.m_PostQ = Load4(kDoFPostQ);
    // The signs differ between the axes, so a sign that is dropped or applied to the wrong axis
    // changes the result.
    axes.m_Sgn = float4(1, -1, 1, 1);
    rig.reference[1].q = Load4(kDoFQ);
    // The position in this list is the decomposition type, which the loop writes to the axes.
    const float* expected[4] = {kDoFType0, kDoFType1, kDoFType2, kDoFType3};
    for (uint32_t type = 0; type < 4; ++type)
    {
        axes.m_Type = type;
        // The last type is checked with wider, symmetric limits. They stay in the axes afterwards,
        // so this type has to run after the others, whose expected values rest on the limits set
        // at the top.
        if (type == 3)
            axes.m_Limit = rigtest::MakeAxes(float4(-2, -2, -2, 0), float4(2, 2, 2, 0)).m_Limit;
        const float4 values = SkeletonGetDoF(&rig.skeleton, &rig.pose, 1);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(expected[type][i], values[i], 2e-5f) << "type " << type << " axis " << i;
    }
}

TEST(PoseExpectations, TwoBoneLimbAtHalfWeight)
{
    rigtest::TestRig rig;
    rig.AddNode(-1, float4(0, 0, 0, 0));
    rig.AddNode(0, float4(0, 0, 0, 0));
    rig.AddNode(1, float4(1, 0, 0, 0));
    rig.AddNode(2, float4(1, 0, 0, 0));
    // The middle joint starts bent, so the solver begins from a limb that is not straight. Both
    // bones are one unit long, which puts the farthest reachable goal 2 units from the top joint.
    rig.reference[2].q = math::quatAxisAngle(float4(0, 0, 1, 0), 0.4f);
    rig.Bind();
    std::vector<xform> globals(4);
    SkeletonPose global;
    global.m_Count = 4;
    global.m_X = globals.data();
    // The solver takes global transforms besides the local pose, so they have to be computed from
    // the bent pose first. The array needs one entry per node, here 4.
    SkeletonPoseComputeGlobal(&rig.skeleton, &rig.pose, &global);
    Skeleton2BoneIK(&rig.skeleton, 1, 2, 3, Load3(kLimbGoal), 0.5f, &rig.pose, &global);
    // The solver works on rig.pose, and its result is read back through rig.reference. Half weight
    // leaves the joints between their old rotations and the full solution, so both are compared
    // with modelled values.
    EXPECT_TRUE(rigtest::SameRotation(Load4(kLimbHalfTopQ), rig.reference[1].q, 1e-6f));
    EXPECT_TRUE(rigtest::SameRotation(Load4(kLimbHalfMiddleQ), rig.reference[2].q, 1e-6f));
}

TEST(PoseExpectations, GenericRootMotionUnderSettings)
{
    using namespace kinemor::animation;
    // Motion curves T(t) = (2t, 0.5t, t), Q(t) = normalize(0.2t, 0.5t, 0, 1) over one second.
    cliptest::TestClip clip;
    // Slots 0 to 2 take the translation and 3 to 6 the rotation. Slot 5, the rotation's z, gets no
    // curve because Q(t) has 0 there.
    const int slots[] = {0, 1, 2, 3, 4, 6};
    const float first[] = {0, 0, 0, 0, 0, 1}, second[] = {2, 0.5f, 1, 0.2f, 0.5f, 1};
    // Samples are stored frame by frame: the six curve values of time 0, then the six of time 1.
    // The rotation is stored unnormalized, with w at 1 in both frames.
    for (int frame = 0; frame < 2; ++frame)
        for (int i = 0; i < 6; ++i)
            clip.dense.push_back(frame ? second[i] : first[i]);
    // The index runs from slot to curve, so slot 6 refers to curve 5.
    for (int i = 0; i < 6; ++i)
        clip.muscle.m_IndexArray[slots[i]] = i;
    clip.Bind(0, 6, 2, 1, 0);
    ClipMuscleConstant& m = clip.muscle;
    m.m_StopTime = 1;
    m.m_LoopTime = true;
    m.m_OrientationOffsetY = 30;
    m.m_Level = 0.25f;
    // The keep-original settings are mixed on purpose of coverage: orientation and XZ are kept
    // while Y is not, so treating them as one switch would give other numbers.
    m.m_KeepOriginalOrientation = true;
    m.m_KeepOriginalPositionY = false;
    m.m_KeepOriginalPositionXZ = true;
    m.m_MotionStartX = xform(Load3(kRootStartT), Load4(kRootStartQ), float4(1, 1, 1, 1));
    // The stop transform is the curves' value at t = 1 and has to follow them if they change.
    m.m_MotionStopX = xform(float4(2, 0.5f, 1, 0), math::normalize(float4(0.2f, 0.5f, 0, 1)), float4(1, 1, 1, 1));

    KinemorAllocator alloc(kMemAnimation);
    ClipMemory* memory = CreateClipMemory(&clip.clip, 6, alloc);
    ClipMuscleInput input;
    // Both times lie in the second pass of the one-second loop, at 0.1 and 0.9 within the clip.
    // The delta thus covers 0.8 of a pass and crosses no loop boundary.
    input.m_PreviousTime = 1.1f;
    input.m_Time = 1.9f;
    MotionOutput motion;
    EvaluateClipRootMotionDeltaX(m, input, motion, *memory);
    // The memory goes back to the allocator it came from; the checks below read only the motion
    // output.
    DestroyClipMemory(memory, alloc);

    rigtest::ExpectNear4(Load3(kRootStartAdjustedT), motion.m_MotionStartX.t, 1e-5f, 3);
    rigtest::ExpectNear4(Load3(kRootMotionXT), motion.m_MotionX.t, 2e-5f, 3);
    EXPECT_TRUE(rigtest::SameRotation(Load4(kRootMotionXQ), motion.m_MotionX.q, 1e-6f));
    rigtest::ExpectNear4(Load3(kRootDXT), motion.m_DX.t, 2e-5f, 3);
    EXPECT_TRUE(rigtest::SameRotation(Load4(kRootDXQ), motion.m_DX.q, 1e-6f));
}
