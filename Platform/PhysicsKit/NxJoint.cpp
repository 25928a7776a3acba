// Joints over Bullet constraints: our own distance constraint with its spring, and six-axis
// constraints for the revolute and six-axis kinds; breaking is measured after every step.
#include "Platform/PhysicsKit/NxJoint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>

#include "Platform/PhysicsKit/Internal/KitInternal.h"

namespace
{
btRigidBody& BodyOf(NxActor* actor)
{
    // A null actor stands for the world. Bullet's shared fixed body has no inverse mass and sits
    // at the origin, so anchors on that side are world coordinates.
    return actor ? *actor->impl()->body : btTypedConstraint::getFixedBody();
}

// A point given in the actor frame, expressed in the body's centre-of-mass frame.
btVector3 InMassFrame(NxActor* actor, const NxVec3& p)
{
    return actor ? actor->impl()->MassFrame().inverse() * ToBt(p) : ToBt(p);
}

// Any unit vector perpendicular to n.
btVector3 PerpendicularTo(const btVector3& n)
{
    btVector3 p, q;
    btPlaneSpace1(n, p, q);
    return p;
}

// Joint frame (x: axis, y: normal, z: binormal at the anchor) in the body's mass frame.
btTransform JointFrame(NxActor* actor, const NxVec3& anchor, const NxVec3& axis, const NxVec3& normal)
{
    btVector3 x = ToBt(axis).normalized();
    btVector3 y = ToBt(normal);
    // Removes the part of the normal that lies along the axis: axis (1,0,0) and normal
    // (0.1,0.99,0) leave (0,0.99,0), which normalizes to (0,1,0).
    y = (y - x * x.dot(y));
    // A normal parallel to the axis leaves almost nothing, and normalizing that would divide by
    // zero, so any perpendicular is taken.
    if (y.length2() < 1e-8f)
        y = PerpendicularTo(x);
    y.normalize();
    const btVector3 z = x.cross(y);
    // btMatrix3x3 takes its elements row by row; this order puts the three axes into the columns,
    // as a frame needs.
    btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    const btTransform frame(basis, ToBt(anchor));
    return actor ? actor->impl()->MassFrame().inverse() * frame : frame;
}

}

