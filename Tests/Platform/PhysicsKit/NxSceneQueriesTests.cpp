// Scene queries against every shape kind: closest and all ray hits with distance and normal,
// sphere/box/capsule overlaps, group and type filters, and degenerate rays.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "Platform/PhysicsKit/Internal/KitInternal.h"
#include "Tests/Platform/PhysicsKit/KitWorld.h"

namespace
{
enum Kind
{
    kBox,
    kSphere,
    kCapsule,
    kConvex,
    kMesh,
    kHeightField,
    kKindCount
};

const char* const kKindNames[] = {"box", "sphere", "capsule", "convex", "mesh", "height field"};

// Corner points and triangles of a cube with half size 1.
const float kCube[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                           {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
const NxU32 kCubeTris[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                {3, 7, 6}, {3, 6, 2}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5}};

// A world with one static shape of each kind, shape k centred on x = 10k with its top at y = 1.
struct Gallery
{
    Gallery() : w(1.0f / 60.0f, NxVec3())
    {
        for (int k = 0; k < kKindCount; ++k)
            shapes[k] = Make(Kind(k), NxVec3(10.0f * k, 0, 0))->getShapes()[0];
    }

    NxActor* Make(Kind kind, const NxVec3& at)
    {
        switch (kind)
        {
        case kBox:
        {
            NxBoxShapeDesc d;
            d.dimensions = NxVec3(1, 1, 1);
            return w.Add(d, at);
        }
        case kSphere:
        {
            NxSphereShapeDesc d;
            d.radius = 1;
            return w.Add(d, at);
        }
        case kCapsule:
        {
            NxCapsuleShapeDesc d;
            d.radius = 0.5f;
            d.height = 1;
            return w.Add(d, at);
        }
        case kConvex:
        {
            NxConvexMeshDesc mesh;
            mesh.numVertices = 8;
            mesh.pointStrideBytes = 12;
            mesh.points = kCube;
            mesh.flags = NX_CF_COMPUTE_CONVEX;
            NxMemoryStream stream;
            EXPECT_TRUE(NxCookConvexMesh(mesh, stream));
            NxConvexShapeDesc d;
            d.meshData = w.sdk->createConvexMesh(stream);
            return w.Add(d, at);
        }
        case kMesh:
        {
            NxTriangleMeshDesc mesh;
            mesh.numVertices = 8;
            mesh.numTriangles = 12;
            mesh.pointStrideBytes = 12;
            mesh.triangleStrideBytes = 12;
            mesh.points = kCube;
            mesh.triangles = kCubeTris;
            NxMemoryStream stream;
            EXPECT_TRUE(NxCookTriangleMesh(mesh, stream));
            NxTriangleMeshShapeDesc d;
            d.meshData = w.sdk->createTriangleMesh(stream);
            return w.Add(d, at);
        }
        case kHeightField:
        {
            // 3 x 3 samples of height 100, scaled to 1; spans 2 x 2 from the actor origin.
            std::vector<NxU32> samples(9, 100u | (1u << 23));
            NxHeightFieldDesc hf;
            hf.nbRows = hf.nbColumns = 3;
            hf.samples = samples.data();
            NxHeightFieldShapeDesc d;
            d.heightField = w.sdk->createHeightField(hf);
            d.heightScale = 0.01f;
            return w.Add(d, at - NxVec3(1, 0, 1));
        }
        default:
            return nullptr;
        }
    }

    KitWorld w;
    NxShape* shapes[kKindCount] = {};
};

struct HitCollector : NxUserRaycastReport
{
    std::vector<NxRaycastHit> hits;
    bool onHit(const NxRaycastHit& hit) override
    {
        hits.push_back(hit);
        return true;
    }
};
}

TEST(NxSceneQueries, ClosestRayHitsEveryShapeKindOnTop)
{
    Gallery g;
    for (int k = 0; k < kKindCount; ++k)
    {
        SCOPED_TRACE(kKindNames[k]);
        const float x = 10.0f * k + 0.1f;
        NxRaycastHit hit;
        NxShape* s = g.w.scene->raycastClosestShape(NxRay(NxVec3(x, 5, 0.1f), NxVec3(0, -1, 0)), NX_ALL_SHAPES, hit);
        ASSERT_EQ(s, g.shapes[k]);
        EXPECT_EQ(hit.shape, s);
        // Round tops are struck a little off their highest point.
        const bool round = k == kSphere || k == kCapsule;
        EXPECT_NEAR(hit.distance, 4, round ? 0.03f : 1e-3f);
        EXPECT_NEAR(hit.worldImpact.y, 1, round ? 0.03f : 1e-3f);
        EXPECT_NEAR(hit.worldNormal.y, 1, round ? 0.06f : 1e-3f);
        // The same shape tested alone gives the same answer.
        NxRaycastHit single;
        ASSERT_TRUE(s->raycast(NxRay(NxVec3(x, 5, 0.1f), NxVec3(0, -1, 0)), 10, 0xffffffff, single, false));
        EXPECT_NEAR(single.distance, hit.distance, 1e-5f);
        // A sideways ray at mid height hits the side with an outward normal (a height field is a
        // surface only).
        if (k != kHeightField)
        {
            ASSERT_EQ(g.w.scene->raycastClosestShape(NxRay(NxVec3(x, 0.5f, -5), NxVec3(0, 0, 1)), NX_ALL_SHAPES, hit), s);
            EXPECT_LT(hit.worldNormal.z, -0.5f);
        }
        // Too short to reach.
        EXPECT_EQ(g.w.scene->raycastClosestShape(NxRay(NxVec3(x, 5, 0.1f), NxVec3(0, -1, 0)), NX_ALL_SHAPES, hit,
                                                 0xffffffff, 3.9f),
                  nullptr);
    }
}

// A shape's ray test keeps the shape's world transform while nothing it is made from changes; every change of
// the body's pose, the shape's local pose or the mass frame must be seen by the next test. Each step moves the
// box's top, cast at from above, and each is tested first and last so a kept transform is there to be stale.
TEST(NxSceneQueries, AShapesRayTestFollowsEveryChangeOfWhereItStands)
{
    KitWorld w(1.0f / 60.0f, NxVec3());
    NxActor* actor = w.Box(NxVec3(0, 0, 0), NxVec3(1, 1, 1), 1);
    NxShape* box = actor->getShapes()[0];
    const NxRay down(NxVec3(0.25f, 10, 0.25f), NxVec3(0, -1, 0));
    auto top = [&] {
        NxRaycastHit hit;
        EXPECT_TRUE(box->raycast(down, 20, 0xffffffff, hit, false));
        return hit.worldImpact.y;
    };
    EXPECT_NEAR(1, top(), 1e-5f);
    const NxMat33 turn(NxQuat::FromAngleAxis(float(M_PI) * 0.5f, NxVec3(1, 0, 0)));
    const struct
    {
        const char* what;
        std::function<void()> change;
        float top;
    } steps[] = {
        {"the body moved up", [&] { actor->setGlobalPose(NxMat34(NxMat33(), NxVec3(0, 2, 0))); }, 3},
        {"the shape raised on the body", [&] { box->setLocalPose(NxMat34(NxMat33(), NxVec3(0, 1, 0))); }, 4},
        {"the body turned about x (the raised shape now off to the side)",
         [&] { actor->setGlobalPose(NxMat34(turn, NxVec3(0, 2, 0))); }, 3},
        {"the mass frame moved", [&] { actor->setCMassOffsetLocalPosition(NxVec3(0, 0.5f, 0)); }, 3},
        {"the body back", [&] { actor->setGlobalPose(NxMat34(NxMat33(), NxVec3(0, 0, 0))); }, 2},
        {"the mass frame back and the actor raised by as much: the body stays where it was",
         [&] {
             actor->setCMassOffsetLocalPosition(NxVec3(0, 0, 0));
             actor->setGlobalPose(NxMat34(NxMat33(), NxVec3(0, 0.5f, 0)));
         },
         2.5f},
    };
    for (const auto& step : steps)
    {
        step.change();
        EXPECT_NEAR(step.top, top(), 1e-5f) << step.what;
        EXPECT_NEAR(step.top, top(), 1e-5f) << step.what << ", again";
    }
}

TEST(NxSceneQueries, OverlapsFindEveryShapeKind)
{
    Gallery g;
    const NxScene& s = *g.w.scene;
    for (int k = 0; k < kKindCount; ++k)
    {
        SCOPED_TRACE(kKindNames[k]);
        const float x = 10.0f * k;
        for (float y : {1.3f, 1.1f})
        {
            const bool inside = y < 1.2f;
            SCOPED_TRACE(y);
            const NxVec3 c(x, y, 0);
            EXPECT_EQ(s.checkOverlapSphere(NxSphere(c, 0.2f)), inside);
            EXPECT_EQ(s.checkOverlapOBB(NxBox(c, NxVec3(0.15f, 0.15f, 0.15f), NxMat33())), inside);
            EXPECT_EQ(s.checkOverlapCapsule(NxCapsule(c - NxVec3(0.1f, 0, 0), c + NxVec3(0.1f, 0, 0), 0.15f)), inside);
            NxShape* found[4] = {};
            const NxU32 n = s.overlapSphereShapes(NxSphere(c, 0.2f), NX_ALL_SHAPES, 4, found, nullptr);
            EXPECT_EQ(n, inside ? 1u : 0u);
            if (inside)
            {
                EXPECT_EQ(found[0], g.shapes[k]);
            }
        }
    }
}

TEST(NxSceneQueries, RaycastAllReportsEveryShapeAlongTheRay)
{
    KitWorld w(1.0f / 60.0f, NxVec3());
    for (int i = 0; i < 3; ++i)
        w.Box(NxVec3(0, 2.0f * i, 0), NxVec3(0.5f, 0.5f, 0.5f));
    w.Box(NxVec3(5, 0, 0), NxVec3(0.5f, 0.5f, 0.5f)); // off the ray
    HitCollector all;
    EXPECT_EQ(w.scene->raycastAllShapes(NxRay(NxVec3(0, 10, 0), NxVec3(0, -1, 0)), all, NX_ALL_SHAPES), 3u);
    std::vector<float> distances;
    for (const NxRaycastHit& h : all.hits)
        distances.push_back(h.distance);
    std::sort(distances.begin(), distances.end());
    ASSERT_EQ(distances.size(), 3u);
    EXPECT_NEAR(distances[0], 5.5f, 1e-3f);
    EXPECT_NEAR(distances[1], 7.5f, 1e-3f);
    EXPECT_NEAR(distances[2], 9.5f, 1e-3f);
    NxRaycastHit closest;
    ASSERT_NE(w.scene->raycastClosestShape(NxRay(NxVec3(0, 10, 0), NxVec3(0, -1, 0)), NX_ALL_SHAPES, closest), nullptr);
    EXPECT_NEAR(closest.distance, 5.5f, 1e-3f);
}

// A report may cast again from inside a hit; the outer cast still reports every hit of its own ray, and the inner
// one its own.
TEST(NxSceneQueries, ACastFromInsideAReportLeavesTheOuterCastsHitsAlone)
{
    KitWorld w(1.0f / 60.0f, NxVec3());
    for (int i = 0; i < 3; ++i)
        w.Box(NxVec3(0, 2.0f * i, 0), NxVec3(0.5f, 0.5f, 0.5f));
    for (int i = 0; i < 4; ++i)
        w.Box(NxVec3(5, 2.0f * i, 0), NxVec3(0.5f, 0.5f, 0.5f));
    struct CastsAgain : NxUserRaycastReport
    {
        NxScene* scene = nullptr;
        std::vector<float> outer;
        std::vector<size_t> inner;
        bool onHit(const NxRaycastHit& hit) override
        {
            outer.push_back(hit.distance);
            HitCollector beside;
            scene->raycastAllShapes(NxRay(NxVec3(5, 10, 0), NxVec3(0, -1, 0)), beside, NX_ALL_SHAPES);
            inner.push_back(beside.hits.size());
            return true;
        }
    } report;
    report.scene = w.scene;
    EXPECT_EQ(w.scene->raycastAllShapes(NxRay(NxVec3(0, 10, 0), NxVec3(0, -1, 0)), report, NX_ALL_SHAPES), 3u);
    std::sort(report.outer.begin(), report.outer.end());
    ASSERT_EQ(report.outer.size(), 3u);
    EXPECT_NEAR(report.outer[0], 5.5f, 1e-3f);
    EXPECT_NEAR(report.outer[2], 9.5f, 1e-3f);
    EXPECT_EQ(report.inner, std::vector<size_t>(3, 4u));
}

// What Bullet's own world ray test hands on from its broad phase, in its order.
struct BulletRayObjects : btCollisionWorld::RayResultCallback
{
    mutable std::vector<const btCollisionObject*> objects;
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override { return 1; }
};

// The queries walk the broad phase themselves; they must find the objects Bullet's ray test finds, in its order,
// since that order is the order of the reported hits. A crowd of overlapping boxes, spheres and trigger boxes,
// some of them falling (the dynamic set) and the rest settled into the fixed set, some removed and added again,
// under rays in every direction, along the axes and through the crowd's middle.
TEST(NxSceneQueries, BroadPhaseWalkFindsWhatBulletsRayTestFindsInItsOrder)
{
    KitWorld w;
    uint32_t seed = 12345;
    auto next = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * float(seed >> 8) / float(1u << 24);
    };
    std::vector<NxActor*> actors;
    for (int i = 0; i < 160; ++i)
    {
        const NxVec3 at(next(-8, 8), next(0, 8), next(-8, 8));
        const float mass = i % 4 == 0 ? 1.0f : 0.0f;
        if (i % 5 == 0)
            actors.push_back(w.Sphere(at, next(0.2f, 1.5f), mass));
        else if (i % 7 == 0)
        {
            NxBoxShapeDesc trigger;
            trigger.dimensions = NxVec3(next(0.1f, 2), next(0.1f, 2), 0);
            trigger.shapeFlags |= NX_TRIGGER_ENABLE;
            actors.push_back(w.Add(trigger, at));
        }
        else
            actors.push_back(w.Box(at, NxVec3(next(0.1f, 2), next(0.1f, 2), next(0.1f, 2)), mass));
    }
    // The kit refreshes every object's bounds each step, which keeps them all in the dynamic set; without that
    // the resting ones settle into the fixed set.
    NxKitScene& kit = *w.scene->impl();
    kit.world->setForceUpdateAllAabbs(false);
    w.Step(4);
    for (int i = 3; i < 160; i += 11)
        w.scene->releaseActor(*actors[size_t(i)]);
    for (int i = 0; i < 12; ++i)
        w.Box(NxVec3(next(-8, 8), next(0, 8), next(-8, 8)), NxVec3(1, 1, 1));
    w.Step(2);

