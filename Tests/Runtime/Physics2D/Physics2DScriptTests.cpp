// The script-facing 2D physics classes: every internal call resolves, the queries fill their records and
// arrays as scripts see them, and the component members reach the engine or throw on a destroyed object.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Platform/Zentrix/InternalCalls.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/ScriptApi/Physics2DClasses.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"

namespace
{
// Drives the 2D physics through the script classes and checks the outcome against the engine
// objects behind them. Tests build engine components, wrap them with Handle or look up their
// wrappers, then call script members and read the engine side, or the reverse. Collisions travel
// the other way: a physics step sends a script message to CollisionProbe, which copies the record
// into the list behind SeenCollisions() for the test to read afterwards. SetUp must have
// registered the internal calls and the settings object before a test calls in.
constexpr float kScriptInf = std::numeric_limits<float>::infinity();

// What one receiver's script `Collision2D` held.
struct SeenCollision
{
    std::string receiver;
    // Plain pointers that own nothing; the tests only compare them for identity with the wrappers
    // of known components.
    zx::Object* rigidbody = nullptr;
    zx::Object* collider = nullptr;
    std::vector<api::ContactPoint2D> contacts;
    api::Vector2 relativeVelocity;
};
// The list outlives a single test, which is why SetUp empties it.
std::vector<SeenCollision>& SeenCollisions()
{
    static std::vector<SeenCollision> s_Seen;
    return s_Seen;
}

// A game script that keeps the collision records it is sent.
class CollisionProbe : public api::DuruZizezodov
{
public:
    // Copies the contacts one by one, so the test can look at them after the call has returned
    // without going back to the script's array.
    void OnCollisionEnter2D(zx::Ref<api::Collision2D> collision)
    {
        SeenCollision seen;
        seen.receiver = zx::ToUtf8(get_gameObject()->get_name());
        seen.rigidbody = collision->m_Rigidbody.GetObject();
        seen.collider = collision->m_Collider.GetObject();
        for (int32_t i = 0; i < collision->m_Contacts->GetLength(); ++i)
            seen.contacts.push_back((*collision->m_Contacts)[i]);
        seen.relativeVelocity = collision->m_RelativeVelocity;
        SeenCollisions().push_back(seen);
    }
};

class Physics2DScriptTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        // The script class is registered once per process, while the fixture is set up anew for
        // each test; the static flag carries that fact from one test to the next.
        static bool s_Registered = false;
        if (!s_Registered)
            zx::RegisterClass<CollisionProbe, api::DuruZizezodov>(zx::kGameImageName, "Physics2DTest", "CollisionProbe");
        s_Registered = true;
        SeenCollisions().clear();
        RegisterAllInternalCalls();
        settings = Create<Physics2DSettings>();
        // Put in the manager slot so the module finds this test's own settings object.
        SetManagerPtrInContext(kPhysics2DSettings, settings);
    }

    // Reset runs before the box is attached, and the size is set on the attached collider. The
    // result is a centred unit box: at x = 5 it spans 4.5 to 5.5.
    BoxCollider2D* MakeBox(const char* name, float x, float y)
    {
        Velto::GameObject* go = MakeGameObject(name);
        go->GetTransform().SetPosition(Vector3f(x, y, 0.0f));
        BoxCollider2D* box = Create<BoxCollider2D>();
        box->Reset();
        go->AddComponentInternal(box);
        box->SetSize(Vector2f(1.0f, 1.0f));
        return box;
    }

    Rigidbody2D* AddBody(Velto::GameObject& go)
    {
        Rigidbody2D* body = Create<Rigidbody2D>();
        body->Reset();
        go.AddComponentInternal(body);
        return body;
    }

    Physics2DSettings* settings = nullptr;
};

