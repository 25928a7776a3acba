// Contact and trigger reports: the touching pairs of each step are compared with those of the
// step before (enter, stay, exit), recorded, and handed out when results are fetched.
#include <algorithm>
#include <cstring>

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
    if (direct->getUserPointer())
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
bool Awake(const NxKitActor* a)
{
    return a->dynamic && a->body->getActivationState() != ISLAND_SLEEPING;
}

NxActor* ActorOf(const void* key) { return static_cast<NxActor*>(const_cast<void*>(key)); }

// Where a collision object keeps its user pointer and activation state, found once on a probe
// object: the pass over the manifolds fetches those lines of the bodies ahead of use. Only a hint
// for the prefetches; nothing is read through these offsets.
struct BodyLineOffsets
{
    size_t userPointer = 0;
    size_t activation = 0;
};

const BodyLineOffsets& BodyLines()
{
    static const BodyLineOffsets s_Offsets = [] {
        BodyLineOffsets offsets;
        btCollisionObject probe;
        probe.setUserPointer(&probe);
        probe.forceActivationState(0x5a5a5a5a);
        const char* base = reinterpret_cast<const char*>(&probe);
        for (size_t at = 0; at + sizeof(void*) <= sizeof(probe); at += sizeof(int))
        {
            void* pointer;
            int state;
            std::memcpy(&pointer, base + at, sizeof(pointer));
            std::memcpy(&state, base + at, sizeof(state));
            if (pointer == &probe && offsets.userPointer == 0)
                offsets.userPointer = at;
            if (state == 0x5a5a5a5a && offsets.activation == 0)
                offsets.activation = at;
        }
        return offsets;
    }();
    return s_Offsets;
}

void PrefetchBodyLines(const btCollisionObject* object, const BodyLineOffsets& lines)
{
    const char* base = reinterpret_cast<const char*>(object);
    __builtin_prefetch(base + lines.userPointer);
    __builtin_prefetch(base + lines.activation);
}

size_t HashOf(const NxKitPairKey& key)
{
    const uint64_t a = reinterpret_cast<uintptr_t>(key.a), b = reinterpret_cast<uintptr_t>(key.b);
    uint64_t h = (a * 0x9E3779B97F4A7C15ull) ^ (b + 0x632BE59BD9B4E019ull + (a << 6) + (a >> 2));
    h ^= h >> 29;
    return static_cast<size_t>(h * 0xBF58476D1CE4E5B9ull);
}
}

uint32_t NxKitContactGather::FindOrAddPair(const NxKitPairKey& key)
{
    const size_t mask = table.size() - 1;
    for (size_t i = HashOf(key) & mask;; i = (i + 1) & mask)
    {
        const uint32_t entry = table[i];
        if (entry == 0)
        {
            pairs.push_back(Pair{key, {nullptr, nullptr}, NxVec3(), NxVec3(), kNone, kNone, 0, false});
            table[i] = static_cast<uint32_t>(pairs.size());
            return table[i] - 1;
        }
        if (pairs[entry - 1].key == key)
            return entry - 1;
    }
}

uint32_t NxKitContactGather::FindPair(const NxKitPairKey& key) const
{
    const size_t mask = table.size() - 1;
    for (size_t i = HashOf(key) & mask;; i = (i + 1) & mask)
    {
        const uint32_t entry = table[i];
        if (entry == 0)
            return kNone;
        if (pairs[entry - 1].key == key)
            return entry - 1;
    }
}

