// The script-facing 3D physics classes: every internal call resolves, the queries fill their records as
// scripts see them, collision records are seen from the receiver's side, and the component members reach
// the engine or throw on a destroyed object before anything changes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Platform/Zentrix/Collector.h"
#include "Platform/Zentrix/InternalCalls.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Collision.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Dynamics/ScriptingPhysicsRecords.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"

namespace controllertest
{
// A game script that keeps the last controller hit it heard.
class HitRecorder : public api::DuruZizezodov
{
public:
    // Keeps a reference to the record, so the test can read it after the move that caused it has
    // returned.
    void OnControllerColliderHit(zx::Ref<api::ControllerColliderHit> hit) { Last() = hit; }
    // The reference is static and outlives a single test, so the fixture's TearDown sets it to
    // null.
    static zx::Ref<api::ControllerColliderHit>& Last()
    {
        static zx::Ref<api::ControllerColliderHit> s_Last;
        return s_Last;
    }
};

// The flag makes repeated calls harmless, so the class is registered once per process however many
// tests ask for it.
void RegisterHitRecorder()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    zx::RegisterClass<HitRecorder, api::DuruZizezodov>(zx::kGameImageName, "ControllerTest", "HitRecorder");
}
} // namespace controllertest

namespace
{
constexpr float kPhysicsInf = std::numeric_limits<float>::infinity();

// Tests act on a component through its script handle and read the result from the engine object or
// the kit, or go the other way round. SetUp resolves nothing by itself: it registers the internal
// calls, sets up the classes, and then creates the physics manager that queries and steps go
// through. Components are made on the engine side with Add and MakeBox and wrapped with Handle. A
// handle can outlive its engine object, which is how the tests for exceptions on destroyed
// components work.
class DynamicsScriptTest : public ScriptApiFixture
{
protected:
    // The manager is Reset and put in its context slot before AwakeFromLoad, so code reached from
    // there can already find it through the context.
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        RegisterAllInternalCalls();
        ManagerContextInitializeClasses();
        physics = Create<PhysicsManager>();
        physics->Reset();
        SetManagerPtrInContext(kPhysicsManager, physics);
        physics->AwakeFromLoad(kDefaultAwakeFromLoad);
    }

    // The recorded hit is let go before the base class takes the script side down. The slot is
    // emptied last, so no pointer to this test's manager is left for the next test.
    void TearDown() override
    {
        controllertest::HitRecorder::Last() = nullptr;
        ScriptApiFixture::TearDown();
        SetManagerPtrInContext(kPhysicsManager, nullptr);
    }

    // The controller is not in the engine's class list; the tests register it.
    void RegisterExtraClasses() override
    {
        ScriptApiFixture::RegisterExtraClasses();
        RegisterClass_CharacterController();
    }

    // Reset runs before the component is attached, so whatever attaching builds starts from the
    // default values.
    template<class T>
    T* Add(Velto::GameObject* go)
    {
        T* component = Create<T>();
        component->Reset();
        go->AddComponentInternal(component);
        return component;
    }

    // The position is in world space even when a parent is given, since it is set after the object
    // is parented.
    BoxCollider* MakeBox(const char* name, const Vector3f& position, Transform* parent = nullptr)
    {
        Velto::GameObject* go = MakeGameObject(name, parent);
        go->GetTransform().SetPosition(position);
        return Add<BoxCollider>(go);
    }

    // Goes from the script wrapper to the engine's instance ID, so a transform seen by a script
    // can be compared with an engine one by number. The reference must not be null.
    int InstanceIDOf(zx::Ref<api::Transform> transform)
    {
        return Scripting::GetInstanceIDFromScriptingWrapper(transform.GetObject());
    }

    PhysicsManager* physics = nullptr;
};

