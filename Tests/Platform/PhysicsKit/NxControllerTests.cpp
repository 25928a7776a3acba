// Character controller: walking up steps, stopping at steep slopes, climbing gentle ones,
// collision flags and hit reports.
#include <cmath>

#include "Platform/PhysicsKit/NxController.h"
#include "Tests/Platform/PhysicsKit/KitWorld.h"

namespace
{
const float kPi = 3.14159265f;

struct HitLog : NxUserControllerHitReport
{
    std::vector<NxShape*> shapes;
    NxControllerAction onShapeHit(const NxControllerShapeHit& hit) override
    {
        shapes.push_back(hit.shape);
        EXPECT_NEAR(hit.worldNormal.magnitude(), 1, 1e-3f);
        return NX_ACTION_NONE;
    }
    NxControllerAction onControllerHit(const NxControllersHit&) override { return NX_ACTION_NONE; }
};

// A capsule (radius 0.3, 1 between the sphere centres) standing at the origin on a flat ground.
struct Walker
{
    Walker()
    {
        w.Ground();
        manager = NxCreateControllerManager();
        controller = manager->createController(w.scene, CapsuleAt(0, &hits));
    }

    // The walker's capsule standing on the ground at `x`, reporting its hits to `report`.
    static NxCapsuleControllerDesc CapsuleAt(double x, NxUserControllerHitReport* report)
    {
        NxCapsuleControllerDesc d;
        d.radius = 0.3f;
        d.height = 1.0f;
        d.skinWidth = 0.05f;
        d.stepOffset = 0.3f;
        d.slopeLimit = std::cos(45 * kPi / 180);
        d.callback = report;
        d.position = NxExtendedVec3(x, 0.85, 0);
        return d;
    }
    ~Walker() { NxReleaseControllerManager(manager); }

    // Walks along +x with a downward pull, frame by frame; returns the flags of the last move.
    NxU32 Walk(int frames, float speed = 0.05f)
    {
        NxU32 flags = 0;
        for (int i = 0; i < frames; ++i)
        {
            controller->move(NxVec3(speed, -0.2f, 0), 0xffffffff, 0, flags);
            w.Step();
        }
        return flags;
    }

    // Static box whose top face starts at x = 1 and rises at the given angle.
    NxActor* Ramp(float degrees)
    {
        const float a = degrees * kPi / 180;
        NxBoxShapeDesc box;
        box.dimensions = NxVec3(5, 0.5f, 2);
        const NxQuat q = NxQuat::FromAngleAxis(a, NxVec3(0, 0, 1));
        const NxVec3 centre = NxVec3(1, 0, 0) - q.rotate(NxVec3(-5, 0.5f, 0));
        NxActorDesc desc;
        desc.globalPose = NxMat34(NxMat33(q), centre);
        desc.shapes.push_back(&box);
        return w.scene->createActor(desc);
    }

    double X() const { return controller->getPosition().x; }
    double Y() const { return controller->getPosition().y; }

    KitWorld w;
    HitLog hits;
    NxControllerManager* manager = nullptr;
    NxController* controller = nullptr;
};
}

TEST(NxController, StandsOnGroundAndReportsBelow)
{
    Walker c;
    ASSERT_NE(c.controller, nullptr);
    NxU32 flags = 0;
    c.controller->move(NxVec3(0, -0.2f, 0), 0xffffffff, 0, flags);
    EXPECT_EQ(flags, NxU32(NXCC_COLLISION_DOWN));
    EXPECT_NEAR(c.Y(), 0.8, 0.06);
    EXPECT_NE(c.controller->getActor(), nullptr);
    EXPECT_TRUE(c.controller->getActor()->readBodyFlag(NX_BF_KINEMATIC));
}

TEST(NxController, WalksUpAStepNoHigherThanTheStepOffset)
{
    struct Case
    {
        float height;
        bool climbs;
    };
    for (const Case& s : {Case{0.2f, true}, Case{0.5f, false}})
    {
        SCOPED_TRACE(s.height);
        Walker c;
        NxActor* step = c.w.Box(NxVec3(2.5f, s.height / 2, 0), NxVec3(1.5f, s.height / 2, 2));
        const NxU32 flags = c.Walk(80);
        if (s.climbs)
        {
            EXPECT_GT(c.X(), 3.0);
            EXPECT_NEAR(c.Y(), 0.8 + s.height, 0.06);
            EXPECT_TRUE(flags & NXCC_COLLISION_DOWN);
        }
        else
        {
            EXPECT_NEAR(c.X(), 1 - 0.3, 0.06);
            EXPECT_NEAR(c.Y(), 0.8, 0.06);
            EXPECT_TRUE(flags & NXCC_COLLISION_SIDES);
            EXPECT_TRUE(flags & NXCC_COLLISION_DOWN);
        }
        EXPECT_NE(std::find(c.hits.shapes.begin(), c.hits.shapes.end(), step->getShapes()[0]), c.hits.shapes.end());
    }
}

