// Contact and trigger reports: the touching pairs of each step are compared with those of the
// step before (enter, stay, exit), recorded, and handed out when results are fetched.
#include <xmmintrin.h>

#include <algorithm>
#include <cstddef>

#include "Platform/PhysicsKit/Internal/KitInternal.h"

NxShape* ShapeOfObject(const btCollisionObject* object, int childIndex)
{
    const NxKitObjectLink* link = LinkOf(object);
    if (!link)
        return nullptr;
    if (link->triggerShape)
        return link->triggerShape;
    if (link->directShape)
        return link->directShape;
    const btCollisionShape* direct = object->getCollisionShape();
    if (direct->getUserPointer() && direct->getUserPointer() != NxKitSharedShapes::Mark())
        return static_cast<NxShape*>(direct->getUserPointer());
    const btCompoundShape& compound = *link->actor->compound;
    const int n = compound.getNumChildShapes();
    if (n == 0)
        return nullptr;
    // Points on a mesh inside a compound carry the triangle index: fall back to the first child.
    const int i = (childIndex >= 0 && childIndex < n) ? childIndex : 0;
    return static_cast<NxShape*>(compound.getChildShape(i)->getUserPointer());
}

namespace
{
// `body` is the actor's own: its activation state is read from the body at hand.
bool Awake(const NxKitActor* a, const btCollisionObject* body)
{
    return a->dynamic && body->getActivationState() != ISLAND_SLEEPING;
}

NxActor* ActorOf(const void* key) { return static_cast<NxActor*>(const_cast<void*>(key)); }

// The part of a manifold point the gathering reads, a span of less than three cache lines: the
// four prefetches of a point (64 bytes apart, the last at the span's end) reach every line of it.
constexpr size_t kPointReadFrom = offsetof(btManifoldPoint, m_positionWorldOnB);
constexpr size_t kPointReadTo = offsetof(btManifoldPoint, m_lateralFrictionDir2) + sizeof(btVector3);
static_assert(kPointReadTo - kPointReadFrom <= 3 * 64);

size_t HashOf(const NxKitPairKey& key)
{
    const uint64_t a = reinterpret_cast<uintptr_t>(key.a), b = reinterpret_cast<uintptr_t>(key.b);
    uint64_t h = (a * 0x9E3779B97F4A7C15ull) ^ (b + 0x632BE59BD9B4E019ull + (a << 6) + (a >> 2));
    h ^= h >> 29;
    return static_cast<size_t>(h * 0xBF58476D1CE4E5B9ull);
}
}

uint32_t NxKitContactGather::FindOrAddPair(const NxKitPairKey& key, bool& added)
{
    const size_t mask = table.size() - 1;
    for (size_t i = HashOf(key) & mask;; i = (i + 1) & mask)
    {
        const uint32_t entry = table[i];
        if (entry == 0)
        {
            pairs[pairCount++] = Pair{key, NxVec3(), NxVec3(), kNone, kNone, 0, false, kNone, kNone};
            table[i] = pairCount;
            added = true;
            return table[i] - 1;
        }
        if (pairs[entry - 1].key == key)
        {
            added = false;
            return entry - 1;
        }
    }
}

namespace
{
// The pair's place among `before` (the pairs touching after the last step, in key order), or
// kNone. A released actor's pairs are cleared there and match nothing.
uint32_t PlaceAmong(const NxKitPairKey& key, const std::vector<NxKitPairKey>& before)
{
    const NxKitPairKey* first = before.data();
    size_t count = before.size();
    while (count > 0)
    {
        const size_t half = count / 2;
        if (first[half].order < key.order)
        {
            first += half + 1;
            count -= half + 1;
        }
        else
            count = half;
    }
    const size_t at = size_t(first - before.data());
    return at < before.size() && before[at] == key && before[at].order == key.order ? uint32_t(at)
                                                                                     : NxKitContactGather::kNone;
}
}