// Both directions are checked: each registered name of these classes has a function behind it, and
// the total is exact, so a call that is added or lost changes the count and fails here.
TEST_F(DynamicsScriptTest, AllFortyThreeCallsResolve)
{
    // Other modules have classes whose names start alike (Collider2D); count this module's classes only.
    const char* const classes[] = {"Physics", "Rigidbody", "Collider", "BoxCollider", "SphereCollider", "Joint",
                                   "SpringJoint"};
    int count = 0;
    for (const std::string& name : GetInternalCallNames())
        for (const char* c : classes)
            if (name.rfind(std::string("VeltoEngine.") + c + "::", 0) == 0)
            {
                ++count;
                EXPECT_NE(nullptr, zx::ResolveInternalCall(name.c_str())) << name;
            }
    EXPECT_EQ(43, count);
}

// The kept-array form of RaycastAll: the same hits in the same order, written into the array it is handed when
// they fit (the same array back, entries past them untouched), else the array RaycastAll would make.
TEST_F(DynamicsScriptTest, RaycastAllIntoWritesWhatRaycastAllReturnsIntoAnArrayThatHoldsIt)
{
    // The boxes are 1 wide and shifted sideways by at most 0.2, so a ray along z from the origin
    // meets them all, at 4.5, 4.9 and 5.3. They overlap in depth, but their near faces are far
    // enough apart to give a definite order.
    MakeBox("Near", Vector3f(0, 0, 5));
    MakeBox("Middle", Vector3f(0.2f, 0, 5.4f));
    MakeBox("Far", Vector3f(-0.2f, 0.1f, 5.8f));
    const api::Vector3 origin(0, 0, 0), along(0, 0, 3);
    // This result is the reference for the cases below. The mask -5 has every bit set except the
    // one of value 4, which belongs to layer 2.
    zx::Ref<zx::Array<api::RaycastHit>> all = api::Physics::RaycastAll(origin, along, kPhysicsInf, -5);
    ASSERT_EQ(3, all->GetLength());
    // Compares whole records byte by byte, references included. It reads three entries without a
    // check, so an array must hold at least three before it is passed in.
    auto sameHits = [&](const zx::Ref<zx::Array<api::RaycastHit>>& hits) {
        for (int32_t i = 0; i < 3; ++i)
            if (std::memcmp(&hits->Data()[i], &all->Data()[i], sizeof(api::RaycastHit)) != 0)
                return false;
        return true;
    };
    api::RaycastHit marker{};
    // No real hit has a negative distance, so an entry that still reads -7 was not written.
    marker.m_Distance = -7.0f;

    const struct
    {
        int32_t length; // -1: no array
        bool kept;
    } cases[] = {{-1, false}, {0, false}, {2, false}, {3, true}, {5, true}};
    // Three hits need three places. With no array, or with length 0 or 2, a new array of exactly 3
    // comes back; with 3 or 5 the given one is kept at its own length, and in the longer one
    // entries 3 and 4 must still hold the marker.
    for (const auto& c : cases)
    {
        zx::Ref<zx::Array<api::RaycastHit>> given;
        if (c.length >= 0)
        {
            given = zx::Array<api::RaycastHit>::New(c.length);
            for (int32_t i = 0; i < c.length; ++i)
                given->Data()[i] = marker;
        }
        // The call may replace this reference, so the original stays in `given` for the identity
        // check.
        zx::Ref<zx::Array<api::RaycastHit>> hits = given;
        ASSERT_EQ(3, api::Physics::Internal_RaycastAllInto(origin, along, kPhysicsInf, -5, hits)) << c.length;
        ASSERT_TRUE(hits);
        EXPECT_EQ(c.kept, hits.GetObject() == given.GetObject()) << c.length;
        // A kept array is not shortened, so the returned count, not the array's length, tells how
        // many entries are hits.
        EXPECT_EQ(c.kept ? c.length : 3, hits->GetLength()) << c.length;
        EXPECT_TRUE(sameHits(hits)) << c.length;
        for (int32_t i = 3; i < hits->GetLength(); ++i)
            EXPECT_EQ(-7.0f, hits->Data()[i].m_Distance) << c.length << " entry " << i;
    }

    // No direction: no query, no hits, the array handed back as it was.
    zx::Ref<zx::Array<api::RaycastHit>> given = zx::Array<api::RaycastHit>::New(1);
    given->Data()[0] = marker;
    zx::Ref<zx::Array<api::RaycastHit>> hits = given;
    // The count is 0 and the array of length 1 comes back with its marker, so a caller that reuses
    // an array must go by the count and not look for cleared entries.
    EXPECT_EQ(0, api::Physics::Internal_RaycastAllInto(origin, api::Vector3(0, 0, 0), kPhysicsInf, -5, hits));
    EXPECT_EQ(given.GetObject(), hits.GetObject());
    EXPECT_EQ(-7.0f, hits->Data()[0].m_Distance);
}

