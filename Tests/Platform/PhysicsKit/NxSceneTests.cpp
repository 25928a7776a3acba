// Simulation of the kit scene: falling, resting and sleeping bodies, damping, angular speed
// limits, materials, kinematic moves, mass from shapes, timing and repeatability.
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Platform/PhysicsKit/Internal/KitInternal.h"
#include "Tests/Platform/PhysicsKit/KitWorld.h"
#include "Tests/Support/LogCapture.h"

TEST(NxScene, SphereFallsUnderGravityAndRestsOnBox)
{
    KitWorld w;
    w.Box(NxVec3(0, -0.5f, 0), NxVec3(2, 0.5f, 2));
    NxActor* ball = w.Sphere(NxVec3(0, 5, 0), 0.5f, 1);
    w.Step(30);
    const float t = 0.5f;
    EXPECT_NEAR(ball->getGlobalPosition().y, 5 - 0.5f * 9.81f * t * t, 0.1f);
    EXPECT_NEAR(ball->getLinearVelocity().y, -9.81f * t, 0.1f);
    w.Step(300);
    EXPECT_NEAR(ball->getGlobalPosition().y, 0.5f, 0.03f);
    EXPECT_NEAR(ball->getGlobalPosition().x, 0, 1e-3f);
    EXPECT_LT(ball->getLinearVelocity().magnitude(), 0.05f);
    EXPECT_TRUE(ball->isSleeping());
}

TEST(NxScene, StackOfBoxesComesToRestAndSleeps)
{
    KitWorld w;
    w.Ground();
    std::vector<NxActor*> boxes;
    for (int i = 0; i < 5; ++i)
        boxes.push_back(w.Box(NxVec3(0, 0.5f + i * 1.01f, 0), NxVec3(0.5f, 0.5f, 0.5f), 1));
    w.Step(600);
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(boxes[i]->getGlobalPosition().y, 0.5f + i, 0.05f);
        EXPECT_NEAR(boxes[i]->getGlobalPosition().x, 0, 0.05f);
        EXPECT_TRUE(boxes[i]->isSleeping());
    }
    // A push wakes the body again; it falls back asleep later.
    boxes[4]->addForce(NxVec3(0, 5, 0), NX_IMPULSE);
    EXPECT_FALSE(boxes[4]->isSleeping());
}

TEST(NxScene, DampingBeyondOneSlowsWithoutReversing)
{
    KitWorld w(1.0f / 60.0f, NxVec3());
    NxActor* body = w.Sphere(NxVec3(), 0.5f, 1);
    body->setLinearDamping(10);
    EXPECT_FLOAT_EQ(body->getLinearDamping(), 10);
    body->setLinearDamping(-1); // refused
    EXPECT_FLOAT_EQ(body->getLinearDamping(), 10);
    body->setLinearVelocity(NxVec3(10, 0, 0));
    w.Step(60);
    const float v = body->getLinearVelocity().x;
    EXPECT_GE(v, 0);
    EXPECT_NEAR(v, 10 * std::pow(1 / (1 + 10 / 60.0f), 60), 1e-3f);
}

// A drifting ball falls asleep only when the world's default sleep velocity is above its speed; a body of
// its own sleep velocity keeps to that.
TEST(NxScene, TheDefaultSleepVelocityDecidesWhetherASlowBodySleeps)
{
    struct Case
    {
        float defaultSleep, ownSleep; // own < 0: none of its own
        bool sleeps;
    };
    for (const Case& c : {Case{0.15f, -1.0f, false}, Case{1.0f, -1.0f, true}, Case{1.0f, 0.1f, false}})
    {
        SCOPED_TRACE(testing::Message() << c.defaultSleep << " own " << c.ownSleep);
        KitWorld w(1.0f / 60.0f, NxVec3(0, 0, 0));
        w.sdk->setParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED, c.defaultSleep * c.defaultSleep);
        NxSphereShapeDesc shape;
        shape.radius = 0.5f;
        NxBodyDesc body;
        body.mass = 1;
        if (c.ownSleep >= 0)
            body.sleepLinearVelocity = c.ownSleep;
        NxActorDesc desc;
        desc.shapes.push_back(&shape);
        desc.body = &body;
        desc.globalPose.t = NxVec3(0, 0, 0);
        NxActor* ball = w.scene->createActor(desc);
        ASSERT_NE(ball, nullptr);
        ball->setLinearVelocity(NxVec3(0.5f, 0, 0));
        w.Step(240);
        EXPECT_EQ(c.sleeps, ball->isSleeping());
        if (!c.sleeps)
        {
            EXPECT_GT(ball->getGlobalPosition().x, 1.5f);
        }
        w.sdk->setParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED, 0.15f * 0.15f);
    }
}

// Any velocity set on a sleeping body wakes it, however slow; a zero velocity, or one that is no number,
// leaves it asleep.
TEST(NxScene, ASetVelocityWakesASleepingBodyHoweverSlow)
{
    const struct
    {
        NxVec3 velocity;
        bool wakes;
    } cases[] = {{NxVec3(0.05f, 0, 0), true}, {NxVec3(0, 0, -0.9f), true}, {NxVec3(3, 0, 0), true},
                 {NxVec3(0, 0, 0), false},    {NxVec3(std::nanf(""), 0, 0), false}};
    for (const auto& c : cases)
    {
        KitWorld w(1.0f / 60.0f, NxVec3(0, 0, 0));
        NxActor* ball = w.Box(NxVec3(0, 0, 0), NxVec3(0.5f, 0.5f, 0.5f), 1);
        ball->putToSleep();
        ASSERT_TRUE(ball->isSleeping());
        ball->setLinearVelocity(c.velocity);
        EXPECT_EQ(!c.wakes, ball->isSleeping()) << c.velocity.x << " " << c.velocity.z;
    }
}

