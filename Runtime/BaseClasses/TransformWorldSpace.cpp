// Transform world space: position and rotation by walking the parent chain, world-space setters, the
// cached local-to-world matrix with its scale kind, and the scale-splitting variants for renderers.
#include <cmath>

#include "Runtime/BaseClasses/Transform.h"

namespace
{
// Converts between local and world space by folding each transform's position, rotation and scale
// with those of its ancestors, father by father up to the root. Vector and rotation queries walk
// the chain afresh on each call, while CalculateTransformMatrix keeps its result in a
// per-transform cache guarded by a valid flag. Type bits travel with the matrices and tell callers
// which kind of scale the chain holds. The position and rotation setters turn world values into
// father-relative ones, write the local fields and take a new change stamp; the variants without
// notification leave announcing the change to their caller.
const float kWorldScaleEpsilon = 1e-5f;
const int kMaxCollected = 31;

// A scale within 1e-5 of zero inverts to 0 instead of a huge or infinite number, so a flattened
// axis maps back to 0: 0.5 gives 2, 0.000001 gives 0.
float InverseSafe(float f)
{
    return std::fabs(f) > kWorldScaleEpsilon ? 1.0f / f : 0.0f;
}

Quaternionf NormalizeRotationSafe(const Quaternionf& q)
{
    const float magnitude = Magnitude(q);
    // The negated comparison also catches a NaN magnitude, which a plain less-than test would let
    // through to the division.
    if (!(magnitude >= kWorldScaleEpsilon))
        return Quaternionf::identity();
    return q / magnitude;
}

// Combines accumulated bits with one more local or world type: the mirror bit is the parity of both.
int CombineTypes(int bits, int other)
{
    const int mirror = (bits ^ other) & kTransformTypeMirrored;
    return ((bits | other) & ~kTransformTypeMirrored) | mirror;
}

// A uniform father over a non-uniform child accumulates both bits, but the chain as a whole is
// non-uniform, so only that bit may remain.
int ClearUniformWhenNonUniform(int bits)
{
    return (bits & kTransformTypeNonUniformScale) ? (bits & ~kTransformTypeUniformScale) : bits;
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// Queries

Vector3f Transform::GetPosition() const
{
    Vector3f p = m_LocalPosition;
    // Each ancestor scales, then rotates, then translates. The transform's own rotation and scale
    // do not move its pivot and are left out. With no rotation, a pivot at x = 1 under a father at
    // x = 5 with scale 2 ends at 7.
    for (const Transform* a = GetParent(); a; a = a->GetParent())
        p = a->m_LocalPosition + RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, p));
    return p;
}

Quaternionf Transform::GetRotation() const
{
    Quaternionf q = m_LocalRotation;
    for (const Transform* a = GetParent(); a; a = a->GetParent())
        q = a->m_LocalRotation * q;
    return q;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    Vector3f p = m_LocalPosition;
    Quaternionf q = m_LocalRotation;
    for (const Transform* a = GetParent(); a; a = a->GetParent())
    {
        p = a->m_LocalPosition + RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, p));
        q = a->m_LocalRotation * q;
    }
    position = p;
    rotation = q;
}

Matrix3x3f Transform::GetWorldRotationAndScale() const
{
    Matrix3x3f rotation;
    QuaternionToMatrix(m_LocalRotation, rotation);
    Matrix3x3f scale;
    scale.SetScale(m_LocalScale);
    Matrix3x3f local = rotation * scale;
    if (const Transform* father = GetParent())
        return father->GetWorldRotationAndScale() * local;
    return local;
}

// Strips the world rotation from the combined matrix. The rest stays a full 3x3 matrix because a
// non-uniformly scaled father over a rotated child produces skew, which three numbers cannot hold.
Matrix3x3f Transform::GetWorldScale() const
{
    Matrix3x3f inverseRotation;
    QuaternionToMatrix(Conjugate(NormalizeRotationSafe(GetRotation())), inverseRotation);
    return inverseRotation * GetWorldRotationAndScale();
}