    const auto& broadphase = static_cast<const btDbvtBroadphase&>(*kit.broadphase);
    ASSERT_GT(broadphase.m_sets[0].m_leaves, 0);
    ASSERT_GT(broadphase.m_sets[1].m_leaves, 0);

    std::vector<std::pair<btVector3, btVector3>> rays;
    for (int i = 0; i < 400; ++i)
        rays.push_back({btVector3(next(-12, 12), next(-4, 12), next(-12, 12)),
                        btVector3(next(-12, 12), next(-4, 12), next(-12, 12))});
    for (int axis = 0; axis < 3; ++axis)
        for (float c = -6; c <= 6; c += 0.5f)
        {
            btVector3 from(c, 4 + c * 0.5f, -c), to = from;
            from[axis] = -20;
            to[axis] = 20;
            rays.push_back({from, to});
            rays.push_back({to, from});
        }
    size_t found = 0, ordered = 0;
    for (const auto& [from, to] : rays)
    {
        BulletRayObjects bullet;
        kit.world->rayTest(from, to, bullet);
        std::vector<const btCollisionObject*> ours;
        NxKitRayObjects(kit, from, to, ours);
        ASSERT_EQ(ours, bullet.objects) << "ray " << from.x() << " " << from.y() << " " << from.z() << " to " << to.x()
                                        << " " << to.y() << " " << to.z();
        found += ours.size();
        ordered += ours.size() > 2 ? 1 : 0;
    }
    EXPECT_GT(found, rays.size());
    EXPECT_GT(ordered, rays.size() / 4);
}

