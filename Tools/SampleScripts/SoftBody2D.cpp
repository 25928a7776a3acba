// The sample's 2D soft body: springs made at start, a ground probe each fixed step, and the points' contacts.
#include "Tools/SampleScripts/SoftBody2D.h"

#include <cmath>

#include "Tools/SampleScripts/SampleScripts.h"

namespace sample
{
namespace
{
// Builds a ring of bodies sprung to a centre and records when it first nears the ground and what
// its points hit. Start finds the bodies, keeps the centre and ring radius, and adds the springs;
// FixedUpdate relies on those two values and stays idle without a centre. Distances are measured
// in the x-y plane, leaving z out. The point behaviour works alone, from collision callbacks.
float Distance(const api::Vector3& a, const api::Vector3& b) { return std::hypot(a.x - b.x, a.y - b.y); }
} // namespace

void SoftBody2D::Describe(zx::ClassBuilder<SoftBody2D>& b)
{
    b.Field("frequency", &SoftBody2D::frequency).Public();
    b.Field("dampingRatio", &SoftBody2D::dampingRatio).Public();
    b.Field("probeBelowRing", &SoftBody2D::probeBelowRing).Public();
    b.Field("springs", &SoftBody2D::springs).Public().NonSerialized();
    b.Field("fixedSteps", &SoftBody2D::fixedSteps).Public().NonSerialized();
    b.Field("groundedAtStep", &SoftBody2D::groundedAtStep).Public().NonSerialized();
    b.Field("m_Centre", &SoftBody2D::m_Centre);
    b.Field("m_RingRadius", &SoftBody2D::m_RingRadius);
}

void SoftBody2D::Ctor()
{
    frequency = 6.0f;
    dampingRatio = 0.6f;
    probeBelowRing = 0.45f;
    // Steps are counted from 1, so a negative value can only mean that no ground has been found.
    groundedAtStep = -1;
}

void SoftBody2D::Start()
{
    zx::Ref<zx::Array<zx::Ref<api::Rigidbody2D>>> bodies = GetComponentsInChildren<api::Rigidbody2D>();
    const int32_t count = bodies->GetLength();
    // A centre and two ring points are the least that is accepted. With fewer, `m_Centre` stays
    // null and FixedUpdate does nothing.
    if (count < 3)
        return;
    // The order of the children matters: the first body becomes the centre and the rest must
    // follow around the ring. The radius is taken from the first ring point alone.
    m_Centre = (*bodies)[0];
    const api::Vector3 centre = m_Centre->get_transform()->get_position();
    m_RingRadius = Distance((*bodies)[1]->get_transform()->get_position(), centre);
    for (int32_t i = 1; i < count; ++i)
    {
        Join((*bodies)[i], m_Centre);
        // The last point wraps round to index 1, not 0, which is the centre. Five bodies give ring
        // points 1 to 4, the closing spring 4 to 1, and eight springs in all.
        Join((*bodies)[i], (*bodies)[i + 1 < count ? i + 1 : 1]);
    }
}

void SoftBody2D::Join(zx::Ref<api::Rigidbody2D> from, zx::Ref<api::Rigidbody2D> to)
{
    // Adds a new joint per call, so a ring point ends up with two. A joint that could not be added
    // is not counted.
    zx::Ref<api::SpringJoint2D> spring = from->get_gameObject()->AddComponent<api::SpringJoint2D>();
    if (!spring)
        return;
    spring->set_connectedBody(to);
    // Using the present distance as the rest length lets the body start in its placed shape
    // without being pulled together.
    spring->set_distance(Distance(from->get_transform()->get_position(), to->get_transform()->get_position()));
    spring->set_frequency(frequency);
    spring->set_dampingRatio(dampingRatio);
    ++springs;
}

void SoftBody2D::FixedUpdate()
{
    if (!m_Centre)
        return;
    ++fixedSteps;
    // The first grounded step is final; later steps are still counted but no longer probe.
    if (groundedAtStep >= 0)
        return;
    // The ground is whatever lies just under the ring, the soft body's own layer left out.
    const api::Vector3 centre = m_Centre->get_transform()->get_position();
    // With the centre at height 5, a ring radius of 1 and the default 0.45, the probe sits at 3.55
    // and its 0.2 radius covers 3.35 to 3.75.
    const api::Vector2 below(centre.x, centre.y - m_RingRadius - probeBelowRing);
    // Clears the body's own layer bit, or its ring points could be taken for ground. On layer 8
    // the bit removed is 256.
    const int32_t mask = api::Physics2D::kDefaultRaycastLayers & ~(1 << m_Centre->get_gameObject()->get_layer());
    if (api::Physics2D::OverlapCircle(below, 0.2f, mask))
        groundedAtStep = fixedSteps;
}

void SoftBodyPoint2D::Describe(zx::ClassBuilder<SoftBodyPoint2D>& b)
{
    b.Field("touched", &SoftBodyPoint2D::touched).Public().NonSerialized();
}

void SoftBodyPoint2D::Ctor() { touched = zx::New<zx::List<zx::Ref<zx::String>>>(); }

void SoftBodyPoint2D::OnCollisionEnter2D(zx::Ref<api::Collision2D> collision)
{
    zx::Ref<zx::String> name = collision->m_Collider->get_gameObject()->get_name();
    // Compared by name and not by object, so two objects that share a name leave one entry.
    for (int32_t i = 0; i < touched->Count(); ++i)
        if (zx::String::Equals((*touched)[i], name))
            return;
    touched->Add(name);
}

void RegisterSoftBody2D()
{
    zx::RegisterClass<SoftBody2D, api::DuruZizezodov>(zx::kGameImageName, kSampleScriptNamespace, kSoftBody2DClass);
    zx::RegisterClass<SoftBodyPoint2D, api::DuruZizezodov>(zx::kGameImageName, kSampleScriptNamespace,
                                                           kSoftBodyPoint2DClass);
}
} // namespace sample
