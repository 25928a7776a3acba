// Particle collision: the response of bounce, dampen and energy loss, world collision through a fake ray
// caster over planes and spheres, collision messages, the plane cache's keys (against a Python model of
// MurmurHash64A, Fixtures/plane_cache_keys.py), its cap, and the ray budget of the qualities.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Interfaces/IRaycast.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleSystemFixture.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleTestSupport.h"

namespace
{
// Segments against the plane y = 0 (hit from above or below) and spheres, each on a layer the ray's mask
// must hold; counts every ray it was asked.
class FakeRaycast : public IRaycast
{
public:
    // A body the rays can hit. The layer is a bit number in the ray mask; it comes last and has a
    // default, so a sphere can be listed with four values and lands on layer 0.
    struct Sphere
    {
        Vector3f center;
        float radius;
        int colliderID;
        int bodyID;
        int layer = 0;
    };

    // Finds the nearest hit of each ray and packs the hits at the front of results, returning
    // their number. A ray without a hit leaves no entry, so the caller needs room for one result
    // per ray and must use index to get back to the ray. The last argument is ignored.
    int BatchIntersect(const std::vector<BatchedRaycast>& rays, BatchedRaycastResult* results, unsigned int mask,
                       bool) const override
    {
        // An empty batch is recorded too, as 0, so a test can tell it from no call at all.
        rayCounts.push_back(int(rays.size()));
        int hits = 0;
        for (size_t r = 0; r < rays.size(); ++r)
        {
            const Vector3f a(rays[r].start[0], rays[r].start[1], rays[r].start[2]);
            const Vector3f b(rays[r].end[0], rays[r].end[1], rays[r].end[2]);
            // Hits are measured as a fraction of the segment, 0 to 1, so 2 stands for no hit yet.
            float best = 2.0f;
            Vector3f point, normal;
            int collider = 0, body = 0;
            // A height of exactly 0 counts as below. Since the two ends must differ in side, a.y
            // and b.y cannot be equal and the division below is never by zero.
            if (ground && (mask & (1u << groundLayer)) && (a.y > 0.0f) != (b.y > 0.0f))
            {
                // From y = 0.05 to y = -0.05 this gives 0.05 / 0.1 = 0.5, half-way.
                const float t = a.y / (a.y - b.y);
                best = t;
                point = a + (b - a) * t;
                // The normal points to the side the ray came from, so the plane works from above
                // and from below.
                normal = Vector3f(0, a.y > 0.0f ? 1.0f : -1.0f, 0);
                collider = groundID;
                body = groundID;
            }
            for (const Sphere& s : spheres)
            {
                const Vector3f d = b - a;
                const Vector3f m = a - s.center;
                // Coefficients of qa t² + 2 qb t + qc = 0, the points of the segment at distance
                // radius from the centre. With the 2 taken out of the middle term, the factors 2
                // and 4 of the usual formula drop out.
                const float qa = Dot(d, d), qb = Dot(m, d), qc = Dot(m, m) - s.radius * s.radius;
                const float disc = qb * qb - qa * qc;
                // Must come before the root and the division: a ray of zero length has qa = 0, and
                // a negative disc means the line misses the sphere.
                if (!(mask & (1u << s.layer)) || qa <= 0.0f || disc < 0.0f)
                    continue;
                // The smaller root is where the ray enters. For a ray that starts inside the
                // sphere it is negative, so such a ray does not hit.
                const float t = (-qb - std::sqrt(disc)) / qa;
                if (t < 0.0f || t > 1.0f || t >= best)
                    continue;
                best = t;
                point = a + d * t;
                // The point lies on the surface, so dividing by the radius gives an outward normal
                // of length 1.
                normal = (point - s.center) / s.radius;
                collider = s.colliderID;
                body = s.bodyID;
            }
            if (best <= 1.0f)
            {
                BatchedRaycastResult& out = results[hits++];
                out.index = unsigned(r);
                out.hitInfo = HitInfo{{point.x, point.y, point.z}, {normal.x, normal.y, normal.z}, collider, body};
            }
        }
        return hits;
    }
    // Single rays report no hit; the shapes above exist for batches only.
    bool Raycast(const Ray&, float, int, HitInfo&) const override { return false; }

