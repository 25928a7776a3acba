// Wheel colliders, ray-cast colliders and constant forces: the wheel's body requirement, mass floor,
// radius under negative scale, setters that always push and wake; the ray-cast collider's capsule and its
// mass-free attachment; the constant force's per-step calls; and the stored forms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Dynamics/DynamicsFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class WheelColliderTest : public DynamicsFixture
{
protected:
    void RegisterExtraClasses() override
    {
        RegisterClass_WheelCollider();
        RegisterClass_RaycastCollider();
        RegisterClass_ConstantForce();
    }

    template<class T>
    T* AddTo(Velto::GameObject* go)
    {
        T* component = Create<T>();
        component->Reset();
        go->AddComponentInternal(component);
        return component;
    }

    static NxWheelShape* WheelOf(WheelCollider* wheel) { return wheel->GetShape() ? wheel->GetShape()->isWheel() : nullptr; }
};

TEST_F(WheelColliderTest, AWheelNeedsABodyAndKeepsItsShapeInStep)
{
    LogCapture log;
    Velto::GameObject* loose = MakeGameObject("Loose");
    WheelCollider* orphan = AddTo<WheelCollider>(loose);
    EXPECT_EQ(nullptr, orphan->GetShape());
    EXPECT_EQ(1u, log.CountContaining("WheelCollider requires an attached Rigidbody to function."));

    Rigidbody* car = MakeBody("Car");
    Velto::GameObject* hub = MakeGameObject("Hub", &car->GetComponentTransform());
    hub->GetTransform().SetLocalScale(Vector3f(1, -2, 1));
    WheelCollider* wheel = AddTo<WheelCollider>(hub);
    ASSERT_NE(nullptr, WheelOf(wheel));
    EXPECT_EQ(car, wheel->GetRigidbody());
    EXPECT_FLOAT_EQ(2.0f, WheelOf(wheel)->getRadius()) << "a negative y scale gives the positive radius";
    EXPECT_EQ(2u, wheel->GetShape()->getMaterial());

    wheel->SetMass(0);
    EXPECT_EQ(0.00001f, wheel->GetMass());
    EXPECT_FLOAT_EQ(100000.0f, WheelOf(wheel)->getInverseWheelMass());

    // The same radius again still reaches the shape and wakes the body; so does a move.
    NxActor& actor = *car->GetActor();
    actor.putToSleep();
    WheelOf(wheel)->setRadius(5);
    wheel->SetRadius(wheel->GetRadius());
    EXPECT_FLOAT_EQ(2.0f, WheelOf(wheel)->getRadius());
    EXPECT_FALSE(actor.isSleeping());
    actor.putToSleep();
    wheel->SetSuspensionSpring(JointSpring{3, 1, 0});
    EXPECT_FALSE(actor.isSleeping());
    EXPECT_FLOAT_EQ(3.0f, WheelOf(wheel)->getSuspension().spring);
    actor.putToSleep();
    hub->GetTransform().SetLocalPosition(Vector3f(1, 0, 0));
    EXPECT_FALSE(actor.isSleeping());
}

TEST_F(WheelColliderTest, ARaycastColliderIsAThinCapsuleThatAddsNoMass)
{
    Rigidbody* body = MakeBody("Body");
    body->SetMass(3);
    Velto::GameObject* probe = MakeGameObject("Probe", &body->GetComponentTransform());
    probe->GetTransform().SetLocalPosition(Vector3f(0, -4, 0));
    const NxVec3 centreBefore = body->GetActor()->getCMassLocalPosition();
    RaycastCollider* ray = AddTo<RaycastCollider>(probe);
    NxCapsuleShape* capsule = ray->GetShape() ? ray->GetShape()->isCapsule() : nullptr;
    ASSERT_NE(nullptr, capsule);
    EXPECT_FLOAT_EQ(1e-5f, capsule->getRadius());
    EXPECT_TRUE(capsule->getCapsuleFlags() & NX_SWEPT_SHAPE);
    EXPECT_FLOAT_EQ(3.0f, body->GetActor()->getMass());
    EXPECT_EQ(centreBefore, body->GetActor()->getCMassLocalPosition());

    ray->SetLength(0);
    EXPECT_FLOAT_EQ(1e-5f, capsule->getHeight());
    ray->SetLength(2);
    probe->GetTransform().SetLocalScale(Vector3f(1, 0, 1));
    EXPECT_FLOAT_EQ(1e-5f, ray->GetShape()->isCapsule()->getHeight());

    ray->SetIsTrigger(true);
    ray->Create(nullptr);
    EXPECT_FLOAT_EQ(0.05f, ray->GetShape()->isCapsule()->getRadius());

    // Smart reset on an object without local bounds (no renderer or mesh): length 1 from the origin, and
    // a wheel of radius 1 with 0.1 of travel.
    probe->GetTransform().SetLocalScale(Vector3f(1, 1, 1));
    ray->SetLength(3);
    ray->SmartReset();
    EXPECT_EQ(1.0f, ray->GetLength());
    WheelCollider* wheel = AddTo<WheelCollider>(probe);
    wheel->SetRadius(4);
    wheel->SmartReset();
    EXPECT_EQ(1.0f, wheel->GetRadius());
    EXPECT_FLOAT_EQ(0.1f, wheel->GetGlobalSuspensionDistance());
}

