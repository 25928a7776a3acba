// CollisionListener2D: the world's contact listener. Keeps one Collision2D record per touching collider
// pair across fixture rebuilds and, after each fixed step, sends the enter, stay and exit messages of
// collisions and triggers to the game objects involved.
#pragma once

#include <vector>

#include <sparsehash/dense_hash_map>

#include "External/Box2D/Box2D/Collision/b2Collision.h"
#include "External/Box2D/Box2D/Dynamics/b2WorldCallbacks.h"
#include "Platform/Zentrix/ZentrixApi.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Physics2D/Physics2DManager.h"

class Collider2D;
class Rigidbody2D;

// The native record of one touching collider pair; the collider fields follow the contact's fixture
// order, not the key's.
struct Collision2D
{
    enum ContactMode
    {
        kContactNone = 0,
        kContactEnter = 1,
        kContactExit = 2,
        kContactStay = 3,
        kContactRecreating = 4,
    };

    Rigidbody2D* rigidbody = nullptr;
    Rigidbody2D* otherRigidbody = nullptr;
    Collider2D* collider = nullptr;
    Collider2D* otherCollider = nullptr;
    int contactCount = 0;
    int fixtureContacts = 0;
    b2WorldManifold manifold = {};
    Vector2f relativeVelocity;
    int state = kContactNone;
    bool flipped = false;
    bool trigger = false;
    bool reported = false;
};

// What one receiver of a collision message sees: the other party, the contacts with its own collider as
// each contact's other collider, and its own velocity minus the other's. The script object is built
// from it.
struct Collision2DView
{
    Rigidbody2D* rigidbody = nullptr;
    Collider2D* collider = nullptr;
    Collider2D* contactCollider = nullptr;
    Collider2D* contactOtherCollider = nullptr;
    int contactCount = 0;
    Vector2f points[b2_maxManifoldPoints];
    Vector2f normal;
    Vector2f relativeVelocity;
};
Collision2DView MakeCollision2DView(const Collision2D& record);
// The script `Collision2D` of the receiver's view; null when the script host has no such class.
ZentrixObject* ConvertCollision2DToScripting(const Collision2D& record);

class CollisionListener2D : public b2ContactListener
{
public:
    CollisionListener2D();

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

    void ReportCollisions();
    void SetColliderCollisions(Collider2D* collider, int mode);
    void DestroyColliderCollisions(Collider2D* collider);
    void DestroyRigidbodyCollisions(Rigidbody2D* body);

    // Tests: the record of a pair, or null.
    const Collision2D* FindRecord(Collider2D* a, Collider2D* b) const;
    size_t GetRecordCount() const { return m_Pairs.size(); }

private:
    void Dispatch(size_t index);

    google::dense_hash_map<ColliderPair2D, Collision2D, ColliderPairHash2D> m_Pairs;
    std::vector<Collision2D> m_Reports;
};
