// Joints: the spring of a distance joint against the analytic damped oscillator, hard distance
// limits, breaking under load reported once, and revolute limits.
#include <cmath>

#include "Tests/Platform/PhysicsKit/KitWorld.h"

namespace
{
// A unit mass tied to the world origin by a spring of rest length 1, released at x = 1.5.
struct SpringRig
{
    // Steps at 240 Hz without gravity, so the spring is the only force on the mass and the motion
    // stays on the x axis.
    SpringRig(float k, float c) : w(1.0f / 240.0f, NxVec3())
    {
        NxSphereShapeDesc ball;
        ball.radius = 0.1f;
        NxBodyDesc body;
        body.mass = 1;
        body.massSpaceInertia = {1, 1, 1};
        body.angularDamping = 0;
        NxActorDesc desc;
        desc.body = &body;
        desc.globalPose.t = NxVec3(1.5f, 0, 0);
        desc.shapes.push_back(&ball);
        mass = w.scene->createActor(desc);
        NxDistanceJointDesc spring;
        spring.actor[0] = mass;
        spring.localAnchor[1] = NxVec3(0, 0, 0); // world origin
        // Equal limits, both enabled, make one rest length: the spring pulls when the mass is
        // farther than 1 and pushes when it is nearer.
        spring.minDistance = spring.maxDistance = 1;
        spring.spring.spring = k;
        spring.spring.damper = c;
        spring.flags = NX_DJF_MIN_DISTANCE_ENABLED | NX_DJF_MAX_DISTANCE_ENABLED | NX_DJF_SPRING_ENABLED;
        joint = w.scene->createJoint(spring);
    }
    KitWorld w;
    NxActor* mass = nullptr;
    NxJoint* joint = nullptr;
};

// Displacement from rest of a damped oscillator released from rest at x0.
double Analytic(double k, double c, double x0, double t)
{
    // With unit mass the natural frequency is sqrt(k) and the damping ratio c / (2 sqrt(k)). The
    // formula holds only for a ratio below 1; k = 100, c = 4 gives 0.2.
    const double w0 = std::sqrt(k), zeta = c / (2 * std::sqrt(k));
    const double wd = w0 * std::sqrt(1 - zeta * zeta);
    // The sine term cancels the slope that the decay gives at t = 0, so the oscillator really
    // starts at rest.
    return x0 * std::exp(-zeta * w0 * t) * (std::cos(wd * t) + zeta * w0 / wd * std::sin(wd * t));
}
}

TEST(NxDistanceJoint, SpringOscillatesWithTheAnalyticPeriodAndDecay)
{
    struct Case
    {
        float k, c;
    };
    for (const Case& c : {Case{40, 0}, Case{40, 1.5f}, Case{100, 4}})
    {
        SCOPED_TRACE(testing::Message() << "k " << c.k << " c " << c.c);
        SpringRig rig(c.k, c.c);
        ASSERT_NE(rig.joint, nullptr);
        // The damped period, for unit mass: k = 100, c = 4 gives 2 pi / sqrt(96), about 0.641 s.
        const double period = 2 * M_PI / std::sqrt(c.k * (1 - c.c * c.c / (4 * c.k)));
        std::vector<double> upCrossings;
        double previous = 0.5;
        // Three periods are enough for at least two upward crossings. The mass starts on the
        // positive side, so the first comes about three quarters of a period in and the others
        // follow one period apart.
        const int steps = int(3 * period * 240);
        for (int i = 1; i <= steps; ++i)
        {
            rig.w.Step();
            const double t = i / 240.0;
            const double x = rig.mass->getGlobalPosition().x - 1.0;
            EXPECT_NEAR(x, Analytic(c.k, c.c, 0.5, t), 0.015) << "t " << t;
            // Counts only crossings from negative to non-negative, so neighbours are a full period
            // apart, not half. Times are multiples of 1/240 s, which the 1% tolerance has to
            // absorb.
            if (previous < 0 && x >= 0)
                upCrossings.push_back(t);
            previous = x;
        }
        ASSERT_GE(upCrossings.size(), 2u);
        EXPECT_NEAR(upCrossings[1] - upCrossings[0], period, period * 0.01);
    }
}