TEST_F(WheelColliderTest, SmartResetFitsTheRayAndTheWheelToTheShownMesh)
{
    // A box mesh from y = -0.5 to top, under a filter and a renderer; the object's own scale is not part of
    // its local box, so the y-scaled case fits the same length (and its shape stretches with the scale).
    struct Case
    {
        float top;
        Vector3f scale;
        bool renderer;
        float length;
    };
    const Case cases[] = {
        {1.5f, Vector3f(1, 1, 1), true, 1.0f},  // 2 units tall
        {1.5f, Vector3f(1, 2, 1), true, 1.0f},  // the same box, stretched non-uniformly
        {5.5f, Vector3f(3, 3, 3), true, 3.0f},  // 6 units tall under uniform scale
        {5.5f, Vector3f(1, 1, 1), false, 3.0f}, // no renderer: the mesh filter's mesh tells
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "top " << c.top << ", scale y " << c.scale.y << ", renderer " << c.renderer);
        Mesh* box = Create<Mesh>();
        box->Reset();
        std::vector<Vector3f> corners;
        for (int i = 0; i < 8; ++i)
            corners.push_back(Vector3f(i & 1 ? 0.5f : -0.5f, i & 2 ? c.top : -0.5f, i & 4 ? 0.5f : -0.5f));
        const uint32_t triangles[] = {0, 1, 2, 2, 1, 3, 4, 6, 5, 5, 6, 7};
        box->SetVertices(corners.data(), 8);
        box->SetSubMeshCount(1);
        box->SetIndices(triangles, 12, 0, kPrimitiveTriangles);
        box->RecalculateBounds();

        Rigidbody* car = MakeBody("Car");
        Velto::GameObject* hub = MakeGameObject("Hub", &car->GetComponentTransform());
        hub->GetTransform().SetLocalPosition(Vector3f(0, 10, 0));
        hub->GetTransform().SetLocalScale(c.scale);
        AddComponent<MeshFilter>(hub)->SetSharedMesh(box);
        if (c.renderer)
            AddComponent<MeshRenderer>(hub);

        RaycastCollider* ray = AddTo<RaycastCollider>(hub);
        ray->SmartReset();
        const float halfHeight = (c.top + 0.5f) / 2;
        EXPECT_NEAR(c.length, ray->GetLength(), 1e-5f);
        EXPECT_NEAR(c.length * c.scale.y, ray->GetGlobalLength(), 1e-4f);
        // The line is centred on the box: its lower end is the box's bottom.
        Vector3f lowerEnd;
        Quaternionf rotation;
        ray->CalculateTransform(lowerEnd, rotation);
        EXPECT_NEAR(10.0f + (halfHeight - 0.5f - c.length / 2) * c.scale.y, lowerEnd.y, 1e-4f);

        WheelCollider* wheel = AddTo<WheelCollider>(hub);
        wheel->SmartReset();
        EXPECT_NEAR(c.length, wheel->GetRadius(), 1e-5f);
        EXPECT_NEAR(0.1f * c.length * c.scale.y, wheel->GetGlobalSuspensionDistance(), 1e-4f);
    }
}

TEST_F(WheelColliderTest, AConstantForcePushesEveryStepOrLogsWithoutABody)
{
    const bool ownManagers = !BehaviourManagersExist();
    if (ownManagers)
        CreateBehaviourManagers();
    Rigidbody* body = MakeBody("Rocket");
    body->SetUseGravity(false);
    ConstantForce* force = AddTo<ConstantForce>(&body->GetGameObject());
    force->AwakeFromLoad(kDefaultAwakeFromLoad);
    // All four zero: the calls are still made, and they wake the body.
    body->GetActor()->putToSleep();
    GetFixedBehaviourManager().Update();
    EXPECT_FALSE(body->GetActor()->isSleeping());

    force->SetForce(Vector3f(0, 10, 0));
    GetFixedBehaviourManager().Update();
    Step();
    EXPECT_GT(body->GetVelocity().y, 0.0f);

    LogCapture log;
    ConstantForce* lost = AddTo<ConstantForce>(MakeGameObject("Lost"));
    lost->AwakeFromLoad(kDefaultAwakeFromLoad);
    GetFixedBehaviourManager().Update();
    GetFixedBehaviourManager().Update();
    EXPECT_EQ(2u, log.CountContaining("ConstantForce requires a Rigidbody component, but non is present."));
    DestroyObjectHighLevel(lost);
    DestroyObjectHighLevel(force);
    if (ownManagers)
        DestroyBehaviourManagers();
}

