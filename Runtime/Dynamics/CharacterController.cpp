// CharacterController: the stored form, the kit capsule controller and its shared manager and hit report,
// moves with their hit messages and transform write-back, resizing, teleports and root motion.
#include "Runtime/Dynamics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/DynamicsUtility.h"
#include "Runtime/Dynamics/NxWrapperUtility.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Serialize/SerializeUtility.h"

namespace
{
// Floor for the world radius and cylinder height, so that a zero scale or a height below twice the
// radius still gives the kit positive sizes.
const float kMinExtent = 0.00001f;

// The script `ControllerColliderHit`: header, then its fields in declaration order.
struct ScriptingControllerColliderHit
{
    // MakeScriptHit lays this struct over a managed object, so the two header pointers and the
    // order and types of the fields must match the script class exactly.
    void* header[2];
    ScriptingObjectPtr controller;
    ScriptingObjectPtr collider;
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength;
    int push;
};

// Records the controller's hits for the move that caused them; never asks the kit to push.
class ControllerHitReport : public NxUserControllerHitReport
{
public:
    // Runs while the kit is still moving the controller, so it only stores the hit. Move sends the
    // messages after the kit's call has returned, which keeps scripts from changing the controller
    // in the middle of a move.
    NxControllerAction onShapeHit(const NxControllerShapeHit& hit) override
    {
        // The cast relies on Create having put the CharacterController pointer itself into the
        // description's userData.
        CharacterController* controller =
            hit.controller ? static_cast<CharacterController*>(hit.controller->getUserData()) : nullptr;
        // An object with no receiver for the message records nothing, which saves building a
        // script object for each hit later.
        Velto::GameObject* go = controller ? controller->GetGameObjectPtr() : nullptr;
        if (!go || !go->WillHandleMessage(kControllerColliderHit))
            return NX_ACTION_NONE;
        RecordedControllerColliderHit record{};
        record.collider = hit.shape ? static_cast<Collider*>(hit.shape->userData) : nullptr;
        record.point = Vector3f(float(hit.worldPos.x), float(hit.worldPos.y), float(hit.worldPos.z));
        record.normal = NxToVec3(hit.worldNormal);
        record.motionDirection = NxToVec3(hit.dir);
        record.motionLength = hit.length;
        hits.push_back(record);
        return NX_ACTION_NONE;
    }
    NxControllerAction onControllerHit(const NxControllersHit&) override { return NX_ACTION_NONE; }

    std::vector<RecordedControllerColliderHit> hits;
};

// Both globals are made and released together and shared by all controllers. While they are null,
// Create makes no controller and Move returns 0.
NxControllerManager* s_ControllerManager = nullptr;
ControllerHitReport* s_HitReport = nullptr;

// The unchecked cast holds because InitializeClass registers this handler for the controller's
// class ID. A disabled controller leaves the motion untouched, with didApply as the sender set it.
void OnAnimatorMove(Object* receiver, int, MessageData& data)
{
    CharacterController& controller = *static_cast<CharacterController*>(receiver);
    if (RootMotionData* motion = data.GetPointer<RootMotionData>(); motion && controller.GetEnabled())
        controller.ApplyRootMotion(*motion);
}

NxExtendedVec3 ToExtended(const Vector3f& v)
{
    return NxExtendedVec3(double(v.x), double(v.y), double(v.z));
}

// The layers the game object's layer collides with.
NxU32 ActiveGroups(int layer)
{
    // With no physics manager there is no ignore table to ask, so all 32 layers count as
    // colliding.
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (!manager)
        return 0xFFFFFFFFu;
    NxU32 mask = 0;
    // Bit n stands for layer n: if only layer 2 is ignored, the mask is 0xFFFFFFFB.
    for (int other = 0; other < 32; ++other)
        if (!manager->GetIgnoreLayerCollision(layer, other))
            mask |= 1u << other;
    return mask;
}

// Answers null when there is no script manager or the hit class was not found; Move then still
// sends the message, with a null parameter.
ScriptingObjectPtr MakeScriptHit(CharacterController& controller, const RecordedControllerColliderHit& hit)
{
    MonoManager* mono = GetMonoManagerPtr();
    ScriptingClassPtr klass = mono ? mono->GetCommonClasses().controllerColliderHit : nullptr;
    if (!klass)
        return nullptr;
    // Made without running a constructor; the fields are filled in their declared order.
    ScriptingObjectPtr object = scripting_object_new(klass);
    ScriptingControllerColliderHit& record = *reinterpret_cast<ScriptingControllerColliderHit*>(object);
    record.controller = Scripting::ScriptingWrapperFor(&controller);
    record.collider = Scripting::ScriptingWrapperFor(hit.collider);
    record.point = hit.point;
    record.normal = hit.normal;
    record.moveDirection = hit.motionDirection;
    record.moveLength = hit.motionLength;
    record.push = 0;
    return object;
}
} // namespace