TEST(NxScene, ASetVelocityLeavesFrozenAxesStill)
{
    KitWorld w(1.0f / 60.0f, NxVec3());
    NxActor* body = w.Sphere(NxVec3(), 0.5f, 1);
    body->raiseBodyFlag(NX_BF_FROZEN_POS_X);
    body->raiseBodyFlag(NX_BF_FROZEN_POS_Z);
    body->setLinearVelocity(NxVec3(3, 5, -2));
    EXPECT_EQ(body->getLinearVelocity().x, 0);
    EXPECT_EQ(body->getLinearVelocity().y, 5);
    EXPECT_EQ(body->getLinearVelocity().z, 0);
    w.Step(30);
    EXPECT_EQ(body->getGlobalPosition().x, 0);
    EXPECT_NEAR(body->getGlobalPosition().y, 2.5f, 1e-3f);
    EXPECT_EQ(body->getGlobalPosition().z, 0);
}

TEST(NxScene, AngularVelocityIsCappedByTheBodyLimit)
{
    KitWorld w(1.0f / 60.0f, NxVec3());
    NxActor* body = w.Sphere(NxVec3(), 0.5f, 1);
    body->setAngularDamping(0);
    body->setMaxAngularVelocity(7);
    body->setAngularVelocity(NxVec3(0, 100, 0));
    w.Step();
    EXPECT_NEAR(body->getAngularVelocity().magnitude(), 7, 1e-3f);
    body->setMaxAngularVelocity(50);
    body->setAngularVelocity(NxVec3(0, 30, 0));
    w.Step();
    EXPECT_NEAR(body->getAngularVelocity().magnitude(), 30, 1e-3f);
}

namespace
{
// A 20 degree slope and a small block resting on it, both of `material`; the block.
NxActor* AddBlockOnSlope(KitWorld& w, NxMaterialIndex material)
{
    NxBoxShapeDesc slope;
    slope.dimensions = NxVec3(10, 0.5f, 10);
    slope.materialIndex = material;
    slope.localPose.M.fromQuat(NxQuat::FromAngleAxis(20 * 3.14159265f / 180, NxVec3(0, 0, 1)));
    w.Add(slope, NxVec3(0, -0.5f, 0));
    NxBoxShapeDesc block;
    block.dimensions = NxVec3(0.25f, 0.25f, 0.25f);
    block.materialIndex = material;
    block.localPose.M = slope.localPose.M;
    return w.Add(block, NxVec3(0, 0.3f, 0), 1);
}
} // namespace

TEST(NxScene, FrictionAndRestitutionFollowMaterials)
{
    struct Case
    {
        float friction;
        bool slides;
    };
    for (const Case& c : {Case{0.0f, true}, Case{1.0f, false}})
    {
        SCOPED_TRACE(c.friction);
        KitWorld w;
        NxMaterialDesc md;
        md.dynamicFriction = md.staticFriction = c.friction;
        md.frictionCombineMode = NX_CM_MIN;
        NxMaterial* m = w.scene->createMaterial(md);
        ASSERT_NE(m, nullptr);
        NxActor* b = AddBlockOnSlope(w, m->getMaterialIndex());
        const NxVec3 start = b->getGlobalPosition();
        w.Step(60);
        const float travelled = (b->getGlobalPosition() - start).magnitude();
        if (c.slides)
            EXPECT_GT(travelled, 0.5f);
        else
            EXPECT_LT(travelled, 0.05f);
    }

    KitWorld w;
    NxMaterialDesc bouncy;
    bouncy.restitution = 1;
    bouncy.restitutionCombineMode = NX_CM_MAX;
    NxMaterial* m = w.scene->createMaterial(bouncy);
    NxSphereShapeDesc ball;
    ball.radius = 0.25f;
    ball.materialIndex = m->getMaterialIndex();
    w.Ground();
    NxActor* a = w.Add(ball, NxVec3(0, 2, 0), 1);
    float lowest = 10, highestAfterBounce = 0;
    for (int i = 0; i < 90; ++i)
    {
        w.Step();
        const float y = a->getGlobalPosition().y;
        lowest = std::min(lowest, y);
        if (lowest < 0.3f)
            highestAfterBounce = std::max(highestAfterBounce, y);
    }
    EXPECT_GT(highestAfterBounce, 1.5f);
    LogCapture cap;
    NxMaterialDesc bad;
    bad.restitution = 2;
    EXPECT_EQ(w.scene->createMaterial(bad), nullptr);
    EXPECT_TRUE(cap.Contains("createMaterial: invalid material description"));
}

// A fully elastic ball dropped from a hand's width meets the ground at about 1.4 m/s: under the default
// bounce threshold of 2 it stays down, under a threshold of 0.5 it bounces back up.
TEST(NxScene, OnlyImpactsFasterThanTheBounceThresholdBounce)
{
    for (float threshold : {2.0f, 0.5f})
    {
        SCOPED_TRACE(threshold);
        KitWorld w;
        w.sdk->setParameter(NX_BOUNCE_THRESHOLD, -threshold);
        NxMaterialDesc bouncy;
        bouncy.restitution = 1;
        bouncy.restitutionCombineMode = NX_CM_MAX;
        NxSphereShapeDesc ball;
        ball.radius = 0.25f;
        ball.materialIndex = w.scene->createMaterial(bouncy)->getMaterialIndex();
        w.Ground();
        NxActor* a = w.Add(ball, NxVec3(0, 0.35f, 0), 1);
        float lowest = 10, highestAfterImpact = 0;
        for (int i = 0; i < 40; ++i)
        {
            w.Step();
            const float y = a->getGlobalPosition().y;
            lowest = std::min(lowest, y);
            if (lowest < 0.27f)
                highestAfterImpact = std::max(highestAfterImpact, y);
        }
        if (threshold > 1.4f)
            EXPECT_LT(highestAfterImpact, 0.27f);
        else
            EXPECT_GT(highestAfterImpact, 0.3f);
        w.sdk->setParameter(NX_BOUNCE_THRESHOLD, -2.0f);
    }
}