// Keeps the distance between two anchors within limits with one solver row (three when the
// limits pin the anchors together). A spring joint's rows are soft instead: the spring and damper
// are solved with the step's new velocities, so any stiffness and damping stays stable.
class NxKitDistanceConstraint : public btTypedConstraint
{
public:
    // Keeps its own copy of the description, so later changes to the joint reach the solver only
    // through a new constraint from NxKitJoint::Build.
    NxKitDistanceConstraint(btRigidBody& a, btRigidBody& b, const btVector3& pivotA, const btVector3& pivotB,
                            const NxDistanceJointDesc& desc)
        : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b), m_PivotA(pivotA), m_PivotB(pivotB), m_Desc(desc)
    {
        if (IsSpring())
            setUserConstraintType(kNxSoftRowsMark);
    }

    bool IsSpring() const { return (m_Desc.flags & NX_DJF_SPRING_ENABLED) != 0; }
    float Stiffness() const { return std::max(0.0f, m_Desc.spring.spring); }
    float Damping() const { return std::max(0.0f, m_Desc.spring.damper); }

    // Bullet calls this before getInfo2 in a step. It picks the distance to enforce, leaves it in
    // m_Target for getInfo2 and asks for the matching number of rows; zero rows leave the bodies
    // alone.
    void getInfo1(btConstraintInfo1* info) override
    {
        info->m_numConstraintRows = 0;
        info->nub = 0;
        const float dist = Distance();
        m_Target = IsSpring() ? SpringTarget(dist) : Target(dist);
        // Only a joint without a spring gets here with -1, while it is between its limits;
        // SpringTarget is never negative.
        if (m_Target < 0)
            return;
        // The exact comparison works because SpringTarget returns dist itself inside the limits.
        // Without a damper there is then nothing to solve.
        if (IsSpring() && m_Target >= 1e-4f && m_Target == dist && Damping() == 0)
            return;
        // Anchors that should coincide have no usable direction between them, so each world axis
        // gets a row instead.
        info->m_numConstraintRows = m_Target < 1e-4f ? 3 : 1;
        info->nub = 6 - info->m_numConstraintRows;
    }

    // Fills the rows that getInfo1 asked for. Along n, which points from B's anchor to A's, a
    // positive error moves the anchors apart and a negative one draws them together.
    void getInfo2(btConstraintInfo2* info) override
    {
        const btVector3 pa = m_rbA.getCenterOfMassTransform() * m_PivotA;
        const btVector3 pb = m_rbB.getCenterOfMassTransform() * m_PivotB;
        const btVector3 ra = pa - m_rbA.getCenterOfMassPosition();
        const btVector3 rb = pb - m_rbB.getCenterOfMassPosition();
        // Turns a position error into a corrective velocity: at 60 steps per second and erp 0.2, k
        // is 12, so an error of 0.05 asks for 0.6.
        const btScalar k = info->fps * info->erp;
        const btVector3 d = pa - pb;
        const btScalar dist = d.length();
        const bool spring = IsSpring();
        if (m_Target < 1e-4f)
        {
            for (int j = 0; j < 3; ++j)
            {
                btVector3 n(0, 0, 0);
                n[j] = 1;
                Row(info, j, n, ra, rb);
                if (spring)
                    SoftRow(info, j, Stiffness(), pb[j] - pa[j]);
                else
                    info->m_constraintError[j * info->rowskip] = k * (pb[j] - pa[j]);
            }
            return;
        }
        // Coinciding anchors give no direction, so a fixed one replaces the division by zero.
        const btVector3 n = dist > 1e-6f ? d / dist : btVector3(0, 1, 0);
        Row(info, 0, n, ra, rb);
        if (spring)
        {
            // Inside the limits only the damper acts.
            SoftRow(info, 0, m_Target == dist ? 0.0f : Stiffness(), m_Target - dist);
            return;
        }
        info->m_constraintError[0] = k * (m_Target - dist);
        const bool pull = dist > m_Target;
        const bool equal = (m_Desc.flags & (NX_DJF_MIN_DISTANCE_ENABLED | NX_DJF_MAX_DISTANCE_ENABLED)) ==
                               (NX_DJF_MIN_DISTANCE_ENABLED | NX_DJF_MAX_DISTANCE_ENABLED) &&
                           m_Desc.minDistance == m_Desc.maxDistance;
        // With equal limits the joint acts as a rod, and the row keeps the unbounded limits Bullet
        // starts it with. Otherwise the impulse is one-sided: a joint that is too long may only
        // pull, so it never pushes the bodies while they approach.
        if (!equal)
        {
            info->m_lowerLimit[0] = pull ? -SIMD_INFINITY : 0;
            info->m_upperLimit[0] = pull ? 0 : SIMD_INFINITY;
        }
    }

    // Bullet's generic parameters are ignored; limits and spring come from the copied description.
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

    btScalar Distance() const
    {
        const btVector3 pa = m_rbA.getCenterOfMassTransform() * m_PivotA;
        const btVector3 pb = m_rbB.getCenterOfMassTransform() * m_PivotB;
        return (pa - pb).length();
    }

    // The limit being enforced at this distance, or -1 when none is.
    float Target(float dist) const
    {
        // With limits 1 and 3, distance 3.5 gives 3, 0.5 gives 1 and 2 gives -1.
        if ((m_Desc.flags & NX_DJF_MAX_DISTANCE_ENABLED) && dist >= m_Desc.maxDistance)
            return m_Desc.maxDistance;
        if ((m_Desc.flags & NX_DJF_MIN_DISTANCE_ENABLED) && dist <= m_Desc.minDistance)
            return m_Desc.minDistance;
        return -1;
    }

    // The distance the spring pulls towards: the nearest one inside the enabled limits.
    float SpringTarget(float dist) const
    {
        float target = dist;
        // Strict comparisons, unlike those in Target: on a limit the result is dist itself, which
        // getInfo1 and getInfo2 read as no stretch.
        if ((m_Desc.flags & NX_DJF_MAX_DISTANCE_ENABLED) && dist > m_Desc.maxDistance)
            target = m_Desc.maxDistance;
        else if ((m_Desc.flags & NX_DJF_MIN_DISTANCE_ENABLED) && dist < m_Desc.minDistance)
            target = m_Desc.minDistance;
        return std::max(target, 0.0f);
    }

    // How implicit the spring's position term is, from the stiffness `load` of the step (see
    // PrepareSpring): 0 (semi-implicit, no numerical loss) while the step resolves the fastest vibration
    // well, rising towards 1 (backward Euler) as the springs stiffen. With a = (h w)^2 of the fastest
    // vibration the step stays stable while 4 + (2 theta - 1) a > 0; 1 - 2 / a keeps that at a.
    void SetLoad(float dt, float load)
    {
        // With dt 0.02 and load 10,000, a is 8 and theta 0.75; with load 1,000, a is 0.8 and theta
        // 0. At a = 2 both branches give 0, so theta doesn't jump.
        const float a = 2.0f * dt * dt * load;
        m_Theta = a > 2.0f ? 1.0f - 2.0f / a : 0.0f;
    }

    // Rewrites Bullet's row so that the iteration solves (D + gamma) impulse = b - v for the row's
    // effective inverse mass D, rather than Bullet's own unsoftened (D) impulse = b - v.
    void Soften(btSolverConstraint* rows, int count) const
    {
        // Bounded by three because m_Gamma holds one entry for each possible row.
        for (int j = 0; j < count && j < 3; ++j)
        {
            btSolverConstraint& row = rows[j];
            const float gamma = m_Gamma[j];
            if (gamma < 0 || row.m_jacDiagABInv <= 0)
                continue; // an explicit row: its limits fix the impulse
            // Bullet stores 1 / D, and m_rhs is already multiplied by it, hence the rescaling. D
            // has to be taken before the field is overwritten. For D = 2 and gamma = 2 the right
            // side halves, the inverse becomes 0.25 and m_cfm 0.5.
            const float D = 1.0f / row.m_jacDiagABInv;
            row.m_rhs *= D / (D + gamma);
            row.m_jacDiagABInv = 1.0f / (D + gamma);
            row.m_cfm = gamma / (D + gamma);
        }
    }

    // Anchors in each body's centre-of-mass frame, to be multiplied by the centre-of-mass
    // transform.
    btVector3 m_PivotA, m_PivotB;

