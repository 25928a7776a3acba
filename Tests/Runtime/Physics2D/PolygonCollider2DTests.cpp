// Polygon collider: convex pieces of squares, L shapes and rings, the odd rule on crossing and nested
// outlines, paths left out, the shape check, the default pentagon, and the stored form.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "External/Box2D/Box2D/Collision/Shapes/b2PolygonShape.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Physics2D/Physics2DFixture.h"

namespace
{
class PolygonCollider2DTest : public Physics2DFixture
{
protected:
    void RegisterExtraClasses() override
    {
        Physics2DFixture::RegisterExtraClasses();
        RegisterClass_PolygonColliderBase2D();
        RegisterClass_PolygonCollider2D();
    }

    PolygonCollider2D* AddPolygon(Velto::GameObject* go, const std::vector<Polygon2D::Path>& paths)
    {
        PolygonCollider2D* polygon = Create<PolygonCollider2D>();
        polygon->Reset();
        go->AddComponentInternal(polygon);
        Polygon2D poly;
        poly.m_Paths = paths;
        polygon->SetPoly(poly);
        return polygon;
    }

    static float PieceArea(const b2Fixture* f)
    {
        const b2PolygonShape& s = *static_cast<const b2PolygonShape*>(f->GetShape());
        float area = 0.0f;
        for (int i = 0; i < s.m_count; ++i)
        {
            const b2Vec2& a = s.m_vertices[i];
            const b2Vec2& b = s.m_vertices[(i + 1) % s.m_count];
            area += 0.5f * (a.x * b.y - b.x * a.y);
        }
        return area;
    }