void NxKitScene::RecordContacts(float dt)
{
    const float skin = SkinWidth();
    NxKitContactGather& g = gather;
    g.pairs.clear();
    g.shapes.clear();
    g.points.clear();
    std::set<NxKitPairKey> triggersNow;
    const int count = dispatcher->getNumManifolds();
    // Room for every manifold as its own pair at most half full.
    size_t tableSize = 16;
    while (tableSize < size_t(count) * 2)
        tableSize *= 2;
    g.table.assign(tableSize, 0);
    btPersistentManifold** manifolds = count > 0 ? dispatcher->getInternalManifoldPointer() : nullptr;
    const BodyLineOffsets& lines = BodyLines();
    // The group-pair flags of consecutive pairs are nearly always the same.
    NxActorGroup lastGroups[2] = {0, 0};
    NxU32 lastGroupFlags = 0;
    bool haveGroupFlags = false;
    for (int i = 0; i < count; ++i)
    {
        // The manifolds left the cache since the narrow phase: fetch ahead, the bodies and point
        // count (after the four cached points) first, the points later. Few enough requests that
        // the core's fill buffers keep up.
        if (i + 16 < count)
            __builtin_prefetch(reinterpret_cast<const char*>(manifolds[i + 16]) + 4 * sizeof(btManifoldPoint));
        if (i + 8 < count)
        {
            const btPersistentManifold* near = manifolds[i + 8];
            const char* points = reinterpret_cast<const char*>(&near->getContactPoint(0));
            const size_t bytes = size_t(near->getNumContacts()) * sizeof(btManifoldPoint);
            for (size_t offset = 0; offset < bytes; offset += 64)
                __builtin_prefetch(points + offset);
            // Then the bodies' user pointers and activation states, and nearer still their actors.
            PrefetchBodyLines(near->getBody0(), lines);
            PrefetchBodyLines(near->getBody1(), lines);
        }
        if (i + 4 < count)
        {
            const btPersistentManifold* near = manifolds[i + 4];
            __builtin_prefetch(near->getBody0()->getUserPointer());
            __builtin_prefetch(near->getBody1()->getUserPointer());
        }
        btPersistentManifold* m = manifolds[i];
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const NxKitObjectLink* l0 = LinkOf(o0);
        const NxKitObjectLink* l1 = LinkOf(o1);
        if (!l0 || !l1 || m->getNumContacts() == 0)
            continue;
        if (l0->triggerShape || l1->triggerShape)
        {
            const bool firstIsTrigger = l0->triggerShape != nullptr;
            NxShape* trigger = firstIsTrigger ? l0->triggerShape : l1->triggerShape;
            for (int p = 0; p < m->getNumContacts(); ++p)
            {
                const btManifoldPoint& pt = m->getContactPoint(p);
                if (pt.getDistance() > 0)
                    continue;
                NxShape* other = firstIsTrigger ? ShapeOfObject(o1, pt.m_index1) : ShapeOfObject(o0, pt.m_index0);
                if (other && !other->impl()->IsTrigger())
                    triggersNow.insert(NxKitPairKey::Of(trigger, trigger->impl()->serial, other, other->impl()->serial));
            }
            continue;
        }
        NxKitActor* a0 = l0->actor;
        NxKitActor* a1 = l1->actor;
        // Pairs nobody listens to are not tracked at all.
        if (!contactReport)
            continue;
        NxU32 flags;
        if (actorPairFlags.empty())
        {
            const NxActorGroup lo = std::min(a0->group, a1->group), hi = std::max(a0->group, a1->group);
            if (!haveGroupFlags || lastGroups[0] != lo || lastGroups[1] != hi)
            {
                lastGroupFlags = ContactFlags(a0, a1);
                lastGroups[0] = lo;
                lastGroups[1] = hi;
                haveGroupFlags = true;
            }
            flags = lastGroupFlags;
        }
        else
            flags = ContactFlags(a0, a1);
        if (!(flags & NX_NOTIFY_ALL))
            continue;
        const NxKitPairKey key = Key(a0->owner, a1->owner);
        const bool flipped = key.a != a0->owner;
        uint32_t pairIndex = NxKitContactGather::kNone;
        for (int p = 0; p < m->getNumContacts(); ++p)
        {
            const btManifoldPoint& pt = m->getContactPoint(p);
            if (pt.getDistance() > skin)
                continue;
            if (pairIndex == NxKitContactGather::kNone)
            {
                pairIndex = g.FindOrAddPair(key);
                NxKitContactGather::Pair& found = g.pairs[pairIndex];
                found.actors[0] = flipped ? a1 : a0;
                found.actors[1] = flipped ? a0 : a1;
                found.flags = flags;
                found.awake = Awake(a0) || Awake(a1);
            }
            NxKitContactGather::Pair& pair = g.pairs[pairIndex];
            // (Neither side is a trigger here: a lone shape is the link's own.)
            NxShape* s0 = l0->directShape ? l0->directShape : ShapeOfObject(o0, pt.m_index0);
            NxShape* s1 = l1->directShape ? l1->directShape : ShapeOfObject(o1, pt.m_index1);
            btVector3 normal = pt.m_normalWorldOnB; // from body 1 towards body 0
            btVector3 normalForce(0, 0, 0), frictionForce(0, 0, 0);
            if (dt > 0)
            {
                normalForce = pt.m_normalWorldOnB * (pt.getAppliedImpulse() / dt);
                frictionForce = (pt.m_lateralFrictionDir1 * pt.m_appliedImpulseLateral1 +
                                 pt.m_lateralFrictionDir2 * pt.m_appliedImpulseLateral2) / dt;
            }
            if (flipped)
            {
                std::swap(s0, s1);
                normal = -normal;
                normalForce = -normalForce;
                frictionForce = -frictionForce;
            }
            pair.normalForce += ToNx(normalForce);
            pair.frictionForce += ToNx(frictionForce);
            NxContactPoint cp;
            cp.point = ToNx((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            cp.normal = ToNx(normal);
            cp.separation = pt.getDistance();
            // Shape pairs of an actor pair in the order first met; most pairs have one.
            uint32_t shape = pair.lastShape;
            if (shape == NxKitContactGather::kNone || g.shapes[shape].shapes[0] != s0 || g.shapes[shape].shapes[1] != s1)
            {
                shape = pair.firstShape;
                while (shape != NxKitContactGather::kNone && (g.shapes[shape].shapes[0] != s0 || g.shapes[shape].shapes[1] != s1))
                    shape = g.shapes[shape].next;
                if (shape == NxKitContactGather::kNone)
                {
                    shape = static_cast<uint32_t>(g.shapes.size());
                    g.shapes.push_back({{s0, s1}, NxKitContactGather::kNone, 0, NxKitContactGather::kNone, 0});
                    if (pair.lastShape == NxKitContactGather::kNone)
                        pair.firstShape = shape;
                    else
                    {
                        uint32_t last = pair.firstShape;
                        while (g.shapes[last].next != NxKitContactGather::kNone)
                            last = g.shapes[last].next;
                        g.shapes[last].next = shape;
                    }
                }
                pair.lastShape = shape;
            }
            ++g.shapes[shape].pointCount;
            g.points.push_back({cp, shape});
        }
    }

    // Actor pairs in key order: enter for new pairs, stay while touching and awake, exit for pairs gone.
    // Most pairs touched in the step before too, and those were kept sorted: they come in that
    // order by lookup, only the new ones are sorted, and the two runs are merged.
    const auto byKey = [](const NxKitContactGather::Ordered& x, const NxKitContactGather::Ordered& y) {
        return x.key < y.key;
    };
    // Written through raw pointers into storage sized once: no capacity check per pair.
    const size_t pairCount = g.pairs.size();
    if (g.order.size() < pairCount)
        g.order.resize(pairCount);
    if (g.fresh.size() < pairCount)
        g.fresh.resize(pairCount);
    g.known.assign(pairCount, 0);
    NxKitContactGather::Ordered* const order = g.order.data();
    NxKitContactGather::Ordered* const fresh = g.fresh.data();
    uint8_t* const known = g.known.data();
    size_t orderCount = 0, freshCount = 0;
    if (pairCount > 0)
        for (const NxKitPairKey& key : touching)
        {
            const uint32_t index = g.FindPair(key);
            if (index == NxKitContactGather::kNone)
                continue;
            order[orderCount++] = {key, index};
            known[index] = 1;
        }
    for (uint32_t i = 0; i < pairCount; ++i)
        if (!known[i])
            fresh[freshCount++] = {g.pairs[i].key, i};
    const NxKitContactGather::Ordered* ordered = order;
    if (freshCount > 0)
    {
        std::sort(fresh, fresh + freshCount, byKey);
        if (g.merged.size() < pairCount)
            g.merged.resize(pairCount);
        std::merge(order, order + orderCount, fresh, fresh + freshCount, g.merged.data(), byKey);
        ordered = g.merged.data();
    }
    const size_t orderedCount = orderCount + freshCount;
    NxKitContactBuffers& out = pendingContacts;
    const size_t pointBase = out.pointCount;
    uint32_t reportedPoints = 0;
    size_t before = 0; // walks the sorted pairs of the last step alongside
    g.touching.resize(orderedCount);
    for (size_t at = 0; at < orderedCount; ++at)
    {
        const NxKitContactGather::Pair& pair = g.pairs[ordered[at].index];
        g.touching[at] = pair.key;
        while (before < touching.size() && touching[before] < pair.key)
            ++before;
        const bool wasTouching = before < touching.size() && touching[before] == pair.key;
        const NxU32 flags = pair.flags;
        NxU32 events = 0;
        if (!wasTouching && (flags & NX_NOTIFY_ON_START_TOUCH))
            events |= NX_NOTIFY_ON_START_TOUCH;
        if ((flags & NX_NOTIFY_ON_TOUCH) && pair.awake)
            events |= NX_NOTIFY_ON_TOUCH;
        if (!events || !contactReport)
            continue;
        NxKitRecordedContact c;
        c.actors[0] = ActorOf(pair.key.a);
        c.actors[1] = ActorOf(pair.key.b);
        c.events = events;
        c.normalForce = pair.normalForce;
        c.frictionForce = pair.frictionForce;
        c.firstShapePair = static_cast<uint32_t>(out.shapePairs.size());
        c.shapePairCount = 0;
        for (uint32_t shape = pair.firstShape; shape != NxKitContactGather::kNone; shape = g.shapes[shape].next)
        {
            NxKitContactGather::Shape& sp = g.shapes[shape];
            sp.offset = reportedPoints;
            out.shapePairs.push_back({{sp.shapes[0], sp.shapes[1]}, uint32_t(pointBase) + reportedPoints, sp.pointCount});
            reportedPoints += sp.pointCount;
            ++c.shapePairCount;
        }
        out.contacts.push_back(c);
    }
    // The points of reported pairs, grouped by shape pair in the order they were met.
    out.pointCount = pointBase + reportedPoints;
    if (out.points.size() < out.pointCount)
        out.points.resize(out.pointCount);
    for (const NxKitContactGather::Point& p : g.points)
    {
        NxKitContactGather::Shape& sp = g.shapes[p.shape];
        if (sp.offset != NxKitContactGather::kNone)
            out.points[pointBase + sp.offset + sp.filled++] = p.point;
    }
    // Pairs of the last step that no longer touch, in key order.
    if (contactReport)
    {
        size_t now = 0;
        for (const NxKitPairKey& key : touching)
        {
            while (now < g.touching.size() && g.touching[now] < key)
                ++now;
            if (now < g.touching.size() && g.touching[now] == key)
                continue;
            NxActor* a = ActorOf(key.a);
            NxActor* b = ActorOf(key.b);
            if (!(ContactFlags(a->impl(), b->impl()) & NX_NOTIFY_ON_END_TOUCH))
                continue;
            NxKitRecordedContact c{};
            c.actors[0] = a;
            c.actors[1] = b;
            c.events = NX_NOTIFY_ON_END_TOUCH;
            c.firstShapePair = static_cast<uint32_t>(out.shapePairs.size());
            out.contacts.push_back(c);
        }
    }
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
    if (contactReport && !contacts.contacts.empty())
    {
        delivering = true;
        std::vector<NxContactShapePair> nestedPairs;
        std::vector<NxContactShapePair>& pairs = outermost ? gather.delivery : nestedPairs;
        for (size_t index = 0; index < contacts.contacts.size(); ++index)
        {
            const NxKitRecordedContact c = contacts.contacts[index];
            pairs.resize(c.shapePairCount);
            for (uint32_t i = 0; i < c.shapePairCount; ++i)
            {
                const NxKitRecordedShapePair& sp = contacts.shapePairs[c.firstShapePair + i];
                pairs[i].shapes[0] = sp.shapes[0];
                pairs[i].shapes[1] = sp.shapes[1];
                pairs[i].points = contacts.points.data() + sp.firstPoint;
                pairs[i].nbPoints = sp.pointCount;
            }
            NxContactPair pair;
            pair.actors[0] = c.actors[0];
            pair.actors[1] = c.actors[1];
            pair.sumNormalForce = c.normalForce;
            pair.sumFrictionForce = c.frictionForce;
            pair.shapePairs = pairs.data();
            pair.nbShapePairs = c.shapePairCount;
            contactReport->onContactNotify(pair, c.events);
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
