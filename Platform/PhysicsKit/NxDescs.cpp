// Validity rules of the kit descriptions, the tire-force curve and material combining.
#include <algorithm>

#include "Platform/PhysicsKit/NxActorDesc.h"
#include "Platform/PhysicsKit/NxJointDesc.h"
#include "Platform/PhysicsKit/NxMaterial.h"
#include "Platform/PhysicsKit/NxMeshDesc.h"
#include "Platform/PhysicsKit/NxScene.h"

namespace
{
bool Finite(float v) { return std::isfinite(v); }
// Zero passes; NaN, infinity and negative values do not.
bool NonNegative(float v) { return Finite(v) && v >= 0; }
// Allows a length error of about a tenth: 0.95 passes, 0.85 does not. JointFrame normalizes joint
// axes later, so small drift is acceptable there.
bool IsUnit(const NxVec3& v) { return v.isFinite() && std::fabs(v.magnitude() - 1.0f) < 0.1f; }
}

// The shared part of the shape checks; the derived versions call it by name first. A skinWidth of
// exactly -1 is accepted besides the non-negative range, so -0.5 is refused.
bool NxShapeDesc::isValid() const
{
    return localPose.isFinite() && group < 32 && NonNegative(density) && Finite(mass) &&
           (skinWidth == -1.0f || NonNegative(skinWidth));
}

bool NxBoxShapeDesc::isValid() const
{
    return NxShapeDesc::isValid() && NonNegative(dimensions.x) && NonNegative(dimensions.y) &&
           NonNegative(dimensions.z);
}

bool NxSphereShapeDesc::isValid() const { return NxShapeDesc::isValid() && NonNegative(radius); }
bool NxCapsuleShapeDesc::isValid() const
{
    return NxShapeDesc::isValid() && NonNegative(radius) && NonNegative(height);
}
bool NxConvexShapeDesc::isValid() const { return NxShapeDesc::isValid() && meshData != nullptr; }
bool NxTriangleMeshShapeDesc::isValid() const { return NxShapeDesc::isValid() && meshData != nullptr; }

bool NxHeightFieldShapeDesc::isValid() const
{
    // heightScale must be positive, while the row and column scales may be negative but not zero.
    return NxShapeDesc::isValid() && heightField != nullptr && Finite(heightScale) && heightScale > 0 &&
           Finite(rowScale) && rowScale != 0 && Finite(columnScale) && columnScale != 0;
}

bool NxWheelShapeDesc::isValid() const
{
    return NxShapeDesc::isValid() && Finite(radius) && radius > 0 && NonNegative(suspensionTravel) &&
           Finite(inverseWheelMass) && inverseWheelMass > 0 && NonNegative(suspension.spring) &&
           NonNegative(suspension.damper);
}

// Curve in three pieces, mirrored for negative slip. With extremum (1, 2), asymptote (3, 1) and
// stiffnessFactor 1, slip 0.5 gives 1.375, slip 2 gives 1.5, slip 5 gives 1 and slip -2 gives
// -1.5.
float NxTireFunctionDesc::hermiteEval(float slip) const
{
    const float s = std::fabs(slip);
    float value;
    // Catches a zero or negative extremumSlip before the division below; the curve is then flat at
    // extremumValue up to the asymptote.
    if (extremumSlip <= 0 || s >= asymptoteSlip)
        value = s >= asymptoteSlip ? asymptoteValue : extremumValue;
    else if (s < extremumSlip)
    {
        const float t = s / extremumSlip;
        value = extremumValue * (1.5f * t - 0.5f * t * t * t); // level at the extremum
    }
    else
    {
        const float t = (s - extremumSlip) / std::max(asymptoteSlip - extremumSlip, 1e-6f);
        // This blend has zero slope at t = 0 and t = 1, so it meets the rising piece and the flat
        // tail without a kink.
        const float k = t * t * (3 - 2 * t);
        value = extremumValue + (asymptoteValue - extremumValue) * k;
    }
    value *= stiffnessFactor;
    return slip < 0 ? -value : value;
}

// A mass of zero passes here; NxActorDesc::isValid decides whether the shapes can supply one.
bool NxBodyDesc::isValid() const
{
    return massLocalPose.isFinite() && NonNegative(mass) && NonNegative(massSpaceInertia.x) &&
           NonNegative(massSpaceInertia.y) && NonNegative(massSpaceInertia.z) && linearVelocity.isFinite() &&
           angularVelocity.isFinite() && NonNegative(wakeUpCounter) && NonNegative(linearDamping) &&
           NonNegative(angularDamping) && Finite(maxAngularVelocity) && solverIterationCount >= 1 &&
           solverIterationCount <= 255;
}