// The box is 1 deep around z 5, so its near face is at 4.5. The checks run in order on that box,
// and moving it to layer 2 takes it out of the later queries that use the default mask.
TEST_F(DynamicsScriptTest, RaycastsAsScriptsSeeThem)
{
    BoxCollider* box = MakeBox("Box", Vector3f(0, 0, 5));
    const api::Vector3 origin(0, 0, 0);
    api::RaycastHit hit{};

    // No direction: no query, the collider cleared, an empty array.
    hit.m_Collider = zx::Ref<api::Collider>(static_cast<api::Collider*>(Scripting::ScriptingWrapperFor(box)));
    EXPECT_FALSE(api::Physics::Raycast(origin, api::Vector3(0, 0, 0), hit));
    EXPECT_FALSE(hit.m_Collider);
    zx::Ref<zx::Array<api::RaycastHit>> none = api::Physics::RaycastAll(origin, api::Vector3(0, 0, 0), kPhysicsInf, -5);
    ASSERT_TRUE(none);
    EXPECT_EQ(0, none->GetLength());

    // A long direction finds what its unit vector finds, at the same distance.
    ASSERT_TRUE(api::Physics::Raycast(origin, api::Vector3(0, 0, 5), hit));
    // The distance is in world units. Were it counted in lengths of the direction, which is 5
    // long, it would be 4.5 / 5 = 0.9.
    EXPECT_FLOAT_EQ(4.5f, hit.m_Distance);
    EXPECT_EQ(Scripting::ScriptingWrapperFor(box), hit.m_Collider.GetObject());
    // A collider without a body gives no rigidbody, and the hit's transform is then the collider's
    // own.
    EXPECT_FALSE(hit.get_rigidbody());
    EXPECT_EQ(box->GetGameObject().GetTransform().GetInstanceID(), InstanceIDOf(hit.get_transform()));
    zx::Ref<zx::Array<api::RaycastHit>> all = api::Physics::RaycastAll(origin, api::Vector3(0, 0, 5), kPhysicsInf, -5);
    ASSERT_EQ(1, all->GetLength());
    EXPECT_FLOAT_EQ(4.5f, (*all)[0].m_Distance);

    // Layer 2 is outside the default mask; a child collider's hit names its body's transform.
    box->GetGameObject().SetLayer(2);
    EXPECT_FALSE(api::Physics::Raycast(api::Ray(origin, api::Vector3(0, 0, 1)), hit));
    // Mask 4 is 1 << 2, which selects exactly layer 2.
    EXPECT_TRUE(api::Physics::Raycast(api::Ray(origin, api::Vector3(0, 0, 1)), hit, kPhysicsInf, 4));
    Velto::GameObject* bodyObject = MakeGameObject("Body");
    bodyObject->GetTransform().SetPosition(Vector3f(0, 10, 0));
    Rigidbody* body = Add<Rigidbody>(bodyObject);
    body->SetUseGravity(false);
    MakeBox("Child", Vector3f(0, 10, 5), &bodyObject->GetTransform());
    ASSERT_TRUE(api::Physics::Raycast(api::Vector3(0, 10, 0), api::Vector3(0, 0, 1), hit));
    EXPECT_EQ(Scripting::ScriptingWrapperFor(body), hit.get_rigidbody().GetObject());
    // The collider sits on the child, yet the transform named is that of the body's object.
    EXPECT_EQ(bodyObject->GetTransform().GetInstanceID(), InstanceIDOf(hit.get_transform()));

    // The sphere reaches from z 4.2 to 4.6 and so crosses the near face at 4.5. The one at z 3
    // ends at 3.2 and touches nothing.
    EXPECT_TRUE(api::Physics::CheckSphere(api::Vector3(0, 10, 4.4f), 0.2f));
    EXPECT_FALSE(api::Physics::CheckSphere(api::Vector3(0, 10, 3), 0.2f));
}

