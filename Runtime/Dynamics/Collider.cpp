// Collider: the stored fields, where the shape lives (a body's actor or its own static actor), its flags,
// group, material and pose, re-parenting, and the message handlers of the collider classes.
#include "Runtime/Dynamics/Collider.h"

#include <cmath>
#include <limits>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/DynamicsUtility.h"
#include "Runtime/Dynamics/NxWrapperUtility.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// A collider's shape is built by the derived Create, which hands its description to
// FinalizeCreate; that attaches it to a body's actor or to a new static one. The actor's userData
// tells the two apart: it holds the Rigidbody, or null for a static actor, and Cleanup,
// GetRigidbody and SupportedMessagesDidChange depend on it. Setters store their value and also
// push it to a live shape, while a collider without one picks the value up at creation. Messages
// for layer, re-parenting and forced recreation enter through the small handlers below.
const char* const kCouldNotCreateActor =
    "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";

void OnLayersChanged(Object* receiver, int, MessageData&) { static_cast<Collider*>(receiver)->SetupLayer(); }
void OnForceRecreate(Object* receiver, int, MessageData&)
{
    static_cast<Collider*>(receiver)->CreateWithoutIgnoreAttach();
}
void OnColliderTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Collider*>(receiver)->TransformChanged(data.GetInt());
}

// An error with the collider as its context object.
void ErrorOn(const Object& context, const std::string& message)
{
    DebugStringToFile(message.c_str(), 0, "", __LINE__, kError, context.GetInstanceID());
}

// Checks the nine rotation entries as well as the translation, since one NaN or infinity is enough
// to spoil a pose.
bool IsFinitePose(const NxMat34& pose)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!std::isfinite(pose.M.m[r][c]))
                return false;
    return pose.t.isFinite();
}
} // namespace

Collider::Collider(ObjectMemLabel label, ObjectCreationMode mode)
    : Velto::Component(label, mode), m_IsTrigger(false), m_Enabled(true), m_Shape(nullptr)
{
}

Collider::~Collider()
{
    // Virtual dispatch stops at this class during destruction, so Collider's own Cleanup runs here
    // even if a derived class overrides it.
    Cleanup();
}

template<class TransferFunction>
void Collider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Whether the material is in the stream depends on the collider type, so a change to
    // SupportsMaterial also changes the serialized layout.
    if (SupportsMaterial())
        transfer.Transfer(m_Material, "m_Material", kDynamicsSimpleMeta);
    transfer.Transfer(m_IsTrigger, "m_IsTrigger", kDynamicsSimpleMeta);
    transfer.Transfer(m_Enabled, "m_Enabled", static_cast<TransferMetaFlags>(257));
    // The two bools above may leave the stream off its alignment, so it is realigned for whatever
    // follows.
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Collider)

void Collider::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(kColliderClassID, kLayerChanged, &OnLayersChanged, 0);
    Velto::GameObject::RegisterMessageHandler(kColliderClassID, kForceRecreateCollider, &OnForceRecreate, 0);
    // The handler reads its data with GetInt, so it is registered with an int parameter: the mask
    // of transform changes.
    Velto::GameObject::RegisterMessageHandler(kColliderClassID, kTransformChanged, &OnColliderTransformChanged,
                                              kMessageInt);
}

bool Collider::IsActiveAndEnabled() const
{
    Velto::GameObject* go = GetGameObjectPtr();
    return go && go->IsActive() && m_Enabled;
}

// ---------------------------------------------------------------------------------------------------
// Creation and removal

NxShape* Collider::CreateShapeIfNeeded()
{
    // Returns null when the collider is disabled or inactive, and also when Create fails, so
    // callers must check the result.
    if (!m_Shape && IsActiveAndEnabled())
        Create(nullptr);
    return m_Shape;
}

// Unlike ReCreate, this works without an existing shape and does not call Cleanup itself. The
// given body is passed over in the search for an owner.
void Collider::RecreateCollider(const Rigidbody* ignoreBody)
{
    if (IsActiveAndEnabled())
        Create(ignoreBody);
}

void Collider::CreateWithoutIgnoreAttach()
{
    if (IsActiveAndEnabled())
        Create(nullptr);
}

// Walks from the collider's own object towards the root, so the nearest body wins. If the parent
// holds A and the grandparent holds B, the result is A, or B when A is ignored or its object is
// inactive. Null means the shape needs a static actor.
Rigidbody* Collider::FindNewAttachedRigidbody(const Rigidbody* ignoreBody) const
{
    for (const Transform* walk = &GetGameObject().GetTransform(); walk; walk = walk->GetParent())
    {
        Velto::GameObject& go = walk->GetGameObject();
        Rigidbody* body = static_cast<Rigidbody*>(go.QueryComponentImplementation(kRigidbodyClassID));
        if (body && body != ignoreBody && go.IsActive())
            return body;
    }
    return nullptr;
}

