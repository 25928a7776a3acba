// Contact and trigger reports: enter, stay and exit with points, normals and forces; trigger
// enter and exit; filtered pairs report nothing.
#include <set>

#include "Tests/Platform/PhysicsKit/KitWorld.h"

namespace
{
struct ContactEvent
{
    NxActor* actors[2];
    NxU32 events;
    NxVec3 normalForce;
    std::vector<NxContactPoint> points;
    std::vector<std::pair<NxShape*, NxShape*>> shapes;
};

struct ContactLog : NxUserContactReport
{
    std::vector<ContactEvent> events;
    void onContactNotify(NxContactPair& pair, NxU32 ev) override
    {
        ContactEvent e{{pair.actors[0], pair.actors[1]}, ev, pair.sumNormalForce, {}, {}};
        for (NxU32 i = 0; i < pair.nbShapePairs; ++i)
        {
            const NxContactShapePair& sp = pair.shapePairs[i];
            e.shapes.push_back({sp.shapes[0], sp.shapes[1]});
            e.points.insert(e.points.end(), sp.points, sp.points + sp.nbPoints);
        }
        events.push_back(e);
    }
    int Count(NxU32 bit) const
    {
        int n = 0;
        for (const ContactEvent& e : events)
            n += (e.events & bit) ? 1 : 0;
        return n;
    }
};

// A world whose contact reports between group 0 and `other` go to its log.
struct ReportingWorld : KitWorld
{
    ContactLog log;
    explicit ReportingWorld(NxU32 flags, NxActorGroup other = 0)
    {
        scene->setUserContactReport(&log);
        scene->setActorGroupPairFlags(0, other, flags);
    }
};

struct TriggerEvent
{
    NxShape* trigger;
    NxShape* other;
    NxTriggerFlag status;
};

struct TriggerLog : NxUserTriggerReport
{
    std::vector<TriggerEvent> events;
    void onTrigger(NxShape& t, NxShape& o, NxTriggerFlag status) override { events.push_back({&t, &o, status}); }
};
}

TEST(NxSceneReports, ContactEnterStayExitWithPointsNormalsAndForces)
{
    ReportingWorld w(NX_NOTIFY_ALL, 1);
    ContactLog& log = w.log;
    NxActor* ground = w.Ground();
    NxBoxShapeDesc box;
    box.dimensions = NxVec3(0.5f, 0.5f, 0.5f);
    NxActor* body = w.Add(box, NxVec3(0, 1, 0), 2);
    body->setGroup(1);

    w.Step(60);
    ASSERT_FALSE(log.events.empty());
    const ContactEvent& first = log.events.front();
    EXPECT_TRUE(first.events & NX_NOTIFY_ON_START_TOUCH);
    EXPECT_EQ(log.Count(NX_NOTIFY_ON_START_TOUCH), 1);
    EXPECT_EQ(log.Count(NX_NOTIFY_ON_END_TOUCH), 0);
    EXPECT_GT(log.Count(NX_NOTIFY_ON_TOUCH), 10);
    // Normals point from actor 1 towards actor 0; points lie on the ground's top face.
    const ContactEvent& late = log.events.back();
    const float towardsBody = late.actors[0] == body ? 1.0f : -1.0f;
    ASSERT_GE(late.points.size(), 3u);
    for (const NxContactPoint& p : late.points)
    {
        EXPECT_NEAR(p.normal.y * towardsBody, 1, 1e-3f);
        EXPECT_NEAR(p.point.y, 0, 0.02f);
        EXPECT_LE(std::fabs(p.point.x), 0.51f);
    }
    EXPECT_NEAR(late.normalForce.y * towardsBody, 2 * 9.81f, 1.0f); // the weight of the box
    ASSERT_EQ(late.shapes.size(), 1u);
    const NxShape* bodyShape = body->getShapes()[0];
    EXPECT_TRUE(late.shapes[0].first == bodyShape || late.shapes[0].second == bodyShape);
    EXPECT_TRUE(late.actors[0] == ground || late.actors[1] == ground);

    log.events.clear();
    body->setGlobalPosition(NxVec3(0, 5, 0));
    w.Step();
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].events, NxU32(NX_NOTIFY_ON_END_TOUCH));
    log.events.clear();
    w.Step(5);
    EXPECT_TRUE(log.events.empty());
}

