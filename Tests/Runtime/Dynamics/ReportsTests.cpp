// Contact and trigger reports: recorded during the step, delivered after it to both sides in a fixed
// order, chosen by the report groups of each side, and delivered while time stands still.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Tests/Runtime/Dynamics/DynamicsFixture.h"

namespace
{
// What the listeners received: "object:message" (collisions add ":side0" or ":side1").
std::vector<std::string>& Heard()
{
    // Built on first use and shared by both handlers and all tests in this file, so SetUp has to
    // empty it.
    static std::vector<std::string> s_Heard;
    return s_Heard;
}

// A behaviour (under a class the build does not make) that handles the collision and trigger messages;
// its supported-message bits say which collision messages the object's scripts have.
class CollisionListener : public Behaviour
{
public:
    typedef Behaviour Super;
    CollisionListener(ObjectMemLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    // Borrows the light's class ID, under which the handlers are registered. They cast the
    // receiver straight to this type, so no real light may receive these messages here.
    static constexpr int GetClassIDStatic() { return kLightClassID; }
    int GetClassIDVirtualInternal() const override { return kLightClassID; }
    int CalculateSupportedMessages() override { return supported; }

    // With 1 the object asks for stay messages, with 2 it does not. An object with 0 still hears
    // what the other side's value brings about.
    int supported = 0;
    bool destroyOtherOnTrigger = false;
    // Replaced by each collision message, so after several steps it holds the most recent one.
    Collision lastCollision;
};

void OnCollision(Object* receiver, int messageID, MessageData& data)
{
    const Collision& record = *data.GetPointer<Collision>();
    CollisionListener& listener = *static_cast<CollisionListener*>(receiver);
    // A copy, so that the test can examine the record after delivery has ended.
    listener.lastCollision = record;
    // Gives lines such as "Ball:OnCollisionEnter:side1"; a flipped record is the one seen from
    // side 1.
    Heard().push_back(std::string(listener.GetName()) + ":" +
                      Velto::GameObject::GetMessageHandler().MessageIDToName(messageID) +
                      (record.flipped ? ":side1" : ":side0"));
}

void OnTrigger(Object* receiver, int messageID, MessageData& data)
{
    CollisionListener& listener = *static_cast<CollisionListener*>(receiver);
    // The line is recorded before anything is destroyed, so the message counts even when this call
    // removes the other object.
    Heard().push_back(std::string(listener.GetName()) + ":" +
                      Velto::GameObject::GetMessageHandler().MessageIDToName(messageID));
    Collider* other = data.GetPointer<Collider>();
    if (listener.destroyOtherOnTrigger && other)
        DestroyObjectHighLevel(&other->GetGameObject());
}

class ReportsTest : public DynamicsFixture
{
protected:
    void RegisterExtraClasses() override
    {
        RecordStandIn<CollisionListener>();
    }
    void RegisterHandlers() override
    {
        // The last argument names the kind of data the message carries and must agree with what
        // the handler fetches: a collision record here, a collider for the trigger messages below.
        for (const MessageIdentifier* m : {&kEnterContact, &kExitContact, &kStayContact})
            Velto::GameObject::RegisterMessageHandler(kLightClassID, *m, &OnCollision, kMessageCollision);
        for (const MessageIdentifier* m : {&kEnterTrigger, &kExitTrigger, &kStayTrigger})
            Velto::GameObject::RegisterMessageHandler(kLightClassID, *m, &OnTrigger, kColliderClassID);
    }
    void SetUp() override
    {
        DynamicsFixture::SetUp();
        // Cleared after the base set-up, so lines left by an earlier test or by the set-up itself
        // are gone.
        Heard().clear();
    }

    CollisionListener* Listen(Velto::GameObject* go, int supported)
    {
        CollisionListener* listener = Create<CollisionListener>();
        // Set before the listener is attached, so the mask is already right whenever the object
        // asks for it. The listener is returned for tests that read its record or change its flag.
        listener->supported = supported;
        go->AddComponentInternal(listener);
        return listener;
    }