TEST(NxDistanceJoint, HardLimitsHoldTheDistanceWithoutASpring)
{
    KitWorld w;
    NxActor* ball = w.Sphere(NxVec3(0, -1, 0), 0.1f, 1);
    NxDistanceJointDesc rope;
    rope.actor[0] = ball;
    rope.minDistance = 0;
    rope.maxDistance = 1;
    rope.flags = NX_DJF_MAX_DISTANCE_ENABLED;
    ASSERT_NE(w.scene->createJoint(rope), nullptr);
    // The rope is already at its full length and the push is at right angles to it, so the ball
    // would leave the circle at once if the limit did not hold.
    ball->setLinearVelocity(NxVec3(2, 0, 0));
    float longest = 0;
    for (int i = 0; i < 120; ++i)
    {
        w.Step();
        longest = std::max(longest, ball->getGlobalPosition().magnitude());
    }
    EXPECT_LT(longest, 1.02f);
    // The lower bound shows that the limit stops the ball at its full length and does not pull it
    // inwards.
    EXPECT_GT(longest, 0.98f);
}

// A spring pulls only towards a limit that is switched on: a distance past a limit that is off stays.
TEST(NxDistanceJoint, ASpringPullsOnlyTowardsItsEnabledLimits)
{
    struct Case
    {
        const char* name;
        NxU32 limits;
        float start, end; // distance from the anchor, min 1 and max 2 either way
    };
    const NxU32 min = NX_DJF_MIN_DISTANCE_ENABLED, max = NX_DJF_MAX_DISTANCE_ENABLED;
    for (const Case& c : {Case{"inside the min, max only", max, 0.5f, 0.5f}, Case{"past the max, min only", min, 3, 3},
                          Case{"inside the min, min only", min, 0.5f, 1}, Case{"past the max, max only", max, 3, 2},
                          Case{"between, both", min | max, 1.5f, 1.5f}})
    {
        SCOPED_TRACE(c.name);
        KitWorld w(1.0f / 60.0f, NxVec3());
        NxActor* ball = w.Sphere(NxVec3(c.start, 0, 0), 0.1f, 1);
        NxDistanceJointDesc spring;
        spring.actor[0] = ball;
        spring.minDistance = 1;
        spring.maxDistance = 2;
        spring.spring.spring = 100;
        // For a unit mass and stiffness 100 this is critical damping, 2 x sqrt(100) = 20. The ball
        // creeps up to the limit without overshooting; if it crossed, the spring would let go and
        // the ball could coast on.
        spring.spring.damper = 20;
        spring.flags = c.limits | NX_DJF_SPRING_ENABLED;
        ASSERT_NE(w.scene->createJoint(spring), nullptr);
        w.Step(180);
        EXPECT_NEAR(c.end, ball->getGlobalPosition().x, 0.02f);
    }
}

namespace
{
// Keeps the count and the details of the last break. Returning true from the callback has the
// scene release the joint, so the stored pointer may be compared with another but not followed.
struct BreakCounter : NxUserNotify
{
    int breaks = 0;
    float impulse = 0;
    NxJoint* joint = nullptr;
    bool onJointBreak(float breakingImpulse, NxJoint& j) override
    {
        ++breaks;
        impulse = breakingImpulse;
        joint = &j;
        return true;
    }
    void onWake(NxActor**, NxU32) override {}
    void onSleep(NxActor**, NxU32) override {}
};
}

