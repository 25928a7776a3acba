// Particles against the physics module's colliders: world collision casts through the module's ray caster,
// particles falling on a box collider bounce, and a game script on the box hears "OnParticleCollision".
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"

namespace particletest
{
// A game script that counts the particle collisions it hears and keeps the last other side.
class HitCounter : public api::DuruZizezodov
{
public:
    void OnParticleCollision(zx::Ref<api::GameObject> other)
    {
        ++Count();
        Last() = other;
    }
    // Held in a function static so the test can read it without the script instance; it outlives a
    // test, hence the reset in SetUp.
    static int& Count()
    {
        static int s_Count = 0;
        return s_Count;
    }
    static zx::Ref<api::GameObject>& Last()
    {
        static zx::Ref<api::GameObject> s_Last;
        return s_Last;
    }
};

void RegisterHitCounter()
{
    // SetUp runs for each test, but the class is registered once per process.
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    zx::RegisterClass<HitCounter, api::DuruZizezodov>(zx::kGameImageName, "ParticleTest", "HitCounter");
}
} // namespace particletest

namespace
{
class ParticleWorldCollisionTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        RegisterAllInternalCalls();
        ManagerContextInitializeClasses();
        physics = Create<PhysicsManager>();
        physics->Reset();
        // The manager is put in the context before it awakes.
        SetManagerPtrInContext(kPhysicsManager, physics);
        physics->AwakeFromLoad(kDefaultAwakeFromLoad);
        particletest::RegisterHitCounter();
        particletest::HitCounter::Count() = 0;
    }

    void TearDown() override
    {
        // Particle jobs must finish before the fixture takes down the objects they work on.
        ParticleSystem::SyncJobs();
        // This static reference would otherwise outlive the test and still hold a wrapper while
        // the base fixture tears down.
        particletest::HitCounter::Last() = nullptr;
        ScriptApiFixture::TearDown();
        // Cleared last, so the context still names the physics manager during the base teardown.
        SetManagerPtrInContext(kPhysicsManager, nullptr);
    }

    PhysicsManager* physics = nullptr;
};

TEST_F(ParticleWorldCollisionTest, ParticlesFallingOnABoxColliderBounceAndTheScriptHearsIt)
{
    ASSERT_NE(nullptr, GetRaycastInterface());
    Velto::GameObject* floor = MakeGameObject("Floor");
    BoxCollider* box = Create<BoxCollider>();
    box->Reset();
    // Centred on the origin, the box has its top at y = 0.5 and reaches from -2 to 2 in x and z,
    // wide enough for the three particles at x = -1, 0 and 1.
    box->SetSize(Vector3f(4, 1, 4));
    floor->AddComponentInternal(box);
    DuruZizezodov* script = AddScript(floor, GameClass("ParticleTest", "HitCounter"));
    script->AwakeFromLoad(kDefaultAwakeFromLoad);

    Velto::GameObject* rain = MakeGameObject("Rain");
    ParticleSystem* system = Create<ParticleSystem>();
    rain->AddComponentInternal(system);
    system->GetReadOnlyState().moveWithTransform = false;
    // With no emission, the only particles are the three placed by hand below, so the final count
    // stays 3.
    system->GetEmissionModule().GetEmissionData().rate.scalar = 0.0f;
    system->GetShapeModule().SetEnabled(false);
    CollisionModule& collision = system->GetCollisionModule();
    collision.SetEnabled(true);
    collision.type = CollisionModule::kWorld;
    // The bounce needs only the collision itself; this switch is for the message to the script.
    collision.collisionMessages = true;
    system->AwakeFromLoad(kDefaultAwakeFromLoad);
    system->Play();
    ParticleSystemParticles& ps = system->GetParticles();
    ps.array_resize(3);
    for (size_t i = 0; i < 3; ++i)
    {
        // At 3 units a second and 0.02 s a frame, a centre falls 0.06 a frame: 0.58, 0.52, then
        // 0.46, which is under the top. The hit therefore comes by the second frame at the latest.
        ps.position[i] = Vector3f(float(i) - 1.0f, 0.58f, 0.0f);
        ps.velocity[i] = Vector3f(0, -3, 0);
        ps.animatedVelocity[i] = Vector3f::zero;
        ps.rotation[i] = 0.0f;
        ps.size[i] = 1.0f;
        ps.color[i] = ColorRGBA32(255, 255, 255, 255);
        ps.randomSeed[i] = uint32_t(i + 1);
        // Ten seconds far outlast the 0.06 s simulated, so no particle expires before the checks.
        ps.lifetime[i] = ps.startLifetime[i] = 10.0f;
    }

    for (int frame = 0; frame < 3; ++frame)
    {
        ParticleSystem::BeginUpdateAll(0.02f);
        ParticleSystem::EndUpdateAll(0.02f);
    }
    // An assertion, since the loop below indexes three particles.
    ASSERT_EQ(3u, system->GetParticleCount());
    for (size_t i = 0; i < 3; ++i)
    {
        // The speed of -3 comes back as +3: the bounce loses nothing.
        EXPECT_NEAR(3.0f, ps.velocity[i].y, 1e-3f) << "bounced off the top of the box";
        EXPECT_GT(ps.position[i].y, 0.5f);
    }
    EXPECT_EQ(1, particletest::HitCounter::Count()) << "one message for the one collider, however many particles";
    ASSERT_TRUE(particletest::HitCounter::Last());
    // The script sits on the floor, and the other side it is handed is the particle system's game
    // object, not its own.
    EXPECT_EQ(Scripting::ScriptingWrapperFor(rain), particletest::HitCounter::Last().GetObject());
}
} // namespace
