// Collider2D: fixture life (creation, clean-up, re-creation), the choice of the carrying body and frame,
// the fixture definition's material and trigger, and the reactions to transform and layer changes.
#include "Runtime/Physics2D/Collider2D.h"

#include "External/Box2D/Box2D/Collision/Shapes/b2Shape.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2Fixture.h"
#include "External/Box2D/Box2D/Dynamics/b2World.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferUtility.h"

// Manages fixtures as disposable products of the collider's settings: a change of shape, trigger,
// parent or transform destroys them and builds new ones. RecreateCollider runs Cleanup, then the
// derived CreateInternal, which asks CalculateColliderTransformation for a body and matrix and
// ends in FinalizeCreate. m_Fixtures is the shared state; an empty list means the collider is
// absent from the world. Cleanup marks the pair records before it destroys fixtures, because the
// contact callbacks fired by the destruction read those marks.
Collider2D::Collider2D(ObjectMemLabel label, ObjectCreationMode mode) : Behaviour(label, mode), m_IsTrigger(false)
{
}

Collider2D::~Collider2D()
{
    // Destroyed without being deactivated first: no fixture or record may keep pointing here.
    DestroyFixturesQuietly();
}

void Collider2D::DestroyFixturesQuietly()
{
    Physics2DManager* manager = GetPhysics2DManager();
    b2World* world = GetPhysics2DWorld();
    if (m_Fixtures.empty() && manager)
    {
        // Never active, yet a script may have named it in an ignored pair: the pair must not outlive it.
        manager->DestroyColliderIgnoreCollisions(this);
        return;
    }
    // A locked world is in the middle of a step, when Box2D does not allow fixtures to be
    // destroyed.
    if (m_Fixtures.empty() || !manager || !world || world->IsLocked())
        return;
    // Destroying a fixture ends its touching contacts through the listener, which would look into
    // both colliders. The listener is detached for the loop and put back straight after.
    world->SetContactListener(nullptr);
    for (b2Fixture* fixture : m_Fixtures)
        fixture->GetBody()->DestroyFixture(fixture);
    world->SetContactListener(GetCollisionListener2D());
    std::vector<b2Fixture*>().swap(m_Fixtures);
    manager->DestroyColliderCollisions(this);
    manager->DestroyColliderIgnoreCollisions(this);
}

template<class TransferFunction>
void Collider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Collider2D)

void Collider2D::Reset()
{
    Super::Reset();
    m_Material = PPtr<PhysicsMaterial2D>();
    m_IsTrigger = false;
}

void Collider2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Velto::GameObject* go = GetGameObjectPtr();
    // Only a repeated awake asks for contacts to be kept; the other two modes start the collider
    // afresh. Any further mode leaves the fixtures as they are.
    const bool recreate = mode == kDefaultAwakeFromLoad || mode == kInstantiateOrCreateFromCodeAwakeFromLoad ||
                          mode == kRepeatedAwakeFromLoad;
    if (go && go->IsActive() && recreate)
        RecreateCollider(mode == kRepeatedAwakeFromLoad, nullptr);
}

void Collider2D::AddToManager()
{
    // Fixtures may already exist by now, for example from AwakeFromLoad; creating again would
    // double them.
    if (m_Fixtures.empty())
        CreateInternal(nullptr);
}

void Collider2D::RemoveFromManager()
{
    Cleanup(false);
}

void Collider2D::Deactivate(Velto::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    Cleanup(false);
    if (Physics2DManager* manager = GetPhysics2DManager())
    {
        // Cleanup returns early when there are no fixtures, so records and ignored pairs are
        // dropped here in either case.
        manager->DestroyColliderCollisions(this);
        manager->DestroyColliderIgnoreCollisions(this);
    }
}

void Collider2D::RecreateCollider(bool recreating, Rigidbody2D* excluded)
{
    Velto::GameObject* go = GetGameObjectPtr();
    if (!go || !go->IsActive())
    {
        Cleanup(false);
        return;
    }
    // Contacts can continue only if fixtures come back, so a disabled collider is cleaned up as a
    // plain removal even when the caller asked for recreation.
    Cleanup(GetEnabled() && recreating);
    if (GetEnabled())
        CreateInternal(excluded);
}

void Collider2D::Cleanup(bool recreating)
{
    if (m_Fixtures.empty())
        return;
    // This must precede the loop below: DestroyFixture calls EndContact at once, and that leaves a
    // recreating record alone but would turn a reported stay into an exit.
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->SetColliderCollisions(this, recreating ? Collision2D::kContactRecreating : Collision2D::kContactNone);
    for (b2Fixture* fixture : m_Fixtures)
        fixture->GetBody()->DestroyFixture(fixture);
    // Swapping with an empty vector also releases the storage, which clear would keep.
    std::vector<b2Fixture*>().swap(m_Fixtures);
}