    static float TotalArea(const PolygonCollider2D* c)
    {
        float total = 0.0f;
        for (const b2Fixture* f : c->GetFixtures())
            total += PieceArea(f);
        return total;
    }
};

TEST_F(PolygonCollider2DTest, OutlinesBecomeConvexPiecesCoveringTheirArea)
{
    const Polygon2D::Path square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    PolygonCollider2D* one = AddPolygon(MakeObject("Square", 0, 0), {square});
    ASSERT_EQ(1u, one->GetFixtures().size());
    EXPECT_NEAR(1.0f, TotalArea(one), 1e-5f);

    // An L: shoelace area 3, in two or more convex pieces on one body.
    const Polygon2D::Path ell = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    PolygonCollider2D* l = AddPolygon(MakeObject("L", 5, 0), {ell});
    ASSERT_GE(l->GetFixtures().size(), 2u);
    EXPECT_NEAR(3.0f, TotalArea(l), 1e-4f);
    for (const b2Fixture* f : l->GetFixtures())
        EXPECT_EQ(l->GetFixtures().front()->GetBody(), f->GetBody());

    // A ring: the hole is left uncovered (given clockwise or not, the odd rule decides).
    const Polygon2D::Path outer = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    const Polygon2D::Path inner = {{1, 1}, {3, 1}, {3, 3}, {1, 3}};
    PolygonCollider2D* ring = AddPolygon(MakeObject("Ring", 20, 0), {outer, inner});
    ASSERT_GE(ring->GetFixtures().size(), 2u);
    EXPECT_NEAR(12.0f, TotalArea(ring), 1e-3f);
    EXPECT_FALSE(ring->OverlapPoint(Vector2f(22, 2)));
    EXPECT_TRUE(ring->OverlapPoint(Vector2f(20.5f, 2)));
    EXPECT_TRUE(ring->OverlapPoint(Vector2f(23.5f, 3.5f)));
}

// Inside an odd number of the paths (crossing count of a ray to +x).
bool InsideOdd(const std::vector<Polygon2D::Path>& paths, float x, float y)
{
    bool inside = false;
    for (const Polygon2D::Path& path : paths)
        for (size_t i = 0, j = path.size() - 1; i < path.size(); j = i++)
            if ((path[i].y > y) != (path[j].y > y) &&
                x < (path[j].x - path[i].x) * (y - path[i].y) / (path[j].y - path[i].y) + path[i].x)
                inside = !inside;
    return inside;
}

TEST_F(PolygonCollider2DTest, TheOddRuleCutsCrossingAndNestedOutlinesIntoConvexPieces)
{
    struct Case
    {
        const char* name;
        std::vector<Polygon2D::Path> paths;
        float area;
    };
    Polygon2D::Path circle;
    for (int i = 0; i < 24; ++i)
        circle.push_back({1.5f + 1.5f * std::cos(float(i) * 0.2617994f), 1.5f + 1.5f * std::sin(float(i) * 0.2617994f)});
    const Case cases[] = {
        {"overlapping squares", {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}}, 6},
        {"bow-tie", {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}, 2},
        {"square with a hole", {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{0.5f, 0.5f}, {1.5f, 0.5f}, {1.5f, 1.5f}, {0.5f, 1.5f}}}, 3},
        {"hole given the same way round", {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{0.5f, 0.5f}, {0.5f, 1.5f}, {1.5f, 1.5f}, {1.5f, 0.5f}}}, 3},
        {"24-gon", {circle}, 6.9881f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PolygonCollider2D* collider = AddPolygon(MakeObject(c.name, 0, 0), c.paths);
        ASSERT_FALSE(collider->GetFixtures().empty());
        EXPECT_NEAR(c.area, TotalArea(collider), 1e-3f);
        std::vector<const b2PolygonShape*> pieces;
        for (const b2Fixture* f : collider->GetFixtures())
        {
            const b2PolygonShape& piece = *static_cast<const b2PolygonShape*>(f->GetShape());
            EXPECT_LE(piece.m_count, 8);
            EXPECT_GT(PieceArea(f), 0.0f);
            for (int i = 0; i < piece.m_count; ++i)
            {
                const b2Vec2 e1 = piece.m_vertices[(i + 1) % piece.m_count] - piece.m_vertices[i];
                const b2Vec2 e2 = piece.m_vertices[(i + 2) % piece.m_count] - piece.m_vertices[(i + 1) % piece.m_count];
                EXPECT_GE(b2Cross(e1, e2), -1e-6f) << "a reflex corner";
            }
            pieces.push_back(&piece);
        }
        // Every sample point lies in exactly as many pieces as the odd rule says (0 or 1): no gap, no overlap.
        b2Transform identity;
        identity.SetIdentity();
        int mismatches = 0;
        for (float y = -0.4813f; y < 3.5f; y += 0.0937f)
            for (float x = -0.4771f; x < 3.5f; x += 0.0937f)
            {
                int covering = 0;
                for (const b2PolygonShape* piece : pieces)
                    covering += piece->TestPoint(identity, b2Vec2(x, y)) ? 1 : 0;
                mismatches += covering != (InsideOdd(c.paths, x, y) ? 1 : 0);
            }
        EXPECT_EQ(0, mismatches);
    }
}