private:
    // Writes the Jacobian of one row, so that its velocity is that of A's anchor minus that of B's
    // along n. The cross products add the part that comes from rotation about each centre of mass.
    static void Row(btConstraintInfo2* info, int row, const btVector3& n, const btVector3& ra, const btVector3& rb)
    {
        const int s = row * info->rowskip;
        const btVector3 a1 = ra.cross(n), a2 = -rb.cross(n);
        for (int i = 0; i < 3; ++i)
        {
            info->m_J1linearAxis[s + i] = n[i];
            info->m_J1angularAxis[s + i] = a1[i];
            info->m_J2linearAxis[s + i] = -n[i];
            info->m_J2angularAxis[s + i] = a2[i];
        }
    }

    // The spring and damper over one step h: impulse = h (k (e - theta h v') - c v') for the row's
    // error e and new velocity v', which is a soft row with velocity target b and softness gamma.
    void SoftRow(btConstraintInfo2* info, int row, float k, float error)
    {
        const int s = row * info->rowskip;
        const float h = 1.0f / info->fps;
        const float c = Damping();
        const float denom = m_Theta * h * k + c;
        info->m_lowerLimit[s] = -SIMD_INFINITY;
        info->m_upperLimit[s] = SIMD_INFINITY;
        // With theta and damping both zero the impulse doesn't depend on the new velocity. Equal
        // lower and upper limits pin it: h 0.02, k 100 and error 0.5 give 1. The negative gamma
        // tells Soften to leave the row alone.
        if (denom <= 1e-9f)
        {
            // No damper and a spring the step carries explicitly: a fixed impulse.
            m_Gamma[row] = -1;
            info->m_constraintError[s] = 0;
            info->m_lowerLimit[s] = info->m_upperLimit[s] = h * k * error;
            return;
        }
        // The header formula solved for v' gives v' + gamma × impulse = k × error / denom. With h
        // 0.02, k 100, theta 0.5 and c 4, denom is 5 and gamma 10; an error of 0.25 gives a target
        // velocity of 5.
        m_Gamma[row] = 1.0f / (h * denom);
        info->m_constraintError[s] = k * error / denom;
    }

    NxDistanceJointDesc m_Desc;
    // Set by getInfo1 and read by getInfo2 in the same step; -1 means no limit is being enforced.
    float m_Target = -1;
    // Set by SetLoad, which must run before the rows are built; until then the spring term is
    // semi-implicit.
    float m_Theta = 0;
    // Softness of each row, passed from SoftRow to Soften; negative marks a fixed impulse.
    float m_Gamma[3] = {-1, -1, -1};
};