    bool ground = true;
    int groundID = 77;
    int groundLayer = 0;
    std::vector<Sphere> spheres;
    // Mutable because BatchIntersect is const and still has to count.
    mutable std::vector<int> rayCounts;
};

class Budget : public ParticleSettingsQuery
{
public:
    // Reads the public field on each call, so a test can change the budget at any time through
    // m_Budget.
    int GetParticleRaycastBudget() override { return budget; }
    int budget = 256;
};

// The message handler is a plain function without access to the test object, so the log is a
// static that both reach. It outlives the single test, and SetUp empties it.
std::vector<std::string>& Messages()
{
    static std::vector<std::string> s_Messages;
    return s_Messages;
}

// Logs the receiver's object name, an arrow and the other object's name, as in "Body<-Sparks". The
// unchecked cast to Component holds because RegisterHandlers registers this function for the
// recording component's class alone.
void RecordParticleCollision(Object* receiver, int, MessageData& data)
{
    auto* other = data.GetPointer<Velto::GameObject>();
    Messages().push_back(std::string(static_cast<Velto::Component*>(receiver)->GetGameObject().GetName()) + "<-" +
                         (other ? other->GetName() : "null"));
}

class ParticleCollisionTest : public ParticleSystemFixture
{
protected:
    void SetUp() override
    {
        ParticleSystemFixture::SetUp();
        // Fetched before the fake is installed. The fake is a member of the test and dies with it,
        // so TearDown must put the earlier ray caster back.
        m_PreviousRaycast = GetRaycastInterface();
        SetRaycastInterface(&m_Raycast);
        SetParticleSettingsQuery(&m_Budget);
        Messages().clear();
    }
    void TearDown() override
    {
        SetRaycastInterface(m_PreviousRaycast);
        ParticleSystemFixture::TearDown();
    }
    void RegisterHandlers() override
    {
        Velto::GameObject::RegisterMessageHandler(kRecordingComponentClassID, kParticleCollisionEvent,
                                                  &RecordParticleCollision, kGameObjectClassID);
    }

    // A world-collision system (quality given) with one particle per position, all moving at v.
    ParticleSystem* WorldSystem(int quality, const std::vector<Vector3f>& positions, const Vector3f& v)
    {
        // Each call makes a new system, so a test can call this in a loop without one case seeing
        // the particles of another.
        ParticleSystem* system = MakeSystem("Sparks", 0.0f);
        system->GetReadOnlyState().moveWithTransform = false;
        CollisionModule& collision = system->GetCollisionModule();
        collision.SetEnabled(true);
        collision.type = CollisionModule::kWorld;
        collision.quality = quality;
        ParticleSystemParticles& ps = system->GetParticles();
        FillParticles(ps, positions.size(), 1.0f, 1.0f);
        for (size_t i = 0; i < positions.size(); ++i)
        {
            ps.position[i] = positions[i];
            ps.velocity[i] = v;
        }
        return system;
    }

    // One collision update of the particles after a step of dt.
    static void Collide(ParticleSystem* system, float dt, int64_t budget = 1 << 20)
    {
        // The default of about a million rays never limits these tests. A budget of 0 leaves the
        // cached planes as the only source of hits.
        system->GetState().rayBudget = budget;
        // The positions are taken as the end of the step, and the start is found by going back
        // along the velocity for dt. Tests therefore place particles where they would be had
        // nothing stopped them.
        system->GetCollisionModule().Update(*system, system->GetReadOnlyState(), system->GetState(),
                                            system->GetParticles(), 0, dt);
    }

