// 2D scene queries: casts with start-inside hits and infinite lengths, one hit per collider, depth
// windows, overlap order, the 3D ray intersection and the trigger switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Tests/Runtime/Physics2D/Physics2DFixture.h"

namespace
{
// Places colliders without rigidbodies and queries them at once, with no physics step in between,
// so each collider must be visible to queries as soon as it is attached or changed. BoxAt supplies
// boxes whose z serves as depth, and flags changed through the fixture's settings object act on
// the following call. This constant stands for an unlimited cast length, and the pair -kInf, kInf
// for a depth window that shuts nothing out.
const float kInf = std::numeric_limits<float>::infinity();

class Physics2DQueriesTest : public Physics2DFixture
{
protected:
    // MakeObject places objects at depth 0, so the position is set again with z. The box is one
    // unit wide and centred: at x = 3 it spans 2.5 to 3.5.
    BoxCollider2D* BoxAt(const char* name, float x, float y, float z = 0.0f)
    {
        Velto::GameObject* go = MakeObject(name, x, y);
        go->GetTransform().SetPosition(Vector3f(x, y, z));
        return AddBox(go);
    }
};

TEST_F(Physics2DQueriesTest, ARayStartingInsideReportsThatColliderFirstThenTheOnesItCrosses)
{
    BoxCollider2D* start = BoxAt("Start", 0, 0);
    // Created before the nearer box, so hits returned in creation order would fail the checks
    // below.
    BoxCollider2D* far = BoxAt("Far", 6, 0);
    BoxCollider2D* near = BoxAt("Near", 3, 0);
    dynamic_array<RaycastHit2D> hits;
    ASSERT_EQ(3, Physics2DQueries::RaycastAll(Vector2f(0, 0), Vector2f(1, 0), 10, -1, -kInf, kInf, &hits));
    EXPECT_EQ(start, hits[0].collider);
    EXPECT_EQ(0.0f, hits[0].distance);
    EXPECT_EQ(0.0f, hits[0].fraction);
    // No surface is crossed at the start, so the normal is the reversed cast direction instead of
    // a face's normal.
    EXPECT_EQ(Vector2f(-1, 0), hits[0].normal);
    EXPECT_EQ(near, hits[1].collider);
    // The box centred at 3 has its near face at 3 - 0.5 = 2.5.
    EXPECT_NEAR(2.5f, hits[1].distance, 1e-3f);
    EXPECT_EQ(far, hits[2].collider);

    // With the flag off, the box around the origin is skipped entirely and the nearer of the other
    // two moves up to first place.
    settings->m_RaycastsStartInColliders = false;
    hits.clear();
    ASSERT_EQ(2, Physics2DQueries::RaycastAll(Vector2f(0, 0), Vector2f(1, 0), 10, -1, -kInf, kInf, &hits));
    EXPECT_EQ(near, hits[0].collider);
}

// Away from the origin, a cast that starts inside a collider reports it at the start, facing back along
// the cast, whichever way the cast goes; a line cast too.
TEST_F(Physics2DQueriesTest, AHitAtTheStartFacesBackAlongTheCastAwayFromTheOrigin)
{
    // Spans 2.5 to 3.5 in x and 1.5 to 2.5 in y, so the three starting points below all lie inside
    // it, none at its centre.
    BoxCollider2D* box = BoxAt("Box", 3, 2);
    const struct
    {
        const char* name;
        Vector2f start, direction;
        bool line;
    } cases[] = {
        {"ray upward", {3.2f, 2.1f}, {0, 1}, false},
        {"ray to the left", {2.9f, 1.8f}, {-1, 0}, false},
        {"line downward", {3.0f, 2.3f}, {0, -1}, true},
    };
    for (const auto& c : cases)
    {
        dynamic_array<RaycastHit2D> hits;
        // LinecastAll takes an end point where RaycastAll takes a direction and length. Going 4
        // units along the direction makes both cover the same stretch: the downward line runs from
        // (3, 2.3) to (3, -1.7).
        const Vector2f end(c.start.x + 4 * c.direction.x, c.start.y + 4 * c.direction.y);
        const int count = c.line ? Physics2DQueries::LinecastAll(c.start, end, -1, -kInf, kInf, &hits)
                                 : Physics2DQueries::RaycastAll(c.start, c.direction, 4, -1, -kInf, kInf, &hits);
        ASSERT_EQ(1, count) << c.name;
        EXPECT_EQ(box, hits[0].collider) << c.name;
        // Compared exactly: the hit point is the start itself, not a position worked out along the
        // cast.
        EXPECT_EQ(c.start, hits[0].point) << c.name;
        EXPECT_EQ(Vector2f(-c.direction.x, -c.direction.y), hits[0].normal) << c.name;
    }
}

TEST_F(Physics2DQueriesTest, InfiniteCastsReportFractionsAsDistances)
{
    // The near face is at 12.5 - 0.5 = 12, the distance expected for both lengths.
    BoxAt("Target", 12.5f, 0);
    const struct
    {
        // A finite length of 50 gives 12 / 50 = 0.24. An infinite length has no usable ratio, so
        // the fraction carries the distance, 12.
        float distance, expectFraction;
    } cases[] = {{kInf, 12.0f}, {50.0f, 0.24f}};
    for (const auto& c : cases)
    {
        RaycastHit2D hit;
        // The direction has length 2, yet the distance is still 12, so distances are in world
        // units and not in multiples of the direction.
        ASSERT_EQ(1, Physics2DQueries::Raycast(Vector2f(0, 0), Vector2f(2, 0), c.distance, -1, -kInf, kInf, &hit, 1));
        EXPECT_NEAR(12.0f, hit.distance, 1e-3f);
        EXPECT_NEAR(c.expectFraction, hit.fraction, 1e-4f);
    }
    RaycastHit2D none;
    // The box is in the way, but a capacity of zero reports no hits.
    EXPECT_EQ(0, Physics2DQueries::Raycast(Vector2f(0, 0), Vector2f(2, 0), kInf, -1, -kInf, kInf, &none, 0));
}

TEST_F(Physics2DQueriesTest, DepthWindowsWorkEitherWayAndOverlapsComeNearestFirst)
{
    BoxCollider2D* back = BoxAt("Back", 0, 0, 5.0f);
    BoxCollider2D* front = BoxAt("Front", 0, 0, -2.0f);
    BoxAt("Beyond", 0, 0, 9.0f);
    dynamic_array<Collider2D*> found;
    // The window is given as 5 down to -5 and still works as -5 to 5. Its limits are inclusive:
    // the box at depth exactly 5 is kept, the one at 9 is not. The result is sorted by depth, so
    // -2 comes before 5, though the box at 5 was created first.
    ASSERT_EQ(2, Physics2DQueries::OverlapPointAll(Vector2f(0.1f, 0.1f), -1, 5.0f, -5.0f, &found));
    EXPECT_EQ(front, found[0]);
    EXPECT_EQ(back, found[1]);
    // A radius of zero acts as a point test. With several matches, the single-result form returns
    // the one with the lowest z.
    EXPECT_EQ(front, Physics2DQueries::OverlapCircle(Vector2f(0.1f, 0.1f), 0.0f, -1, -kInf, kInf));
    // The circle reaches down to 0.9 - 0.4 = 0.5, the boxes' top edge. From a centre at 2.0 it
    // would stop at 1.6 and miss.
    EXPECT_EQ(front, Physics2DQueries::OverlapCircle(Vector2f(0, 0.9f), 0.4f, -1, -kInf, kInf));
    EXPECT_EQ(nullptr, Physics2DQueries::OverlapCircle(Vector2f(0, 2.0f), 0.4f, -1, -kInf, kInf));
    // Layer 0 is left out of the mask.
    EXPECT_EQ(nullptr, Physics2DQueries::OverlapPoint(Vector2f(0.1f, 0.1f), ~1, -kInf, kInf));
}

// A circle touches a collider it overlaps, meets exactly, or misses by less than the overlap tolerance of
// ten float epsilons; a gap of the tolerance itself or more is a miss. The query circle's radius sets the
// gap to a circle of radius 1 two units away, exactly in floats.
TEST_F(Physics2DQueriesTest, ACircleTouchesWithinTheOverlapToleranceOnly)
{
    Velto::GameObject* go = MakeObject("Round", 0, 0);
    CircleCollider2D* round = AddCircle(go, 1.0f);
    // Two to the power -23 is the float epsilon. Floats just below 1 are spaced half of that
    // apart, so 1 minus a whole number of these steps is stored without rounding and the cases sit
    // exactly on either side of the limit.
    const float step = std::ldexp(1.0f, -23);
    const struct
    {
        const char* name;
        float gap;
        bool touches;
    } cases[] = {
        {"overlapping", -0.5f, true},
        {"meeting exactly", 0.0f, true},
        {"nine epsilons apart", 9 * step, true},
        {"ten epsilons apart", 10 * step, false},
        {"eleven epsilons apart", 11 * step, false},
        {"well apart", 0.25f, false},
    };
    for (const auto& c : cases)
    {
        // The centres are 2 apart and the collider's radius is 1, so the gap is 2 - 1 - radius. A
        // gap of 0.25 needs radius 0.75; an overlap of 0.5 needs 1.5.
        const float radius = 1.0f - c.gap;
        EXPECT_EQ(c.touches ? round : nullptr, Physics2DQueries::OverlapCircle(Vector2f(2, 0), radius, -1, -kInf, kInf))
            << c.name;
        // The same gap along the other axis and from the negative side, so the result cannot
        // depend on direction.
        EXPECT_EQ(c.touches ? round : nullptr, Physics2DQueries::OverlapCircle(Vector2f(0, -2), radius, -1, -kInf, kInf))
            << c.name << ", below";
    }
}

TEST_F(Physics2DQueriesTest, TheRayIntersectionOrdersHitsByDepthAndMeasuresAlongTheRay)
{
    BoxCollider2D* nearPlane = BoxAt("Near", 0, 0, 0.0f);
    BoxCollider2D* farPlane = BoxAt("Far", 0, 0, 4.0f);
    dynamic_array<RaycastHit2D> hits;
    // This ray runs parallel to the colliders' planes and stays at z = -10, so it crosses none of
    // them.
    EXPECT_EQ(0, Physics2DQueries::GetRayIntersectionAll(Vector3f(0, 0, -10), Vector3f(1, 0, 0), 20, -1, &hits));

    ASSERT_EQ(2, Physics2DQueries::GetRayIntersectionAll(Vector3f(0, 0, -10), Vector3f(0, 0, 1), 20, -1, &hits));
    EXPECT_EQ(nearPlane, hits[0].collider);
    EXPECT_EQ(farPlane, hits[1].collider);
    // The ray meets z = 0 after 10 of its 20 units, 10 / 20 = 0.5. With a finite length, distance
    // holds this same ratio and not the 10 units.
    EXPECT_FLOAT_EQ(0.5f, hits[0].distance);
    EXPECT_FLOAT_EQ(0.5f, hits[0].fraction);

    ASSERT_EQ(2, Physics2DQueries::GetRayIntersectionAll(Vector3f(0, 0, -10), Vector3f(0, 0, 1), kInf, -1, &hits));
    // With an infinite length both fields hold units along the ray: 10 to the plane at z = 0, 14
    // to the one at z = 4.
    EXPECT_FLOAT_EQ(10.0f, hits[0].distance);
    EXPECT_FLOAT_EQ(14.0f, hits[1].fraction);

    // From the other side the far plane comes first.
    ASSERT_EQ(2, Physics2DQueries::GetRayIntersectionAll(Vector3f(0, 0, 10), Vector3f(0, 0, -1), 30, -1, &hits));
    // Going down from z = 10, the plane at 4 is 6 units away and the one at 0 is 10, so the order
    // follows the ray and not the z value.
    EXPECT_EQ(farPlane, hits[0].collider);
}

TEST_F(Physics2DQueriesTest, TriggersAreInvisibleWhenTheSwitchIsOff)
{
    BoxCollider2D* trigger = BoxAt("Trigger", 3, 0);
    trigger->SetIsTrigger(true);
    RaycastHit2D hit;
    EXPECT_EQ(1, Physics2DQueries::Raycast(Vector2f(0, 0), Vector2f(1, 0), 10, -1, -kInf, kInf, &hit, 1));
    EXPECT_EQ(trigger, Physics2DQueries::OverlapPoint(Vector2f(3, 0), -1, -kInf, kInf));
    settings->m_RaycastsHitTriggers = false;
    EXPECT_EQ(0, Physics2DQueries::Raycast(Vector2f(0, 0), Vector2f(1, 0), 10, -1, -kInf, kInf, &hit, 1));
    // The flag is named for raycasts, but the overlap query obeys it as well.
    EXPECT_EQ(nullptr, Physics2DQueries::OverlapPoint(Vector2f(3, 0), -1, -kInf, kInf));
}
TEST_F(Physics2DQueriesTest, LayerMasksLeaveOutColliderOnOtherLayers)
{
    // Three stacked boxes on layers 0, 8 and 9, all on the ray's path and under the same point.
    BoxCollider2D* boxes[] = {BoxAt("Default", 2, 0, 0.0f), BoxAt("Eight", 4, 0, 1.0f), BoxAt("Nine", 6, 0, 2.0f)};
    // Layers are changed after the colliders exist, so the queries must go by the object's present
    // layer and not the one it was created with.
    boxes[1]->GetGameObject().SetLayer(8);
    boxes[2]->GetGameObject().SetLayer(9);
    struct Case
    {
        int mask;
        std::vector<Collider2D*> seen;
    };
    // Bit n of the mask admits layer n: (1 << 9) | 1 is 513 and lets through layers 9 and 0, while
    // 1 << 5 matches none of the boxes. The expected colliders are listed by rising x, which here
    // is also rising z.
    const Case cases[] = {
        {-1, {boxes[0], boxes[1], boxes[2]}},
        {1 << 8, {boxes[1]}},
        {(1 << 9) | 1, {boxes[0], boxes[2]}},
        {1 << 5, {}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<RaycastHit2D> hits;
        Physics2DQueries::RaycastAll(Vector2f(0, 0), Vector2f(1, 0), 10, c.mask, -kInf, kInf, &hits);
        std::vector<Collider2D*> cast;
        for (const RaycastHit2D& hit : hits)
            cast.push_back(hit.collider);
        EXPECT_EQ(c.seen, cast) << c.mask;

        // The ray goes straight down the z axis at x = 4, where only the middle box, spanning 3.5
        // to 4.5, can be met. The array still holds the cast's hits, so the size check also
        // requires this call to replace them.
        Physics2DQueries::GetRayIntersectionAll(Vector3f(4, 0, -10), Vector3f(0, 0, 1), 20, c.mask, &hits);
        const bool eightSeen = std::find(c.seen.begin(), c.seen.end(), boxes[1]) != c.seen.end();
        ASSERT_EQ(eightSeen ? 1u : 0u, hits.size()) << c.mask;

        // The circle spans x from 1.5 to 6.5 and overlaps all three boxes, so the mask alone
        // decides which remain. The lowest z among them wins, which is the first one listed.
        EXPECT_EQ(c.seen.empty() ? nullptr : c.seen[0],
                  Physics2DQueries::OverlapCircle(Vector2f(4, 0), 2.5f, c.mask, -kInf, kInf))
            << c.mask;
    }
}

TEST_F(Physics2DQueriesTest, ASlantedRayPiercesEachPlaneWhereItCrossesIt)
{
    // From (-4, 3, -10) along (0.4, -0.3, 1): it crosses z = 0 at (0, 0) and z = 5 at (2, -1.5).
    BoxCollider2D* nearPlane = BoxAt("Near", 0, 0, 0.0f);
    BoxCollider2D* farPlane = BoxAt("Far", 2, -1.5f, 5.0f);
    // The ray passes (-2, 1.5) at z = -5, but at this box's depth of 5 it has moved on to (2,
    // -1.5). The box is hit only if a crossing is taken at the wrong depth.
    BoxAt("Beside", -2, 1.5f, 5.0f); // where the ray is at z = 0, but on the far plane
    dynamic_array<RaycastHit2D> hits;
    ASSERT_EQ(2, Physics2DQueries::GetRayIntersectionAll(Vector3f(-4, 3, -10), Vector3f(0.4f, -0.3f, 1), kInf, -1,
                                                         &hits));
    EXPECT_EQ(nearPlane, hits[0].collider);
    EXPECT_NEAR(0.0f, hits[0].point.x, 1e-4f);
    EXPECT_NEAR(0.0f, hits[0].point.y, 1e-4f);
    EXPECT_EQ(farPlane, hits[1].collider);
    EXPECT_NEAR(2.0f, hits[1].point.x, 1e-4f);
    EXPECT_NEAR(-1.5f, hits[1].point.y, 1e-4f);
}

} // namespace