// The body the shape sits on now. It can differ from FindNewAttachedRigidbody after re-parenting,
// and TransformChanged compares the two for that reason.
Rigidbody* Collider::GetRigidbody() const
{
    return m_Shape ? static_cast<Rigidbody*>(m_Shape->getActor().userData) : nullptr;
}

// Completes the derived class's description and creates the shape from it. m_Shape is overwritten
// without releasing an older shape, so that one must be gone before. On failure before creation
// m_Shape is left as it was, so callers must test it.
void Collider::FinalizeCreate(NxShapeDesc& desc, bool setMaterial, const Rigidbody* ignoreBody)
{
    NxScene* scene = GetDynamicsScene();
    if (!scene)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (m_IsTrigger)
    {
        desc.shapeFlags |= NX_TRIGGER_ENABLE;
        if (manager && !manager->GetRaycastsHitTriggers())
            desc.shapeFlags |= NX_SF_DISABLE_RAYCASTING;
    }
    Rigidbody* body = FindNewAttachedRigidbody(ignoreBody);
    // Lets code that gets a shape from the kit find its way back to the collider.
    desc.userData = this;
    if (setMaterial)
        desc.materialIndex = NxMaterialIndex(GetMaterialIndex());
    desc.group = NxCollisionGroup(GetGameObject().GetLayer());
    // Checked after the fields are filled in and before an actor exists, so a rejected description
    // leaves nothing to release.
    if (!desc.isValid())
    {
        ErrorOn(*this, "This collider has some illegal parameters. Choose 'Reset' in the component popup menu to "
                       "fix it.");
        return;
    }

    if (!body)
    {
        // No body description is set, which makes the actor static. Its userData stays null, and
        // that marks it as owned by this collider alone.
        NxActorDesc actorDesc;
        actorDesc.shapes.push_back(&desc);
        NxActor* actor = scene->createActor(actorDesc);
        if (!actor)
        {
            ErrorOn(*this, kCouldNotCreateActor);
            return;
        }
        m_Shape = actor->getShapes()[0];
        // The shape was made at the description's pose, so it is moved to the transform now. This
        // may remove the shape again if the pose is not finite; the next call copes with a null
        // m_Shape.
        FetchPoseFromTransform();
        SupportedMessagesDidChange(GetGameObject().GetSupportedMessages());
        return;
    }

    // Continuous-collision skeletons come with the kit's skeleton support for primitives.
    body->Create(true);
    // Fetched after Create, which is what gives the body its actor.
    NxActor* actor = body->GetActor();
    if (!actor)
    {
        ErrorOn(*this, kCouldNotCreateActor);
        return;
    }
    NxMat34 localPose;
    // A pose that is not finite creates no shape; the reason has then been reported through
    // SayPoseNotFinite.
    if (GetRelativeToParentPositionAndRotation(GetGameObject().GetTransform(), body->GetComponentTransform(),
                                               localPose))
    {
        desc.localPose = localPose;
        m_Shape = actor->createShape(desc);
    }
    // Triggers and ray-cast colliders leave the body's mass distribution as it is.
    if (!m_IsTrigger && !IsDerivedFrom(kRaycastColliderClassID))
        actor->updateMassFromShapes(0, body->GetMass());
}

// Undoes FinalizeCreate and may be called repeatedly, since a null m_Shape ends it at once.
void Collider::Cleanup()
{
    if (!m_Shape)
        return;
    NxShape* shape = m_Shape;
    // Cleared before the kit and the body are called, so code reached from there no longer finds
    // the dying shape.
    m_Shape = nullptr;
    NxActor& actor = shape->getActor();
    // Read while the shape still exists, but released at the end, once the shape that uses it is
    // gone.
    NxCCDSkeleton* skeleton = shape->getCCDSkeleton();
    // On a body just this one shape goes, since the actor may carry other colliders. A static
    // actor was made for this shape and goes with it.
    if (Rigidbody* body = static_cast<Rigidbody*>(actor.userData))
    {
        actor.releaseShape(*shape);
        // The body stays: it must not keep the removed collider's centre of mass and inertia.
        if (body->GetActor() == &actor)
            body->UpdateMassDistribution();
    }
    else
        actor.getScene().releaseActor(actor);
    if (skeleton && GetDynamicsSDK())
        GetDynamicsSDK()->releaseCCDSkeleton(*skeleton);
}