uint32_t NxKitContactGather::ShapePairOf(Pair& pair, NxShape* s0, NxShape* s1)
{
    uint32_t shape = pair.lastShape;
    if (shape != kNone && shapes[shape].shapes[0] == s0 && shapes[shape].shapes[1] == s1)
        return shape;
    shape = pair.firstShape;
    while (shape != kNone && (shapes[shape].shapes[0] != s0 || shapes[shape].shapes[1] != s1))
        shape = shapes[shape].next;
    if (shape == kNone)
    {
        shape = shapeCount++;
        shapes[shape] = {{s0, s1}, kNone, 0, kNone};
        if (pair.lastShape == kNone)
            pair.firstShape = shape;
        else
        {
            uint32_t last = pair.firstShape;
            while (shapes[last].next != kNone)
                last = shapes[last].next;
            shapes[last].next = shape;
        }
    }
    pair.lastShape = shape;
    return shape;
}

namespace
{
// One point into the report: its place, normal and separation, and its forces onto the sums.
// Four lanes at once, the fourth unused: each lane's sums and products are those of the component
// alone, in the same order as component by component.
// Forces only for a step of some length (dt > 0); without, both are zero.
template <bool kForces>
inline __attribute__((always_inline)) void WritePoint(const btManifoldPoint& pt, float dt, __m128 perStep, __m128 sign,
                                                      NxContactPoint& out, __m128& normalSum, __m128& frictionSum)
{
    // From body 1 towards body 0.
    __m128 normal = _mm_loadu_ps(pt.m_normalWorldOnB.m_floats);
    __m128 normalForce = _mm_setzero_ps(), frictionForce = _mm_setzero_ps();
    if (kForces)
    {
        normalForce = _mm_mul_ps(normal, _mm_set1_ps(pt.getAppliedImpulse() / dt));
        const __m128 d1 = _mm_mul_ps(_mm_loadu_ps(pt.m_lateralFrictionDir1.m_floats), _mm_set1_ps(pt.m_appliedImpulseLateral1));
        const __m128 d2 = _mm_mul_ps(_mm_loadu_ps(pt.m_lateralFrictionDir2.m_floats), _mm_set1_ps(pt.m_appliedImpulseLateral2));
        frictionForce = _mm_mul_ps(_mm_add_ps(d1, d2), perStep);
    }
    normal = _mm_xor_ps(normal, sign);
    normalSum = _mm_add_ps(normalSum, _mm_xor_ps(normalForce, sign));
    frictionSum = _mm_add_ps(frictionSum, _mm_xor_ps(frictionForce, sign));
    const __m128 at = _mm_mul_ps(_mm_add_ps(_mm_loadu_ps(pt.m_positionWorldOnA.m_floats), _mm_loadu_ps(pt.m_positionWorldOnB.m_floats)),
                                 _mm_set1_ps(0.5f));
    // point, normal, separation lie side by side: each store's fourth lane is overwritten by the next.
    float* const cp = &out.point.x;
    _mm_storeu_ps(cp, at);
    _mm_storeu_ps(cp + 3, normal);
    cp[6] = pt.getDistance();
}

// The manifold's points within the skin, written from `out` on; returns the end of those written.
template <bool kForces>
inline __attribute__((always_inline)) NxContactPoint* WritePointsWithin(const btPersistentManifold* m, int count, float skin,
                                                                        float dt, __m128 perStep, __m128 sign,
                                                                        NxContactPoint* out, __m128& normalSum,
                                                                        __m128& frictionSum)
{
    for (int p = 0; p < count; ++p)
    {
        const btManifoldPoint& pt = m->getContactPoint(p);
        if (!(pt.getDistance() > skin))
            WritePoint<kForces>(pt, dt, perStep, sign, *out++, normalSum, frictionSum);
    }
    return out;
}

NxVec3 Lanes(__m128 v)
{
    alignas(16) float f[4];
    _mm_store_ps(f, v);
    return NxVec3(f[0], f[1], f[2]);
}

// The trigger shape's overlaps in a manifold of a sensor object.
__attribute__((noinline)) void NoteTriggerPoints(const btPersistentManifold* m, const NxKitObjectLink* l0,
                                                 const NxKitObjectLink* l1, std::set<NxKitPairKey>& now)
{
    const bool firstIsTrigger = l0->triggerShape != nullptr;
    NxShape* trigger = firstIsTrigger ? l0->triggerShape : l1->triggerShape;
    for (int p = 0; p < m->getNumContacts(); ++p)
    {
        const btManifoldPoint& pt = m->getContactPoint(p);
        if (pt.getDistance() > 0)
            continue;
        NxShape* other = firstIsTrigger ? ShapeOfObject(m->getBody1(), pt.m_index1) : ShapeOfObject(m->getBody0(), pt.m_index0);
        if (other && !other->impl()->IsTrigger())
            now.insert(NxKitPairKey::Of(trigger, trigger->impl()->serial, other, other->impl()->serial));
    }
}
}

