// Wheel shapes: a ray-cast suspension with spring and damper, and tire forces from the
// longitudinal and lateral slip through the tire-force curves. Our own, Bullet has no wheel shape.
#include <algorithm>

#include "Platform/PhysicsKit/Internal/KitInternal.h"

namespace
{
// Ray down the suspension: from the top of travel, over travel plus radius.
NxShape* CastSuspension(NxKitScene& scene, const NxKitShape& wheel, const NxMat34& pose, NxRaycastHit& hit)
{
    // The ray starts at the shape's origin, where the wheel centre sits at full compression, and
    // ends where the tire would reach at full extension: travel 0.3 and radius 0.4 give 0.7.
    const NxVec3 down = -(pose.M.getColumn(1));
    const float length = wheel.wheel.suspensionTravel + wheel.wheel.radius;
    NxShape* best = nullptr;
    const NxRay ray(pose.t, down);
    // Skip the wheel's own actor.
    struct Report : NxUserRaycastReport
    {
        const NxKitActor* self;
        NxRaycastHit* out;
        NxShape** best;
        bool onHit(const NxRaycastHit& h) override
        {
            // Returning true keeps the query going, so the wheel's own actor and triggers are
            // passed over without ending the search.
            if (h.shape->impl()->actor == self || h.shape->impl()->IsTrigger())
                return true;
            // No order of hits is assumed: the nearest so far is kept. *best is tested first
            // because out holds no accepted hit until it is set.
            if (!*best || h.distance < out->distance)
            {
                *out = h;
                *best = h.shape;
            }
            return true;
        }
    } report;
    report.self = wheel.actor;
    report.out = &hit;
    report.best = &best;
    // The mask keeps the index within 0..31 whatever group the shape carries.
    scene.owner->raycastAllShapes(ray, report, NX_ALL_SHAPES, scene.groupCollision[wheel.group & 31], length);
    return best;
}
}

// Takes the wheels of active, non-kinematic dynamic actors through ray cast, suspension load and
// tire forces, and stores the contact that getContact returns. Wheels of skipped actors keep the
// results of their last update.
void NxKitScene::UpdateWheels(float dt)
{
    // dt is a divisor further down, so a zero step must not get past here.
    if (dt <= 0 || wheelShapes == 0)
        return;
    for (NxActor* a : actors)
    {
        NxKitActor& actor = *a->impl();
        if (!actor.dynamic || actor.IsKinematic() || !actor.body->isActive())
            continue;
        // Counted before the main loop because each wheel's share of the stopping force depends on
        // the total, airborne wheels included.
        int wheels = 0;
        for (NxShape* s : actor.shapes)
            wheels += s->impl()->type == NX_SHAPE_WHEEL ? 1 : 0;
        for (NxShape* s : actor.shapes)
        {
            NxKitShape& w = *s->impl();
            if (w.type != NX_SHAPE_WHEEL)
                continue;
            // Cleared before the cast, so a wheel that finds no ground reports no contact; its
            // axle speed is still refreshed.
            w.wheelHasContact = false;
            const NxMat34 pose = actor.Pose() * w.localPose;
            NxRaycastHit hit;
            NxShape* ground = CastSuspension(*this, w, pose, hit);
            const NxVec3 up = pose.M.getColumn(1);
            NxVec3 axle = pose.M.getColumn(0);
            axle = NxQuat::FromAngleAxis(w.wheel.steerAngle, up).rotate(axle);
            // Taken after steering, so slip, drive and brake all follow the steered wheel;
            // unsteered, this is the shape's local +Z.
            const NxVec3 forward = axle.cross(up);
            const NxVec3 velocity = a->getPointVelocity(pose.t);
            w.axleSpeed = velocity.dot(forward) / w.wheel.radius;
            if (!ground)
                continue;
            const float travel = w.wheel.suspensionTravel;
            // How far the wheel centre has dropped from the top of travel. With radius 0.4 and
            // travel 0.3, a hit at 0.5 gives position 0.1 and compression 0.2; a hit nearer than
            // the radius counts as full compression.
            const float position = std::max(0.0f, hit.distance - w.wheel.radius);
            const float compression = travel - position;
            const float rest = travel * (1.0f - std::clamp(w.wheel.suspension.targetValue, 0.0f, 1.0f));
            const float compressionSpeed = -velocity.dot(up);
            // The spring term reduces to spring * (rest - position). With travel 0.3 and
            // targetValue 0.5, rest is 0.15, so position 0.1 pushes with 0.05 * spring. The damper
            // adds load while the body sinks and takes it away on rebound.
            float load = w.wheel.suspension.spring * (compression - (travel - rest)) +
                         w.wheel.suspension.damper * compressionSpeed;
            // The ground can only push, so a strong rebound must not pull the body down.
            load = std::max(0.0f, load);
            const NxVec3 contactVelocity = velocity - (ground->getActor().isDynamic()
                                                           ? ground->getActor().getPointVelocity(hit.worldImpact)
                                                           : NxVec3());
            const float lateralSpeed = contactVelocity.dot(axle);
            const float forwardSpeed = contactVelocity.dot(forward);
            // Slip as velocities. A tire force is held to the grip of the load on the wheel and to
            // this wheel's share of what stops the slip within the step, so wheels never overshoot.
            const float stopForce = actor.mass / (dt * float(wheels));
            const float lateralLimit = std::min(load, std::fabs(lateralSpeed) * stopForce);
            const float lateral = std::clamp(-w.wheel.lateralTireForceFunction.hermiteEval(lateralSpeed), -lateralLimit,
                                             lateralLimit);
            float longitudinal = w.wheel.motorTorque / w.wheel.radius;
            const float brake = w.wheel.brakeTorque / w.wheel.radius;
            // Near standstill the brake fades with speed instead of pushing the car backwards:
            // with 15000 from above and a brake force of 3000, speed 0.1 brakes with 1500 and
            // speed 1 with the full 3000.
            if (brake > 0)
                longitudinal -= std::clamp(forwardSpeed * stopForce, -brake, brake);
            longitudinal = std::clamp(longitudinal, -load, load);
            const NxVec3 force = up * load + axle * lateral + forward * longitudinal;
            // Bullet expects the offset from the centre of mass in world axes, not a world point.
            actor.body->applyForce(ToBt(force), ToBt(hit.worldImpact) - actor.body->getCenterOfMassPosition());
            w.wheelHasContact = true;
            w.wheelContact.contactPoint = hit.worldImpact;
            w.wheelContact.contactNormal = hit.worldNormal;
            w.wheelContact.contactPosition = position;
            w.wheelContact.lateralSlip = lateralSpeed;
            w.wheelContact.longitudalSlip = forwardSpeed - w.axleSpeed * w.wheel.radius;
            w.wheelContact.contactForce = load;
            w.wheelContact.otherShape = ground;
        }
    }
}

