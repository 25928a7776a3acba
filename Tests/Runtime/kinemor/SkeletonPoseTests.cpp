// Skeleton poses: creation and copies, node lookups, chain recomputation, muscle values of a joint and
// the two-bone limb solver.
#include <gtest/gtest.h>

#include <random>

#include "Runtime/kinemor/skeleton/SkeletonPoseOps.h"
#include "Tests/Runtime/kinemor/PoseExpect.h"
#include "Tests/Runtime/kinemor/RigFixture.h"

using namespace kinemor::skeleton;
using math::float4;
using math::xform;
using rigtest::MakeAxes;
using rigtest::TestRig;

namespace
{
// Angles are in radians. A pure x rotation is used for the joint tests because it should show up
// in the first muscle value and leave the second at zero.
float4 AboutX(float angle) { return math::quatAxisAngle(float4(1, 0, 0, 0), angle); }

// A chain of `count` nodes, each one unit along x from its parent.
void BuildChain(TestRig& rig, int count)
{
    // For i = 0 the parent index is -1, which marks the root, and the offset is zero. AddNode
    // numbers nodes in call order, so node i hangs from node i - 1.
    for (int i = 0; i < count; ++i)
        rig.AddNode(i - 1, float4(i ? 1.0f : 0.0f, 0, 0, 0));
    // Bind stores raw pointers into the rig's vectors, so it has to follow the last AddNode: a
    // later push_back could reallocate them and leave the skeleton and pose dangling.
    rig.Bind();
}
} // namespace

TEST(SkeletonPose, CreateCopyAndLookups)
{
    KinemorAllocator alloc(kMemAnimation);
    TestRig empty;
    // Binding a rig without nodes gives a count of 0 and null arrays, the smallest skeleton a pose
    // can be created for.
    empty.Bind();
    SkeletonPose* none = CreateSkeletonPose(&empty.skeleton, alloc);
    EXPECT_EQ(0u, none->m_Count);
    EXPECT_TRUE(none->m_X.IsNull());
    SkeletonPoseComputeGlobal(&empty.skeleton, none, none);  // nothing to compute, nothing read
    DestroySkeletonPose(none, alloc);
    DestroySkeletonPose(nullptr, alloc);

    TestRig ten, six;
    BuildChain(ten, 10);
    BuildChain(six, 6);
    SkeletonPose* big = CreateSkeletonPose(&ten.skeleton, alloc);
    SkeletonPose* small = CreateSkeletonPose(&six.skeleton, alloc);
    rigtest::ExpectNear4(float4(0, 0, 0, 1), big->m_X[9].q, 0);
    rigtest::ExpectNear4(float4(1, 1, 1, 1), big->m_X[9].s, 0);
    // Each node gets its own index as x, so a value found after a copy tells which node it came
    // from.
    for (uint32_t i = 0; i < 10; ++i)
        big->m_X[i].t = float4(float(i), 0, 0, 0);
    // The poses differ in size, so the copy has to stop at the smaller count. Here 10 nodes go
    // into 6, and node 5 arrives with x = 5.
    SkeletonPoseCopy(big, small);
    EXPECT_EQ(5.0f, small->m_X[5].t.x());
    for (uint32_t i = 0; i < 6; ++i)
        small->m_X[i].t = float4(100.0f + i, 0, 0, 0);
    // In the other direction only nodes 0 to 5 are overwritten: node 5 becomes 105 while node 6
    // keeps its old 6.
    SkeletonPoseCopy(small, big);
    EXPECT_EQ(105.0f, big->m_X[5].t.x());
    EXPECT_EQ(6.0f, big->m_X[6].t.x());

    // The indices name destination nodes: source node 0 (x = 100) lands in node 7 and source node
    // 1 (x = 101) in node 2.
    const int32_t index[2] = {7, 2};
    SkeletonPoseCopy(small, big, 2, index);
    EXPECT_EQ(100.0f, big->m_X[7].t.x());
    EXPECT_EQ(101.0f, big->m_X[2].t.x());
    // With a count of zero the index array may be null.
    SkeletonPoseCopy(small, big, 0, nullptr);
    DestroySkeletonPose(big, alloc);
    DestroySkeletonPose(small, alloc);

    // Two nodes share an identifier, and the lookup has to return the lower index. Writing the
    // vector elements in place is enough, because the skeleton points at the same storage.
    ten.ids[3] = ten.ids[7] = 4242;
    EXPECT_EQ(3, SkeletonFindNode(&ten.skeleton, 4242));
    // Default identifiers are (index + 1) * 101, so 7 matches no node, even though it is a valid
    // index.
    EXPECT_EQ(-1, SkeletonFindNode(&ten.skeleton, 7));

    // Nodes 1 and 4 of `six` both name node 2 of `ten`: the reverse map keeps the higher.
    six.ids[1] = six.ids[4] = ten.ids[2];
    // One entry per node of the skeleton each map is indexed by: `forward` has 6 for `six`,
    // `reverse` has 10 for `ten`.
    int32_t forward[6], reverse[10];
    SkeletonBuildIndexArray(forward, &six.skeleton, &ten.skeleton);
    EXPECT_EQ(2, forward[1]);
    EXPECT_EQ(2, forward[4]);
    // Node 3 has the same default identifier in both rigs, but `ten` had its own replaced by 4242
    // above, so nothing matches here.
    EXPECT_EQ(-1, forward[3]);
    SkeletonBuildReverseIndexArray(reverse, forward, &six.skeleton, &ten.skeleton);
    // Node 2 of `six` carries this identifier by default too, so nodes 1, 2 and 4 all map here and
    // the highest of them stays.
    EXPECT_EQ(4, reverse[2]);
    EXPECT_EQ(-1, reverse[3]);
}