TEST(NxController, SlopeAboveTheLimitStopsAndOneBelowIsClimbed)
{
    struct Case
    {
        float degrees;
        bool climbs;
    };
    for (const Case& s : {Case{60, false}, Case{70, false}, Case{30, true}})
    {
        SCOPED_TRACE(s.degrees);
        Walker c;
        c.Ramp(s.degrees);
        const NxU32 flags = c.Walk(60);
        if (s.climbs)
        {
            EXPECT_GT(c.X(), 2.0);
            EXPECT_GT(c.Y(), 0.8 + 0.4);
        }
        else
        {
            EXPECT_LT(c.X(), 1.0);
            EXPECT_NEAR(c.Y(), 0.8, 0.1);
            EXPECT_TRUE(flags & NXCC_COLLISION_SIDES);
        }
    }
}

TEST(NxController, CeilingGivesTheUpFlagAndFiltersApply)
{
    Walker c;
    NxActor* ceiling = c.w.Box(NxVec3(0, 2.5f, 0), NxVec3(2, 0.5f, 2), 0, 5);
    NxU32 flags = 0;
    c.controller->move(NxVec3(0, 0.5f, 0), 0xffffffff, 0, flags);
    EXPECT_TRUE(flags & NXCC_COLLISION_UP);
    EXPECT_NEAR(c.Y(), 2.0 - 0.8, 0.06);
    // Without group 5 among the active groups the ceiling is not there.
    c.controller->move(NxVec3(0, 0.5f, 0), ~(1u << 5), 0, flags);
    EXPECT_EQ(flags, 0u);
    EXPECT_GT(c.Y(), 1.5);
    (void)ceiling;
}

TEST(NxController, MinimumDistanceAndDisabledCollision)
{
    Walker c;
    NxU32 flags = 7;
    const double y = c.Y();
    c.controller->move(NxVec3(0.001f, 0, 0), 0xffffffff, 0.01f, flags);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(c.X(), 0);
    c.controller->setCollision(false);
    c.controller->move(NxVec3(0, -2, 0), 0xffffffff, 0, flags);
    EXPECT_EQ(flags, 0u);
    EXPECT_NEAR(c.Y(), y - 2, 1e-5);
    const float nan = std::nanf("");
    c.controller->move(NxVec3(nan, 0, 0), 0xffffffff, 0, flags);
    EXPECT_NEAR(c.Y(), y - 2, 1e-5);
}

// With a second controller in the scene, hitting the ground is still a shape hit; only walking into the
// other controller's capsule is a controller hit, naming that controller.
TEST(NxController, AnotherControllersCapsuleIsReportedAsThatController)
{
    struct Log : NxUserControllerHitReport
    {
        int shapeHits = 0;
        std::vector<NxController*> others;
        NxControllerAction onShapeHit(const NxControllerShapeHit&) override
        {
            ++shapeHits;
            return NX_ACTION_NONE;
        }
        NxControllerAction onControllerHit(const NxControllersHit& hit) override
        {
            others.push_back(hit.other);
            return NX_ACTION_NONE;
        }
    };
    Walker c;
    Log log;
    NxController* second = c.manager->createController(c.w.scene, Walker::CapsuleAt(3, &log));
    ASSERT_NE(second, nullptr);
    NxU32 flags = 0;
    second->move(NxVec3(0, -0.2f, 0), 0xffffffff, 0, flags);
    EXPECT_GT(log.shapeHits, 0);
    EXPECT_TRUE(log.others.empty());

    // Towards the first controller, standing at the origin.
    for (int i = 0; i < 40 && log.others.empty(); ++i)
        second->move(NxVec3(-0.1f, -0.05f, 0), 0xffffffff, 0, flags);
    ASSERT_FALSE(log.others.empty());
    EXPECT_EQ(c.controller, log.others[0]);
    EXPECT_GT(second->getPosition().x, 0.5);
}
