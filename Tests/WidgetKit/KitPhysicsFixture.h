// Fixture of the kit tests whose controls are hit through colliders: the kit fixture playing, with a physics
// manager of its own in the context; both are put back afterwards.
#pragma once

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Tests/WidgetKit/KitFixture.h"

class KitPhysicsFixture : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        m_WasPlaying = IsWorldPlaying();
        SetIsWorldPlaying(true);
        ManagerContextInitializeClasses();
        m_Physics = Create<PhysicsManager>();
        m_Physics->Reset();
        SetManagerPtrInContext(kPhysicsManager, m_Physics);
        m_Physics->AwakeFromLoad(kDefaultAwakeFromLoad);
    }
    void TearDown() override
    {
        KitFixture::TearDown();
        SetManagerPtrInContext(kPhysicsManager, nullptr);
        SetIsWorldPlaying(m_WasPlaying);
    }

    bool m_WasPlaying = false;
    PhysicsManager* m_Physics = nullptr;
};
