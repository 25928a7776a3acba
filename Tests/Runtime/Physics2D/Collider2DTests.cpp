// Colliders: the carrying body and frame, materials, sizes and clamps, rebuilds on moves and rigid-body
// changes, the polygon check, and the stored forms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "External/Box2D/Box2D/Collision/Shapes/b2CircleShape.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2PolygonShape.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/Physics2D/PolygonColliderBase2D.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Physics2D/Physics2DFixture.h"

namespace
{
class Collider2DTest : public Physics2DFixture
{
protected:
    // The cast is unchecked and takes the first fixture: call it only on a collider that has
    // fixtures and whose shape is a polygon. Circle needs the same with a circle.
    static const b2PolygonShape& Polygon(const Collider2D* c)
    {
        return *static_cast<const b2PolygonShape*>(c->GetFixtures().front()->GetShape());
    }
    static const b2CircleShape& Circle(const Collider2D* c)
    {
        return *static_cast<const b2CircleShape*>(c->GetFixtures().front()->GetShape());
    }
    // Needs at least one fixture, since the body is reached through the first.
    static b2Body* BodyOf(const Collider2D* c) { return c->GetFixtures().front()->GetBody(); }
};

TEST_F(Collider2DTest, WithoutARigidBodyTheColliderBakesItsPlacementIntoTheGroundBody)
{
    Velto::GameObject* go = MakeObject("Wall", 2, 3);
    BoxCollider2D* box = AddBox(go, 2, 1);
    ASSERT_EQ(1u, box->GetFixtures().size());
    EXPECT_EQ(GetPhysicsGroundBody2D(), BodyOf(box));
    EXPECT_EQ(nullptr, box->GetRigidbody());
    // The 2 x 1 box around (2, 3) spans 1 to 3 in x and 2.5 to 3.5 in y, so this point is just
    // inside its upper right corner.
    EXPECT_TRUE(box->OverlapPoint(Vector2f(2.9f, 3.4f)));
    EXPECT_FALSE(box->OverlapPoint(Vector2f(0, 0)));

    // The ground body does not move with the object, so the shape has to be built again at the new
    // place. The old place must then be empty.
    go->GetTransform().SetPosition(Vector3f(-5, 0, 0));
    EXPECT_TRUE(box->OverlapPoint(Vector2f(-5, 0)));
    EXPECT_FALSE(box->OverlapPoint(Vector2f(2, 3)));
}

TEST_F(Collider2DTest, TheNearestQualifyingRigidBodyCarriesTheCollider)
{
    Velto::GameObject* grandparent = MakeObject("Grandparent", 0, 0);
    Rigidbody2D* far = AddBody(grandparent);
    Velto::GameObject* parent = MakeObject("Parent", 0, 0, &grandparent->GetTransform());
    Velto::GameObject* child = MakeObject("Child", 1, 0, &parent->GetTransform());
    CircleCollider2D* circle = AddCircle(child);
    // The parent has no body yet, so the search passes it and stops at the grandparent.
    EXPECT_EQ(far, circle->GetRigidbody());

    Rigidbody2D* near = AddBody(parent);
    // The circle is already attached to the farther body; this call makes the colliders below the
    // new body look for their carrier again.
    near->InformCollidersOfNewBody();
    EXPECT_EQ(near, circle->GetRigidbody());

    // With the near one excluded (it is going away) the search goes on up.
    EXPECT_EQ(far, Rigidbody2D::FindRigidbody(child, near));
    // Taking the parent out of the hierarchy takes the circle and the near body along together, so
    // the nearest body stays the same.
    near->GetGameObject().GetTransform().SetParent(nullptr);
    EXPECT_EQ(near, circle->GetRigidbody());
}

TEST_F(Collider2DTest, DestroyingTheRigidBodyMovesItsCollidersToAnAncestorOrTheGround)
{
    Velto::GameObject* root = MakeObject("Root", 0, 0);
    Rigidbody2D* rootBody = AddBody(root);
    Velto::GameObject* holder = MakeObject("Holder", 0, 0, &root->GetTransform());
    Rigidbody2D* holderBody = AddBody(holder);
    BoxCollider2D* box = AddBox(holder);
    ASSERT_EQ(holderBody, box->GetRigidbody());

    // The box sits on the same object as the body and outlives it. It must end up with exactly one
    // fixture, on the root's body, with none left on the destroyed one.
    DestroyObjectHighLevel(holderBody);
    ASSERT_EQ(1u, box->GetFixtures().size());
    EXPECT_EQ(rootBody, box->GetRigidbody());

    // No body is left above the box, so it falls back to the ground body, as a collider without a
    // rigid body does.
    DestroyObjectHighLevel(rootBody);
    ASSERT_EQ(1u, box->GetFixtures().size());
    EXPECT_EQ(GetPhysicsGroundBody2D(), BodyOf(box));
}

TEST_F(Collider2DTest, MaterialsFallBackToTheDefaultMaterialThenToFixedValues)
{
    BoxCollider2D* plain = AddBox(MakeObject("Plain", 0, 0));
    // With neither an own nor a default material set, the fixed values are friction 0.4 and no
    // bounce.
    EXPECT_FLOAT_EQ(0.4f, plain->GetFixtures().front()->GetFriction());
    EXPECT_FLOAT_EQ(0.0f, plain->GetFixtures().front()->GetRestitution());
    EXPECT_FLOAT_EQ(1.0f, plain->GetFixtures().front()->GetDensity());

    PhysicsMaterial2D* fallback = Create<PhysicsMaterial2D>();
    fallback->SetFriction(0.7f);
    fallback->SetBounciness(0.2f);
    settings->SetDefaultMaterial(fallback);
    PhysicsMaterial2D* own = Create<PhysicsMaterial2D>();
    own->SetFriction(0.1f);
    own->SetBounciness(0.9f);

    BoxCollider2D* missing = Create<BoxCollider2D>();
    missing->Reset();
    // The ID names no object, so the reference is set but leads nowhere. It has to count as no
    // material and give the default's friction of 0.7.
    missing->SetMaterial(PPtr<PhysicsMaterial2D>::FromInstanceID(123456));
    MakeObject("Missing", 5, 0)->AddComponentInternal(missing);
    EXPECT_FLOAT_EQ(0.7f, missing->GetFixtures().front()->GetFriction());

    BoxCollider2D* withOwn = Create<BoxCollider2D>();
    withOwn->Reset();
    withOwn->SetMaterial(own);
    // The component is added only after its material is set, so its first fixture is already built
    // with it.
    MakeObject("Own", 9, 0)->AddComponentInternal(withOwn);
    EXPECT_FLOAT_EQ(0.1f, withOwn->GetFixtures().front()->GetFriction());
    EXPECT_FLOAT_EQ(0.9f, withOwn->GetFixtures().front()->GetRestitution());
}

TEST_F(Collider2DTest, BoxSizeClampsAndRebuildsOnlyOnChange)
{
    BoxCollider2D* box = AddBox(MakeObject("Box", 0, 0));
    // A size of 0 is raised to 0.0001, while the other axis keeps its 5.
    box->SetSize(Vector2f(0, 5));
    EXPECT_FLOAT_EQ(0.0001f, box->GetSize().x);
    EXPECT_FLOAT_EQ(5.0f, box->GetSize().y);
    // Too thin for a polygon: the corners weld together.
    EXPECT_TRUE(box->GetFixtures().empty());
    box->SetSize(Vector2f(2, 5));
    ASSERT_EQ(1u, box->GetFixtures().size());
    const b2Fixture* before = box->GetFixtures().front();
    box->SetSize(Vector2f(2, 5));
    // Setting the same size again must keep the very same fixture, as building a new one would
    // throw away its contacts.
    EXPECT_EQ(before, box->GetFixtures().front());
}

TEST_F(Collider2DTest, ABoxUnderAScaledTurnedBodyGetsItsCornersInThatBodysFrame)
{
    Velto::GameObject* parent = MakeObject("Parent", 3, 1);
    // The parent's own turn of 0.5 and its place at (3, 1) must not show up in the corners, which
    // are relative to its body.
    parent->GetTransform().SetRotation(RotationZ(0.5f));
    AddBody(parent);
    Velto::GameObject* child = MakeObject("Child", 0, 0, &parent->GetTransform());
    child->GetTransform().SetLocalPosition(Vector3f(1, 0, 0));
    child->GetTransform().SetLocalScale(Vector3f(2, 3, 1));
    const float turn = 30.0f * 0.01745329f;
    child->GetTransform().SetLocalRotationSafe(RotationZ(turn));
    BoxCollider2D* box = AddBox(child);
    ASSERT_EQ(1u, box->GetFixtures().size());
    const b2PolygonShape& shape = Polygon(box);
    ASSERT_EQ(4, shape.m_count);
    // The corner (0.5, 0.5) scaled by (2, 3), turned 30 degrees and moved by (1, 0), in the body's frame.
    const float x = 1.0f + std::cos(turn) * 1.0f - std::sin(turn) * 1.5f;
    const float y = std::sin(turn) * 1.0f + std::cos(turn) * 1.5f;
    bool found = false;
    // Any of the four vertices may match, since the polygon is free to start its hull at another
    // corner.
    for (int i = 0; i < shape.m_count; ++i)
        found |= std::fabs(shape.m_vertices[i].x - x) < 1e-4f && std::fabs(shape.m_vertices[i].y - y) < 1e-4f;
    EXPECT_TRUE(found) << x << "," << y;
}

TEST_F(Collider2DTest, CircleRadiusFollowsTheLargerScaleAndClamps)
{
    Velto::GameObject* go = MakeObject("Circle", 0, 0);
    go->GetTransform().SetLocalScale(Vector3f(-2, 0.5f, 1));
    CircleCollider2D* circle = AddCircle(go, 0.75f);
    // The larger scale counts by size and not by sign: |-2| beats 0.5, so the radius is 0.75 * 2 =
    // 1.5.
    EXPECT_FLOAT_EQ(1.5f, Circle(circle).m_radius);

    CircleCollider2D* stored = Create<CircleCollider2D>();
    stored->Reset();
    stored->SetRadius(5000000.0f);
    EXPECT_FLOAT_EQ(1000000.0f, stored->GetRadius());
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*stored, &bytes);
    // The setter clamps, so the stored radius is written over by hand.
    float big = 5000000.0f;
    // The radius is followed only by the centre's two floats, so it starts 4 + 8 = 12 bytes before
    // the end. A field stored after it would shift this offset.
    std::memcpy(&bytes[bytes.size() - 12], &big, 4);
    CircleCollider2D* copy = Create<CircleCollider2D>();
    ReadObjectFromVector(copy, bytes);
    // Reading stores the value as it is, past the setter's clamp, so the limit is applied again
    // here.
    copy->CheckConsistency();
    EXPECT_FLOAT_EQ(1000000.0f, copy->GetRadius());
}