// Pairs come in creation order whether they touched in the step before or begin now, and a released
// actor's pairs go without an exit while the others stay.
TEST(NxSceneReports, PairsKeepCreationOrderAsPairsBeginAndActorsGo)
{
    ReportingWorld w(NX_NOTIFY_ALL);
    ContactLog& log = w.log;
    NxActor* ground = w.Ground();
    const auto awakeBox = [&](float x, float y) {
        NxBoxShapeDesc box;
        box.dimensions = NxVec3(0.5f, 0.5f, 0.5f);
        NxBodyDesc body;
        body.sleepLinearVelocity = body.sleepAngularVelocity = 0; // never sleeps: stays are reported
        NxActorDesc desc;
        desc.globalPose.t = NxVec3(x, y, 0);
        desc.shapes.push_back(&box);
        desc.body = &body;
        desc.density = 1;
        return w.scene->createActor(desc);
    };
    NxActor* a = awakeBox(-2, 0.5f);
    NxActor* b = awakeBox(0, 1.5f); // lands later, between the two in creation order
    NxActor* c = awakeBox(2, 0.5f);
    const auto order = [&] {
        std::vector<std::pair<NxActor*, NxU32>> seen;
        for (const ContactEvent& e : log.events)
            seen.push_back({e.actors[0] == ground ? e.actors[1] : e.actors[0], e.events});
        return seen;
    };
    w.Step(); // a and c begin
    for (int step = 0; step < 120; ++step)
    {
        log.events.clear();
        w.Step();
        if (log.Count(NX_NOTIFY_ON_START_TOUCH) > 0)
            break;
    }
    using Seen = std::vector<std::pair<NxActor*, NxU32>>;
    const NxU32 touch = NX_NOTIFY_ON_TOUCH, start = NX_NOTIFY_ON_START_TOUCH;
    EXPECT_EQ(order(), (Seen{{a, touch}, {b, start | touch}, {c, touch}}));

    w.scene->releaseActor(*b);
    log.events.clear();
    w.Step();
    EXPECT_EQ(order(), (Seen{{a, touch}, {c, touch}}));
    w.scene->releaseActor(*a);
    NxActor* d = awakeBox(4, 0.5f);
    log.events.clear();
    w.Step(2);
    EXPECT_EQ(order(), (Seen{{c, touch}, {d, start | touch}, {c, touch}, {d, touch}}));
}

TEST(NxSceneReports, StayStopsWhileBothSidesSleep)
{
    ReportingWorld w(NX_NOTIFY_ON_TOUCH);
    ContactLog& log = w.log;
    w.Ground();
    NxActor* body = w.Sphere(NxVec3(0, 0.5f, 0), 0.5f, 1);
    w.Step(120);
    ASSERT_TRUE(body->isSleeping());
    log.events.clear();
    w.Step(10);
    EXPECT_TRUE(log.events.empty());
}

TEST(NxSceneReports, TriggerEnterAndExit)
{
    KitWorld w;
    TriggerLog log;
    w.scene->setUserTriggerReport(&log);
    NxBoxShapeDesc zone;
    zone.dimensions = NxVec3(1, 0.5f, 1);
    zone.shapeFlags |= NX_TRIGGER_ON_ENTER | NX_TRIGGER_ON_LEAVE;
    NxActor* trigger = w.Add(zone, NxVec3(0, 2, 0));
    NxActor* ball = w.Sphere(NxVec3(0, 4, 0), 0.25f, 1);
    w.Step(90);
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0].status, NX_TRIGGER_STATUS_ENTER);
    EXPECT_EQ(log.events[1].status, NX_TRIGGER_STATUS_LEAVE);
    for (const TriggerEvent& e : log.events)
    {
        EXPECT_EQ(e.trigger, trigger->getShapes()[0]);
        EXPECT_EQ(e.other, ball->getShapes()[0]);
    }
    // The trigger did not slow the ball: it kept falling freely.
    EXPECT_NEAR(ball->getLinearVelocity().y, -9.81f * 1.5f, 0.2f);
}