TEST_F(WheelColliderTest, StoredFormsRoundTrip)
{
    WheelCollider* wheel = Create<WheelCollider>();
    wheel->Reset();
    wheel->SetMass(7);
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*wheel, &bytes);
    // Component reference, centre, radius, travel, spring, mass, two curves, enabled flag and padding.
    EXPECT_EQ(8u + 12 + 4 + 4 + 12 + 4 + 20 + 20 + 4u, bytes.size());
    WheelCollider* wheelCopy = Create<WheelCollider>();
    ReadObjectFromVector(wheelCopy, bytes);
    EXPECT_EQ(7.0f, wheelCopy->GetMass());

    RaycastCollider* ray = Create<RaycastCollider>();
    ray->Reset();
    ray->SetLength(3);
    bytes.clear();
    WriteObjectToVector(*ray, &bytes);
    RaycastCollider* rayCopy = Create<RaycastCollider>();
    ReadObjectFromVector(rayCopy, bytes);
    EXPECT_EQ(3.0f, rayCopy->GetLength());

    ConstantForce* force = Create<ConstantForce>();
    force->Reset();
    force->SetTorque(Vector3f(1, 2, 3));
    bytes.clear();
    WriteObjectToVector(*force, &bytes);
    ConstantForce* forceCopy = Create<ConstantForce>();
    ReadObjectFromVector(forceCopy, bytes);
    std::vector<uint8_t> again;
    WriteObjectToVector(*forceCopy, &again);
    EXPECT_EQ(bytes, again);
}
TEST_F(WheelColliderTest, ANewWheelsSettingsAndLaterOnesReachItsShape)
{
    Rigidbody* car = MakeBody("Car");
    WheelCollider* wheel = AddTo<WheelCollider>(MakeGameObject("Hub", &car->GetComponentTransform()));
    NxWheelShape* shape = WheelOf(wheel);
    ASSERT_NE(nullptr, shape);
    // A reset wheel: mass 1, radius 1, travel 0.1.
    EXPECT_FLOAT_EQ(1.0f, wheel->GetMass());
    EXPECT_FLOAT_EQ(1.0f, shape->getInverseWheelMass());
    EXPECT_FLOAT_EQ(1.0f, shape->getRadius());
    EXPECT_FLOAT_EQ(0.1f, shape->getSuspensionTravel());
    EXPECT_FALSE(wheel->GetIsTrigger());
    EXPECT_FALSE(shape->getFlag(NX_TRIGGER_ENABLE));

    // A wheel is never a trigger: one made again after being flagged as one is a wheel again.
    wheel->SetIsTrigger(true);
    wheel->SetEnabled(false);
    wheel->SetEnabled(true);
    shape = WheelOf(wheel);
    ASSERT_NE(nullptr, shape);
    EXPECT_FALSE(wheel->GetIsTrigger());
    EXPECT_FALSE(shape->getFlag(NX_TRIGGER_ENABLE));

    wheel->SetMass(4);
    wheel->SetSuspensionDistance(0.5f);
    WheelFrictionCurve sideways;
    sideways.extremumSlip = 0.5f;
    sideways.extremumValue = 300;
    sideways.asymptoteSlip = 3;
    sideways.asymptoteValue = 100;
    sideways.stiffnessFactor = 2;
    wheel->SetSidewaysFriction(sideways);
    EXPECT_FLOAT_EQ(0.25f, shape->getInverseWheelMass());
    EXPECT_FLOAT_EQ(0.5f, shape->getSuspensionTravel());
    const NxTireFunctionDesc lateral = shape->getLateralTireForceFunction();
    EXPECT_FLOAT_EQ(0.5f, lateral.extremumSlip);
    EXPECT_FLOAT_EQ(300.0f, lateral.extremumValue);
    EXPECT_FLOAT_EQ(3.0f, lateral.asymptoteSlip);
    EXPECT_FLOAT_EQ(100.0f, lateral.asymptoteValue);
    EXPECT_FLOAT_EQ(2.0f, lateral.stiffnessFactor);
    // The forward curve is its own.
    EXPECT_FLOAT_EQ(20000.0f, shape->getLongitudalTireForceFunction().extremumValue);
}

} // namespace