TEST_F(DynamicsScriptTest, ColliderRaycastIgnoreCollisionAndGravity)
{
    BoxCollider* box = MakeBox("Box", Vector3f(0, 0, 5));
    BoxCollider* other = MakeBox("Other", Vector3f(0, 0, 8));
    zx::Ref<api::Collider> handle = Handle<api::Collider>(other);
    api::RaycastHit hit{};
    // Against this collider alone: the nearer box does not hide it, and the hit names it.
    ASSERT_TRUE(handle->Raycast(api::Ray(api::Vector3(0, 0, 0), api::Vector3(0, 0, 1)), hit, kPhysicsInf));
    EXPECT_EQ(handle.GetObject(), hit.m_Collider.GetObject());
    EXPECT_FLOAT_EQ(7.5f, hit.m_Distance);

    // These references belong to the shapes the colliders hold now, so they are used only before
    // `other` is destroyed further down.
    NxShape& a = *box->GetShape();
    NxShape& b = *other->GetShape();
    EXPECT_EQ("System.NullReferenceException: ",
              ScriptExceptionOf([&] { api::Physics::IgnoreCollision(Handle<api::Collider>(box), nullptr); }));
    // The exception for the null collider came before any change: the pair still has no flags.
    EXPECT_EQ(0u, GetDynamicsScene()->getShapePairFlags(a, b));
    api::Physics::IgnoreCollision(Handle<api::Collider>(box), handle);
    EXPECT_EQ(NxU32(NX_IGNORE_PAIR), GetDynamicsScene()->getShapePairFlags(a, b));
    // The third argument defaults to ignoring; false takes the flag off again.
    api::Physics::IgnoreCollision(Handle<api::Collider>(box), handle, false);
    EXPECT_EQ(0u, GetDynamicsScene()->getShapePairFlags(a, b));

    api::Physics::set_gravity(api::Vector3(0, -3, 1));
    EXPECT_EQ(Vector3f(0, -3, 1), physics->GetGravity());
    EXPECT_EQ(1.0f, api::Physics::get_gravity().z);

    DestroyObjectHighLevel(other);
    // The field is filled beforehand so that its clearing can be seen: the call throws because the
    // collider is destroyed, yet the hit must not keep an old collider.
    hit.m_Collider = handle;
    EXPECT_EQ("System.NullReferenceException: ", ScriptExceptionOf([&] {
                  handle->Raycast(api::Ray(api::Vector3(0, 0, 0), api::Vector3(0, 0, 1)), hit, kPhysicsInf);
              }));
    EXPECT_FALSE(hit.m_Collider);
}

