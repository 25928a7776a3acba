// The box, sphere and capsule colliders: stored forms, world dimensions, and the live shape kept in step
// with setters and transform changes.
#include "Runtime/Dynamics/PrimitiveColliders.h"

#include <algorithm>
#include <cmath>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/DynamicsUtility.h"
#include "Runtime/Dynamics/NxWrapperUtility.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Turns locally stored sizes and centres into kit shapes and keeps those shapes current. Create
// fills a descriptor with world dimensions and passes it to FinalizeCreate; after that, size
// setters and ScaleChanged push new dimensions, while centre setters and TransformChanged push a
// new pose. Without a live m_Shape the setters only store their value, and the next Create picks
// it up. World dimensions are worked out from the transform's current scale on each use, never
// cached. This constant is the floor for sphere and capsule dimensions; box extents have none.
const float kMinDimension = 0.00001f;
// Passed by the SetCenter methods. It leaves out the scale bit, because moving the centre changes
// the pose and the mass distribution but not the dimensions.
const int kCenterChanged = Transform::kChangedPosition | Transform::kChangedRotation | Collider::kForceMassUpdate;
const char* const kIllegalParameters =
    "This collider has some illegal parameters. Choose 'Reset' in the component popup menu to fix it.";

// A live shape never takes a NaN or infinite dimension: the collider logs and keeps the old one.
bool FiniteDimensions(const Object& collider, const Vector3f& dimensions)
{
    // Callers skip the kit call on false. The setters have already stored the new value by then,
    // so it is only the live shape that stays at its earlier dimensions.
    if (std::isfinite(dimensions.x) && std::isfinite(dimensions.y) && std::isfinite(dimensions.z))
        return true;
    DebugStringToFile(kIllegalParameters, 0, "", __LINE__, kError, collider.GetInstanceID());
    return false;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Box

BoxCollider::BoxCollider(ObjectMemLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_Size(0, 0, 0), m_Center(0, 0, 0)
{
}

// One field list serves every transfer type: base data first, then alignment, then this class's
// own fields.
template<class TransferFunction>
void BoxCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Align();
    transfer.Transfer(m_Size, "m_Size", kDynamicsSimpleMeta);
    transfer.Transfer(m_Center, "m_Center");
}

IMPLEMENT_OBJECT_SERIALIZE(BoxCollider)

void BoxCollider::Reset()
{
    // These assignments go straight to the members and do not resize a live shape; SmartReset and
    // AwakeFromLoad use the setters, which do.
    Super::Reset();
    m_Size = Vector3f(1, 1, 1);
    m_Center = Vector3f(0, 0, 0);
}

// Renderer bounds come with the renderers; until then the reset values apply.
void BoxCollider::SmartReset()
{
    SetSize(Vector3f(1, 1, 1));
    SetCenter(Vector3f(0, 0, 0));
}

void BoxCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // Loading fills the members without going through the setters, so an existing shape is brought
    // up to date by passing each member to its own setter. With no shape there is nothing to
    // update.
    if (m_Shape)
    {
        SetSize(m_Size);
        SetCenter(m_Center);
    }
    Super::AwakeFromLoad(mode);
}

// A mirrored axis still gives a positive extent: size 2 under scale -3 gives 3. A scale of 0 gives
// exactly 0, which Create relies on when it counts flat axes.
Vector3f BoxCollider::GetGlobalExtents() const
{
    const Vector3f scale = GetGameObject().GetTransform().GetWorldScaleLossy();
    return Vector3f(std::fabs(m_Size.x * scale.x * 0.5f), std::fabs(m_Size.y * scale.y * 0.5f),
                    std::fabs(m_Size.z * scale.z * 0.5f));
}