// The cast is unchecked: the constraint must be an NxKitDistanceConstraint, whose spring kind
// carries kNxSoftRowsMark. Call it once Bullet has filled the rows and before it iterates on them.
void NxKitSoftenRows(btTypedConstraint& constraint, btSolverConstraint* rows, int count)
{
    static_cast<NxKitDistanceConstraint&>(constraint).Soften(rows, count);
}

// Builds the public joint, its implementation and the Bullet constraint, and returns null if the
// description is refused. It does not add the joint to the scene's `joints` itself; Destroy frees
// what is made here.
NxJoint* NxKitJoint::Create(NxKitScene* scene, const NxJointDesc& desc)
{
    if (!desc.isValid())
        return nullptr;
    // Actors of another scene live in another Bullet world, so they can't share a constraint. Null
    // actors are fine here.
    for (NxActor* a : desc.actor)
        if (a && &a->getScene() != scene->owner)
            return nullptr;
    NxJoint* joint;
    std::unique_ptr<NxJointDesc> copy;
    // The copy is made as the concrete type, since copying through NxJointDesc would slice off the
    // limits, springs and drives.
    switch (desc.getType())
    {
    case NX_JOINT_DISTANCE:
        joint = new NxDistanceJoint;
        copy.reset(new NxDistanceJointDesc(static_cast<const NxDistanceJointDesc&>(desc)));
        break;
    case NX_JOINT_REVOLUTE:
        joint = new NxRevoluteJoint;
        copy.reset(new NxRevoluteJointDesc(static_cast<const NxRevoluteJointDesc&>(desc)));
        break;
    case NX_JOINT_D6:
        joint = new NxD6Joint;
        copy.reset(new NxD6JointDesc(static_cast<const NxD6JointDesc&>(desc)));
        break;
    default:
        scene->sdk->ReportError(NXE_INVALID_PARAMETER, "createJoint: unsupported joint type");
        return nullptr;
    }
    NxKitJoint* k = new NxKitJoint;
    joint->m_Impl = k;
    joint->userData = desc.userData;
    k->owner = joint;
    k->scene = scene;
    k->desc = std::move(copy);
    if (desc.name)
        k->name = desc.name;
    // Comes last because Build reads the scene and description set above.
    k->Build();
    return joint;
}

// The constraint has to leave the world before its memory goes, and the implementation is reached
// through the joint, so the joint is deleted last.
void NxKitJoint::Destroy(NxJoint* joint)
{
    joint->m_Impl->RemoveConstraint();
    delete joint->m_Impl;
    delete joint;
}

// The world holds a plain pointer, so it must forget the constraint before the reset frees it.
// Does nothing if there is none, as on the first Build.
void NxKitJoint::RemoveConstraint()
{
    if (constraint)
        scene->world->removeConstraint(constraint.get());
    constraint.reset();
}

namespace
{
// Sets one axis: 0 to 2 are linear, 3 to 5 angular. Bullet reads equal limits as locked and a
// lower limit above the upper as free, hence 0,0 and 1,-1.
void Limit(btGeneric6DofSpring2Constraint& c, int axis, NxD6JointMotion motion, float lo, float hi)
{
    if (motion == NX_D6JOINT_MOTION_LOCKED)
        lo = hi = 0;
    else if (motion == NX_D6JOINT_MOTION_FREE)
        lo = 1, hi = -1;
    if (axis < 3)
    {
        // The setters take all three axes at once, so the current values are read first to keep
        // the other two.
        btVector3 l, u;
        c.getLinearLowerLimit(l);
        c.getLinearUpperLimit(u);
        l[axis] = lo;
        u[axis] = hi;
        c.setLinearLowerLimit(l);
        c.setLinearUpperLimit(u);
    }
    else
    {
        btVector3 l, u;
        c.getAngularLowerLimit(l);
        c.getAngularUpperLimit(u);
        l[axis - 3] = lo;
        u[axis - 3] = hi;
        c.setAngularLowerLimit(l);
        c.setAngularUpperLimit(u);
    }
}

// Position and velocity drives are separate bits and may both act on one axis; with neither set
// the axis is left undriven.
void Drive(btGeneric6DofSpring2Constraint& c, int axis, const NxJointDriveDesc& d, float position, float velocity)
{
    if (d.driveType & NX_D6JOINT_DRIVE_POSITION)
    {
        c.enableSpring(axis, true);
        c.setStiffness(axis, d.spring);
        c.setDamping(axis, d.damping);
        c.setEquilibriumPoint(axis, position);
    }
    if (d.driveType & NX_D6JOINT_DRIVE_VELOCITY)
    {
        c.enableMotor(axis, true);
        c.setTargetVelocity(axis, velocity);
        c.setMaxMotorForce(axis, std::min(d.forceLimit, 1e30f));
    }
}

// Swing around the middle axis of the angle order must stay inside a quarter turn.
const float kSwingMax = SIMD_HALF_PI - 0.02f;
}