// One record serves both receivers. Index 0 is the receiver's side when `flipped` is false and
// index 1 when it is true. Own and other swap with it, and so do the signs of the relative
// velocity and the normals.
TEST_F(DynamicsScriptTest, ACollisionIsSeenFromTheReceiversSide)
{
    Velto::GameObject* goA = MakeGameObject("A");
    Velto::GameObject* goB = MakeGameObject("B");
    Rigidbody* bodyA = Add<Rigidbody>(goA);
    Rigidbody* bodyB = Add<Rigidbody>(goB);
    SphereCollider* colliderA = Add<SphereCollider>(goA);
    SphereCollider* colliderB = Add<SphereCollider>(goB);
    const Vector3f vA(1, 0, 0), vB(-2, 0, 0);
    Collision record;
    record.rigidbody[0] = bodyA;
    record.rigidbody[1] = bodyB;
    record.collider[0] = colliderA;
    record.collider[1] = colliderB;
    // The velocities exist only in this record; the bodies themselves are not moving.
    record.relativeVelocity = vA - vB;
    ContactPoint contact;
    contact.collider[0] = colliderA;
    contact.collider[1] = colliderB;
    contact.point = Vector3f(0.5f, 0, 0);
    contact.normal = Vector3f(1, 0, 0);
    record.contacts.push_back(contact);

    struct Side
    {
        bool flipped;
        ::Object* otherBody;
        ::Object* otherCollider;
        ::Object* own;
        Vector3f relative;
        float normalX;
    };
    // With vA - vB = 3 along x in the record, the unflipped receiver reads vB - vA = -3 and the
    // flipped one 3. The normal goes the other way about: it is kept for the unflipped side and
    // negated for the flipped one.
    const Side sides[] = {{false, bodyB, colliderB, colliderA, vB - vA, 1.0f},
                          {true, bodyA, colliderA, colliderB, vA - vB, -1.0f}};
    for (const Side& side : sides)
    {
        record.flipped = side.flipped;
        auto* object = reinterpret_cast<zx::Object*>(GetIPhysics()->ConvertContactToMono(&record));
        ASSERT_NE(nullptr, object);
        zx::Ref<api::Collision> collision(static_cast<api::Collision*>(object));
        EXPECT_EQ(Scripting::ScriptingWrapperFor(side.otherBody), collision->get_rigidbody().GetObject());
        EXPECT_EQ(Scripting::ScriptingWrapperFor(side.otherCollider), collision->get_collider().GetObject());
        EXPECT_EQ(side.relative.x, collision->get_relativeVelocity().x);
        zx::Ref<zx::Array<api::ContactPoint>> contacts = collision->get_contacts();
        ASSERT_EQ(1, contacts->GetLength());
        // Asking twice must give the same array object, not a new copy for each call.
        EXPECT_EQ(contacts.GetObject(), collision->get_contacts().GetObject());
        EXPECT_EQ(side.normalX, (*contacts)[0].m_Normal.x);
        EXPECT_EQ(Scripting::ScriptingWrapperFor(side.own), (*contacts)[0].m_ThisCollider.GetObject());
        EXPECT_EQ(Scripting::ScriptingWrapperFor(side.otherCollider), (*contacts)[0].m_OtherCollider.GetObject());
    }

    // No contact points: an empty array, never null; the mirror matches the registered class.
    record.contacts.clear();
    auto* empty = reinterpret_cast<zx::Object*>(GetIPhysics()->ConvertContactToMono(&record));
    ASSERT_TRUE(static_cast<api::Collision*>(empty)->m_Contacts);
    EXPECT_EQ(0, static_cast<api::Collision*>(empty)->m_Contacts->GetLength());
    // The offsets of the native mirror must equal those of the registered script fields, or a
    // value written through one would be read from the wrong place through the other.
    const ScriptingCollisionLayout layout = GetScriptingCollisionLayout();
    ScriptingClassPtr klass = EngineClass("Collision");
    EXPECT_EQ(layout.relativeVelocity, scripting_field_get_offset(scripting_class_get_field_from_name(klass, "m_RelativeVelocity")));
    EXPECT_EQ(layout.rigidbody, scripting_field_get_offset(scripting_class_get_field_from_name(klass, "m_Rigidbody")));
    EXPECT_EQ(layout.collider, scripting_field_get_offset(scripting_class_get_field_from_name(klass, "m_Collider")));
    EXPECT_EQ(layout.contacts, scripting_field_get_offset(scripting_class_get_field_from_name(klass, "m_Contacts")));
}

