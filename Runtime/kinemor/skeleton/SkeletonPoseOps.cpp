// Skeleton poses: creation, copies, node lookups, local/global conversion, muscle values of a joint, and
// the two-bone limb solver.
//
// Sections: poses and lookups · local and global · muscle values · alignment and the limb solver
#include "Runtime/kinemor/skeleton/SkeletonPoseOps.h"

#include <algorithm>
#include <cmath>

#include "Runtime/kinemor/math/XformOps.h"

namespace kinemor
{
namespace skeleton
{
using math::float1;
using math::float4;
using math::xform;

// ---- Poses and lookups ----

SkeletonPose* CreateSkeletonPose(const Skeleton* skeleton, memory::Allocator& alloc)
{
    SkeletonPose* pose = alloc.Construct<SkeletonPose>(16);
    if (pose == nullptr)
        return nullptr;
    // A null skeleton gives a valid pose with a count of 0 and no transform array.
    pose->m_Count = skeleton ? skeleton->m_Count : 0;
    if (pose->m_Count > 0)
        pose->m_X = alloc.ConstructArray<xform>(pose->m_Count, 16);
    return pose;
}

void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& alloc)
{
    if (pose == nullptr)
        return;
    // The array goes first because its offset pointer is stored in the pose and cannot be resolved
    // once the pose is given back.
    alloc.Deallocate(pose->m_X.Get());
    alloc.Deallocate(pose);
}

void SkeletonPoseCopy(const SkeletonPose* source, SkeletonPose* destination)
{
    // Poses of different sizes share their leading nodes; destination nodes beyond the smaller
    // count keep their transforms.
    const uint32_t count = std::min(source->m_Count, destination->m_Count);
    const xform* from = source->m_X.Get();
    xform* to = destination->m_X.Get();
    for (uint32_t i = 0; i < count; ++i)
        to[i] = from[i];
}

void SkeletonPoseCopy(const SkeletonPose* source, SkeletonPose* destination, uint32_t count, const int32_t* index)
{
    const xform* from = source->m_X.Get();
    xform* to = destination->m_X.Get();
    // Scatters by destination: index {2, 0} puts source transform 0 into node 2 and transform 1
    // into node 0. Each entry must be a valid destination node, as nothing is range-checked here.
    for (uint32_t i = 0; i < count; ++i)
        to[index[i]] = from[i];
}

int32_t SkeletonFindNode(const Skeleton* skeleton, uint32_t id)
{
    const uint32_t* ids = skeleton->m_ID.Get();
    // A linear search in which the first match wins when identifiers repeat; a skeleton without
    // identifiers finds nothing.
    for (uint32_t i = 0; ids && i < skeleton->m_Count; ++i)
        if (ids[i] == id)
            return static_cast<int32_t>(i);
    return -1;
}

void SkeletonBuildIndexArray(int32_t* out, const Skeleton* a, const Skeleton* b)
{
    const uint32_t* ids = a->m_ID.Get();
    // Fills one entry per node of a with the matching node of b, or -1, so out must hold a's node
    // count.
    for (uint32_t i = 0; i < a->m_Count; ++i)
        out[i] = ids ? SkeletonFindNode(b, ids[i]) : -1;
}

void SkeletonBuildReverseIndexArray(int32_t* out, const int32_t* index, const Skeleton* a, const Skeleton* b)
{
    // Clears all of b's entries first, since the second loop writes just the matched ones. With
    // index {1, -1, 0} and three nodes in b, out ends as {2, 0, -1}. If two nodes of a map to the
    // same node of b, the later one stays.
    for (uint32_t i = 0; i < b->m_Count; ++i)
        out[i] = -1;
    for (uint32_t i = 0; i < a->m_Count; ++i)
        if (index[i] != -1)
            out[index[i]] = static_cast<int32_t>(i);
}

// ---- Local and global ----

namespace
{
inline int32_t ParentOf(const Skeleton* skeleton, int32_t index) { return skeleton->m_Node.Get()[index].m_ParentId; }
} // namespace

void SkeletonPoseComputeGlobal(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global)
{
    const xform* l = local->m_X.Get();
    xform* g = global->m_X.Get();
    const Node* nodes = skeleton->m_Node.Get();
    if (skeleton->m_Count == 0)
        return;  // an empty skeleton has no root to start from
    g[0] = l[0];
    // One forward pass is enough because parents precede their children: the parent's global
    // transform is already final when node i reads it.
    for (uint32_t i = 1; i < skeleton->m_Count; ++i)
        g[i] = math::xformMul(g[nodes[i].m_ParentId], l[i]);
}

void SkeletonPoseComputeGlobal(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global,
                               int32_t index, int32_t stopIndex)
{
    const int32_t parent = ParentOf(skeleton, index);
    xform* g = global->m_X.Get();
    if (parent == -1)
    {
        g[index] = local->m_X.Get()[index];
        return;
    }
    // Climbs to stopIndex or the root, then computes globals on the way back down, parents first.
    // On a chain 0-1-2-3 with index 3 and stopIndex 2 it writes nodes 2 and 3 and takes g[1] as it
    // stands, so the parent of stopIndex must already be up to date.
    if (index != stopIndex)
        SkeletonPoseComputeGlobal(skeleton, local, global, parent, stopIndex);
    g[index] = math::xformMul(g[parent], local->m_X.Get()[index]);
}

void SkeletonPoseComputeGlobalQ(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global,
                                int32_t index, int32_t stopIndex)
{
    const int32_t parent = ParentOf(skeleton, index);
    xform* g = global->m_X.Get();
    if (parent == -1)
    {
        g[index].q = local->m_X.Get()[index].q;
        return;
    }
    if (index != stopIndex)
        SkeletonPoseComputeGlobalQ(skeleton, local, global, parent, stopIndex);
    // Follows the same path as the full version but writes rotations alone, leaving the other
    // parts of the global transform untouched. Normalizing at each node keeps rounding error from
    // building up along the chain.
    g[index].q = math::normalize(math::quatMul(g[parent].q, local->m_X.Get()[index].q));
}

void SkeletonPoseComputeLocal(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local,
                              int32_t index, int32_t stopIndex)
{
    const xform* g = global->m_X.Get();
    xform* l = local->m_X.Get();
    for (int32_t i = index;;)
    {
        const int32_t parent = ParentOf(skeleton, i);
        if (parent == -1)
        {
            l[i] = g[i];
            return;
        }
        // Takes the parent's global transform back out of the node's. The walk goes upward and can
        // do so in that order because it reads global transforms, not the locals it has just
        // written. stopIndex itself is converted before the walk ends.
        l[i] = math::xformInvMul(g[parent], g[i]);
        if (i == stopIndex)
            return;
        i = parent;
    }
}

void SkeletonPoseComputeLocalQ(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local,
                               int32_t index, int32_t stopIndex)
{
    const xform* g = global->m_X.Get();
    xform* l = local->m_X.Get();
    for (int32_t i = index;;)
    {
        const int32_t parent = ParentOf(skeleton, i);
        if (parent == -1)
        {
            l[i].q = g[i].q;
            return;
        }
        // The conjugate serves as the inverse of the parent's rotation, which holds for unit
        // quaternions.
        l[i].q = math::normalize(math::quatMul(math::quatConj(g[parent].q), g[i].q));
        if (i == stopIndex)
            return;
        i = parent;
    }
}

// ---- Muscle values ----

namespace
{
const math::Axes* AxesOf(const Skeleton* skeleton, int32_t index)
{
    const int32_t axes = skeleton->m_Node.Get()[index].m_AxesId;
    // An axes index of -1 marks a node without axes; the callers test for null and then use an
    // unlimited form or leave the rotation alone.
    return axes == -1 ? nullptr : &skeleton->m_AxesArray.Get()[axes];
}

// Zero counts as positive, so multiplying by the result never wipes out an angle.
inline float SignOf(float lane) { return lane < 0 ? -1.0f : 1.0f; }

// Angle to muscle value: the angle over its limit on its side; a limit of 0 pins it, a limit on the wrong
// side passes the angle through unscaled.
float ProjectLimit(float angle, float minimum, float maximum)
{
    // The sign of the angle survives the division: with limits -2 and 1, an angle of -0.5 gives
    // 0.5 / -2 = -0.25. Nothing is clamped, so an angle beyond its limit gives a value beyond 1 in
    // size.
    const float below = minimum < 0 ? -angle / minimum : (minimum > 0 ? angle : 0.0f);
    const float above = maximum > 0 ? angle / maximum : (maximum < 0 ? angle : 0.0f);
    return angle < 0 ? below : above;
}

float UnprojectLimit(float value, float minimum, float maximum)
{
    // Reverses ProjectLimit where the limits have their usual signs: -0.25 with a minimum of -2
    // gives 0.25 * -2 = -0.5. A limit of 0 gives 0 whatever the value.
    const float below = minimum < 0 ? -value * minimum : (minimum > 0 ? value : 0.0f);
    const float above = maximum > 0 ? value * maximum : (maximum < 0 ? value : 0.0f);
    return value < 0 ? below : above;
}

// tan(h) by the rational form the solver uses, for h in about [-pi/2, pi/2].
inline float HalfTan(float h)
{
    const float h2 = h * h;
    // At pi/2 the denominator is still about 0.005, so the result is large (roughly 230) but
    // finite. It reaches zero near h = 1.575 and the sign flips beyond that, which is why the
    // caller clamps h.
    return h * (1 - 0.0957823f * h2) / (1 - 0.42716306f * h2 + 0.0097099366f * h2 * h2);
}

float4 EulerFromQuat(const float4& q)
{
    const float x = q.x(), y = q.y(), z = q.z(), w = q.w();
    // For a unit quaternion d is minus half the sine of the y angle. Near 0.5 or -0.5 the x and z
    // rotations turn about the same axis and cannot be told apart, so the two branches below set z
    // to 0 and give x the whole turn. They also keep the asin argument within its domain.
    const float d = z * x - w * y;
    const float halfPi = 1.5707963267948966f;
    if (d >= 0.49999899f)
        return float4(std::atan2(w * x - z * y, -z * x - w * y), -halfPi, 0, 0);
    if (d <= -0.49999899f)
        return float4(std::atan2(y * x - w * z, y * y + w * w - 0.5f), halfPi, 0, 0);
    const float a = std::atan2(w * x + z * y, z * z + w * w - 0.5f);
    const float b = static_cast<float>(-std::asin(2.0 * static_cast<double>(d)));
    const float c = std::atan2(y * x + w * z, x * x + w * w - 0.5f);
    return float4(a, b, c, 0);
}

// qz(c) · qy(b) · qx(a): the x rotation applied first.
float4 QuatFromEuler(const float4& angles)
{
    const float4 qx(std::sin(angles.x() * 0.5f), 0, 0, std::cos(angles.x() * 0.5f));
    const float4 qy(0, std::sin(angles.y() * 0.5f), 0, std::cos(angles.y() * 0.5f));
    const float4 qz(0, 0, std::sin(angles.z() * 0.5f), std::cos(angles.z() * 0.5f));
    return math::quatMul(qz, math::quatMul(qy, qx));
}
} // namespace

float4 SkeletonGetDoF(const Skeleton* skeleton, const SkeletonPose* local, int32_t index)
{
    const float4& q = local->m_X.Get()[index].q;
    const math::Axes* axes = AxesOf(skeleton, index);
    if (axes == nullptr)
    {
        // Without axes the values are the quaternion's x, y and z over w, the tangents of half
        // angles. q and -q describe the same rotation and give the same ratios.
        const float w = math::safeW(q.w());
        return float4(q.x() / w, q.y() / w, q.z() / w, 0);
    }
    // Moves the local rotation into the frame of the axes; SkeletonSetDoF undoes this with m_PreQ
    // on the left and the conjugate of m_PostQ on the right.
    const float4 qa = math::normalize(math::quatMul(math::quatMul(math::quatConj(axes->m_PreQ), q), axes->m_PostQ));
    float4 angles;
    if (axes->m_Type == 3)
        angles = EulerFromQuat(qa);
    else
    {
        const float w = math::safeW(qa.w());
        float4 t(qa.x() / w, qa.y() / w, qa.z() / w, 0);
        // Types 1 and 2 store y and z mixed with the x twist, and this solves for the unmixed
        // tangents. For type 1, (0.5, 0.4, 0.3) has r = 0.8, so y = (0.4 - 0.15) * 0.8 = 0.2 and z
        // = (0.3 + 0.2) * 0.8 = 0.4.
        const float r = 1.0f / (1.0f + t.x() * t.x());
        if (axes->m_Type == 1)
            t = float4(t.x(), (t.y() - t.x() * t.z()) * r, (t.z() + t.x() * t.y()) * r, 0);
        else if (axes->m_Type == 2)
            t = float4(t.x(), (t.y() + t.x() * t.z()) * r, (t.z() - t.x() * t.y()) * r, 0);
        for (int i = 0; i < 3; ++i)
            angles[i] = 2 * std::atan(t[i] * SignOf(axes->m_Sgn[i]));
    }
    float4 values;
    for (int i = 0; i < 3; ++i)
        values[i] = ProjectLimit(angles[i], axes->m_Limit.m_Min[i], axes->m_Limit.m_Max[i]);
    return values;
}

void SkeletonSetDoF(const Skeleton* skeleton, SkeletonPose* local, const float4& values, int32_t index)
{
    float4& q = local->m_X.Get()[index].q;
    const math::Axes* axes = AxesOf(skeleton, index);
    if (axes == nullptr)
    {
        // Mirrors the branch without axes in SkeletonGetDoF: the values are half-angle tangents
        // and w is 1 until normalized.
        q = math::normalize(float4(values.x(), values.y(), values.z(), 1));
        return;
    }
    float4 qa;
    if (axes->m_Type == 3)
        qa = QuatFromEuler(values);
    else
    {
        float4 t;
        for (int i = 0; i < 3; ++i)
        {
            // The limit is chosen by the sign of the value, so unscaling has to come before the
            // axis sign can flip it.
            const float angle = UnprojectLimit(values[i], axes->m_Limit.m_Min[i], axes->m_Limit.m_Max[i]) *
                                SignOf(axes->m_Sgn[i]);
            // Holds the half angle to about a quarter turn either way, where HalfTan stays finite
            // and keeps its sign; a joint angle past half a turn is cut off there.
            t[i] = HalfTan(std::clamp(angle * 0.5f, -1.5707954f, 1.5707973f));
        }
        // Type 1 is the product (0, y, z, 1) · (x, 0, 0, 1), with the x twist applied first; type
        // 2 multiplies in the other order. Tangents (0.5, 0.2, 0.4) under type 1 become (0.5, 0.4,
        // 0.3, 1), which SkeletonGetDoF turns back.
        if (axes->m_Type == 1)
            qa = float4(t.x(), t.y() + t.x() * t.z(), t.z() - t.x() * t.y(), 1);
        else if (axes->m_Type == 2)
            qa = float4(t.x(), t.y() - t.x() * t.z(), t.z() + t.x() * t.y(), 1);
        else
            qa = float4(t.x(), t.y(), t.z(), 1);
        qa = math::normalize(qa);
    }
    q = math::normalize(math::quatMul(math::quatMul(axes->m_PreQ, qa), math::quatConj(axes->m_PostQ)));
}

// ---- Alignment and the limb solver ----

namespace
{
inline float4 XAxisOf(const float4& q) { return math::quatMulVec(q, float4(1, 0, 0, 0)); }

// normalize(q0' + (q1 − q0') · w) with q0' in q1's hemisphere.
inline float4 BlendTowards(const float4& q0, const float4& q1, float w)
{
    // q and -q are the same rotation, so without the sign change the blend could take the long way
    // round. A weight of 0 gives q0, possibly negated, and 1 gives q1.
    const float4 from = math::quatSign(q1, q0);
    return math::normalize(from + (q1 - from) * float1(w));
}
} // namespace

void SkeletonAlign(const Skeleton* skeleton, const float4& reference, float4& rotation, int32_t index)
{
    const math::Axes* axes = AxesOf(skeleton, index);
    if (axes == nullptr)
        return;
    // Compares where the joint's x axis points under each rotation and applies the arc from one to
    // the other on the left. Both rotations must therefore be expressed in the same space. A node
    // without axes has no such direction and keeps its rotation.
    const float4 a = XAxisOf(math::normalize(math::quatMul(rotation, axes->m_PostQ)));
    const float4 b = XAxisOf(math::normalize(math::quatMul(reference, axes->m_PostQ)));
    rotation = math::normalize(math::quatMul(math::quatArcRotate(a, b), rotation));
}

void Skeleton2BoneAdjustLength(const Skeleton*, int32_t top, int32_t middle, int32_t end, const float4& goal,
                               float stretch, SkeletonPose* local, const SkeletonPose* global)
{
    const xform* g = global->m_X.Get();
    const float limb = math::length(g[middle].t - g[top].t).tofloat() + math::length(g[end].t - g[middle].t).tofloat();
    const float ratio = math::length(goal - g[top].t).tofloat() * math::rcp(limb);
    // Written as a negated comparison so that a NaN ratio also leaves the limb alone.
    if (!(ratio > 1 - stretch))
        return;
    // Eases in between ratios 1 - stretch and 1 + stretch. With stretch 0.1, a goal at exactly
    // full reach gives k = 0.5 and a factor of 1.025; at ratio 1.1 the factor is 1.1 and the limb
    // just reaches.
    const float k = std::clamp((ratio - (1 - stretch)) / (2 * stretch), 0.0f, 1.0f);
    const float1 factor(1 + stretch * k * k);
    xform* l = local->m_X.Get();
    // Scaling the two local offsets lengthens both bones by the same factor. The global pose is
    // not updated and has to be recomputed before the new lengths show in it.
    l[middle].t = l[middle].t * factor;
    l[end].t = l[end].t * factor;
}

void Skeleton2BoneIK(const Skeleton* skeleton, int32_t top, int32_t middle, int32_t end, const float4& goal,
                     float weight, SkeletonPose* local, SkeletonPose* global)
{
    xform* l = local->m_X.Get();
    xform* g = global->m_X.Get();
    // Kept from before the pre-bend, because the final blends start from the rotations the joints
    // had on entry.
    const float4 topRotation0 = l[top].q;
    const float4 middleRotation0 = l[middle].q;

    // Pre-bend: keep the twist, drop the middle joint's side swing and ease its bend.
    SkeletonSetDoF(skeleton, local, SkeletonGetDoF(skeleton, local, middle) * float4(1, 0, 0.9f, 0), middle);
    // Refreshes the nodes from middle down to end, so the globals of top and of middle's parent
    // must be current on entry.
    SkeletonPoseComputeGlobal(skeleton, local, global, end, middle);

    const float4 a = g[top].t, b = g[middle].t, c = g[end].t;
    const float ab = math::length(b - a).tofloat();
    const float bc = math::length(c - b).tofloat();
    const float ac = math::length(c - a).tofloat();
    const float at = math::length(goal - a).tofloat();
    // Law of cosines for the angle at the middle joint, now and as needed to reach the goal. Bones
    // of length 1 and a goal at distance 1 give a cosine of 0.5, or 60 degrees; a goal at distance
    // 3 gives -3.5, which clamps to -1 and a straight limb.
    const float inverse = math::rcp(2 * ab * bc);
    const float current = std::acos(std::clamp((ab * ab + bc * bc - ac * ac) * inverse, -1.0f, 1.0f));
    const float wanted = std::acos(std::clamp((ab * ab + bc * bc - at * at) * inverse, -1.0f, 1.0f));

    // A straight limb has no bend plane: it skips the bend and is only aimed.
    const float4 bendAxis = math::cross(b - a, c - b);
    const float axisLength = math::length(bendAxis).tofloat();
    // The length of the cross product is ab * bc times the sine of the bend, so the threshold does
    // not depend on the limb's size. It also keeps the division below away from zero.
    if (axisLength > 1e-8f * ab * bc)
    {
        // A positive angle about this axis folds the limb further: going from 90 to 60 degrees at
        // the joint turns the lower bone by 30.
        const float4 bend = math::quatAxisAngle(bendAxis * float1(1.0f / axisLength), current - wanted);
        g[middle].q = math::normalize(math::quatMul(bend, g[middle].q));
        // With both indices equal just the middle joint is converted, which the blend below needs
        // because it works on local rotations.
        SkeletonPoseComputeLocal(skeleton, global, local, middle, middle);
    }
    l[middle].q = BlendTowards(middleRotation0, l[middle].q, weight);

    // The blend has changed the middle joint, so the end position is worked out again; aiming with
    // the earlier c would miss the goal.
    SkeletonPoseComputeGlobal(skeleton, local, global, end, middle);
    // Turning the limb about the top joint leaves a in place and brings the end onto the line
    // towards the goal.
    const float4 aim = math::quatArcRotate(g[end].t - a, goal - a);
    g[top].q = math::normalize(math::quatMul(aim, g[top].q));
    SkeletonPoseComputeLocal(skeleton, global, local, top, top);

    const float rest = 1 - weight;
    const float4 aimed = l[top].q;
    const float4 entry = math::quatSign(aimed, topRotation0);
    // The entry rotation fades by the fourth power of 1 - weight, so the aim takes over quickly:
    // weight 0.5 leaves 0.0625 of it, while 0 restores it. The result is in the local pose alone;
    // the global pose still holds the unblended aim at top and needs recomputing.
    l[top].q = math::normalize(aimed + (entry - aimed) * float1(rest * rest * rest * rest));
}
} // namespace skeleton
} // namespace kinemor