TEST(NxSceneQueries, FiltersByGroupTypeAndFlags)
{
    KitWorld w(1.0f / 60.0f, NxVec3());
    NxActor* layer2 = w.Box(NxVec3(0, 0, 0), NxVec3(0.5f, 0.5f, 0.5f), 0, 2);
    NxActor* dynamic = w.Box(NxVec3(3, 0, 0), NxVec3(0.5f, 0.5f, 0.5f), 1, 0);
    NxBoxShapeDesc zone;
    zone.dimensions = NxVec3(0.5f, 0.5f, 0.5f);
    zone.shapeFlags |= NX_TRIGGER_ENABLE;
    NxActor* trigger = w.Add(zone, NxVec3(6, 0, 0));
    const NxRay down0(NxVec3(0, 5, 0), NxVec3(0, -1, 0)), down3(NxVec3(3, 5, 0), NxVec3(0, -1, 0)),
        down6(NxVec3(6, 5, 0), NxVec3(0, -1, 0));
    NxRaycastHit hit;
    struct Case
    {
        NxRay ray;
        NxShapesType type;
        NxU32 groups;
        NxShape* expected;
    };
    const Case cases[] = {
        {down0, NX_ALL_SHAPES, 0xffffffff, layer2->getShapes()[0]},
        {down0, NX_ALL_SHAPES, 0, nullptr},
        {down0, NX_ALL_SHAPES, NxU32(-5), nullptr}, // every layer but 2
        {down0, NX_DYNAMIC_SHAPES, 0xffffffff, nullptr},
        {down3, NX_STATIC_SHAPES, 0xffffffff, nullptr},
        {down3, NX_DYNAMIC_SHAPES, 1, dynamic->getShapes()[0]},
        {down6, NX_ALL_SHAPES, 0xffffffff, trigger->getShapes()[0]},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.ray.orig.x << " type " << c.type << " groups " << c.groups);
        EXPECT_EQ(w.scene->raycastClosestShape(c.ray, c.type, hit, c.groups), c.expected);
    }
    trigger->getShapes()[0]->setFlag(NX_SF_DISABLE_RAYCASTING, true);
    EXPECT_EQ(w.scene->raycastClosestShape(down6, NX_ALL_SHAPES, hit), nullptr);
    EXPECT_FALSE(w.scene->checkOverlapSphere(NxSphere(NxVec3(), 2), NX_ALL_SHAPES, 1));
    EXPECT_TRUE(w.scene->checkOverlapSphere(NxSphere(NxVec3(), 2), NX_ALL_SHAPES, 1u << 2));
}

