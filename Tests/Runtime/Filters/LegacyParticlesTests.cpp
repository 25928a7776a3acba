// The legacy particle pass: an empty list and tiny frames do nothing (also through the level-load step),
// emission never passes its capacity, the animator walks the five colours from birth to death, and the
// world collider reflects a particle off a collider and tells both game objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Filters/Particles/LegacyParticles.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Tests/Runtime/BaseClasses/SceneFixture.h"

namespace
{
// The message handler is a plain function without state of its own, so it records into this shared
// list. SetUp empties the list, so each test sees only its own messages.
std::vector<std::string>& LegacyMessages()
{
    static std::vector<std::string> s_Messages;
    return s_Messages;
}

// Writes one entry as "receiver<-other". The cast to Component holds because the handler is
// registered for a component class; the message carries the other game object, and a null one is
// recorded as "null".
void RecordLegacyCollision(Object* receiver, int, MessageData& data)
{
    auto* other = data.GetPointer<Velto::GameObject>();
    LegacyMessages().push_back(std::string(static_cast<Velto::Component*>(receiver)->GetGameObject().GetName()) + "<-" +
                               (other ? other->GetName() : "null"));
}

// The plane y = 0 facing up; the hit names one collider.
class PlaneRaycast : public IRaycast
{
public:
    // Batched queries report no hits, so the collision in the test below can only come from
    // Raycast.
    int BatchIntersect(const std::vector<BatchedRaycast>&, BatchedRaycastResult*, unsigned int, bool) const override
    {
        return 0;
    }
    bool Raycast(const Ray& ray, float distance, int, HitInfo& hit) const override
    {
        // Only a falling ray that starts on or above the plane can hit. This also keeps the
        // divisor below positive, so t is never negative.
        if (ray.m_Direction.y >= 0.0f || ray.m_Origin.y < 0.0f)
            return false;
        // Solves origin.y + t x direction.y = 0: from a height of 0.05 with a direction y of -0.5,
        // t is 0.1. Comparing t with the distance assumes a direction of unit length.
        const float t = ray.m_Origin.y / -ray.m_Direction.y;
        if (t > distance)
            return false;
        const Vector3f at = ray.m_Origin + ray.m_Direction * t;
        hit = HitInfo{{at.x, 0.0f, at.z}, {0.0f, 1.0f, 0.0f}, colliderID, colliderID};
        return true;
    }
    int colliderID = 0;
};

class LegacyParticlesTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // The emitter list, the random state and the message list are shared by all tests, so each
        // one starts from a known state.
        GetActiveLegacyEmitters().clear();
        ResetLegacyParticleRandom();
        LegacyMessages().clear();
        m_PreviousRaycast = GetRaycastInterface();
        SetRaycastInterface(&m_Raycast);
    }
    void TearDown() override
    {
        // Put back before m_Raycast is destroyed with the fixture, so the global pointer does not
        // outlive its object.
        SetRaycastInterface(m_PreviousRaycast);
        // A test may have listed an emitter that lived on its own stack, so the list is emptied
        // before another pass can walk it.
        GetActiveLegacyEmitters().clear();
        SceneFixture::TearDown();
    }
    void RegisterHandlers() override
    {
        Velto::GameObject::RegisterMessageHandler(kRecordingComponentClassID, kParticleCollisionEvent,
                                                  &RecordLegacyCollision, kGameObjectClassID);
    }

    PlaneRaycast m_Raycast;
    IRaycast* m_PreviousRaycast = nullptr;
};

TEST_F(LegacyParticlesTest, WithNoEmitterThePassDoesNothingAndTinyFramesSkipIt)
{
    // The slot is filled and runs on an empty list, also from the level-load step.
    ASSERT_NE(nullptr, GetModuleHooks().playerLoop[kPlayerLoopHookLegacyParticlesUpdate]);
    CallPlayerLoopHook(kPlayerLoopHookLegacyParticlesUpdate);
    UpdateAllLegacyEmitters(0.02f);
    EXPECT_TRUE(GetActiveLegacyEmitters().empty());

    LegacyEmitterRecord emitter;
    GetActiveLegacyEmitters().push_back(&emitter);
    UpdateAllLegacyEmitters(0.99e-4f);
    EXPECT_TRUE(emitter.particles.empty()) << "below 1e-4 the pass is skipped";
    // A skipped frame does not save up its share of emission for later either.
    EXPECT_EQ(0.0f, emitter.emissionFrac);
    UpdateAllLegacyEmitters(0.1f);
    EXPECT_EQ(5u, emitter.particles.size()) << "50 per second for 0.1 s";
}

TEST_F(LegacyParticlesTest, EmittersNeverHoldMoreThan16250Particles)
{
    struct Case
    {
        const char* what;
        bool oneShot;
        // The first two rows ask for a million particles in a single frame, over sixty times the
        // cap, and the one-shot row asks for far more still.
        float emission, energy, dt;
    } const cases[] = {
        {"continuous, capacity above the cap", false, 1.0e6f, 100.0f, 1.0f},
        {"continuous, infinite energy", false, 1.0e6f, 1.0e30f, 1.0f},
        {"one-shot, huge emission", true, 1.0e9f, 1.0f, 0.1f},
    };
    for (const Case& c : cases)
    {
        LegacyEmitterRecord emitter;
        emitter.oneShot = c.oneShot;
        emitter.minEmission = emitter.maxEmission = c.emission;
        emitter.maxEnergy = c.energy;
        for (int frame = 0; frame < 3; ++frame)
        {
            UpdateLegacyEmitter(emitter, c.dt);
            EXPECT_LE(emitter.particles.size(), kLegacyMaxParticles) << c.what;
        }
        // The loop shows that the cap is never passed; this shows that it is actually reached.
        EXPECT_EQ(kLegacyMaxParticles, emitter.particles.size()) << c.what;
    }
}