void BoxCollider::Create(const Rigidbody* ignoreBody)
{
    // Calling Create on a live collider is a rebuild: the old shape is removed before a new one is
    // described.
    if (m_Shape)
        Cleanup();
    NxBoxShapeDesc desc;
    const Vector3f extents = GetGlobalExtents();
    desc.dimensions = Vec3ToNx(extents);
    // A flat box is a surface rays hit (a button's); a line or a point is nothing anything can meet.
    if (int(extents.x == 0.0f) + int(extents.y == 0.0f) + int(extents.z == 0.0f) >= 2)
        SayCannotCollide(Format("it has no size (its size %g x %g x %g times its scale is 0 on two axes or more)",
                                m_Size.x, m_Size.y, m_Size.z));
    // Reached even after SayCannotCollide, which reports the problem but does not stop creation.
    // Size (1, 0, 1) has one zero axis and goes unreported; (1, 0, 0) has two and is reported.
    FinalizeCreate(desc, true, ignoreBody);
}

// The stored size is untouched here; the extents differ because GetGlobalExtents reads the new
// scale. The mass step runs even when there is no box or its dimensions were refused.
void BoxCollider::ScaleChanged()
{
    NxBoxShape* box = m_Shape ? m_Shape->isBox() : nullptr;
    if (box && FiniteDimensions(*this, GetGlobalExtents()))
        box->setDimensions(Vec3ToNx(GetGlobalExtents()));
    MassDistributionAfterRefit();
}

bool BoxCollider::GetRelativeToParentPositionAndRotation(Transform& transform, Transform& bodyTransform,
                                                         NxMat34& localPose)
{
    return GetRelativeToParentPositionAndRotationUtility(transform, bodyTransform, m_Center, localPose);
}

void BoxCollider::TransformChanged(int changeMask)
{
    PrimitiveTransformChanged(changeMask, m_Center);
}

void BoxCollider::FetchPoseFromTransform()
{
    FetchPoseFromTransformUtility(m_Center);
}

// The member is stored first because GetGlobalExtents reads it; pushing before storing would send
// the old size. Mass is recalculated only if the shape really took the new dimensions.
void BoxCollider::SetSize(const Vector3f& size)
{
    m_Size = size;
    NxBoxShape* box = m_Shape ? m_Shape->isBox() : nullptr;
    if (box && FiniteDimensions(*this, GetGlobalExtents()))
    {
        box->setDimensions(Vec3ToNx(GetGlobalExtents()));
        RigidbodyMassDistributionChanged();
    }
}

// The centre is part of the shape's pose, not its dimensions, so it reaches the kit through
// TransformChanged.
void BoxCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Shape)
        TransformChanged(kCenterChanged);
}

// ---------------------------------------------------------------------------------------------------
// Sphere

SphereCollider::SphereCollider(ObjectMemLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_Radius(0.5f), m_Center(0, 0, 0)
{
}

template<class TransferFunction>
void SphereCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Align();
    transfer.Transfer(m_Radius, "m_Radius", kDynamicsSimpleMeta);
    transfer.Transfer(m_Center, "m_Center");
}

IMPLEMENT_OBJECT_SERIALIZE(SphereCollider)

void SphereCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Center = Vector3f(0, 0, 0);
}

// Uses the setters, so a live sphere follows at once.
void SphereCollider::SmartReset()
{
    SetRadius(0.5f);
    SetCenter(Vector3f(0, 0, 0));
}

void SphereCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_Shape)
    {
        SetRadius(m_Radius);
        SetCenter(m_Center);
    }
    Super::AwakeFromLoad(mode);
}

// A sphere cannot stretch, so the largest scale wins: radius 0.5 under scale (1, -4, 2) gives 2.
// The argument order in the last std::max matters: a NaN radius passes through it and is caught by
// FiniteDimensions, whereas with the arguments swapped it would become kMinDimension.
float SphereCollider::GetScaledRadius() const
{
    const Vector3f s = GetGameObject().GetTransform().GetWorldScaleLossy();
    const float largest = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    return std::max(std::fabs(m_Radius * largest), kMinDimension);
}

Vector3f SphereCollider::GetGlobalCenter() const
{
    return GetGameObject().GetTransform().TransformPoint(m_Center);
}