void Collider::ReCreate()
{
    // Only replaces an existing shape, so a disabled or inactive collider does not gain one this
    // way.
    if (!m_Shape)
        return;
    Cleanup();
    Create(nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Life cycle and settings

void Collider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (IsActiveAndEnabled())
    {
        // A shape that already exists was built from the earlier field values, so the loaded
        // material and trigger setting are pushed to it. The support test avoids the error
        // SetMaterial would report for types without a material.
        if (m_Shape)
        {
            if (SupportsMaterial())
                SetMaterial(m_Material);
            SetIsTrigger(m_IsTrigger);
        }
        CreateShapeIfNeeded();
    }
    else
        Cleanup();
}

void Collider::Deactivate(Velto::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    Cleanup();
}

void Collider::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    // The old shape goes in both directions. CreateShapeIfNeeded then builds a new one only if the
    // game object is active as well.
    Cleanup();
    CreateShapeIfNeeded();
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (!m_Shape)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    m_Shape->setFlag(NX_TRIGGER_ENABLE, trigger);
    // Passing false also clears the flag, so a collider that stops being a trigger can be hit by
    // rays again. Without a manager, triggers stay open to ray casts.
    m_Shape->setFlag(NX_SF_DISABLE_RAYCASTING, trigger && manager && !manager->GetRaycastsHitTriggers());
    RigidbodyMassDistributionChanged();
}

void Collider::SetMaterial(PPtr<PhysicMaterial> material)
{
    if (!SupportsMaterial())
        ErrorOn(*this, std::string("Setting the Material property is not supported for Colliders of type ") +
                           GetClassName() + ".");
    m_Material = material;
    if (m_Shape)
        m_Shape->setMaterial(NxMaterialIndex(GetMaterialIndex()));
}

// Turns a missing material and a negative index alike into 0, the kit's default material. An index
// of -1 gives 0, and 3 stays 3.
int Collider::GetMaterialIndex() const
{
    PhysicMaterial* material = m_Material.Resolve();
    return material ? std::max(material->GetMaterialIndex(), 0) : 0;
}

void Collider::SetupLayer()
{
    if (m_Shape)
        m_Shape->setGroup(NxCollisionGroup(GetGameObject().GetLayer()));
}

void Collider::RigidbodyMassDistributionChanged()
{
    if (Rigidbody* body = GetRigidbody())
        body->UpdateMassDistribution();
}

void Collider::SupportedMessagesDidChange(int mask)
{
    // Applies to static actors only; an actor with userData belongs to a Rigidbody and keeps its
    // group.
    if (!m_Shape || m_Shape->getActor().userData)
        return;
    NxActor& actor = m_Shape->getActor();
    // Stay is tested first, so a mask with both bits gives group 2, not 1.
    if (mask & kSupportsCollisionStay)
        actor.setGroup(2);
    else if (mask & kSupportsCollisionEnterExit)
        actor.setGroup(1);
    else
        actor.setGroup(0);
}

void Collider::GetBounds(Vector3f& center, Vector3f& extents) const
{
    // Without a shape the result is a box of no size at the transform's position, so callers still
    // get defined values.
    if (!m_Shape)
    {
        center = GetGameObject().GetTransform().GetPosition();
        extents = Vector3f(0, 0, 0);
        return;
    }
    NxBounds3 bounds;
    m_Shape->getWorldBounds(bounds);
    // The centre is the midpoint and the extents are half the size: min 2 and max 6 on an axis
    // give centre 4 and extent 2.
    center = NxToVec3((bounds.min + bounds.max) * 0.5f);
    extents = NxToVec3((bounds.max - bounds.min) * 0.5f);
}

