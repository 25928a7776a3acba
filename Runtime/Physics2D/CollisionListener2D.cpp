// CollisionListener2D: the pair records' state machine driven by the world's contact callbacks, and the
// collection and dispatch of the six 2D messages after each fixed step.
#include "Runtime/Physics2D/CollisionListener2D.h"

#include "External/Box2D/Box2D/Dynamics/Contacts/b2Contact.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2Fixture.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

namespace
{
// Tracks touching collider pairs and turns them into enter, stay and exit messages. During a step
// the contact callbacks only update one record per pair in m_Pairs; no message leaves from there.
// ReportCollisions then copies what is due into m_Reports, advances or erases the records, and
// Dispatch sends each copy to both sides. Handlers may destroy or rebuild colliders while this
// runs, so the clean-up methods mark the copies as well as the records. One record counts all
// fixture contacts between its two colliders.
bool ColliderLive(const Collider2D* collider)
{
    Velto::GameObject* go = collider->GetGameObjectPtr();
    return go && go->IsActive() && collider->GetEnabled();
}

Collider2D* ColliderOf(const b2Fixture* fixture)
{
    return static_cast<Collider2D*>(fixture->GetUserData());
}
} // namespace

CollisionListener2D::CollisionListener2D()
{
    InitializeColliderPairMap(m_Pairs);
}

const Collision2D* CollisionListener2D::FindRecord(Collider2D* a, Collider2D* b) const
{
    auto it = m_Pairs.find(ColliderPair2D::Make(a, b));
    return it == m_Pairs.end() ? nullptr : &it->second;
}

void CollisionListener2D::BeginContact(b2Contact* contact)
{
    b2Fixture* fixtureA = contact->GetFixtureA();
    b2Fixture* fixtureB = contact->GetFixtureB();
    Collider2D* a = ColliderOf(fixtureA);
    Collider2D* b = ColliderOf(fixtureB);
    if (a == nullptr || b == nullptr)
        return;
    Collision2D& record = m_Pairs[ColliderPair2D::Make(a, b)];
    // Colliders with several fixtures touch several times; only the first contact opens the pair,
    // the others just raise the count.
    if (record.state == Collision2D::kContactEnter || record.state == Collision2D::kContactStay)
    {
        ++record.fixtureContacts;
        return;
    }
    // These two values are saved because the record is reset next. A rebuilt collider that still
    // touches resumes as a stay with its reported flag intact, so scripts see no second enter.
    const bool wasRecreating = record.state == Collision2D::kContactRecreating;
    const bool reported = record.reported;
    record = Collision2D();
    record.rigidbody = a->GetRigidbody();
    record.otherRigidbody = b->GetRigidbody();
    record.collider = a;
    record.otherCollider = b;
    record.fixtureContacts = 1;
    // One sensor is enough to make the whole pair a trigger pair.
    record.trigger = fixtureA->IsSensor() || fixtureB->IsSensor();
    record.state = wasRecreating ? Collision2D::kContactStay : Collision2D::kContactEnter;
    record.reported = wasRecreating ? reported : false;
}

void CollisionListener2D::PreSolve(b2Contact* contact, const b2Manifold*)
{
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (a == nullptr || b == nullptr)
        return;
    auto it = m_Pairs.find(ColliderPair2D::Make(a, b));
    // A pair without a record has nothing to refresh.
    if (it == m_Pairs.end())
        return;
    Collision2D& record = it->second;
    if (record.state != Collision2D::kContactEnter && record.state != Collision2D::kContactStay &&
        record.state != Collision2D::kContactRecreating)
        return;
    const b2Fixture* fixtureA = contact->GetFixtureA();
    const b2Fixture* fixtureB = contact->GetFixtureB();
    const b2Body* bodyA = fixtureA->GetBody();
    const b2Body* bodyB = fixtureB->GetBody();
    const b2Manifold* manifold = contact->GetManifold();
    record.contactCount = manifold->pointCount;
    // The contact's manifold is in local coordinates, so it is converted to world space using both
    // transforms and shape radii. The record keeps this result, which a later exit report still
    // carries.
    record.manifold.Initialize(manifold, bodyA->GetTransform(), fixtureA->GetShape()->m_radius, bodyB->GetTransform(),
                               fixtureB->GetShape()->m_radius);
    if (manifold->pointCount > 0)
    {
        const b2Vec2 p = record.manifold.points[0];
        // The velocity of B's body as seen from A's, taken at the first point so that spin counts.
        // With A at rest and B falling at 3, the result is (0, -3).
        const b2Vec2 v = bodyB->GetLinearVelocityFromWorldPoint(p) - bodyA->GetLinearVelocityFromWorldPoint(p);
        record.relativeVelocity = Vector2f(v.x, v.y);
    }
}

