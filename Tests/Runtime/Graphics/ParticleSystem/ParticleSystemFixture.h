// Fixture for whole particle systems: a scene with the engine's classes, the recording null device,
// helpers that make systems on game objects, and frame updates with a given delta time.
#pragma once

#include <vector>

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Graphics/ParticleSystem/MinMaxCurve.h"
#include "Tests/Runtime/BaseClasses/SceneFixture.h"

class ParticleSystemFixture : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        m_SavedCaps = gGraphicsCaps;
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        ResetGlobalRandomSeed();
        SetParticleJobScheduler(nullptr);
    }
    void TearDown() override
    {
        ParticleSystem::SyncJobs();
        SceneFixture::TearDown();
        SetParticleJobScheduler(nullptr);
        SetParticleSettingsQuery(nullptr);
        SetGfxDevice(m_Previous);
        gGraphicsCaps = m_SavedCaps;
    }

    // A system at the origin of its own game object (a renderer too unless told otherwise). Seeded, not
    // playing; emission of `rate` per second, start lifetime and speed as given, start size 1.
    ParticleSystem* MakeSystem(const char* name = "Effect", float rate = 10.0f, float lifetime = 5.0f,
                               bool withRenderer = true, Transform* parent = nullptr)
    {
        Velto::GameObject* go = MakeGameObject(name, parent);
        ParticleSystem* system = AddComponent<ParticleSystem>(go);
        if (withRenderer)
        {
            ParticleSystemRenderer* renderer = AddComponent<ParticleSystemRenderer>(go);
            renderer->Reset();
            renderer->SetMaterialCount(1);
        }
        system->GetReadOnlyState().randomSeed = 1234;
        system->GetInitialModule().startLifetime.scalar = lifetime;
        system->GetInitialModule().startSpeed.scalar = 0.0f;
        system->GetEmissionModule().GetEmissionData().rate.scalar = rate;
        system->GetShapeModule().SetEnabled(false);
        system->AwakeFromLoad(kDefaultAwakeFromLoad);
        return system;
    }

    static void SetBurst(ParticleSystem* system, float time, uint16_t count)
    {
        ParticleSystemEmissionData& data = system->GetEmissionModule().GetEmissionData();
        data.burstTime[data.m_BurstCount] = time;
        data.burstParticleCount[data.m_BurstCount] = count;
        ++data.m_BurstCount;
    }

    static void Frame(float dt)
    {
        ParticleSystem::BeginUpdateAll(dt);
        ParticleSystem::EndUpdateAll(dt);
    }

    static bool Listed(const ParticleSystem* system)
    {
        const std::vector<ParticleSystem*>& systems = ParticleSystem::GetManagerSystems();
        return std::find(systems.begin(), systems.end(), system) != systems.end();
    }

    NullGfxDevice m_Device;
    GraphicsCaps m_SavedCaps;
    GfxDevice* m_Previous = nullptr;
};