TEST_F(Physics2DScriptTest, AllThirtyOneCallsResolve)
{
    // Other modules have "2D" classes too (Texture2D); count this module's classes only.
    const char* const classes[] = {"Physics2D", "Rigidbody2D", "Collider2D", "CircleCollider2D", "BoxCollider2D",
                                   "Joint2D", "AnchoredJoint2D", "SpringJoint2D"};
    // Matches a class name only as a whole: the prefix ends in "::" and must start the string.
    // "VeltoEngine.Collider2D::" therefore does not claim calls of CircleCollider2D, and Texture2D
    // matches nothing in the list.
    const auto ofThisModule = [&](const std::string& name) {
        for (const char* c : classes)
            if (name.rfind(std::string("VeltoEngine.") + c + "::", 0) == 0)
                return true;
        return false;
    };
    int count = 0;
    for (const std::string& name : GetInternalCallNames())
        if (ofThisModule(name))
        {
            ++count;
            EXPECT_NE(nullptr, zx::ResolveInternalCall(name.c_str())) << name;
        }
    // An exact total, so a call that is added or dropped must be reflected here. The loop alone
    // would not notice a missing call, since it only visits names that are registered.
    EXPECT_EQ(31, count);
}

TEST_F(Physics2DScriptTest, RaycastRecordsAsScriptsSeeThem)
{
    BoxCollider2D* box = MakeBox("Box", 5.0f, 0.0f);
    const api::Vector2 origin(0.0f, 0.0f);
    const api::Vector2 right(1.0f, 0.0f);

    api::RaycastHit2D hit = api::Physics2D::Raycast(origin, right, kScriptInf, -5);
    // Spells out the unlimited depth window that the shorter call leaves to its defaults; both
    // must give the same hit.
    api::RaycastHit2D full = api::Physics2D::Raycast(origin, right, kScriptInf, -5, -kScriptInf, kScriptInf);
    // The near face of the box at 5 is at 5 - 0.5 = 4.5.
    EXPECT_FLOAT_EQ(4.5f, hit.m_Point.x);
    EXPECT_EQ(full.m_Fraction, hit.m_Fraction);
    ASSERT_TRUE(hit.m_Collider);
    EXPECT_EQ(Scripting::ScriptingWrapperFor(box), hit.m_Collider.GetObject());
    // No body: the transform is the collider's.
    EXPECT_FALSE(hit.get_rigidbody());
    // Compares instance IDs, so the check is about which engine transform is meant and not about
    // which wrapper object stands for it.
    EXPECT_EQ(box->GetGameObject().GetTransform().GetInstanceID(),
              Scripting::GetInstanceIDFromScriptingWrapper(hit.get_transform().GetObject()));

    // Nothing lies to the left. A miss comes back as a zeroed record, and its body and transform
    // getters return nothing instead of throwing on the missing collider.
    api::RaycastHit2D miss = api::Physics2D::Raycast(origin, api::Vector2(-1.0f, 0.0f), kScriptInf, -5);
    EXPECT_EQ(0.0f, miss.m_Fraction);
    EXPECT_EQ(0.0f, miss.m_Point.x);
    EXPECT_FALSE(miss.m_Collider);
    EXPECT_FALSE(miss.get_rigidbody());
    EXPECT_FALSE(miss.get_transform());

    zx::Ref<zx::Array<api::RaycastHit2D>> none = api::Physics2D::RaycastAll(origin, api::Vector2(0.0f, 1.0f), kScriptInf, -5);
    // No hits means an empty array, not null, so a script can read its length without a check.
    ASSERT_TRUE(none);
    EXPECT_EQ(0, none->GetLength());
    EXPECT_EQ(1, api::Physics2D::RaycastAll(origin, right, kScriptInf, -5)->GetLength());
}

