// Joints and the spring joint: creation against the world or a connected body, re-creation, the axis and
// break limits, breaking, the spring's values and distance pair, and its oscillation. The soft body of
// spring joints runs end to end in the player's soft-body level tests.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Tests/Runtime/Dynamics/DynamicsFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Velto::SpringJoint;

// Attaches spring joints to bodies and judges them by the kit joint's saved description, by the
// body's motion, or by the messages heard. Messages reach a JointListener on the same object,
// whose handlers append "name:event" strings to one static list. That list and the
// DeactivateOnEnter switch outlive a test, so SetUp resets both. Changes made through the
// component show up in a description only when it is read again.
std::vector<std::string>& JointHeard()
{
    static std::vector<std::string> s_Heard;
    return s_Heard;
}

// A behaviour (under a class the build does not make) that records joint breaks and collisions.
class JointListener : public Behaviour
{
public:
    typedef Behaviour Super;
    JointListener(ObjectMemLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    static constexpr int GetClassIDStatic() { return kLightClassID; }
    // Must agree with GetClassIDStatic and with the ID used in RegisterHandlers, or the handlers'
    // casts to JointListener would not hold.
    int GetClassIDVirtualInternal() const override { return kLightClassID; }
    int CalculateSupportedMessages() override { return 2; }
};

// The cast relies on being registered for kLightClassID, the ID JointListener reports. GetFloat
// matches the kMessageFloat given at registration.
void OnBreak(Object* receiver, int, MessageData& data)
{
    JointHeard().push_back(std::string(static_cast<JointListener*>(receiver)->GetName()) + ":break");
    EXPECT_GT(data.GetFloat(), 0.0f);
}

// Set by a test: the object that handles a collision switches itself off (before the joint breaks are
// delivered, which come after the contacts).
bool& DeactivateOnEnter()
{
    static bool s_Deactivate = false;
    return s_Deactivate;
}

void OnEnter(Object* receiver, int, MessageData&)
{
    JointListener& listener = *static_cast<JointListener*>(receiver);
    JointHeard().push_back(std::string(listener.GetName()) + ":enter");
    if (DeactivateOnEnter())
        listener.GetGameObject().Deactivate(Velto::kNormalDeactivate);
}

class JointTest : public DynamicsFixture
{
protected:
    void RegisterExtraClasses() override
    {
        RecordStandIn<JointListener>();
    }
    void RegisterHandlers() override
    {
        // The last argument names the payload type, which has to fit what the handler reads from
        // MessageData.
        Velto::GameObject::RegisterMessageHandler(kLightClassID, kJointBreak, &OnBreak, kMessageFloat);
        Velto::GameObject::RegisterMessageHandler(kLightClassID, kEnterContact, &OnEnter, kMessageCollision);
    }
    void SetUp() override
    {
        DynamicsFixture::SetUp();
        // Tests compare the whole list, so an entry left by an earlier test would fail them.
        JointHeard().clear();
        DeactivateOnEnter() = false;
    }

    // Returns a spring that already has a kit joint, provided the object has its Rigidbody: adding
    // the component creates the joint. Reset comes first so that creation sees the default values.
    SpringJoint* AddSpring(Rigidbody* body)
    {
        SpringJoint* joint = Create<SpringJoint>();
        joint->Reset();
        body->GetGameObject().AddComponentInternal(joint);
        return joint;
    }