Vector3f Transform::GetWorldScaleLossy() const
{
    const Matrix3x3f scale = GetWorldScale();
    // Keeps the diagonal and drops the skew. A father scaled (2, 1, 1) over a child turned 45
    // degrees about z reads as 1.5 on both x and y, and the 0.5 off the diagonal is lost.
    return Vector3f(scale[0], scale[4], scale[8]);
}

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    Vector3f v = point;
    for (const Transform* t = this; t; t = t->GetParent())
        v = t->m_LocalPosition + RotateVectorByQuat(t->m_LocalRotation, Scale(t->m_LocalScale, v));
    return v;
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    Vector3f v = point;
    // The recursion undoes the root first, so the point is already in the father's space when this
    // transform's own values are removed.
    if (const Transform* father = GetParent())
        v = father->InverseTransformPoint(v);
    // Translation, rotation and scale come off in the reverse of the order TransformPoint applies
    // them. The conjugate is the inverse only for a unit rotation.
    v = RotateVectorByQuat(Conjugate(m_LocalRotation), v - m_LocalPosition);
    if (m_LocalTransformType != kTransformTypeNoScale)
        v = Scale(v, Vector3f(InverseSafe(m_LocalScale.x), InverseSafe(m_LocalScale.y), InverseSafe(m_LocalScale.z)));
    return v;
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(Conjugate(GetRotation()), direction);
}

Vector3f Transform::TransformPointWithLocalOffset(const Vector3f& target, const Vector3f& offset) const
{
    // Finds where the pivot has to be for the offset point to land on the target. With the pivot
    // at x = 1, scale 2 and offset 1, the offset point is at 3; for a target of 10 the result is
    // 10 - 3 + 1 = 8, and 8 + 2 reaches 10.
    return target - TransformPoint(offset) + GetPosition();
}

Matrix4x4f Transform::GetLocalToWorldMatrix() const
{
    Matrix4x4f m;
    CalculateTransformMatrix(m);
    return m;
}

Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    Matrix4x4f m;
    m.SetTRInverse(m_LocalPosition, m_LocalRotation);
    if (m_LocalTransformType != kTransformTypeNoScale)
    {
        Matrix4x4f inverseScale;
        inverseScale.SetScale(
            Vector3f(InverseSafe(m_LocalScale.x), InverseSafe(m_LocalScale.y), InverseSafe(m_LocalScale.z)));
        // The inverse scale goes on the left so that it acts last, after translation and rotation
        // are undone.
        MultiplyMatrices4x4(&inverseScale, &m, &m);
    }
    if (const Transform* father = GetParent())
    {
        const Matrix4x4f fatherMatrix = father->GetWorldToLocalMatrix();
        MultiplyMatrices4x4(&m, &fatherMatrix, &m);
    }
    return m;
}

// Only the axes are free of scale; the position still includes the effect of the ancestors'
// scales.
Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f m;
    m.SetTR(position, rotation);
    return m;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f m;
    m.SetTRInverse(position, rotation);
    return m;
}

int Transform::CalculateLocalTransformMatrix(Matrix4x4f& out) const
{
    // The stored type, not the scale itself, picks the branch, so it must be up to date or a
    // changed scale is left out of the matrix.
    if (m_LocalTransformType == kTransformTypeNoScale)
        out.SetTR(m_LocalPosition, m_LocalRotation);
    else
        out.SetTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    return m_LocalTransformType;
}

// ---------------------------------------------------------------------------------------------------
// The cached world matrix