CharacterController::CharacterController(ObjectMemLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_Height(2), m_Radius(0.3f), m_SlopeLimit(45), m_StepOffset(0.3f), m_SkinWidth(0.08f),
      m_MinMoveDistance(0), m_Center(0, 0, 0), m_Controller(nullptr), m_DetectCollisions(true), m_VerticalSpeed(0),
      m_Velocity(0, 0, 0), m_CollisionFlags(0)
{
}

CharacterController::~CharacterController()
{
    // The base destructor would release the controller's shape as if it were a collider's own.
    Cleanup();
}

template<class TransferFunction>
void CharacterController::Transfer(TransferFunction& transfer)
{
    // Stored after the component fields: no material, trigger or enabled flag.
    Velto::Component::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Height, "m_Height", kDynamicsSimpleMeta);
    transfer.Transfer(m_Radius, "m_Radius", kDynamicsSimpleMeta);
    transfer.Transfer(m_SlopeLimit, "m_SlopeLimit", kDynamicsSimpleMeta);
    transfer.Transfer(m_StepOffset, "m_StepOffset", kDynamicsSimpleMeta);
    transfer.Transfer(m_SkinWidth, "m_SkinWidth", kDynamicsSimpleMeta);
    transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
    transfer.Transfer(m_Center, "m_Center");
    if (transfer.IsReading())
    {
        // The fallback numbers repeat the defaults in the constructor and in Reset; a changed
        // default has to be changed in all three places.
        RepairNonFinite(m_Height, 2, "CharacterController", "m_Height");
        RepairNonFinite(m_Radius, 0.3f, "CharacterController", "m_Radius");
        RepairNonFinite(m_SlopeLimit, 45, "CharacterController", "m_SlopeLimit");
        RepairNonFinite(m_StepOffset, 0.3f, "CharacterController", "m_StepOffset");
        RepairNonFinite(m_SkinWidth, 0.08f, "CharacterController", "m_SkinWidth");
        RepairNonFinite(m_MinMoveDistance, 0, "CharacterController", "m_MinMoveDistance");
        RepairNonFinite(m_Center.x, 0, "CharacterController", "m_Center.x");
        RepairNonFinite(m_Center.y, 0, "CharacterController", "m_Center.y");
        RepairNonFinite(m_Center.z, 0, "CharacterController", "m_Center.z");
    }
}

IMPLEMENT_OBJECT_SERIALIZE(CharacterController)

void CharacterController::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(kCharacterControllerClassID, kAnimatorMoveBuiltin, &OnAnimatorMove,
                                              kMessageRootMotion);
}

void CharacterController::CreateControllerManager()
{
    if (s_ControllerManager)
        return;
    s_ControllerManager = NxCreateControllerManager();
    s_HitReport = new ControllerHitReport();
}

void CharacterController::CleanupControllerManager()
{
    // The manager goes before the hit report, because its controllers were given the report as
    // their callback. Components should have run Cleanup by now: once the manager pointer is null,
    // Cleanup no longer releases anything in the kit.
    if (s_ControllerManager)
        NxReleaseControllerManager(s_ControllerManager);
    s_ControllerManager = nullptr;
    delete s_HitReport;
    s_HitReport = nullptr;
}

// Writes the fields directly, so a live controller keeps its size; SmartReset uses the setters,
// which resize it.
void CharacterController::Reset()
{
    m_Height = 2;
    m_Radius = 0.3f;
    m_SlopeLimit = 45;
    m_StepOffset = 0.3f;
    m_SkinWidth = 0.08f;
    m_MinMoveDistance = 0;
    m_Center = Vector3f(0, 0, 0);
}

// Renderer bounds come with the renderers; until then the fallback size applies.
void CharacterController::SmartReset()
{
    // At scale 1 this gives a capsule 2 units tall in all: two caps of 0.5 and a cylinder of 2 - 2
    // * 0.5 = 1.
    SetRadius(0.5f);
    SetHeight(2);
}

void CharacterController::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // Create replaces a controller that already exists, so loading new values into an active
    // object rebuilds it with them. An inactive object gets none here.
    Velto::GameObject* go = GetGameObjectPtr();
    if (go && go->IsActive())
        Create(nullptr);
    Super::AwakeFromLoad(mode);
}

void CharacterController::SetIsTrigger(bool trigger)
{
    if (trigger)
        DebugStringToFile("A Character Controller cannot be a trigger.", 0, "", __LINE__, kError, GetInstanceID());
    // The flag stays false whatever was asked for; a request for true is only logged.
    m_IsTrigger = false;
}

