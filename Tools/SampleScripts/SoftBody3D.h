// SoftBody3D, SoftBodyPoint3D and SlidingPlatform3D: the sample's 3D soft body. On the root, SoftBody3D joins
// every point's spring joint to the centre (the first body under the root), keeps the points from colliding
// with each other and notes when the centre stands on ground; on each point, SoftBodyPoint3D notes its first
// contact; SlidingPlatform3D moves its kinematic body along until it reaches the origin.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/String.h"
#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace sample
{
const char* const kSoftBody3DClass = "SoftBody3D";
const char* const kSoftBodyPoint3DClass = "SoftBodyPoint3D";
const char* const kSlidingPlatform3DClass = "SlidingPlatform3D";

class SoftBody3D : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<SoftBody3D>& b);
    void Ctor();

    void Start();
    // Counts the step, brings the joints to `spring` and `damper` when either changed, probes for ground.
    void FixedUpdate();

    // The joints' spring and damper; changed while the level runs, the joints follow at the next fixed step.
    float spring;
    float damper;
    // The radius of the ground probe around the centre: the points' radius and a margin.
    float probeRadius;

    // Run time: the joints joined, the fixed steps run and the first step the centre stood on ground (-1: none).
    int32_t springs;
    int32_t steps;
    int32_t groundedAtStep;

private:
    void ApplySprings();

    zx::Ref<api::Rigidbody> m_Centre;
    zx::Ref<zx::Array<zx::Ref<api::SpringJoint>>> m_Joints;
    float m_AppliedSpring;
    float m_AppliedDamper;
};

class SoftBodyPoint3D : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<SoftBodyPoint3D>& b);
    void Ctor();
    void OnCollisionEnter(zx::Ref<api::Collision> collision);

    // Run time, from the point's first contact: the root's step then (-1: no contact yet), what it touched,
    // the contact points, whether the first names this point's collider as its own, the relative velocity
    // and the point's own velocity.
    int32_t landingStep;
    zx::Ref<zx::String> landedOn;
    int32_t landingContacts;
    bool landingOnOwnCollider;
    api::Vector3 landingRelativeVelocity;
    api::Vector3 landingVelocity;
};

class SlidingPlatform3D : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<SlidingPlatform3D>& b);
    void FixedUpdate();

    // World units a second, along x, while the platform is left of the origin.
    api::Vector3 velocity;
};

void RegisterSoftBody3D();
} // namespace sample