// A block held on a slope by its material starts sliding once the material loses its friction
// between steps, and stops again when a new material with friction takes over the slot's shapes.
TEST(NxScene, MaterialsChangedBetweenStepsActOnTheNextContacts)
{
    KitWorld w;
    NxMaterialDesc md;
    md.dynamicFriction = md.staticFriction = 1;
    md.frictionCombineMode = NX_CM_MIN;
    NxMaterial* m = w.scene->createMaterial(md);
    ASSERT_NE(m, nullptr);
    NxActor* b = AddBlockOnSlope(w, m->getMaterialIndex());
    w.Step(30);
    NxVec3 start = b->getGlobalPosition();
    w.Step(30);
    EXPECT_LT((b->getGlobalPosition() - start).magnitude(), 0.05f);

    m->setDynamicFriction(0);
    m->setStaticFriction(0);
    b->wakeUp();
    start = b->getGlobalPosition();
    w.Step(30);
    EXPECT_GT((b->getGlobalPosition() - start).magnitude(), 0.3f);

    // Released, the slot falls back to the default material (friction 0.5 both: it holds).
    w.scene->releaseMaterial(*m);
    b->setLinearVelocity(NxVec3(0, 0, 0));
    b->wakeUp();
    w.Step(30);
    start = b->getGlobalPosition();
    w.Step(30);
    EXPECT_LT((b->getGlobalPosition() - start).magnitude(), 0.05f);
}

// A force lasts one simulate call: every sub-step of it, then gone; a call that runs no step drops it.
TEST(NxScene, AForceActsInEverySubStepOfOneSimulateCall)
{
    KitWorld w(1.0f / 60.0f, NxVec3());
    NxActor* body = w.Sphere(NxVec3(0, 0, 0), 0.5f, 1);
    body->setLinearDamping(0);
    struct Case
    {
        float elapsed; // of the call with the force
        float speedAfter; // after it and one more step without force
    };
    for (const Case& c : {Case{3 * w.dt, 3 * w.dt}, Case{w.dt, w.dt}, Case{0, 0}})
    {
        body->setLinearVelocity(NxVec3());
        body->addForce(NxVec3(1, 0, 0));
        w.scene->simulate(c.elapsed);
        w.scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
        w.Step();
        EXPECT_NEAR(body->getLinearVelocity().x, c.speedAfter, 1e-5f) << "elapsed " << c.elapsed;
    }
}

// A push through the centre, in any mode, moves the body by its mode's rule and never turns it; one at
// a point off the centre turns it too.
TEST(NxScene, APushThroughTheCentreMovesInItsModeWithoutTurning)
{
    struct Case
    {
        NxForceMode mode;
        float speed; // of a 2 kg body after a push of 4 and one step of dt
        bool atPoint;
    };
    KitWorld w(1.0f / 60.0f, NxVec3());
    const float dt = w.dt;
    const Case cases[] = {
        {NX_FORCE, 2 * dt, false},          {NX_SMOOTH_IMPULSE, 2 * dt, false},
        {NX_ACCELERATION, 4 * dt, false},    {NX_IMPULSE, 2, false},
        {NX_VELOCITY_CHANGE, 4, false},      {NX_SMOOTH_VELOCITY_CHANGE, 4, false},
        {NX_FORCE, 2 * dt, true},           {NX_IMPULSE, 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << (c.atPoint ? " off the centre" : " at the centre"));
        NxActor* body = w.Sphere(NxVec3(0, 0, 0), 0.5f, 2);
        body->setLinearDamping(0);
        body->setAngularDamping(0);
        if (c.atPoint)
            body->addForceAtPos(NxVec3(0, 4, 0), NxVec3(0.5f, 0, 0), c.mode);
        else
            body->addForce(NxVec3(0, 4, 0), c.mode);
        w.Step();
        EXPECT_NEAR(c.speed, body->getLinearVelocity().y, 1e-4f);
        EXPECT_NEAR(0, body->getLinearVelocity().x, 1e-6f);
        if (c.atPoint)
            EXPECT_GT(body->getAngularVelocity().z, 1e-3f) << "a push right of the centre turns it anticlockwise";
        else
            EXPECT_NEAR(0, body->getAngularVelocity().magnitude(), 1e-6f);
        w.scene->releaseActor(*body);
    }
}