TEST(SkeletonPose, GlobalAndLocalAlongChains)
{
    TestRig rig;
    BuildChain(rig, 4);
    // The root stays unrotated, and each later node turns another 0.5 about z.
    for (int i = 1; i < 4; ++i)
        rig.reference[i].q = math::quatAxisAngle(float4(0, 0, 1, 0), 0.5f);
    // The scale sits in the middle of the chain, so recovering node 3's local transform also has
    // to undo its parent's scale.
    rig.reference[2].s = float4(2, 2, 2, 1);
    std::vector<xform> globals(4), locals(4);
    // These records only point into the two vectors, which are sized beforehand and must not be
    // resized while the poses are in use.
    SkeletonPose global, local;
    global.m_Count = local.m_Count = 4;
    global.m_X = globals.data();
    local.m_X = locals.data();
    SkeletonPoseComputeGlobal(&rig.skeleton, &rig.pose, &global);

    // The stop index equal to the index recomputes that node only, from its parent's global.
    std::vector<xform> copy = globals;
    // Both the parent and the node itself are spoiled. If the parent still reads 99 after the
    // call, the walk did not go above the stop index.
    globals[2].t = float4(99, 99, 99, 0);
    globals[3].t = float4(77, 77, 77, 0);
    SkeletonPoseComputeGlobal(&rig.skeleton, &rig.pose, &global, 3, 3);
    EXPECT_EQ(99.0f, globals[2].t.x());
    // Node 3 was just computed from the spoiled parent, so the good globals are put back before
    // its value is checked.
    globals = copy;
    globals[3].t = float4(7, 7, 7, 0);
    SkeletonPoseComputeGlobal(&rig.skeleton, &rig.pose, &global, 3, 3);
    rigtest::ExpectNear4(copy[3].t, globals[3].t, 1e-5f);
    // Reaching the root before the stop copies the root's local.
    globals[0].t = float4(5, 5, 5, 0);
    // With stop 2 only nodes 2 and 3 are recomputed. Node 2 builds on the global of node 1, which
    // is still good, and the altered root stays at 5.
    SkeletonPoseComputeGlobal(&rig.skeleton, &rig.pose, &global, 3, 2);
    EXPECT_EQ(5.0f, globals[0].t.x());
    // No node has index -5, so the walk runs up to the root, restores it from its local transform
    // and then recomputes nodes 1 to 3.
    SkeletonPoseComputeGlobal(&rig.skeleton, &rig.pose, &global, 3, -5);
    rigtest::ExpectNear4(copy[0].t, globals[0].t, 0);
    rigtest::ExpectNear4(copy[3].t, globals[3].t, 1e-5f);

    // Local from global walks back to the stop and inverts every step, scale included.
    SkeletonPoseComputeLocal(&rig.skeleton, &global, &local, 3, 0);
    for (int i = 0; i < 4; ++i)
    {
        rigtest::ExpectNear4(rig.reference[i].t, locals[i].t, 1e-5f);
        // Rotations have their own comparison because q and -q are different numbers for the same
        // rotation.
        EXPECT_TRUE(rigtest::SameRotation(rig.reference[i].q, locals[i].q));
        rigtest::ExpectNear4(rig.reference[i].s, locals[i].s, 1e-5f);
    }
    // The rotation-only forms leave translations alone.
    locals[3].t = float4(8, 8, 8, 0);
    locals[3].q = AboutX(0.2f);
    // Node 3 now has a new local rotation and a local translation of 8. Its global rotation must
    // become the parent's rotation times the new one, while its global translation keeps the
    // earlier value.
    SkeletonPoseComputeGlobalQ(&rig.skeleton, &local, &global, 3, 3);
    EXPECT_TRUE(rigtest::SameRotation(math::quatMul(copy[2].q, AboutX(0.2f)), globals[3].q));
    rigtest::ExpectNear4(copy[3].t, globals[3].t, 1e-5f);
    // The local rotation is cleared first, so the 0.2 expected below can only come from the call.
    locals[3].q = float4(0, 0, 0, 1);
    SkeletonPoseComputeLocalQ(&rig.skeleton, &global, &local, 3, 3);
    EXPECT_TRUE(rigtest::SameRotation(AboutX(0.2f), locals[3].q));
    EXPECT_EQ(8.0f, locals[3].t.x());
}

