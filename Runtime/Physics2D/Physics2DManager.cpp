// Physics2DManager: the module state, the fixed step with its write-back, the per-frame interpolation,
// the depth buckets, the ignore-pair set, the contact filter and the owner hooks.
//
// Sections: module state · pairs · manager lists · fixed step · per-frame update · filter and hooks.
#include "Runtime/Physics2D/Physics2DManager.h"

#include <cmath>

#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2Fixture.h"
#include "External/Box2D/Box2D/Dynamics/b2World.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

// ---------------------------------------------------------------------------------------------------
// Module state

namespace
{
// The module's single set of objects. The pointers are null before initialisation and after
// clean-up. All are deleted by CleanupPhysics2DManager except groundBody, which belongs to the
// world and is freed with it.
struct Physics2DState
{
    Physics2DManager* manager = nullptr;
    b2World* world = nullptr;
    b2Body* groundBody = nullptr;
    CollisionListener2D* listener = nullptr;
    ContactFilter2D* filter = nullptr;
    OwnerHooks2D* hooks = nullptr;
};

Physics2DState s_State;

const float kDefaultFixedStep = 0.02f;

// Used by both the step and the interpolation, so the two agree on the step length even when there
// is no time manager and the default applies.
float FixedDeltaTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time ? time->GetFixedDeltaTime() : kDefaultFixedStep;
}
} // namespace

void InitializePhysics2DManager()
{
    // A repeated call keeps the existing world and its bodies instead of replacing them.
    if (s_State.manager)
        return;
    s_State.manager = new Physics2DManager();
    SetIPhysics2D(s_State.manager);
    s_State.listener = new CollisionListener2D();
    s_State.filter = new ContactFilter2D();
    s_State.hooks = new OwnerHooks2D();
    s_State.world = new b2World(b2Vec2(0.0f, -9.81f));
    // The world stores these as plain pointers and takes no ownership, so the helpers must outlive
    // it.
    s_State.world->SetContactListener(s_State.listener);
    s_State.world->SetContactFilter(s_State.filter);
    s_State.world->SetOwnerHooks(s_State.hooks);
    // A default definition gives a static body at the origin with no user data, which is why
    // GetBodyMass has to cope with a body that has no Rigidbody2D.
    b2BodyDef ground;
    s_State.groundBody = s_State.world->CreateBody(&ground);
}

void CleanupPhysics2DManager()
{
    // The world goes before the listener, filter and hooks because it still points to them.
    // Deleting null does nothing, so clean-up without a prior initialisation is harmless here.
    delete s_State.world;
    delete s_State.manager;
    delete s_State.listener;
    delete s_State.filter;
    delete s_State.hooks;
    if (GetIPhysics2D() == s_State.manager)
        SetIPhysics2D(nullptr);
    // Nulls the pointers so that the accessors return null and InitializePhysics2DManager can
    // build a new set.
    s_State = Physics2DState();
}

Physics2DManager* GetPhysics2DManager() { return s_State.manager; }
b2World* GetPhysics2DWorld() { return s_State.world; }
b2Body* GetPhysicsGroundBody2D() { return s_State.groundBody; }
CollisionListener2D* GetCollisionListener2D() { return s_State.listener; }

// ---------------------------------------------------------------------------------------------------
// Pairs

ColliderPair2D ColliderPair2D::Make(Collider2D* a, Collider2D* b)
{
    ColliderPair2D pair;
    int idA = a->GetInstanceID();
    int idB = b->GetInstanceID();
    // Ordering by identifier makes (a, b) and (b, a) the same key. Identifiers 12 and -4 give
    // first = -4 and second = 12 whichever way they are passed.
    if (idB < idA)
    {
        std::swap(a, b);
        std::swap(idA, idB);
    }
    pair.first = a;
    pair.second = b;
    pair.firstID = idA;
    pair.secondID = idB;
    return pair;
}

size_t ColliderPairHash2D::operator()(const ColliderPair2D& pair) const
{
    // Each identifier goes through uint32_t before widening, so a negative one isn't sign-extended
    // into the other half: a secondID of -4 fills only the low 32 bits, as 0xFFFFFFFC.
    uint64_t h = (static_cast<uint64_t>(static_cast<uint32_t>(pair.firstID)) << 32) |
                 static_cast<uint32_t>(pair.secondID);
    // 64-bit finaliser mix.
    h ^= h >> 33;
    // The table picks its slot from the low bits, while firstID sits in the high half. The shifts
    // and multiplications carry its bits down; without them, pairs sharing a secondID would crowd
    // into the same slots.
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return static_cast<size_t>(h);
}

// ---------------------------------------------------------------------------------------------------
// Manager lists

