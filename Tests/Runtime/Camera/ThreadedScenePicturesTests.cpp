// A lit scene through the whole camera path, drawn on the OpenGL ES device directly, through the
// threaded device client and through the client without a thread: the three read-backs are the same
// bytes. Shaders, materials, meshes, textures, lights, fixed-function passes, blending and fog all travel.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/CameraEffectShaderTexts.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/ContextServicesGLES.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Camera/LightingShaderTexts.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Tests/Runtime/BaseClasses/DestroyEveryObject.h"
#include "Tests/Runtime/Camera/LitPictureSupport.h"
#include "Tests/Runtime/Camera/PictureFixture.h"
#include "Tests/Runtime/Camera/PictureScene.h"

namespace
{
const int kThreadedSize = 96;
gles::EGLContextHost* s_ThreadedSceneHost = nullptr;

enum class DeviceRoute
{
    kDirect,
    kThreadedClient,
    kClientWithoutThread,
};

class ThreadedScenePictures : public PictureFixture, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        EnterPictureContext(GetParam(), kThreadedSize, m_Context);
        if (IsSkipped() || HasFatalFailure())
            return;
        s_ThreadedSceneHost = m_Context;
        m_Renderer = GetParam() == 3 ? kGfxRendererOpenGLES30 : kGfxRendererOpenGLES20Mobile;
        m_SavedCaps = gGraphicsCaps;
        m_PreviousDevice = GetUncheckedGfxDevice();
        m_PreviousRealDevice = GetUncheckedRealGfxDevice();
        m_PreviousCreator = GetGfxDeviceCreator(m_Renderer);
        SetGfxDeviceCreator(m_Renderer, GetParam() == 3 ? &CreateGLES30GfxDevice : &CreateGLES20GfxDevice);
        // The context follows the real device onto the worker thread and back.
        ContextServicesGLES services;
        services.create = [](int) { return s_ThreadedSceneHost->MakeCurrent(); };
        services.acquire = [] { s_ThreadedSceneHost->MakeCurrent(); };
        services.release = [] { gles::EGLContextHost::ReleaseCurrent(); };
        SetContextServicesGLES(services);
    }

    void TearDown() override
    {
        if (m_Context == nullptr)
            return;
        ResetContextServicesGLES();
        m_Context->MakeCurrent();
        SetGfxDeviceCreator(m_Renderer, m_PreviousCreator);
        SetGfxDevice(m_PreviousDevice);
        SetRealGfxDevice(m_PreviousRealDevice);
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        gExtFuncGLES = nullptr;
        ResetPictureContextState();
        gGraphicsCaps = m_SavedCaps;
    }

    // The scene built, drawn once and read back through the route; everything made is undone again.
    std::vector<uint8_t> DrawThrough(DeviceRoute route)
    {
        GfxDevice* device = nullptr;
        {
            LogCapture quiet;
            if (route == DeviceRoute::kDirect)
                device = CreateClientGfxDevice(m_Renderer, kGfxClientRealDeviceOnly, 0, nullptr);
            else
                device = CreateClientGfxDevice(
                    m_Renderer, route == DeviceRoute::kThreadedClient ? unsigned(kGfxClientThreaded) : 0u, 0, nullptr);
        }
        EXPECT_NE(nullptr, device);
        if (device == nullptr)
            return {};
        if (route == DeviceRoute::kDirect)
            SetRealGfxDevice(device);
        SetGfxDevice(device);
        RegisterGlslGpuProgramsGLES();
        Tintforge::InitShaderRuntime();
        StartPictureScene(kThreadedSize);
        builtintex::GenerateBuiltinTextures();

        RenderSettings* settings = Create<RenderSettings>();
        settings->Reset();
        settings->SetAmbientLight(ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f));
        // Linear fog over the orthographic camera's clip depths (about -0.9 here), a third of the colour:
        // every route draws the programs' fogged variants.
        settings->SetUseFog(true);
        settings->SetFogMode(1);
        settings->SetFogColor(ColorRGBAf(0.9f, 0.2f, 0.6f, 1.0f));
        settings->SetLinearFogStart(-1.0f);
        settings->SetLinearFogEnd(-0.7f);
        SetManagerPtrInContext(kRenderSettings, settings);
        // The global light textures name this route's built-in textures, not a previous device's.
        settings->AwakeFromLoad(kDefaultAwakeFromLoad);
        Mesh* quad = Create<Mesh>();
        FillQuadMesh(*quad, true);
        MakePictureCamera(ColorRGBAf(0.1f, 0.15f, 0.3f, 1.0f));
        litpictures::MakeSun(Vector3f(0.0f, -0.8660254f, 0.5f), ColorRGBAf(0.5f, 0.4f, 0.3f, 1.0f));
        Velto::GameObject* lampObject = CreateGameObject("Lamp", "Transform", "Light", nullptr);
        lampObject->GetTransform().SetPosition(Vector3f(-0.5f, 0.0f, -0.3f));
        Light* lamp = static_cast<Light*>(lampObject->QueryComponentImplementation(kLightClassID));
        lamp->SetType(kLightPoint);
        lamp->SetRange(0.6f);
        lamp->SetIntensity(0.5f);
        lamp->SetRenderMode(kLightRenderModeImportant);
        // Two per-pixel lit quads (base and add passes), a fixed-function lit one and a blended one on top.
        const std::string diffuse = builtinshaders::GetDiffuseShaderText();
        MakeColouredQuad(quad, diffuse, ColorRGBAf(0.8f, 0.6f, 0.4f, 1), Vector3f(-0.5f, 0.3f, 0), 0.8f);
        MakeColouredQuad(quad, diffuse, ColorRGBAf(0.3f, 0.7f, 0.5f, 1), Vector3f(0.5f, 0.3f, 0), 0.8f);
        MakeColouredQuad(quad, kVertexLit, ColorRGBAf(0.6f, 0.6f, 0.9f, 1), Vector3f(0.0f, -0.5f, 0), 0.7f);
        MakeColouredQuad(quad, kBlendedUnlit, ColorRGBAf(1.0f, 0.2f, 0.1f, 0.5f), Vector3f(0.0f, 0.0f, -1), 0.6f);

        // The second frame is compared: the first one's lazily made light textures come in late on the
        // first device of a process.
        for (int frame = 0; frame < 2; ++frame)
        {
            device->BeginFrame();
            RenderManager::UpdateAllRenderers();
            GetRenderManager().RenderCameras();
            device->EndFrame();
        }
        std::vector<uint8_t> pixels(size_t(kThreadedSize) * kThreadedSize * 4);
        EXPECT_TRUE(device->CaptureScreenshot(0, 0, kThreadedSize, kThreadedSize, pixels.data()));

        SetManagerPtrInContext(kRenderSettings, nullptr);
        builtintex::ResetBuiltinTexturesForTests();
        DestroyEveryObject();
        ObjectModelFixture::TearDown();
        // The global property sheet binds built-in companions (a texture's texel size) to this device's
        // values: it goes with the device, and the next route makes its own.
        Tintforge::CleanupShaderRuntime();
        device->FinishRendering();
        SetGfxDevice(nullptr);
        if (route != DeviceRoute::kDirect)
            SetGfxThreadingMode(kGfxThreadingModeDirect);
        delete device;
        SetRealGfxDevice(nullptr);
        m_Context->MakeCurrent();
        ResetPictureContextState();
        return pixels;
    }

    void MakeColouredQuad(Mesh* quad, const std::string& shader, const ColorRGBAf& colour, const Vector3f& position,
                          float scale)
    {
        MeshRenderer* renderer = MakeMeshObject("Quad", quad, position, scale);
        Velto::Material* material = Velto::Material::CreateMaterial(shader.c_str(), 0);
        material->SetColor(Tintforge::FastPropertyName("_Color"), colour);
        renderer->SetMaterial(material, 0);
    }

    static inline const std::string kVertexLit =
        "Shader \"Test/ThreadedVertexLit\" { Properties { _Color (\"c\", Color) = (1,1,1,1) _MainTex (\"t\", 2D) = "
        "\"white\" {} }\nSubShader { Pass { Cull Off Material { Diffuse [_Color] Ambient [_Color] } Lighting On\n"
        " SetTexture [_MainTex] { combine texture * primary double } } } }";
    static inline const std::string kBlendedUnlit =
        std::string("Shader \"Test/ThreadedBlended\" { Properties { _Color (\"c\", Color) = (1,1,1,1) }\nSubShader { "
                    "Tags { \"Queue\"=\"Transparent\" } Pass { Cull Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha\n"
                    " Program \"vp\" {\n  SubProgram \"gles \" { \"!!GLES") +
        kFlatColourProgram100 + "\" }\n  SubProgram \"gles3 \" { \"!!GLES3" + kFlatColourProgram300 + "\" }\n} } } }";

    GfxDeviceRenderer m_Renderer = kGfxRendererOpenGLES30;
    GfxDevice* m_PreviousRealDevice = nullptr;
    GfxDeviceCreator m_PreviousCreator = nullptr;
};

