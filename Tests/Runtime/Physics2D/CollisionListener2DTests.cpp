// Contact messages the game sees: enter, stay and exit of collisions and triggers per collider pair,
// through fixture rebuilds, disabling, child colliders, callbacks that change colliders, and what each
// receiver's record shows.
#include <gtest/gtest.h>

#include <algorithm>

#include "External/Box2D/Box2D/Collision/Shapes/b2PolygonShape.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Tests/Runtime/Physics2D/Physics2DFixture.h"

namespace
{
// A collider of two side-by-side unit boxes (stands in under a class this build leaves unregistered).
class TwoPartCollider : public Collider2D
{
public:
    typedef Collider2D Super;
    TwoPartCollider(ObjectMemLabel label, ObjectCreationMode mode) : Collider2D(label, mode) {}
    // The static and the virtual id must agree, and both must be the id that RegisterExtraClasses
    // registers this type under.
    static constexpr int GetClassIDStatic() { return kEdgeCollider2DClassID; }
    int GetClassIDVirtualInternal() const override { return kEdgeCollider2DClassID; }
    // Builds two fixtures for one collider. SetAsBox takes half extents, and the centres lie 0.5
    // either side of the computed position, so the boxes meet at p.x: at (0, 1) they cover x from
    // -1 to 0 and from 0 to 1, both with y from 0.5 to 1.5. Only the position is taken from the
    // matrix, so rotation and scale have no effect on these shapes.
    void CreateInternal(Rigidbody2D* excluded) override
    {
        b2Body* body = nullptr;
        Matrix4x4f m;
        CalculateColliderTransformation(&body, m, excluded);
        b2PolygonShape left, right;
        const Vector3f p = m.GetPosition();
        left.SetAsBox(0.5f, 0.5f, b2Vec2(p.x - 0.5f, p.y), 0.0f);
        right.SetAsBox(0.5f, 0.5f, b2Vec2(p.x + 0.5f, p.y), 0.0f);
        // The list points at shapes on this stack frame, so the pointers are good only until
        // CreateInternal returns.
        std::vector<const b2Shape*> shapes = {&left, &right};
        b2FixtureDef def;
        FinalizeCreate(def, body, &shapes);
    }
};

class CollisionListener2DTest : public Physics2DFixture
{
protected:
    void RegisterExtraClasses() override
    {
        Physics2DFixture::RegisterExtraClasses();
        RegisterInitializeClassCallback(kEdgeCollider2DClassID, &RegisterClassWithSuper<TwoPartCollider>, nullptr,
                                        nullptr, nullptr);
    }

    // A kinematic box at (x, y) with a recorder.
    BoxCollider2D* Platform(const char* name, float x, float y, float w = 1.0f)
    {
        // The box is one unit high, so a platform at y = 0 has its top at 0.5; a width of 4 covers
        // x from -2 to 2. Being kinematic, it does not fall or give way under what lands on it.
        Velto::GameObject* go = MakeObject(name, x, y);
        AddBody(go)->SetIsKinematic(true);
        return AddBox(go, w, 1.0f);
    }

    // A dynamic box at (x, y) with a recorder.
    BoxCollider2D* Faller(const char* name, float x, float y)
    {
        Velto::GameObject* go = MakeObject(name, x, y);
        AddBody(go);
        return AddBox(go);
    }