TEST_F(Collider2DTest, StoredFormsMatchTheFixtures)
{
    BoxCollider2D* box = Create<BoxCollider2D>();
    box->Reset();
    box->SetIsTrigger(true);
    box->SetSize(Vector2f(2, 3));
    box->SetCenter(Vector2f(0.5f, -0.5f));
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*box, &bytes);
    // The stored form is held to a file byte for byte, so a change in the order or width of a
    // field shows up here.
    EXPECT_EQ(ReadFixture("box_collider2d.bin"), bytes);

    CircleCollider2D* circle = Create<CircleCollider2D>();
    circle->Reset();
    circle->SetRadius(0.75f);
    circle->SetCenter(Vector2f(1, 2));
    WriteObjectToVector(*circle, &bytes);
    EXPECT_EQ(ReadFixture("circle_collider2d.bin"), bytes);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    box->SetSize(Vector2f(nan, 2));
    box->SetCenter(Vector2f(nan, 1));
    WriteObjectToVector(*box, &bytes);
    BoxCollider2D* copy = Create<BoxCollider2D>();
    ReadObjectFromVector(copy, bytes);
    copy->CheckConsistency();
    EXPECT_TRUE(copy->GetIsTrigger());
    // Only the bad axis of the size is replaced, by the smallest allowed value. A centre with one
    // bad part is reset as a whole, so its valid y of 1 is lost too.
    EXPECT_EQ(Vector2f(0.0001f, 2), copy->GetSize());
    EXPECT_EQ(Vector2f(0, 0), copy->GetCenter());
}

