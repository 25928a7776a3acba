// The sample's 3D soft body: joints joined at start, springs that follow their settings, a ground probe,
// the points' first contacts and the platform that slides in under them.
#include "Tools/SampleScripts/SoftBody3D.h"

#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "Tools/SampleScripts/SampleScripts.h"

namespace sample
{
// Ties points to a centre body with spring joints and records when the centre and each point first
// meet something. Start gathers the bodies and joints and applies the settings; FixedUpdate
// reapplies them after a change and then probes for ground. A point's collision callback reads the
// root's step count, which puts both records on the same clock. The platform moves by itself, in
// fixed steps.
void SoftBody3D::Describe(zx::ClassBuilder<SoftBody3D>& b)
{
    b.Field("spring", &SoftBody3D::spring).Public();
    b.Field("damper", &SoftBody3D::damper).Public();
    b.Field("probeRadius", &SoftBody3D::probeRadius).Public();
    b.Field("springs", &SoftBody3D::springs).Public().NonSerialized();
    b.Field("steps", &SoftBody3D::steps).Public().NonSerialized();
    b.Field("groundedAtStep", &SoftBody3D::groundedAtStep).Public().NonSerialized();
    b.Field("m_Centre", &SoftBody3D::m_Centre);
    b.Field("m_Joints", &SoftBody3D::m_Joints);
    b.Field("m_AppliedSpring", &SoftBody3D::m_AppliedSpring);
    b.Field("m_AppliedDamper", &SoftBody3D::m_AppliedDamper);
}

void SoftBody3D::Ctor()
{
    spring = 100.0f;
    damper = 8.0f;
    probeRadius = 0.25f;
    groundedAtStep = -1;
}

void SoftBody3D::Start()
{
    zx::Ref<zx::Array<zx::Ref<api::Rigidbody>>> bodies = GetComponentsInChildren<api::Rigidbody>();
    // Without a body `m_Centre` stays null, which also keeps FixedUpdate away from the joint list
    // that is set further down.
    if (bodies->GetLength() == 0)
        return;
    m_Centre = (*bodies)[0];
    // Gravity is a global physics setting, so this affects every body in the scene that uses
    // gravity.
    api::Physics::set_gravity(api::Vector3(0, -9.81f, 0));
    m_Joints = GetComponentsInChildren<api::SpringJoint>();
    for (int32_t i = 0; i < m_Joints->GetLength(); ++i)
    {
        zx::Ref<api::SpringJoint> joint = (*m_Joints)[i];
        joint->set_connectedBody(m_Centre);
        // Equal limits of zero leave no slack range in which the spring would be idle.
        joint->set_minDistance(0);
        joint->set_maxDistance(0);
        zx::Ref<api::Collider> collider = joint->get_gameObject()->GetComponent<api::Collider>();
        // Pairing each joint only with earlier ones covers every pair once: four joints give 0 + 1
        // + 2 + 3 = 6 pairs. The points can then pass through each other when the body is
        // squeezed.
        for (int32_t j = 0; j < i; ++j)
            api::Physics::IgnoreCollision(collider, (*m_Joints)[j]->get_gameObject()->GetComponent<api::Collider>());
        ++springs;
    }
    // Comes after the loop so that every joint is set up, and records the applied values, so the
    // first fixed step sees no change.
    ApplySprings();
}

void SoftBody3D::ApplySprings()
{
    for (int32_t i = 0; i < m_Joints->GetLength(); ++i)
    {
        (*m_Joints)[i]->set_spring(spring);
        (*m_Joints)[i]->set_damper(damper);
    }
    // Remembering what was applied is what lets FixedUpdate skip the joints until a setting
    // differs.
    m_AppliedSpring = spring;
    m_AppliedDamper = damper;
}

void SoftBody3D::FixedUpdate()
{
    if (!m_Centre)
        return;
    ++steps;
    // An exact comparison works here because the applied values are plain copies. Raising `spring`
    // from 100 to 150 updates the joints once and then matches again.
    if (spring != m_AppliedSpring || damper != m_AppliedDamper)
        ApplySprings();
    // The ground is whatever touches the probe around the centre, the soft body's own layer left out.
    const int32_t mask = ~(1 << m_Centre->get_gameObject()->get_layer());
    // The sign test comes first, so the sphere check is no longer made once ground has been found.
    if (groundedAtStep < 0 && api::Physics::CheckSphere(m_Centre->get_transform()->get_position(), probeRadius, mask))
        groundedAtStep = steps;
}

void SoftBodyPoint3D::Describe(zx::ClassBuilder<SoftBodyPoint3D>& b)
{
    b.Field("landingStep", &SoftBodyPoint3D::landingStep).Public().NonSerialized();
    b.Field("landedOn", &SoftBodyPoint3D::landedOn).Public().NonSerialized();
    b.Field("landingContacts", &SoftBodyPoint3D::landingContacts).Public().NonSerialized();
    b.Field("landingOnOwnCollider", &SoftBodyPoint3D::landingOnOwnCollider).Public().NonSerialized();
    b.Field("landingRelativeVelocity", &SoftBodyPoint3D::landingRelativeVelocity).Public().NonSerialized();
    b.Field("landingVelocity", &SoftBodyPoint3D::landingVelocity).Public().NonSerialized();
}

void SoftBodyPoint3D::Ctor() { landingStep = -1; }

// Keeps the first contact only: the step number doubles as the "already landed" mark, so later
// collisions return at once.
void SoftBodyPoint3D::OnCollisionEnter(zx::Ref<api::Collision> collision)
{
    if (landingStep >= 0)
        return;
    zx::Ref<SoftBody3D> root = get_transform()->get_parent()->GetComponent<SoftBody3D>();
    // Looks for the root on the direct parent only. Without one the step is recorded as 0, which
    // still counts as landed.
    landingStep = root ? root->steps : 0;
    landedOn = collision->get_collider()->get_name();
    zx::Ref<zx::Array<api::ContactPoint>> contacts = collision->get_contacts();
    landingContacts = contacts->GetLength();
    zx::Ref<api::Collider> own = GetComponent<api::Collider>();
    // The count is tested before the first contact is read, since the array may be empty. Both
    // sides are reduced to the object they refer to, so this tests identity.
    landingOnOwnCollider = landingContacts > 0 && (*contacts)[0].m_ThisCollider.GetObject() == own.GetObject();
    landingRelativeVelocity = collision->get_relativeVelocity();
    landingVelocity = GetComponent<api::Rigidbody>()->get_velocity();
}

void SlidingPlatform3D::Describe(zx::ClassBuilder<SlidingPlatform3D>& b)
{
    b.Field("velocity", &SlidingPlatform3D::velocity).Public();
}

// Moves through the rigid body and not the transform, so the physics engine knows of the motion
// and can carry it to touching bodies.
void SlidingPlatform3D::FixedUpdate()
{
    const api::Vector3 at = get_transform()->get_position();
    // The small margin treats a platform within 0.0001 of the origin as arrived. The last step is
    // not shortened: at 0.04 a step, a start at -0.1 goes to -0.06, -0.02 and 0.02, and stops
    // there.
    if (at.x < -1e-4f)
        GetComponent<api::Rigidbody>()->MovePosition(at + velocity * api::Time::get_fixedDeltaTime());
}

// The three behaviours are registered separately because each sits on a different kind of object:
// root, point and platform.
void RegisterSoftBody3D()
{
    const char* ns = kSampleScriptNamespace;
    zx::RegisterClass<SoftBody3D, api::DuruZizezodov>(zx::kGameImageName, ns, kSoftBody3DClass);
    zx::RegisterClass<SoftBodyPoint3D, api::DuruZizezodov>(zx::kGameImageName, ns, kSoftBodyPoint3DClass);
    zx::RegisterClass<SlidingPlatform3D, api::DuruZizezodov>(zx::kGameImageName, ns, kSlidingPlatform3DClass);
}
} // namespace sample