    // Returns a snapshot by value, so it must be taken again after each change. It needs a live
    // kit joint, as the result of GetKitJoint is used unchecked.
    static NxDistanceJointDesc Desc(SpringJoint* joint)
    {
        NxDistanceJointDesc desc;
        joint->GetKitJoint()->isDistanceJoint()->saveToDesc(desc);
        return desc;
    }
};

TEST_F(JointTest, WithoutAConnectedBodyTheAnchorHoldsToItsWorldPoint)
{
    Rigidbody* body = MakeBody("Body", Vector3f(0, 5, 0));
    SpringJoint* joint = AddSpring(body);
    joint->SetAnchor(Vector3f(0, 1, 0));
    ASSERT_NE(nullptr, joint->GetKitJoint());
    NxDistanceJointDesc desc = Desc(joint);
    EXPECT_EQ(body->GetActor(), desc.actor[0]);
    // A null second actor stands for the world, so the second anchor is in world space: body (0,
    // 5, 0) plus local anchor (0, 1, 0) gives (0, 6, 0).
    EXPECT_EQ(nullptr, desc.actor[1]);
    EXPECT_EQ(NxVec3(0, 6, 0), desc.localAnchor[1]);
    EXPECT_EQ(NxVec3(0, 1, 0), desc.localAnchor[0]);
    // Unbreakable stays unbreakable in the kit's terms.
    float force = 0, torque = 0;
    joint->GetKitJoint()->getBreakable(force, torque);
    EXPECT_EQ(NX_MAX_F32, force);
    EXPECT_EQ(NX_MAX_F32, torque);
}

TEST_F(JointTest, ANewConnectedBodyRecreatesTheKitJointAndTheSameOneKeepsIt)
{
    Rigidbody* body = MakeBody("Body");
    Rigidbody* other = MakeBody("Other", Vector3f(2, 0, 0));
    SpringJoint* joint = AddSpring(body);
    NxJoint* toWorld = joint->GetKitJoint();
    ASSERT_NE(nullptr, toWorld);
    joint->SetConnectedBody(other);
    ASSERT_NE(nullptr, joint->GetKitJoint());
    EXPECT_EQ(other->GetActor(), Desc(joint).actor[1]);
    // One joint in the scene shows that the one tied to the world was released, not left beside
    // its replacement.
    EXPECT_EQ(1u, Scene().getNbJoints());
    NxJoint* connected = joint->GetKitJoint();
    joint->SetConnectedBody(other);
    EXPECT_EQ(connected, joint->GetKitJoint());
}

TEST_F(JointTest, AZeroAxisActsAsX)
{
    Rigidbody* body = MakeBody("Body");
    SpringJoint* joint = AddSpring(body);
    // A zero vector has no direction to normalise, so X takes its place; the normal must still
    // come out perpendicular and of unit length.
    joint->SetAxis(Vector3f(0, 0, 0));
    Vector3f anchor, axis, normal;
    joint->CalculateGlobalHingeSpace(anchor, axis, normal);
    EXPECT_EQ(Vector3f(1, 0, 0), axis);
    EXPECT_NEAR(0.0f, Dot(axis, normal), 1e-6f);
    EXPECT_NEAR(1.0f, Magnitude(normal), 1e-6f);
}

TEST_F(JointTest, ABrokenJointIsReportedAndDestroyed)
{
    Rigidbody* body = MakeBody("Hanging", Vector3f(0, 0, 0));
    Velto::GameObject& go = body->GetGameObject();
    go.AddComponentInternal(Create<JointListener>());
    SpringJoint* joint = AddSpring(body);
    joint->SetMaxDistance(0);
    joint->SetSpring(1000);
    joint->SetBreakForce(0.001f);
    // Rebuilds the kit joint with the values set above before the push loads it.
    joint->Create();
    body->AddForce(Vector3f(0, -100, 0), 2);
    // The joint is destroyed during Step(), after which the pointer dangles; the ID can still be
    // looked up.
    const int id = joint->GetInstanceID();
    Step();
    EXPECT_EQ(std::vector<std::string>{"Hanging:break"}, JointHeard());
    EXPECT_EQ(nullptr, Object::IDToPointerNoThreadCheck(id));
    EXPECT_EQ(0u, Scene().getNbJoints());
    // A second step proves the break is reported once and not again from a leftover record.
    Step();
    EXPECT_EQ(1u, JointHeard().size());
}

TEST_F(JointTest, AJointBrokenOnAnInactiveObjectIsDestroyedWithoutTheMessage)
{
    Velto::GameObject* ground = MakeGameObject("Ground");
    // The box is 1 high and centred at y = -0.5, so its top lies at y = 0. The sphere's centre at
    // 0.45 is meant to have them touching in the very first step.
    ground->GetTransform().SetPosition(Vector3f(0, -0.5f, 0));
    BoxCollider* box = Create<BoxCollider>();
    box->Reset();
    box->SetSize(Vector3f(10, 1, 10));
    ground->AddComponentInternal(box);

    Rigidbody* body = MakeBody("Hanging", Vector3f(0, 0.45f, 0));
    Velto::GameObject& go = body->GetGameObject();
    SphereCollider* sphere = Create<SphereCollider>();
    sphere->Reset();
    go.AddComponentInternal(sphere);
    go.AddComponentInternal(Create<JointListener>());
    SpringJoint* joint = AddSpring(body);
    joint->SetMaxDistance(0);
    joint->SetSpring(1000);
    joint->SetBreakForce(0.001f);
    joint->Create();
    // The push is sideways, so it loads the spring without lifting the sphere off the ground.
    body->AddForce(Vector3f(50, 0, 0), 2);
    const int id = joint->GetInstanceID();
    // Contacts are delivered before joint breaks, so the object is already inactive when its break
    // comes up. The break message is then dropped, but the joint is destroyed all the same.
    DeactivateOnEnter() = true;
    Step();
    EXPECT_EQ(std::vector<std::string>{"Hanging:enter"}, JointHeard());
    EXPECT_FALSE(go.IsActive());
    EXPECT_EQ(nullptr, Object::IDToPointerNoThreadCheck(id));
}

TEST_F(JointTest, SpringDefaultsAndTheDistancePair)
{
    Rigidbody* body = MakeBody("Body");
    SpringJoint* joint = AddSpring(body);
    EXPECT_EQ(2.0f, joint->GetSpring());
    EXPECT_FLOAT_EQ(0.2f, joint->GetDamper());
    EXPECT_EQ(0.0f, joint->GetMinDistance());
    EXPECT_EQ(0.5f, joint->GetMaxDistance());
    NxDistanceJointDesc desc = Desc(joint);
    EXPECT_EQ(NxU32(7), desc.flags & 7);
    EXPECT_EQ(2.0f, desc.spring.spring);

    // Min 2 and max 1 are the wrong way round: the kit gets them ordered as 1 and 2, while the
    // component's getters return what was set.
    joint->SetMinDistance(2);
    joint->SetMaxDistance(1);
    desc = Desc(joint);
    EXPECT_EQ(1.0f, desc.minDistance);
    EXPECT_EQ(2.0f, desc.maxDistance);
    EXPECT_EQ(2.0f, joint->GetMinDistance());
    EXPECT_EQ(1.0f, joint->GetMaxDistance());

    // A live spring change keeps the frames and distances.
    const NxVec3 anchor = desc.localAnchor[1];
    joint->SetSpring(50);
    desc = Desc(joint);
    EXPECT_EQ(50.0f, desc.spring.spring);
    EXPECT_EQ(anchor, desc.localAnchor[1]);
    EXPECT_EQ(1.0f, desc.minDistance);
    EXPECT_EQ(2.0f, desc.maxDistance);
}

TEST_F(JointTest, TheSoftBodySequenceEndsWithZeroDistancesAndARecomputedConnectedAnchor)
{
    Rigidbody* centre = MakeBody("Centre");
    Rigidbody* point = MakeBody("Point", Vector3f(1, 0, 0));
    SpringJoint* joint = AddSpring(point);
    joint->SetConnectedBody(centre);
    // This value does not last: the connected anchor is recomputed from the joint's own anchor.
    // The point sits at (1, 0, 0) and the centre at the origin, which gives (1, 0, 0).
    joint->SetConnectedAnchor(Vector3f(9, 9, 9));
    joint->SetMinDistance(0);
    joint->SetMaxDistance(0);
    joint->SetSpring(30);
    joint->SetDamper(1);
    const NxDistanceJointDesc desc = Desc(joint);
    EXPECT_EQ(0.0f, desc.minDistance);
    EXPECT_EQ(0.0f, desc.maxDistance);
    EXPECT_EQ(30.0f, desc.spring.spring);
    EXPECT_EQ(1.0f, desc.spring.damper);
    EXPECT_EQ(centre->GetActor(), desc.actor[1]);
    // The anchor's image in the centre's space, not the value the script set.
    EXPECT_EQ(Vector3f(1, 0, 0), joint->GetConnectedAnchor());
    EXPECT_EQ(NxVec3(1, 0, 0), desc.localAnchor[1]);
}

TEST_F(JointTest, ASpringOscillatesWithItsPeriodAndADamperMakesItDecay)
{
    for (float damper : {0.0f, 2.0f})
    {
        Rigidbody* body = MakeBody("Mass", Vector3f(0.5f, 0, 0));
        body->SetUseGravity(false);
        body->SetMass(1);
        SpringJoint* joint = AddSpring(body);
        // With automatic configuration the connected anchor would move to the body's own position
        // and the spring would start unstretched. Fixing it at the origin gives a starting stretch
        // of 0.5.
        joint->SetAutoConfigureConnectedAnchor(false);
        joint->SetConnectedAnchor(Vector3f(0, 0, 0));
        joint->SetMinDistance(0);
        joint->SetMaxDistance(0);
        joint->SetSpring(100);
        joint->SetDamper(damper);
        joint->Create();
        std::vector<float> crossings;
        float previous = body->GetPosition().x;
        float late = 0;
        for (int i = 1; i <= 200; ++i)
        {
            Step();
            const float x = body->GetPosition().x;
            // Only downward crossings count, so neighbours are one full period apart. The time is
            // interpolated within the step: going from 0.03 to -0.01, x / (x - previous) is 0.25,
            // which puts the crossing a quarter step before the step's end.
            if (previous > 0 && x <= 0)
                crossings.push_back(i * 0.02f - 0.02f * x / (x - previous));
            // Steps 151 to 200 last one second, longer than a period of about 0.63, so the largest
            // swing falls inside the window.
            if (i > 150)
                late = std::max(late, std::fabs(x));
            previous = x;
        }
        if (damper == 0)
        {
            ASSERT_GE(crossings.size(), 3u);
            // The span between first and last crossing holds one period fewer than there are
            // crossings.
            const float period = (crossings.back() - crossings.front()) / float(crossings.size() - 1);
            // With mass 1 and spring 100 the period is 2 * pi * sqrt(1 / 100), about 0.6283, and
            // 3% of it is allowed as error. In the damped pass a damper of 2 shrinks the swing
            // roughly as e^-t, leaving about 0.025 after three seconds.
            EXPECT_NEAR(2 * 3.14159265f * std::sqrt(1.0f / 100.0f), period, 0.03f * 0.6283f);
            EXPECT_GT(late, 0.3f);
        }
        else
            EXPECT_LT(late, 0.1f);
        DestroyObjectHighLevel(&body->GetGameObject());
    }
}

TEST_F(JointTest, AJointWithoutABodyLogsAndMakesNoKitJoint)
{
    Velto::GameObject* go = MakeGameObject("Loose");
    SpringJoint* joint = Create<SpringJoint>();
    joint->Reset();
    // Adding the component is what attempts the creation, so the capture starts just before it.
    // The failure must log once and leave the kit joint null.
    LogCapture log;
    go->AddComponentInternal(joint);
    EXPECT_EQ(1u, log.CountContaining("needs a Rigidbody"));
    EXPECT_EQ(nullptr, joint->GetKitJoint());
}
}  // namespace