// Replaces the live constraint with one made from the current description. Every change of limits,
// springs, drives or mass frames has to come through here. Returns false only for an unsupported
// type.
bool NxKitJoint::Build()
{
    RemoveConstraint();
    const NxJointDesc& d = *desc;
    btRigidBody& a = BodyOf(d.actor[0]);
    btRigidBody& b = BodyOf(d.actor[1]);
    const btTransform fa = JointFrame(d.actor[0], d.localAnchor[0], d.localAxis[0], d.localNormal[0]);
    const btTransform fb = JointFrame(d.actor[1], d.localAnchor[1], d.localAxis[1], d.localNormal[1]);
    switch (d.getType())
    {
    case NX_JOINT_DISTANCE:
        constraint.reset(new NxKitDistanceConstraint(a, b, InMassFrame(d.actor[0], d.localAnchor[0]),
                                                     InMassFrame(d.actor[1], d.localAnchor[1]),
                                                     static_cast<const NxDistanceJointDesc&>(d)));
        break;
    case NX_JOINT_REVOLUTE:
    {
        const auto& r = static_cast<const NxRevoluteJointDesc&>(d);
        auto* c = new btGeneric6DofSpring2Constraint(a, b, fa, fb, RO_XYZ);
        c->setLinearLowerLimit(btVector3(0, 0, 0));
        c->setLinearUpperLimit(btVector3(0, 0, 0));
        // Free about x and locked about y and z, which with the locked linear axes makes a hinge
        // around localAxis.
        c->setAngularLowerLimit(btVector3(1, 0, 0));
        c->setAngularUpperLimit(btVector3(-1, 0, 0));
        if (r.flags & NX_RJF_LIMIT_ENABLED)
        {
            Limit(*c, 3, NX_D6JOINT_MOTION_LIMITED, r.limit.low.value, r.limit.high.value);
            // Bullet has one bounce value per axis, so the larger of the two ends serves both.
            c->setBounce(3, std::clamp(std::max(r.limit.low.restitution, r.limit.high.restitution), 0.0f, 1.0f));
        }
        if (r.flags & NX_RJF_MOTOR_ENABLED)
        {
            c->enableMotor(3, true);
            // The validity check doesn't cover the target velocity, so it is bounded here.
            c->setTargetVelocity(3, std::clamp(r.motor.velTarget, -1e6f, 1e6f));
            c->setMaxMotorForce(3, r.motor.maxForce);
        }
        if (r.flags & NX_RJF_SPRING_ENABLED)
        {
            c->enableSpring(3, true);
            c->setStiffness(3, r.spring.spring);
            c->setDamping(3, r.spring.damper);
            c->setEquilibriumPoint(3, r.spring.targetValue);
        }
        constraint.reset(c);
        break;
    }
    case NX_JOINT_D6:
    {
        const auto& j = static_cast<const NxD6JointDesc&>(d);
        auto* c = new btGeneric6DofSpring2Constraint(a, b, fa, fb, RO_XYZ);
        const float lin = j.linearLimit.value;
        Limit(*c, 0, j.xMotion, -lin, lin);
        Limit(*c, 1, j.yMotion, -lin, lin);
        Limit(*c, 2, j.zMotion, -lin, lin);
        NxJointLimitSoftPairDesc twist = j.twistLimit;
        if (twist.low.value > twist.high.value)
            std::swap(twist.low, twist.high);
        Limit(*c, 3, j.twistMotion, twist.low.value, twist.high.value);
        // Near a quarter turn of the middle angle the other two become ambiguous. A swing limit of
        // 2.0 is therefore cut to about 1.55 radians.
        const float s1 = std::min(j.swing1Limit.value, kSwingMax), s2 = std::min(j.swing2Limit.value, kSwingMax);
        Limit(*c, 4, j.swing1Motion, -s1, s1);
        Limit(*c, 5, j.swing2Motion, -s2, s2);
        Drive(*c, 0, j.xDrive, j.drivePosition.x, j.driveLinearVelocity.x);
        Drive(*c, 1, j.yDrive, j.drivePosition.y, j.driveLinearVelocity.y);
        Drive(*c, 2, j.zDrive, j.drivePosition.z, j.driveLinearVelocity.z);
        // The target orientation of the second frame in the first, as the constraint's angles.
        NxQuat target = j.driveOrientation;
        target.normalize();
        btVector3 angles(0, 0, 0);
        // The angle order must match the RO_XYZ given to the constraint, since each angle becomes
        // the rest point of one axis.
        btGeneric6DofSpring2Constraint::matrixToEulerXYZ(btMatrix3x3(ToBt(target)), angles);
        // With the slerp flag one drive serves all three angular axes; otherwise twist has its
        // own, and both swing axes share the other.
        const bool slerp = (j.flags & NX_D6JOINT_SLERP_DRIVE) != 0;
        Drive(*c, 3, slerp ? j.slerpDrive : j.twistDrive, angles.x(), j.driveAngularVelocity.x);
        Drive(*c, 4, slerp ? j.slerpDrive : j.swingDrive, angles.y(), j.driveAngularVelocity.y);
        Drive(*c, 5, slerp ? j.slerpDrive : j.swingDrive, angles.z(), j.driveAngularVelocity.z);
        constraint.reset(c);
        break;
    }
    default:
        state = NX_JS_UNBOUND;
        return false;
    }
    // Cleared so that CheckJointBreaks can't judge the new constraint by forces of the old one.
    // Bullet keeps the address, so this object must stay put while the constraint lives.
    feedback = btJointFeedback();
    constraint->setJointFeedback(&feedback);
    constraint->enableFeedback(true);
    // The second argument turns off collision between the two linked bodies, so it is true unless
    // the joint asks for collision.
    scene->world->addConstraint(constraint.get(), (d.jointFlags & NX_JF_COLLISION_ENABLED) == 0);
    state = NX_JS_SIMULATING;
    // Sleeping bodies would not react to the new or changed joint.
    for (NxActor* actor : d.actor)
        if (actor && actor->isDynamic())
            actor->impl()->Wake(kNxSleepTime);
    return true;
}