TEST(NxSceneReports, AResizedTriggerSensesWithItsNewSize)
{
    KitWorld w(1.0f / 60.0f, NxVec3(0, 0, 0));
    TriggerLog log;
    w.scene->setUserTriggerReport(&log);
    NxSphereShapeDesc zone;
    zone.radius = 0.5f;
    zone.shapeFlags |= NX_TRIGGER_ON_ENTER;
    NxActor* trigger = w.Add(zone, NxVec3(0, 0, 0));
    NxActor* ball = w.Sphere(NxVec3(2, 0, 0), 0.25f, 1);
    w.Step(2);
    EXPECT_TRUE(log.events.empty());
    // Grown twice: the sensor takes each rebuilt shape and now reaches the ball.
    trigger->getShapes()[0]->isSphere()->setRadius(1);
    trigger->getShapes()[0]->isSphere()->setRadius(3);
    w.Step(2);
    ASSERT_EQ(1u, log.events.size());
    EXPECT_EQ(ball->getShapes()[0], log.events[0].other);
}

TEST(NxSceneReports, TriggerStayIsReportedWhenAsked)
{
    KitWorld w(1.0f / 60.0f, NxVec3());
    TriggerLog log;
    w.scene->setUserTriggerReport(&log);
    NxSphereShapeDesc zone;
    zone.radius = 2;
    zone.shapeFlags |= NX_TRIGGER_ENABLE;
    w.Add(zone, NxVec3());
    w.Box(NxVec3(0.5f, 0, 0), NxVec3(0.2f, 0.2f, 0.2f), 1);
    w.Step(5);
    ASSERT_EQ(log.events.size(), 5u);
    EXPECT_EQ(log.events[0].status, NX_TRIGGER_STATUS_ENTER);
    for (size_t i = 1; i < log.events.size(); ++i)
        EXPECT_EQ(log.events[i].status, NX_TRIGGER_STATUS_STAY);
}

TEST(NxSceneReports, FilteredPairsReportNothing)
{
    enum Filter
    {
        kGroupCollisionOff,
        kShapePairIgnored,
        kActorPairIgnored,
        kNoReportFlags,
    };
    for (Filter f : {kGroupCollisionOff, kShapePairIgnored, kActorPairIgnored, kNoReportFlags})
    {
        SCOPED_TRACE(int(f));
        KitWorld w;
        ContactLog contacts;
        TriggerLog triggers;
        w.scene->setUserContactReport(&contacts);
        w.scene->setUserTriggerReport(&triggers);
        if (f != kNoReportFlags)
            w.scene->setActorGroupPairFlags(0, 0, NX_NOTIFY_ALL);
        NxActor* ground = w.Box(NxVec3(0, -0.5f, 0), NxVec3(5, 0.5f, 5), 0, 3);
        NxBoxShapeDesc zone;
        zone.dimensions = NxVec3(1, 0.2f, 1);
        zone.group = 3;
        zone.shapeFlags |= NX_TRIGGER_ON_ENTER | NX_TRIGGER_ON_LEAVE;
        NxActor* trigger = w.Add(zone, NxVec3(0, 2, 0));
        NxActor* ball = w.Sphere(NxVec3(0, 3, 0), 0.25f, 1, 4);
        switch (f)
        {
        case kGroupCollisionOff: w.scene->setGroupCollisionFlag(3, 4, false); break;
        case kShapePairIgnored:
            w.scene->setShapePairFlags(*ground->getShapes()[0], *ball->getShapes()[0], NX_IGNORE_PAIR);
            w.scene->setShapePairFlags(*trigger->getShapes()[0], *ball->getShapes()[0], NX_IGNORE_PAIR);
            break;
        case kActorPairIgnored:
            w.scene->setActorPairFlags(*ground, *ball, NX_IGNORE_PAIR);
            w.scene->setActorPairFlags(*trigger, *ball, NX_IGNORE_PAIR);
            break;
        case kNoReportFlags: break;
        }
        w.Step(90);
        EXPECT_TRUE(contacts.events.empty());
        if (f == kNoReportFlags)
        {
            EXPECT_NEAR(ball->getGlobalPosition().y, 0.25f, 0.02f); // still collides
            EXPECT_EQ(triggers.events.size(), 2u);
        }
        else
        {
            EXPECT_LT(ball->getGlobalPosition().y, -1.0f); // fell through
            EXPECT_TRUE(triggers.events.empty());
        }
    }
}

