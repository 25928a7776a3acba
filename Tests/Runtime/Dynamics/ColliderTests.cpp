// Colliders: where the shape lives (a body's actor or a static actor), re-parenting and body removal,
// triggers, report groups, world dimensions, centres, and the mass distribution after removal and refit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Dynamics/DynamicsFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Tests build game objects in the fixture's physics scene, attach colliders and read back what the
// kit holds: the shape, its actor, its local pose and the actor's mass data. The helpers share one
// order: create the component, Reset it, apply settings, then attach it, because attaching to an
// active object is what builds the shape. Settings made before that exercise creation, settings
// made afterwards exercise the refit of a live shape. After a change the shape is fetched again
// through its collider, so the checks hold whether it was resized or replaced.
class ColliderTest : public DynamicsFixture
{
protected:
    // The capsule stays out of the engine's class list; the tests register it.
    void RegisterExtraClasses() override { RegisterClass_CapsuleCollider(); }

    // Reset comes before attaching, so the first shape is built from the default dimensions: a box
    // of size 1 x 1 x 1 or a sphere of radius 0.5.
    template<class T>
    T* AddCollider(Velto::GameObject* go)
    {
        T* collider = Create<T>();
        collider->Reset();
        go->AddComponentInternal(collider);
        return collider;
    }

    // Height, direction and centre are set while the capsule is still detached, so its shape is
    // built once with the final values. The radius stays at the 0.5 that Reset gives, which the
    // expected numbers in the tests rely on. The shape is not asserted here, because one caller
    // expects it to be refused.
    CapsuleCollider* AddCapsule(Velto::GameObject* go, float height = 1, int direction = 1,
                                const Vector3f& center = Vector3f(0, 0, 0))
    {
        CapsuleCollider* capsule = Create<CapsuleCollider>();
        capsule->Reset();
        capsule->SetHeight(height);
        capsule->SetDirection(direction);
        capsule->SetCenter(center);
        go->AddComponentInternal(capsule);
        return capsule;
    }

    // The local position is set before the collider is added, so the shape is created at its final
    // place and no later move is involved.
    SphereCollider* AddSphere(const char* name, Transform* parent, const Vector3f& localPosition)
    {
        Velto::GameObject* go = MakeGameObject(name, parent);
        go->GetTransform().SetLocalPosition(localPosition);
        return AddCollider<SphereCollider>(go);
    }

    // The result is in the actor's own frame, so a body's world position does not enter the
    // expected values.
    static NxVec3 CentreOfMass(Rigidbody* body) { return body->GetActor()->getCMassLocalPosition(); }
};

// The body has scale 2 and the child sits at local y 1, so the shape belongs at y 2 in the actor's
// frame, which itself carries no scale. The body's x of 1 must not show up in that pose.
TEST_F(ColliderTest, AChildSphereJoinsTheBodyWithAPoseFreeOfScale)
{
    Rigidbody* body = MakeBody("Body", Vector3f(1, 0, 0));
    body->SetMass(3);
    body->GetComponentTransform().SetLocalScale(Vector3f(2, 2, 2));
    SphereCollider* sphere = AddSphere("Point", &body->GetComponentTransform(), Vector3f(0, 1, 0));
    ASSERT_NE(nullptr, sphere->GetShape());
    EXPECT_EQ(body, sphere->GetRigidbody());
    EXPECT_EQ(body->GetActor(), &sphere->GetShape()->getActor());
    const NxMat34 pose = sphere->GetShape()->getLocalPose();
    EXPECT_NEAR(2.0f, pose.t.y, 1e-5f);
    // Default radius 0.5 times the inherited scale 2.
    EXPECT_NEAR(1.0f, sphere->GetShape()->isSphere()->getRadius(), 1e-6f);
    // The mass given before any shape existed is kept when the sphere joins; only its distribution
    // changes.
    EXPECT_FLOAT_EQ(3.0f, body->GetActor()->getMass());
    EXPECT_NEAR(2.0f, CentreOfMass(body).y, 1e-4f);
    // (1, 1, 1) is the inertia of a body without a solid shape, so any other value shows that the
    // tensor was worked out from the sphere.
    EXPECT_NE(NxVec3(1, 1, 1), body->GetActor()->getMassSpaceInertiaTensor());
}