    // Steps until the events hold `text`; false when it never comes.
    bool StepUntil(const std::string& text, int limit = 200)
    {
        // The count is looked at only after a step, so at least one step runs even if the text was
        // recorded earlier. The loop ends on the first step that yields the event, which lets
        // callers count on from a known point.
        for (int i = 0; i < limit; ++i)
        {
            Step();
            if (CountEvents(text) > 0)
                return true;
        }
        return false;
    }
};

// Follows one pair through its whole life: fall, landing, rest, sleep and parting. Each stage
// relies on the state the one before it left, and the events are never cleared, so the counts are
// totals since the start.
TEST_F(CollisionListener2DTest, LandingEntersOnceStaysUntilBothSleepAndExitsWhenParted)
{
    BoxCollider2D* ground = Platform("Ground", 0, 0, 4.0f);
    BoxCollider2D* box = Faller("Box", 0, 1.3f);
    ASSERT_TRUE(StepUntil("Box:OnCollisionEnter2D"));
    EXPECT_EQ(1u, CountEvents("Box:OnCollisionEnter2D"));
    EXPECT_EQ(1u, CountEvents("Ground:OnCollisionEnter2D"));

    // Each receiver sees the other party, its own collider as every contact's other collider, and its own
    // velocity minus the other's.
    for (const ContactEvent& e : ContactEvents())
    {
        // Searching backwards from position 0 can match only at the start, so this tells the box's
        // messages from the ground's.
        const bool isBox = e.text.rfind("Box:", 0) == 0;
        EXPECT_EQ(isBox ? static_cast<Collider2D*>(ground) : box, e.view.collider) << e.text;
        EXPECT_EQ(isBox ? ground->GetRigidbody() : box->GetRigidbody(), e.view.rigidbody) << e.text;
        EXPECT_EQ(isBox ? static_cast<Collider2D*>(box) : ground, e.view.contactOtherCollider) << e.text;
        // A Box2D manifold between two polygons has one or two points, so a flat landing may give
        // either count.
        EXPECT_GE(e.view.contactCount, 1);
        EXPECT_LE(e.view.contactCount, 2);
        // The box falls onto a ground at rest, so its own velocity minus the ground's points down;
        // seen from the ground the sign turns round.
        if (isBox)
            EXPECT_LT(e.view.relativeVelocity.y, 0.0f);
        else
            EXPECT_GT(e.view.relativeVelocity.y, 0.0f);
    }

    ASSERT_TRUE(StepUntil("Box:OnCollisionStay2D"));
    for (int i = 0; i < 300 && !box->GetRigidbody()->IsSleeping(); ++i)
        Step();
    ASSERT_TRUE(box->GetRigidbody()->IsSleeping());
    // Taken once the body sleeps, so that five further steps must add nothing. A sleeping pair is
    // still touching, which is why no exit may come either.
    const size_t stays = CountEvents("Box:OnCollisionStay2D");
    Step(5);
    EXPECT_EQ(stays, CountEvents("Box:OnCollisionStay2D"));
    EXPECT_EQ(0u, CountEvents("Box:OnCollisionExit2D"));

    // Lifts the box well clear of the ground. The next step must report the parting once to each
    // side, and the enter count must stay at 1.
    box->GetGameObject().GetTransform().SetPosition(Vector3f(0, 10, 0));
    Step();
    EXPECT_EQ(1u, CountEvents("Box:OnCollisionExit2D"));
    EXPECT_EQ(1u, CountEvents("Ground:OnCollisionExit2D"));
    EXPECT_EQ(1u, CountEvents("Box:OnCollisionEnter2D"));
}

TEST_F(CollisionListener2DTest, TwoFixturesOfOneColliderMakeOneRecord)
{
    Velto::GameObject* go = MakeObject("Wide", 0, 1.0f);
    AddBody(go);
    TwoPartCollider* wide = AddComponent<TwoPartCollider>(go);
    ASSERT_EQ(2u, wide->GetFixtures().size());
    // Six units wide, the ground reaches from -3 to 3 and so lies under both boxes of the
    // collider, which reach from -1 to 1.
    BoxCollider2D* ground = Platform("Ground", 0, 0, 6.0f);
    ASSERT_TRUE(StepUntil("Wide:OnCollisionEnter2D"));
    const Collision2D* record = GetCollisionListener2D()->FindRecord(wide, ground);
    ASSERT_NE(nullptr, record);
    // Left box with ground and right box with ground make two fixture contacts, yet they share one
    // record and so give one enter, and later one exit.
    EXPECT_EQ(2, record->fixtureContacts);
    EXPECT_EQ(1u, CountEvents("Wide:OnCollisionEnter2D"));
    go->GetTransform().SetPosition(Vector3f(0, 10, 0));
    Step();
    EXPECT_EQ(1u, CountEvents("Wide:OnCollisionExit2D"));
}

TEST_F(CollisionListener2DTest, AContactBegunAndEndedBetweenReportsSendsNothing)
{
    BoxCollider2D* ground = Platform("Ground", 0, 0);
    BoxCollider2D* box = Faller("Box", 0, 0.5f);
    b2World* world = GetPhysics2DWorld();
    // Steps the Box2D world directly, so the listener notes the contact but no report follows.
    // That opens the gap between begin and report which this test needs.
    world->Step(0.02f, 8, 3);
    ASSERT_NE(nullptr, GetCollisionListener2D()->FindRecord(box, ground));
    // Moves the Box2D body itself rather than the object's transform, so that the contact ends
    // only through the world's next step.
    box->GetRigidbody()->GetBody()->SetTransform(b2Vec2(0, 20), 0.0f);
    world->Step(0.02f, 8, 3);
    // The enter was never sent, so the record goes at once instead of waiting to send an exit; the
    // report below then has nothing to tell.
    EXPECT_EQ(nullptr, GetCollisionListener2D()->FindRecord(box, ground));
    GetCollisionListener2D()->ReportCollisions();
    EXPECT_TRUE(ContactEvents().empty());
}

TEST_F(CollisionListener2DTest, ResizingATouchingColliderNeitherExitsNorEnters)
{
    Platform("Ground", 0, 0, 4.0f);
    BoxCollider2D* box = Faller("Box", 0, 1.0f);
    ASSERT_TRUE(StepUntil("Box:OnCollisionStay2D"));
    // The height stays 1, so the rebuilt fixture still rests on the ground, and the pair must
    // carry on as if nothing had happened.
    box->SetSize(Vector2f(1.2f, 1.0f));
    Step(2);
    EXPECT_EQ(1u, CountEvents("Box:OnCollisionEnter2D"));
    EXPECT_EQ(0u, CountEvents("Box:OnCollisionExit2D"));
    // One stay came from the StepUntil above and is taken off; the two steps after the resize must
    // add one each, so 3 - 1 = 2.
    EXPECT_EQ(2u, CountEvents("Box:OnCollisionStay2D") - 1);

    // Rebuilt so that it no longer touches: the exit comes.
    box->SetCenter(Vector2f(0, 5));
    Step();
    EXPECT_EQ(1u, CountEvents("Box:OnCollisionExit2D"));
}

// A rigid body added from code to a touching collider's object makes the collider anew on the body: the
// contact begins again with a fresh enter on both sides, and no exit for the one it replaces.
TEST_F(CollisionListener2DTest, ABodyAddedUnderATouchingColliderEntersAfresh)
{
    Velto::GameObject* ground = MakeObject("Ground", 0, 0);
    AddBox(ground, 4.0f, 1.0f);
    Faller("Box", 0, 1.0f);
    ASSERT_TRUE(StepUntil("Box:OnCollisionStay2D"));
    // Drops the first enter and stay, so the counts below cover only what follows the new body.
    ContactEvents().clear();
    std::string error;
    Velto::Component* added = ::AddComponent(*ground, "Rigidbody2D", &error);
    ASSERT_NE(nullptr, added) << error;
    // Kinematic, so the ground stays in place under the box. Of the two steps that follow, the
    // first brings the new enters and the second the stay.
    static_cast<Rigidbody2D*>(added)->SetIsKinematic(true);
    Step(2);
    EXPECT_EQ(1u, CountEvents("Box:OnCollisionEnter2D"));
    EXPECT_EQ(1u, CountEvents("Ground:OnCollisionEnter2D"));
    EXPECT_EQ(1u, CountEvents("Box:OnCollisionStay2D"));
    EXPECT_EQ(0u, CountEvents("Box:OnCollisionExit2D"));
    EXPECT_EQ(0u, CountEvents("Ground:OnCollisionExit2D"));
}

TEST_F(CollisionListener2DTest, DisablingATouchingColliderSendsNoExit)
{
    Platform("Ground", 0, 0, 4.0f);
    BoxCollider2D* box = Faller("Box", 0, 1.0f);
    ASSERT_TRUE(StepUntil("Box:OnCollisionEnter2D"));
    // Unlike a resize, disabling leaves no fixture to carry the contact on: the record is dropped
    // silently, and the count of 0 below shows nothing remains that could send an exit later.
    box->SetEnabled(false);
    Step(2);
    EXPECT_EQ(0u, CountEvents("Box:OnCollisionExit2D"));
    EXPECT_EQ(0u, CountEvents("Ground:OnCollisionExit2D"));
    EXPECT_EQ(0u, GetCollisionListener2D()->GetRecordCount());
}

TEST_F(CollisionListener2DTest, AChildColliderReceivesBesidesItsBodysObject)
{
    Velto::GameObject* body = MakeObject("Body", 0, 1.0f);
    AddBody(body);
    // The child has a collider but no body of its own, so the collider belongs to the parent's
    // body. Messages then go to the object with the collider and to the object with the body, once
    // each.
    Velto::GameObject* child = MakeObject("Child", 0, 1.0f, &body->GetTransform());
    AddBox(child);
    Platform("Ground", 0, 0, 4.0f);
    ASSERT_TRUE(StepUntil("Body:OnCollisionEnter2D"));
    EXPECT_EQ(1u, CountEvents("Body:OnCollisionEnter2D"));
    EXPECT_EQ(1u, CountEvents("Child:OnCollisionEnter2D"));
    EXPECT_EQ(1u, CountEvents("Ground:OnCollisionEnter2D"));
}

TEST_F(CollisionListener2DTest, BodiesThroughAGroundTriggerGetTriggerMessagesWithTheOtherCollider)
{
    for (bool kinematic : {false, true})
    {
        // Both passes use the same object names, so events left from the first would satisfy the
        // waits of the second.
        ContactEvents().clear();
        Velto::GameObject* zone = MakeObject("Zone", 0, 0);
        BoxCollider2D* trigger = AddBox(zone, 2.0f, 2.0f);
        trigger->SetIsTrigger(true);
        Velto::GameObject* mover = MakeObject("Mover", -3, 0);
        Rigidbody2D* rb = AddBody(mover);
        // Without gravity the dynamic mover keeps to y = 0 and crosses the zone, which covers x
        // from -1 to 1, just as the kinematic one does.
        rb->SetGravityScale(0.0f);
        rb->SetIsKinematic(kinematic);
        BoxCollider2D* moverBox = AddBox(mover);
        rb->SetVelocity(Vector2f(10, 0));
        ASSERT_TRUE(StepUntil("Mover:OnTriggerEnter2D", 50)) << kinematic;
        // Each side must be given the other's collider, never its own; other events are passed
        // over.
        for (const ContactEvent& e : ContactEvents())
        {
            if (e.text == "Mover:OnTriggerEnter2D")
            {
                EXPECT_EQ(trigger, e.otherCollider);
            }
            else if (e.text == "Zone:OnTriggerEnter2D")
            {
                EXPECT_EQ(moverBox, e.otherCollider);
            }
        }
        EXPECT_EQ(1u, CountEvents("Zone:OnTriggerEnter2D")) << kinematic;
        ASSERT_TRUE(StepUntil("Mover:OnTriggerExit2D", 50)) << kinematic;
        EXPECT_EQ(1u, CountEvents("Zone:OnTriggerExit2D")) << kinematic;
        // Takes both objects out of the simulation, or the next pass would start with a second
        // zone and mover among them.
        zone->Deactivate(Velto::kNormalDeactivate);
        mover->Deactivate(Velto::kNormalDeactivate);
    }
}

// The first receiver of any message disables the dropped box's collider.
BoxCollider2D* s_DisableOnMessage = nullptr;
// Acts once each time the pointer is set, whichever object receives the first message; later
// messages find it null and do nothing.
void DisableDropped(ContactRecorder&, const std::string&)
{
    if (s_DisableOnMessage)
    {
        BoxCollider2D* box = s_DisableOnMessage;
        // Cleared before the collider is disabled, so that a message sent from within SetEnabled
        // could not enter here again.
        s_DisableOnMessage = nullptr;
        box->SetEnabled(false);
    }
}

TEST_F(CollisionListener2DTest, AColliderDisabledInACallbackStopsItsSendsOnlyWhenTheSwitchSaysSo)
{
    const struct
    {
        bool stops;
        size_t enters, stays;
    } cases[] = {{true, 1, 1}, {false, 2, 2}};
    for (const auto& c : cases)
    {
        ContactEvents().clear();
        settings->SetChangeStopsCallbacks(c.stops);
        // The platforms cover x from -1.1 to -0.1 and from 0.1 to 1.1. The box dropped at x = 0
        // spans the gap and touches both, which gives two pairs with one shared collider.
        BoxCollider2D* left = Platform("Left", -0.6f, 0);
        BoxCollider2D* right = Platform("Right", 0.6f, 0);
        BoxCollider2D* dropped = Faller("Dropped", 0, 1.0f);
        // All three recorders get the callback because the test does not depend on who is told
        // first. The recorder is found under kLightClassID, the class id it is looked up by here.
        for (Collider2D* collider : {static_cast<Collider2D*>(left), static_cast<Collider2D*>(right),
                                     static_cast<Collider2D*>(dropped)})
            static_cast<ContactRecorder*>(collider->GetGameObject().QueryComponentExactTypeImplementation(kLightClassID))
                ->onMessage = &DisableDropped;
        // Set only after all objects exist and just before the step, so the disabling falls in the
        // middle of that step's messages.
        s_DisableOnMessage = dropped;
        // Both pairs begin in the same step.
        Step();
        // Totals over all receivers. With the switch on, one enter and one stay get through; with
        // it off, two of each.
        size_t enters = 0, stays = 0;
        for (const ContactEvent& e : ContactEvents())
        {
            enters += e.text.find("Enter") != std::string::npos;
            stays += e.text.find("Stay") != std::string::npos;
        }
        EXPECT_EQ(c.enters, enters) << c.stops;
        EXPECT_EQ(c.stays, stays) << c.stops;
        for (Collider2D* collider : {static_cast<Collider2D*>(left), static_cast<Collider2D*>(right),
                                     static_cast<Collider2D*>(dropped)})
            collider->GetGameObject().Deactivate(Velto::kNormalDeactivate);
    }
}
} // namespace