TEST(NxJoint, BreaksUnderLoadAndIsReportedOnce)
{
    struct Case
    {
        float maxForce;
        bool breaks;
    };
    // The joint carries just the weight of a unit mass, which lies between the first two limits: 5
    // gives way and 50 holds. A finite load cannot exceed NX_MAX_F32.
    for (const Case& c : {Case{5, true}, Case{50, false}, Case{NX_MAX_F32, false}})
    {
        SCOPED_TRACE(c.maxForce);
        KitWorld w;
        BreakCounter notify;
        w.scene->setUserNotify(&notify);
        NxActor* weight = w.Sphere(NxVec3(0, 1, 0), 0.2f, 1);
        NxD6JointDesc hold;
        hold.actor[0] = weight;
        // The world anchor is where the weight already is, so the joint starts without an error to
        // correct that would add to the load.
        hold.localAnchor[1] = NxVec3(0, 1, 0);
        hold.xMotion = hold.yMotion = hold.zMotion = NX_D6JOINT_MOTION_LOCKED;
        hold.maxForce = c.maxForce;
        NxJoint* joint = w.scene->createJoint(hold);
        ASSERT_NE(joint, nullptr);
        w.Step(60);
        EXPECT_EQ(notify.breaks, c.breaks ? 1 : 0);
        if (c.breaks)
        {
            EXPECT_GT(notify.impulse, c.maxForce);
            EXPECT_EQ(notify.joint, joint);
            EXPECT_EQ(w.scene->getNbJoints(), 0u); // released because the report returned true
            // There is no ground in this world, so once released the weight falls freely from y =
            // 1 past 0.
            EXPECT_LT(weight->getGlobalPosition().y, 0);
        }
        else
            EXPECT_NEAR(weight->getGlobalPosition().y, 1, 0.01f);
    }
}

TEST(NxJoint, BrokenJointStaysBrokenWhenNotReleased)
{
    struct Keep : NxUserNotify
    {
        int breaks = 0;
        // The comma operator counts the break and then returns false, which keeps the broken joint
        // in the scene. That is why the joint can still be queried below.
        bool onJointBreak(float, NxJoint&) override { return ++breaks, false; }
        void onWake(NxActor**, NxU32) override {}
        void onSleep(NxActor**, NxU32) override {}
    } notify;
    KitWorld w;
    w.scene->setUserNotify(&notify);
    NxActor* weight = w.Sphere(NxVec3(0, 1, 0), 0.2f, 1);
    NxDistanceJointDesc rope;
    rope.actor[0] = weight;
    rope.localAnchor[1] = NxVec3(0, 2, 0);
    // The anchor is at y = 2 and the weight at y = 1, so the rope is taut from the start and takes
    // the weight at once.
    rope.maxDistance = 1;
    rope.flags = NX_DJF_MAX_DISTANCE_ENABLED;
    rope.maxForce = 2;
    NxJoint* joint = w.scene->createJoint(rope);
    w.Step(30);
    EXPECT_EQ(notify.breaks, 1);
    EXPECT_EQ(joint->getState(), NX_JS_BROKEN);
    NxDistanceJointDesc again;
    // Writing a joint's own settings back must not mend it.
    joint->isDistanceJoint()->saveToDesc(again);
    joint->isDistanceJoint()->loadFromDesc(again);
    EXPECT_EQ(joint->getState(), NX_JS_BROKEN);
}