void SphereCollider::GetBounds(Vector3f& center, Vector3f& extents) const
{
    // Without a shape the base class answers. With one, the bounds come from the transform and
    // stored radius, without asking the kit.
    if (!m_Shape)
    {
        Collider::GetBounds(center, extents);
        return;
    }
    center = GetGlobalCenter();
    const float r = GetScaledRadius();
    extents = Vector3f(r, r, r);
}

void SphereCollider::Create(const Rigidbody* ignoreBody)
{
    if (m_Shape)
        Cleanup();
    NxSphereShapeDesc desc;
    desc.radius = GetScaledRadius();
    // GetScaledRadius never returns less than the floor, so a zero radius arrives here as exactly
    // kMinDimension; a test against 0 would miss it. The sphere is still created at that tiny
    // radius.
    if (desc.radius <= kMinDimension)
        SayCannotCollide("its radius times its scale is 0");
    FinalizeCreate(desc, true, ignoreBody);
}

void SphereCollider::ScaleChanged()
{
    NxSphereShape* sphere = m_Shape ? m_Shape->isSphere() : nullptr;
    // FiniteDimensions takes three values, so the unused two are filled with zeros, which always
    // pass.
    if (sphere && FiniteDimensions(*this, Vector3f(GetScaledRadius(), 0, 0)))
        sphere->setRadius(GetScaledRadius());
    MassDistributionAfterRefit();
}

bool SphereCollider::GetRelativeToParentPositionAndRotation(Transform& transform, Transform& bodyTransform,
                                                            NxMat34& localPose)
{
    return GetRelativeToParentPositionAndRotationUtility(transform, bodyTransform, m_Center, localPose);
}

void SphereCollider::TransformChanged(int changeMask)
{
    PrimitiveTransformChanged(changeMask, m_Center);
}

void SphereCollider::FetchPoseFromTransform()
{
    FetchPoseFromTransformUtility(m_Center);
}

// Same order as BoxCollider::SetSize: store, check the scaled result, push it, then update the
// mass.
void SphereCollider::SetRadius(float radius)
{
    m_Radius = radius;
    NxSphereShape* sphere = m_Shape ? m_Shape->isSphere() : nullptr;
    if (sphere && FiniteDimensions(*this, Vector3f(GetScaledRadius(), 0, 0)))
    {
        sphere->setRadius(GetScaledRadius());
        RigidbodyMassDistributionChanged();
    }
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Shape)
        TransformChanged(kCenterChanged);
}

// ---------------------------------------------------------------------------------------------------
// Capsule

CapsuleCollider::CapsuleCollider(ObjectMemLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_Radius(0.5f), m_Height(1), m_Direction(1), m_Center(0, 0, 0)
{
}

template<class TransferFunction>
void CapsuleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Radius, "m_Radius", kDynamicsSimpleMeta);
    transfer.Transfer(m_Height, "m_Height", kDynamicsSimpleMeta);
    transfer.Transfer(m_Direction, "m_Direction");
    transfer.Transfer(m_Center, "m_Center");
}

IMPLEMENT_OBJECT_SERIALIZE(CapsuleCollider)

void CapsuleCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 1;
    m_Direction = 1;
    m_Center = Vector3f(0, 0, 0);
}

void CapsuleCollider::SmartReset()
{
    // The radius is set before the height because GetKitHeight subtracts twice the stored radius;
    // the height pushed last is then worked out from the new radius.
    SetRadius(0.5f);
    SetHeight(1);
    SetCenter(Vector3f(0, 0, 0));
}

void CapsuleCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // The direction has no kit setter here: SetDirection only stores it. It reaches the shape as
    // part of the rotation from CalculateTransform, which the TransformChanged calls below apply.
    if (m_Shape)
    {
        SetRadius(m_Radius);
        SetHeight(m_Height);
        SetCenter(m_Center);
        TransformChanged(kForceMassUpdate);
    }
    Super::AwakeFromLoad(mode);
}

// Takes the larger of the x and z scales, while GetKitHeight takes y; neither looks at
// m_Direction. Radius 0.5 under scale (2, 1, 3) gives 1.5.
float CapsuleCollider::GetKitRadius() const
{
    const Vector3f s = GetGameObject().GetTransform().GetWorldScaleLossy();
    return std::max(m_Radius * std::max(std::fabs(s.x), std::fabs(s.z)), kMinDimension);
}

