// Screen capture to PNG on the OpenGL ES 3 device (Mesa's software renderer, headless): the frame the
// cameras rendered is read back, written by the writer thread as an RGB PNG and decoded again by
// ImageMagick; super-size captures interleave their shifted passes and give cameras back as they were.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "Platform/GLES/EGLContextHost.h"
#include "Platform/GLES/GLFunctions.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles30/DataBuffersGLES30.h"
#include "Runtime/Misc/Capture/CaptureScreenshot.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Tests/Runtime/BaseClasses/DestroyEveryObject.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Runtime/Camera/PictureDevice.h"
#include "Tests/Runtime/Camera/PictureScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PictureCompare.h"

namespace
{
const int kSurfaceW = 640;
const int kSurfaceH = 1136;

const std::string kCaptureShader =
    std::string(R"(Shader "Test/CaptureUnlit" { Properties { _Color ("c", Color) = (1,1,1,1) }
SubShader { Tags { "Queue"="Geometry" } Pass { Cull Off
 Program "vp" {
  SubProgram "gles3 " { "!!GLES3)") + kFlatColourProgram300 + R"(" }
} } } })";

gles::EGLContextHost* CaptureContext(std::string* whyNot)
{
    static gles::EGLContextHost* s_Host = nullptr;
    static std::string s_Error;
    static bool s_Tried = false;
    if (!s_Tried)
    {
        s_Tried = true;
        const char* override = std::getenv("MESA_GLES_VERSION_OVERRIDE");
        auto* host = new gles::EGLContextHost();
        if (override != nullptr && override[0] == '2')
            s_Error = "this run is held to OpenGL ES 2.0";
        else if (!host->Create(3, kSurfaceW, kSurfaceH))
            s_Error = host->GetLastError();
        else
        {
            s_Host = host;
            host = nullptr;
        }
        delete host;
    }
    *whyNot = s_Error;
    return s_Host;
}

// The captures are written and read back in this program's own folder: the suite runs this binary in two
// entries side by side, which wrote and read the same names in the shared output folder.
std::string TempPath(const char* name)
{
    return testing::TempDir() + name;
}

// The PNG decoded by ImageMagick into bottom-row-first RGBA, or an empty image.
picture::Image DecodeWithImageMagick(const std::string& path, std::string* identity)
{
    picture::Image image;
    const std::string info = path + ".identify.txt";
    const std::string raw = path + ".rgba";
    if (std::system(("identify -format '%w %h %[channels]' '" + path + "' >'" + info + "' 2>&1").c_str()) != 0)
        return image;
    std::ifstream in(info);
    std::getline(in, *identity);
    int w = 0, h = 0;
    if (std::sscanf(identity->c_str(), "%d %d", &w, &h) != 2 ||
        std::system(("convert '" + path + "' -depth 8 rgba:'" + raw + "'").c_str()) != 0)
        return image;
    std::ifstream bytes(raw, std::ios::binary);
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(bytes)), std::istreambuf_iterator<char>());
    std::remove(raw.c_str());
    std::remove(info.c_str());
    if (data.size() != size_t(w) * size_t(h) * 4)
        return image;
    image = picture::Image(w, h);
    for (int y = 0; y < h; ++y)
        std::copy_n(data.data() + size_t(h - 1 - y) * size_t(w) * 4, size_t(w) * 4, image.At(0, y));
    return image;
}

