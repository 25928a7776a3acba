// Soft-body points and the forwarding of their contacts.
#include "Game/SoftBody/ReferencePoint.h"

namespace game
{
namespace
{
// The names of the forwarded messages, made once per runtime: forwarding runs every physics step for every
// touching point, so it allocates nothing.
enum QuavelMessage
{
    // The order here must match kQuavelMessageNames below, since each value is used as an index
    // into that table. Each kind of contact takes three values in the order Enter, Stay, Exit:
    // kQuavelCollisionEnter is 0, kQuavelTriggerEnter 6 and kQuavelTriggerExit2D 11.
    kQuavelCollisionEnter,
    kQuavelCollisionStay,
    kQuavelCollisionExit,
    kQuavelCollisionEnter2D,
    kQuavelCollisionStay2D,
    kQuavelCollisionExit2D,
    kQuavelTriggerEnter,
    kQuavelTriggerStay,
    kQuavelTriggerExit,
    kQuavelTriggerEnter2D,
    kQuavelTriggerStay2D,
    kQuavelTriggerExit2D,
    // Stays last, so that it equals the number of messages (12) and sizes both the name table and
    // the string array.
    kQuavelMessageCount
};
// These strings are the method names a receiver on the soft body's object must have, so renaming
// one silently cuts off its handlers. A name left out would leave a null pointer at the end of the
// table, as the size comes from the enum.
const char* const kQuavelMessageNames[kQuavelMessageCount] = {
    "OnQuavelCollisionEnter",   "OnQuavelCollisionStay",   "OnQuavelCollisionExit",
    "OnQuavelCollisionEnter2D", "OnQuavelCollisionStay2D", "OnQuavelCollisionExit2D",
    "OnQuavelTriggerEnter",     "OnQuavelTriggerStay",     "OnQuavelTriggerExit",
    "OnQuavelTriggerEnter2D",   "OnQuavelTriggerStay2D",   "OnQuavelTriggerExit2D",
};
// Rooted as a static of the component class.
zx::Ref<zx::Array<zx::Ref<zx::String>>> s_QuavelMessageStrings;

// Returns the runtime string for a QuavelMessage value, building all twelve on the first call. The
// index is not checked here, so callers must pass a value below kQuavelMessageCount.
zx::Ref<zx::String> QuavelMessageString(int message)
{
    if (!s_QuavelMessageStrings)
    {
        // The array goes into the rooted static before the strings are made, so it is already
        // reachable while zx::Str allocates.
        s_QuavelMessageStrings = zx::Array<zx::Ref<zx::String>>::New(kQuavelMessageCount);
        for (int i = 0; i < kQuavelMessageCount; ++i)
            (*s_QuavelMessageStrings)[i] = zx::Str(kQuavelMessageNames[i]);
    }
    return (*s_QuavelMessageStrings)[message];
}
} // namespace

// ---- ReferencePoint ----

void ReferencePoint::DescribeMembers(zx::ClassBuilder<ReferencePoint>& b)
{
    b.Field("m_InitialOffset", &ReferencePoint::m_InitialOffset);
    b.Field("m_RigidBody2D", &ReferencePoint::m_RigidBody2D);
    b.Field("m_RigidBody3D", &ReferencePoint::m_RigidBody3D);
    // The only field of the point marked Public; the other three are reached through accessors.
    b.Field("vertexIndices", &ReferencePoint::vertexIndices).Public();
    // Both constructors share the name ".ctor", and the casts pick the overload by the type of its
    // body parameter.
    b.Method<static_cast<void (ReferencePoint::*)(zx::Ref<api::Rigidbody2D>)>(&ReferencePoint::Ctor)>(".ctor");
    b.Method<static_cast<void (ReferencePoint::*)(zx::Ref<api::Rigidbody>)>(&ReferencePoint::Ctor)>(".ctor");
    b.Method<&ReferencePoint::get_InitialOffset>("get_InitialOffset");
    b.Method<&ReferencePoint::set_InitialOffset>("set_InitialOffset");
    b.Method<&ReferencePoint::get_Body2D>("get_Body2D");
    b.Method<&ReferencePoint::get_Body3D>("get_Body3D");
    b.Method<&ReferencePoint::get_IsDummy>("get_IsDummy");
    b.Method<&ReferencePoint::get_Radius>("get_Radius");
    b.Method<&ReferencePoint::get_GameObject>("get_GameObject");
    b.Method<&ReferencePoint::SetKinematic>("SetKinematic");
}

// Makes a 2D point and leaves the 3D body unset. A null body gives a dummy: get_Radius then
// returns 0, get_GameObject returns null and SetKinematic does nothing. The rest offset is not set
// here; it comes later through set_InitialOffset.
void ReferencePoint::Ctor(zx::Ref<api::Rigidbody2D> body)
{
    // Created empty, so code that adds vertex indices finds a list from the start.
    vertexIndices = zx::New<zx::List<int32_t>>();
    m_RigidBody2D = body;
}

// The 3D counterpart: only m_RigidBody3D is set, so the 2D tests that come first in the methods
// below fall through to it.
void ReferencePoint::Ctor(zx::Ref<api::Rigidbody> body)
{
    vertexIndices = zx::New<zx::List<int32_t>>();
    m_RigidBody3D = body;
}

// Reads the radius from the collider at each call and caches nothing, so a resized collider shows
// up at once.
float ReferencePoint::get_Radius()
{
    if (m_RigidBody2D)
    {
        // The 2D collider is looked up on the body's object, while the 3D branch asks the body
        // itself for its collider.
        zx::Ref<api::Component> collider = m_RigidBody2D->get_gameObject()->GetComponent<api::Collider2D>();
        if (!collider)
            return 0.0f;
        // The check above catches only a missing collider. A box collider, for instance, gets past
        // it and fails at this cast and call instead of giving 0.
        return zx::Ref<api::CircleCollider2D>(zx::As<api::CircleCollider2D>(collider))->get_radius();
    }
    if (m_RigidBody3D)
    {
        zx::Ref<api::Component> collider = m_RigidBody3D->get_collider();
        if (!collider)
            return 0.0f;
        return zx::Ref<api::SphereCollider>(zx::As<api::SphereCollider>(collider))->get_radius();
    }
    return 0.0f;
}

// Gives the object that carries the body, or null for a dummy point, so callers must test the
// result.
zx::Ref<api::GameObject> ReferencePoint::get_GameObject()
{
    if (m_RigidBody2D)
        return m_RigidBody2D->get_gameObject();
    if (m_RigidBody3D)
        return m_RigidBody3D->get_gameObject();
    return nullptr;
}

// Changes one body at most, the 2D one first; on a dummy point the call is silently ignored.
void ReferencePoint::SetKinematic(bool kinematic)
{
    if (m_RigidBody2D)
        m_RigidBody2D->set_isKinematic(kinematic);
    else if (m_RigidBody3D)
        m_RigidBody3D->set_isKinematic(kinematic);
}

// ---- Message records ----

void QuavelCollision::DescribeMembers(zx::ClassBuilder<QuavelCollision>& b)
{
    b.Field("m_Collision", &QuavelCollision::m_Collision);
    b.Field("m_ReferencePoint", &QuavelCollision::m_ReferencePoint);
    b.Method<&QuavelCollision::get_Collision>("get_Collision");
    b.Method<&QuavelCollision::set_Collision>("set_Collision");
    b.Method<&QuavelCollision::get_ReferencePoint>("get_ReferencePoint");
    b.Method<&QuavelCollision::set_ReferencePoint>("set_ReferencePoint");
}

void QuavelCollision2D::DescribeMembers(zx::ClassBuilder<QuavelCollision2D>& b)
{
    b.Field("m_Collision2D", &QuavelCollision2D::m_Collision2D);
    b.Field("m_ReferencePoint", &QuavelCollision2D::m_ReferencePoint);
    b.Method<&QuavelCollision2D::get_Collision2D>("get_Collision2D");
    b.Method<&QuavelCollision2D::set_Collision2D>("set_Collision2D");
    b.Method<&QuavelCollision2D::get_ReferencePoint>("get_ReferencePoint");
    b.Method<&QuavelCollision2D::set_ReferencePoint>("set_ReferencePoint");
}

void QuavelCollider::DescribeMembers(zx::ClassBuilder<QuavelCollider>& b)
{
    b.Field("m_Collider", &QuavelCollider::m_Collider);
    b.Field("m_ReferencePoint", &QuavelCollider::m_ReferencePoint);
    b.Method<&QuavelCollider::get_Collider>("get_Collider");
    b.Method<&QuavelCollider::set_Collider>("set_Collider");
    b.Method<&QuavelCollider::get_ReferencePoint>("get_ReferencePoint");
    b.Method<&QuavelCollider::set_ReferencePoint>("set_ReferencePoint");
}

void QuavelCollider2D::DescribeMembers(zx::ClassBuilder<QuavelCollider2D>& b)
{
    b.Field("m_Collider2D", &QuavelCollider2D::m_Collider2D);
    b.Field("m_ReferencePoint", &QuavelCollider2D::m_ReferencePoint);
    b.Method<&QuavelCollider2D::get_Collider2D>("get_Collider2D");
    b.Method<&QuavelCollider2D::set_Collider2D>("set_Collider2D");
    b.Method<&QuavelCollider2D::get_ReferencePoint>("get_ReferencePoint");
    b.Method<&QuavelCollider2D::set_ReferencePoint>("set_ReferencePoint");
}

// ---- QuavelMeshReferencePoint ----

void QuavelMeshReferencePoint::DescribeMembers(zx::ClassBuilder<QuavelMeshReferencePoint>& b)
{
    // Nothing of the component is stored: its point is rebuilt by the soft body on every start.
    b.Field("m_QuavelCollision", &QuavelMeshReferencePoint::m_QuavelCollision);
    b.Field("m_QuavelCollision2D", &QuavelMeshReferencePoint::m_QuavelCollision2D);
    b.Field("m_QuavelCollider", &QuavelMeshReferencePoint::m_QuavelCollider);
    b.Field("m_QuavelCollider2D", &QuavelMeshReferencePoint::m_QuavelCollider2D);
    b.Field("m_SendCollisionMessages", &QuavelMeshReferencePoint::m_SendCollisionMessages);
    b.Field("ParentQuavelMesh", &QuavelMeshReferencePoint::ParentQuavelMesh);
    b.Field("Index", &QuavelMeshReferencePoint::Index);
    // Hands over the address of the variable, not its present value, so the array that
    // QuavelMessageString makes later is found through it.
    b.Static("s_QuavelMessageStrings", &s_QuavelMessageStrings);
    b.Method<&QuavelMeshReferencePoint::get_SendCollisionMessages>("get_SendCollisionMessages");
    b.Method<&QuavelMeshReferencePoint::set_SendCollisionMessages>("set_SendCollisionMessages");
    b.Method<&QuavelMeshReferencePoint::get_ParentQuavelMesh>("get_ParentQuavelMesh");
    b.Method<&QuavelMeshReferencePoint::set_ParentQuavelMesh>("set_ParentQuavelMesh");
    b.Method<&QuavelMeshReferencePoint::get_Index>("get_Index");
    b.Method<&QuavelMeshReferencePoint::set_Index>("set_Index");
}

// Makes the four records once and ties each to this component, so a contact only has to fill in
// its own slot. The records live as long as the component refers to them.
void QuavelMeshReferencePoint::Ctor()
{
    m_QuavelCollision = zx::New<QuavelCollision>();
    m_QuavelCollision->m_ReferencePoint = this;
    m_QuavelCollision2D = zx::New<QuavelCollision2D>();
    m_QuavelCollision2D->m_ReferencePoint = this;
    m_QuavelCollider = zx::New<QuavelCollider>();
    m_QuavelCollider->m_ReferencePoint = this;
    m_QuavelCollider2D = zx::New<QuavelCollider2D>();
    m_QuavelCollider2D->m_ReferencePoint = this;
    // Forwarding is on from the start, but nothing is sent until ParentQuavelMesh is set as well.
    m_SendCollisionMessages = true;
}

// The gate for every callback: there must be a parent object to send to, and sending must be
// switched on. It is tested before the record is touched, so a blocked contact leaves the record
// as it was.
bool QuavelMeshReferencePoint::Forwarding() const { return static_cast<bool>(ParentQuavelMesh) && m_SendCollisionMessages; }

// Defines one contact callback: test the gate, put the argument into the shared record, send the
// record to the parent. The record is reused, so a receiver that keeps it will see its contents
// replaced by the next contact of the same kind. DontRequireReceiver makes a parent without a
// handler for the message no error.
#define QUAVEL_FORWARD(callback, ArgType, record, slot, messageIndex) \
    void QuavelMeshReferencePoint::callback(zx::Ref<ArgType> argument) \
    { \
        if (!Forwarding()) \
            return; \
        record->slot = argument; \
        ParentQuavelMesh->SendMessage(QuavelMessageString(messageIndex), record, api::SendMessageOptions::DontRequireReceiver); \
    }

// Enter, Stay and Exit of one kind share a record and differ only in the message. For example,
// OnTriggerStay2D stores its collider in m_QuavelCollider2D->m_Collider2D and sends message 10,
// "OnQuavelTriggerStay2D". Record, slot and message must belong to the same kind: a mismatched
// slot does not compile, but a wrong message index does.
QUAVEL_FORWARD(OnCollisionEnter, api::Collision, m_QuavelCollision, m_Collision, kQuavelCollisionEnter)
QUAVEL_FORWARD(OnCollisionStay, api::Collision, m_QuavelCollision, m_Collision, kQuavelCollisionStay)
QUAVEL_FORWARD(OnCollisionExit, api::Collision, m_QuavelCollision, m_Collision, kQuavelCollisionExit)
QUAVEL_FORWARD(OnCollisionEnter2D, api::Collision2D, m_QuavelCollision2D, m_Collision2D, kQuavelCollisionEnter2D)
QUAVEL_FORWARD(OnCollisionStay2D, api::Collision2D, m_QuavelCollision2D, m_Collision2D, kQuavelCollisionStay2D)
QUAVEL_FORWARD(OnCollisionExit2D, api::Collision2D, m_QuavelCollision2D, m_Collision2D, kQuavelCollisionExit2D)
QUAVEL_FORWARD(OnTriggerEnter, api::Collider, m_QuavelCollider, m_Collider, kQuavelTriggerEnter)
QUAVEL_FORWARD(OnTriggerStay, api::Collider, m_QuavelCollider, m_Collider, kQuavelTriggerStay)
QUAVEL_FORWARD(OnTriggerExit, api::Collider, m_QuavelCollider, m_Collider, kQuavelTriggerExit)
QUAVEL_FORWARD(OnTriggerEnter2D, api::Collider2D, m_QuavelCollider2D, m_Collider2D, kQuavelTriggerEnter2D)
QUAVEL_FORWARD(OnTriggerStay2D, api::Collider2D, m_QuavelCollider2D, m_Collider2D, kQuavelTriggerStay2D)
QUAVEL_FORWARD(OnTriggerExit2D, api::Collider2D, m_QuavelCollider2D, m_Collider2D, kQuavelTriggerExit2D)
#undef QUAVEL_FORWARD

void RegisterSoftBodyPointClasses(const char* image)
{
    // Drops strings left from an earlier runtime, so the next forwarded contact builds new ones.
    // Without this, QuavelMessageString would find the old array and hand out its strings.
    s_QuavelMessageStrings = nullptr;
    zx::RegisterClass<ReferencePoint, zx::Object>(image, "", "ReferencePoint");
    zx::RegisterClass<QuavelCollision, zx::Object>(image, "", "QuavelCollision");
    zx::RegisterClass<QuavelCollision2D, zx::Object>(image, "", "QuavelCollision2D");
    zx::RegisterClass<QuavelCollider, zx::Object>(image, "", "QuavelCollider");
    zx::RegisterClass<QuavelCollider2D, zx::Object>(image, "", "QuavelCollider2D");
    // The one class here with a component base; the five above derive directly from zx::Object.
    zx::RegisterClass<QuavelMeshReferencePoint, api::DuruZizezodov>(image, "", "QuavelMeshReferencePoint");
    // The records and the component name each other: members once all four classes exist.
    api::DescribeMembersOf<ReferencePoint>();
    api::DescribeMembersOf<QuavelCollision>();
    api::DescribeMembersOf<QuavelCollision2D>();
    api::DescribeMembersOf<QuavelCollider>();
    api::DescribeMembersOf<QuavelCollider2D>();
    // Also registers the static string array, which was cleared at the top of this function.
    api::DescribeMembersOf<QuavelMeshReferencePoint>();
}

} // namespace game