// A twist in any mode turns the body by its mode's rule and never moves it; local pushes and twists are
// taken in the body's frame.
TEST(NxScene, ATwistTurnsInItsModeAndLocalPushesFollowTheBodysFrame)
{
    struct Case
    {
        NxForceMode mode;
        float spin; // of a body of inertia 0.5 after a twist of 1 and one step of dt, under the spin limit of 7
    };
    KitWorld w(1.0f / 60.0f, NxVec3());
    const float dt = w.dt;
    const Case cases[] = {{NX_FORCE, 2 * dt}, {NX_SMOOTH_IMPULSE, 2 * dt}, {NX_ACCELERATION, dt},
                          {NX_IMPULSE, 2},    {NX_VELOCITY_CHANGE, 1},     {NX_SMOOTH_VELOCITY_CHANGE, 1}};
    // Turned a quarter about y, the body's z axis is the world's x.
    const NxMat33 quarter(NxQuat::FromAngleAxis(1.5707964f, NxVec3(0, 1, 0)));
    auto makeBody = [&](const NxMat33& orientation) {
        NxSphereShapeDesc ball;
        ball.radius = 0.5f;
        NxBodyDesc body;
        body.mass = 2;
        body.massSpaceInertia = {0.5f, 0.5f, 0.5f};
        body.angularDamping = 0;
        NxActorDesc desc;
        desc.body = &body;
        desc.globalPose.M = orientation;
        desc.shapes.push_back(&ball);
        return w.scene->createActor(desc);
    };
    for (const Case& c : cases)
        for (bool local : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << (local ? " local" : " world"));
            NxActor* body = makeBody(local ? quarter : NxMat33());
            ASSERT_NE(nullptr, body);
            if (local)
                body->addLocalTorque(NxVec3(0, 0, 1), c.mode);
            else
                body->addTorque(NxVec3(1, 0, 0), c.mode);
            w.Step();
            const NxVec3 spin = body->getAngularVelocity();
            EXPECT_NEAR(c.spin, spin.x, 1e-4f);
            EXPECT_NEAR(0, spin.y, 1e-4f);
            EXPECT_NEAR(0, spin.z, 1e-4f);
            EXPECT_NEAR(0, body->getLinearVelocity().magnitude(), 1e-6f);
            w.scene->releaseActor(*body);
        }

    NxActor* body = makeBody(quarter);
    body->addLocalForce(NxVec3(0, 0, 4), NX_VELOCITY_CHANGE);
    w.Step();
    EXPECT_NEAR(4, body->getLinearVelocity().x, 1e-4f);
    EXPECT_NEAR(0, body->getLinearVelocity().z, 1e-4f);
}

TEST(NxScene, KinematicBodyReachesItsTargetAndIgnoresForces)
{
    KitWorld w;
    NxActor* k = w.Box(NxVec3(0, 1, 0), NxVec3(0.5f, 0.5f, 0.5f), 1);
    k->raiseBodyFlag(NX_BF_KINEMATIC);
    k->addForce(NxVec3(100, 0, 0));
    k->moveGlobalPosition(NxVec3(1, 1, 0));
    w.Step();
    EXPECT_NEAR(k->getGlobalPosition().x, 1, 1e-5f);
    EXPECT_NEAR(k->getGlobalPosition().y, 1, 1e-5f); // no gravity either
    EXPECT_NEAR(k->getLinearVelocity().x, 60, 0.5f);
    w.Step(10);
    EXPECT_NEAR(k->getGlobalPosition().x, 1, 1e-5f);
    // Back to dynamic: gravity acts again.
    k->clearBodyFlag(NX_BF_KINEMATIC);
    w.Step(10);
    EXPECT_LT(k->getGlobalPosition().y, 0.9f);
}

TEST(NxScene, MassFromShapesFollowsSolidShapesOnly)
{
    KitWorld w(1.0f / 60.0f, NxVec3());
    NxBoxShapeDesc left, right;
    left.dimensions = right.dimensions = NxVec3(0.5f, 0.5f, 0.5f);
    left.localPose.t = NxVec3(-1, 0, 0);
    right.localPose.t = NxVec3(3, 0, 0);
    NxSphereShapeDesc trigger;
    trigger.radius = 5;
    trigger.shapeFlags |= NX_TRIGGER_ENABLE;
    NxBodyDesc body;
    NxActorDesc desc;
    desc.body = &body;
    desc.density = 1;
    desc.shapes = {&left, &right, &trigger};
    NxActor* a = w.scene->createActor(desc);
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(a->getMass(), 2, 1e-4f); // two unit cubes of density 1
    EXPECT_NEAR(a->getCMassLocalPosition().x, 1, 1e-4f);
    ASSERT_TRUE(a->updateMassFromShapes(0, 10));
    EXPECT_NEAR(a->getMass(), 10, 1e-4f);
    EXPECT_NEAR(a->getGlobalPosition().x, 0, 1e-5f); // the actor frame did not move
    // A pure spin about the centre of mass keeps the centre in place.
    a->setAngularDamping(0);
    a->setAngularVelocity(NxVec3(0, 1, 0));
    w.Step(30);
    EXPECT_NEAR(a->getCMassGlobalPosition().x, 1, 1e-3f);
    EXPECT_NEAR(a->getCMassGlobalPosition().z, 0, 1e-3f);

    // A shape too large for its mass to be a number adds none: the rest decide mass and centre.
    NxBoxShapeDesc vast;
    vast.dimensions = NxVec3(1e13f, 1e13f, 1e13f);
    vast.localPose.t = NxVec3(0, 7, 0);
    desc.shapes = {&left, &right, &vast};
    NxActor* b = w.scene->createActor(desc);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->updateMassFromShapes(1, 0));
    EXPECT_NEAR(b->getMass(), 2, 1e-4f);
    EXPECT_NEAR(b->getCMassLocalPosition().x, 1, 1e-4f);
    EXPECT_NEAR(b->getCMassLocalPosition().y, 0, 1e-4f);
}