float CapsuleCollider::GetKitHeight() const
{
    const Vector3f s = GetGameObject().GetTransform().GetWorldScaleLossy();
    const float r = m_Radius * std::max(std::fabs(s.x), std::fabs(s.z));
    const float h = std::max(std::fabs(m_Height * s.y), kMinDimension) - 2 * r;
    return std::max(h, kMinDimension);
}

void CapsuleCollider::CalculateTransform(Vector3f& position, Quaternionf& rotation) const
{
    const Transform& transform = GetGameObject().GetTransform();
    position = transform.TransformPoint(m_Center);
    // The kit capsule lies along its own Y axis: turn it onto the chosen direction, in local space.
    Quaternionf turn(1, 0, 0, -4.371139e-8f);
    // A quarter turn about Z lays the Y axis along X, and one about X lays it along Z. Which end
    // points forward does not matter, since both caps are alike. Values other than 0 and 2 keep
    // the initial turn.
    if (m_Direction == 0)
        turn = AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.5707964f);
    else if (m_Direction == 2)
        turn = AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.5707964f);
    // The turn stands on the right so that it applies before the object's rotation; swapped, it
    // would turn the capsule about the world axes.
    rotation = transform.GetRotation() * turn;
}

void CapsuleCollider::GetBounds(Vector3f& center, Vector3f& extents) const
{
    if (!m_Shape)
    {
        Collider::GetBounds(center, extents);
        return;
    }
    Vector3f position;
    Quaternionf rotation;
    CalculateTransform(position, rotation);
    const float h = GetKitHeight();
    // The two points are the cap centres. The box around them, widened by the radius on every
    // axis, holds the whole capsule at any tilt: upright with h = 1 and r = 0.5, the extents are
    // (0.5, 1, 0.5).
    const Vector3f p0 = position + RotateVectorByQuat(rotation, Vector3f(0, -h / 2, 0));
    const Vector3f p1 = position + RotateVectorByQuat(rotation, Vector3f(0, h / 2, 0));
    const float r = GetKitRadius();
    center = (p0 + p1) * 0.5f;
    extents = Vector3f(std::fabs(p1.x - p0.x) * 0.5f + r, std::fabs(p1.y - p0.y) * 0.5f + r,
                       std::fabs(p1.z - p0.z) * 0.5f + r);
}

void CapsuleCollider::Create(const Rigidbody* ignoreBody)
{
    if (m_Shape)
        Cleanup();
    NxCapsuleShapeDesc desc;
    desc.radius = GetKitRadius();
    desc.height = GetKitHeight();
    // Only the radius is tested. A height at the floor still leaves two caps, and so a solid that
    // can be hit.
    if (desc.radius <= kMinDimension)
        SayCannotCollide("its radius times its scale is 0");
    FinalizeCreate(desc, true, ignoreBody);
}

void CapsuleCollider::ScaleChanged()
{
    NxCapsuleShape* capsule = m_Shape ? m_Shape->isCapsule() : nullptr;
    // Radius and height are checked together before either is pushed, so a bad value in one cannot
    // leave the shape half updated.
    if (capsule && FiniteDimensions(*this, Vector3f(GetKitRadius(), GetKitHeight(), 0)))
    {
        capsule->setRadius(GetKitRadius());
        capsule->setHeight(GetKitHeight());
    }
    MassDistributionAfterRefit();
}