Physics2DManager::Physics2DManager() : m_TransformMessageEnabled(true), m_ListDirty(true)
{
    // dense_hash_map needs its empty key set before the first insert and its deleted key before
    // the first erase, so this must come before any other use of the map.
    InitializeColliderPairMap(m_IgnorePairs);
    // Collected once, so a collider class registered after the manager is built isn't switched by
    // SetTransformMessageEnabled.
    Object::FindAllDerivedClasses(kCollider2DClassID, m_ColliderClasses, true);
}

Physics2DManager::~Physics2DManager()
{
    for (List2D<Rigidbody2D>& bucket : m_Buckets)
        bucket.clear();
    m_Interpolation.clear();
}

void Physics2DManager::SetTransformMessageEnabled(bool enabled)
{
    // The switch acts per class, not per object, and isn't counted: with nested calls the first
    // enable ends the outer disable too. Each disable needs its own enable on every path.
    MessageHandler& handler = Velto::GameObject::GetMessageHandler();
    for (int classID : m_ColliderClasses)
        handler.SetMessageEnabled(classID, kTransformChanged.messageID, enabled);
    m_TransformMessageEnabled = enabled;
}

void Physics2DManager::AddRigidbodyUpdates(Rigidbody2D* body)
{
    // FixedUpdate walks the buckets from 0 upwards, so a parent's transform is written before its
    // children's. In the other order, moving the parent would drag along a child already placed.
    // The depth is read when the body is added, so a body whose depth changes has to be added
    // again to change bucket.
    int depth = 0;
    if (Velto::GameObject* go = body->GetGameObjectPtr())
        if (Transform* transform = go->QueryComponentTransform())
            depth = GetTransformDepth(*transform);
    // A depth of -1 goes to bucket 0 and a depth of 70 to bucket 63. Bodies in that last bucket
    // are no longer ordered by depth among themselves.
    depth = depth < 0 ? 0 : (depth > kDepthBucketCount - 1 ? kDepthBucketCount - 1 : depth);
    m_Buckets[depth].push_back(body->GetBucketLink());
    // Makes the next FixedUpdate rebuild the interpolation list.
    m_ListDirty = true;
}

void Physics2DManager::RemoveRigidbodyUpdates(Rigidbody2D* body)
{
    // Both links live in the body, so both must leave their lists before the body is freed, or the
    // lists would run through dead memory.
    body->GetBucketLink().RemoveFromList();
    body->GetMovementState().link.RemoveFromList();
    m_ListDirty = true;
}

int Physics2DManager::GetBucketOf(const Rigidbody2D* body) const
{
    // Searches the buckets one by one, so the cost grows with the number of bodies.
    for (int i = 0; i < kDepthBucketCount; ++i)
        for (const ListNode2D<Rigidbody2D>* n = const_cast<List2D<Rigidbody2D>&>(m_Buckets[i]).begin();
             n != const_cast<List2D<Rigidbody2D>&>(m_Buckets[i]).end(); n = n->next)
            if (n->data == body)
                return i;
    return -1;
}

bool Physics2DManager::GetIgnoreCollision(Collider2D* a, Collider2D* b) const
{
    // The empty test spares building and hashing a pair on each contact check in the usual case of
    // no ignored pairs. A null collider, or one paired with itself, is never reported as ignored.
    if (a == nullptr || b == nullptr || a == b || m_IgnorePairs.empty())
        return false;
    return m_IgnorePairs.find(ColliderPair2D::Make(a, b)) != m_IgnorePairs.end();
}

void Physics2DManager::SetIgnoreCollision(Collider2D* a, Collider2D* b, bool ignore)
{
    if (a == nullptr || b == nullptr || a == b)
        return;
    // The stored 1 carries no meaning; GetIgnoreCollision looks only at whether the key is
    // present.
    if (ignore)
        m_IgnorePairs[ColliderPair2D::Make(a, b)] = 1;
    else
        m_IgnorePairs.erase(ColliderPair2D::Make(a, b));
}

void Physics2DManager::DestroyColliderIgnoreCollisions(Collider2D* collider)
{
    // The key is hashed from both identifiers, so pairs naming one collider can't be looked up and
    // the whole table is walked. Erasing in a dense_hash_map only marks the slot as deleted and
    // leaves iterators valid, so the loop may go on from it.
    for (auto it = m_IgnorePairs.begin(); it != m_IgnorePairs.end(); ++it)
        if (it->first.Names(collider))
            m_IgnorePairs.erase(it);
}

void Physics2DManager::SetColliderCollisions(Collider2D* collider, int contactMode)
{
    s_State.listener->SetColliderCollisions(collider, contactMode);
}