namespace
{
NxKitDistanceConstraint* LiveSpring(const NxKitJoint& joint)
{
    // The type test protects the cast that follows; broken joints have no constraint to return.
    if (joint.state != NX_JS_SIMULATING || !joint.constraint || joint.desc->getType() != NX_JOINT_DISTANCE)
        return nullptr;
    auto* c = static_cast<NxKitDistanceConstraint*>(joint.constraint.get());
    return c->IsSpring() ? c : nullptr;
}
}

// First of two passes: run it for every joint of the step with one shared map, then PrepareSpring.
// A body held by three springs of stiffness 100 ends up with 300.
void NxKitJoint::AddSpringLoad(std::map<const btRigidBody*, float>& load) const
{
    if (const NxKitDistanceConstraint* c = LiveSpring(*this))
    {
        load[&c->getRigidBodyA()] += c->Stiffness();
        load[&c->getRigidBodyB()] += c->Stiffness();
    }
}

void NxKitJoint::PrepareSpring(float dt, const std::map<const btRigidBody*, float>& load)
{
    NxKitDistanceConstraint* c = LiveSpring(*this);
    if (!c || dt <= 0)
        return;
    // A bound of the fastest vibration the springs on these bodies can make (Gershgorin on the
    // stiffness over the masses): a light body held by many springs vibrates faster than any one of them.
    const btRigidBody& a = c->getRigidBodyA();
    const btRigidBody& b = c->getRigidBodyB();
    // `at` throws for a body that the first pass missed. The fixed body collects load from many
    // joints, but its inverse mass of zero cancels it. A load of 300 on a mass of 2 tied to the
    // world gives 150.
    c->SetLoad(dt, load.at(&a) * a.getInvMass() + load.at(&b) * b.getInvMass());
}