bool NxActorDesc::isValid() const
{
    if (!globalPose.isFinite() || !NonNegative(density))
        return false;
    for (const NxShapeDesc* s : shapes)
        if (!s || !s->isValid())
            return false;
    // Without a body no mass is needed, so the checks on pose, density and shapes are enough.
    if (!body)
        return true;
    if (!body->isValid())
        return false;
    // A body needs a mass: its own, or one computed from shapes with a density.
    if (body->mass > 0)
        return true;
    if (density <= 0 || shapes.empty())
        return false;
    // Trigger shapes don't count towards mass: a positive density with nothing but triggers is
    // refused. The pointers were found non-null in the first loop.
    for (const NxShapeDesc* s : shapes)
        if (!(s->shapeFlags & NX_TRIGGER_ENABLE))
            return true;
    return false;
}

bool NxMaterialDesc::isValid() const
{
    return NonNegative(dynamicFriction) && NonNegative(staticFriction) && Finite(restitution) &&
           restitution >= 0 && restitution <= 1 && NonNegative(dynamicFrictionV) && NonNegative(staticFrictionV) &&
           dirOfAnisotropy.isFinite();
}

bool NxJointDesc::isValid() const
{
    // Also refuses two null actors, which would tie the world to itself.
    if (actor[0] == actor[1])
        return false;
    // Written as a negated comparison so that NaN is refused as well; `maxForce <= 0` would let it
    // through.
    if (!(maxForce > 0) || !(maxTorque > 0))
        return false;
    for (int i = 0; i < 2; ++i)
    {
        if (!IsUnit(localAxis[i]) || !IsUnit(localNormal[i]) || !localAnchor[i].isFinite())
            return false;
        // For unit vectors this allows about 6 degrees away from perpendicular. JointFrame removes
        // the remainder.
        if (std::fabs(localAxis[i].dot(localNormal[i])) > 0.1f)
            return false;
    }
    const bool dyn0 = actor[0] && actor[0]->isDynamic();
    const bool dyn1 = actor[1] && actor[1]->isDynamic();
    return dyn0 || dyn1;
}

bool NxDistanceJointDesc::isValid() const
{
    if (!NxJointDesc::isValid() || !NonNegative(spring.spring) || !NonNegative(spring.damper))
        return false;
    if (!Finite(minDistance) || !Finite(maxDistance) || minDistance < 0 || maxDistance < 0)
        return false;
    // The order of the two distances matters only if both limits are on: minimum 2 with maximum 1
    // passes when just one is enabled.
    const NxU32 both = NX_DJF_MAX_DISTANCE_ENABLED | NX_DJF_MIN_DISTANCE_ENABLED;
    return (flags & both) != both || maxDistance >= minDistance;
}

bool NxRevoluteJointDesc::isValid() const
{
    if (!NxJointDesc::isValid() || !NonNegative(spring.spring) || !NonNegative(spring.damper))
        return false;
    if ((flags & NX_RJF_LIMIT_ENABLED) && !(limit.low.value <= limit.high.value))
        return false;
    return Finite(motor.maxForce) && motor.maxForce >= 0;
}

bool NxD6JointDesc::isValid() const
{
    if (!NxJointDesc::isValid())
        return false;
    if (twistMotion == NX_D6JOINT_MOTION_LIMITED && !(twistLimit.low.value <= twistLimit.high.value))
        return false;
    return NonNegative(linearLimit.value) && NonNegative(swing1Limit.value) && NonNegative(swing2Limit.value);
}

bool NxSceneDesc::isValid() const
{
    return gravity.isFinite() && Finite(maxTimestep) && maxTimestep > 0 && maxIter >= 1;
}

NxMaterial::NxMaterial(NxScene* scene, NxMaterialIndex index, const NxMaterialDesc& desc)
    : m_Scene(scene), m_Index(index), m_Desc(desc)
{
    Changed();
}

void NxMaterial::loadFromDesc(const NxMaterialDesc& desc)
{
    m_Desc = desc;
    // Out-of-range restitution is pulled in rather than refused: 1.5 becomes 1.
    m_Desc.restitution = std::clamp(m_Desc.restitution, 0.0f, 1.0f);
    Changed();
}

// If the materials differ in mode, the higher enum value wins, so swapping the two gives the same
// result. For 0.5 and 0.4, multiply gives 0.2 and the default average 0.45.
float NxMaterial::Combine(float a, float b, NxCombineMode modeA, NxCombineMode modeB)
{
    switch (std::max(modeA, modeB))
    {
    case NX_CM_MIN: return std::min(a, b);
    case NX_CM_MULTIPLY: return a * b;
    case NX_CM_MAX: return std::max(a, b);
    default: return (a + b) * 0.5f;
    }
}