TEST_F(Physics2DScriptTest, RayIntersectionFillsAtMostTheArray)
{
    MakeBox("Near", 0.0f, 0.0f);
    // Overlaps the first box: they span -0.5 to 0.5 and -0.3 to 0.7 in x, so the ray down x = 0
    // goes through both.
    MakeBox("Far", 0.2f, 0.0f);
    const api::Ray ray(api::Vector3(0.0f, 0.0f, -10.0f), api::Vector3(0.0f, 0.0f, 1.0f));
    // A null array and an empty one both leave no room for results and count as zero hits, without
    // an exception.
    EXPECT_EQ(0, api::Physics2D::GetRayIntersectionNonAlloc(ray, nullptr, kScriptInf, -5));
    EXPECT_EQ(0, api::Physics2D::GetRayIntersectionNonAlloc(ray, zx::Array<api::RaycastHit2D>::New(0), kScriptInf, -5));
    zx::Ref<zx::Array<api::RaycastHit2D>> one = zx::Array<api::RaycastHit2D>::New(1);
    // Two boxes are hit but the array holds one, so the return value is the number written and not
    // the number found.
    EXPECT_EQ(1, api::Physics2D::GetRayIntersectionNonAlloc(ray, one, kScriptInf, -5));
    EXPECT_TRUE((*one)[0].m_Collider);
    zx::Ref<zx::Array<api::RaycastHit2D>> four = zx::Array<api::RaycastHit2D>::New(4);
    EXPECT_EQ(2, api::Physics2D::GetRayIntersectionNonAlloc(ray, four, kScriptInf, -5));
    // Only two of the four slots are filled; the third keeps its empty record.
    EXPECT_FALSE((*four)[2].m_Collider);

    EXPECT_EQ(2, api::Physics2D::OverlapPointAll(api::Vector2(0.1f, 0.0f), -5)->GetLength());
    // The circle reaches from y = 3 down to y = 0, well into the boxes, though its centre is far
    // outside them.
    EXPECT_TRUE(api::Physics2D::OverlapCircle(api::Vector2(0.0f, 3.0f), 3.0f, -5));
    EXPECT_FALSE(api::Physics2D::OverlapPoint(api::Vector2(9.0f, 9.0f), -5));
}

TEST_F(Physics2DScriptTest, ComponentMembersReachTheEngineOrThrow)
{
    Velto::GameObject* go = MakeGameObject("Body");
    Rigidbody2D* body = AddBody(*go);
    BoxCollider2D* box = Create<BoxCollider2D>();
    box->Reset();
    go->AddComponentInternal(box);
    zx::Ref<api::Rigidbody2D> handle = Handle<api::Rigidbody2D>(body);
    handle->set_mass(3.0f);
    EXPECT_FLOAT_EQ(3.0f, body->GetMass());
    handle->set_velocity(api::Vector2(3.0f, -1.5f));
    EXPECT_EQ(Vector2f(3.0f, -1.5f), body->GetVelocity());
    handle->set_angularVelocity(45.0f);
    EXPECT_FLOAT_EQ(45.0f, body->GetAngularVelocity());
    // Done on the Box2D body directly, and after the velocity checks, because putting a body to
    // sleep also zeroes its velocities.
    body->GetBody()->SetAwake(false);
    // Without a body known to be asleep, the check after WakeUp would pass even if the call did
    // nothing.
    ASSERT_TRUE(body->IsSleeping());
    handle->WakeUp();
    EXPECT_FALSE(body->IsSleeping());
    // The box was added to the body's own game object, so the collider reports that body as the
    // one it is attached to.
    EXPECT_EQ(Scripting::ScriptingWrapperFor(body),
              Handle<api::Collider2D>(box)->get_attachedRigidbody().GetObject());

    CircleCollider2D* circle = Create<CircleCollider2D>();
    circle->Reset();
    box->GetGameObject().AddComponentInternal(circle);
    zx::Ref<api::CircleCollider2D> circleHandle = Handle<api::CircleCollider2D>(circle);
    // A radius of zero is not kept: the engine holds a small positive value instead, and the
    // script must read back that value and not the zero it passed in.
    circleHandle->set_radius(0.0f);
    EXPECT_EQ(circle->GetRadius(), circleHandle->get_radius());
    EXPECT_LT(0.0f, circleHandle->get_radius());

    // The script handle outlives the engine object. Using it afterwards must raise a script
    // exception and not touch the destroyed body.
    DestroyObjectHighLevel(body);
    EXPECT_EQ("System.NullReferenceException: ", ScriptExceptionOf([&] { handle->set_mass(5.0f); }));
}
// Pushes a script gives without a mode are forces, left for the step; an impulse moves the body at once.
TEST_F(Physics2DScriptTest, PushesWithoutAModeAreForcesAndImpulsesActAtOnce)
{
    Velto::GameObject* go = MakeGameObject("Body");
    Rigidbody2D* body = AddBody(*go);
    // The circle gives the body a shape, from which Box2D works out rotational inertia. A body
    // without any would not turn under an angular impulse, and the last check would fail.
    CircleCollider2D* circle = Create<CircleCollider2D>();
    circle->Reset();
    go->AddComponentInternal(circle);
    body->SetMass(2.0f);
    zx::Ref<api::Rigidbody2D> handle = Handle<api::Rigidbody2D>(body);

    handle->AddForce(api::Vector2(0, 10));
    // Applied one unit off the centre, so this push would turn the body as well as move it; the
    // angular check below covers it along with the torque.
    handle->AddForceAtPosition(api::Vector2(4, 0), api::Vector2(0, 1));
    handle->AddTorque(3.0f);
    // No step runs in this test, so forces have only been accumulated and neither velocity may
    // have changed yet.
    EXPECT_EQ(Vector2f(0, 0), body->GetVelocity());
    EXPECT_EQ(0.0f, body->GetAngularVelocity());

    // The same call with the impulse mode changes the angular velocity at once, still without a
    // step.
    handle->AddTorque(1.0f, api::ForceMode2D::Impulse);
    EXPECT_NE(0.0f, body->GetAngularVelocity());
}