TEST_F(PolygonCollider2DTest, ShortFarOrBadPathsAreLeftOut)
{
    const Polygon2D::Path square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_TRUE(AddPolygon(MakeObject("Short", 0, 0), {{{0, 0}, {1, 0}}, square})->GetFixtures().empty());

    const Polygon2D::Path far = {{2e6f, 0}, {2e6f + 1, 0}, {2e6f + 1, 1}, {2e6f, 1}};
    PolygonCollider2D* mixed = AddPolygon(MakeObject("Far", 0, 0), {square, far});
    ASSERT_EQ(1u, mixed->GetFixtures().size());
    EXPECT_NEAR(1.0f, TotalArea(mixed), 1e-5f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(AddPolygon(MakeObject("NaN", 0, 0), {{{0, 0}, {nan, 0}, {1, 1}}})->GetFixtures().empty());
    EXPECT_TRUE(AddPolygon(MakeObject("None", 0, 0), {})->GetFixtures().empty());
}

// A path is kept while at least three points are left once neighbours closer than the weld distance are
// merged: a triangle, and a square whose last corner sits on its first's neighbour, each make one triangle.
TEST_F(PolygonCollider2DTest, APathWeldedDownToThreePointsIsATriangle)
{
    const struct
    {
        const char* name;
        Polygon2D::Path path;
        size_t fixtures;
        float area;
    } cases[] = {
        {"a triangle", {{0, 0}, {1, 0}, {0, 1}}, 1, 0.5f},
        {"four points, two welded", {{0, 0}, {1, 0}, {1.002f, 0.002f}, {0, 1}}, 1, 0.5f},
        {"four points welded to two", {{0, 0}, {0.002f, 0}, {1, 1}, {1.002f, 1}}, 0, 0.0f},
    };
    for (const auto& c : cases)
    {
        PolygonCollider2D* polygon = AddPolygon(MakeObject(c.name, 0, 0), {c.path});
        ASSERT_EQ(c.fixtures, polygon->GetFixtures().size()) << c.name;
        EXPECT_NEAR(c.area, TotalArea(polygon), 1e-3f) << c.name;
    }
}

TEST_F(PolygonCollider2DTest, ThePolygonCheckAndTheDefaultPentagon)
{
    Vector2f nine[9];
    for (int i = 0; i < 9; ++i)
        nine[i] = Vector2f(std::cos(i * 0.6981317f), std::sin(i * 0.6981317f));
    EXPECT_FALSE(PolygonColliderBase2D::ValidatePolygonShape(nine, 9));
    const Vector2f collinear[3] = {{0, 0}, {1, 0}, {2, 0}};
    EXPECT_FALSE(PolygonColliderBase2D::ValidatePolygonShape(collinear, 3));
    const Vector2f triangle[3] = {{0, 0}, {1, 0}, {0, 1}};
    EXPECT_TRUE(PolygonColliderBase2D::ValidatePolygonShape(triangle, 3));

    Polygon2D poly;
    PolygonCollider2D::CreateNgon(5, Vector2f(1, 1), Vector2f(0, 0), poly);
    ASSERT_EQ(1u, poly.m_Paths.size());
    ASSERT_EQ(5u, poly.m_Paths[0].size());
    EXPECT_NEAR(0.0f, poly.m_Paths[0][0].x, 1e-7f);
    EXPECT_FLOAT_EQ(1.0f, poly.m_Paths[0][0].y);
    EXPECT_FLOAT_EQ(0.9510565f, poly.m_Paths[0][1].x);
    EXPECT_FLOAT_EQ(0.309017f, poly.m_Paths[0][1].y);
    // Scaled on each axis and moved off the origin: a diamond about (5, -1).
    PolygonCollider2D::CreateNgon(4, Vector2f(2, 3), Vector2f(5, -1), poly);
    ASSERT_EQ(4u, poly.m_Paths[0].size());
    const Vector2f diamond[4] = {{5, 2}, {7, -1}, {5, -4}, {3, -1}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(diamond[i].x, poly.m_Paths[0][i].x, 1e-5f) << i;
        EXPECT_NEAR(diamond[i].y, poly.m_Paths[0][i].y, 1e-5f) << i;
    }
    PolygonCollider2D::CreateNgon(0, Vector2f(1, 1), Vector2f(0, 0), poly);
    ASSERT_EQ(1u, poly.m_Paths.size());
    EXPECT_TRUE(poly.m_Paths[0].empty());

    // The reset pentagon builds as one piece on a body.
    Velto::GameObject* go = MakeObject("Pentagon", 0, 0);
    AddBody(go);
    PolygonCollider2D* pentagon = Create<PolygonCollider2D>();
    pentagon->Reset();
    go->AddComponentInternal(pentagon);
    EXPECT_EQ(1u, pentagon->GetFixtures().size());
    EXPECT_NE(nullptr, pentagon->GetRigidbody());
}

TEST_F(PolygonCollider2DTest, StoredFormMatchesTheFixture)
{
    PolygonCollider2D* polygon = Create<PolygonCollider2D>();
    polygon->SetIsTrigger(true);
    Polygon2D poly;
    poly.m_Paths = {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{0.5f, 0.5f}, {0.5f, 1.5f}, {1.5f, 1.5f}}};
    polygon->SetPoly(poly);
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*polygon, &bytes);
    EXPECT_EQ(ReadFixture("polygon_collider2d.bin"), bytes);

    PolygonCollider2D* copy = Create<PolygonCollider2D>();
    ReadObjectFromVector(copy, bytes);
    EXPECT_EQ(poly.m_Paths, copy->GetPoly().m_Paths);
}
// A path goes into the matrix's frame whole, or not at all when a point is no number or lies beyond
// 10^6 in any of the three axes; a point that only the translation brings back near the origin is kept.
TEST(PolygonColliderBase2DPoints, APathIsKeptWholeOrLeftOutWhole)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    Matrix4x4f tipped; // a quarter turn about x, moved back along z by as much as the path's y
    tipped.SetTRS(Vector3f(0, 0, -9e5f), AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.5707964f), Vector3f(1, 1, 1));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        Polygon2D::Path path;
        const Matrix4x4f* matrix;
        int written;
    };
    const Case cases[] = {
        {"a triangle", {{0, 0}, {1, 0}, {0, 1}}, &identity, 3},
        {"a repeated point", {{0, 0}, {0, 0.001f}, {1, 0}}, &identity, 2},
        {"one point too far", {{0, 0}, {2e6f, 0}, {0, 1}}, &identity, 0},
        {"one point no number", {{0, 0}, {nan, 0}, {0, 1}}, &identity, 0},
        {"tipped, far only before the move", {{0, 9e5f}, {1, 9e5f}, {0, 9e5f + 1}}, &tipped, 3},
        {"tipped, far after the move", {{0, -9e5f}, {1, -9e5f}, {0, 1}}, &tipped, 0},
    };
    for (const Case& c : cases)
    {
        Vector2f out[8];
        EXPECT_EQ(c.written, PolygonColliderBase2D::TransformPoints(c.path, *c.matrix, out)) << c.name;
    }

    // The first point is welded to nothing: what lies before the output, here that very point, is not read.
    Vector2f storage[4] = {{0, 0}};
    ASSERT_EQ(3, PolygonColliderBase2D::TransformPoints({{0, 0}, {1, 0}, {0, 1}}, identity, storage + 1));
    EXPECT_EQ(Vector2f(0, 0), storage[1]);
    EXPECT_EQ(Vector2f(0, 1), storage[3]);
}

} // namespace