TEST(NxSceneQueries, DegenerateAndFarRays)
{
    KitWorld w(1.0f / 60.0f, NxVec3());
    w.Box(NxVec3(0, -1000, 0), NxVec3(1, 1, 1));
    NxRaycastHit hit;
    hit.distance = 42;
    const float inf = std::numeric_limits<float>::infinity();
    ASSERT_NE(w.scene->raycastClosestShape(NxRay(NxVec3(), NxVec3(0, -1, 0)), NX_ALL_SHAPES, hit, 0xffffffff, inf),
              nullptr);
    EXPECT_NEAR(hit.distance, 999, 0.01f);
    const float nan = std::nanf("");
    const NxRay bad[] = {NxRay(NxVec3(nan, 0, 0), NxVec3(0, -1, 0)), NxRay(NxVec3(), NxVec3(0, nan, 0)),
                         NxRay(NxVec3(), NxVec3(0, 0, 0))};
    for (const NxRay& r : bad)
    {
        NxRaycastHit untouched;
        untouched.distance = 42;
        EXPECT_EQ(w.scene->raycastClosestShape(r, NX_ALL_SHAPES, untouched), nullptr);
        EXPECT_EQ(untouched.distance, 42);
        HitCollector all;
        EXPECT_EQ(w.scene->raycastAllShapes(r, all, NX_ALL_SHAPES), 0u);
    }
    EXPECT_EQ(w.scene->raycastClosestShape(NxRay(NxVec3(), NxVec3(0, -1, 0)), NX_ALL_SHAPES, hit, 0xffffffff, nan),
              nullptr);
    EXPECT_FALSE(w.scene->checkOverlapSphere(NxSphere(NxVec3(0, -1000, 0), nan)));
}

