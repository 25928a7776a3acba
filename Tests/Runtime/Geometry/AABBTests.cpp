// Tests of box corners, containment, distance, union and transforms.
#include <gtest/gtest.h>

#include "Runtime/Geometry/AABB.h"

namespace
{
// Checks the two box types, AABB held as centre and extent (half the size) and MinMaxAABB held as
// two corners, against values worked out by hand. The transform test also compares the quaternion,
// matrix and corner-by-corner routes with one another, so an error in one of them shows as a
// disagreement. Results that involve rotation are compared approximately, while the simpler ones
// must match exactly.
TEST(AABB, VertexOrdersOfBothBoxTypes)
{
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 2, 3));
    Vector3f v[8];
    box.GetVertices(v);
    // The bits of the index choose the side: bit 0 for x, bit 1 for y, bit 2 for z. Index 5 is 101
    // in binary, giving +x, -y, +z.
    EXPECT_EQ(v[0], Vector3f(-1, -2, -3));
    EXPECT_EQ(v[1], Vector3f(1, -2, -3));
    EXPECT_EQ(v[2], Vector3f(-1, 2, -3));
    EXPECT_EQ(v[5], Vector3f(1, -2, 3));
    EXPECT_EQ(v[7], Vector3f(1, 2, 3));

    const MinMaxAABB minMax(Vector3f(-1, -2, -3), Vector3f(1, 2, 3));
    minMax.GetVertices(v);
    // This type goes round the z-min face and then the z-max face, so indices 2 and 3 are swapped
    // compared with the order above. Code that indexes corners cannot switch between the types
    // unchanged.
    const Vector3f ring[8] = {Vector3f(-1, -2, -3), Vector3f(1, -2, -3), Vector3f(1, 2, -3), Vector3f(-1, 2, -3),
                              Vector3f(-1, -2, 3),  Vector3f(1, -2, 3),  Vector3f(1, 2, 3),  Vector3f(-1, 2, 3)};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(v[i], ring[i]) << i;
}

TEST(AABB, InsideAndSquaredDistance)
{
    const AABB box(Vector3f(1, 1, 1), Vector3f(1, 1, 1));
    struct Case
    {
        Vector3f point;
        bool inside;
        float sqrDistance;
    };
    // The box spans 0 to 2 on each axis and its surface counts as inside. For (3, 4, -1) the
    // overshoots are 1, 2 and 1, whose squares sum to 6.
    const Case cases[] = {
        {Vector3f(1, 1, 1), true, 0.0f},
        {Vector3f(2, 1, 1), true, 0.0f}, // on a face
        {Vector3f(0, 0, 0), true, 0.0f}, // on a corner
        {Vector3f(3, 1, 1), false, 1.0f},
        {Vector3f(-1, 1, 1), false, 1.0f},
        {Vector3f(3, 4, -1), false, 1.0f + 4.0f + 1.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(box.IsInside(c.point), c.inside) << c.point.x << "," << c.point.y << "," << c.point.z;
        EXPECT_FLOAT_EQ(CalculateSqrDistance(c.point, box), c.sqrDistance);
    }
}

TEST(AABB, EncapsulateGrowsToHoldPoint)
{
    AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // On x the span -1 to 1 becomes -1 to 3, so the centre moves to 1 and the extent grows to 2.
    // The far side stays where it was.
    box.Encapsulate(Vector3f(3, 0, 0));
    EXPECT_EQ(box.m_Center, Vector3f(1, 0, 0));
    EXPECT_EQ(box.m_Extent, Vector3f(2, 1, 1));
    box.Encapsulate(Vector3f(0, 0, 0)); // already inside
    EXPECT_EQ(box.m_Extent, Vector3f(2, 1, 1));
}

TEST(AABB, AddAABBTreatsEmptyBoxesAsNothing)
{
    // A default-constructed box is the empty one: it is not valid and adds nothing to a union.
    const MinMaxAABB empty;
    const MinMaxAABB a(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    const MinMaxAABB b(Vector3f(-1, 0.5f, 0), Vector3f(0.5f, 2, 0.5f));
    EXPECT_EQ(AddAABB(empty, a), a);
    EXPECT_EQ(AddAABB(a, empty), a);
    EXPECT_EQ(AddAABB(empty, empty), empty);
    EXPECT_FALSE(AddAABB(empty, empty).IsValid());
    EXPECT_EQ(AddAABB(a, b), MinMaxAABB(Vector3f(-1, 0, 0), Vector3f(1, 2, 1)));
}

TEST(AABB, Transforms)
{
    const AABB box(Vector3f(1, 0, 0), Vector3f(2, 1, 0.5f));
    const Quaternionf quarterZ = AxisAngleToQuaternion(Vector3f::zAxis, kHalfPI);
    const Vector3f position(10, 0, 0);

    AABB rotated;
    TransformAABB(box, position, quarterZ, rotated);
    // The quarter turn takes x to y, so the x and y extents swap. The centre (1, 0, 0) turns to
    // (0, 1, 0) and then moves by the position to (10, 1, 0).
    EXPECT_TRUE(CompareApproximately(rotated.m_Extent, Vector3f(1, 2, 0.5f)));
    EXPECT_TRUE(CompareApproximately(rotated.m_Center, Vector3f(10, 1, 0)));

    Matrix4x4f m;
    m.SetTRS(position, quarterZ, Vector3f(1, 1, 1));
    AABB byMatrix, slow;
    TransformAABB(box, m, byMatrix);
    TransformAABBSlow(box, m, slow);
    EXPECT_TRUE(CompareApproximately(byMatrix.m_Extent, rotated.m_Extent));
    EXPECT_TRUE(CompareApproximately(byMatrix.m_Center, rotated.m_Center));
    EXPECT_TRUE(CompareApproximately(slow.m_Extent, rotated.m_Extent));
    EXPECT_TRUE(CompareApproximately(slow.m_Center, rotated.m_Center));

    // A 45 degree turn: the fast form and the corner form agree on the grown box.
    const Quaternionf eighth = AxisAngleToQuaternion(Vector3f::zAxis, kPI / 4.0f);
    // The scale applies before the turn: extents (4, 1, 0.5) give (4 + 1) * 0.707, about 3.54, on
    // both x and y.
    m.SetTRS(position, eighth, Vector3f(2, 1, 1));
    TransformAABB(box, m, byMatrix);
    TransformAABBSlow(box, m, slow);
    EXPECT_TRUE(CompareApproximately(byMatrix.m_Extent, slow.m_Extent, 1e-4f));
    EXPECT_TRUE(CompareApproximately(byMatrix.m_Center, slow.m_Center, 1e-4f));

    AABB back;
    // The round trip restores the box because a quarter turn only swaps axes. After a 45 degree
    // turn the enclosing box has grown, and going back would not shrink it.
    InverseTransformAABB(rotated, position, quarterZ, back);
    EXPECT_TRUE(CompareApproximately(back.m_Extent, box.m_Extent));
    EXPECT_TRUE(CompareApproximately(back.m_Center, box.m_Center));
}
} // namespace