TEST_F(Collider2DTest, ADegenerateBoxIsRefusedAndLeavesNoFixtures)
{
    Velto::GameObject* go = MakeObject("Flat", 0, 0);
    // A y scale of 0 flattens the box to a line, which cannot form a polygon, so the collider is
    // left without fixtures.
    go->GetTransform().SetLocalScale(Vector3f(1, 0, 1));
    BoxCollider2D* box = AddBox(go);
    EXPECT_TRUE(box->GetFixtures().empty());
    go->GetTransform().SetLocalScale(Vector3f(1, 1, 1));
    // The change of scale alone brings the fixture back; no setter on the collider is called.
    EXPECT_EQ(1u, box->GetFixtures().size());
}

TEST_F(Collider2DTest, PolygonValidationAcceptsProperHullsOnly)
{
    const Vector2f triangle[] = {{0, 0}, {1, 0}, {0, 1}};
    const Vector2f collinear[] = {{0, 0}, {1, 0}, {2, 0}};
    const Vector2f welded[] = {{0, 0}, {0.01f, 0}, {0, 0.01f}};
    Vector2f nine[9];
    // Steps of 0.698 radians are about 40 degrees, so nine points go once round the unit circle.
    // Any run of them is a convex hull, and only the count decides between the 8 accepted and the
    // 9 refused.
    for (int i = 0; i < 9; ++i)
        nine[i] = Vector2f(std::cos(i * 0.698f), std::sin(i * 0.698f));
    const Vector2f infinite[] = {{0, 0}, {std::numeric_limits<float>::infinity(), 0}, {0, 1}};
    EXPECT_TRUE(PolygonColliderBase2D::ValidatePolygonShape(triangle, 3));
    EXPECT_TRUE(PolygonColliderBase2D::ValidatePolygonShape(nine, 8));
    EXPECT_FALSE(PolygonColliderBase2D::ValidatePolygonShape(nine, 9));
    EXPECT_FALSE(PolygonColliderBase2D::ValidatePolygonShape(collinear, 3));
    // The same shape as the accepted triangle at a hundredth of its size: right in form but too
    // small.
    EXPECT_FALSE(PolygonColliderBase2D::ValidatePolygonShape(welded, 3));
    EXPECT_FALSE(PolygonColliderBase2D::ValidatePolygonShape(infinite, 3));
    EXPECT_FALSE(PolygonColliderBase2D::ValidatePolygonShape(triangle, 2));
    // Each check stands alone: the same hull twice in a row passes twice.
    for (int again = 0; again < 2; ++again)
        EXPECT_TRUE(PolygonColliderBase2D::ValidatePolygonShape(triangle, 3)) << again;
}