void CollisionListener2D::EndContact(b2Contact* contact)
{
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (a == nullptr || b == nullptr)
        return;
    auto it = m_Pairs.find(ColliderPair2D::Make(a, b));
    // Nothing to end without a record.
    if (it == m_Pairs.end())
        return;
    Collision2D& record = it->second;
    // The pair lasts until its last fixture contact ends: with three contacts, the first two
    // endings only lower the count.
    if (--record.fixtureContacts > 0)
        return;
    // A collider that is inactive or disabled gets no exit; ReportCollisions discards the record
    // instead.
    if (!ColliderLive(a) || !ColliderLive(b))
    {
        record.state = Collision2D::kContactNone;
        return;
    }
    // Cleanup chose these states before destroying the fixtures, and they must survive until
    // BeginContact or ReportCollisions handles them.
    if (record.state == Collision2D::kContactNone || record.state == Collision2D::kContactRecreating)
        return;
    // An exit is sent only for a pair that scripts have heard of. One that began and ended between
    // two reports vanishes without a message.
    if (record.reported)
        record.state = Collision2D::kContactExit;
    else
        m_Pairs.erase(it);
}

void CollisionListener2D::SetColliderCollisions(Collider2D* collider, int mode)
{
    // Records already set to none keep that state, so a rebuild cannot revive a pair that was
    // dropped.
    for (auto& entry : m_Pairs)
        if (entry.first.Names(collider) && entry.second.state != Collision2D::kContactNone)
            entry.second.state = mode;
    // Copies are set to none whatever the mode is, which is how Dispatch notices that a handler
    // changed the collider.
    for (Collision2D& copy : m_Reports)
        if (copy.collider == collider || copy.otherCollider == collider)
            copy.state = Collision2D::kContactNone;
}

void CollisionListener2D::DestroyColliderCollisions(Collider2D* collider)
{
    for (auto it = m_Pairs.begin(); it != m_Pairs.end(); ++it)
        if (it->first.Names(collider))
            m_Pairs.erase(it);
    for (Collision2D& copy : m_Reports)
        if (copy.collider == collider || copy.otherCollider == collider)
            copy.state = Collision2D::kContactNone;
}

void CollisionListener2D::DestroyRigidbodyCollisions(Rigidbody2D* body)
{
    for (auto it = m_Pairs.begin(); it != m_Pairs.end(); ++it)
        if (it->second.rigidbody == body || it->second.otherRigidbody == body)
            m_Pairs.erase(it);
    for (Collision2D& copy : m_Reports)
        if (copy.rigidbody == body || copy.otherRigidbody == body)
            copy.state = Collision2D::kContactNone;
}

void CollisionListener2D::ReportCollisions()
{
    for (auto it = m_Pairs.begin(); it != m_Pairs.end(); ++it)
    {
        Collision2D& record = it->second;
        switch (record.state)
        {
        case Collision2D::kContactNone: m_Pairs.erase(it); break;
        case Collision2D::kContactExit:
            m_Reports.push_back(record);
            m_Pairs.erase(it);
            break;
        // Still recreating at report time means that the rebuilt fixtures did not touch again, so
        // the pair really has ended.
        case Collision2D::kContactRecreating:
            record.state = Collision2D::kContactExit;
            m_Reports.push_back(record);
            m_Pairs.erase(it);
            break;
        default:
        {
            // Setting this before the copy is made lets EndContact know later that an exit is
            // owed.
            record.reported = true;
            // Both sides need a rigid body to count as asleep, so a sleeping body resting on a
            // collider without one still gets stays. An enter is sent even if both sleep.
            const bool bothAsleep = record.rigidbody && record.otherRigidbody && record.rigidbody->IsSleeping() &&
                                    record.otherRigidbody->IsSleeping();
            if (!(record.state == Collision2D::kContactStay && bothAsleep))
                m_Reports.push_back(record);
            // The copy already holds the enter, so the record can move on: enter is reported once,
            // and stay from the next report.
            record.state = Collision2D::kContactStay;
            break;
        }
        }
    }
    // Sending starts only after the walk over m_Pairs is finished, because handlers can change the
    // map.
    for (size_t i = 0; i < m_Reports.size(); ++i)
        Dispatch(i);
    m_Reports.clear();
}