    Velto::GameObject* MakeGround()
    {
        Velto::GameObject* ground = MakeGameObject("Ground");
        // The box is 1 high and centred at -0.5, which puts its top face at y = 0.
        ground->GetTransform().SetPosition(Vector3f(0, -0.5f, 0));
        BoxCollider* box = Create<BoxCollider>();
        box->Reset();
        box->SetSize(Vector3f(10, 1, 10));
        ground->AddComponentInternal(box);
        return ground;
    }

    Rigidbody* MakeBall(const Vector3f& position)
    {
        Rigidbody* body = MakeBody("Ball", position);
        SphereCollider* sphere = Create<SphereCollider>();
        sphere->Reset();
        body->GetGameObject().AddComponentInternal(sphere);
        return body;
    }

    static size_t Count(const std::string& line)
    {
        size_t n = 0;
        // Compares whole lines, side suffix included, which is why the tests add the side0 and
        // side1 counts when the side does not matter.
        for (const std::string& heard : Heard())
            n += heard == line;
        return n;
    }
};

TEST_F(ReportsTest, StayIsReportedOnlyWhenASideHandlesIt)
{
    // The value 2 asks for no stay messages and 1 does; the pass with 2 goes first.
    for (int supported : {2, 1})
    {
        Heard().clear();
        Velto::GameObject* ground = MakeGround();
        // At 0.49 the ball already overlaps the ground slightly, so the touch begins in the first
        // step.
        Rigidbody* ball = MakeBall(Vector3f(0, 0.49f, 0));
        Listen(&ball->GetGameObject(), supported);
        Listen(ground, 0);
        Step(3);
        // Which collider becomes side 0 is left open, so both sides are added up; exactly one
        // enter may arrive.
        EXPECT_EQ(1u, Count("Ball:OnCollisionEnter:side0") + Count("Ball:OnCollisionEnter:side1")) << supported;
        // The static side receives the same messages, as the other side.
        EXPECT_EQ(1u, Count("Ground:OnCollisionEnter:side0") + Count("Ground:OnCollisionEnter:side1"));
        const size_t stays = Count("Ball:OnCollisionStay:side0") + Count("Ball:OnCollisionStay:side1");
        // The kit reports the touch beginning and going on in the first step already.
        EXPECT_EQ(supported == 1 ? 3u : 0u, stays) << supported;
        // Enter comes first, side 0 before side 1.
        ASSERT_GE(Heard().size(), 2u);
        EXPECT_NE(std::string::npos, Heard()[0].find("OnCollisionEnter:side0"));
        EXPECT_NE(std::string::npos, Heard()[1].find("OnCollisionEnter:side1"));
        // Both objects go before the next pass, which builds a new pair under the same names at
        // the same place.
        DestroyObjectHighLevel(&ball->GetGameObject());
        DestroyObjectHighLevel(ground);
    }
}

TEST_F(ReportsTest, ARecordCarriesBothSidesAndTheirRelativeVelocity)
{
    Velto::GameObject* ground = MakeGround();
    Rigidbody* ball = MakeBall(Vector3f(0, 0.49f, 0));
    ball->SetVelocity(Vector3f(3, 0, 0));
    CollisionListener* listener = Listen(&ball->GetGameObject(), 2);
    Listen(ground, 0);
    Step();
    ASSERT_EQ(1u, Count("Ball:OnCollisionEnter:side0") + Count("Ball:OnCollisionEnter:side1"));
    const Collision& record = listener->lastCollision;
    // Finds the ball's side first, and the remaining checks index from it, so they hold for either
    // order.
    const int ballSide = record.rigidbody[0] == ball ? 0 : 1;
    EXPECT_EQ(ball, record.rigidbody[ballSide]);
    // The ground has a collider but no body, so its body entry is null while its collider entry is
    // filled.
    EXPECT_EQ(nullptr, record.rigidbody[1 - ballSide]);
    EXPECT_EQ(ground, &record.collider[1 - ballSide]->GetGameObject());
    EXPECT_FALSE(record.contacts.empty());
    // The static side counts as still: the relative velocity is the ball's own (sign by side).
    const float sliding = ballSide == 0 ? record.relativeVelocity.x : -record.relativeVelocity.x;
    // The ball starts at 3, and contact may slow it, so only a clearly positive speed is required.
    EXPECT_GT(sliding, 1.0f);
}

// Each contact point of a record names both colliders and lies where the shapes touch: a ball on the
// ground at its lowest point, a box resting flat at the corners of its face.
TEST_F(ReportsTest, ARecordListsEveryContactPointWhereTheShapesTouch)
{
    struct Case
    {
        bool box;
        std::vector<Vector3f> points; // in any order
    };
    // The expected points lie at y = 0, the top of the ground. The corners at 0.5 follow from a
    // box 1 wide, centred over the origin.
    const Case cases[] = {
        {false, {Vector3f(0, 0, 0)}},
        {true,
         {Vector3f(-0.5f, 0, -0.5f), Vector3f(-0.5f, 0, 0.5f), Vector3f(0.5f, 0, -0.5f), Vector3f(0.5f, 0, 0.5f)}},
    };
    for (const Case& c : cases)
    {
        Velto::GameObject* ground = MakeGround();
        Rigidbody* body = c.box ? MakeBody("Crate", Vector3f(0, 0.49f, 0)) : MakeBall(Vector3f(0, 0.49f, 0));
        if (c.box)
        {
            BoxCollider* box = Create<BoxCollider>();
            box->Reset();
            body->GetGameObject().AddComponentInternal(box);
        }
        CollisionListener* listener = Listen(&body->GetGameObject(), 2);
        Listen(ground, 0);
        Step();
        const Collision& record = listener->lastCollision;
        // Stops here if the number differs: one point for the ball, four for the box. With equal
        // counts, finding every expected point also leaves no room for a stray one.
        ASSERT_EQ(c.points.size(), record.contacts.size()) << (c.box ? "box" : "ball");
        std::vector<bool> found(c.points.size(), false);
        for (const ContactPoint& point : record.contacts)
        {
            EXPECT_TRUE(point.collider[0] != nullptr && point.collider[1] != nullptr);
            // The normal points up or down depending on the side order, so only its size along y
            // is checked.
            EXPECT_NEAR(1.0f, std::fabs(point.normal.y), 1e-4f);
            // Matches without regard to order. The tolerance of 0.02 leaves room for the 0.01 by
            // which the body starts inside the ground.
            for (size_t k = 0; k < c.points.size(); ++k)
                if (Magnitude(point.point - c.points[k]) < 0.02f)
                    found[k] = true;
        }
        for (size_t k = 0; k < c.points.size(); ++k)
            EXPECT_TRUE(found[k]) << (c.box ? "box" : "ball") << " point " << k;
        DestroyObjectHighLevel(&body->GetGameObject());
        DestroyObjectHighLevel(ground);
    }
}

TEST_F(ReportsTest, AKinematicPlatformsVelocityCountsInTheRecord)
{
    Rigidbody* platform = MakeBody("Platform", Vector3f(0, -0.5f, 0));
    platform->SetIsKinematic(true);
    BoxCollider* deck = Create<BoxCollider>();
    deck->Reset();
    deck->SetSize(Vector3f(10, 1, 10));
    platform->GetGameObject().AddComponentInternal(deck);
    Rigidbody* ball = MakeBall(Vector3f(0, 0.49f, 0));
    ball->SetUseGravity(false);
    // Asks for stay messages, because the record has to be renewed in the later steps, when the
    // platform is moving.
    CollisionListener* listener = Listen(&ball->GetGameObject(), 1);
    // The platform slides sideways under the resting ball.
    for (int i = 1; i <= 3; ++i)
    {
        // The platform advances 0.04 a step. The speed of 2 expected below fits a step of 0.02,
        // since 0.04 / 0.02 = 2.
        platform->MovePosition(Vector3f(0.04f * i, -0.5f, 0));
        Step();
    }
    ASSERT_GE(Count("Ball:OnCollisionStay:side0") + Count("Ball:OnCollisionStay:side1"), 1u);
    const Collision& record = listener->lastCollision;
    const int platformSide = record.rigidbody[0] == platform ? 0 : 1;
    ASSERT_EQ(platform, record.rigidbody[platformSide]);
    // The relative velocity is side 0 minus side 1, so its sign is turned when the platform is
    // side 1.
    const float platformMinusBall = platformSide == 0 ? record.relativeVelocity.x : -record.relativeVelocity.x;
    // Friction may drag the ball along, which lowers the relative speed. Adding the ball's own
    // velocity back gives the platform's, whatever the ball has picked up.
    EXPECT_NEAR(2.0f, platformMinusBall + ball->GetVelocity().x, 0.2f);
}

TEST_F(ReportsTest, ATriggerOnABodysChildReachesBothObjects)
{
    Velto::GameObject* ground = MakeGround();
    Rigidbody* body = MakeBody("Body", Vector3f(0, 3, 0));
    body->SetIsKinematic(true);
    Velto::GameObject* zone = MakeGameObject("Zone", &body->GetComponentTransform());
    // The parent is at y = 3, so a local -3 brings the trigger to the world origin, where it
    // overlaps the ground's top face.
    zone->GetTransform().SetLocalPosition(Vector3f(0, -3, 0));
    SphereCollider* trigger = Create<SphereCollider>();
    trigger->Reset();
    trigger->SetIsTrigger(true);
    zone->AddComponentInternal(trigger);
    Listen(&body->GetGameObject(), 0);
    Listen(zone, 0);
    Listen(ground, 0);
    Step();
    EXPECT_EQ(1u, Count("Zone:OnTriggerEnter"));
    // The body's object has no collider of its own; it hears the trigger because its body owns the
    // child's collider.
    EXPECT_EQ(1u, Count("Body:OnTriggerEnter"));
    EXPECT_EQ(1u, Count("Ground:OnTriggerEnter"));
}

TEST_F(ReportsTest, DestroyingTheOtherObjectInsideTheTriggerKeepsTheStepsMessages)
{
    Velto::GameObject* zone = MakeGameObject("Zone");
    BoxCollider* trigger = Create<BoxCollider>();
    trigger->Reset();
    trigger->SetSize(Vector3f(4, 4, 4));
    trigger->SetIsTrigger(true);
    zone->AddComponentInternal(trigger);
    // From now on, the zone's handler destroys the other object in the middle of message delivery.
    Listen(zone, 0)->destroyOtherOnTrigger = true;
    // The trigger reaches from -2 to 2 on each axis, so the balls at 0 and 1 both enter it in the
    // same step.
    Rigidbody* first = MakeBall(Vector3f(0, 0, 0));
    Rigidbody* second = MakeBall(Vector3f(1, 0, 0));
    first->SetUseGravity(false);
    second->SetUseGravity(false);
    Listen(&first->GetGameObject(), 0);
    Listen(&second->GetGameObject(), 0);
    Step();
    EXPECT_EQ(2u, Count("Zone:OnTriggerEnter"));
    // Each ball still gets its own message, though the zone destroys it during the same delivery.
    // Both are named Ball, so one count covers the two.
    EXPECT_EQ(2u, Count("Ball:OnTriggerEnter"));
}

TEST_F(ReportsTest, ATriggerMovedWhileTimeStandsStillStillReports)
{
    Rigidbody* ball = MakeBall(Vector3f(0, 0, 0));
    ball->SetUseGravity(false);
    Velto::GameObject* zone = MakeGameObject("Zone");
    // At 20 along x the zone is far from the ball, so the first refresh has nothing to report.
    zone->GetTransform().SetPosition(Vector3f(20, 0, 0));
    BoxCollider* trigger = Create<BoxCollider>();
    trigger->Reset();
    trigger->SetIsTrigger(true);
    zone->AddComponentInternal(trigger);
    Listen(zone, 0);
    manager->RefreshWhenPaused();
    EXPECT_TRUE(Heard().empty());
    zone->GetTransform().SetPosition(Vector3f(0, 0, 0));
    // No step is taken: the refresh alone must notice the moved trigger and deliver its message.
    manager->RefreshWhenPaused();
    EXPECT_EQ(1u, Count("Zone:OnTriggerEnter"));
    // The ball has not moved at all, so the refresh reported the overlap without advancing the
    // simulation.
    EXPECT_EQ(Vector3f(0, 0, 0), ball->GetPosition());
}
}  // namespace