// The first parameter is unnamed because CalculateTransform reads the collider's own game object.
bool CapsuleCollider::GetRelativeToParentPositionAndRotation(Transform&, Transform& bodyTransform,
                                                             NxMat34& localPose)
{
    Vector3f position;
    Quaternionf rotation;
    CalculateTransform(position, rotation);
    Vector3f bodyPosition;
    Quaternionf bodyRotation;
    bodyTransform.GetPositionAndRotation(bodyPosition, bodyRotation);
    const Quaternionf inverse = Inverse(bodyRotation);
    // The world offset is turned into the body's frame but not divided by its scale, so it stays
    // in world units. An unrotated body at (1, 0, 0) and a capsule at (1, 2, 0) give (0, 2, 0).
    localPose = PoseToNx(RotateVectorByQuat(inverse, position - bodyPosition), inverse * rotation);
    // The offset and the rotation's diagonal are tested before the pose can reach the kit;
    // TransformChanged calls setLocalPose only on a true result.
    if (!localPose.t.isFinite() || !std::isfinite(localPose.M.m[0][0]) || !std::isfinite(localPose.M.m[1][1]) ||
        !std::isfinite(localPose.M.m[2][2]))
        return SayPoseNotFinite(bodyTransform);
    return true;
}

void CapsuleCollider::TransformChanged(int changeMask)
{
    Collider::TransformChanged(changeMask);
    if (!m_Shape)
        return;
    // With a body, the shape moves relative to that body's actor; without one, the shape's own
    // actor is moved instead.
    if (Rigidbody* body = GetRigidbody())
    {
        NxMat34 localPose;
        if (GetRelativeToParentPositionAndRotation(GetGameObject().GetTransform(), body->GetComponentTransform(),
                                                   localPose))
            m_Shape->setLocalPose(localPose);
        // A collider on the body's own object moves along with it, so plain movement leaves the
        // mass distribution alone and only a scale change or a forced update counts. On another
        // object, any change may shift the shape relative to the body.
        if (&body->GetGameObject() != &GetGameObject() || (changeMask & (Transform::kChangedScale | kForceMassUpdate)))
            RigidbodyMassDistributionChanged();
    }
    else
        FetchPoseFromTransform();
    if (changeMask & Transform::kChangedScale)
        ScaleChanged();
}

void CapsuleCollider::FetchPoseFromTransform()
{
    if (!m_Shape)
        return;
    Vector3f position;
    Quaternionf rotation;
    CalculateTransform(position, rotation);
    // This moves the whole actor, not just the shape, which is why TransformChanged takes this
    // path only when there is no rigidbody.
    NxActor& actor = m_Shape->getActor();
    actor.setGlobalPosition(Vec3ToNx(position));
    actor.setGlobalOrientationQuat(QuatToNx(rotation));
}

void CapsuleCollider::SetRadius(float radius)
{
    m_Radius = radius;
    NxCapsuleShape* capsule = m_Shape ? m_Shape->isCapsule() : nullptr;
    if (capsule && FiniteDimensions(*this, Vector3f(GetKitRadius(), 0, 0)))
    {
        capsule->setRadius(GetKitRadius());
        RigidbodyMassDistributionChanged();
    }
}

// The value stored is the full local height, while the one pushed is GetKitHeight's distance
// between the cap centres.
void CapsuleCollider::SetHeight(float height)
{
    m_Height = height;
    NxCapsuleShape* capsule = m_Shape ? m_Shape->isCapsule() : nullptr;
    if (capsule && FiniteDimensions(*this, Vector3f(GetKitHeight(), 0, 0)))
    {
        capsule->setHeight(GetKitHeight());
        RigidbodyMassDistributionChanged();
    }
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Shape)
        TransformChanged(kCenterChanged);
}

// Passes RegisterClassWithSuper as a callback under the class ID rather than calling it here. The
// box and sphere functions below follow the same pattern.
void RegisterClass_CapsuleCollider()
{
    RegisterInitializeClassCallback(kCapsuleColliderClassID, &RegisterClassWithSuper<CapsuleCollider>, nullptr,
                                    nullptr, nullptr);
}

void RegisterClass_BoxCollider()
{
    RegisterInitializeClassCallback(kBoxColliderClassID, &RegisterClassWithSuper<BoxCollider>, nullptr, nullptr,
                                    nullptr);
}

void RegisterClass_SphereCollider()
{
    RegisterInitializeClassCallback(kSphereColliderClassID, &RegisterClassWithSuper<SphereCollider>, nullptr,
                                    nullptr, nullptr);
}