// Both bodies and the sphere are stacked 1 apart along y, so the sphere stays at height 2 however
// its owner changes: body Middle first, then Top, then no body at all.
TEST_F(ColliderTest, RemovingABodyMovesChildShapesUpOrToStaticActors)
{
    Rigidbody* top = MakeBody("Top");
    Rigidbody* middle = MakeBody("Middle", Vector3f(0, 1, 0), &top->GetComponentTransform());
    SphereCollider* sphere = AddSphere("Point", &middle->GetComponentTransform(), Vector3f(0, 1, 0));
    EXPECT_EQ(middle, sphere->GetRigidbody());

    // Only the Rigidbody component goes. Middle's game object and transform stay, which is why the
    // sphere is still 1 + 1 = 2 above Top.
    DestroyObjectHighLevel(middle);
    ASSERT_NE(nullptr, sphere->GetShape());
    EXPECT_EQ(top, sphere->GetRigidbody());
    EXPECT_NEAR(2.0f, sphere->GetShape()->getLocalPose().t.y, 1e-5f);

    DestroyObjectHighLevel(top);
    ASSERT_NE(nullptr, sphere->GetShape());
    EXPECT_EQ(nullptr, sphere->GetRigidbody());
    // With no body left above it, the shape must end up on an actor that is not dynamic, at the
    // same world height as before.
    EXPECT_FALSE(sphere->GetShape()->getActor().isDynamic());
    EXPECT_NEAR(2.0f, sphere->GetShape()->getGlobalPosition().y, 1e-5f);
}

TEST_F(ColliderTest, ReparentingUnderAnotherBodyRecreatesTheShapeThere)
{
    Rigidbody* first = MakeBody("First");
    Rigidbody* second = MakeBody("Second", Vector3f(5, 0, 0));
    SphereCollider* sphere = AddSphere("Point", &first->GetComponentTransform(), Vector3f(0, 1, 0));
    EXPECT_EQ(first, sphere->GetRigidbody());
    // The world place is kept across the change of parent: the sphere stays at x 0 while its new
    // body is at x 5, which gives the local x of 0 - 5 = -5 checked below.
    sphere->GetGameObject().GetTransform().SetParent(&second->GetComponentTransform());
    EXPECT_EQ(second, sphere->GetRigidbody());
    // The old actor must let go of its shape, or the sphere would collide in two places.
    EXPECT_EQ(0u, first->GetActor()->getNbShapes());
    EXPECT_NEAR(-5.0f, sphere->GetShape()->getLocalPose().t.x, 1e-5f);
}

TEST_F(ColliderTest, EnablingBuildsOnlyOnActiveObjects)
{
    Velto::GameObject* hidden = MakeGameObject("Hidden", nullptr, false);
    SphereCollider* sphere = AddCollider<SphereCollider>(hidden);
    // Switching off and on while the object is inactive runs the enabling path, which must not
    // build a shape until the object itself is activated.
    sphere->SetEnabled(false);
    sphere->SetEnabled(true);
    EXPECT_EQ(nullptr, sphere->GetShape());
    hidden->Activate();
    EXPECT_NE(nullptr, sphere->GetShape());
    sphere->SetEnabled(false);
    EXPECT_EQ(nullptr, sphere->GetShape());
    // The static actor made for the sphere has to go together with its shape; a leftover empty
    // actor would be counted here.
    EXPECT_EQ(0u, Scene().getNbActors());
}

TEST_F(ColliderTest, ATriggerAddsNoMass)
{
    Rigidbody* body = MakeBody("Body");
    body->SetMass(2);
    Velto::GameObject* go = MakeGameObject("Zone", &body->GetComponentTransform());
    // The offset makes a mistake visible: if the trigger counted as solid, the centre of mass
    // would move towards y 3.
    go->GetTransform().SetLocalPosition(Vector3f(0, 3, 0));
    SphereCollider* trigger = Create<SphereCollider>();
    trigger->Reset();
    // The flag is set before attaching, so the shape is a trigger from its creation and never adds
    // to the mass, even briefly.
    trigger->SetIsTrigger(true);
    go->AddComponentInternal(trigger);
    ASSERT_NE(nullptr, trigger->GetShape());
    EXPECT_FLOAT_EQ(2.0f, body->GetActor()->getMass());
    EXPECT_EQ(NxVec3(0, 0, 0), CentreOfMass(body));
    // The tensor keeps the value of a body that has no solid shape.
    EXPECT_EQ(NxVec3(1, 1, 1), body->GetActor()->getMassSpaceInertiaTensor());
}