class ScreenCapture : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        std::string whyNot;
        m_Context = CaptureContext(&whyNot);
        if (m_Context == nullptr)
            GTEST_SKIP() << "no OpenGL ES 3 context: " << whyNot;
        ASSERT_TRUE(m_Context->MakeCurrent());
        gles::gGL = &m_Context->GetFunctions();
        ResetPictureContextState();
        m_SavedCaps = gGraphicsCaps;
        m_PreviousDevice = GetUncheckedGfxDevice();
        m_Device = CreateQuietGLESDevice(3);
        ASSERT_NE(nullptr, m_Device);
        SetGfxDevice(m_Device);
        SetRealGfxDevice(m_Device);
        RegisterGlslGpuProgramsGLES();
        Tintforge::InitShaderRuntime();
        ObjectModelFixture::SetUp();
        Velto::GameObject::InitializeMessageIdentifiers();
        Object::CallInitializeClass();
        Velto::GameObject::InitializeMessageHandlers();
        SetWindow(kSurfaceW, kSurfaceH);
    }

    void TearDown() override
    {
        if (m_Context == nullptr)
            return;
        FinishAllCaptureScreenshot();
        DestroyEveryObject();
        ObjectModelFixture::TearDown();
        SetGfxDevice(m_PreviousDevice);
        DeletePictureDevice(m_Device, m_SavedCaps);
        // This fixture draws in its own context: pooled buffers named there must not reach the shared one.
        GetBufferManagerGLES30().InvalidateAll();
    }

    void SetWindow(int w, int h)
    {
        m_W = w;
        m_H = h;
        GetRenderManager().SetWindowRect(Rectf(0, 0, float(w), float(h)));
    }

    // A background, a red quad off centre and a green one partly over it, seen by an orthographic camera.
    Camera* MakeScene()
    {
        Mesh* mesh = Create<Mesh>();
        FillQuadMesh(*mesh, false, false);
        AddQuad(*mesh, ColorRGBAf(0.9f, 0.1f, 0.1f, 1), Vector3f(0.13f, 0.21f, 0), 0.77f);
        AddQuad(*mesh, ColorRGBAf(0.1f, 0.8f, 0.2f, 1), Vector3f(-0.31f, -0.17f, -1), 0.53f);

        return MakePictureCamera(ColorRGBAf(49 / 255.0f, 77 / 255.0f, 121 / 255.0f, 1));
    }

    void AddQuad(Mesh& mesh, const ColorRGBAf& colour, const Vector3f& position, float scale)
    {
        MeshRenderer* renderer = MakeMeshObject("Quad", &mesh, position, scale);
        Velto::Material* material = Velto::Material::CreateMaterial(kCaptureShader.c_str(), 0);
        material->SetColor(Tintforge::FastPropertyName("_Color"), colour);
        renderer->SetMaterial(material, 0);
    }

    // One frame of the cameras; with a capture queued, the present's capture step runs after it.
    picture::Image RenderFrame()
    {
        m_Device->BeginFrame();
        RenderManager::UpdateAllRenderers();
        GetRenderManager().RenderCameras();
        picture::Image image(m_W, m_H);
        gles::gGL->glReadPixels(0, 0, m_W, m_H, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
        if (IsScreenshotQueued())
            UpdateCaptureScreenshot();
        m_Device->EndFrame();
        return image;
    }

    gles::EGLContextHost* m_Context = nullptr;
    GfxDevice* m_Device = nullptr;
    GfxDevice* m_PreviousDevice = nullptr;
    GraphicsCaps m_SavedCaps;
    int m_W = 0;
    int m_H = 0;
};

void ExpectSamePicture(const char* name, const picture::Image& expected, const picture::Image& actual)
{
    const picture::Result result = picture::Compare(name, expected, actual);
    EXPECT_TRUE(result.matches) << result.message;
}

// The pixels of `image` at (x * step + dx, y * step + dy).
picture::Image Subsample(const picture::Image& image, int step, int dx, int dy)
{
    picture::Image out(image.width / step, image.height / step);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            std::copy_n(image.At(x * step + dx, y * step + dy), 4, out.At(x, y));
    return out;
}
} // namespace

TEST_F(ScreenCapture, APlainCaptureWritesTheRenderedFrameAsAnRGBPNG)
{
    MakeScene();
    const std::string path = TempPath("capture-plain.png");
    std::remove(path.c_str());
    for (const int factor : {0, 1})
    {
        SCOPED_TRACE(factor);
        RequestCaptureScreenshot(path, factor);
        EXPECT_TRUE(IsScreenshotQueued());
        const int writesBefore = GetFinishedScreenshotWriteCount();
        const picture::Image frame = RenderFrame();
        EXPECT_FALSE(IsScreenshotQueued());
        FinishAllCaptureScreenshot();
        EXPECT_EQ(writesBefore + 1, GetFinishedScreenshotWriteCount());

        std::string identity;
        const picture::Image png = DecodeWithImageMagick(path, &identity);
        EXPECT_EQ("640 1136 srgb", identity);
        ExpectSamePicture("capture-plain", frame, png);
        // The scene is there: background, red and green.
        const uint8_t* background = png.At(5, 5);
        EXPECT_NEAR(49, background[0], 2);
        EXPECT_NEAR(121, background[2], 2);
        const uint8_t* red = png.At(320 + int(0.13f * 568) + 10, 568 + int(0.21f * 568) + 10);
        EXPECT_NEAR(230, red[0], 2);
    }
}

