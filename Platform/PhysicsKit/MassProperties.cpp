// Mass properties of solid shapes: volumes and inertia of boxes, spheres, capsules and hulls,
// combined with the parallel-axis rule and turned into principal axes.
#include "Platform/PhysicsKit/Internal/MassProperties.h"

#include <algorithm>

namespace
{
// Builds the mass data of one body out of its solid shapes. AddShape takes volume and inertia per
// unit mass from UnitProperties, scales them by the shape's mass and keeps the result as a part in
// actor axes. Finish sums the stored parts about their common centre and turns the sum to
// principal axes, so the shapes have to be added before it is called.
const float kPi = 3.14159265f;

// Volume and inertia per unit mass (diagonal, shape axes) plus the centre offset in shape space.
bool UnitProperties(const NxKitShape& s, float& volume, btVector3& unitInertia, btVector3& centre)
{
    centre = btVector3(0, 0, 0);
    switch (s.type)
    {
    case NX_SHAPE_BOX:
    {
        const NxVec3& e = s.boxHalfExtents;
        volume = 8 * e.x * e.y * e.z;
        // With half extents 1, 2 and 3 the volume is 48 and the x term is (4 + 9) / 3 = 4.33 per
        // unit of mass.
        unitInertia = btVector3(e.y * e.y + e.z * e.z, e.x * e.x + e.z * e.z, e.x * e.x + e.y * e.y) / 3.0f;
        return true;
    }
    case NX_SHAPE_SPHERE:
        volume = 4.0f / 3.0f * kPi * s.radius * s.radius * s.radius;
        unitInertia = btVector3(1, 1, 1) * (0.4f * s.radius * s.radius);
        return true;
    case NX_SHAPE_CAPSULE:
    {
        const float r = s.radius, h = s.height;
        const float vc = kPi * r * r * h, vs = 4.0f / 3.0f * kPi * r * r * r;
        volume = vc + vs;
        if (volume <= 0)
            return false;
        const float mc = vc / volume, ms = vs / volume;
        const float iy = mc * (r * r / 2) + ms * (0.4f * r * r);
        // h is the length of the cylinder alone and the axis runs along y. The h terms of the
        // sphere part move the two caps out to the cylinder's ends.
        const float ix = mc * (h * h / 12 + r * r / 4) + ms * (0.4f * r * r + h * h / 4 + 3 * h * r / 8);
        unitInertia = btVector3(ix, iy, ix);
        return true;
    }
    case NX_SHAPE_CONVEX:
    {
        // The hull's bounding box stands for the hull.
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
        for (const btVector3& v : s.convex->impl()->vertices)
        {
            lo.setMin(v);
            hi.setMax(v);
        }
        const btVector3 e = (hi - lo) * 0.5f;
        centre = (hi + lo) * 0.5f;
        volume = 8 * e.x() * e.y() * e.z();
        unitInertia = btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(),
                                e.x() * e.x() + e.y() * e.y()) / 3.0f;
        return true;
    }
    default:
        return false; // meshes and height fields carry no mass
    }
}
}

void NxMassProperties::AddShape(const NxKitShape& s, float density)
{
    float volume;
    btVector3 unitInertia, centre;
    if (!UnitProperties(s, volume, unitInertia, centre))
        return;
    const float mass = s.mass > 0 ? s.mass : (density > 0 ? density : s.density) * volume;
    // Written as a negated test so that NaN is dropped along with zero and negative mass.
    if (!(mass > 0) || !std::isfinite(mass))
        return;
    const btTransform pose = ToBt(s.localPose);
    const btMatrix3x3& R = pose.getBasis();
    btMatrix3x3 local;
    local.setIdentity();
    local[0][0] = unitInertia.x() * mass;
    local[1][1] = unitInertia.y() * mass;
    local[2][2] = unitInertia.z() * mass;
    // Turning the tensor by R on both sides puts it in actor axes, so parts with different local
    // rotations can be summed.
    m_Parts.push_back({mass, pose * centre, R * local * R.transpose()});
}

bool NxMassProperties::Finish(float totalMass, float& mass, NxMat34& massFrame, NxVec3& inertia) const
{
    float m = 0;
    btVector3 com(0, 0, 0);
    for (const Part& p : m_Parts)
    {
        m += p.mass;
        com += p.centre * p.mass;
    }
    if (!(m > 0))
        return false;
    com /= m;
    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (const Part& p : m_Parts)
    {
        const btVector3 d = p.centre - com;
        // A part of mass 2 lying 3 along y from the common centre adds 18 about x and z and
        // nothing about y.
        btMatrix3x3 shift(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(),
                          d.dot(d) - d.y() * d.y(), -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(),
                          d.dot(d) - d.z() * d.z());
        for (int i = 0; i < 3; ++i)
            tensor[i] += p.inertia[i] + shift[i] * p.mass;
    }
    // Inertia is linear in mass, so one factor serves both: parts weighing 4 with a totalMass of
    // 10 give 2.5. The centre doesn't change.
    const float scale = totalMass > 0 ? totalMass / m : 1.0f;
    btMatrix3x3 rot;
    rot.setIdentity();
    tensor.diagonalize(rot, 1e-7f, 32);
    mass = m * scale;
    // Rounding in the diagonalisation can leave a tiny negative moment, hence the clamp.
    inertia = NxVec3(std::max(0.0f, tensor[0][0]), std::max(0.0f, tensor[1][1]), std::max(0.0f, tensor[2][2])) * scale;
    massFrame = NxMat34(ToNx(rot), ToNx(com));
    return true;
}