TEST_F(ColliderTest, AStaticColliderTakesItsReportGroupFromTheMessages)
{
    Velto::GameObject* ground = MakeGameObject("Ground");
    BoxCollider* box = AddCollider<BoxCollider>(ground);
    NxActor& actor = box->GetShape()->getActor();
    // Each pair is a message mask and the report group it must give. Bit 1 wins over bit 2, so
    // mask 3 gives group 2 just as mask 1 does, and an empty mask returns the actor to group 0.
    // The cases run on one actor, so each also checks the change from the previous group.
    for (auto [mask, group] : {std::pair{1, 2}, {2, 1}, {3, 2}, {0, 0}})
    {
        box->SupportedMessagesDidChange(mask);
        EXPECT_EQ(group, actor.getGroup()) << mask;
    }
}

TEST_F(ColliderTest, SphereRadiusFollowsTheLargestScale)
{
    struct Case
    {
        float radius;
        Vector3f scale;
        float world;
    };
    // The world radius is the absolute radius times the largest absolute scale: 0.5 x 3 = 1.5,
    // then 0.5 x |-2| = 1.0. A radius of 0 is raised to the smallest size of 0.00001, and a radius
    // of -0.5 counts as 0.5.
    for (const Case& c : {Case{0.5f, Vector3f(1, 3, 2), 1.5f}, Case{0.5f, Vector3f(-2, 1, 1), 1.0f},
                          Case{0, Vector3f(1, 1, 1), 0.00001f}, Case{-0.5f, Vector3f(1, 1, 1), 0.5f}})
    {
        Velto::GameObject* go = MakeGameObject("Ball");
        go->GetTransform().SetLocalScale(c.scale);
        SphereCollider* sphere = Create<SphereCollider>();
        sphere->Reset();
        sphere->SetRadius(c.radius);
        go->AddComponentInternal(sphere);
        EXPECT_FLOAT_EQ(c.world, sphere->GetScaledRadius()) << c.radius;
        ASSERT_NE(nullptr, sphere->GetShape());
        // The collider's own figure and the kit's are compared with the same number, so the two
        // cannot drift apart.
        EXPECT_FLOAT_EQ(c.world, sphere->GetShape()->isSphere()->getRadius());
    }
}

TEST_F(ColliderTest, CapsuleDimensionsFollowRadiusAndHeightScales)
{
    struct Case
    {
        float height;
        int direction;
        Vector3f scale;
        float radius;
        // The kit measures only the straight part between the round ends, so this is the whole
        // scaled height less two scaled radii.
        float kitHeight;
    };
    // The radius scales with the larger of x and z and the height with y, whatever the direction.
    // A height of 1 with radius 0.5 leaves 1 - 1 = 0, raised to 0.00001. With direction 0 and
    // scale (2, 1, 1) the radius is 1 and the length 3 - 2 = 1; with scale (1, 2, 1) the length is
    // 3 x 2 - 1 = 5.
    for (const Case& c : {Case{1, 1, Vector3f(1, 1, 1), 0.5f, 0.00001f}, Case{3, 1, Vector3f(1, 1, 1), 0.5f, 2},
                          Case{3, 0, Vector3f(2, 1, 1), 1.0f, 1}, Case{3, 0, Vector3f(1, 2, 1), 0.5f, 5}})
    {
        Velto::GameObject* go = MakeGameObject("Pill");
        go->GetTransform().SetLocalScale(c.scale);
        CapsuleCollider* capsule = AddCapsule(go, c.height, c.direction);
        ASSERT_NE(nullptr, capsule->GetShape());
        NxCapsuleShape* shape = capsule->GetShape()->isCapsule();
        EXPECT_FLOAT_EQ(c.radius, shape->getRadius()) << c.height << " " << c.direction;
        EXPECT_FLOAT_EQ(c.kitHeight, shape->getHeight()) << c.height << " " << c.direction;
    }
    // Direction 0 lays the capsule's own axis along the object's X axis.
    Velto::GameObject* go = MakeGameObject("Lying");
    CapsuleCollider* capsule = AddCapsule(go, 3, 0);
    Vector3f center, extents;
    capsule->GetBounds(center, extents);
    // Bounds include the round ends: half of the whole height 3 along X, and just the radius 0.5
    // across it.
    EXPECT_NEAR(1.5f, extents.x, 1e-5f);
    EXPECT_NEAR(0.5f, extents.y, 1e-5f);
}