    FakeRaycast m_Raycast;
    Budget m_Budget;
    IRaycast* m_PreviousRaycast = nullptr;
};

TEST_F(ParticleCollisionTest, BounceAndDampenShapeTheResponse)
{
    struct Case
    {
        float bounce, dampen;
        Vector3f velocity;
    };
    // Bounce scales the part of the velocity along the normal, then dampen takes its share of
    // everything. In the last case (1, -1) turns into (1, 0.5) and is halved to (0.5, 0.25).
    const Case cases[] = {
        {1.0f, 0.0f, Vector3f(1, 1, 0)},  // reflected exactly
        {0.0f, 0.0f, Vector3f(1, 0, 0)},  // only the tangential part is kept
        {1.0f, 1.0f, Vector3f(0, 0, 0)},  // stopped
        {0.5f, 0.5f, Vector3f(0.5f, 0.25f, 0)},
    };
    for (const Case& c : cases)
    {
        // From (-0.1, 0.05) to (0, -0.05): the ground is crossed half-way, at (-0.05, 0).
        ParticleSystem* system = WorldSystem(0, {Vector3f(0, -0.05f, 0)}, Vector3f(1, -1, 0));
        system->GetCollisionModule().bounce = c.bounce;
        system->GetCollisionModule().dampen = c.dampen;
        Collide(system, 0.1f);
        const ParticleSystemParticles& ps = system->GetParticles();
        ASSERT_EQ(1u, ps.array_size());
        EXPECT_NEAR(c.velocity.x, ps.velocity[0].x, 1e-6f) << c.bounce << " " << c.dampen;
        EXPECT_NEAR(c.velocity.y, ps.velocity[0].y, 1e-6f) << c.bounce << " " << c.dampen;
        EXPECT_GE(ps.position[0].y, 0.0f) << "back above the ground";
        // Full dampening leaves no velocity for the rest of the step, so the particle stays where
        // it hit, at x = -0.05.
        if (c.dampen == 1.0f)
        {
            EXPECT_NEAR(-0.05f, ps.position[0].x, 1e-5f);
            EXPECT_NEAR(0.0f, ps.position[0].y, 2e-5f) << "at the hit point";
        }
        // Half the step remains after the hit. Moving from (-0.05, 0) at (1, 1) for 0.05 s ends at
        // (0, 0.05).
        if (c.bounce == 1.0f && c.dampen == 0.0f)
        {
            EXPECT_NEAR(0.0f, ps.position[0].x, 1e-5f);
            EXPECT_NEAR(0.05f, ps.position[0].y, 1e-4f) << "the offset below is mirrored above";
        }
    }
}

TEST_F(ParticleCollisionTest, EnergyLossOneKillsAtTheFirstCollisionAndSlowParticlesDie)
{
    // The second particle moves from y = 1.1 to 1 and never reaches the ground.
    ParticleSystem* system = WorldSystem(0, {Vector3f(0, -0.05f, 0), Vector3f(5, 1, 0)}, Vector3f(1, -1, 0));
    system->GetParticles().lifetime[0] = 0.9f;
    system->GetCollisionModule().energyLossOnCollision = 1.0f;
    Collide(system, 0.1f);
    // The dead particle is already removed when Update returns, and the survivor has moved to
    // index 0.
    ASSERT_EQ(1u, system->GetParticles().array_size());
    EXPECT_EQ(5.0f, system->GetParticles().position[0].x) << "the one that did not hit survives";

    ParticleSystem* slow = WorldSystem(0, {Vector3f(0, -0.05f, 0)}, Vector3f(1, -1, 0));
    // The particle arrives at a speed of about 1.41, which is below 2, so the collision kills it.
    slow->GetCollisionModule().minKillSpeed = 2.0f;
    Collide(slow, 0.1f);
    EXPECT_EQ(0u, slow->GetParticles().array_size());
}

TEST_F(ParticleCollisionTest, AStillParticleNeverCollidesInWorldMode)
{
    // One particle lies exactly on the ground and one just below it. Without velocity the start
    // and end of the step are the same point, so neither crosses anything.
    ParticleSystem* system = WorldSystem(0, {Vector3f(0, 0, 0), Vector3f(0, -1e-6f, 0)}, Vector3f(0, 0, 0));
    Collide(system, 0.1f);
    // Both outcomes are accepted: no batch at all, or one without rays.
    EXPECT_TRUE(m_Raycast.rayCounts.empty() || m_Raycast.rayCounts.back() == 0);
    EXPECT_EQ(Vector3f(0, 0, 0), system->GetParticles().position[0]);
    EXPECT_EQ(Vector3f(0, 0, 0), system->GetParticles().velocity[0]);

    // Nor from the cache: no displacement towards a cached plane.
    ParticleSystem* cached = WorldSystem(1, {Vector3f(0, 0.01f, 0)}, Vector3f(0, 0, 0));
    Collide(cached, 0.1f, 0);
    EXPECT_EQ(Vector3f(0, 0.01f, 0), cached->GetParticles().position[0]);
}

// A particle that crossed the ground in the step is put back above it, whether its own or its animated
// velocity carried it there, by a ray or by the plane the cache kept from one.
TEST_F(ParticleCollisionTest, AParticleCarriedThroughTheGroundByEitherVelocityIsPutBackFromTheCache)
{
    for (bool animated : {false, true})
    {
        ParticleSystem* system = WorldSystem(1, {Vector3f(0, -0.05f, 0)}, Vector3f(0, 0, 0));
        ParticleSystemParticles& ps = system->GetParticles();
        // The order matters: the first pass casts a ray and leaves its plane in the cache, and the
        // second has no rays and must find that plane. The other way round the cache would still
        // be empty.
        for (int64_t budget : {int64_t(1) << 20, int64_t(0)}) // a ray, then the cache alone
        {
            // The first pass has moved the particle and changed its velocity, so both are set
            // again to repeat the same crossing.
            ps.position[0] = Vector3f(0, -0.05f, 0);
            (animated ? ps.animatedVelocity[0] : ps.velocity[0]) = Vector3f(0, -1, 0);
            (animated ? ps.velocity[0] : ps.animatedVelocity[0]) = Vector3f(0, 0, 0);
            Collide(system, 0.1f, budget);
            EXPECT_GE(ps.position[0].y, 0.0f) << (animated ? "animated" : "own") << ", budget " << budget;
        }
    }
}

TEST_F(ParticleCollisionTest, TwoParticlesHittingOneBodyGiveOneMessageOnEachSide)
{
    Velto::GameObject* body = MakeGameObject("Body");
    auto* bodyComponent = AddComponent<RecordingComponent>(body);
    m_Raycast.ground = false;
    // The sphere's top touches y = 0. Its ids are the instance id of a real component, which is
    // how a hit leads back to the object named Body.
    m_Raycast.spheres.push_back({Vector3f(0, -1, 0), 1.0f, bodyComponent->GetInstanceID(), bodyComponent->GetInstanceID()});

    ParticleSystem* system = MakeSystem("Sparks", 0.0f, 10.0f);
    AddComponent<RecordingComponent>(&system->GetGameObject());
    system->GetReadOnlyState().moveWithTransform = false;
    CollisionModule& collision = system->GetCollisionModule();
    collision.SetEnabled(true);
    collision.type = CollisionModule::kWorld;
    collision.collisionMessages = true;
    system->Play();
    ParticleSystemParticles& ps = system->GetParticles();
    FillParticles(ps, 2, 10.0f, 10.0f);
    // Unlike in the Collide tests, these are the positions before the step, because Frame moves
    // the particles itself. They go from y = 0.05 to -0.05 and pass the sphere's surface, which is
    // at about -0.005 for x = 0.1.
    ps.position[0] = Vector3f(0.1f, 0.05f, 0);
    ps.position[1] = Vector3f(-0.1f, 0.05f, 0);
    ps.velocity[0] = ps.velocity[1] = Vector3f(0, -1, 0);
    Frame(0.1f);
    // Two hits on the same body are merged into one message per side, and the particle system's
    // own object hears of it first.
    EXPECT_EQ((std::vector<std::string>{"Sparks<-Body", "Body<-Sparks"}), Messages());
    Messages().clear();
    Frame(0.1f);
    EXPECT_TRUE(Messages().empty()) << "the bounced particles move away";
}

TEST_F(ParticleCollisionTest, CacheKeysMatchThePythonModel)
{
    struct Case
    {
        float origin[3];
        float direction[3];
        float voxel;
        uint64_t key;
    };
    // Some directions are not of unit length and some coordinates are negative. For those,
    // rounding down and cutting towards zero pick different voxels, so a change in rounding alters
    // the key.
    const Case cases[] = {
        {{0.1f, 0.2f, 0.3f}, {1, 0, 0}, 0.5f, 0x463564b6713e957bull},
        {{-0.1f, 1.9f, 0.3f}, {-1, 0.5f, 0}, 0.5f, 0x730e848aeeb19511ull},
        {{3.7f, -2.1f, -0.6f}, {0, 2, 1}, 0.25f, 0x664a2fbb32221a15ull},
        {{0, 0, 0}, {0, -1, 0.5f}, 1.0f, 0x463564b6713e9578ull},
        {{10.2f, 7.9f, -3.3f}, {0, 0.1f, 0.2f}, 0.5f, 0x13424f17d38e887cull},
        {{-5.5f, -5.5f, -5.5f}, {0, 0, -3}, 2.0f, 0x289aa8b30b17cc61ull},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.key, PlaneColliderCache::ComputeKey(Vector3f(c.origin[0], c.origin[1], c.origin[2]),
                                                        Vector3f(c.direction[0], c.direction[1], c.direction[2]),
                                                        c.voxel))
            << c.origin[0] << " " << c.origin[1];

    // Voxels are four times taller than wide.
    EXPECT_EQ(PlaneColliderCache::ComputeKey(Vector3f(2.1f, 0.1f, 2.1f), Vector3f(1, 0, 0), 1.0f),
              PlaneColliderCache::ComputeKey(Vector3f(2.9f, 3.9f, 2.9f), Vector3f(1, 0, 0), 1.0f));
    // At voxel size 1 a cell spans 4 in y, so 0.1 and 3.9 share the cell from 0 to 4 while 4.1 is
    // in the next one.
    EXPECT_NE(PlaneColliderCache::ComputeKey(Vector3f(2.1f, 0.1f, 2.1f), Vector3f(1, 0, 0), 1.0f),
              PlaneColliderCache::ComputeKey(Vector3f(2.1f, 4.1f, 2.1f), Vector3f(1, 0, 0), 1.0f));
}

TEST_F(ParticleCollisionTest, ThePlaneCacheIsEmptiedWhenFull)
{
    PlaneColliderCache cache;
    ParticleSystemPlaneData plane;
    plane.normal = Vector3f(0, 1, 0);
    plane.colliderInstanceID = 5;
    size_t stored = 0;
    // The loop runs on the cache's size and not on i, so it would still fill the cache if two
    // origins shared a key.
    for (int i = 0; stored < PlaneColliderCache::kMaxEntries; ++i)
    {
        // Lays the origins out in rows of 300, one in the middle of each voxel: i = 301 gives
        // (1.5, 0.5, 1.5).
        const Vector3f origin(float(i % 300) + 0.5f, 0.5f, float(i / 300) + 0.5f);
        cache.Replace(origin, Vector3f(1, 0, 0), plane, 1.0f);
        stored = cache.Size();
    }
    EXPECT_EQ(PlaneColliderCache::kMaxEntries, cache.Size());
    ParticleSystemPlaneData found;
    // This is the entry of i = 1, among the first stored, so filling the cache up to its limit has
    // thrown nothing out.
    EXPECT_TRUE(cache.Find(Vector3f(1.5f, 0.5f, 0.5f), Vector3f(1, 0, 0), found, 1.0f));
    EXPECT_EQ(5, found.colliderInstanceID);
    // The loop used no negative x, so this is a new key. Adding it to the full cache drops all the
    // old entries and leaves this one alone.
    cache.Replace(Vector3f(-100.5f, 0.5f, 0.5f), Vector3f(1, 0, 0), plane, 1.0f);
    EXPECT_EQ(1u, cache.Size());
    EXPECT_FALSE(cache.Find(Vector3f(1.5f, 0.5f, 0.5f), Vector3f(1, 0, 0), found, 1.0f));
}

TEST_F(ParticleCollisionTest, QualityTwoCastsOnOneFrameInFive)
{
    ParticleSystem* system = WorldSystem(2, {Vector3f(0, 5, 0), Vector3f(1, 5, 0)}, Vector3f(0, -1, 0));
    // Long lifetimes keep both particles alive through all the frames. They fall only 0.2 in that
    // time, from a height of 5, so no collision interferes.
    system->GetInitialModule().startLifetime.scalar = 100.0f;
    for (size_t i = 0; i < 2; ++i)
        system->GetParticles().lifetime[i] = system->GetParticles().startLifetime[i] = 100.0f;
    system->Play();
    std::vector<int> castingFrames;
    for (int frame = 1; frame <= 10; ++frame)
    {
        // The fake records empty batches as well, so a frame left out of the list did not call
        // BatchIntersect at all.
        const size_t before = m_Raycast.rayCounts.size();
        Frame(0.02f);
        if (m_Raycast.rayCounts.size() > before)
            castingFrames.push_back(frame);
    }
    EXPECT_EQ((std::vector<int>{5, 10}), castingFrames);
}

TEST_F(ParticleCollisionTest, MediumQualityCastsOnlyItsBudgetAndReadsTheCacheForTheRest)
{
    // Frame takes its budget from this query, whereas Collide writes rayBudget directly.
    m_Budget.budget = 3;
    std::vector<Vector3f> positions;
    for (int i = 0; i < 10; ++i)
        positions.push_back(Vector3f(float(i) * 10.0f, 5.0f, 0.0f));
    ParticleSystem* system = WorldSystem(1, positions, Vector3f(0, -1, 0));
    for (size_t i = 0; i < positions.size(); ++i)
        system->GetParticles().lifetime[i] = system->GetParticles().startLifetime[i] = 100.0f;
    system->Play();
    Frame(0.02f);
    ASSERT_FALSE(m_Raycast.rayCounts.empty());
    EXPECT_EQ(3, m_Raycast.rayCounts.back());
    Frame(0.02f);
    EXPECT_EQ(3, m_Raycast.rayCounts.back());
    // Two frames of three rays each put the cursor at 6, so the ten particles take turns and the
    // first three do not use up every frame's budget.
    EXPECT_EQ(6, system->GetState().rayCursor) << "the window moves on each frame";
}

TEST_F(ParticleCollisionTest, PlanesFromTransformsPushParticlesOut)
{
    ParticleSystem* system = MakeSystem("Rain", 0.0f);
    Velto::GameObject* floor = MakeGameObject("Floor");
    floor->GetTransform().SetLocalPosition(Vector3f(0, -1, 0));
    // The type is not set, as a new module collides with planes; WorldSystem has to ask for
    // kWorld.
    CollisionModule& collision = system->GetCollisionModule();
    collision.SetEnabled(true);
    collision.planes[0] = &floor->GetTransform();
    collision.planes[3] = PPtr<Transform>(); // unresolved references are left out
    // Update0 turns the transforms into cached planes, so it must run before Collide. The cache
    // lasts until Update2.
    system->Update0(0.1f, false);
    ASSERT_EQ(1, system->GetState().numCachedPlanes);
    // The plane is stored as normal · p + distance = 0. With the normal (0, 1, 0) through y = -1
    // the distance is +1.
    EXPECT_NEAR(1.0f, system->GetState().cachedPlanes[0].distance, 1e-6f);
    ParticleSystemParticles& ps = system->GetParticles();
    FillParticles(ps, 1, 1.0f, 1.0f);
    ps.position[0] = Vector3f(0, -1.1f, 0);
    ps.velocity[0] = Vector3f(0, -1, 0);
    Collide(system, 0.1f);
    EXPECT_GT(ps.position[0].y, -1.0f);
    // The speed is fully reversed, so a new module bounces with 1 and does not dampen.
    EXPECT_NEAR(1.0f, ps.velocity[0].y, 1e-5f);
    system->Update2();
    EXPECT_EQ(0, system->GetState().numCachedPlanes);
}

// Of several planes, the one a particle is through pushes it out, whichever comes first in the list: a
// particle well above the floor and past the wall bounces off the wall.
TEST_F(ParticleCollisionTest, ThePlaneAParticleIsThroughPushesItOutWhereverItIsListed)
{
    // Both orders must give the same result. If the first plane in the list decided alone, the
    // pass with the floor first would leave the particle beyond the wall.
    for (bool floorFirst : {true, false})
    {
        ParticleSystem* system = MakeSystem("Rain", 0.0f);
        Velto::GameObject* floor = MakeGameObject("Floor");
        floor->GetTransform().SetLocalPosition(Vector3f(0, -1, 0));
        Velto::GameObject* wall = MakeGameObject("Wall"); // its up is -x, at x = 2
        wall->GetTransform().SetLocalPosition(Vector3f(2, 0, 0));
        wall->GetTransform().SetLocalEulerAngles(Vector3f(0, 0, 90));
        CollisionModule& collision = system->GetCollisionModule();
        collision.SetEnabled(true);
        collision.planes[0] = &(floorFirst ? floor : wall)->GetTransform();
        collision.planes[1] = &(floorFirst ? wall : floor)->GetTransform();
        system->Update0(0.1f, false);
        ASSERT_EQ(2, system->GetState().numCachedPlanes);
        ParticleSystemParticles& ps = system->GetParticles();
        FillParticles(ps, 1, 1.0f, 1.0f);
        // The particle is 0.1 past the wall and 1.5 above the floor. Its step began at x = 2, on
        // the wall itself.
        ps.position[0] = Vector3f(2.1f, 0.5f, 0);
        ps.velocity[0] = Vector3f(1, 0, 0);
        Collide(system, 0.1f);
        EXPECT_LT(ps.position[0].x, 2.0f) << (floorFirst ? "floor first" : "wall first");
        EXPECT_NEAR(-1.0f, ps.velocity[0].x, 1e-5f) << (floorFirst ? "floor first" : "wall first");
        EXPECT_NEAR(0.5f, ps.position[0].y, 1e-5f) << "the floor far below takes no part";
        // Drops this system's cached planes before the next pass makes another system.
        system->Update2();
    }
}
} // namespace