TEST_F(Physics2DScriptTest, EachReceiversCollisionNamesTheOtherPartyAndItsOwnColliderInEveryContact)
{
    BoxCollider2D* floor = MakeBox("Floor", 0.0f, 0.0f);
    // The floor's top is at y = 0.5. The crate's centre starts at 1.5 and its bottom at 1.0, so it
    // has to fall half a unit before they touch.
    floor->SetSize(Vector2f(10.0f, 1.0f));
    Velto::GameObject* crateObject = MakeGameObject("Crate");
    crateObject->GetTransform().SetPosition(Vector3f(0.0f, 1.5f, 0.0f));
    Rigidbody2D* body = AddBody(*crateObject);
    BoxCollider2D* crate = Create<BoxCollider2D>();
    crate->Reset();
    crateObject->AddComponentInternal(crate);
    // Both parties get a probe, so one contact is seen from each side.
    for (BoxCollider2D* box : {floor, crate})
        AddScript(&box->GetGameObject(), GameClass("Physics2DTest", "CollisionProbe"))->AwakeFromLoad(kDefaultAwakeFromLoad);
    // Stops after the first step that delivers a message, so the list holds the enter records of
    // that step alone. The limit of 100 keeps a crate that never lands from looping forever.
    for (int step = 0; step < 100 && SeenCollisions().empty(); ++step)
        GetPhysics2DManager()->FixedUpdate();

    // Must hold before the loop below, which would check nothing on an empty list.
    ASSERT_EQ(2u, SeenCollisions().size());
    ScriptingObjectPtr floorObject = Scripting::ScriptingWrapperFor(floor);
    ScriptingObjectPtr crateWrapper = Scripting::ScriptingWrapperFor(crate);
    for (const SeenCollision& seen : SeenCollisions())
    {
        const bool isCrate = seen.receiver == "Crate";
        EXPECT_EQ(isCrate ? floorObject : crateWrapper, seen.collider) << seen.receiver;
        // The floor has no body; the crate's receiver sees none.
        EXPECT_EQ(isCrate ? nullptr : Scripting::ScriptingWrapperFor(body), seen.rigidbody) << seen.receiver;
        ASSERT_EQ(2u, seen.contacts.size()) << seen.receiver;  // a box resting flat touches at two corners
        for (const api::ContactPoint2D& contact : seen.contacts)
        {
            // Inside a contact, m_Collider is the other party, the same one the collision record
            // names, and m_OtherCollider is the receiver's own. For the crate that is the floor
            // first and the crate second.
            EXPECT_EQ(seen.collider, contact.m_Collider.GetObject());
            EXPECT_EQ(isCrate ? crateWrapper : floorObject, contact.m_OtherCollider.GetObject());
            EXPECT_NEAR(0.5f, contact.m_Point.y, 0.1f);  // the first step may sink in a little
            // The normal points from the other party toward the receiver.
            EXPECT_NEAR(isCrate ? 1.0f : -1.0f, contact.m_Normal.y, 1e-4f) << seen.receiver;
        }
        // The receiver's own velocity minus the other's: the crate falls onto the floor.
        EXPECT_EQ(isCrate, seen.relativeVelocity.y < 0.0f) << seen.receiver;
    }
}
} // namespace