void Physics2DManager::DestroyColliderCollisions(Collider2D* collider)
{
    s_State.listener->DestroyColliderCollisions(collider);
}

void Physics2DManager::DestroyRigidbodyCollisions(Rigidbody2D* body)
{
    s_State.listener->DestroyRigidbodyCollisions(body);
}

// ---------------------------------------------------------------------------------------------------
// Fixed step

void Physics2DManager::FixedUpdate()
{
    // Has to run before Step, while the bodies still hold the poses of the previous step. A body
    // with interpolation off is marked invalid so that DynamicUpdate doesn't blend from an old
    // pose.
    for (ListNode2D<RigidbodyMovementState2D>* n = m_Interpolation.begin(); n != m_Interpolation.end(); n = n->next)
    {
        RigidbodyMovementState2D& state = *n->data;
        if (state.rigidbody->GetBody() == nullptr)
            continue;
        if (state.rigidbody->GetInterpolation() != kInterpolateNone2D)
            state.SetInterpolationState();
        else
            state.valid = false;
    }

    Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    s_State.world->Step(FixedDeltaTime(), settings ? settings->GetVelocityIterations() : 8,
                        settings ? settings->GetPositionIterations() : 3);

    // The write-back moves transforms to where the bodies already are, so colliders must not treat
    // it as a move made from outside.
    SetTransformMessageEnabled(false);
    // WriteBack refills the list while m_ListDirty is set, so the flag may be cleared only after
    // the bucket loop.
    if (m_ListDirty)
        m_Interpolation.clear();
    for (List2D<Rigidbody2D>& bucket : m_Buckets)
        for (ListNode2D<Rigidbody2D>* n = bucket.begin(); n != bucket.end(); n = n->next)
            if (n->data->GetBody() != nullptr)
                WriteBack(*n->data);
    m_ListDirty = false;
    SetTransformMessageEnabled(true);

    // Collisions are reported after the write-back and with messages on again, so code run by the
    // report sees this step's poses. The old destruction setting is restored, not simply cleared,
    // in case the caller had already disabled it.
    const bool disabled = GetDisableImmediateDestruction();
    SetDisableImmediateDestruction(true);
    s_State.listener->ReportCollisions();
    SetDisableImmediateDestruction(disabled);
}

void Physics2DManager::WriteBack(Rigidbody2D& rigidbody)
{
    RigidbodyMovementState2D& state = rigidbody.GetMovementState();
    state.ResetAngularMoveState();
    // Comes before the awake test on purpose: a sleeping body must also get its place, because the
    // list isn't rebuilt when it wakes up.
    if (m_ListDirty && rigidbody.GetInterpolation() != kInterpolateNone2D)
        m_Interpolation.push_back(state.link);
    b2Body* body = rigidbody.GetBody();
    if (!body->IsAwake())
        return;

    b2Vec2 position = body->GetPosition();
    float angle = body->GetAngle();
    // One non-finite value is enough to have the body corrected; the pose is then read again so
    // that the old values don't reach the transform.
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(angle))
    {
        rigidbody.CorrectBodyState();
        position = body->GetPosition();
        angle = body->GetAngle();
    }
    Transform& transform = rigidbody.GetGameObject().GetTransform();
    Vector3f worldPosition;
    Quaternionf worldRotation;
    transform.GetPositionAndRotation(worldPosition, worldRotation);
    const Vector3f newPosition(position.x, position.y, worldPosition.z);
    // Turns the transform only by the difference in z angle, which keeps its tilt about x and y.
    // With the body at 90 degrees and the transform at 30, a 60 degree turn is applied; the code
    // itself works in radians. The z position is kept likewise.
    const Quaternionf newRotation = RotationZ(angle - ZAngleOf(worldRotation)) * worldRotation;

    // The flag is up only around the physics module's own transform writes, here and in
    // DynamicUpdate, and marks them as such.
    state.writing = true;
    transform.SetPositionAndRotationSafe(newPosition, newRotation);
    state.SetCurrentPose(newPosition, newRotation);
    state.lastPosition = newPosition;
    state.lastRotation = newRotation;
    state.writing = false;
}