// Values are set through the script handles and read mostly from the engine objects, so a setter
// that stored its value only on the script side would fail.
TEST_F(DynamicsScriptTest, ComponentMembersReachTheEngine)
{
    Velto::GameObject* go = MakeGameObject("Body");
    Rigidbody* body = Add<Rigidbody>(go);
    SphereCollider* sphere = Add<SphereCollider>(go);
    zx::Ref<api::Rigidbody> rb = Handle<api::Rigidbody>(body);
    zx::Ref<api::SphereCollider> sc = Handle<api::SphereCollider>(sphere);

    rb->set_mass(3);
    rb->set_drag(0.5f);
    rb->set_angularDrag(0.25f);
    // With gravity off, the velocity after a step comes from the applied force alone.
    rb->set_useGravity(false);
    rb->set_interpolation(api::RigidbodyInterpolation::Interpolate);
    rb->set_constraints(api::RigidbodyConstraints::FreezePosition);
    EXPECT_FLOAT_EQ(3, body->GetMass());
    EXPECT_FLOAT_EQ(0.5f, body->GetDrag());
    EXPECT_FLOAT_EQ(0.25f, body->GetAngularDrag());
    EXPECT_FALSE(body->GetUseGravity());
    EXPECT_EQ(1, body->GetInterpolation());
    EXPECT_EQ(api::RigidbodyConstraints::FreezePosition, rb->get_constraints());
    // The body is freed again, because the velocity and force checks that follow need it to move.
    rb->set_constraints(api::RigidbodyConstraints::None);
    rb->set_velocity(api::Vector3(1, 2, 3));
    EXPECT_EQ(Vector3f(1, 2, 3), body->GetVelocity());
    EXPECT_EQ(3.0f, rb->get_velocity().z);
    rb->set_angularVelocity(api::Vector3(0, 1, 0));
    EXPECT_NEAR(1.0f, body->GetAngularVelocity().y, 1e-6f);

    // AddForce(f) is mode Force: one step gives f / m x dt, like the explicit mode.
    rb->set_velocity(api::Vector3(0, 0, 0));
    // Force 30 on mass 3 is an acceleration of 10. The step length and the drag of 0.5 act alike
    // on both runs, so the two results are compared with each other and not with a computed
    // number.
    rb->AddForce(api::Vector3(30, 0, 0));
    physics->FixedUpdate();
    const float implicitMode = body->GetVelocity().x;
    // The second push must start from rest as the first did, or the velocities would add up.
    rb->set_velocity(api::Vector3(0, 0, 0));
    rb->AddForce(api::Vector3(30, 0, 0), api::ForceMode::Force);
    physics->FixedUpdate();
    EXPECT_LT(0.0f, implicitMode);
    EXPECT_FLOAT_EQ(implicitMode, body->GetVelocity().x);
    rb->MovePosition(api::Vector3(0, 4, 0));
    rb->WakeUp();
    EXPECT_FALSE(body->IsSleeping());
    rb->set_isKinematic(true);
    EXPECT_TRUE(body->GetIsKinematic());

    // Colliders: the sphere's own bounds, the stored radius, the body, enabling and triggers.
    sc->set_radius(2);
    EXPECT_EQ(2.0f, sc->get_radius());
    const api::Bounds bounds = sc->get_bounds();
    EXPECT_FLOAT_EQ(2.0f, bounds.m_Extents.x);
    EXPECT_EQ(Scripting::ScriptingWrapperFor(body), sc->get_attachedRigidbody().GetObject());
    sc->set_isTrigger(true);
    EXPECT_TRUE(sphere->GetIsTrigger());
    sc->set_enabled(false);
    EXPECT_FALSE(sc->get_enabled());
    // Disabling through the script takes the shape away at once, without a step.
    EXPECT_EQ(nullptr, sphere->GetShape());
    BoxCollider* box = MakeBox("Box", Vector3f(0, 0, 0));
    zx::Ref<api::BoxCollider> bc = Handle<api::BoxCollider>(box);
    bc->set_center(api::Vector3(0, 1, 0));
    bc->set_size(api::Vector3(2, 2, 2));
    EXPECT_EQ(1.0f, bc->get_center().y);
    EXPECT_EQ(Vector3f(2, 2, 2), box->GetSize());
    // The box stands alone with no body on its object or above it, so the reference is null.
    EXPECT_FALSE(bc->get_attachedRigidbody());

    // A material argument of another class gives no material, never that object.
    PhysicMaterial* material = Create<PhysicMaterial>();
    // The setter accepts any object handle, so the class has to be checked at run time. A real
    // material goes in first, so the next call shows that a wrong class clears the reference and
    // does not merely leave it.
    bc->set_sharedMaterial(Handle<api::Object>(material));
    EXPECT_EQ(material->GetInstanceID(), box->GetMaterial().GetInstanceID());
    bc->set_sharedMaterial(Handle<api::Object>(body));
    // Instance ID 0 is the empty reference.
    EXPECT_EQ(0, box->GetMaterial().GetInstanceID());
}

