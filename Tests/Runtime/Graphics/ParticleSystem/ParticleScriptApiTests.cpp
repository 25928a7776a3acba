// The script-facing ParticleSystem through its script calls: playing and stopping over chains of child
// systems, the playing state after Stop, a destroyed component, the three calls' names, and the
// Particle value type's layout.
#include <gtest/gtest.h>

#include <cstddef>

#include "Platform/Zentrix/InternalCalls.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ScriptApi/ParticleSystemClasses.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"

namespace
{
// Make builds stopped, empty systems on a small hierarchy. The tests then act through script
// handles from ScriptSystem and compare the outcome with the native component found by SystemOf.
class ParticleScriptApiTest : public ScriptApiFixture
{
protected:
    void TearDown() override
    {
        // Outstanding particle jobs are finished before the base fixture tears down, so that none
        // is still working on a system that goes away with the scene.
        ParticleSystem::SyncJobs();
        ScriptApiFixture::TearDown();
    }

    // A game object under `parent`, with a particle system (emitting 10 per second, living 1 s) or empty.
    Velto::GameObject* Make(const char* name, Velto::GameObject* parent, bool withSystem)
    {
        // The component names form a variadic list that must end in nullptr. A Transform is asked
        // for in both cases, so an object without a system can still have a parent and children.
        Velto::GameObject* go = withSystem ? CreateGameObject(name, "Transform", "ParticleSystem", nullptr)
                                           : CreateGameObject(name, "Transform", nullptr);
        if (parent)
            TransformOf(go)->SetParent(TransformOf(parent), Transform::kLocalPositionStays);
        if (withSystem)
        {
            ParticleSystem* system = SystemOf(go);
            // At 10 per second and a life of 1 s, a system levels out at about ten live particles,
            // and is empty a little over 1 s after emission ends.
            system->GetInitialModule().startLifetime.scalar = 1.0f;
            system->GetEmissionModule().GetEmissionData().rate.scalar = 10.0f;
            system->Stop(); // made playing on awake: start from a stopped system
            // Stop ends emission but does not by itself end playing while particles live. Clearing
            // a stopped system does, so later checks can expect IsPlaying to be false wherever
            // Play did not reach.
            system->Clear();
        }
        return go;
    }
    static Transform* TransformOf(Velto::GameObject* go)
    {
        // The cast is unchecked and relies on the class ID in the query to give the right type.
        return static_cast<Transform*>(go->QueryComponentImplementation(kTransformClassID));
    }
    static ParticleSystem* SystemOf(Velto::GameObject* go)
    {
        return static_cast<ParticleSystem*>(go->QueryComponentImplementation(kParticleSystemClassID));
    }
    zx::Ref<api::ParticleSystem> ScriptSystem(Velto::GameObject* go) { return Handle<api::ParticleSystem>(SystemOf(go)); }
};

TEST_F(ParticleScriptApiTest, PlayReachesChildrenOnlyThroughUnbrokenChainsOfSystems)
{
    // parent → child (system) → grandchild (system); parent → gap (empty) → hidden (system).
    Velto::GameObject* parent = Make("Parent", nullptr, true);
    Velto::GameObject* child = Make("Child", parent, true);
    Velto::GameObject* grandchild = Make("Grandchild", child, true);
    // Gap has a Transform but no ParticleSystem. It breaks the chain, so Hidden must not be
    // reached although it is a descendant of Parent.
    Velto::GameObject* gap = Make("Gap", parent, false);
    Velto::GameObject* hidden = Make("Hidden", gap, true);

    // The array starts with the system itself, followed by its descendants along the chain.
    // Handles are compared by instance ID, and a length of 3 shows that Hidden was left out.
    zx::Ref<zx::Array<zx::Ref<api::ParticleSystem>>> systems =
        api::ParticleSystem::GetParticleSystems(ScriptSystem(parent));
    ASSERT_FALSE(systems.IsNull());
    ASSERT_EQ(3, systems->GetLength());
    EXPECT_EQ(SystemOf(parent)->GetInstanceID(), systems->Data()[0]->GetInstanceID());
    EXPECT_EQ(SystemOf(child)->GetInstanceID(), systems->Data()[1]->GetInstanceID());
    EXPECT_EQ(SystemOf(grandchild)->GetInstanceID(), systems->Data()[2]->GetInstanceID());

    // Without an argument, Play includes the children, unlike Play(false) further down.
    ScriptSystem(parent)->Play();
    EXPECT_TRUE(SystemOf(parent)->IsPlaying());
    EXPECT_TRUE(SystemOf(child)->IsPlaying());
    EXPECT_TRUE(SystemOf(grandchild)->IsPlaying());
    EXPECT_FALSE(SystemOf(hidden)->IsPlaying());
    EXPECT_TRUE(ScriptSystem(child)->get_isPlaying());

    // Play(false) and Stop(false) touch the system alone.
    Velto::GameObject* alone = Make("Alone", nullptr, true);
    Velto::GameObject* aloneChild = Make("AloneChild", alone, true);
    ScriptSystem(alone)->Play(false);
    EXPECT_TRUE(SystemOf(alone)->IsPlaying());
    EXPECT_FALSE(SystemOf(aloneChild)->IsPlaying());
    // The child is started by itself first. Left stopped by Make, it could not show that
    // Stop(false) on its parent passes it by.
    SystemOf(aloneChild)->Play();
    ScriptSystem(alone)->Stop(false);
    // The check reads stopEmitting, not IsPlaying, because a stopped system may still count as
    // playing.
    EXPECT_TRUE(SystemOf(alone)->GetState().stopEmitting);
    EXPECT_FALSE(SystemOf(aloneChild)->GetState().stopEmitting);
}

TEST_F(ParticleScriptApiTest, IsPlayingStaysTrueAfterStopUntilTheLastParticleHasDied)
{
    Velto::GameObject* go = Make("Effect", nullptr, true);
    zx::Ref<api::ParticleSystem> handle = ScriptSystem(go);
    handle->Play();
    // Each pass is one frame, with Begin and End given the same delta. Ten passes make 0.5 s,
    // enough for about five particles, and none has yet reached its life of 1 s.
    for (int i = 0; i < 10; ++i)
        ParticleSystem::BeginUpdateAll(0.05f), ParticleSystem::EndUpdateAll(0.05f);
    ASSERT_GT(SystemOf(go)->GetParticleCount(), 0u);
    handle->Stop();
    EXPECT_TRUE(handle->get_isPlaying());
    // Another 0.5 s passes without emission. The youngest particles are now about half a second
    // old, so the system still has something to show.
    for (int i = 0; i < 10; ++i)
        ParticleSystem::BeginUpdateAll(0.05f), ParticleSystem::EndUpdateAll(0.05f);
    EXPECT_TRUE(handle->get_isPlaying()) << "particles born just before the stop live 1 s";
    // These 20 frames bring the time since Stop to 1.5 s, well past the 1 s lifetime, so the last
    // particle is gone and playing ends without a further call.
    for (int i = 0; i < 20; ++i)
        ParticleSystem::BeginUpdateAll(0.05f), ParticleSystem::EndUpdateAll(0.05f);
    EXPECT_EQ(0u, SystemOf(go)->GetParticleCount());
    EXPECT_FALSE(handle->get_isPlaying());
}

TEST_F(ParticleScriptApiTest, ADestroyedComponentRaisesTheNullReferenceException)
{
    Velto::GameObject* go = Make("Effect", nullptr, true);
    // The handle has to be taken while the component exists, since ScriptSystem looks it up on the
    // game object. The test needs a handle that outlives its native object.
    zx::Ref<api::ParticleSystem> handle = ScriptSystem(go);
    DestroyObjectHighLevel(SystemOf(go));
    // The text ends after the colon and space because the exception carries an empty message. The
    // three direct calls must match it in full.
    const std::string expected = "System.NullReferenceException: ";
    EXPECT_EQ(expected, ScriptExceptionOf([&] { handle->get_isPlaying(); }));
    EXPECT_EQ(expected, ScriptExceptionOf([&] { handle->Internal_Play(); }));
    EXPECT_EQ(expected, ScriptExceptionOf([&] { handle->Internal_Stop(); }));
    // The collection step returns null, which the loop then dereferences.
    EXPECT_EQ(0u, ScriptExceptionOf([&] { handle->Play(); }).rfind(expected, 0));
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test:
    // Play and Stop may add text after the exception's name.
    EXPECT_EQ(0u, ScriptExceptionOf([&] { handle->Stop(); }).rfind(expected, 0));
    // Called directly, the collection step does not raise. A destroyed component and a null
    // reference both give a null array, not an empty one.
    EXPECT_TRUE(api::ParticleSystem::GetParticleSystems(handle).IsNull());
    EXPECT_TRUE(api::ParticleSystem::GetParticleSystems(nullptr).IsNull());
}

TEST_F(ParticleScriptApiTest, TheThreeCallsResolveBySignatureAndByBareName)
{
    for (const char* name : {"get_isPlaying", "Internal_Play", "Internal_Stop"})
    {
        const std::string bare = std::string("VeltoEngine.ParticleSystem::") + name;
        // The bare form is, for example, "VeltoEngine.ParticleSystem::Internal_Play", and the
        // signature form adds "()". Both must lead to the same function pointer, not merely to
        // some function.
        const void* byBare = zx::ResolveInternalCall(bare.c_str());
        EXPECT_NE(nullptr, byBare) << bare;
        EXPECT_EQ(byBare, zx::ResolveInternalCall((bare + "()").c_str())) << bare;
    }
}

TEST_F(ParticleScriptApiTest, ParticleHoldsItsEightFieldsInOrderBehindItsProperties)
{
    zx::Class* klass = zx::ClassOf<api::Particle>();
    ASSERT_NE(nullptr, klass);
    // The names and the offsets below are parallel arrays: entry i of both describes the same
    // field.
    const char* names[] = {"m_Position", "m_Velocity", "m_Size", "m_Rotation",
                           "m_AngularVelocity", "m_Energy", "m_StartEnergy", "m_Color"};
    const size_t offsets[] = {offsetof(api::Particle, m_Position), offsetof(api::Particle, m_Velocity),
                              offsetof(api::Particle, m_Size), offsetof(api::Particle, m_Rotation),
                              offsetof(api::Particle, m_AngularVelocity), offsetof(api::Particle, m_Energy),
                              offsetof(api::Particle, m_StartEnergy), offsetof(api::Particle, m_Color)};
    // The count is asserted, not just expected, because the loop indexes eight fields.
    ASSERT_EQ(8u, klass->m_Fields.size());
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(names[i], klass->m_Fields[i]->name) << i;
        // offsetof counts from the start of the native struct, while the class's field offset also
        // counts the object header. A field at byte 12 of the struct is expected at 12 +
        // kObjectHeaderSize.
        EXPECT_EQ(offsets[i] + zx::kObjectHeaderSize, klass->m_Fields[i]->offset) << names[i];
        if (i > 0)
        {
            // Strictly rising offsets show that the listed order is also the order in memory.
            EXPECT_LT(offsets[i - 1], offsets[i]);
        }
    }
    // Values go in through the properties and are read back from the raw fields, or the other way
    // round for energy, so a property bound to the wrong field would show.
    api::Particle p{};
    p.set_position(api::Vector3(1, 2, 3));
    p.set_energy(0.5f);
    p.set_color(api::Color(1, 0, 0, 1));
    EXPECT_EQ(2.0f, p.m_Position.y);
    EXPECT_EQ(0.5f, p.get_energy());
    EXPECT_EQ(1.0f, p.m_Color.r);
}
} // namespace