TEST(NxScene, FixedTimingStepsInWholeStepsAndRepeatsExactly)
{
    auto run = [](std::vector<NxVec3>& out) {
        KitWorld w(0.01f);
        w.Ground();
        for (int i = 0; i < 4; ++i)
            w.Box(NxVec3(i * 0.3f, 1 + i * 1.1f, 0), NxVec3(0.5f, 0.5f, 0.5f), 1 + i);
        w.scene->simulate(0.035f);
        EXPECT_EQ(w.scene->getLastStepCount(), 3u);
        w.scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
        w.scene->simulate(0.005f); // the remainder completes one more step
        EXPECT_EQ(w.scene->getLastStepCount(), 1u);
        w.scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
        w.Step(200);
        for (NxU32 i = 0; i < w.scene->getNbActors(); ++i)
            out.push_back(w.scene->getActors()[i]->getGlobalPosition());
    };
    std::vector<NxVec3> first, second;
    run(first);
    run(second);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_TRUE(first[i] == second[i]) << i;
}

TEST(NxScene, InvalidDescriptionsAreRefusedWithAnError)
{
    LogCapture cap;
    KitWorld w;
    NxBoxShapeDesc box;
    box.dimensions = NxVec3(-1, 1, 1);
    NxActorDesc desc;
    desc.shapes.push_back(&box);
    EXPECT_EQ(w.scene->createActor(desc), nullptr);
    EXPECT_TRUE(cap.Contains("createActor: invalid actor description"));

    NxBodyDesc body; // no mass, no density: nothing to take a mass from
    NxBoxShapeDesc good;
    NxActorDesc noMass;
    noMass.body = &body;
    noMass.shapes.push_back(&good);
    EXPECT_EQ(w.scene->createActor(noMass), nullptr);

    NxActor* a = w.Box(NxVec3(), NxVec3(1, 1, 1));
    NxSphereShapeDesc nan;
    nan.radius = std::nanf("");
    EXPECT_EQ(a->createShape(nan), nullptr);
    EXPECT_TRUE(cap.Contains("createShape: invalid shape description"));
    EXPECT_EQ(NxCreatePhysicsSDK(0x01000000), nullptr);
    EXPECT_TRUE(cap.Contains("unsupported SDK version"));
}

// Every field of a body that cannot be negative, infinite or out of its range refuses the actor; the body
// as it comes, with a mass, makes one.
TEST(NxScene, ABodyWithAnyFieldOutOfRangeIsRefused)
{
    struct Case
    {
        const char* name;
        void (*spoil)(NxBodyDesc&);
    } spoiled[] = {
        {"negative mass", [](NxBodyDesc& b) { b.mass = -1; }},
        {"negative inertia x", [](NxBodyDesc& b) { b.massSpaceInertia.x = -1; }},
        {"negative inertia y", [](NxBodyDesc& b) { b.massSpaceInertia.y = -1; }},
        {"NaN inertia z", [](NxBodyDesc& b) { b.massSpaceInertia.z = std::nanf(""); }},
        {"infinite mass pose", [](NxBodyDesc& b) { b.massLocalPose.t.x = std::numeric_limits<float>::infinity(); }},
        {"NaN velocity", [](NxBodyDesc& b) { b.linearVelocity.y = std::nanf(""); }},
        {"infinite spin", [](NxBodyDesc& b) { b.angularVelocity.z = std::numeric_limits<float>::infinity(); }},
        {"negative wake-up counter", [](NxBodyDesc& b) { b.wakeUpCounter = -0.1f; }},
        {"negative damping", [](NxBodyDesc& b) { b.linearDamping = -1; }},
        {"negative angular damping", [](NxBodyDesc& b) { b.angularDamping = -1; }},
        {"infinite spin limit", [](NxBodyDesc& b) { b.maxAngularVelocity = std::numeric_limits<float>::infinity(); }},
        {"no solver iterations", [](NxBodyDesc& b) { b.solverIterationCount = 0; }},
        {"256 solver iterations", [](NxBodyDesc& b) { b.solverIterationCount = 256; }},
    };
    KitWorld w;
    NxBoxShapeDesc box;
    NxBodyDesc body;
    body.mass = 1;
    EXPECT_TRUE(body.isValid());
    NxActorDesc desc;
    desc.body = &body;
    desc.shapes.push_back(&box);
    NxActor* made = w.scene->createActor(desc);
    ASSERT_NE(nullptr, made);
    w.scene->releaseActor(*made);
    body.solverIterationCount = 255;
    EXPECT_TRUE(body.isValid()) << "255 iterations is the limit";
    body.solverIterationCount = 4;
    for (const Case& c : spoiled)
    {
        NxBodyDesc copy = body;
        c.spoil(copy);
        EXPECT_FALSE(copy.isValid()) << c.name;
        desc.body = &copy;
        LogCapture cap;
        EXPECT_EQ(nullptr, w.scene->createActor(desc)) << c.name;
        EXPECT_TRUE(cap.Contains("createActor: invalid actor description")) << c.name;
    }
}

TEST(NxScene, ReleasingAnActorReleasesItsJointsAndSensors)
{
    KitWorld w;
    NxActor* a = w.Sphere(NxVec3(0, 1, 0), 0.5f, 1);
    NxSphereShapeDesc sensor;
    sensor.radius = 3;
    sensor.shapeFlags |= NX_TRIGGER_ENABLE;
    ASSERT_NE(a->createShape(sensor), nullptr);
    NxActor* b = w.Sphere(NxVec3(0, 3, 0), 0.5f, 1);
    NxD6JointDesc fixed;
    fixed.actor[0] = a;
    fixed.actor[1] = b;
    fixed.xMotion = fixed.yMotion = fixed.zMotion = NX_D6JOINT_MOTION_LOCKED;
    ASSERT_NE(w.scene->createJoint(fixed), nullptr);
    EXPECT_EQ(w.scene->getNbJoints(), 1u);
    w.scene->releaseActor(*a);
    EXPECT_EQ(w.scene->getNbJoints(), 0u);
    EXPECT_EQ(w.scene->getNbActors(), 1u);
    w.Step(5);
    EXPECT_FALSE(w.scene->checkOverlapSphere(NxSphere(NxVec3(0, 1, 0), 0.1f)));
}