// Reads what the solver left in `feedback`, so it needs a live constraint and a finished step.
void NxKitJoint::MeasuredLoad(float, float& force, float& torque) const
{
    force = std::max(feedback.m_appliedForceBodyA.length(), feedback.m_appliedForceBodyB.length());
    // Torque at the anchor, without the moment of the joint force about the centre of mass.
    const NxJointDesc& d = *desc;
    const btRigidBody& a = constraint->getRigidBodyA();
    const btVector3 anchor = d.actor[0] ? d.actor[0]->impl()->body->getWorldTransform() * InMassFrame(d.actor[0], d.localAnchor[0])
                                        : ToBt(d.localAnchor[0]);
    // Bullet reports torque about the centre of mass. A force (0,10,0) at arm (1,0,0) accounts for
    // (0,0,10) of it, and that share is subtracted.
    const btVector3 arm = anchor - a.getCenterOfMassPosition();
    torque = (feedback.m_appliedTorqueBodyA - arm.cross(feedback.m_appliedForceBodyA)).length();
}

void NxKitScene::CheckJointBreaks(float dt)
{
    for (NxJoint* j : joints)
    {
        NxKitJoint& k = *j->impl();
        if (k.state != NX_JS_SIMULATING || !k.constraint)
            continue;
        // Both limits at the largest float mean unbreakable, so the measurement is skipped.
        if (k.desc->maxForce >= NX_MAX_F32 && k.desc->maxTorque >= NX_MAX_F32)
            continue;
        float force, torque;
        k.MeasuredLoad(dt, force, torque);
        const bool byForce = force > k.desc->maxForce;
        if (!byForce && !(torque > k.desc->maxTorque))
            continue;
        // Only the Bullet constraint goes. The joint stays in the list with its description, so
        // its getters still work, and the state keeps it from being reported again.
        k.RemoveConstraint();
        k.state = NX_JS_BROKEN;
        // Queued instead of announced inside the loop. If both limits are exceeded, the force is
        // the value passed on.
        pendingBreaks.push_back({j, byForce ? force : torque});
    }
}

// Joint frames are stored relative to the mass frame, so they go stale when it changes. Joints
// that are not simulating are skipped, so a broken one is not revived.
void NxKitScene::RebuildJointsOf(const NxKitActor* actor)
{
    for (NxJoint* j : joints)
    {
        NxKitJoint& k = *j->impl();
        if (k.state == NX_JS_SIMULATING && ((k.desc->actor[0] && k.desc->actor[0]->impl() == actor) ||
                                            (k.desc->actor[1] && k.desc->actor[1]->impl() == actor)))
            k.Build();
    }
}

// ---- NxJoint ----

NxJointType NxJoint::getType() const { return m_Impl->desc->getType(); }
NxJointState NxJoint::getState() const { return m_Impl->state; }
NxScene& NxJoint::getScene() const { return *m_Impl->scene->owner; }

void NxJoint::getActors(NxActor** actor0, NxActor** actor1) const
{
    if (actor0)
        *actor0 = m_Impl->desc->actor[0];
    if (actor1)
        *actor1 = m_Impl->desc->actor[1];
}

// Zero, negative or NaN leaves that limit as it was. No rebuild is needed, since CheckJointBreaks
// reads the description each time.
void NxJoint::setBreakable(float maxForce, float maxTorque)
{
    if (maxForce > 0)
        m_Impl->desc->maxForce = maxForce;
    if (maxTorque > 0)
        m_Impl->desc->maxTorque = maxTorque;
}

void NxJoint::getBreakable(float& maxForce, float& maxTorque) const
{
    maxForce = m_Impl->desc->maxForce;
    maxTorque = m_Impl->desc->maxTorque;
}

void NxJoint::setName(const char* name) { m_Impl->name = name ? name : ""; }
const char* NxJoint::getName() const { return m_Impl->name.c_str(); }
NxDistanceJoint* NxJoint::isDistanceJoint() { return getType() == NX_JOINT_DISTANCE ? static_cast<NxDistanceJoint*>(this) : nullptr; }
NxRevoluteJoint* NxJoint::isRevoluteJoint() { return getType() == NX_JOINT_REVOLUTE ? static_cast<NxRevoluteJoint*>(this) : nullptr; }
NxD6Joint* NxJoint::isD6Joint() { return getType() == NX_JOINT_D6 ? static_cast<NxD6Joint*>(this) : nullptr; }
void* NxJoint::is(NxJointType type) { return getType() == type ? this : nullptr; }