// A manifold of a pair with a compound side or a body with predicted contacts: the pair may have
// met in other manifolds already, and each point names its own shape pair.
uint32_t NxKitContactGather::AddCompoundManifold(const Manifold& in, const std::vector<NxKitPairKey>& before,
                                                 uint32_t entry, float dt, float perStep, bool& added)
{
    if (!tableMade)
    {
        // Room for every manifold as its own pair at most half full.
        size_t tableSize = 16;
        while (tableSize < size_t(in.manifoldCount) * 2)
            tableSize *= 2;
        table.assign(tableSize, 0);
        // At most a pair per manifold, and a shape pair per point.
        const size_t most = size_t(in.manifoldCount) * MANIFOLD_CACHE_SIZE;
        if (pairs.size() < size_t(in.manifoldCount))
            pairs.resize(size_t(in.manifoldCount));
        if (shapes.size() < most)
        {
            shapes.resize(most);
            scattered.resize(most);
            pointShapes.resize(most);
        }
        tableMade = true;
    }
    const uint32_t pairIndex = FindOrAddPair(in.key, added);
    Pair& pair = pairs[pairIndex];
    if (added)
    {
        pair.flags = in.flags;
        pair.awake = in.awake;
        pair.lastPosition = PlaceAmong(in.key, before);
        pair.entry = entry;
    }
    const NxKitObjectLink* l0 = in.links[0];
    const NxKitObjectLink* l1 = in.links[1];
    const __m128 sign = in.flipped ? _mm_set1_ps(-0.0f) : _mm_setzero_ps();
    const __m128 perStep4 = _mm_set1_ps(perStep);
    __m128 normalSum = _mm_setr_ps(pair.normalForce.x, pair.normalForce.y, pair.normalForce.z, 0);
    __m128 frictionSum = _mm_setr_ps(pair.frictionForce.x, pair.frictionForce.y, pair.frictionForce.z, 0);
    for (int k = 0; k < in.inside; ++k)
    {
        const btManifoldPoint& pt = in.manifold->getContactPoint(in.within[k]);
        NxShape* s0 = l0->directShape ? l0->directShape : ShapeOfObject(in.manifold->getBody0(), pt.m_index0);
        NxShape* s1 = l1->directShape ? l1->directShape : ShapeOfObject(in.manifold->getBody1(), pt.m_index1);
        const uint32_t shape = in.flipped ? ShapePairOf(pair, s1, s0) : ShapePairOf(pair, s0, s1);
        ++shapes[shape].pointCount;
        if (dt > 0)
            WritePoint<true>(pt, dt, perStep4, sign, scattered[scatteredCount], normalSum, frictionSum);
        else
            WritePoint<false>(pt, dt, perStep4, sign, scattered[scatteredCount], normalSum, frictionSum);
        pointShapes[scatteredCount++] = shape;
    }
    pair.normalForce = Lanes(normalSum);
    pair.frictionForce = Lanes(frictionSum);
    return pairIndex;
}

namespace
{
NxU32 EventsOf(NxU32 flags, bool isNew, bool awake)
{
    return (flags & NX_NOTIFY_ON_START_TOUCH & (0u - NxU32(isNew))) | (flags & NX_NOTIFY_ON_TOUCH & (0u - NxU32(awake)));
}
}