TEST(NxJoint, RevoluteLimitStopsTheSwing)
{
    KitWorld w;
    // A rod hanging sideways from a hinge at the origin, free to turn about z within ±30 degrees.
    NxBoxShapeDesc rod;
    rod.dimensions = NxVec3(0.5f, 0.05f, 0.05f);
    NxActor* arm = w.Add(rod, NxVec3(0.5f, 0, 0), 1);
    NxRevoluteJointDesc hinge;
    hinge.actor[0] = arm;
    // The rod reaches 0.5 to each side of its centre at x = 0.5, so this anchor is its left end
    // and lies at the world origin.
    hinge.localAnchor[0] = NxVec3(-0.5f, 0, 0);
    hinge.localAxis[0] = hinge.localAxis[1] = NxVec3(0, 0, 1);
    // The normals mark the zero angle. They coincide while the rod is level, so it starts in the
    // middle of the range.
    hinge.localNormal[0] = hinge.localNormal[1] = NxVec3(1, 0, 0);
    hinge.limit.low.value = -0.5236f;
    hinge.limit.high.value = 0.5236f;
    hinge.flags = NX_RJF_LIMIT_ENABLED;
    NxJoint* joint = w.scene->createJoint(hinge);
    ASSERT_NE(joint, nullptr);
    float lowest = 0;
    for (int i = 0; i < 120; ++i)
    {
        w.Step();
        const NxVec3 tip = arm->getGlobalPose() * NxVec3(0.5f, 0, 0);
        lowest = std::min(lowest, tip.y);
        // The hinged end must stay at the origin throughout, including when the rod hits its
        // limit.
        EXPECT_NEAR((arm->getGlobalPose() * NxVec3(-0.5f, 0, 0)).magnitude(), 0, 0.02f);
    }
    // The tip is 1 from the hinge, so at 30 degrees down it is at -sin(0.5236) = -0.5.
    EXPECT_NEAR(lowest, -std::sin(0.5236f), 0.05f);

    NxRevoluteJointDesc inverted = hinge;
    // A low limit above the high one leaves no permitted angle, and the joint is refused.
    inverted.limit.low.value = 1;
    inverted.limit.high.value = -1;
    EXPECT_EQ(w.scene->createJoint(inverted), nullptr);
}

TEST(NxD6Joint, PositionDriveTurnsTheBodyToTheTargetOrientation)
{
    KitWorld w(1.0f / 60.0f, NxVec3());
    NxActor* wheel = w.Sphere(NxVec3(), 0.5f, 1);
    NxD6JointDesc d;
    d.actor[0] = wheel;
    d.localAxis[0] = d.localAxis[1] = NxVec3(1, 0, 0);
    d.localNormal[0] = d.localNormal[1] = NxVec3(0, 1, 0);
    // Locking the three translations holds the wheel in place, leaving the drive to act on
    // rotation alone.
    d.xMotion = d.yMotion = d.zMotion = NX_D6JOINT_MOTION_LOCKED;
    d.twistDrive.driveType = NX_D6JOINT_DRIVE_POSITION;
    d.twistDrive.spring = 50;
    d.twistDrive.damping = 10;
    d.driveOrientation = NxQuat::FromAngleAxis(0.5f, NxVec3(1, 0, 0));
    NxJoint* joint = w.scene->createJoint(d);
    ASSERT_NE(joint, nullptr);
    w.Step(240);
    // The wheel is the first actor: it turns so the world frame sits at +0.5 rad in its frame.
    const NxQuat q = wheel->getGlobalOrientationQuat();
    // Recovers the angle of a turn about x from the quaternion: 0.5 rad has x = sin(0.25) and w =
    // cos(0.25). The absolute value accepts either direction of turn; the two checks below rule
    // out any turn about another axis.
    EXPECT_NEAR(std::fabs(2 * std::atan2(q.x, q.w)), 0.5f, 0.02f);
    EXPECT_NEAR(q.y, 0, 1e-3f);
    EXPECT_NEAR(q.z, 0, 1e-3f);
}