TEST(NxScene, SolverIterationsOfTheActorsShapeTheirStack)
{
    // A heavy box on a light one on the ground: with one solver iteration the pair sinks further
    // into each other than with fifty. Only the actors' own counts differ between the worlds.
    auto topHeight = [](NxU32 iterations) {
        KitWorld world;
        world.Box(NxVec3(0, -0.5f, 0), NxVec3(5, 0.5f, 5));
        NxActor* light = world.Box(NxVec3(0, 0.5f, 0), NxVec3(0.5f, 0.5f, 0.5f), 1);
        NxActor* heavy = world.Box(NxVec3(0, 1.5f, 0), NxVec3(0.5f, 0.5f, 0.5f), 50);
        light->setSolverIterationCount(iterations);
        heavy->setSolverIterationCount(iterations);
        world.Step(30);
        return heavy->getGlobalPosition().y;
    };
    const float rough = topHeight(1);
    const float fine = topHeight(50);
    EXPECT_EQ(topHeight(50), fine) << "the same counts give the same result";
    EXPECT_LT(rough, fine - 1e-3f);
}

TEST(NxScene, GroupCollisionSwitchedOffMidRunLetsARestingBallThrough)
{
    // Nothing filters at first (every pair may collide); the switch must reach the very next step.
    KitWorld w;
    w.Box(NxVec3(0, -0.5f, 0), NxVec3(2, 0.5f, 2), 0, 3);
    NxActor* ball = w.Sphere(NxVec3(0, 1, 0), 0.5f, 1, 4);
    w.Step(40);
    EXPECT_NEAR(ball->getGlobalPosition().y, 0.5f, 0.05f);
    w.scene->setGroupCollisionFlag(3, 4, false);
    ball->wakeUp();
    w.Step(60);
    EXPECT_LT(ball->getGlobalPosition().y, -0.5f);
}

// Alike blocks share one Bullet shape; a block whose shape takes another material leaves the
// others theirs: on a slope, the changed block slides and its twin stays put.
TEST(NxScene, AShapeGivenAnotherMaterialLeavesItsAlikeTwinsTheirs)
{
    KitWorld w;
    NxMaterialDesc grippy, slippery;
    grippy.dynamicFriction = grippy.staticFriction = 1;
    grippy.frictionCombineMode = slippery.frictionCombineMode = NX_CM_MIN;
    slippery.dynamicFriction = slippery.staticFriction = 0;
    NxMaterial* hold = w.scene->createMaterial(grippy);
    NxMaterial* slide = w.scene->createMaterial(slippery);
    ASSERT_TRUE(hold && slide);
    NxBoxShapeDesc slope;
    slope.dimensions = NxVec3(10, 0.5f, 10);
    slope.materialIndex = hold->getMaterialIndex();
    const NxQuat tilt = NxQuat::FromAngleAxis(20 * 3.14159265f / 180, NxVec3(0, 0, 1));
    NxActorDesc ground;
    ground.globalPose.M.fromQuat(tilt);
    ground.globalPose.t = NxVec3(0, -0.5f, 0);
    ground.shapes.push_back(&slope);
    w.scene->createActor(ground);
    NxBoxShapeDesc block;
    block.dimensions = NxVec3(0.25f, 0.25f, 0.25f);
    block.materialIndex = hold->getMaterialIndex();
    NxBodyDesc body;
    NxActor* blocks[2];
    for (int i = 0; i < 2; ++i)
    {
        NxActorDesc d;
        d.body = &body;
        d.density = 1;
        d.globalPose.M.fromQuat(tilt);
        d.globalPose.t = NxVec3(0, 0.3f, i ? 2.0f : -2.0f);
        d.shapes.push_back(&block);
        blocks[i] = w.scene->createActor(d);
        ASSERT_NE(blocks[i], nullptr);
    }
    EXPECT_EQ(blocks[0]->impl()->body->getCollisionShape(), blocks[1]->impl()->body->getCollisionShape());
    w.Step(30);
    blocks[1]->getShapes()[0]->setMaterial(slide->getMaterialIndex());
    EXPECT_NE(blocks[0]->impl()->body->getCollisionShape(), blocks[1]->impl()->body->getCollisionShape());
    const NxVec3 start[2] = {blocks[0]->getGlobalPosition(), blocks[1]->getGlobalPosition()};
    blocks[0]->wakeUp();
    blocks[1]->wakeUp();
    w.Step(30);
    EXPECT_LT((blocks[0]->getGlobalPosition() - start[0]).magnitude(), 0.05f);
    EXPECT_GT((blocks[1]->getGlobalPosition() - start[1]).magnitude(), 0.3f);
}