void NxKitScene::RecordContacts(float dt)
{
    // Nobody listens and nothing overlaps a trigger: there is nothing to gather, and pairs nobody
    // listens to are not tracked.
    if (!contactReport && triggerActors == 0 && triggerOverlaps.empty())
    {
        touching.clear();
        return;
    }
    const float skin = SkinWidth();
    NxKitContactGather& g = gather;
    std::set<NxKitPairKey> triggersNow;
    const int count = dispatcher->getNumManifolds();
    // At most an entry per manifold.
    if (g.entries.size() < size_t(count))
        g.entries.resize(size_t(count));
    NxKitContactGather::Entry* const entries = g.entries.data();
    g.pairCount = g.shapeCount = g.scatteredCount = 0;
    uint32_t entryCount = 0;
    g.tableMade = false; // made when the first pair of a compound touches
    if (g.slotManifolds.size() < size_t(count))
    {
        g.slotManifolds.resize(size_t(count), nullptr);
        g.slotPlaces.resize(size_t(count), NxKitContactGather::kNone);
    }
    const void** const slotManifolds = g.slotManifolds.data();
    uint32_t* const slotPlaces = g.slotPlaces.data();
    btPersistentManifold** manifolds = count > 0 ? dispatcher->getInternalManifoldPointer() : nullptr;
    const NxKitBodyLines& lines = NxKitBodyLines::Get();
    // Pairs met again mark the places they held after the last step; new pairs are listed for
    // sorting. Both while gathering.
    const size_t beforeCount = touching.size();
    const NxKitPairKey* const before = touching.data();
    g.slots.assign(beforeCount, NxKitContactGather::kNone);
    if (g.fresh.size() < size_t(count))
        g.fresh.resize(size_t(count));
    uint32_t* const slots = g.slots.data();
    NxKitContactGather::Ordered* const fresh = g.fresh.data();
    size_t freshCount = 0;
    // The records go straight into the pending buffers (which may hold earlier steps' records not
    // yet handed out): at most a record per manifold and per pair ending, a shape pair and a point
    // per point. Records point at their shape pairs and those at their points: moved along when
    // the storage grows.
    NxKitContactBuffers& out = pendingContacts;
    const size_t mostPoints = size_t(count) * MANIFOLD_CACHE_SIZE;
    out.points.Reserve(out.points.size + mostPoints, [&](const NxContactPoint* from, NxContactPoint* to) {
        for (size_t k = 0; k < out.shapePairs.size; ++k)
            out.shapePairs.data[k].points = to + (out.shapePairs.data[k].points - from);
    });
    out.shapePairs.Reserve(out.shapePairs.size + mostPoints, [&](const NxContactShapePair* from, NxContactShapePair* to) {
        for (size_t k = 0; k < out.contacts.size; ++k)
            out.contacts.data[k].pair.shapePairs = to + (out.contacts.data[k].pair.shapePairs - from);
    });
    out.contacts.Reserve(out.contacts.size + size_t(count) + beforeCount);
    out.order.Reserve(out.order.size + size_t(count) + beforeCount);
    NxContactPoint* const points = out.points.data;
    NxContactShapePair* const shapePairs = out.shapePairs.data;
    NxKitRecordedContact* const contacts = out.contacts.data;
    size_t written = out.points.size, shapePairCount = out.shapePairs.size, contactCount = out.contacts.size;
    // Forces are impulses over the step, as Bullet divides a vector: by the reciprocal.
    const float perStep = dt > 0 ? 1.0f / dt : 0.0f;
    const __m128 perStep4 = _mm_set1_ps(perStep);
    // Neither changes while gathering (reports come later).
    const bool reporting = contactReport != nullptr;
    const bool byGroups = actorPairFlags.empty();
    // The group-pair flags of consecutive pairs are nearly always the same (the flags of a group
    // pair do not depend on which group comes first).
    uint32_t lastGroups = 0;
    NxU32 lastGroupFlags = 0;
    bool haveGroupFlags = false;
    // Nearly half the manifolds have no points: those with points are listed first, in one pass
    // that fetches the manifolds ahead (their bodies and point count lie after the four cached
    // points), and nothing more of the others is read.
    if (g.live.size() < size_t(count))
        g.live.resize(size_t(count));
    NxKitContactGather::Live* const live = g.live.data();
    size_t liveCount = 0;
    constexpr int kCountsAhead = 16;
    for (int i = 0; i < count; ++i)
    {
        if (i + kCountsAhead < count)
            __builtin_prefetch(reinterpret_cast<const char*>(manifolds[i + kCountsAhead]) + 4 * sizeof(btManifoldPoint));
        const btPersistentManifold* m = manifolds[i];
        live[liveCount] = {{m->getBody0(), m->getBody1()}, uint32_t(i), m->getNumContacts()};
        liveCount += m->getNumContacts() > 0;
    }
    constexpr size_t kPointsAhead = 6, kActorsAhead = 3;
    for (size_t j = 0; j < liveCount; ++j)
    {
        // The manifolds' points and bodies left the cache since the narrow phase: fetched ahead,
        // the points and the bodies' user pointers and activation states first, nearer still the
        // bodies' actors and the pair's place after the last step. Few enough requests that the
        // core's fill buffers keep up.
        if (j + kPointsAhead < liveCount)
        {
            const NxKitContactGather::Live& near = live[j + kPointsAhead];
            const btPersistentManifold* nearManifold = manifolds[near.index];
            // Of each point, what is read: from its world positions to its friction directions.
            for (int p = 0; p < near.count; ++p)
            {
                const char* point = reinterpret_cast<const char*>(&nearManifold->getContactPoint(p));
                __builtin_prefetch(point + kPointReadFrom);
                __builtin_prefetch(point + kPointReadFrom + 64);
                __builtin_prefetch(point + kPointReadFrom + 128);
                __builtin_prefetch(point + kPointReadTo - 1);
            }
            lines.Prefetch(near.bodies[0]);
            lines.Prefetch(near.bodies[1]);
        }
        if (j + kActorsAhead < liveCount)
        {
            const NxKitContactGather::Live& near = live[j + kActorsAhead];
            __builtin_prefetch(near.bodies[0]->getUserPointer());
            __builtin_prefetch(near.bodies[1]->getUserPointer());
            if (slotPlaces[near.index] < beforeCount)
                __builtin_prefetch(before + slotPlaces[near.index]);
        }
        const uint32_t i = live[j].index;
        btPersistentManifold* m = manifolds[i];
        const int contactPoints = live[j].count;
        const btCollisionObject* o0 = live[j].bodies[0];
        const btCollisionObject* o1 = live[j].bodies[1];
        const NxKitObjectLink* l0 = LinkOf(o0);
        const NxKitObjectLink* l1 = LinkOf(o1);
        if (!l0 || !l1)
            continue;
        if (l0->triggerShape || l1->triggerShape)
        {
            NoteTriggerPoints(m, l0, l1, triggersNow);
            continue;
        }
        // Pairs nobody listens to are not tracked at all.
        if (!reporting)
            continue;
        NxKitActor* a0 = l0->actor;
        NxKitActor* a1 = l1->actor;
        NxU32 flags;
        if (byGroups)
        {
            const uint32_t groups = (uint32_t(a0->group) << 16) | a1->group;
            if (!haveGroupFlags || lastGroups != groups)
            {
                lastGroupFlags = ContactFlags(a0, a1);
                lastGroups = groups;
                haveGroupFlags = true;
            }
            flags = lastGroupFlags;
        }
        else
            flags = ContactFlags(a0, a1);
        if (!(flags & NX_NOTIFY_ALL))
            continue;
        // The key from the actors at hand (their serials sit beside their owners).
        const bool flipped = a1->serial < a0->serial;
        const NxKitActor* const first = flipped ? a1 : a0;
        const NxKitActor* const second = flipped ? a0 : a1;
        const NxKitObjectLink* const firstLink = flipped ? l1 : l0;
        const NxKitObjectLink* const secondLink = flipped ? l0 : l1;
        const NxKitPairKey key = NxKitPairKey::Of(first->owner, first->serial, second->owner, second->serial);
        // The points within the skin, written where they go: they count only if the pair reports
        // (the buffers have room for every point). A manifold without any adds no pair.
        const __m128 sign = flipped ? _mm_set1_ps(-0.0f) : _mm_setzero_ps();
        __m128 normalSum = _mm_setzero_ps(), frictionSum = _mm_setzero_ps();
        NxContactPoint* const firstPoint = points + written;
        const int held = std::min(contactPoints, int(MANIFOLD_CACHE_SIZE));
        const int inside =
            int((dt > 0 ? WritePointsWithin<true>(m, held, skin, dt, perStep4, sign, firstPoint, normalSum, frictionSum)
                        : WritePointsWithin<false>(m, held, skin, dt, perStep4, sign, firstPoint, normalSum, frictionSum)) -
                firstPoint);
        if (inside == 0)
            continue;
        const bool awake = Awake(a0, o0) || Awake(a1, o1);
        // Two lone shapes (the common case): their bodies meet in this manifold only, so the pair
        // is new this step and has one shape pair. (Neither side is a trigger here: a lone shape
        // is the link's own.)
        if (!l0->loneShape || !l1->loneShape)
        {
            NxKitContactGather::Manifold in{m, {l0, l1}, key, flags, awake, flipped, {}, 0, count};
            for (int p = 0; p < contactPoints && p < MANIFOLD_CACHE_SIZE; ++p)
                if (!(m->getContactPoint(p).getDistance() > skin))
                    in.within[in.inside++] = p;
            bool added;
            const uint32_t pairIndex = g.AddCompoundManifold(in, touching, entryCount, dt, perStep, added);
            if (added) // the pair is new this step: recorded once all its manifolds are met
            {
                const uint32_t place = g.pairs[pairIndex].lastPosition;
                if (place != NxKitContactGather::kNone)
                    slots[place] = entryCount;
                else
                    fresh[freshCount++] = {key.order, entryCount};
                entries[entryCount++] = {key, NxKitContactGather::kNone, NxKitContactGather::kNone};
            }
            continue;
        }
        // Where the pair stood: where this manifold's pair stood, if it is the same pair. (Creation
        // numbers are never reused, so the same numbers are the same pair; a released actor's
        // entries keep theirs, which no live pair has.)
        uint32_t place = slotManifolds[i] == m ? slotPlaces[i] : NxKitContactGather::kNone;
        if (place >= beforeCount || before[place].order != key.order)
            place = PlaceAmong(key, touching);
        slotManifolds[i] = m;
        if (place != NxKitContactGather::kNone)
            slots[place] = entryCount;
        else
            fresh[freshCount++] = {key.order, entryCount};
        const NxU32 events = EventsOf(flags, place == NxKitContactGather::kNone, awake);
        uint32_t record = NxKitContactGather::kNone;
        if (events)
        {
            written += size_t(inside);
            NxContactShapePair& sp = shapePairs[shapePairCount++];
            sp.shapes[0] = firstLink->loneShape;
            sp.shapes[1] = secondLink->loneShape;
            sp.points = firstPoint;
            sp.nbPoints = NxU32(inside);
            record = uint32_t(contactCount++);
            NxKitRecordedContact& c = contacts[record];
            c.pair.actors[0] = first->owner;
            c.pair.actors[1] = second->owner;
            c.pair.sumNormalForce = Lanes(normalSum);
            c.pair.sumFrictionForce = Lanes(frictionSum);
            c.pair.shapePairs = &sp;
            c.pair.nbShapePairs = 1;
            c.pair.isDeletedActor[0] = c.pair.isDeletedActor[1] = false;
            c.events = events;
        }
        entries[entryCount++] = {key, i, record};
    }

    // The pairs that may have met in several manifolds, now whole: each shape pair's points side
    // by side in the order met, the shape pairs in the order first met.
    if (g.pairCount > 0)
    {
        NxKitContactGather::Shape* const shapes = g.shapes.data();
        for (uint32_t k = 0; k < g.pairCount; ++k)
        {
            const NxKitContactGather::Pair& pair = g.pairs[k];
            const NxU32 events = EventsOf(pair.flags, pair.lastPosition == NxKitContactGather::kNone, pair.awake);
            if (!events)
                continue;
            const size_t firstShapePair = shapePairCount;
            for (uint32_t shape = pair.firstShape; shape != NxKitContactGather::kNone; shape = shapes[shape].next)
            {
                NxKitContactGather::Shape& s = shapes[shape];
                s.firstPoint = uint32_t(written);
                NxContactShapePair& sp = shapePairs[shapePairCount++];
                sp.shapes[0] = s.shapes[0];
                sp.shapes[1] = s.shapes[1];
                sp.points = points + written;
                sp.nbPoints = s.pointCount;
                written += s.pointCount;
            }
            const uint32_t record = uint32_t(contactCount++);
            NxKitRecordedContact& c = contacts[record];
            c.pair.actors[0] = ActorOf(pair.key.a);
            c.pair.actors[1] = ActorOf(pair.key.b);
            c.pair.sumNormalForce = pair.normalForce;
            c.pair.sumFrictionForce = pair.frictionForce;
            c.pair.shapePairs = shapePairs + firstShapePair;
            c.pair.nbShapePairs = NxU32(shapePairCount - firstShapePair);
            c.pair.isDeletedActor[0] = c.pair.isDeletedActor[1] = false;
            c.events = events;
            entries[pair.entry].record = record;
        }
        for (uint32_t k = 0; k < g.scatteredCount; ++k)
        {
            NxKitContactGather::Shape& s = shapes[g.pointShapes[k]];
            if (s.firstPoint != NxKitContactGather::kNone)
                points[s.firstPoint++] = g.scattered[k];
        }
    }
    out.points.size = written;
    out.shapePairs.size = shapePairCount;

    // Actor pairs in key order: enter for new pairs, stay while touching and awake, exit for pairs gone.
    // Pairs met again take the places they held after the last step, which was sorted: only the new
    // ones are sorted and merged in. The places left empty are the pairs that stopped touching.
    const auto byKey = [](const NxKitContactGather::Ordered& x, const NxKitContactGather::Ordered& y) {
        return x.order < y.order;
    };
    if (g.order.size() < entryCount)
        g.order.resize(entryCount);
    NxKitContactGather::Ordered* const order = g.order.data();
    size_t orderCount = 0;
    // In the same pass, pairs of the last step that no longer touch, in key order (a released
    // actor's are gone): recorded now, reported after the touching ones.
    if (g.ended.size() < beforeCount)
        g.ended.resize(beforeCount);
    uint32_t* const ended = g.ended.data();
    size_t endedCount = 0;
    for (size_t at = 0; at < beforeCount; ++at)
    {
        if (slots[at] != NxKitContactGather::kNone)
        {
            order[orderCount++] = {before[at].order, slots[at]};
            continue;
        }
        const NxKitPairKey& key = before[at];
        if (!contactReport || key.a == nullptr)
            continue;
        NxActor* a = ActorOf(key.a);
        NxActor* b = ActorOf(key.b);
        if (!(ContactFlags(a->impl(), b->impl()) & NX_NOTIFY_ON_END_TOUCH))
            continue;
        NxKitRecordedContact& c = contacts[contactCount];
        c.pair = NxContactPair();
        c.pair.actors[0] = a;
        c.pair.actors[1] = b;
        c.pair.shapePairs = shapePairs + shapePairCount;
        c.events = NX_NOTIFY_ON_END_TOUCH;
        ended[endedCount++] = uint32_t(contactCount++);
    }
    const NxKitContactGather::Ordered* ordered = order;
    if (freshCount > 0)
    {
        std::sort(fresh, fresh + freshCount, byKey);
        if (g.merged.size() < entryCount)
            g.merged.resize(entryCount);
        std::merge(order, order + orderCount, fresh, fresh + freshCount, g.merged.data(), byKey);
        ordered = g.merged.data();
    }
    const size_t orderedCount = orderCount + freshCount;
    g.touching.resize(orderedCount);
    NxKitPairKey* const touchingNow = g.touching.data();
    uint32_t* const reportOrder = out.order.data;
    size_t reportCount = out.order.size;
    for (size_t at = 0; at < orderedCount; ++at)
    {
        const NxKitContactGather::Entry& entry = entries[ordered[at].index];
        touchingNow[at] = entry.key;
        if (entry.manifold != NxKitContactGather::kNone)
            slotPlaces[entry.manifold] = static_cast<uint32_t>(at); // read by the next step
        if (entry.record != NxKitContactGather::kNone)
            reportOrder[reportCount++] = entry.record;
    }
    std::copy(ended, ended + endedCount, reportOrder + reportCount);
    reportCount += endedCount;
    out.contacts.size = contactCount;
    out.order.size = reportCount;
    touching.swap(g.touching);

    // Trigger pairs, by each trigger shape's own flags.
    for (const NxKitPairKey& key : triggersNow)
    {
        NxShape* trigger = static_cast<NxShape*>(const_cast<void*>(key.a));
        NxShape* other = static_cast<NxShape*>(const_cast<void*>(key.b));
        const NxU32 flags = trigger->impl()->flags;
        const bool was = triggerOverlaps.count(key) != 0;
        if (!was && (flags & NX_TRIGGER_ON_ENTER))
            pendingTriggers.push_back({trigger, other, NX_TRIGGER_STATUS_ENTER});
        else if (was && (flags & NX_TRIGGER_ON_STAY))
            pendingTriggers.push_back({trigger, other, NX_TRIGGER_STATUS_STAY});
    }
    for (const NxKitPairKey& key : triggerOverlaps)
    {
        if (triggersNow.count(key))
            continue;
        NxShape* trigger = static_cast<NxShape*>(const_cast<void*>(key.a));
        if (trigger->impl()->flags & NX_TRIGGER_ON_LEAVE)
            pendingTriggers.push_back({trigger, static_cast<NxShape*>(const_cast<void*>(key.b)), NX_TRIGGER_STATUS_LEAVE});
    }
    triggerOverlaps.swap(triggersNow);
}