namespace
{
// Loads a description into a live joint; a broken joint stays broken, an invalid one is refused.
template <class Desc>
void Load(NxKitJoint& k, const Desc& desc)
{
    if (!desc.isValid())
        return;
    // The new copy is made before the old description is freed, so `desc` may even refer to the
    // old one.
    k.desc.reset(new Desc(desc));
    if (k.state != NX_JS_BROKEN)
        k.Build();
}
}

// The downcast holds because Create and Load store a description of the joint's own kind.
void NxDistanceJoint::saveToDesc(NxDistanceJointDesc& d) const { d = static_cast<const NxDistanceJointDesc&>(*m_Impl->desc); }
void NxDistanceJoint::loadFromDesc(const NxDistanceJointDesc& d) { Load(*m_Impl, d); }
void NxRevoluteJoint::saveToDesc(NxRevoluteJointDesc& d) const { d = static_cast<const NxRevoluteJointDesc&>(*m_Impl->desc); }
void NxRevoluteJoint::loadFromDesc(const NxRevoluteJointDesc& d) { Load(*m_Impl, d); }
void NxD6Joint::saveToDesc(NxD6JointDesc& d) const { d = static_cast<const NxD6JointDesc&>(*m_Impl->desc); }
void NxD6Joint::loadFromDesc(const NxD6JointDesc& d) { Load(*m_Impl, d); }

float NxRevoluteJoint::getAngle() const
{
    // A broken joint has no constraint and reports an angle of 0.
    auto* c = static_cast<btGeneric6DofSpring2Constraint*>(m_Impl->constraint.get());
    if (!c)
        return 0;
    // Refreshes the angles from the current body poses; otherwise they would date from the last
    // time Bullet computed them.
    c->calculateTransforms();
    return c->getAngle(0);
}

// Spin of the second actor relative to the first about the world-space axis: rates of 3 and 1
// along it give 2. A null actor counts as at rest.
float NxRevoluteJoint::getVelocity() const
{
    const NxJointDesc& d = *m_Impl->desc;
    const NxVec3 axis = d.actor[0] ? d.actor[0]->getGlobalOrientation() * d.localAxis[0] : d.localAxis[0];
    const NxVec3 w0 = d.actor[0] ? d.actor[0]->getAngularVelocity() : NxVec3();
    const NxVec3 w1 = d.actor[1] ? d.actor[1]->getAngularVelocity() : NxVec3();
    return (w1 - w0).dot(axis);
}

namespace
{
// Edits the stored description and rebuilds if the joint is live; a broken joint just keeps the
// new value. `value` is used only during the call, so the setters may pass the address of their
// argument.
void UpdateD6(NxKitJoint& k, void (*change)(NxD6JointDesc&, const void*), const void* value)
{
    auto& d = static_cast<NxD6JointDesc&>(*k.desc);
    change(d, value);
    if (k.state == NX_JS_SIMULATING)
        k.Build();
}
}

void NxD6Joint::setDrivePosition(const NxVec3& p)
{
    UpdateD6(*m_Impl, [](NxD6JointDesc& d, const void* v) { d.drivePosition = *static_cast<const NxVec3*>(v); }, &p);
}

void NxD6Joint::setDriveOrientation(const NxQuat& q)
{
    // Stored as given; Build normalizes its own copy.
    UpdateD6(*m_Impl, [](NxD6JointDesc& d, const void* v) { d.driveOrientation = *static_cast<const NxQuat*>(v); }, &q);
}

void NxD6Joint::setDriveLinearVelocity(const NxVec3& v)
{
    // Takes effect only on linear axes whose drive has the velocity bit.
    UpdateD6(*m_Impl, [](NxD6JointDesc& d, const void* x) { d.driveLinearVelocity = *static_cast<const NxVec3*>(x); }, &v);
}

void NxD6Joint::setDriveAngularVelocity(const NxVec3& v)
{
    UpdateD6(*m_Impl, [](NxD6JointDesc& d, const void* x) { d.driveAngularVelocity = *static_cast<const NxVec3*>(x); }, &v);
}