// A capsule on a body, on the body's own object or a child: its shape sits at the scaled centre, in the
// body's frame without scale, with the kit's lengthwise axis turned onto the chosen direction, and follows the
// child when it moves.
TEST_F(ColliderTest, ACapsuleOnABodyLiesAlongItsDirectionInTheBodysFrame)
{
    struct Case
    {
        const char* name;
        bool child;
        Vector3f childPosition, childEuler; // local to the body
        int direction;
        Vector3f center;
        Vector3f poseT, axis; // the shape's local pose: where, and the line the kit's Y axis lies on
    };
    // Places are doubled by the body's scale of 2, so a centre of (1, 0, 0) lands at (2, 0, 0). In
    // the last case the child's (1, 0, 0) becomes (2, 0, 0), and its centre (0, 0.5, 0) becomes
    // (0, 1, 0), which the quarter turn about X carries to (0, 0, 1). The sum is (2, 0, 1), and
    // the capsule's Y line is turned onto Z.
    const Case cases[] = {
        {"own object, along Y", false, Vector3f(0, 0, 0), Vector3f(0, 0, 0), 1, Vector3f(0, 0, 0), Vector3f(0, 0, 0),
         Vector3f(0, 1, 0)},
        {"own object, along X, off centre", false, Vector3f(0, 0, 0), Vector3f(0, 0, 0), 0, Vector3f(1, 0, 0),
         Vector3f(2, 0, 0), Vector3f(1, 0, 0)},
        {"own object, along Z", false, Vector3f(0, 0, 0), Vector3f(0, 0, 0), 2, Vector3f(0, 0, 2), Vector3f(0, 0, 4),
         Vector3f(0, 0, 1)},
        {"child above, scale left out", true, Vector3f(0, 1, 0), Vector3f(0, 0, 0), 1, Vector3f(0, 0, 0),
         Vector3f(0, 2, 0), Vector3f(0, 1, 0)},
        {"child turned about X", true, Vector3f(1, 0, 0), Vector3f(90, 0, 0), 1, Vector3f(0, 0.5f, 0),
         Vector3f(2, 0, 1), Vector3f(0, 0, 1)},
    };
    for (const Case& c : cases)
    {
        Rigidbody* body = MakeBody("Body", Vector3f(3, 0, 0));
        // The body is moved and turned a quarter about Y so that a pose wrongly taken in world
        // space would show: X and Z would trade places and the 3 would appear in the position.
        body->GetComponentTransform().SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964f));
        body->GetComponentTransform().SetLocalScale(Vector3f(2, 2, 2));
        Velto::GameObject* go = &body->GetGameObject();
        if (c.child)
        {
            go = MakeGameObject("Pill", &body->GetComponentTransform());
            go->GetTransform().SetLocalPosition(c.childPosition);
            go->GetTransform().SetLocalEulerAngles(c.childEuler);
        }
        CapsuleCollider* capsule = AddCapsule(go, 1, c.direction, c.center);
        ASSERT_NE(nullptr, capsule->GetShape()) << c.name;
        EXPECT_EQ(body->GetActor(), &capsule->GetShape()->getActor()) << c.name;
        const NxMat34 pose = capsule->GetShape()->getLocalPose();
        // Turning the unit Y vector by the pose gives the line on which the kit's lengthwise axis
        // lies in the body's frame.
        const NxVec3 axis = pose.M * NxVec3(0, 1, 0);
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_NEAR(c.poseT[k], (&pose.t.x)[k], 1e-5f) << c.name << " position " << k;
            // Signs are dropped because a capsule turned end for end is the same capsule.
            EXPECT_NEAR(std::fabs(c.axis[k]), std::fabs((&axis.x)[k]), 1e-5f) << c.name << " axis " << k;
        }
        if (c.child)
        {
            // Moved: the shape goes along, still in the body's frame.
            go->GetTransform().SetLocalPosition(c.childPosition + Vector3f(0, 0, 1));
            // One unit along the child's local z is two units in the body's frame, because the
            // body's scale is 2.
            EXPECT_NEAR(c.poseT.z + 2, capsule->GetShape()->getLocalPose().t.z, 1e-5f) << c.name;
        }
        // Destroying the body's object takes the child with it, so the cases do not collect in the
        // scene.
        DestroyObjectHighLevel(&body->GetGameObject());
    }
    // A child somewhere past any number: refused with the error, no shape made.
    Rigidbody* body = MakeBody("Body");
    Velto::GameObject* far = MakeGameObject("Far", &body->GetComponentTransform());
    far->GetTransform().SetLocalPosition(Vector3f(std::numeric_limits<float>::quiet_NaN(), 0, 0));
    // The capture starts after the bad position is set, so it holds only what attaching the
    // capsule reports.
    LogCapture log;
    CapsuleCollider* capsule = AddCapsule(far);
    EXPECT_EQ(1u, log.CountContaining("The CapsuleCollider of 'Far' cannot collide: its place relative to its body "
                                    "'Body' is not a finite number"));
    EXPECT_EQ(nullptr, capsule->GetShape());
}