TEST_F(DynamicsScriptTest, TorquesPushesMovesAndWakingReachTheBody)
{
    Velto::GameObject* go = MakeGameObject("Spinner");
    Rigidbody* body = Add<Rigidbody>(go);
    Add<SphereCollider>(go);
    body->SetUseGravity(false);
    zx::Ref<api::Rigidbody> rb = Handle<api::Rigidbody>(body);

    rb->AddTorque(api::Vector3(0, 5, 0));
    physics->FixedUpdate();
    EXPECT_GT(body->GetAngularVelocity().y, 0.0f);
    // The spin from the torque is cleared, so the turn checked below can come only from the
    // off-centre push.
    rb->set_angularVelocity(api::Vector3(0, 0, 0));
    // The lever (1, 0, 0) crossed with the force (0, 0, 10) gives a torque of (0, -10, 0), which
    // is why the body moves along +z and turns negatively about y.
    rb->AddForceAtPosition(api::Vector3(0, 0, 10), api::Vector3(1, 0, 0));
    physics->FixedUpdate();
    EXPECT_GT(body->GetVelocity().z, 0.0f);
    EXPECT_LT(body->GetAngularVelocity().y, 0.0f) << "pushed off centre, it turns";

    // The actor is put to sleep directly in the kit, so that WakeUp has something to undo.
    body->GetActor()->putToSleep();
    rb->WakeUp();
    EXPECT_FALSE(body->IsSleeping());

    // On a kinematic body the two moves set a target pose, and the one step after them carries it
    // there in full.
    rb->set_isKinematic(true);
    const Quaternionf quarter = AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964f);
    rb->MovePosition(api::Vector3(2, 3, 4));
    rb->MoveRotation(api::Quaternion(quarter.x, quarter.y, quarter.z, quarter.w));
    physics->FixedUpdate();
    EXPECT_NEAR(0.0f, Magnitude(body->GetPosition() - Vector3f(2, 3, 4)), 1e-4f);
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(1.0f, std::fabs(Dot(body->GetRotation(), quarter)), 1e-5f);
}