void NxKitScene::Deliver()
{
    std::vector<NxKitRecordedTrigger> triggers;
    triggers.swap(pendingTriggers);
    // The delivered reports move aside first: a report may release actors or step the scene again.
    // A delivery from inside a report uses buffers of its own.
    NxKitContactBuffers nested;
    NxKitContactBuffers& contacts = delivering ? nested : deliveringContacts;
    const bool outermost = !delivering;
    contacts.clear();
    contacts.swap(pendingContacts);
    std::vector<NxKitRecordedBreak> breaks;
    breaks.swap(pendingBreaks);
    if (triggerReport)
        for (const NxKitRecordedTrigger& t : triggers)
            triggerReport->onTrigger(*t.trigger, *t.other, t.status);
    if (contactReport && contacts.order.size > 0)
    {
        delivering = true;
        // The records are handed out as they lie: each is its report's pair.
        NxKitRecordedContact* const records = contacts.contacts.data;
        const uint32_t* const order = contacts.order.data;
        const size_t reports = contacts.order.size;
        for (size_t k = 0; k < reports; ++k)
        {
            NxKitRecordedContact& c = records[order[k]];
            contactReport->onContactNotify(c.pair, c.events);
        }
        delivering = !outermost;
    }
    for (const NxKitRecordedBreak& b : breaks)
    {
        // The joint may have been released by an earlier report of this delivery.
        if (std::find(joints.begin(), joints.end(), b.joint) == joints.end())
            continue;
        const bool release = notify && notify->onJointBreak(b.impulse, *b.joint);
        if (release)
            owner->releaseJoint(*b.joint);
    }
}