// Scaled after it is made, a capsule refits: its radius from the larger of x and z, its length from y, on a
// body or alone; a scale of 0 keeps the kit's smallest dimensions.
TEST_F(ColliderTest, ACapsuleScaledAfterItIsMadeRefits)
{
    struct Case
    {
        bool onBody;
        Vector3f scale;
        float radius, kitHeight;
    };
    // The last case has 3 x 0 - 2 x 0.5 = -1 for its length, which is below the smallest one and
    // so becomes 0.00001.
    const Case cases[] = {
        {false, Vector3f(2, 1, 1), 1.0f, 1.0f},  // height 3: 3 - 2 x 1
        {true, Vector3f(1, 2, 3), 1.5f, 3.0f},   // 6 - 2 x 1.5
        {true, Vector3f(1, 0, 1), 0.5f, 0.00001f},
    };
    for (const Case& c : cases)
    {
        Velto::GameObject* go = c.onBody ? &MakeBody("Body")->GetGameObject() : MakeGameObject("Pill");
        CapsuleCollider* capsule = AddCapsule(go, 3);
        ASSERT_NE(nullptr, capsule->GetShape());
        // The scale changes only after the shape is known to exist, so this goes through the refit
        // and not through creation.
        go->GetTransform().SetLocalScale(c.scale);
        NxCapsuleShape* shape = capsule->GetShape()->isCapsule();
        EXPECT_FLOAT_EQ(c.radius, shape->getRadius()) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
        EXPECT_FLOAT_EQ(c.kitHeight, shape->getHeight()) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
        DestroyObjectHighLevel(go);
    }
}

TEST_F(ColliderTest, ABoxCentreOnAChildMovesTheShapeAndTheCentreOfMass)
{
    Rigidbody* body = MakeBody("Body");
    Velto::GameObject* child = MakeGameObject("Box", &body->GetComponentTransform());
    BoxCollider* box = AddCollider<BoxCollider>(child);
    EXPECT_NEAR(0.0f, CentreOfMass(body).x, 1e-5f);
    // The centre is changed on a live shape. The box is the body's only solid shape, so the centre
    // of mass must land exactly where the shape does.
    box->SetCenter(Vector3f(2, 0, 0));
    EXPECT_NEAR(2.0f, box->GetShape()->getLocalPose().t.x, 1e-5f);
    EXPECT_NEAR(2.0f, CentreOfMass(body).x, 1e-4f);
}