TEST(NxSceneQueries, WorldBoundsAndBoundsOverlap)
{
    KitWorld w(1.0f / 60.0f, NxVec3());
    NxActor* a = w.Box(NxVec3(1, 2, 3), NxVec3(1, 2, 3));
    NxBounds3 b;
    a->getShapes()[0]->getWorldBounds(b);
    EXPECT_NEAR(b.min.x, 0, 1e-4f);
    EXPECT_NEAR(b.min.y, 0, 1e-4f);
    EXPECT_NEAR(b.min.z, 0, 1e-4f);
    EXPECT_NEAR(b.max.x, 2, 1e-4f);
    EXPECT_NEAR(b.max.y, 4, 1e-4f);
    EXPECT_NEAR(b.max.z, 6, 1e-4f);
    NxBounds3 query;
    query.include(NxVec3(1.5f, 3.5f, 5.5f));
    query.include(NxVec3(3, 5, 7));
    NxShape* found = nullptr;
    EXPECT_EQ(w.scene->overlapAABBShapes(query, NX_ALL_SHAPES, 1, &found, nullptr), 1u);
    EXPECT_EQ(found, a->getShapes()[0]);
    // Moving the actor moves what queries see at once, without a step.
    a->setGlobalPosition(NxVec3(100, 0, 0));
    EXPECT_EQ(w.scene->overlapAABBShapes(query, NX_ALL_SHAPES, 1, &found, nullptr), 0u);
}