namespace
{
// The body's protected fields, whose places the probe reads.
struct BodyLineProbe : btRigidBody
{
    BodyLineProbe() : btRigidBody(0, nullptr, nullptr) {}
    size_t Offset(const void* field) const
    {
        return size_t(static_cast<const char*>(field) - reinterpret_cast<const char*>(static_cast<const btRigidBody*>(this)));
    }
    NxKitBodyLines Lines() const
    {
        NxKitBodyLines lines;
        lines.userPointer = Offset(&m_userObjectPointer);
        lines.activation = Offset(&m_activationState1);
        lines.updateRevision = Offset(&m_updateRevision);
        return lines;
    }
};
}

const NxKitBodyLines& NxKitBodyLines::Get()
{
    static const NxKitBodyLines s_Offsets = BodyLineProbe().Lines();
    return s_Offsets;
}

size_t NxKitBodyPool::BodyOffset()
{
    static const size_t s_Offset = [] {
        const NxKitBodyLines& lines = NxKitBodyLines::Get();
        const size_t from = std::min(lines.activation, lines.userPointer);
        const size_t to = std::max(lines.activation, lines.userPointer) + sizeof(void*);
        for (size_t offset = 16; offset <= 64; offset += 16)
            if ((offset + from) / 64 == (offset + to - 1) / 64)
                return offset;
        return size_t(16);
    }();
    return s_Offset;
}