TEST(NxSceneReports, ZeroStepStillReportsScriptedMoves)
{
    KitWorld w(1.0f / 60.0f, NxVec3());
    w.scene->setTiming(1.0f, 8, NX_TIMESTEP_VARIABLE);
    TriggerLog log;
    w.scene->setUserTriggerReport(&log);
    NxBoxShapeDesc zone;
    zone.dimensions = NxVec3(1, 1, 1);
    zone.shapeFlags |= NX_TRIGGER_ON_ENTER;
    w.Add(zone, NxVec3(10, 0, 0));
    NxActor* ball = w.Sphere(NxVec3(), 0.25f, 1);
    w.scene->simulate(0);
    w.scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    EXPECT_TRUE(log.events.empty());
    ball->setGlobalPosition(NxVec3(10, 0, 0));
    w.scene->simulate(0);
    w.scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].status, NX_TRIGGER_STATUS_ENTER);
}

TEST(NxSceneReports, ContactsNameTheTouchingShapesOfACompoundActor)
{
    ReportingWorld w(NX_NOTIFY_ON_TOUCH);
    ContactLog& log = w.log;
    NxActor* ground = w.Ground();
    // A dumbbell: two boxes on one body, both landing; a third shape up high touches nothing.
    NxBoxShapeDesc left, right, top;
    left.dimensions = right.dimensions = top.dimensions = NxVec3(0.25f, 0.25f, 0.25f);
    left.localPose.t = NxVec3(-1, 0, 0);
    right.localPose.t = NxVec3(1, 0, 0);
    top.localPose.t = NxVec3(0, 1, 0);
    NxBodyDesc body;
    NxActorDesc desc;
    desc.body = &body;
    desc.density = 1;
    desc.globalPose.t = NxVec3(0, 0.5f, 0);
    desc.shapes = {&left, &right, &top};
    NxActor* dumbbell = w.scene->createActor(desc);
    ASSERT_NE(dumbbell, nullptr);
    w.Step(60);
    ASSERT_FALSE(log.events.empty());
    const ContactEvent& e = log.events.back();
    std::set<NxShape*> touching;
    for (const auto& [a, b] : e.shapes)
    {
        EXPECT_TRUE(a == ground->getShapes()[0] || b == ground->getShapes()[0]);
        touching.insert(a == ground->getShapes()[0] ? b : a);
    }
    EXPECT_EQ(touching, (std::set<NxShape*>{dumbbell->getShapes()[0], dumbbell->getShapes()[1]}));
}

namespace
{
// Boxes that never sleep (so stays are reported) standing on a ground, each pair reporting all.
struct BoxesOnGround : ReportingWorld
{
    BoxesOnGround() : ReportingWorld(NX_NOTIFY_ALL), ground(Ground()) {}
    NxActor* Box(float x)
    {
        NxBoxShapeDesc shape;
        shape.dimensions = NxVec3(0.5f, 0.5f, 0.5f);
        NxBodyDesc body;
        body.sleepLinearVelocity = body.sleepAngularVelocity = 0;
        NxActorDesc desc;
        desc.globalPose.t = NxVec3(x, 0.5f, 0);
        desc.shapes.push_back(&shape);
        desc.body = &body;
        desc.density = 1;
        return scene->createActor(desc);
    }
    // Stands the box at height y, at rest.
    static void Place(NxActor* box, float y)
    {
        box->setGlobalPosition(NxVec3(box->getGlobalPosition().x, y, 0));
        box->setLinearVelocity(NxVec3(0, 0, 0));
    }
    // The events of the box's pair with the ground in the log.
    NxU32 EventsOf(NxActor* a) const
    {
        NxU32 events = 0;
        for (const ContactEvent& e : log.events)
            if ((e.actors[0] == ground && e.actors[1] == a) || (e.actors[0] == a && e.actors[1] == ground))
                events |= e.events;
        return events;
    }
    void StepLogged()
    {
        log.events.clear();
        Step();
    }
    NxActor* ground;
    static constexpr NxU32 touch = NX_NOTIFY_ON_TOUCH, start = NX_NOTIFY_ON_START_TOUCH, end = NX_NOTIFY_ON_END_TOUCH;
};
}