int Transform::CalculateTransformMatrix(Matrix4x4f& out) const
{
    // The flag alone decides whether the stored matrix is used; change stamps are not compared
    // here.
    if (m_WorldMatrixCacheValid)
    {
        out = m_WorldMatrixCache;
        return m_WorldTypeCache;
    }

    // This transform and its fathers whose cache is invalid, nearest first, at most 31 of them.
    const Transform* collected[kMaxCollected];
    int count = 0;
    const Transform* walk = this;
    while (walk && !walk->m_WorldMatrixCacheValid && count < kMaxCollected)
    {
        collected[count++] = walk;
        walk = walk->GetParent();
    }

    // `walk` is now a father with a valid cache, none (a root was collected), or the next ancestor of a
    // chain too long to collect, whose matrix is produced without filling its own ancestors' caches.
    const Transform* parent = walk;
    int bits = 0;
    if (walk && !walk->m_WorldMatrixCacheValid)
    {
        Matrix4x4f unused;
        // The call is made for its side effect: it fills walk's own cache, which the loop below
        // reads through parent. With 40 uncached transforms, 31 are collected, the 32nd is filled
        // here, and the 8 above it are folded in but stay uncached.
        bits = walk->CalculateTransformMatrixIterative(unused);
    }

    // Runs from the farthest ancestor down to this transform, so the parent's cache is valid
    // before its child multiplies by it.
    for (int i = count - 1; i >= 0; --i)
    {
        const Transform& x = *collected[i];
        Matrix4x4f local;
        x.CalculateLocalTransformMatrix(local);
        if (parent)
        {
            MultiplyMatrices4x4(&parent->m_WorldMatrixCache, &local, &x.m_WorldMatrixCache);
            bits |= x.m_LocalTransformType | parent->m_WorldTypeCache;
        }
        else
        {
            x.m_WorldMatrixCache = local;
            bits |= x.m_LocalTransformType;
        }
        // The mirror bit is the parity over the chain, not the OR; the parent's world type holds its own.
        const int mirror = ((parent ? parent->m_WorldTypeCache : 0) ^ x.m_LocalTransformType) & kTransformTypeMirrored;
        bits = (bits & ~kTransformTypeMirrored) | mirror;
        x.m_WorldTypeCache = static_cast<uint8_t>(ClearUniformWhenNonUniform(bits));
        x.m_WorldMatrixCacheValid = true;
        parent = &x;
    }
    out = m_WorldMatrixCache;
    return m_WorldTypeCache;
}

int Transform::CalculateTransformMatrixIterative(Matrix4x4f& out) const
{
    if (m_WorldMatrixCacheValid)
    {
        out = m_WorldMatrixCache;
        return m_WorldTypeCache;
    }
    int bits = CalculateLocalTransformMatrix(out);
    int mirror = bits & kTransformTypeMirrored;
    for (const Transform* a = GetParent(); a; a = a->GetParent())
    {
        if (a->m_WorldMatrixCacheValid)
        {
            // The output is also an operand here, so the multiplication has to tolerate aliasing.
            MultiplyMatrices4x4(&a->m_WorldMatrixCache, &out, &out);
            bits |= a->m_WorldTypeCache;
            mirror ^= a->m_WorldTypeCache & kTransformTypeMirrored;
            // A cached world matrix already contains everything above it, and going further would
            // apply those ancestors twice.
            break;
        }
        Matrix4x4f local;
        const int type = a->CalculateLocalTransformMatrix(local);
        MultiplyMatrices4x4(&local, &out, &out);
        bits |= type;
        mirror ^= type & kTransformTypeMirrored;
    }
    if (bits & kTransformTypeMirrored)
        bits = (bits & ~kTransformTypeMirrored) | mirror;
    m_WorldMatrixCache = out;
    m_WorldTypeCache = static_cast<uint8_t>(ClearUniformWhenNonUniform(bits));
    m_WorldMatrixCacheValid = true;
    return bits;
}

int Transform::CalculateTransformMatrixDisableNonUniformScale(Matrix4x4f& world, Matrix4x4f& scale,
                                                              float& uniform) const
{
    // The product of the x scales stands for the whole chain only while no link is non-uniform:
    // scales 2 and 3 give 6. Otherwise it is reset to 1 and the scale moves into its own matrix.
    uniform = m_LocalScale.x;
    int bits = CalculateLocalTransformMatrix(world);
    for (const Transform* a = GetParent(); a; a = a->GetParent())
    {
        Matrix4x4f local;
        const int type = a->CalculateLocalTransformMatrix(local);
        MultiplyMatrices4x4(&local, &world, &world);
        uniform *= a->m_LocalScale.x;
        bits = CombineTypes(bits, type);
    }
    if (bits & kTransformTypeNonUniformScale)
    {
        Vector3f position;
        Quaternionf rotation;
        GetPositionAndRotation(position, rotation);
        Matrix4x4f inverseTR;
        inverseTR.SetTRInverse(position, rotation);
        MultiplyMatrices4x4(&inverseTR, &world, &scale);
        // Both matrices share the same pivot, so the translation should cancel; clearing it
        // removes the rounding residue.
        scale[12] = scale[13] = scale[14] = 0.0f;
        world.SetTR(position, rotation);
        uniform = 1.0f;
    }
    else
        scale.SetIdentity();
    return ClearUniformWhenNonUniform(bits);
}