TEST(SkeletonPose, MuscleValuesOfOneJoint)
{
    TestRig rig;
    rig.AddNode(-1, float4(0, 0, 0, 0));
    const int plain = rig.AddNode(0, float4(1, 0, 0, 0));
    rig.AddAxes(MakeAxes(float4(-1, -1, -1, 0), float4(1, 1, 1, 0), 0));
    // The last argument is the index of the axes added just before. The node called `plain` keeps
    // the default of -1, which means no axes.
    const int joint = rig.AddNode(0, float4(1, 0, 0, 0), 0, 0);
    rig.Bind();
    // The reference stays valid because no axes are added after this, and changes through it reach
    // the skeleton, which points at the same array.
    math::Axes& axes = rig.axes[0];

    struct Case
    {
        float angle, minimum, maximum, expected;
    } cases[] = {
        {0.5f, -1, 1, 0.5f},     // within limits ±1 the value is the angle
        {-1.0f, -2, 1, -0.5f},   // negative angles scale by the minimum
        {-1.0f, 0, 1, 0.0f},     // a minimum of exactly 0 pins negative angles
        {-0.4f, 0.5f, 1, -0.4f}, // a positive minimum passes them through
        {0.3f, -1, 0, 0.0f},     // a maximum of 0 pins positive ones
    };
    for (const Case& c : cases)
    {
        axes.m_Limit.m_Min = float4(c.minimum, -1, -1, 0);
        // Only the x limits vary. An angle of -1 with a minimum of -2 gives -1 / 2 = -0.5, so the
        // size of the limit divides and the sign of the angle is kept.
        axes.m_Limit.m_Max = float4(c.maximum, 1, 1, 0);
        rig.reference[joint].q = AboutX(c.angle);
        const float4 values = SkeletonGetDoF(&rig.skeleton, &rig.pose, joint);
        EXPECT_NEAR(c.expected, values.x(), 1e-5f) << c.angle << " " << c.minimum;
        EXPECT_NEAR(0, values.y(), 1e-6f);
        EXPECT_EQ(0.0f, values.w());
    }

    // Without axes: half-angle tangents, a w of 0 divided as 1e-6.
    rig.reference[plain].q = float4(1, 0, 0, 0);
    // 1 / 1e-6 is 1e6. Neighbouring floats there are 0.0625 apart, which is why the tolerance is
    // as wide as 1.
    EXPECT_NEAR(1e6f, SkeletonGetDoF(&rig.skeleton, &rig.pose, plain).x(), 1.0f);
    // A value of 1 is the tangent of half the angle: the half angle is 45°, so the joint turns 90°
    // about x.
    SkeletonSetDoF(&rig.skeleton, &rig.pose, float4(1, 0, 0, 0), plain);
    EXPECT_TRUE(rigtest::SameRotation(AboutX(1.5707963f), rig.reference[plain].q));

    // Types 0 to 2 invert under random frames, signs (any magnitude) and limits.
    std::mt19937 random(81);
    std::uniform_real_distribution<float> unit(-1, 1);
    auto randomRotation = [&](float scale) {
        // The w of 1 keeps the length away from zero and bounds the turn: with scale 0.5 each
        // half-angle tangent is at most 0.5, about 53° per axis.
        return math::normalize(float4(unit(random) * scale, unit(random) * scale, unit(random) * scale, 1));
    };
    for (uint32_t type = 0; type < 3; ++type)
        for (int n = 0; n < 100; ++n)
        {
            axes.m_Type = type;
            axes.m_PreQ = randomRotation(1);
            axes.m_PostQ = randomRotation(1);
            axes.m_Sgn = float4(unit(random) < 0 ? -3.0f : 0.5f, unit(random) < 0 ? -1.0f : 2.0f,
                                unit(random) < 0 ? -0.25f : 1.0f, 1);
            // The product of two draws lies between -1 and 1, so the x minimum runs from -1.2 to
            // 0.8 and also covers positive minimums.
            axes.m_Limit.m_Min = float4(-0.2f - unit(random) * unit(random), -0.5f, -1.5f, 0);
            axes.m_Limit.m_Max = float4(0.3f, 0.6f + unit(random) * 0.1f, 1.1f, 0);
            // Joint-frame rotations within about ±60° per axis, where the tangent's rational form is exact
            // to single precision.
            const float4 q = math::normalize(
                math::quatMul(math::quatMul(axes.m_PreQ, randomRotation(0.5f)), math::quatConj(axes.m_PostQ)));
            // Since q is pre * r * conj(post), undoing both frames gives back the small rotation
            // r. The random frames therefore cannot push the joint out of the range described
            // above.
            rig.reference[joint].q = q;
            const float4 values = SkeletonGetDoF(&rig.skeleton, &rig.pose, joint);
            // The pose is reset to identity, so a set that wrote nothing would fail the
            // comparison.
            rig.reference[joint].q = float4(0, 0, 0, 1);
            SkeletonSetDoF(&rig.skeleton, &rig.pose, values, joint);
            EXPECT_TRUE(rigtest::SameRotation(q, rig.reference[joint].q, 2e-5f)) << "type " << type << " case " << n;
        }

    // Type 3 takes the values as Euler angles, and reads them back through the limits.
    axes = MakeAxes(float4(-2, -2, -2, 0), float4(2, 2, 2, 0), 3);
    SkeletonSetDoF(&rig.skeleton, &rig.pose, float4(0.3f, 0.2f, -0.4f, 0), joint);
    // The product is z * (y * x), so the x rotation is applied first and z last.
    const float4 euler = math::quatMul(math::quatAxisAngle(float4(0, 0, 1, 0), -0.4f),
                                       math::quatMul(math::quatAxisAngle(float4(0, 1, 0, 0), 0.2f), AboutX(0.3f)));
    EXPECT_TRUE(rigtest::SameRotation(euler, rig.reference[joint].q));
    // Reading divides by the limit of 2, so 0.3 comes back as 0.15. For this type a get does not
    // return the values that were set.
    rigtest::ExpectNear4(float4(0.15f, 0.1f, -0.2f, 0), SkeletonGetDoF(&rig.skeleton, &rig.pose, joint), 1e-5f);
    // Translation and scale stay.
    rigtest::ExpectNear4(float4(1, 0, 0, 0), rig.reference[joint].t, 0);
}