TEST_F(ScreenCapture, SuperSizeInterleavesShiftedPassesAndKeepsAScriptSetProjection)
{
    SetWindow(640, 960);
    Camera* camera = MakeScene();
    const picture::Image plain = RenderFrame();

    // The first pass shifts the projection half a pixel towards negative x and y.
    Matrix4x4f shifted = camera->GetProjectionMatrix();
    shifted[12] -= -0.5f / (640 * 0.5f);
    shifted[13] -= -0.5f / (960 * 0.5f);
    camera->SetProjectionMatrix(shifted);
    const picture::Image firstPass = RenderFrame();
    camera->ResetProjectionMatrix();
    // The shift moves the quads' edges: the two passes are told apart.
    EXPECT_GT(picture::CountDiffering(plain, firstPass, 2), 0);

    const std::string path = TempPath("capture-super.png");
    RequestCaptureScreenshot(path, 2);
    RenderFrame();
    FinishAllCaptureScreenshot();
    EXPECT_TRUE(camera->IsImplicitProjectionMatrix());

    std::string identity;
    const picture::Image png = DecodeWithImageMagick(path, &identity);
    EXPECT_EQ("1280 1920 srgb", identity);
    ASSERT_EQ(1280, png.width);
    ExpectSamePicture("capture-super-first-pass", firstPass, Subsample(png, 2, 0, 0));
    // The last pass (i = o = 1) has no shift: the plain frame.
    ExpectSamePicture("capture-super-last-pass", plain, Subsample(png, 2, 1, 1));

    // A projection a script set survives the capture, and so does the viewport.
    Matrix4x4f scripted = camera->GetProjectionMatrix();
    scripted[0] *= 0.75f;
    camera->SetProjectionMatrix(scripted);
    camera->SetNormalizedViewportRect(Rectf(0.25f, 0, 0.75f, 1));
    RequestCaptureScreenshot(TempPath("capture-super-scripted.png"), 2);
    RenderFrame();
    FinishAllCaptureScreenshot();
    EXPECT_FALSE(camera->IsImplicitProjectionMatrix());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(scripted[i], camera->GetProjectionMatrix()[i]) << i;
    EXPECT_EQ(0.25f, camera->GetNormalizedViewportRect().x);
}

TEST_F(ScreenCapture, AnUnwritablePathIsLoggedByTheWriter)
{
    MakeScene();
    LogCapture log;
    const ScreenshotOutcomes before = GetScreenshotOutcomes();
    RequestCaptureScreenshot("/nonexistent-folder/shot.png", 1);
    RenderFrame();
    FinishAllCaptureScreenshot();
    EXPECT_EQ(1u, log.CountContaining("Failed to store screen shot"));
    EXPECT_FALSE(IsScreenshotQueued());
    // Counted as failed, not stored: the player says the shot was not taken.
    EXPECT_EQ(before.stored, GetScreenshotOutcomes().stored);
    EXPECT_EQ(before.failed + 1, GetScreenshotOutcomes().failed);
}

TEST_F(ScreenCapture, ARequestWaitsForTheRunningWrite)
{
    MakeScene();
    const int before = GetFinishedScreenshotWriteCount();
    RequestCaptureScreenshot(TempPath("capture-first.png"), 1);
    RenderFrame();
    // The second capture joins the first write before it starts its own.
    RequestCaptureScreenshot(TempPath("capture-second.png"), 1);
    RenderFrame();
    EXPECT_GE(GetFinishedScreenshotWriteCount(), before + 1);
    FinishAllCaptureScreenshot();
    EXPECT_EQ(before + 2, GetFinishedScreenshotWriteCount());
}

// A null device behind a 64 x 32 window, whose read-backs all fail; the previous device and window come back.
class ScreenCaptureReadBack : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        m_OwnsRenderManager = GetRenderManagerPtr() == nullptr;
        if (m_OwnsRenderManager)
            RenderManager::InitializeClass();
        m_Window = GetRenderManager().GetWindowRect();
        GetRenderManager().SetWindowRect(Rectf(0, 0, 64, 32));
    }

    void TearDown() override
    {
        GetRenderManager().SetWindowRect(m_Window);
        if (m_OwnsRenderManager)
            RenderManager::CleanupClass();
        SetGfxDevice(m_Previous);
    }

    NullGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    bool m_OwnsRenderManager = false;
    Rectf m_Window;
};

// A capture whose side at its factor passes what the device renders is refused before its image is made:
// 64 x 32 at 600 would be 38400 pixels wide, a 4.7 GB image.
TEST_F(ScreenCaptureReadBack, ACaptureLargerThanTheDeviceRendersIsRefusedBeforeItsImageIsMade)
{
    const ScreenshotOutcomes before = GetScreenshotOutcomes();
    LogCapture log;
    RequestCaptureScreenshot(TempPath("capture-huge.png"), 600);
    UpdateCaptureScreenshot();
    EXPECT_EQ(1u, log.CountContaining("Failed to capture screen shot: 64x32 at factor 600 is more than 16384 pixels "
                                      "on a side")) << log.All();
    EXPECT_FALSE(IsScreenshotQueued());
    EXPECT_EQ(before.failed + 1, GetScreenshotOutcomes().failed);
}

TEST_F(ScreenCaptureReadBack, AFailedReadBackIsLoggedAndConsumesTheRequest)
{
    const std::string path = TempPath("capture-never.png");
    std::remove(path.c_str());
    for (const int factor : {1, 2})
    {
        LogCapture log;
        RequestCaptureScreenshot(path, factor);
        UpdateCaptureScreenshot();
        EXPECT_EQ(1u, log.CountContaining("Failed to capture screen shot"));
        EXPECT_FALSE(IsScreenshotQueued());
    }
    FinishAllCaptureScreenshot();
    EXPECT_FALSE(std::ifstream(path).good());
}