int Transform::CalculateTransformMatrixScaleDelta(Matrix4x4f& out) const
{
    Matrix4x4f world;
    const int type = CalculateTransformMatrix(world);
    // Without a scale bit the delta is identity, which saves a second walk up the chain.
    if (!(type & (kTransformTypeUniformScale | kTransformTypeNonUniformScale)))
    {
        out.SetIdentity();
        return type;
    }
    Matrix4x4f inverseTR = GetWorldToLocalMatrixNoScale();
    MultiplyMatrices4x4(&inverseTR, &world, &out);
    out[12] = out[13] = out[14] = 0.0f;
    return type;
}

// ---------------------------------------------------------------------------------------------------
// Setters

void Transform::SetPositionWithoutNotification(const Vector3f& position)
{
    const Transform* father = GetParent();
    // Where a father's scale is near zero the inverse yields 0 on that axis, so the requested
    // position cannot be reached there.
    m_LocalPosition = father ? father->InverseTransformPoint(position) : position;
    m_ChangeStamp = NewChangeStamp();
}

void Transform::SetRotationWithoutNotification(const Quaternionf& rotation)
{
    const Transform* father = GetParent();
    m_LocalRotation = father ? Conjugate(father->GetRotation()) * rotation : rotation;
    m_ChangeStamp = NewChangeStamp();
}

void Transform::SetPosition(const Vector3f& position)
{
    SetPositionWithoutNotification(position);
    SendTransformChanged(kChangedPosition);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    SetRotationWithoutNotification(rotation);
    SendTransformChanged(kChangedRotation);
}

void Transform::SetRotationSafe(const Quaternionf& rotation)
{
    SetRotationWithoutNotification(rotation);
    // Normalizes after the conversion to father space, so drift from the ancestors' rotations is
    // removed too, and before the notification, so that listeners read the final value.
    m_LocalRotation = NormalizeRotationSafe(m_LocalRotation);
    SendTransformChanged(kChangedRotation);
}

void Transform::SetPositionAndRotationSafeWithoutNotification(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionWithoutNotification(position);
    SetRotationWithoutNotification(rotation);
    m_LocalRotation = NormalizeRotationSafe(m_LocalRotation);
}

void Transform::SetPositionAndRotationSafe(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionAndRotationSafeWithoutNotification(position, rotation);
    // One message carries both flags, so listeners do not see the new position paired with the old
    // rotation.
    SendTransformChanged(kChangedPosition | kChangedRotation);
}

void Transform::SetPositionWithLocalOffset(const Vector3f& target, const Vector3f& offset)
{
    SetPosition(TransformPointWithLocalOffset(target, offset));
}

void Transform::SetWorldRotationAndScaleWithoutNotification(const Matrix3x3f& worldRotationAndScale)
{
    // With the scale at one, the world matrix holds only the ancestors and the local rotation, and
    // its inverse times the target leaves the missing local scale. Under a father of scale 2, a
    // target of 6 gives 3. The local rotation is kept, and anything off the diagonal is dropped.
    m_LocalScale = Vector3f::one;
    Matrix3x3f inverse = GetWorldRotationAndScale();
    inverse.Invert();
    const Matrix3x3f scale = inverse * worldRotationAndScale;
    m_LocalScale = Vector3f(scale[0], scale[4], scale[8]);
    // Has to follow the final scale, because matrix building chooses its branch by this type.
    RecalculateTransformType();
    m_ChangeStamp = NewChangeStamp();
}