// Pairs that meet where other pairs met before begin anew: a new actor touching where a released
// one touched (Bullet may hand its pair the released pair's manifold), and a box that leaves the
// ground for a step and comes back while its neighbour stays.
TEST(NxSceneReports, PairsBeginAnewWhereOthersTouchedBefore)
{
    BoxesOnGround w;
    const NxU32 touch = w.touch, start = w.start, end = w.end;
    NxActor* stays = w.Box(3);
    NxActor* first = w.Box(0);
    w.Step(2);
    w.scene->releaseActor(*first);
    NxActor* second = w.Box(0);
    w.StepLogged();
    EXPECT_EQ(start | touch, w.EventsOf(second));
    EXPECT_EQ(touch, w.EventsOf(stays));

    w.Place(second, 4);
    w.StepLogged();
    EXPECT_EQ(end, w.EventsOf(second));
    w.Place(second, 0.5f);
    w.StepLogged();
    EXPECT_EQ(start | touch, w.EventsOf(second));
    EXPECT_EQ(touch, w.EventsOf(stays));
    EXPECT_EQ(2u, w.log.events.size());
}

// A box lifted just clear of the ground for a step keeps its pair's manifold, empty, and then
// touches again: the pair begins anew, and the pairs that stayed meanwhile are not taken for it.
TEST(NxSceneReports, APairApartForAStepWithinItsBoundsBeginsAnew)
{
    BoxesOnGround w;
    const NxU32 touch = w.touch, start = w.start, end = w.end;
    NxActor* lifted = w.Box(0); // first among the ground's pairs
    NxActor* stays[2] = {w.Box(3), w.Box(6)};
    w.Step(2);
    for (int round = 0; round < 2; ++round)
    {
        w.Place(lifted, 0.53f); // 3 cm: beyond the skin and Bullet's breaking distance, within the bounds
        w.StepLogged();
        EXPECT_EQ(end, w.EventsOf(lifted));
        w.Place(lifted, 0.49f);
        w.StepLogged();
        EXPECT_EQ(start | touch, w.EventsOf(lifted)) << "round " << round;
        for (NxActor* s : stays)
            EXPECT_EQ(touch, w.EventsOf(s)) << "round " << round;
        EXPECT_EQ(3u, w.log.events.size());
    }
}

// A fast body with a motion threshold: Bullet adds predicted contacts of its own beside the pair's
// manifold, and the pair still makes one report a step; the same when the threshold is set on the
// actor after it was made.
TEST(NxSceneReports, AFastBodysPairReportsOnceAStep)
{
    for (const bool setLater : {false, true})
    {
        SCOPED_TRACE(setLater ? "threshold set on the actor" : "threshold in the description");
        ReportingWorld w(NX_NOTIFY_ALL);
        ContactLog& log = w.log;
        NxActor* ground = w.Ground();
        NxSphereShapeDesc ball;
        ball.radius = 0.1f;
        NxBodyDesc body;
        body.CCDMotionThreshold = setLater ? 0 : 0.01f;
        body.linearVelocity = NxVec3(0, -30, 0);
        NxActorDesc desc;
        desc.body = &body;
        desc.density = 1;
        desc.globalPose.t = NxVec3(0, 1.5f, 0);
        desc.shapes.push_back(&ball);
        NxActor* fast = w.scene->createActor(desc);
        ASSERT_NE(fast, nullptr);
        if (setLater)
            fast->setCCDMotionThreshold(0.01f);
        int reports = 0, starts = 0;
        for (int step = 0; step < 30; ++step)
        {
            log.events.clear();
            w.Step();
            int ofPair = 0;
            for (const ContactEvent& e : log.events)
                if ((e.actors[0] == ground && e.actors[1] == fast) || (e.actors[0] == fast && e.actors[1] == ground))
                {
                    ++ofPair;
                    starts += (e.events & NX_NOTIFY_ON_START_TOUCH) ? 1 : 0;
                }
            EXPECT_LE(ofPair, 1) << "step " << step;
            reports += ofPair;
        }
        EXPECT_GT(reports, 0);
        EXPECT_EQ(1, starts);
    }
}

