// Test fixture for the 3D physics module: a scene with the kit's world up (the class callbacks run) and a
// physics manager in its context slot, with helpers that make bodies and step the world.
#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Tests/Runtime/BaseClasses/SceneFixture.h"

class DynamicsFixture : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        ManagerContextInitializeClasses();
        for (int slot = 0; slot < kManagerCount; ++slot)
            SetManagerPtrInContext(slot, nullptr);
        manager = Create<PhysicsManager>();
        manager->Reset();
        SetManagerPtrInContext(kPhysicsManager, manager);
        manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    }

    void TearDown() override
    {
        SceneFixture::TearDown();
        for (int slot = 0; slot < kManagerCount; ++slot)
            SetManagerPtrInContext(slot, nullptr);
    }

    // A game object with a body, placed at `position` under `parent`.
    Rigidbody* MakeBody(const char* name, const Vector3f& position = Vector3f(0, 0, 0), Transform* parent = nullptr,
                        bool active = true)
    {
        Velto::GameObject* go = MakeGameObject(name, parent, active);
        go->GetTransform().SetPosition(position);
        return AddComponent<Rigidbody>(go);
    }

    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            manager->FixedUpdate();
    }

    static NxScene& Scene() { return *GetDynamicsScene(); }

    PhysicsManager* manager = nullptr;
};
