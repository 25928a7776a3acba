// Conversions between the engine's math types and the physics kit's.
#pragma once

#include "Platform/PhysicsKit/NxMath.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

inline NxVec3 Vec3ToNx(const Vector3f& v) { return NxVec3(v.x, v.y, v.z); }
inline Vector3f NxToVec3(const NxVec3& v) { return Vector3f(v.x, v.y, v.z); }
inline NxQuat QuatToNx(const Quaternionf& q) { return NxQuat(q.x, q.y, q.z, q.w); }
inline Quaternionf NxToQuat(const NxQuat& q) { return Quaternionf(q.x, q.y, q.z, q.w); }

// A pose from a world rotation (as its 3x3 matrix) and a world position.
inline NxMat34 PoseToNx(const Vector3f& position, const Quaternionf& rotation)
{
    return NxMat34(NxMat33(QuatToNx(rotation)), Vec3ToNx(position));
}