// One simulate of several steps hands out every step's reports at the fetch, each with its own
// points (the report buffers grow while the steps' reports wait); an actor released before the
// fetch takes its waiting reports along.
TEST(NxSceneReports, ReportsOfSeveralStepsWaitForTheFetch)
{
    ReportingWorld w(NX_NOTIFY_ALL);
    ContactLog& log = w.log;
    NxActor* ground = w.Ground();
    std::vector<NxActor*> boxes;
    for (int i = 0; i < 6; ++i)
    {
        NxBoxShapeDesc shape;
        shape.dimensions = NxVec3(0.5f, 0.5f, 0.5f);
        NxBodyDesc body;
        body.sleepLinearVelocity = body.sleepAngularVelocity = 0; // never sleeps: stays are reported
        NxActorDesc desc;
        desc.globalPose.t = NxVec3(float(i) * 2 - 5, 0.5f, 0);
        desc.shapes.push_back(&shape);
        desc.body = &body;
        desc.density = 1;
        boxes.push_back(w.scene->createActor(desc));
    }
    const auto check = [&](int steps, const std::vector<NxActor*>& expected) {
        for (NxActor* box : expected)
        {
            SCOPED_TRACE(box->getGlobalPosition().x);
            int reports = 0;
            for (const ContactEvent& e : log.events)
            {
                if (!((e.actors[0] == ground && e.actors[1] == box) || (e.actors[0] == box && e.actors[1] == ground)))
                    continue;
                ++reports;
                ASSERT_EQ(1u, e.shapes.size());
                EXPECT_TRUE(e.shapes[0].first == box->getShapes()[0] || e.shapes[0].second == box->getShapes()[0]);
                ASSERT_GE(e.points.size(), 3u);
                const float towardsBox = e.actors[0] == box ? 1.0f : -1.0f;
                for (const NxContactPoint& p : e.points)
                {
                    EXPECT_NEAR(p.normal.y * towardsBox, 1, 1e-3f);
                    EXPECT_NEAR(p.point.y, 0, 0.02f);
                    EXPECT_NEAR(p.point.x, box->getGlobalPosition().x, 0.51f);
                }
            }
            EXPECT_EQ(steps, reports);
        }
        EXPECT_EQ(size_t(steps) * expected.size(), log.events.size());
    };
    // Three steps in one simulate (and half a step left over).
    w.scene->simulate(3.5f * w.dt);
    w.scene->flushStream();
    w.scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    check(3, boxes);
    EXPECT_EQ(1, log.Count(NX_NOTIFY_ON_START_TOUCH) / int(boxes.size()));

    log.events.clear();
    w.scene->simulate(3 * w.dt);
    w.scene->releaseActor(*boxes[1]);
    w.scene->releaseActor(*boxes[4]);
    w.scene->flushStream();
    w.scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    check(3, {boxes[0], boxes[2], boxes[3], boxes[5]});
}