TEST_F(Collider2DTest, TriggerAndDisableRebuildOrDropTheFixtures)
{
    BoxCollider2D* box = AddBox(MakeObject("Box", 0, 0));
    box->SetIsTrigger(true);
    ASSERT_EQ(1u, box->GetFixtures().size());
    EXPECT_TRUE(box->GetFixtures().front()->IsSensor());
    box->SetEnabled(false);
    EXPECT_TRUE(box->GetFixtures().empty());
    // Changing the trigger flag on a disabled collider must only store it. Building a fixture here
    // would bring the collider back into the simulation.
    box->SetIsTrigger(false);
    EXPECT_TRUE(box->GetFixtures().empty());
    box->SetEnabled(true);
    ASSERT_EQ(1u, box->GetFixtures().size());
    // The fixture built on enabling takes the flag set in the meantime.
    EXPECT_FALSE(box->GetFixtures().front()->IsSensor());
}

// An ignored pair holds either way round until one of its colliders goes; other pairs stay.
TEST_F(Collider2DTest, IgnoredPairsGoWithTheirColliders)
{
    Physics2DManager* manager = GetPhysics2DManager();
    CircleCollider2D* a = AddCircle(MakeObject("A", 0, 0));
    CircleCollider2D* b = AddCircle(MakeObject("B", 0, 0));
    CircleCollider2D* c = AddCircle(MakeObject("C", 0, 0));
    manager->SetIgnoreCollision(a, b, true);
    manager->SetIgnoreCollision(c, b, true);
    EXPECT_TRUE(manager->GetIgnoreCollision(b, a));
    EXPECT_FALSE(manager->GetIgnoreCollision(a, c));
    // A collider is never reported as ignoring itself, and a null argument gives false instead of
    // failing.
    EXPECT_FALSE(manager->GetIgnoreCollision(a, a));
    EXPECT_FALSE(manager->GetIgnoreCollision(a, nullptr));

    // Deactivating the object is enough to drop the pairs of its collider; it need not be
    // destroyed. The pair of b and c does not involve it and stays.
    a->GetGameObject().Deactivate(Velto::kNormalDeactivate);
    EXPECT_FALSE(manager->GetIgnoreCollision(a, b));
    EXPECT_TRUE(manager->GetIgnoreCollision(b, c));
    // Set as (c, b) and lifted as (b, c): the order does not matter for removal either.
    manager->SetIgnoreCollision(b, c, false);
    EXPECT_FALSE(manager->GetIgnoreCollision(c, b));
}

// A collider destroyed before it was ever active takes its ignored pairs too: a later collider made at
// its address must not inherit them.
TEST_F(Collider2DTest, ANeverActiveCollidersIgnoredPairsGoWithIt)
{
    Physics2DManager* manager = GetPhysics2DManager();
    CircleCollider2D* b = AddCircle(MakeObject("B", 0, 0));
    CircleCollider2D* c = AddCircle(MakeObject("C", 0, 0));
    // Never added to a game object, so it goes through no activation or deactivation that could
    // clear its pairs.
    CircleCollider2D* loose = Create<CircleCollider2D>();
    loose->Reset();
    // Counts are compared with this starting value, so pairs already held by the manager do not
    // matter.
    const size_t before = manager->GetIgnoredPairCount();
    manager->SetIgnoreCollision(loose, b, true);
    manager->SetIgnoreCollision(b, c, true);
    ASSERT_TRUE(manager->GetIgnoreCollision(b, loose));
    ASSERT_EQ(before + 2, manager->GetIgnoredPairCount());
    DestroyObjectHighLevel(loose);
    // The count is checked because the destroyed collider's pointer can no longer be used to ask
    // about its pair. Exactly one pair must be gone.
    EXPECT_EQ(before + 1, manager->GetIgnoredPairCount());
    EXPECT_TRUE(manager->GetIgnoreCollision(c, b));
}
} // namespace