// Written for a look, and the number of pixels that differ from the direct picture.
int SaveAndCountDifferences(const std::vector<uint8_t>& direct, const std::vector<uint8_t>& pixels, const char* name,
                            int generation)
{
    picture::Image image(kThreadedSize, kThreadedSize);
    image.rgba = pixels;
    picture::WritePNG(picture::OutputFolder() + "/es" + std::to_string(generation) + "-threaded-scene-" + name + ".png",
                      image);
    if (pixels.size() != direct.size())
        return -1;
    int differing = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        differing += std::memcmp(&pixels[i], &direct[i], 4) != 0 ? 1 : 0;
    return differing;
}

TEST_P(ThreadedScenePictures, ThreadedAndInlineClientsReadBackTheDirectDevicesBytes)
{
    const std::vector<uint8_t> direct = DrawThrough(DeviceRoute::kDirect);
    ASSERT_FALSE(direct.empty());
    SaveAndCountDifferences(direct, direct, "direct", GetParam());
    // The scene drew: the lit quads differ from the background and from each other.
    const auto at = [&](int x, int y) { return direct.data() + (size_t(y) * kThreadedSize + x) * 4; };
    EXPECT_NE(at(2, 2)[0], at(24, 62)[0]);
    EXPECT_NE(at(24, 62)[1], at(72, 62)[1]);
    EXPECT_EQ(0, SaveAndCountDifferences(direct, DrawThrough(DeviceRoute::kThreadedClient), "threaded", GetParam()));
    EXPECT_EQ(0, SaveAndCountDifferences(direct, DrawThrough(DeviceRoute::kClientWithoutThread), "unthreaded",
                                         GetParam()));
}

INSTANTIATE_TEST_SUITE_P(ES3, ThreadedScenePictures, ::testing::Values(3));
INSTANTIATE_TEST_SUITE_P(GLES20, ThreadedScenePictures, ::testing::Values(2));
} // namespace