// A place that is no number gave "Invalid parameter because it was infinity or nan.", naming nothing; a body or a
// static collider there took it in silence. Each names its object, once, and no shape is left at the origin.
TEST_F(ColliderTest, ANonFinitePoseIsRefusedNamingTheObject)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    {
        Rigidbody* body = MakeBody("Body");
        Velto::GameObject* child = MakeGameObject("Bad", &body->GetComponentTransform());
        child->GetTransform().SetLocalPosition(Vector3f(inf, 0, 0));
        LogCapture log;
        SphereCollider* sphere = AddCollider<SphereCollider>(child);
        // A further change to the refused collider must neither build a shape nor repeat the
        // message, which the total count of 1 confirms.
        sphere->SetRadius(2);
        EXPECT_EQ(1u, log.CountContaining("The SphereCollider of 'Bad' cannot collide: its place relative to its body "
                                          "'Body' is not a finite number (infinity or NaN)"))
            << log.All();
        EXPECT_EQ(1u, log.Count()) << log.All();
        EXPECT_EQ(nullptr, sphere->GetShape());
    }
    {
        Velto::GameObject* wall = MakeGameObject("Wall");
        // There is no body here, so the collider's own world pose is checked, and the message
        // speaks of position or rotation and names no body.
        wall->GetTransform().SetPosition(Vector3f(0, nan, 0));
        LogCapture log;
        BoxCollider* box = AddCollider<BoxCollider>(wall);
        EXPECT_EQ(1u, log.CountContaining("The BoxCollider of 'Wall' cannot collide: its position or rotation is not a "
                                          "finite number (infinity or NaN)"))
            << log.All();
        EXPECT_EQ(nullptr, box->GetShape());
    }
    {
        Rigidbody* lost = MakeBody("Lost", Vector3f(1, 2, 3));
        LogCapture log;
        lost->GetComponentTransform().SetPosition(Vector3f(nan, 0, 0));
        // A second bad position, this time infinite and on another axis, adds no second line while
        // the body is still lost.
        lost->GetComponentTransform().SetPosition(Vector3f(0, inf, 0));
        EXPECT_EQ(1u, log.CountContaining("The Rigidbody of 'Lost' keeps its last pose: its position or rotation is "
                                          "not a finite number (infinity or NaN)"))
            << log.All();
        EXPECT_EQ(1u, log.Count()) << log.All();
        // The actor stays at its last finite position even though the transform holds the bad one.
        EXPECT_EQ(NxVec3(1, 2, 3), lost->GetActor()->getGlobalPosition());
    }
}

// A collider of no size let its body fall through everything without a word: it says so, once.
TEST_F(ColliderTest, AColliderOfNoSizeSaysItCannotCollide)
{
    Velto::GameObject* floor = MakeGameObject("Rod");
    // Two axes are 0, which leaves a line without any surface, so this box must be reported.
    floor->GetTransform().SetLocalScale(Vector3f(10, 0, 0));
    // A flat box is a surface rays hit, as a button's is.
    Velto::GameObject* button = MakeGameObject("Button");
    button->GetTransform().SetLocalScale(Vector3f(2, 1, 0));
    Velto::GameObject* ball = MakeGameObject("Ball");
    ball->GetTransform().SetLocalScale(Vector3f(0, 0, 0));
    // This one keeps scale 1 and its default radius, as the ordinary case that must stay silent.
    Velto::GameObject* sound = MakeGameObject("Sound");
    LogCapture log;
    BoxCollider* box = AddCollider<BoxCollider>(floor);
    AddCollider<BoxCollider>(button);
    AddCollider<SphereCollider>(ball);
    AddCollider<SphereCollider>(sound);
    // Switching off and on tries to build the shape again; the message must not come a second
    // time.
    box->SetEnabled(false);
    box->SetEnabled(true);
    EXPECT_EQ(1u, log.CountContaining("The BoxCollider of 'Rod' cannot collide: it has no size (its size 1 x 1 x 1 "
                                      "times its scale is 0 on two axes or more)"))
        << log.All();
    EXPECT_EQ(1u, log.CountContaining("The SphereCollider of 'Ball' cannot collide: its radius times its scale is 0"))
        << log.All();
    // The two lines are those of Rod and Ball, so Button, with a single 0 axis, and Sound logged
    // nothing.
    EXPECT_EQ(2u, log.Count()) << log.All();
}

TEST_F(ColliderTest, RemovingAShapeUpdatesTheMassOfTheBodyThatStays)
{
    Rigidbody* body = MakeBody("Body");
    SphereCollider* up = AddSphere("Up", &body->GetComponentTransform(), Vector3f(0, 1, 0));
    AddSphere("Down", &body->GetComponentTransform(), Vector3f(0, -3, 0));
    // Both spheres have the same size and weigh the same, so the centre is (1 - 3) / 2 = -1.
    EXPECT_NEAR(-1.0f, CentreOfMass(body).y, 1e-4f);
    // Disabling removes one shape from a body that lives on. The mass distribution must be worked
    // out again, leaving the centre at the remaining sphere's y of -3.
    up->SetEnabled(false);
    EXPECT_NEAR(-3.0f, CentreOfMass(body).y, 1e-4f);
}