// Awake lone shapes, a compound carrying a lone shape and a sleeping pile in the same steps: each
// pair once a step, in creation order, with the weight it carries (a compound's summed over its
// shape pairs); a sleeping pile's pairs go on touching without reports and report a stay, not an
// enter, once woken.
TEST(NxSceneReports, AwakePairsCompoundsAndSleepingPilesReportTogether)
{
    ReportingWorld w(NX_NOTIFY_ALL);
    ContactLog& log = w.log;
    NxActor* ground = w.Ground();
    const auto add = [&](std::vector<NxBoxShapeDesc> shapes, const NxVec3& at, float mass, bool sleeps) {
        NxBodyDesc body;
        if (!sleeps)
            body.sleepLinearVelocity = body.sleepAngularVelocity = 0;
        NxActorDesc desc;
        desc.globalPose.t = at;
        for (NxBoxShapeDesc& s : shapes)
            desc.shapes.push_back(&s);
        desc.body = &body;
        desc.density = 1;
        NxActor* actor = w.scene->createActor(desc);
        actor->updateMassFromShapes(0, mass);
        return actor;
    };
    NxBoxShapeDesc half, small;
    half.dimensions = NxVec3(0.5f, 0.5f, 0.5f);
    small.dimensions = NxVec3(0.4f, 0.4f, 0.4f);
    NxBoxShapeDesc left = half, right = half;
    left.localPose.t = NxVec3(-0.5f, 0, 0);
    right.localPose.t = NxVec3(0.5f, 0, 0);
    NxActor* block = add({left, right}, NxVec3(-4, 0.5f, 0), 3, false); // a compound of two boxes
    NxActor* top = add({small}, NxVec3(-4, 1.4f, 0), 1, false);         // on both of the block's boxes
    NxActor* lone = add({half}, NxVec3(0, 0.5f, 0), 2, false);
    NxActor* bottom = add({half}, NxVec3(6, 0.5f, 0), 1, true);
    NxActor* upper = add({small}, NxVec3(6, 1.4f, 0), 1, true);
    w.Step(200);
    ASSERT_TRUE(bottom->isSleeping() && upper->isSleeping());
    ASSERT_FALSE(lone->isSleeping() || block->isSleeping());

    struct Expected
    {
        NxActor* a;
        NxActor* b;
        size_t shapePairs;
        float weight; // what the pair's normal force carries; < 0: not yet settled
    };
    const auto check = [&](int steps, NxU32 events, const std::vector<Expected>& pairs) {
        ASSERT_EQ(size_t(steps) * pairs.size(), log.events.size());
        for (size_t k = 0; k < log.events.size(); ++k)
        {
            const ContactEvent& e = log.events[k];
            const Expected& x = pairs[k % pairs.size()];
            SCOPED_TRACE(k);
            EXPECT_EQ(e.actors[0], x.a);
            EXPECT_EQ(e.actors[1], x.b);
            EXPECT_EQ(e.events, events);
            EXPECT_EQ(e.shapes.size(), x.shapePairs);
            if (x.weight >= 0)
            {
                EXPECT_NEAR(std::fabs(e.normalForce.y), x.weight * 9.81f, 0.5f);
            }
            // The normal of every point points from b towards a: up when a is the lower.
            const float up = x.a == ground || x.a == block || x.a == bottom ? -1.0f : 1.0f;
            ASSERT_FALSE(e.points.empty());
            for (const NxContactPoint& p : e.points)
                EXPECT_NEAR(p.normal.y * up, 1, 1e-3f);
        }
    };
    // Three steps in one simulate: the sleeping pile is silent.
    log.events.clear();
    w.scene->simulate(3 * w.dt);
    w.scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    check(3, NX_NOTIFY_ON_TOUCH, {{ground, block, 2, 4}, {ground, lone, 1, 2}, {block, top, 2, 1}});

    // Woken, the pile pushes anew: its first step's forces are not yet its weight.
    upper->wakeUp();
    log.events.clear();
    w.Step();
    check(1, NX_NOTIFY_ON_TOUCH,
          {{ground, block, 2, 4}, {ground, lone, 1, 2}, {ground, bottom, 1, -1}, {block, top, 2, 1}, {bottom, upper, 1, -1}});
}

// More touching pairs than the scene's pool of collision algorithms holds (4,096): the pairs beyond
// take theirs from the heap and report all the same, and every algorithm goes back where it came
// from as the actors go, so that a new clump finds the pool again.
TEST(NxSceneReports, PairsBeyondTheAlgorithmPoolReportAndGo)
{
    ReportingWorld w(NX_NOTIFY_ON_START_TOUCH);
    constexpr int kBalls = 100; // each touches every other: 4,950 pairs
    for (int round = 0; round < 2; ++round)
    {
        std::vector<NxActor*> balls;
        for (int i = 0; i < kBalls; ++i)
            balls.push_back(w.Sphere(NxVec3(0.003f * float(i % 10), 5 + 0.003f * float(i / 10), 0), 1, 1));
        w.log.events.clear();
        w.Step();
        EXPECT_EQ(w.log.Count(NX_NOTIFY_ON_START_TOUCH), kBalls * (kBalls - 1) / 2) << "round " << round;
        for (NxActor* ball : balls)
            w.scene->releaseActor(*ball);
        w.Step();
    }
}
