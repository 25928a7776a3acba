// Edge collider: close points dropped, too few points refused, the chain's segments, what it collides
// with, bad points, and the stored form.
#include <gtest/gtest.h>

#include <limits>

#include "External/Box2D/Box2D/Collision/Shapes/b2ChainShape.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2EdgeShape.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Physics2D/Physics2DFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class EdgeCollider2DTest : public Physics2DFixture
{
protected:
    void RegisterExtraClasses() override
    {
        Physics2DFixture::RegisterExtraClasses();
        RegisterClass_EdgeCollider2D();
    }

    EdgeCollider2D* AddEdge(Velto::GameObject* go, std::vector<Vector2f> points)
    {
        EdgeCollider2D* edge = Create<EdgeCollider2D>();
        edge->Reset();
        go->AddComponentInternal(edge);
        edge->SetPoints(points.data(), static_cast<int>(points.size()));
        return edge;
    }

    static const b2ChainShape& Chain(const EdgeCollider2D* e)
    {
        return *static_cast<const b2ChainShape*>(e->GetFixtures().front()->GetShape());
    }
};

TEST_F(EdgeCollider2DTest, ClosePointsAreDroppedAndTheChainHasOneEdgePerSegment)
{
    EdgeCollider2D* edge = AddEdge(MakeObject("Edge", 0, 0), {{0, 0}, {0.001f, 0}, {1, 0}});
    ASSERT_EQ(1u, edge->GetFixtures().size());
    EXPECT_EQ(2, Chain(edge).m_count);
    EXPECT_EQ(b2Vec2(1, 0), Chain(edge).m_vertices[1]);

    EXPECT_TRUE(edge->SetPoints(std::vector<Vector2f>{{0, 0}, {1, 0}, {1, 1}, {2, 1}}.data(), 4));
    ASSERT_EQ(1u, edge->GetFixtures().size());
    EXPECT_EQ(3, Chain(edge).GetChildCount());
    b2EdgeShape middle;
    Chain(edge).GetChildEdge(&middle, 1);
    EXPECT_TRUE(middle.m_hasVertex0 && middle.m_hasVertex3);
    b2EdgeShape first;
    Chain(edge).GetChildEdge(&first, 0);
    EXPECT_FALSE(first.m_hasVertex0);

    // Too few points: refused, nothing changes.
    const Vector2f one(5, 5);
    EXPECT_FALSE(edge->SetPoints(&one, 1));
    EXPECT_EQ(4u, edge->GetPoints().size());
    EXPECT_EQ(1u, edge->GetFixtures().size());
}

// The chain holds every point where the object's transform puts it, the first and the last too.
TEST_F(EdgeCollider2DTest, TheChainHoldsEachPointMovedWithItsObject)
{
    Velto::GameObject* go = MakeObject("Moved", 3, -2);
    go->GetTransform().SetLocalScale(Vector3f(2, 1, 1));
    EdgeCollider2D* edge = AddEdge(go, {{-1, 1}, {0.5f, 2}, {2, -1}});
    ASSERT_EQ(1u, edge->GetFixtures().size());
    const b2ChainShape& chain = Chain(edge);
    ASSERT_EQ(3, chain.m_count);
    const b2Vec2 expected[3] = {{1, -1}, {4, 0}, {7, -3}};
    const b2Transform& body = edge->GetFixtures().front()->GetBody()->GetTransform();
    for (int i = 0; i < 3; ++i)
    {
        const b2Vec2 world = b2Mul(body, chain.m_vertices[i]);
        EXPECT_NEAR(expected[i].x, world.x, 1e-5f) << i;
        EXPECT_NEAR(expected[i].y, world.y, 1e-5f) << i;
    }
}

// A point is welded to the last point kept, not to any earlier one: one on the last point merges into it,
// one back on the first point after a step away stays.
TEST_F(EdgeCollider2DTest, APointWeldsOnlyToTheLastPointKept)
{
    const struct
    {
        const char* name;
        std::vector<Vector2f> points;
        int kept;
    } cases[] = {
        {"on the last point", {{0, 0}, {1, 0}, {1.002f, 0.002f}}, 2},
        {"back on the first point", {{0, 0}, {1, 0}, {0.002f, 0.002f}}, 3},
    };
    for (const auto& c : cases)
    {
        EdgeCollider2D* edge = AddEdge(MakeObject(c.name, 0, 0), c.points);
        ASSERT_EQ(1u, edge->GetFixtures().size()) << c.name;
        EXPECT_EQ(c.kept, Chain(edge).m_count) << c.name;
    }
}

TEST_F(EdgeCollider2DTest, AZeroScaleOrABadPointLeavesNoFixture)
{
    Velto::GameObject* flat = MakeObject("Flat", 0, 0);
    flat->GetTransform().SetLocalScale(Vector3f(0, 0, 1));
    EXPECT_TRUE(AddEdge(flat, {{0, 0}, {1, 0}, {2, 0}})->GetFixtures().empty());

    LogCapture cap;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EdgeCollider2D* bad = AddEdge(MakeObject("Bad", 0, 0), {{0, 0}, {nan, 1}, {2, 0}});
    EXPECT_TRUE(bad->GetFixtures().empty());
    EXPECT_TRUE(cap.Contains("Edge collider on 'Bad'"));
}