TEST(SkeletonPose, AlignTurnsTheJointXAxisOntoTheReference)
{
    TestRig rig;
    rig.AddNode(-1, float4(0, 0, 0, 0));
    rig.AddAxes(MakeAxes(float4(-1, -1, -1, 0), float4(1, 1, 1, 0)));
    // A PostQ other than identity makes the joint's x axis differ from the node's own, so aligning
    // the wrong axis would be noticed.
    rig.axes[0].m_PostQ = math::quatAxisAngle(float4(0, 1, 0, 0), 0.3f);
    rig.AddNode(0, float4(1, 0, 0, 0), 0, 0);
    rig.Bind();
    const float4 reference = math::quatAxisAngle(math::normalize(float4(1, 2, 3, 0)), 1.1f);
    float4 rotation = math::quatAxisAngle(float4(0, 0, 1, 0), -0.7f);
    SkeletonAlign(&rig.skeleton, reference, rotation, 1);
    const float4 postQ = rig.axes[0].m_PostQ;
    // Both sides are the image of the joint's x axis, under the reference and under the result.
    // Any twist about that axis is left unchecked.
    rigtest::ExpectNear4(math::quatMulVec(math::quatMul(reference, postQ), float4(1, 0, 0, 0)),
                math::quatMulVec(math::quatMul(rotation, postQ), float4(1, 0, 0, 0)), 1e-5f, 3);
    float4 unchanged = rotation;
    // Node 0 has no axes, so there is no joint axis to align and the rotation must come back
    // exactly as passed.
    SkeletonAlign(&rig.skeleton, reference, unchanged, 0);
    rigtest::ExpectNear4(rotation, unchanged, 0);
}