ScriptingObject* Physics2DManager::ConvertCollision2DToMono(void* record)
{
    return record ? reinterpret_cast<ScriptingObject*>(ConvertCollision2DToScripting(*static_cast<Collision2D*>(record)))
                  : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Per-frame update

void Physics2DManager::DynamicUpdate()
{
    if (m_Interpolation.empty())
        return;
    MessageHandler& handler = Velto::GameObject::GetMessageHandler();
    SetTransformMessageEnabled(false);
    // An interpolated pose isn't the body's real pose, so rigid bodies are silenced here as well
    // as colliders; taking it as a move would push the body off its simulated path.
    handler.SetMessageEnabled(kRigidbody2DClassID, kTransformChanged.messageID, false);

    TimeManager* time = GetTimeManagerPtr();
    const float fixedStep = FixedDeltaTime();
    const float elapsed = time ? static_cast<float>(time->GetFrameTime().m_CurTime) -
                                     static_cast<float>(time->GetFixedTime().m_CurTime)
                               : 0.0f;
    // With a step of 0.02 and a frame 0.005 past the last fixed time, the fraction is 0.25: the
    // pose shown lies a quarter of the way from the previous to the current one. The clamp keeps a
    // late frame from running past the current pose.
    const float fraction = elapsed / fixedStep;
    const float t = fraction < 0.0f ? 0.0f : (fraction > 1.0f ? 1.0f : fraction);

    // FixedUpdate fills this list bucket by bucket, so parents come before children here too.
    for (ListNode2D<RigidbodyMovementState2D>* n = m_Interpolation.begin(); n != m_Interpolation.end(); n = n->next)
    {
        RigidbodyMovementState2D& state = *n->data;
        Rigidbody2D& rigidbody = *state.rigidbody;
        b2Body* body = rigidbody.GetBody();
        const RigidbodyInterpolation2D mode = rigidbody.GetInterpolation();
        if (body == nullptr || mode == kInterpolateNone2D || !state.valid || !body->IsAwake())
            continue;
        Vector3f position;
        Quaternionf rotation;
        if (mode == kInterpolate2D)
        {
            position = state.currentPosition * t + state.previousPosition * (1.0f - t);
            rotation = Slerp(state.previousRotation, state.currentRotation, t);
        }
        else
        {
            // Extrapolation uses the unclamped elapsed time: at 4 units per second, 0.005 seconds
            // adds 0.02 units to the last simulated position.
            const b2Vec2& v = body->GetLinearVelocity();
            position = Vector3f(state.currentPosition.x + elapsed * v.x, state.currentPosition.y + elapsed * v.y,
                                state.currentPosition.z);
            const float omega = body->GetAngularVelocity();
            rotation = std::fabs(omega) > 1e-5f ? RotationZ(omega * elapsed) * state.currentRotation
                                                 : state.currentRotation;
        }
        state.writing = true;
        rigidbody.GetGameObject().GetTransform().SetPositionAndRotationSafe(position, rotation);
        state.lastPosition = position;
        state.lastRotation = rotation;
        state.writing = false;
    }

    // The loop skips bodies with continue and never returns, so delivery is always switched back
    // on here.
    handler.SetMessageEnabled(kRigidbody2DClassID, kTransformChanged.messageID, true);
    SetTransformMessageEnabled(true);
}

// ---------------------------------------------------------------------------------------------------
// Filter and hooks

bool ContactFilter2D::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    // Two bodies that are both not dynamic can't push each other, so such a pair is kept only when
    // a sensor is involved and the overlap itself matters.
    if (fixtureA->GetBody()->GetType() != b2_dynamicBody && fixtureB->GetBody()->GetType() != b2_dynamicBody &&
        !fixtureA->IsSensor() && !fixtureB->IsSensor())
        return false;
    Collider2D* a = static_cast<Collider2D*>(fixtureA->GetUserData());
    Collider2D* b = static_cast<Collider2D*>(fixtureB->GetUserData());
    if (a == nullptr || b == nullptr || !a->GetEnabled() || !b->GetEnabled())
        return false;
    // Without settings, or when a collider has no game object, the layer rule is skipped and only
    // the ignore pairs decide.
    if (Physics2DSettings* settings = GetPhysics2DSettingsPtr())
    {
        Velto::GameObject* goA = a->GetGameObjectPtr();
        Velto::GameObject* goB = b->GetGameObjectPtr();
        if (goA && goB && settings->GetIgnoreLayerCollision(goA->GetLayer(), goB->GetLayer()))
            return false;
    }
    return !s_State.manager->GetIgnoreCollision(a, b);
}

bool OwnerHooks2D::IsTrigger(const b2Fixture* fixture) const
{
    const Collider2D* collider = static_cast<const Collider2D*>(fixture->GetUserData());
    // The collider's own flag wins; a fixture without a collider falls back to its sensor flag.
    return collider ? collider->GetIsTrigger() : fixture->IsSensor();
}

bool OwnerHooks2D::GetBodyMass(const b2Body* body, float* mass) const
{
    const Rigidbody2D* rigidbody = static_cast<const Rigidbody2D*>(body->GetUserData());
    // On false, *mass is left untouched, so the caller must test the result before using it. The
    // ground body takes this path.
    if (rigidbody == nullptr)
        return false;
    *mass = rigidbody->GetMass();
    return true;
}
