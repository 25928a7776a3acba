// Tests for the ray-cast batch box helpers and the module interfaces' null-until-registered rule.
#include <gtest/gtest.h>

#include <limits>

#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Interfaces/IAnimationStateNetworkProvider.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Interfaces/ITerrainManager.h"

// Checks that the module getters return null while nothing is registered, and that IRaycast's two
// box helpers handle their edge cases. The first test also registers a stub ray-caster and takes
// it away again, because the registration outlives the test while the stub does not. The other two
// call static helpers, one folding a batch of rays into a single box, the other comparing one ray
// with a list of boxes.
TEST(ModuleInterfacesTest, GettersAreNullUntilAModuleRegisters)
{
    EXPECT_EQ(GetIAudio(), nullptr);
    EXPECT_EQ(GetIPhysics(), nullptr);
    EXPECT_EQ(GetRaycastInterface(), nullptr);
    EXPECT_EQ(GetITerrainManager(), nullptr);
    EXPECT_EQ(GetAnimationInterface(), nullptr);
    EXPECT_EQ(GetIAnimationStateNetworkProvider(), nullptr);

    struct NoRays : IRaycast
    {
        int BatchIntersect(const std::vector<BatchedRaycast>&, BatchedRaycastResult*, unsigned int,
                           bool) const override
        {
            return 0;
        }
        bool Raycast(const Ray&, float, int, HitInfo&) const override { return false; }
    } rays;
    SetRaycastInterface(&rays);
    EXPECT_EQ(GetRaycastInterface(), &rays);
    SetRaycastInterface(nullptr);
    EXPECT_EQ(GetRaycastInterface(), nullptr) << "module cleanup unregisters";
}

TEST(IRaycastTest, BatchBoxSpansBothEndsOfEveryRayAndEmptyBatchStaysInverted)
{
    const float inf = std::numeric_limits<float>::infinity();
    MinMaxBox empty = IRaycast::ComputeBatchAABB({});
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_EQ(empty.min[axis], inf);
        EXPECT_EQ(empty.max[axis], -inf);
    }

    std::vector<BatchedRaycast> rays = {{0, {1, 5, -2}, {-3, 6, 0}}, {1, {2, -1, 4}, {0, 0, 0}}};
    MinMaxBox box = IRaycast::ComputeBatchAABB(rays);
    // The x range takes its minimum from the end of ray 0 and its maximum from the start of ray 1,
    // so both ends of both rays must count.
    const float expectMin[3] = {-3, -1, -2};
    const float expectMax[3] = {2, 6, 4};
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_EQ(box.min[axis], expectMin[axis]);
        EXPECT_EQ(box.max[axis], expectMax[axis]);
    }
}

TEST(IRaycastTest, IntersectAnyCountsTouchingAsOverlap)
{
    struct Case
    {
        const char* name;
        BatchedRaycast ray;
        BatchedAABB box;
        bool hit;
    };
    // A box is a centre and a half size. The reversed ray has its larger x first, so the ends must
    // be ordered per axis, and the touching face meets at exactly x = 2, so the comparison must
    // include equality.
    const Case cases[] = {
        {"crossing", {0, {-5, 0, 0}, {5, 0, 0}}, {{0, 0, 0}, {1, 1, 1}}, true},
        {"reversed ray", {0, {5, 0, 0}, {-5, 0, 0}}, {{0, 0, 0}, {1, 1, 1}}, true},
        {"touching face", {0, {2, 0, 0}, {4, 0, 0}}, {{0, 0, 0}, {2, 1, 1}}, true},
        {"zero length touching", {0, {1, 1, 1}, {1, 1, 1}}, {{0, 0, 0}, {1, 1, 1}}, true},
        {"apart on one axis", {0, {-5, 3, 0}, {5, 3, 0}}, {{0, 0, 0}, {1, 1, 1}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IRaycast::IntersectAny(c.ray, &c.box, 1), c.hit) << c.name;

    const BatchedRaycast ray = {0, {0, 0, 0}, {1, 0, 0}};
    // The first box is far off and the second spans x 0.4 to 0.6, so the search must go on after a
    // miss.
    const BatchedAABB boxes[2] = {{{10, 10, 10}, {1, 1, 1}}, {{0.5f, 0, 0}, {0.1f, 0.1f, 0.1f}}};
    EXPECT_TRUE(IRaycast::IntersectAny(ray, boxes, 2)) << "any of several boxes";
    // A count of 0 reads no box, though the array still holds one that would hit.
    EXPECT_FALSE(IRaycast::IntersectAny(ray, boxes, 0));
}