TEST_F(LegacyParticlesTest, ColourAnimationWalksTheFiveColoursFromBirthToDeath)
{
    const ColorRGBA32 colors[5] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255), ColorRGBA32(0, 0, 255, 255),
                                   ColorRGBA32(255, 255, 255, 255), ColorRGBA32(0, 0, 0, 0)};
    // Energy runs down from 4 to 0, so the position among the colours is 4 minus the energy: 3
    // gives colour 1. At 0.5 the position is 3.5, between white and transparent black, so every
    // channel is near 127.5.
    struct Case
    {
        float energy;
        ColorRGBA32 expected;
    } const cases[] = {
        {4.0f, ColorRGBA32(255, 0, 0, 255)},     // at birth: colour 0 (within one step of 255/256)
        {3.0f, ColorRGBA32(0, 255, 0, 255)},     // colour 1
        {2.0f, ColorRGBA32(0, 0, 255, 255)},     // colour 2
        {1.0f, ColorRGBA32(255, 255, 255, 255)}, // colour 3
        {0.0f, ColorRGBA32(0, 0, 0, 0)},         // at death: colour 4
        {0.5f, ColorRGBA32(128, 128, 128, 128)}, // half way from colour 4 to colour 3
    };
    for (const Case& c : cases)
    {
        const ColorRGBA32 got = LegacyAnimatedColor(colors, c.energy, 4.0f);
        EXPECT_NEAR(c.expected.r, got.r, 1) << c.energy;
        EXPECT_NEAR(c.expected.g, got.g, 1) << c.energy;
        EXPECT_NEAR(c.expected.b, got.b, 1) << c.energy;
        EXPECT_NEAR(c.expected.a, got.a, 1) << c.energy;
    }

    // Through the animator: a particle's colour follows its energy.
    LegacyAnimatorSettings animator;
    animator.doesAnimateColor = true;
    std::copy(colors, colors + 5, animator.colorAnimation);
    LegacyEmitterRecord emitter;
    // Emission is off, so the particle placed by hand is the only one.
    emitter.emit = false;
    emitter.animator = &animator;
    LegacyParticle p;
    // One step of 0.1 brings this to 2.0, which is exactly colour 2. Colouring from the energy
    // before the step would give only about 230 in blue and fail.
    p.energy = 2.1f;
    p.startEnergy = 4.0f;
    emitter.particles.push_back(p);
    UpdateLegacyEmitter(emitter, 0.1f);
    ASSERT_EQ(1u, emitter.particles.size());
    EXPECT_NEAR(255, emitter.particles[0].color.b, 1) << "energy 2 of 4: colour 2";
    // Takes more energy than the 2.0 that is left.
    UpdateLegacyEmitter(emitter, 2.5f);
    EXPECT_TRUE(emitter.particles.empty()) << "energy spent";
}

TEST_F(LegacyParticlesTest, TheWorldColliderReflectsAParticleAndTellsBothGameObjects)
{
    Velto::GameObject* ground = MakeGameObject("Ground");
    auto* groundCollider = AddComponent<RecordingComponent>(ground);
    // The hit carries only this number, which leads back to the collider's game object for the
    // messages.
    m_Raycast.colliderID = groundCollider->GetInstanceID();
    Velto::GameObject* sparks = MakeGameObject("Sparks");
    // The handler is registered for this component class, so the emitter's object needs one to
    // hear of the collision.
    AddComponent<RecordingComponent>(sparks);

    LegacyColliderSettings collider;
    // A factor of 1 keeps the full speed, so only the velocity's y changes sign.
    collider.bounceFactor = 1.0f;
    collider.sendCollisionMessage = true;
    LegacyEmitterRecord emitter;
    emitter.gameObject = sparks;
    emitter.emit = false;
    emitter.collider = &collider;
    LegacyParticle p;
    // At a velocity of -1 over 0.1 s the particle was at y = 0.05 before, above the plane. The ray
    // has to start there, since PlaneRaycast refuses an origin below 0.
    p.position = Vector3f(0.0f, -0.05f, 0.0f); // moved through the plane this frame
    p.velocity = Vector3f(1.0f, -1.0f, 0.0f);
    p.size = 0.2f;
    p.energy = p.startEnergy = 5.0f;
    emitter.particles.push_back(p);

    UpdateLegacyEmitter(emitter, 0.1f);
    ASSERT_EQ(1u, emitter.particles.size());
    const LegacyParticle& bounced = emitter.particles[0];
    EXPECT_FLOAT_EQ(1.0f, bounced.velocity.x);
    EXPECT_FLOAT_EQ(1.0f, bounced.velocity.y);
    EXPECT_NEAR(0.51f * 0.2f, bounced.position.y, 1e-5f) << "placed above the hit by 0.51 x size";
    // The order counts: the emitter's object is told first, then the collider's.
    EXPECT_EQ((std::vector<std::string>{"Sparks<-Ground", "Ground<-Sparks"}), LegacyMessages());

    // An energy loss that spends the particle removes it.
    collider.collisionEnergyLoss = 10.0f;
    emitter.particles[0].position = Vector3f(0.0f, -0.05f, 0.0f);
    emitter.particles[0].velocity = Vector3f(0.0f, -1.0f, 0.0f);
    UpdateLegacyEmitter(emitter, 0.1f);
    EXPECT_TRUE(emitter.particles.empty());
}
} // namespace