namespace
{
// The game's soft body at the kit: a light centre with no shape and frozen rotation, twelve unit-mass
// spheres on a flat ring of radius 0.8 spring-joined to it at zero distance, dropped 3 m onto the ground.
struct SpringRing
{
    SpringRing(float k, float c) : w(0.02f)
    {
        w.Ground();
        NxBodyDesc body;
        body.mass = 1;
        body.massSpaceInertia = {1, 1, 1};
        // The ring's anchors are fixed in the centre's frame, so a centre that cannot turn keeps
        // the ring flat and in its first orientation.
        body.flags |= NX_BF_FROZEN_ROT;
        NxActorDesc desc;
        desc.body = &body;
        desc.globalPose.t = NxVec3(0, 3.2f, 0);
        centre = w.scene->createActor(desc);
        for (int i = 0; i < 12; ++i)
        {
            const float angle = float(i) * 3.14159265f / 6;
            NxActor* point = w.Sphere(NxVec3(0.8f * std::cos(angle), 3.2f, 0.8f * std::sin(angle)), 0.2f, 1);
            NxDistanceJointDesc spring;
            spring.actor[0] = point;
            spring.actor[1] = centre;
            // The anchor sits at the same offset from the centre as the sphere does, so every
            // spring starts with no stretch. For i = 3 the angle is 90 degrees and the offset (0,
            // 0, 0.8).
            spring.localAnchor[1] = NxVec3(0.8f * std::cos(angle), 0, 0.8f * std::sin(angle));
            spring.spring.spring = k;
            spring.spring.damper = c;
            spring.flags = NX_DJF_MIN_DISTANCE_ENABLED | NX_DJF_MAX_DISTANCE_ENABLED | NX_DJF_SPRING_ENABLED;
            w.scene->createJoint(spring);
            points.push_back(point);
        }
        // Visits each of the 66 pairs once. Neighbours are 2 x 0.8 x sin(15 degrees) = 0.414 apart
        // and touch at 0.4, so without this a slight squeeze would make them collide and the
        // springs would no longer set the shape alone.
        for (size_t i = 0; i < points.size(); ++i)
            for (size_t j = i + 1; j < points.size(); ++j)
                w.scene->setActorPairFlags(*points[i], *points[j], NX_IGNORE_PAIR);
    }
    float FastestSpeed() const
    {
        float fastest = centre->getLinearVelocity().magnitude();
        for (NxActor* p : points)
            fastest = std::max(fastest, p->getLinearVelocity().magnitude());
        return fastest;
    }
    KitWorld w;
    NxActor* centre = nullptr;
    std::vector<NxActor*> points;
};
}

TEST(NxDistanceJoint, SpringsHoldALightCentreAtAnyStiffness)
{
    struct Case
    {
        float k, c;
    };
    // At k = 1e6 a unit mass has a natural frequency of 1000 rad/s, or 20 rad per 0.02 s step.
    // Plain explicit integration diverges above 2, so this case demands a solver that stays stable
    // with stiff, undamped springs.
    for (const Case& c : {Case{100, 8}, Case{500, 10}, Case{5000, 50}, Case{1e6f, 0}, Case{2.5f, 0}})
    {
        SCOPED_TRACE(testing::Message() << "k " << c.k << " c " << c.c);
        SpringRing ring(c.k, c.c);
        // The maximum is taken over the whole run of 250 steps, 5 s, so a brief blow-up on landing
        // counts even if the ring recovers.
        float farthest = 0;
        for (int i = 0; i < 250; ++i)
        {
            ring.w.Step();
            for (NxActor* p : ring.points)
                farthest = std::max(farthest, (p->getGlobalPosition() - ring.centre->getGlobalPosition()).magnitude());
        }
        ASSERT_TRUE(std::isfinite(farthest));
        EXPECT_LT(farthest, 3.0f);
        if (c.k < 10)
            continue; // the soft default sags through its points; it only has to stay bounded
        EXPECT_LT(ring.FastestSpeed(), 0.05f);
        // The centre has no shape to collide with the ground; only the springs can keep it above.
        EXPECT_GT(ring.centre->getGlobalPosition().y, 0.0f);
        for (NxActor* p : ring.points)
            EXPECT_NEAR((p->getGlobalPosition() - ring.centre->getGlobalPosition()).magnitude(), 0.8f, 0.08f);
    }
}