TEST_F(ColliderTest, AScaleRefitUpdatesTheInertiaAgain)
{
    Rigidbody* body = MakeBody("Body");
    SphereCollider* sphere = AddCollider<SphereCollider>(&body->GetGameObject());
    // Taken at radius 0.5. Scale 2 makes the radius 1, and with the mass unchanged the inertia
    // becomes 2 x 2 = 4 times this value.
    const float before = body->GetActor()->getMassSpaceInertiaTensor().x;
    body->GetComponentTransform().SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_FLOAT_EQ(1.0f, sphere->GetShape()->isSphere()->getRadius());
    // A solid sphere's inertia grows with the square of its radius.
    EXPECT_NEAR(4 * before, body->GetActor()->getMassSpaceInertiaTensor().x, 0.01f * 4 * before);
}

TEST_F(ColliderTest, NonFiniteDimensionsNeverReachTheKit)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const char* illegal =
        "This collider has some illegal parameters. Choose 'Reset' in the component popup menu to fix it.";
    Velto::GameObject* go = MakeGameObject("Crate");
    BoxCollider* box = Create<BoxCollider>();
    box->Reset();
    // The bad size is there before attaching, so this part covers creation: one message and no
    // shape.
    box->SetSize(Vector3f(1, nan, 1));
    {
        LogCapture log;
        go->AddComponentInternal(box);
        EXPECT_EQ(1u, log.CountContaining(illegal));
        EXPECT_EQ(nullptr, box->GetShape());
    }
    box->SetSize(Vector3f(2, 2, 2));
    // The size is finite again, and switching the collider off and on makes it try once more to
    // build its shape.
    box->SetEnabled(false);
    box->SetEnabled(true);
    ASSERT_NE(nullptr, box->GetShape());
    LogCapture log;
    box->SetSize(Vector3f(nan, 1, 1));
    EXPECT_EQ(1u, log.CountContaining(illegal));
    // The refused size leaves the live shape alone. The kit stores half sizes, so the earlier size
    // of 2 reads as 1.
    EXPECT_EQ(NxVec3(1, 1, 1), box->GetShape()->isBox()->getDimensions());
}

// The floor is 1 thick around y -0.5, so it spans -1 to 0. The ball of radius 0.5 starts at 0.6,
// just above it, and would come to rest on it if the pair were not ignored.
TEST_F(ColliderTest, IgnoredPairsNeedBothShapesAndLetBodiesPass)
{
    Velto::GameObject* ground = MakeGameObject("Ground");
    ground->GetTransform().SetPosition(Vector3f(0, -0.5f, 0));
    BoxCollider* floor = AddCollider<BoxCollider>(ground);
    floor->SetSize(Vector3f(10, 1, 10));
    Rigidbody* body = MakeBody("Ball", Vector3f(0, 0.6f, 0));
    SphereCollider* ball = AddCollider<SphereCollider>(&body->GetGameObject());

    Velto::GameObject* hidden = MakeGameObject("Hidden", nullptr, false);
    SphereCollider* off = AddCollider<SphereCollider>(hidden);
    {
        LogCapture log;
        // The hidden sphere has no shape because its object is inactive, so the pair cannot be set
        // and the call reports that.
        manager->IgnoreCollision(*ball, *off, true);
        EXPECT_EQ(1u, log.CountContaining("Ignore collision failed. Both colliders need to be activated when "
                                          "calling this IgnoreCollision"));
    }
    manager->IgnoreCollision(*ball, *floor, true);
    Step(50);
    // Below -1 the ball's centre has passed the underside of the floor, so it did not merely sink
    // in.
    EXPECT_LT(body->GetPosition().y, -1.0f);
}

TEST_F(ColliderTest, StoredFormsRoundTrip)
{
    BoxCollider* box = Create<BoxCollider>();
    box->Reset();
    // Three different components make a swapped axis visible after the round trip.
    box->SetSize(Vector3f(1, 2, 3));
    box->SetCenter(Vector3f(0, 0.5f, 0));
    box->SetIsTrigger(true);
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*box, &bytes);
    // component reference, material reference, two flags and padding, size, centre
    EXPECT_EQ(8u + 8u + 4u + 12u + 12u, bytes.size());
    BoxCollider* copy = Create<BoxCollider>();
    ReadObjectFromVector(copy, bytes);
    EXPECT_EQ(Vector3f(1, 2, 3), copy->GetSize());
    EXPECT_EQ(Vector3f(0, 0.5f, 0), copy->GetCenter());
    EXPECT_TRUE(copy->GetIsTrigger());
    EXPECT_TRUE(copy->GetEnabled());
}
}  // namespace