TEST_F(PolygonCollider2DTest, ResetTracesTheSpriteOnItsObject)
{
    // A 20 x 10 opaque texture at 10 pixels per unit: the traced outline spans (-1, -0.5) to (1, 0.5).
    Texture2D* texture = Create<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(20, 10, kTexFormatRGBA32, 0, 1));
    std::fill_n(texture->GetRawImageData(), 20 * 10 * 4, uint8_t(255));
    Sprite* sprite = Create<Sprite>();
    sprite->m_Rect = Rectf(0, 0, 20, 10);
    sprite->m_PixelsToUnits = 10.0f;
    sprite->GetRenderData().texture = texture;
    sprite->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    Velto::GameObject* go = MakeGameObject("Traced");
    SpriteRenderer* renderer = AddComponent<SpriteRenderer>(go);
    renderer->SetSprite(sprite);

    PolygonCollider2D* polygon = AddComponent<PolygonCollider2D>(go);
    polygon->SmartReset();
    ASSERT_EQ(1u, polygon->GetPoly().GetPathCount());
    float minX = 1e9f, maxX = -1e9f;
    for (const Vector2f& p : polygon->GetPoly().GetPath(0))
    {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    EXPECT_EQ(-1.0f, minX);
    EXPECT_EQ(1.0f, maxX);

    // Nothing traced (an unreadable texture): the pentagon from the bounds.
    texture->SetIsReadable(false);
    polygon->SmartReset();
    ASSERT_EQ(1u, polygon->GetPoly().GetPathCount());
    EXPECT_EQ(5u, polygon->GetPoly().GetPath(0).size());
}

// Reset on an object whose bounds have no size (a sprite of no pixels): the unit pentagon, never a point.
TEST_F(PolygonCollider2DTest, ResetOnBoundsOfNoSizeGivesTheUnitPentagon)
{
    PolygonCollider2D* polygon = AddComponent<PolygonCollider2D>(SpriteObject("Empty", 0, 0, false));
    polygon->SmartReset();
    ASSERT_EQ(1u, polygon->GetPoly().GetPathCount());
    ASSERT_EQ(5u, polygon->GetPoly().GetPath(0).size());
    for (const Vector2f& p : polygon->GetPoly().GetPath(0))
        EXPECT_NEAR(1.0f, std::hypot(p.x, p.y), 1e-5f) << p.x << ", " << p.y;
}