// A capsule is round, so the radius follows the larger of the two horizontal scales, while the
// height follows y. The height field spans the caps too, so both radii come off it. Radius 0.3 and
// height 2 at scale (1, 2, 3) give r = 0.9 and h = 4, so the result is (0.9, 2.2).
Vector2f CharacterController::GetGlobalExtents() const
{
    const Vector3f scale = GetGameObject().GetTransform().GetWorldScaleLossy();
    const float r = m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
    const float h = std::max(std::fabs(m_Height * scale.y), kMinExtent);
    // Radius 0.5 with height 0.5 would leave a cylinder of 0.5 - 1 = -0.5; the floor turns the
    // capsule into nearly a sphere instead.
    return Vector2f(std::max(r, kMinExtent), std::max(h - 2 * r, kMinExtent));
}

Vector3f CharacterController::GetWorldCenterPosition() const
{
    return GetGameObject().GetTransform().TransformPoint(m_Center);
}

void CharacterController::GetBounds(Vector3f& center, Vector3f& extents) const
{
    if (!m_Controller)
    {
        Collider::GetBounds(center, extents);
        return;
    }
    const Vector2f e = GetGlobalExtents();
    center = GetWorldCenterPosition();
    // Half the cylinder plus one cap: (0.9, 2.2) gives a half-height of 1.1 + 0.9 = 2. The
    // object's rotation plays no part, since the capsule always stands along Y.
    extents = Vector3f(e.x, e.y * 0.5f + e.x, e.x);
}

float CharacterController::GetKitSlopeLimit() const
{
    // 45 degrees gives about 0.707. Beyond 90 degrees the cosine turns negative and is held at 0.
    return std::max(std::cos(m_SlopeLimit / 360.0f * 2.0f * 3.1415927f), 0.0f);
}

// Builds the controller from the current fields, replacing an earlier one. The body argument is
// ignored, because the kit gives the controller an actor of its own. When there is no scene or
// manager, nothing changes; when the kit refuses, m_Controller ends up null, which the other
// methods check for.
void CharacterController::Create(const Rigidbody*)
{
    NxScene* scene = GetDynamicsScene();
    if (!scene || !s_ControllerManager)
        return;
    const Vector2f extents = GetGlobalExtents();
    NxCapsuleControllerDesc desc;
    desc.position = ToExtended(GetWorldCenterPosition());
    desc.upDirection = NX_Y;
    // Slope limit, step offset and skin width reach the kit only through this description. Their
    // setters just store a value, which counts from the next creation on.
    desc.slopeLimit = GetKitSlopeLimit();
    desc.skinWidth = m_SkinWidth;
    desc.stepOffset = m_StepOffset;
    desc.callback = s_HitReport;
    desc.interactionFlag = NXIF_INTERACTION_USE_FILTER;
    desc.userData = this;
    desc.radius = extents.x;
    desc.height = extents.y;
    desc.climbingMode = CLIMB_CONSTRAINED;
    if (m_Controller)
        Cleanup();
    m_Controller = s_ControllerManager->createController(scene, desc);
    if (!m_Controller)
        return;
    NxActor* actor = m_Controller->getActor();
    // m_Shape is borrowed from the controller's actor, which is why Cleanup only clears the
    // pointer and leaves the release to the manager.
    m_Shape = actor && actor->getNbShapes() > 0 ? actor->getShapes()[0] : nullptr;
    if (m_Shape)
    {
        // The hit report reads this pointer to name the collider that was touched. The group must
        // equal the layer, as the mask from ActiveGroups has one bit per layer.
        m_Shape->userData = this;
        m_Shape->setGroup(NxCollisionGroup(GetGameObject().GetLayer()));
    }
    m_Controller->setCollision(m_DetectCollisions);
}

void CharacterController::Cleanup()
{
    if (!m_Controller)
        return;
    // The members are cleared before the release, so code that runs during it already sees a
    // component without a controller. Move relies on the null pointer to notice a cleanup made by
    // a message receiver.
    NxController* controller = m_Controller;
    m_Controller = nullptr;
    m_Shape = nullptr;
    if (s_ControllerManager)
        s_ControllerManager->releaseController(*controller);
}

void CharacterController::Resize()
{
    // Without a controller the new sizes wait in the fields until Create reads them.
    if (!m_Controller)
        return;
    const Vector2f extents = GetGlobalExtents();
    m_Controller->setRadius(extents.x);
    m_Controller->setHeight(extents.y);
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    Resize();
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    Resize();
}

void CharacterController::ScaleChanged()
{
    Resize();
}