bool Collider::Raycast(const Ray& ray, float distance, RaycastHit& hit) const
{
    if (!m_Shape)
        return false;
    // Only positive infinity is replaced; other distances pass through unchanged. The hit is
    // written only when the shape was struck.
    const float maxDistance = std::isinf(distance) && distance > 0 ? std::numeric_limits<float>::max() : distance;
    NxRaycastHit kitHit;
    if (!m_Shape->raycast(NxRay(Vec3ToNx(ray.m_Origin), Vec3ToNx(ray.m_Direction)), maxDistance, 0xFFFFFFFFu, kitHit, false))
        return false;
    NxToRaycastHit(kitHit, hit);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Poses

bool Collider::GetRelativeToParentPositionAndRotation(Transform& transform, Transform& bodyTransform,
                                                      NxMat34& localPose)
{
    // A collider on the body's own object gets the identity directly, without rounding errors from
    // inverting and multiplying the same rotation.
    if (&transform == &bodyTransform)
    {
        localPose = NxMat34();
        return true;
    }
    return GetRelativeToParentPositionAndRotationUtility(transform, bodyTransform, Vector3f(0, 0, 0), localPose);
}

bool Collider::GetRelativeToParentPositionAndRotationUtility(Transform& transform, Transform& bodyTransform,
                                                             const Vector3f& center, NxMat34& localPose)
{
    // The body's frame without scale: scale is baked into the shape's dimensions, never into a pose.
    Vector3f bodyPosition;
    Quaternionf bodyRotation;
    bodyTransform.GetPositionAndRotation(bodyPosition, bodyRotation);
    const Quaternionf inverse = Inverse(bodyRotation);
    // Takes the world offset from the body and turns it back by the body's rotation. With the body
    // at (10, 0, 0) turned 90 degrees about z, a point at (10, 2, 0) has offset (0, 2, 0) and
    // local position (2, 0, 0).
    const Vector3f position = RotateVectorByQuat(inverse, transform.TransformPoint(center) - bodyPosition);
    const Quaternionf rotation = inverse * transform.GetRotation();
    localPose = PoseToNx(position, rotation);
    if (!IsFinitePose(localPose))
        return SayPoseNotFinite(bodyTransform);
    return true;
}

void Collider::SayCannotCollide(const std::string& why, bool error)
{
    // Without a world (the data builder) nothing collides anyway; the builder has its own warning.
    if (m_CannotCollideSaid || GetDynamicsScene() == nullptr)
        return;
    // Set only when a message is really written, so a call made while there is no scene does not
    // use up the one report.
    m_CannotCollideSaid = true;
    const std::string message = Format("The %s of '%s' cannot collide: %s", GetClassName(),
                                       GetGameObject().GetName(), why.c_str());
    DebugStringToFile(message.c_str(), 0, "", __LINE__, error ? kError : kScriptingWarning, GetInstanceID());
}

// Returns false in both cases, so a pose method can report and fail in one statement. The wording
// depends on whether the body is on the collider's own object.
bool Collider::SayPoseNotFinite(Transform& bodyTransform)
{
    if (&bodyTransform == &GetGameObject().GetTransform())
        SayCannotCollide("its position or rotation is not a finite number (infinity or NaN)", true);
    else
        SayCannotCollide(Format("its place relative to its body '%s' is not a finite number (infinity or NaN)",
                                bodyTransform.GetGameObject().GetName()),
                         true);
    return false;
}

void Collider::FetchPoseFromTransform()
{
    FetchPoseFromTransformUtility(Vector3f(0, 0, 0));
}

// Places a shape on its own static actor, with the centre given in local space. Shapes on a body
// get a local pose instead, as PrimitiveTransformChanged shows.
void Collider::FetchPoseFromTransformUtility(const Vector3f& center)
{
    if (!m_Shape)
        return;
    const Transform& transform = GetGameObject().GetTransform();
    const NxMat34 pose = PoseToNx(transform.TransformPoint(center), transform.GetRotation());
    if (!IsFinitePose(pose))
    {
        // A shape placed at no number would stay where it was made, at the origin.
        SayCannotCollide("its position or rotation is not a finite number (infinity or NaN)", true);
        Cleanup();
        return;
    }
    m_Shape->setGlobalPose(pose);
}

void Collider::TransformChanged(int changeMask)
{
    if (!m_Shape || !(changeMask & Transform::kChangedParent))
        return;
    // Re-parenting matters only if it changes the owning body. Moving a collider between two
    // children of the same body keeps its shape.
    if (FindNewAttachedRigidbody(nullptr) != GetRigidbody())
        ReCreate();
}

void Collider::PrimitiveTransformChanged(int changeMask, const Vector3f& center)
{
    // The qualified call runs the base version directly and not a derived override. It may rebuild
    // or lose the shape, which is why m_Shape is tested afterwards.
    Collider::TransformChanged(changeMask);
    if (!m_Shape)
        return;
    if (Rigidbody* body = GetRigidbody())
    {
        NxMat34 localPose;
        // If the new pose is not finite, the shape keeps its previous local pose.
        if (GetRelativeToParentPositionAndRotationUtility(GetGameObject().GetTransform(), body->GetComponentTransform(),
                                                          center, localPose))
            m_Shape->setLocalPose(localPose);
        // A collider on a child object can shift against the body with a transform change, which
        // moves the centre of mass. On the body's own object they move together, so only a scale
        // change or the forced bit calls for an update.
        if (&body->GetGameObject() != &GetGameObject() || (changeMask & (Transform::kChangedScale | kForceMassUpdate)))
            RigidbodyMassDistributionChanged();
    }
    else
        FetchPoseFromTransformUtility(center);
    // Runs after the pose update, which can remove a static shape, so an implementation of
    // ScaleChanged must accept a null m_Shape.
    if (changeMask & Transform::kChangedScale)
        ScaleChanged();
}

void Collider::MassDistributionAfterRefit()
{
    // Triggers do not contribute to the body's mass, in line with FinalizeCreate.
    if (!m_IsTrigger)
        RigidbodyMassDistributionChanged();
}

void RegisterClass_Collider()
{
    RegisterInitializeClassCallback(kColliderClassID, &RegisterClassWithSuper<Collider>, &Collider::InitializeClass,
                                    nullptr, nullptr);
}
