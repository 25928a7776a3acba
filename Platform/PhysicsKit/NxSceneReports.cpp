// Contact and trigger reports: the touching pairs of each step are compared with those of the
// step before (enter, stay, exit), recorded, and handed out when results are fetched.
#include <algorithm>

#include "Platform/PhysicsKit/Internal/KitInternal.h"

NxShape* ShapeOfObject(const btCollisionObject* object, int childIndex)
{
    const NxKitObjectLink* link = LinkOf(object);
    if (!link)
        return nullptr;
    if (link->triggerShape)
        return link->triggerShape;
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
struct ShapePairPoints
{
    NxShape* shapes[2];
    std::vector<NxContactPoint> points;
};

struct PairGather
{
    NxKitRecordedContact contact;
    std::vector<ShapePairPoints> byShapes; // few per actor pair: searched in order
};

bool Awake(const NxKitActor* a)
{
    return a->dynamic && a->body->getActivationState() != ISLAND_SLEEPING;
}
}

void NxKitScene::RecordContacts(float dt)
{
    const float skin = SkinWidth();
    std::map<NxKitPairKey, PairGather> now;
    std::set<NxKitPairKey> triggersNow;
    const int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i)
    {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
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
                    triggersNow.insert({trigger, other});
            }
            continue;
        }
        NxKitActor* a0 = l0->actor;
        NxKitActor* a1 = l1->actor;
        // Pairs nobody listens to are not tracked at all.
        if (!contactReport || !(ContactFlags(a0, a1) & NX_NOTIFY_ALL))
            continue;
        const NxKitPairKey key = Key(a0->owner, a1->owner);
        const bool flipped = key.a != a0->owner;
        PairGather* g = nullptr;
        for (int p = 0; p < m->getNumContacts(); ++p)
        {
            const btManifoldPoint& pt = m->getContactPoint(p);
            if (pt.getDistance() > skin)
                continue;
            if (!g)
            {
                g = &now[key];
                g->contact.actors[0] = static_cast<NxActor*>(const_cast<void*>(key.a));
                g->contact.actors[1] = static_cast<NxActor*>(const_cast<void*>(key.b));
            }
            NxShape* s0 = ShapeOfObject(o0, pt.m_index0);
            NxShape* s1 = ShapeOfObject(o1, pt.m_index1);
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
            g->contact.normalForce += ToNx(normalForce);
            g->contact.frictionForce += ToNx(frictionForce);
            NxContactPoint cp;
            cp.point = ToNx((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            cp.normal = ToNx(normal);
            cp.separation = pt.getDistance();
            auto it = std::find_if(g->byShapes.begin(), g->byShapes.end(),
                                   [&](const ShapePairPoints& sp) { return sp.shapes[0] == s0 && sp.shapes[1] == s1; });
            if (it == g->byShapes.end())
                it = g->byShapes.insert(g->byShapes.end(), ShapePairPoints{{s0, s1}, {}});
            it->points.push_back(cp);
        }
    }

    // Actor pairs: enter for new pairs, stay while touching and awake, exit for pairs gone.
    std::map<NxKitPairKey, bool> nextTouching;
    for (auto& [key, g] : now)
    {
        nextTouching[key] = true;
        const NxKitActor* a = g.contact.actors[0]->impl();
        const NxKitActor* b = g.contact.actors[1]->impl();
        const NxU32 flags = ContactFlags(a, b);
        NxU32 events = 0;
        if (!touching.count(key) && (flags & NX_NOTIFY_ON_START_TOUCH))
            events |= NX_NOTIFY_ON_START_TOUCH;
        if ((flags & NX_NOTIFY_ON_TOUCH) && (Awake(a) || Awake(b)))
            events |= NX_NOTIFY_ON_TOUCH;
        if (!events || !contactReport)
            continue;
        NxKitRecordedContact c = std::move(g.contact);
        c.events = events;
        for (const ShapePairPoints& sp : g.byShapes)
        {
            c.shapePairs.push_back(sp.shapes[0]);
            c.shapePairs.push_back(sp.shapes[1]);
            c.pointCounts.push_back(NxU32(sp.points.size()));
            c.points.insert(c.points.end(), sp.points.begin(), sp.points.end());
        }
        pendingContacts.push_back(std::move(c));
    }
    for (const auto& [key, unused] : touching)
    {
        (void)unused;
        if (now.count(key) || !contactReport)
            continue;
        NxActor* a = static_cast<NxActor*>(const_cast<void*>(key.a));
        NxActor* b = static_cast<NxActor*>(const_cast<void*>(key.b));
        if (!(ContactFlags(a->impl(), b->impl()) & NX_NOTIFY_ON_END_TOUCH))
            continue;
        NxKitRecordedContact c{};
        c.actors[0] = a;
        c.actors[1] = b;
        c.events = NX_NOTIFY_ON_END_TOUCH;
        pendingContacts.push_back(std::move(c));
    }
    touching.swap(nextTouching);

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
    std::vector<NxKitRecordedContact> contacts;
    contacts.swap(pendingContacts);
    std::vector<NxKitRecordedBreak> breaks;
    breaks.swap(pendingBreaks);
    if (triggerReport)
        for (const NxKitRecordedTrigger& t : triggers)
            triggerReport->onTrigger(*t.trigger, *t.other, t.status);
    if (contactReport)
        for (NxKitRecordedContact& c : contacts)
        {
            std::vector<NxContactShapePair> pairs(c.pointCounts.size());
            size_t first = 0;
            for (size_t i = 0; i < pairs.size(); ++i)
            {
                pairs[i].shapes[0] = c.shapePairs[i * 2];
                pairs[i].shapes[1] = c.shapePairs[i * 2 + 1];
                pairs[i].points = c.points.data() + first;
                pairs[i].nbPoints = c.pointCounts[i];
                first += c.pointCounts[i];
            }
            NxContactPair pair;
            pair.actors[0] = c.actors[0];
            pair.actors[1] = c.actors[1];
            pair.sumNormalForce = c.normalForce;
            pair.sumFrictionForce = c.frictionForce;
            pair.shapePairs = pairs.data();
            pair.nbShapePairs = NxU32(pairs.size());
            contactReport->onContactNotify(pair, c.events);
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