namespace
{
TEST_F(ParticleCollisionTest, WorldCollisionHitsOnlyTheLayersItCollidesWith)
{
    // A ball on layer 8 (its top at y = 0.03) on the particle's way down to the ground, on layer 0.
    m_Raycast.spheres.push_back({Vector3f(0, 0.02f, 0), 0.01f, 5, 5});
    // Set afterwards, since the four values above leave the sphere on layer 0.
    m_Raycast.spheres.back().layer = 8;
    struct Case
    {
        uint32_t mask;
        float y; // after the step: mirrored above what it hit, or where it went
    };
    // The way down is 0.1 long. The ball stops it at 0.03 with 0.08 to go, which mirrored gives
    // 0.11; the ground stops it at 0 with 0.05 to go, giving 0.05. With all layers the ball wins
    // because it is nearer, and with neither the particle ends at -0.05.
    const Case cases[] = {
        {0xffffffffu, 0.11f}, {1u << 8, 0.11f}, {1u << 0, 0.05f}, {~((1u << 0) | (1u << 8)), -0.05f}};
    for (const Case& c : cases)
    {
        // From (0, 0.05) to (0, -0.05) in the step.
        ParticleSystem* system = WorldSystem(0, {Vector3f(0, -0.05f, 0)}, Vector3f(0, -1, 0));
        system->GetCollisionModule().collidesWith = BitField(c.mask);
        Collide(system, 0.1f);
        const ParticleSystemParticles& ps = system->GetParticles();
        ASSERT_EQ(1u, ps.array_size());
        EXPECT_NEAR(c.y, ps.position[0].y, 1e-4f) << std::hex << c.mask;
        // A negative expected height means nothing was hit, so the velocity must still be -1;
        // otherwise it is reversed.
        EXPECT_NEAR(c.y < 0.0f ? -1.0f : 1.0f, ps.velocity[0].y, 1e-5f) << std::hex << c.mask;
    }
}
} // namespace
