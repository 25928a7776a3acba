// Test fixture of the camera module's script classes: the script API fixture with every internal call
// registered, a 128 x 128 window, and cameras on fresh game objects seen from both sides.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Camera/ScriptApi/ScreenClasses.h"
#include "Runtime/Camera/ScriptApi/SendMouseEvents.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "Tests/Runtime/BaseClasses/DestroyEveryObject.h"

class CameraScriptFixture : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        RegisterAllInternalCalls();
        GetRenderManager().SetWindowRect(Rectf(0.0f, 0.0f, 128.0f, 128.0f));
        api::Display::ResetForTests();
        api::SendMouseEvents::ResetForTests();
    }
    void TearDown() override
    {
        // Destroyed through deactivation, so the render manager forgets the cameras.
        DestroyAllGameObjects();
        api::Display::ResetForTests();
        api::SendMouseEvents::ResetForTests();
        ScriptApiFixture::TearDown();
    }

    // A camera at `position` looking down +z, on an active game object of that name.
    Camera* MakeCamera(const char* name, float depth = 0.0f, const Vector3f& position = Vector3f(0, 0, -5))
    {
        Velto::GameObject* go = MakeGameObject(name);
        go->GetTransform().SetPosition(position);
        auto* camera = static_cast<Camera*>(::AddComponent(*go, "Camera", nullptr));
        camera->SetDepth(depth);
        return camera;
    }
    zx::Ref<api::Camera> Script(Camera* camera) { return Handle<api::Camera>(camera); }
};