TEST_F(EdgeCollider2DTest, CirclesLandOnTheEdgeButEdgesPassThroughEachOther)
{
    AddEdge(MakeObject("Ground", 0, 0), {{-5, 0}, {5, 0}});
    Velto::GameObject* ballObject = MakeObject("Ball", 0, 1);
    Rigidbody2D* ball = AddBody(ballObject);
    AddCircle(ballObject, 0.5f);
    const float massWithCircle = ball->GetBody()->GetMass();
    Velto::GameObject* stickObject = MakeObject("Stick", 2, 1);
    Rigidbody2D* stick = AddBody(stickObject);
    AddEdge(stickObject, {{-0.5f, 0}, {0.5f, 0}});

    EXPECT_FLOAT_EQ(massWithCircle, ball->GetBody()->GetMass());
    Step(120);
    EXPECT_NEAR(0.5f, ball->GetBody()->GetPosition().y, 0.05f);
    EXPECT_LT(stick->GetBody()->GetPosition().y, -1.0f);
}

// A ray meets the segment of the edge it crosses first, at the crossing, with that segment's normal; one
// passing beyond the last point meets nothing.
TEST_F(EdgeCollider2DTest, ARayMeetsTheSegmentItCrossesFirst)
{
    // A step: along y = 0 to x = 1, up to y = 1, along y = 1 to x = 3.
    EdgeCollider2D* edge = AddEdge(MakeObject("Step", 0, 0), {{-1, 0}, {1, 0}, {1, 1}, {3, 1}});
    const struct
    {
        Vector2f origin, direction;
        bool hits;
        Vector2f point, normal;
    } cases[] = {
        {Vector2f(0, 5), Vector2f(0, -1), true, Vector2f(0, 0), Vector2f(0, 1)},    // the low floor
        {Vector2f(2, 5), Vector2f(0, -1), true, Vector2f(2, 1), Vector2f(0, 1)},    // the high floor
        {Vector2f(-3, 0.5f), Vector2f(1, 0), true, Vector2f(1, 0.5f), Vector2f(-1, 0)}, // the riser
        {Vector2f(4, 5), Vector2f(0, -1), false, Vector2f(), Vector2f()},           // past the last point
    };
    for (const auto& c : cases)
    {
        RaycastHit2D hit;
        const int n = Physics2DQueries::Raycast(c.origin, c.direction, 20, -1, -std::numeric_limits<float>::infinity(),
                                                std::numeric_limits<float>::infinity(), &hit, 1);
        ASSERT_EQ(c.hits ? 1 : 0, n) << c.origin.x << ", " << c.origin.y;
        if (!c.hits)
            continue;
        EXPECT_EQ(edge, hit.collider);
        EXPECT_NEAR(c.point.x, hit.point.x, 1e-4f) << c.origin.x << ", " << c.origin.y;
        EXPECT_NEAR(c.point.y, hit.point.y, 1e-4f) << c.origin.x << ", " << c.origin.y;
        EXPECT_NEAR(c.normal.x, hit.normal.x, 1e-4f) << c.origin.x << ", " << c.origin.y;
        EXPECT_NEAR(c.normal.y, hit.normal.y, 1e-4f) << c.origin.x << ", " << c.origin.y;
    }
}

// Added to an object with bounds, an edge runs along their middle across their width; bounds of no width
// give the default unit edge, and an object without bounds keeps the points the edge had.
TEST_F(EdgeCollider2DTest, AnEdgeAddedToAnObjectRunsAcrossItsBounds)
{
    const struct
    {
        int width, height;
        std::vector<Vector2f> points;
    } cases[] = {
        {20, 10, {{-1, 0}, {1, 0}}},
        {0, 0, {{-0.5f, 0}, {0.5f, 0}}},
    };
    for (const auto& c : cases)
    {
        EdgeCollider2D* edge = Create<EdgeCollider2D>();
        edge->Reset();
        SpriteObject("Shown", c.width, c.height, false)->AddComponentInternal(edge);
        edge->SmartReset();
        ASSERT_EQ(c.points.size(), edge->GetPoints().size()) << c.width;
        for (size_t i = 0; i < c.points.size(); ++i)
        {
            EXPECT_NEAR(c.points[i].x, edge->GetPoints()[i].x, 1e-5f) << c.width << " " << i;
            EXPECT_NEAR(c.points[i].y, edge->GetPoints()[i].y, 1e-5f) << c.width << " " << i;
        }
    }
    EdgeCollider2D* bare = AddEdge(MakeObject("Bare", 0, 0), {{0, 0}, {3, 1}, {4, 4}});
    bare->SmartReset();
    EXPECT_EQ(3u, bare->GetPoints().size());
}

TEST_F(EdgeCollider2DTest, StoredFormMatchesTheFixture)
{
    EdgeCollider2D* edge = Create<EdgeCollider2D>();
    edge->Reset();
    EXPECT_EQ(2u, edge->GetPoints().size());
    const std::vector<Vector2f> points = {{0, 0}, {1, 0.5f}, {2, -0.25f}};
    edge->SetPoints(points.data(), 3);
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*edge, &bytes);
    EXPECT_EQ(ReadFixture("edge_collider2d.bin"), bytes);

    EdgeCollider2D* copy = Create<EdgeCollider2D>();
    ReadObjectFromVector(copy, bytes);
    EXPECT_EQ(points, copy->GetPoints());
}
} // namespace