void Collider2D::CalculateColliderTransformation(b2Body** body, Matrix4x4f& matrix, Rigidbody2D* excluded) const
{
    // The owner: the first rigid body with a body, here or up the parents.
    Rigidbody2D* owner = nullptr;
    for (Velto::GameObject* go = GetGameObjectPtr(); go;)
    {
        Rigidbody2D* candidate =
            static_cast<Rigidbody2D*>(go->QueryComponentExactTypeImplementation(kRigidbody2DClassID));
        // A candidate without a body cannot carry fixtures, so the search goes on to the parents.
        if (candidate && candidate != excluded && go->IsActive() && candidate->GetBody())
        {
            owner = candidate;
            break;
        }
        Transform* parent = go->GetTransform().GetParent();
        go = parent ? parent->GetGameObjectPtr() : nullptr;
    }
    const Matrix4x4f localToWorld = GetGameObject().GetTransform().GetLocalToWorldMatrix();
    if (!owner)
    {
        // With no owner the shape is placed in world coordinates on the ground body.
        matrix = localToWorld;
        *body = GetPhysicsGroundBody2D();
        return;
    }
    Vector3f position;
    Quaternionf rotation;
    owner->GetGameObject().GetTransform().GetPositionAndRotation(position, rotation);
    Matrix4x4f ownerInverse;
    // The owner's frame is its position and z angle only, matching what a 2D body can represent.
    // Scale is not undone, so it stays in the result and reaches the shape. With an unrotated
    // owner at (10, 0), a collider origin at world (12, 1) lands at (2, 1).
    ownerInverse.SetTRInverse(position, RotationZ(ZAngleOf(rotation)));
    matrix = ownerInverse;
    matrix *= localToWorld;
    *body = owner->GetBody();
}

void Collider2D::FinalizeCreate(b2FixtureDef& def, b2Body* body, const std::vector<const b2Shape*>* shapes)
{
    Velto::GameObject* go = GetGameObjectPtr();
    if (!go || !go->IsActive() || !GetEnabled() || body == nullptr)
        return;
    float friction = 0.4f;
    float restitution = 0.0f;
    PhysicsMaterial2D* material = m_Material;
    // The collider's own material comes first, then the default from the settings, then the
    // constants above.
    if (!material)
        if (Physics2DSettings* settings = GetPhysics2DSettingsPtr())
            material = settings->GetDefaultMaterial();
    if (material)
    {
        friction = material->GetFriction();
        restitution = material->GetBounciness();
    }
    def.friction = friction;
    def.restitution = restitution;
    def.density = 1.0f;
    // The contact callbacks and ColliderOf find their way from a fixture back to the collider
    // through this pointer.
    def.userData = this;
    def.isSensor = m_IsTrigger;
    if (!shapes)
    {
        // CreateFixture clones the shape, so callers may pass one that lives on their stack.
        if (b2Fixture* fixture = body->CreateFixture(&def))
            m_Fixtures.push_back(fixture);
        return;
    }
    m_Fixtures.reserve(shapes->size());
    for (const b2Shape* shape : *shapes)
    {
        // Each shape gets a copy of the completed definition, so all fixtures share material,
        // trigger flag and owner, and the caller's definition keeps its own shape pointer.
        b2FixtureDef copy = def;
        copy.shape = shape;
        if (b2Fixture* fixture = body->CreateFixture(&copy))
            m_Fixtures.push_back(fixture);
    }
}

void Collider2D::SetIsTrigger(bool trigger)
{
    if (m_IsTrigger == trigger)
        return;
    m_IsTrigger = trigger;
    Velto::GameObject* go = GetGameObjectPtr();
    // An inactive or disabled collider just stores the flag, which FinalizeCreate reads at the
    // next creation.
    if (go && go->IsActive() && GetEnabled())
        RecreateCollider(true, nullptr);
}

Rigidbody2D* Collider2D::GetRigidbody() const
{
    if (m_Fixtures.empty())
        return nullptr;
    // All fixtures are created on one body, so the first answers for the rest.
    return static_cast<Rigidbody2D*>(m_Fixtures.front()->GetBody()->GetUserData());
}

bool Collider2D::OverlapPoint(const Vector2f& point) const
{
    Velto::GameObject* go = GetGameObjectPtr();
    if (!go || !go->IsActive())
        return false;
    // The point is in world space. A disabled collider has no fixtures and therefore contains
    // nothing.
    for (const b2Fixture* fixture : m_Fixtures)
        if (fixture->TestPoint(b2Vec2(point.x, point.y)))
            return true;
    return false;
}

void Collider2D::TransformChanged(int mask)
{
    Physics2DManager* manager = GetPhysics2DManager();
    if (!IsAddedToManager() || !manager || !manager->IsTransformMessageEnabled())
        return;
    // A new parent matters by itself only if it leads to a different rigid body; otherwise the
    // check below decides from the other bits.
    if ((mask & Transform::kChangedParent) && GetRigidbody() != Rigidbody2D::FindRigidbody(GetGameObjectPtr(), nullptr))
    {
        RecreateCollider(true, nullptr);
        return;
    }
    // The collider-to-body matrix is baked into the shape's coordinates, so moving, turning or
    // scaling the collider makes the existing fixtures stale.
    if (mask & (Transform::kChangedScale | Transform::kChangedPosition | Transform::kChangedRotation))
        RecreateCollider(true, nullptr);
}

void Collider2D::LayerChanged()
{
    // Refilter makes Box2D test existing contacts against the filter again and lets newly allowed
    // pairs form, so the fixtures themselves can stay.
    for (b2Fixture* fixture : m_Fixtures)
        fixture->Refilter();
}

namespace
{
void OnTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Collider2D*>(receiver)->TransformChanged(data.GetInt());
}

void OnLayerChanged(Object* receiver, int, MessageData&)
{
    static_cast<Collider2D*>(receiver)->LayerChanged();
}
} // namespace

void Collider2D::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(kCollider2DClassID, kTransformChanged, &OnTransformChanged, kMessageInt);
    Velto::GameObject::RegisterMessageHandler(kCollider2DClassID, kLayerChanged, &OnLayerChanged, 0);
}

void RegisterClass_Collider2D()
{
    RegisterInitializeClassCallback(kCollider2DClassID, &RegisterClassWithSuper<Collider2D>,
                                    &Collider2D::InitializeClass, nullptr, nullptr);
}