TEST_F(DynamicsScriptTest, JointsConnectAndDestroyedComponentsThrowFirst)
{
    Velto::GameObject* go = MakeGameObject("Point");
    Rigidbody* body = Add<Rigidbody>(go);
    Velto::GameObject* centreObject = MakeGameObject("Centre");
    centreObject->GetTransform().SetPosition(Vector3f(2, 0, 0));
    Rigidbody* centre = Add<Rigidbody>(centreObject);
    // The body is already on the object when the joint is added, so the joint has something to
    // hold.
    Velto::SpringJoint* joint = Add<Velto::SpringJoint>(go);
    zx::Ref<api::SpringJoint> handle = Handle<api::SpringJoint>(joint);

    handle->set_connectedBody(Handle<api::Rigidbody>(centre));
    EXPECT_EQ(centre, joint->GetConnectedBody().Resolve());
    handle->set_spring(50);
    handle->set_damper(2);
    handle->set_minDistance(0.5f);
    handle->set_maxDistance(1.5f);
    EXPECT_EQ(50.0f, joint->GetSpring());
    EXPECT_EQ(2.0f, joint->GetDamper());
    EXPECT_EQ(0.5f, joint->GetMinDistance());
    EXPECT_EQ(1.5f, joint->GetMaxDistance());
    // The automatic anchor is switched off so that the value set by hand on the next line is not
    // replaced by a computed one.
    joint->SetAutoConfigureConnectedAnchor(false);
    handle->set_connectedAnchor(api::Vector3(0, 1, 0));
    EXPECT_EQ(1.0f, handle->get_connectedAnchor().y);
    handle->set_connectedBody(nullptr);
    EXPECT_EQ(0, joint->GetConnectedBody().GetInstanceID());
    // An argument of another class connects nothing (called as the stub calls the binding).
    using SetBody = void (*)(zx::Object*, zx::Object*);
    // Calling the bound function directly gets past the typed handle, which would not let a joint
    // be passed as a body.
    auto setConnectedBody = reinterpret_cast<SetBody>(
        const_cast<void*>(zx::ResolveInternalCall("VeltoEngine.Joint::set_connectedBody")));
    ASSERT_NE(nullptr, setConnectedBody);
    setConnectedBody(handle.GetObject(), Scripting::ScriptingWrapperFor(joint));
    // The connection was already cleared above, so ID 0 means that the joint did not get in as a
    // body.
    EXPECT_EQ(0, joint->GetConnectedBody().GetInstanceID());

    zx::Ref<api::Rigidbody> rb = Handle<api::Rigidbody>(body);
    // The handles were made while the objects lived. The joint is destroyed before the body it is
    // attached to.
    DestroyObjectHighLevel(joint);
    DestroyObjectHighLevel(body);
    EXPECT_EQ("System.NullReferenceException: ", ScriptExceptionOf([&] { rb->set_mass(5); }));
    // A null argument is accepted on a living joint, as shown above, so this exception comes from
    // the destroyed joint itself.
    EXPECT_EQ("System.NullReferenceException: ", ScriptExceptionOf([&] { handle->set_connectedBody(nullptr); }));
}
// The same downward move is made twice, first with no script on the object and then with the
// recorder. The first must create nothing on the script side; the second must deliver one filled
// record.
TEST_F(DynamicsScriptTest, AControllerHitReachesScriptsAsARecordFilledInOrder)
{
    controllertest::RegisterHitRecorder();
    BoxCollider* ground = MakeBox("Ground", Vector3f(0, -0.5f, 0));
    // Size 1 in y around -0.5 puts the top of the ground at 0, the height at which the contact
    // point is expected.
    ground->SetSize(Vector3f(10, 1, 10));
    Velto::GameObject* go = MakeGameObject("Walker");
    go->GetTransform().SetPosition(Vector3f(0, 1.05f, 0));
    CharacterController* controller = Add<CharacterController>(go);
    controller->AwakeFromLoad(kDefaultAwakeFromLoad);
    // With nobody to hear it, a hit makes no script object.
    const size_t objectsBefore = zx::Collector::GetObjectCount();
    // The move of 0.2 down has to meet the ground, which the bit of value 4 in the result reports.
    // Without that contact the unchanged object count would prove nothing.
    ASSERT_TRUE(controller->Move(Vector3f(0, -0.2f, 0)) & 4);
    EXPECT_EQ(objectsBefore, zx::Collector::GetObjectCount());
    // Back to the starting height, so the second move meets the ground just as the first did.
    go->GetTransform().SetPosition(Vector3f(0, 1.05f, 0));
    DuruZizezodov* script = AddScript(go, GameClass("ControllerTest", "HitRecorder"));
    script->AwakeFromLoad(kDefaultAwakeFromLoad);

    ASSERT_TRUE(controller->Move(Vector3f(0, -0.2f, 0)) & 4);
    zx::Ref<api::ControllerColliderHit> hit = controllertest::HitRecorder::Last();
    ASSERT_TRUE(hit);
    EXPECT_EQ(Scripting::ScriptingWrapperFor(controller), hit->get_controller().GetObject());
    EXPECT_EQ(Scripting::ScriptingWrapperFor(ground), hit->get_collider().GetObject());
    EXPECT_NEAR(1.0f, hit->get_normal().y, 1e-3f);
    EXPECT_NEAR(0.0f, hit->get_point().y, 0.1f);
    // The direction is of unit length although the move was only 0.2 long; the length is a
    // separate member.
    EXPECT_NEAR(-1.0f, hit->get_moveDirection().y, 1e-3f);
    EXPECT_LT(0.0f, hit->get_moveLength());
    EXPECT_EQ(0, hit->m_Push);
}
} // namespace