void CollisionListener2D::Dispatch(size_t index)
{
    // State and trigger flag are read once, so all receivers of this report get the same message
    // even if a handler alters the copy.
    const int state = m_Reports[index].state;
    const bool trigger = m_Reports[index].trigger;
    const MessageIdentifier* message;
    if (trigger)
        message = state == Collision2D::kContactEnter ? &kTriggerEnter2D
                  : state == Collision2D::kContactExit ? &kTriggerExit2D
                                                        : &kTriggerStay2D;
    else
        message = state == Collision2D::kContactEnter ? &kCollisionEnter2D
                  : state == Collision2D::kContactExit ? &kCollisionExit2D
                                                        : &kCollisionStay2D;
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    const bool changeStops = settings && settings->GetChangeStopsCallbacks();

    // Receivers 0 and 1 are the first side's body and collider, 2 and 3 the second side's. The
    // copy is fetched by index again each time, so changes made by an earlier handler are seen.
    for (int receiver = 0; receiver < 4; ++receiver)
    {
        Collision2D& copy = m_Reports[index];
        const bool ownSide = receiver < 2;
        Rigidbody2D* body = ownSide ? copy.rigidbody : copy.otherRigidbody;
        Collider2D* collider = ownSide ? copy.collider : copy.otherCollider;
        Velto::Component* target = (receiver % 2 == 0) ? static_cast<Velto::Component*>(body) : collider;
        if (target == nullptr)
            continue;
        // When body and collider share a game object, the body's turn has covered it; a collider
        // on a child object is messaged separately.
        if (receiver % 2 == 1 && body && collider->GetGameObjectPtr() == body->GetGameObjectPtr())
            continue;
        MessageData data;
        if (trigger)
            data.SetPointer(ownSide ? copy.otherCollider : copy.collider, kCollider2DClassID);
        else
        {
            // The first side needs the view flipped to see the second as the other party. The
            // message carries a pointer to the copy, so this must be set before each send.
            copy.flipped = ownSide;
            data.SetPointer(&copy, kMessageCollision2D);
        }
        target->SendMessageAny(*message, data);
        // The handler may have disabled, rebuilt or destroyed a collider of this pair; with the
        // setting on, the remaining receivers are then skipped.
        const int now = m_Reports[index].state;
        if (changeStops && (now == Collision2D::kContactNone || now == Collision2D::kContactRecreating))
            return;
    }
}

Collision2DView MakeCollision2DView(const Collision2D& record)
{
    Collision2DView view;
    // Manifold normal and relative velocity are stored from A towards B, so the first side reads
    // them negated: a stored velocity of (0, -3) becomes (0, 3). Points are world positions and
    // need no sign.
    const float sign = record.flipped ? -1.0f : 1.0f;
    if (record.flipped)
    {
        view.rigidbody = record.otherRigidbody;
        view.collider = record.otherCollider;
        view.contactCollider = record.otherCollider;
        view.contactOtherCollider = record.collider;
    }
    else
    {
        view.rigidbody = record.rigidbody;
        view.collider = record.collider;
        view.contactCollider = record.collider;
        view.contactOtherCollider = record.otherCollider;
    }
    view.contactCount = record.contactCount;
    // Only points the manifold reported are copied, and never more than the view can hold.
    for (int i = 0; i < record.contactCount && i < b2_maxManifoldPoints; ++i)
        view.points[i] = Vector2f(record.manifold.points[i].x, record.manifold.points[i].y);
    view.normal = Vector2f(record.manifold.normal.x * sign, record.manifold.normal.y * sign);
    view.relativeVelocity = Vector2f(record.relativeVelocity.x * sign, record.relativeVelocity.y * sign);
    return view;
}