// Alike balls dropped on the two parts of a compound: the part whose group does not collide with
// theirs lets its ball through, as does a part that shape pair flags set apart from a ball, and a
// ball moved into a group that does not collide with the part under it; the others rest.
TEST(NxScene, CompoundPartsFilterAlikeBallsByEachBallsOwnGroupAndPairFlags)
{
    KitWorld w;
    // A third part, far from the balls, that each ball may touch: the actors may collide, so each
    // part's pairs are decided on their own.
    NxBoxShapeDesc left, right, far;
    left.dimensions = right.dimensions = far.dimensions = NxVec3(1, 0.5f, 1);
    left.localPose.t = NxVec3(-3, 0, 0);
    right.localPose.t = NxVec3(3, 0, 0);
    far.localPose.t = NxVec3(0, 0, 10);
    left.group = 1;
    right.group = 3;
    far.group = 4;
    NxActorDesc table;
    table.globalPose.t = NxVec3(0, -0.5f, 0);
    table.shapes.push_back(&left);
    table.shapes.push_back(&right);
    table.shapes.push_back(&far);
    NxActor* compound = w.scene->createActor(table);
    ASSERT_NE(compound, nullptr);
    w.scene->setGroupCollisionFlag(1, 2, false);
    w.scene->setGroupCollisionFlag(3, 1, false);
    const NxVec3 at[] = {NxVec3(-3, 0.6f, 0), NxVec3(3, 0.6f, 0), NxVec3(3.5f, 0.6f, 0.5f), NxVec3(2.5f, 0.6f, -0.5f)};
    NxActor* balls[4];
    for (int i = 0; i < 4; ++i)
        balls[i] = w.Sphere(at[i], 0.25f, 1, 2);
    EXPECT_EQ(balls[0]->impl()->body->getCollisionShape(), balls[2]->impl()->body->getCollisionShape());
    w.scene->setShapePairFlags(*compound->getShapes()[1], *balls[2]->getShapes()[0], NX_IGNORE_PAIR);
    balls[3]->getShapes()[0]->setGroup(1);
    w.Step(60);
    EXPECT_LT(balls[0]->getGlobalPosition().y, -1.0f); // group 2 on the group 1 part: through
    EXPECT_GT(balls[1]->getGlobalPosition().y, 0.1f);  // group 2 on the group 3 part: rests
    EXPECT_LT(balls[2]->getGlobalPosition().y, -1.0f); // set apart from the group 3 part
    EXPECT_LT(balls[3]->getGlobalPosition().y, -1.0f); // moved into group 1
    // The resting ball falls through once its group and the part's stop colliding.
    w.scene->setGroupCollisionFlag(3, 2, false);
    balls[1]->wakeUp();
    w.Step(60);
    EXPECT_LT(balls[1]->getGlobalPosition().y, -1.0f);
}

TEST(NxScene, ShapeCollisionSwitchedOffLetsARestingBallThroughWhicheverActorsGo)
{
    // Whether any actor lacks a colliding shape is counted as shapes change and actors go: the
    // count must still hold the ball after a colliding actor and another switched-off one go.
    KitWorld w;
    w.Box(NxVec3(0, -0.5f, 0), NxVec3(2, 0.5f, 2));
    NxActor* ball = w.Sphere(NxVec3(0, 0.5f, 0), 0.5f, 1);
    NxActor* solid = w.Sphere(NxVec3(5, 0.5f, 0), 0.5f, 1);
    NxActor* ghost = w.Sphere(NxVec3(-5, 0.5f, 0), 0.5f, 1);
    w.Step(20);
    EXPECT_NEAR(ball->getGlobalPosition().y, 0.5f, 0.05f);
    ghost->getShapes()[0]->setFlag(NX_SF_DISABLE_COLLISION, true);
    ball->getShapes()[0]->setFlag(NX_SF_DISABLE_COLLISION, true);
    w.scene->releaseActor(*ghost);
    w.scene->releaseActor(*solid);
    ball->wakeUp();
    w.Step(60);
    EXPECT_LT(ball->getGlobalPosition().y, -0.5f);
}

TEST(NxScene, ActorsAfterAReleasedOneKeepTheirDampingSpinCapAndForces)
{
    // Each actor's damping, spin cap and pending force sit in the scene's records in the order of
    // its actors; releasing one moves the later ones' records, which their setters, getters and
    // the steps must still find. The bodies of actors made after the release take the released
    // body's room and new room, one each.
    KitWorld w(1.0f / 60.0f, NxVec3());
    NxActor* first = w.Sphere(NxVec3(0, 0, 0), 0.5f, 1);
    NxActor* gone = w.Sphere(NxVec3(5, 0, 0), 0.5f, 1);
    NxActor* slowed = w.Sphere(NxVec3(10, 0, 0), 0.5f, 1);
    NxActor* pushed = w.Sphere(NxVec3(15, 0, 0), 0.5f, 1);
    first->setAngularDamping(0);
    gone->setLinearDamping(3);
    gone->setMaxAngularVelocity(1);
    slowed->setLinearDamping(10);
    slowed->setAngularDamping(0);
    slowed->setMaxAngularVelocity(20);
    w.scene->releaseActor(*gone);
    EXPECT_EQ(slowed->getLinearDamping(), 10);
    EXPECT_EQ(slowed->getAngularDamping(), 0);
    EXPECT_EQ(slowed->getMaxAngularVelocity(), 20);
    EXPECT_EQ(pushed->getLinearDamping(), 0);
    EXPECT_EQ(pushed->getAngularDamping(), 0.05f);
    pushed->setAngularDamping(0);
    pushed->setMaxAngularVelocity(40);
    for (NxActor* a : {first, slowed, pushed})
    {
        a->setLinearVelocity(NxVec3(10, 0, 0));
        a->setAngularVelocity(NxVec3(0, 100, 0));
    }
    pushed->addForce(NxVec3(0, 60, 0));
    NxActor* later[2] = {w.Sphere(NxVec3(0, 5, 0), 0.5f, 1), w.Sphere(NxVec3(0, -5, 0), 0.5f, 1)};
    later[0]->setLinearVelocity(NxVec3(0, 0, 1));
    later[1]->setLinearVelocity(NxVec3(0, 0, -2));
    w.Step(60);
    EXPECT_NEAR(later[0]->getGlobalPosition().z, 1, 1e-3f);
    EXPECT_NEAR(later[1]->getGlobalPosition().z, -2, 1e-3f);
    EXPECT_EQ(later[0]->getGlobalPosition().y, 5);
    EXPECT_NEAR(first->getLinearVelocity().x, 10, 1e-4f);
    EXPECT_NEAR(first->getAngularVelocity().magnitude(), 7, 1e-3f) << "the SDK's cap";
    EXPECT_NEAR(slowed->getLinearVelocity().x, 10 * std::pow(1 / (1 + 10 / 60.0f), 60), 1e-3f);
    EXPECT_NEAR(slowed->getAngularVelocity().magnitude(), 20, 1e-3f);
    EXPECT_NEAR(pushed->getLinearVelocity().x, 10, 1e-4f);
    EXPECT_NEAR(pushed->getLinearVelocity().y, 1, 1e-4f) << "the force of one simulate call";
    EXPECT_NEAR(pushed->getAngularVelocity().magnitude(), 40, 1e-3f);
}