void CharacterController::TransformChanged(int changeMask)
{
    if (!m_Controller)
        return;
    // The mask can carry both changes at once, so each bit is tested on its own.
    if (changeMask & Transform::kChangedScale)
        Resize();
    if (changeMask & Transform::kChangedPosition)
    {
        // A position set from outside is a teleport: the controller is placed directly instead of
        // being swept there, and the fall speed built up so far is dropped.
        m_Controller->setPosition(ToExtended(GetWorldCenterPosition()));
        m_VerticalSpeed = 0;
    }
}

// Lets the kit sweep the capsule, delivers the hits recorded on the way, then stores flags and
// velocity and writes the position back to the transform. Receivers may call Move again or destroy
// things, so state is checked again after each message.
int CharacterController::Move(const Vector3f& motion)
{
    if (!m_Controller || !s_HitReport)
        return 0;
    const NxExtendedVec3 before = m_Controller->getDebugPosition();
    // The kit caches the geometry around a controller; this drops the cache so that colliders
    // changed since the last move are seen.
    m_Controller->reportSceneChanged();
    NxU32 flags = 0;
    m_Controller->move(Vec3ToNx(motion), ActiveGroups(GetGameObject().GetLayer()), m_MinMoveDistance, flags, 1.0f,
                       nullptr);

    // The loop still needs this component while receivers run. The earlier value is restored
    // rather than false, so that a nested Move does not lift the guard of the outer one.
    const bool guard = GetDisableImmediateDestruction();
    SetDisableImmediateDestruction(true);
    // Moves made from inside a message start with an empty list.
    std::vector<RecordedControllerColliderHit> hits;
    hits.swap(s_HitReport->hits);
    for (const RecordedControllerColliderHit& hit : hits)
    {
        MessageData data;
        data.type = kMessageScriptObject;
        data.scriptParameter = MakeScriptHit(*this, hit);
        GetGameObject().SendMessageAny(kControllerColliderHit, data);
        if (!m_Controller)
        {
            // A receiver cleaned the controller up: the move ends here, the transform stays.
            SetDisableImmediateDestruction(guard);
            return int(flags);
        }
    }
    SetDisableImmediateDestruction(guard);

    m_CollisionFlags = int(flags);
    // Landing ends a fall, but an upward speed is kept, so a jump that starts while touching the
    // ground is not cancelled.
    if ((flags & NXCC_COLLISION_DOWN) && m_VerticalSpeed < 0)
        m_VerticalSpeed = 0;
    const NxExtendedVec3& after = m_Controller->getFilteredPosition();
    const Vector3f position(float(after.x), float(after.y), float(after.z));
    const Vector3f previous(float(before.x), float(before.y), float(before.z));
    TimeManager* time = GetTimeManagerPtr();
    // Measures the distance really covered, not the one asked for: 0.1 units in a 0.02 s step give
    // 0.1 * 50 = 5, and a blocked move gives about 0. Without a time manager the velocity is zero.
    m_Velocity = (position - previous) * (time ? time->GetInvDeltaTime() : 0.0f);

    // The controller must not hear about its own move.
    MessageHandler& handler = Velto::GameObject::GetMessageHandler();
    // TransformChanged would take the write-back for a teleport and zero m_VerticalSpeed on each
    // move. The switch is set for the whole class, so it must be turned on again straight after
    // the write.
    handler.SetMessageEnabled(kCharacterControllerClassID, kTransformChanged.messageID, false);
    // The kit's position is the capsule centre, so m_Center has to be taken out to place the
    // object itself.
    GetGameObject().GetTransform().SetPositionWithLocalOffset(position, m_Center);
    handler.SetMessageEnabled(kCharacterControllerClassID, kTransformChanged.messageID, true);
    return int(flags);
}

void CharacterController::ApplyRootMotion(RootMotionData& motion)
{
    TimeManager* time = GetTimeManagerPtr();
    const float dt = time ? time->GetDeltaTime() : 0.0f;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // Gravity adds up over calls until a landing or a teleport zeroes it, even while the weight is
    // 0.
    m_VerticalSpeed += dt * (manager ? manager->GetGravity().y : 0.0f);
    const float w = std::clamp(motion.gravityWeight, 0.0f, 1.0f);
    Vector3f step = motion.deltaPosition;
    // Weight 1 uses gravity alone and weight 0 the animated height alone. From rest with gravity
    // -9.81 and dt 0.02, the speed becomes -0.1962 and the full-weight step -0.003924.
    step.y = dt * m_VerticalSpeed * w + step.y * (1 - w);
    Move(step);
    // Needs no message guard, since TransformChanged acts only on the scale and position bits.
    GetGameObject().GetTransform().SetRotation(motion.targetRotation);
    motion.didApply = true;
}

void RegisterClass_CharacterController()
{
    RegisterInitializeClassCallback(kCharacterControllerClassID, &RegisterClassWithSuper<CharacterController>,
                                    &CharacterController::InitializeClass, nullptr, nullptr);
}