namespace
{
// Root, top at the origin, middle one unit along x, end one unit further, slightly bent.
struct Limb : ::testing::Test
{
    void SetUp() override
    {
        rig.AddNode(-1, float4(0, 0, 0, 0));
        rig.AddNode(0, float4(0, 0, 0, 0));
        rig.AddNode(1, float4(1, 0, 0, 0));
        rig.AddNode(2, float4(1, 0, 0, 0));
        rig.reference[2].q = math::quatAxisAngle(float4(0, 0, 1, 0), 0.4f);
        rig.Bind();
        // The vector is sized before its data pointer is taken.
        globals.resize(4);
        global.m_Count = 4;
        global.m_X = globals.data();
        SkeletonPoseComputeGlobal(&rig.skeleton, &rig.pose, &global);
    }
    // rig.pose points at rig.reference, so writing a reference transform in these tests edits the
    // local pose directly.
    TestRig rig;
    std::vector<xform> globals;
    SkeletonPose global;
};
} // namespace

TEST_F(Limb, StretchGrowsOnlyBeyondTheThreshold)
{
    const float limb = 2.0f;
    struct Case
    {
        // The limb may grow by at most the 0.05 passed below: a ratio of 1.5 gives the same factor
        // as 1.05. At 0.95 nothing has changed yet.
        float ratio, factor;
    } cases[] = {{0.9f, 1.0f}, {0.95f, 1.0f}, {1.0f, 1.0125f}, {1.05f, 1.05f}, {1.5f, 1.05f}};
    for (const Case& c : cases)
    {
        // The call lengthens the local translations in place, so both segments go back to 1 before
        // each case; otherwise the growth would add up.
        rig.reference[2].t = float4(1, 0, 0, 0);
        rig.reference[3].t = float4(1, 0, 0, 0);
        SkeletonPoseComputeGlobal(&rig.skeleton, &rig.pose, &global);
        // The ratio is against the sum of the segments, not the bent limb's reach.
        const float4 goalAtRatio(0, c.ratio * limb, 0, 0);
        Skeleton2BoneAdjustLength(&rig.skeleton, 1, 2, 3, goalAtRatio, 0.05f, &rig.pose, &global);
        EXPECT_NEAR(c.factor, rig.reference[2].t.x(), 1e-5f) << c.ratio;
        EXPECT_NEAR(c.factor, rig.reference[3].t.x(), 1e-5f) << c.ratio;
    }
}

