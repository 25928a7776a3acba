// Fixture of the camera tests: the object registry with the engine's classes (the graphics settings
// create the render manager), message handlers, a null device, and cameras on fresh game objects.
#pragma once

#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Tests/Runtime/BaseClasses/DestroyEveryObject.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"

class CameraFixture : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        m_PreviousDevice = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        StartRegistry([this] { RegisterExtraClasses(); });
        // As the engine starts: messages are numbered before classes register their handlers.
        Velto::GameObject::InitializeMessageIdentifiers();
        Object::CallInitializeClass();
        RegisterHandlers();
        Velto::GameObject::InitializeMessageHandlers();
        Manager().SetWindowRect(Rectf(0.0f, 0.0f, 128.0f, 128.0f));
    }

    void TearDown() override
    {
        DestroyEveryObject();
        ObjectModelFixture::TearDown();
        SetGfxDevice(m_PreviousDevice);
    }

    // Hooks for derived fixtures, run while the registry starts.
    virtual void RegisterExtraClasses() {}
    virtual void RegisterHandlers() {}

    RenderManager& Manager() { return GetRenderManager(); }

    Camera* MakeCamera(const char* name = "Camera", float depth = 0.0f)
    {
        Velto::GameObject* go = CreateGameObject(name, "Transform", "Camera", nullptr);
        Camera* camera = static_cast<Camera*>(go->QueryComponentImplementation(kCameraClassID));
        if (depth != 0.0f)
            camera->SetDepth(depth);
        return camera;
    }

    // The names of the on-screen (or off-screen) cameras in list order.
    std::vector<std::string> Order(bool offscreen = false)
    {
        std::vector<std::string> names;
        for (const PPtr<Camera>& entry : offscreen ? Manager().GetOffscreenCameras() : Manager().GetOnscreenCameras())
            if (Camera* camera = entry.Resolve())
                names.push_back(camera->GetName());
        return names;
    }

    NullGfxDevice m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
};