// A sphere of radius 0 tests its centre point; a negative or non-number radius is refused. Bounds meet
// when they overlap or touch on every axis, and not when they are apart on any one.
TEST(NxSceneQueries, AZeroRadiusSphereTestsItsCentreAndBoundsMeetOnEveryAxis)
{
    KitWorld w(1.0f / 60.0f, NxVec3());
    w.Box(NxVec3(0, 0, 0), NxVec3(1, 1, 1));
    const struct
    {
        NxVec3 centre;
        float radius;
        bool overlaps;
    } spheres[] = {
        {NxVec3(0.5f, 0, 0), 0.0f, true}, {NxVec3(3, 0, 0), 0.0f, false}, {NxVec3(1.5f, 0, 0), 0.6f, true},
        {NxVec3(0, 0, 0), -0.5f, false},  {NxVec3(0, 0, 0), std::nanf(""), false},
    };
    for (const auto& c : spheres)
        EXPECT_EQ(c.overlaps, w.scene->checkOverlapSphere(NxSphere(c.centre, c.radius)))
            << c.centre.x << " " << c.radius;

    NxBounds3 unit;
    unit.include(NxVec3(0, 0, 0));
    unit.include(NxVec3(1, 1, 1));
    const struct
    {
        NxVec3 min, max;
        bool meets;
    } others[] = {
        {NxVec3(0.5f, 0.5f, 0.5f), NxVec3(2, 2, 2), true}, {NxVec3(1, 1, 1), NxVec3(2, 2, 2), true}, // touching corner
        {NxVec3(2, 0, 0), NxVec3(3, 1, 1), false},         {NxVec3(0, 2, 0), NxVec3(1, 3, 1), false},
        {NxVec3(0, 0, 2), NxVec3(1, 1, 3), false},         {NxVec3(-3, 0, 0), NxVec3(-2, 1, 1), false},
    };
    for (const auto& c : others)
    {
        NxBounds3 b;
        b.include(c.min);
        b.include(c.max);
        EXPECT_EQ(c.meets, unit.intersects(b)) << c.min.x << " " << c.min.y << " " << c.min.z;
        EXPECT_EQ(c.meets, b.intersects(unit)) << c.min.x << " " << c.min.y << " " << c.min.z;
    }
}

// Slanted rays that pass a box's edge on the outside miss it; those that cross a face strike that face.
TEST(NxSceneQueries, SlantedRaysPastABoxEdgeMissIt)
{
    KitWorld w(1.0f / 60.0f, NxVec3());
    NxShape* box = w.Box(NxVec3(0, 0, 0), NxVec3(1, 1, 1), 1)->getShapes()[0];
    const struct
    {
        NxVec3 from, dir;
        bool strikes;
        NxVec3 normal;
    } cases[] = {
        {NxVec3(-3, 0.8f, 0), NxVec3(1, 1, 0), false, NxVec3()},   // above the upper left edge
        {NxVec3(0.8f, -3, 0), NxVec3(1, 1, 0), false, NxVec3()},   // right of the lower right edge
        {NxVec3(-3, 0, 0.9f), NxVec3(1, 0, 1), false, NxVec3()},   // beyond the far left edge
        {NxVec3(-3, -0.5f, 0), NxVec3(1, 0.5f, 0), true, NxVec3(-1, 0, 0)},
        {NxVec3(0.5f, -3, -0.5f), NxVec3(0, 1, 0.2f), true, NxVec3(0, -1, 0)},
    };
    for (const auto& c : cases)
    {
        NxVec3 dir = c.dir;
        dir.normalize();
        NxRaycastHit hit;
        const bool struck = box->raycast(NxRay(c.from, dir), 20, 0xffffffff, hit, false);
        EXPECT_EQ(c.strikes, struck) << c.from.x << ", " << c.from.y << ", " << c.from.z;
        if (c.strikes && struck)
        {
            EXPECT_NEAR(0, (hit.worldNormal - c.normal).magnitude(), 1e-4f);
        }
    }
}