void NxWheelShape::setRadius(float r)
{
    // Invalid values are ignored and the old radius stays; UpdateWheels divides by it, so zero
    // must be kept out.
    if (std::isfinite(r) && r > 0)
        m_Impl->wheel.radius = r;
}
float NxWheelShape::getRadius() const { return m_Impl->wheel.radius; }
void NxWheelShape::setSuspensionTravel(float t)
{
    if (std::isfinite(t) && t >= 0)
        m_Impl->wheel.suspensionTravel = t;
}
float NxWheelShape::getSuspensionTravel() const { return m_Impl->wheel.suspensionTravel; }
void NxWheelShape::setSuspension(const NxSpringDesc& s) { m_Impl->wheel.suspension = s; }
NxSpringDesc NxWheelShape::getSuspension() const { return m_Impl->wheel.suspension; }
void NxWheelShape::setInverseWheelMass(float m)
{
    if (std::isfinite(m) && m > 0)
        m_Impl->wheel.inverseWheelMass = m;
}
float NxWheelShape::getInverseWheelMass() const { return m_Impl->wheel.inverseWheelMass; }
void NxWheelShape::setLongitudalTireForceFunction(const NxTireFunctionDesc& f) { m_Impl->wheel.longitudalTireForceFunction = f; }
NxTireFunctionDesc NxWheelShape::getLongitudalTireForceFunction() const { return m_Impl->wheel.longitudalTireForceFunction; }
void NxWheelShape::setLateralTireForceFunction(const NxTireFunctionDesc& f) { m_Impl->wheel.lateralTireForceFunction = f; }
NxTireFunctionDesc NxWheelShape::getLateralTireForceFunction() const { return m_Impl->wheel.lateralTireForceFunction; }
namespace
{
// Driving inputs wake the body so that a sleeping car starts at once.
void SetDrive(NxKitShape& w, float& field, float value)
{
    // Only a change wakes the body, so sending the same input every frame lets it sleep. Callers
    // replace non-finite values first, since NaN differs from itself and would wake it each time.
    if (field != value)
        w.actor->Wake(kNxSleepTime);
    field = value;
}
}

// Unlike the radius and travel setters, a non-finite input becomes 0 here rather than keeping the
// old torque.
void NxWheelShape::setMotorTorque(float t) { SetDrive(*m_Impl, m_Impl->wheel.motorTorque, std::isfinite(t) ? t : 0); }
float NxWheelShape::getMotorTorque() const { return m_Impl->wheel.motorTorque; }
void NxWheelShape::setBrakeTorque(float t)
{
    SetDrive(*m_Impl, m_Impl->wheel.brakeTorque, std::isfinite(t) ? std::max(0.0f, t) : 0);
}
float NxWheelShape::getBrakeTorque() const { return m_Impl->wheel.brakeTorque; }
void NxWheelShape::setSteerAngle(float a) { SetDrive(*m_Impl, m_Impl->wheel.steerAngle, std::isfinite(a) ? a : 0); }
float NxWheelShape::getSteerAngle() const { return m_Impl->wheel.steerAngle; }
float NxWheelShape::getAxleSpeed() const { return m_Impl->axleSpeed; }

NxShape* NxWheelShape::getContact(NxWheelContactData& data) const
{
    // Without contact the caller's data is left untouched, so the return value has to be checked
    // before reading it.
    if (!m_Impl->wheelHasContact)
        return nullptr;
    data = m_Impl->wheelContact;
    return data.otherShape;
}