// A level load releases the scene and makes the next one: the next takes the released scene's pools, set
// back in a fresh pool's order, and steps bit for bit as a scene on new pools does.
TEST(NxScene, ASceneAfterAReleasedOneTakesItsPoolsInFreshOrderAndStepsAsOnNewOnes)
{
    // Boxes and balls tumbling onto the ground and each other: contacts come and go in no fixed order.
    auto pile = [](KitWorld& w) {
        w.Ground();
        std::vector<NxActor*> bodies;
        for (int i = 0; i < 12; ++i)
        {
            const NxVec3 at(0.37f * float(i % 4) - 0.5f, 0.6f + 0.9f * float(i), 0.21f * float(i % 3));
            bodies.push_back(i % 2 ? w.Sphere(at, 0.4f, 1) : w.Box(at, NxVec3(0.4f, 0.3f, 0.35f), 1));
        }
        w.Step(150);
        std::vector<float> poses;
        for (NxActor* body : bodies)
        {
            const NxVec3 p = body->getGlobalPosition();
            const NxQuat q = body->getGlobalOrientationQuat();
            poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return poses;
    };
    KitWorld fresh;
    const std::vector<float> expected = pile(fresh);

    KitWorld w;
    pile(w);
    btPoolAllocator* manifolds = w.scene->impl()->manifoldPool.get();
    btPoolAllocator* algorithms = w.scene->impl()->algorithmPool.get();
    ASSERT_NE(manifolds, nullptr);
    ASSERT_NE(algorithms, nullptr);
    // The pile left the pools' free lists out of their first order.
    w.sdk->releaseScene(*w.scene);
    NxSceneDesc desc;
    desc.gravity = NxVec3(0, -9.81f, 0);
    desc.maxTimestep = w.dt;
    desc.timeStepMethod = NX_TIMESTEP_FIXED;
    w.scene = w.sdk->createScene(desc);
    ASSERT_NE(w.scene, nullptr);
    EXPECT_EQ(w.scene->impl()->manifoldPool.get(), manifolds);
    EXPECT_EQ(w.scene->impl()->algorithmPool.get(), algorithms);
    for (btPoolAllocator* pool : {manifolds, algorithms})
    {
        ASSERT_EQ(pool->getFreeCount(), pool->getMaxCount());
        std::vector<void*> taken;
        for (int i = 0; i < pool->getMaxCount(); ++i)
            taken.push_back(pool->allocate(pool->getElementSize()));
        for (int i = 0; i < pool->getMaxCount(); ++i)
            ASSERT_EQ(taken[size_t(i)], pool->getPoolAddress() + size_t(i) * size_t(pool->getElementSize())) << i;
        for (auto it = taken.rbegin(); it != taken.rend(); ++it)
            pool->freeMemory(*it);
    }
    const std::vector<float> again = pile(w);
    ASSERT_EQ(again.size(), expected.size());
    EXPECT_EQ(0, std::memcmp(again.data(), expected.data(), expected.size() * sizeof(float)));
}

// Two touching materials' values combine by the larger of their two modes.
TEST(NxScene, TheLargerCombineModeOfTwoMaterialsDecides)
{
    struct Case
    {
        NxCombineMode a, b;
        float combined;
    };
    const Case cases[] = {
        {NX_CM_AVERAGE, NX_CM_AVERAGE, 0.4f},   {NX_CM_MIN, NX_CM_AVERAGE, 0.2f},
        {NX_CM_AVERAGE, NX_CM_MIN, 0.2f},       {NX_CM_MULTIPLY, NX_CM_MIN, 0.12f},
        {NX_CM_AVERAGE, NX_CM_MULTIPLY, 0.12f}, {NX_CM_MAX, NX_CM_MULTIPLY, 0.6f},
        {NX_CM_MIN, NX_CM_MAX, 0.6f},
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(c.combined, NxMaterial::Combine(0.2f, 0.6f, c.a, c.b)) << c.a << " with " << c.b;
        EXPECT_FLOAT_EQ(c.combined, NxMaterial::Combine(0.6f, 0.2f, c.b, c.a)) << c.b << " with " << c.a;
    }
}