TEST_F(Limb, TwoBoneIKReachesAndWeightZeroRestores)
{
    // The goals lie about 1.53, 1.22 and 1.22 from the top joint, within the limb's length of 2,
    // so each can be reached exactly.
    const float4 goals[] = {float4(1.2f, 0.9f, 0.3f, 0), float4(0.2f, -1.1f, 0.5f, 0), float4(-0.5f, 0.5f, 1.0f, 0)};
    for (const float4& goal : goals)
    {
        // The solver changes these local rotations, so each goal starts again from the same
        // slightly bent limb.
        rig.reference[1].q = float4(0, 0, 0, 1);
        rig.reference[2].q = math::quatAxisAngle(float4(0, 0, 1, 0), 0.4f);
        SkeletonPoseComputeGlobal(&rig.skeleton, &rig.pose, &global);
        Skeleton2BoneIK(&rig.skeleton, 1, 2, 3, goal, 1.0f, &rig.pose, &global);
        // Recomputing the globals from the local pose checks the rotations the solver left behind,
        // not what it may have written to the globals.
        SkeletonPoseComputeGlobal(&rig.skeleton, &rig.pose, &global);
        rigtest::ExpectNear4(goal, globals[3].t, 1e-4f, 3);
    }

    // Both joints start away from identity, so keeping the old rotations can be told apart from
    // resetting them.
    const float4 top0 = math::quatAxisAngle(math::normalize(float4(0, 1, 1, 0)), 0.3f);
    const float4 middle0 = math::quatAxisAngle(float4(0, 0, 1, 0), 0.4f);
    rig.reference[1].q = top0;
    rig.reference[2].q = middle0;
    SkeletonPoseComputeGlobal(&rig.skeleton, &rig.pose, &global);
    Skeleton2BoneIK(&rig.skeleton, 1, 2, 3, goals[0], 0.0f, &rig.pose, &global);
    EXPECT_TRUE(rigtest::SameRotation(top0, rig.reference[1].q));
    EXPECT_TRUE(rigtest::SameRotation(middle0, rig.reference[2].q));

    // A straight limb has no bend plane: it is aimed, and stays finite.
    rig.reference[1].q = float4(0, 0, 0, 1);
    rig.reference[2].q = float4(0, 0, 0, 1);
    SkeletonPoseComputeGlobal(&rig.skeleton, &rig.pose, &global);
    Skeleton2BoneIK(&rig.skeleton, 1, 2, 3, float4(0, 5, 0, 0), 1.0f, &rig.pose, &global);
    SkeletonPoseComputeGlobal(&rig.skeleton, &rig.pose, &global);
    // The goal is 5 away but the limb is only 2 long, so the end stops at 2 along the same
    // direction.
    rigtest::ExpectNear4(float4(0, 2, 0, 0), globals[3].t, 1e-4f, 3);
}
