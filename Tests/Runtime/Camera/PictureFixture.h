// Fixture of the picture tests that draw in the shared context: the generation's device made and put in
// place of the previous one, the object registry started on a square window, and all of it undone again.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/GLES/EGLContextHost.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/CameraEffectShaderTexts.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Tests/Runtime/BaseClasses/DestroyEveryObject.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Runtime/Camera/PictureDevice.h"

class PictureFixture : public ObjectModelFixture
{
protected:
    // The shared context of the generation made current and a fresh device of it installed. Skips the test
    // without the context; the caller's set-up stops when m_Device is null.
    void SetUpPictureDevice(int major, int size)
    {
        EnterPictureContext(major, size, m_Context);
        if (IsSkipped() || HasFatalFailure())
            return;
        m_SavedCaps = gGraphicsCaps;
        m_PreviousDevice = GetUncheckedGfxDevice();
        m_Device = CreateQuietGLESDevice(major);
        ASSERT_NE(nullptr, m_Device);
        SetGfxDevice(m_Device);
        SetRealGfxDevice(m_Device);
        RegisterGlslGpuProgramsGLES();
        Tintforge::InitShaderRuntime();
        // A texture's companion vectors in the global shader properties point into the built-in values of
        // the device they were set under, which a test of another fixture may have deleted.
        Tintforge::GetGlobalProperties().Clear();
    }

    // The object registry with the engine's classes (and the extra ones the caller records) and message
    // handlers, rendering to a square window.
    void StartPictureScene(int size, const std::function<void()>& extraClasses = {})
    {
        StartRegistry(extraClasses);
        Velto::GameObject::InitializeMessageIdentifiers();
        Object::CallInitializeClass();
        Velto::GameObject::InitializeMessageHandlers();
        GetRenderManager().SetWindowRect(Rectf(0, 0, float(size), float(size)));
    }

    // The scene's render settings with a dim grey ambient, made the context's own.
    RenderSettings* InstallGreyAmbientSettings()
    {
        RenderSettings* settings = Create<RenderSettings>();
        settings->Reset();
        settings->SetAmbientLight(ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f));
        SetManagerPtrInContext(kRenderSettings, settings);
        return settings;
    }

    // After the test's objects are gone: the registry stopped, the previous device back, this one deleted.
    void TearDownPictureDevice()
    {
        ObjectModelFixture::TearDown();
        SetGfxDevice(m_PreviousDevice);
        DeletePictureDevice(m_Device, m_SavedCaps);
    }

    // A lit scene on the generation's device: grey-ambient settings, the built-in textures (the
    // fixed-function passes bind the white one by name), and the settings awoken as a loaded scene's are,
    // which publishes the built-in falloff texture the point and spot light passes sample. Returns the
    // settings; null (the test skipped or failed) without a device.
    RenderSettings* SetUpLitScene(int major, int size)
    {
        SetUpPictureDevice(major, size);
        if (m_Device == nullptr)
            return nullptr;
        StartPictureScene(size);
        RenderSettings* settings = InstallGreyAmbientSettings();
        builtintex::GenerateBuiltinTextures();
        settings->AwakeFromLoad(kDefaultAwakeFromLoad);
        return settings;
    }

    // The end of a lit scene: its settings let go, the built-in textures dropped, every object destroyed
    // and the device undone. Nothing to undo where the shared context was missing.
    void TearDownLitScene()
    {
        if (m_Context == nullptr)
            return;
        SetManagerPtrInContext(kRenderSettings, nullptr);
        builtintex::ResetBuiltinTexturesForTests();
        DestroyEveryObject();
        TearDownPictureDevice();
    }

    // The built-in shaders the light pre-pass looks up by name (tests have no built-in resource file).
    std::vector<Shader*> MakePrePassShaders()
    {
        std::vector<Shader*> shaders;
        for (const std::string& text :
             {builtinshaders::GetBlitCopyShaderText(), builtinshaders::GetCameraDepthTextureShaderText(),
              builtinshaders::GetCameraDepthNormalTextureShaderText(), builtinshaders::GetCombineDepthNormalsShaderText(),
              builtinshaders::GetPrePassLightingShaderText(), builtinshaders::GetPrePassCollectShadowsShaderText()})
        {
            Shader* shader = Create<Shader>();
            shader->SetShaderScript(text);
            shaders.push_back(shader);
        }
        return shaders;
    }

    gles::EGLContextHost* m_Context = nullptr;
    GfxDevice* m_Device = nullptr;
    GfxDevice* m_PreviousDevice = nullptr;
    GraphicsCaps m_SavedCaps;
};
