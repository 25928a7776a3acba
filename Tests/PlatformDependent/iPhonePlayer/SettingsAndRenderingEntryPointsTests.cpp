// Settings and rendering entry points: the frame-rate and sample-count clamps, which APIs the settings
// allow, surfaces routed by OpenGL ES generation, the back buffer and resolution requests, present.
#include "PlatformDependent/iPhonePlayer/RenderingEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/SettingsEntryPoints.h"

#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/PresentingNullGfxDevice.h"
#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/opengles20/RenderSurfacesGLES2.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Misc/Settings/QualitySettings.h"
#include "Tests/PlatformDependent/iPhonePlayer/EntryPointFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Calls the settings and rendering entry points as the shell would and compares their answers with
// the settings objects, surfaces and screen manager behind them. The fixture starts each test with
// a fresh view description and screen manager, and releases the manager before the base class
// tears down. Player settings are installed only when a test asks for them through Settings(), so
// the others see the answers given without them. Surface tests create, inspect and destroy
// surfaces through the same API number.
class SettingsEntryPointsTest : public EntryPointFixture
{
protected:
    void SetUp() override
    {
        EntryPointFixture::SetUp();
        g_ViewInfo = ViewInfo();
        InitScreenManager();
        // What has been logged once is remembered for the whole process. Without this reset, the
        // test that expects exactly one line would depend on which tests ran before it.
        ResetUnavailableEntryPointLogsForTests();
    }
    void TearDown() override
    {
        ReleaseScreenManager();
        g_ViewInfo = ViewInfo();
        EntryPointFixture::TearDown();
    }
    PlayerSettings* Settings()
    {
        InstallPlayerSettings();
        return GetPlayerSettingsPtr();
    }
};

TEST_F(SettingsEntryPointsTest, TargetFPSIsThirtyWhenUnsetAndAtMostSixty)
{
    // Zero and negative rates count as unset and give 30, not the lower bound: -20 gives 30, while
    // 1 stays 1. Above the limit, 61 gives 60.
    const std::pair<int, int> cases[] = {{0, 30}, {-1, 30}, {-20, 30}, {1, 1}, {45, 45}, {60, 60}, {61, 60}, {120, 60}};
    for (const std::pair<int, int>& c : cases)
    {
        SetTargetFrameRate(c.first);
        EXPECT_EQ(c.second, VeltoGetTargetFPS()) << c.first;
    }
}

TEST_F(SettingsEntryPointsTest, SampleCountComesFromTheQualityLevelWhenPresentAndIsClampedToZeroToFour)
{
    // Without quality settings the argument itself is the answer, and it is clamped too: 8 gives 4
    // and -3 gives 0.
    const std::pair<int, int> withoutSettings[] = {{-3, 0}, {0, 0}, {2, 2}, {4, 4}, {8, 4}};
    for (const std::pair<int, int>& c : withoutSettings)
        EXPECT_EQ(c.second, VeltoGetDesiredMSAASampleCount(c.first)) << c.first;

    QualitySettings* quality = Create<QualitySettings>();
    quality->Reset();
    SetManagerPtrInContext(kQualitySettings, quality);
    quality->SetCurrentIndexForTests(0);
    // The current level now overrides the argument, which stays 1 throughout: a level of 2 gives
    // 2, 8 gives 4, and -1 gives 0 instead of falling back to 1.
    const std::pair<int, int> levels[] = {{8, 4}, {2, 2}, {-1, 0}};
    for (const std::pair<int, int>& c : levels)
    {
        quality->GetLevelsForEditing()[0].antiAliasing = c.first;
        EXPECT_EQ(c.second, VeltoGetDesiredMSAASampleCount(1)) << c.first;
    }
    // A current level outside the list leaves the default.
    quality->SetCurrentIndexForTests(quality->GetQualitySettingsCount());
    // 3 lies within the range and comes back unchanged, so the clamp does not round to a power of
    // two.
    EXPECT_EQ(3, VeltoGetDesiredMSAASampleCount(3));
}

TEST_F(SettingsEntryPointsTest, RenderingAPIsAllowedByTheTargetGraphicsSetting)
{
    PlayerSettings* settings = Settings();
    // With -1 no API is refused, not even 17.
    settings->targetIOSGraphics = -1;
    for (int api : {2, 3, 4, 17})
        EXPECT_EQ(1, VeltoIsRenderingAPISupported(api)) << api;
    // The setting is not an exact match: 3 accepts 2 as well as 3, and refuses 4.
    settings->targetIOSGraphics = 3;
    EXPECT_EQ(1, VeltoIsRenderingAPISupported(2));
    EXPECT_EQ(1, VeltoIsRenderingAPISupported(3));
    EXPECT_EQ(0, VeltoIsRenderingAPISupported(4));
}

TEST_F(SettingsEntryPointsTest, PlayerSettingQueriesAnswerTheStoredValues)
{
    PlayerSettings* settings = Settings();
    // The two buffer flags get opposite values, so a query that read the wrong one would fail.
    settings->use32BitDisplayBuffer = true;
    settings->use24BitDepthBuffer = false;
    settings->useOSAutorotation = true;
    settings->targetResolution = 3;
    settings->iosShowActivityIndicatorOnLoading = 2;
    settings->accelerometerFrequency = 60;
    EXPECT_EQ(1, VeltoUse32bitDisplayBuffer());
    EXPECT_EQ(0, VeltoUse24bitDepthBuffer());
    EXPECT_EQ(1, VeltoUseAnimatedAutorotation());
    EXPECT_EQ(3, VeltoGetTargetResolution());
    EXPECT_EQ(2, VeltoGetShowActivityIndicatorOnLoading());
    EXPECT_EQ(60, VeltoGetAccelerometerFrequency());

    GetScreenManager().SetIsOrientationEnabled(kOrientationBitLandscapeLeft, true);
    // The argument is a mask, and one enabled orientation in it is enough. Landscape left is on,
    // so the first mask gives 1; the second contains only orientations that are off and gives 0.
    EXPECT_EQ(1, VeltoIsOrientationEnabled(kOrientationBitLandscapeLeft | kOrientationBitPortrait));
    EXPECT_EQ(0, VeltoIsOrientationEnabled(kOrientationBitPortrait | kOrientationBitPortraitUpsideDown));
}

TEST_F(SettingsEntryPointsTest, SettingQueriesBeforeStartUpAnswerZero)
{
    // Undoes part of SetUp to reach the state before start-up. The manager is created again at the
    // end because TearDown releases it.
    ReleaseScreenManager();
    EXPECT_EQ(0, VeltoUse32bitDisplayBuffer());
    EXPECT_EQ(0, VeltoGetAccelerometerFrequency());
    EXPECT_EQ(0, VeltoIsOrientationEnabled(15));
    // Unlike the other queries, this one answers 1 when there are no settings to restrict it.
    EXPECT_EQ(1, VeltoIsRenderingAPISupported(4));
    InitScreenManager();
}

TEST_F(SettingsEntryPointsTest, SurfacesGoToTheOpenGLESGenerationTheirAPINumberNames)
{
    // Only 1 and 2 select OpenGL ES 2. Every other number tried here, including 0 and 9, goes to
    // OpenGL ES 3.
    const std::pair<int, int> cases[] = {{1, 2}, {2, 2}, {3, 3}, {0, 3}, {4, 3}, {9, 3}};
    const VeltoRenderBufferDesc desc = {320, 480, 1, 0, 0, 0};
    for (const std::pair<int, int>& c : cases)
    {
        VeltoRenderSurface* color = VeltoCreateUpdateExternalColorSurfaceGLES(c.first, nullptr, &desc);
        VeltoRenderSurface* depth = VeltoCreateUpdateExternalDepthSurfaceGLES(c.first, nullptr, &desc);
        EXPECT_EQ(c.second, color->renderingAPI) << c.first;
        EXPECT_EQ(c.second, depth->renderingAPI) << c.first;
        EXPECT_TRUE(color->isColor);
        EXPECT_FALSE(depth->isColor);
        // Destruction takes the API number as well, so it has to be the one the surface was
        // created with.
        VeltoDestroyExternalColorSurfaceGLES(c.first, color);
        VeltoDestroyExternalDepthSurfaceGLES(c.first, depth);
    }
}

TEST_F(SettingsEntryPointsTest, OpenGLES2SurfacesCarryTheDevicesRecordsAndNeedNoContextBeforeTheDevice)
{
    gles::GLFunctions* const savedTable = gles::gGL;
    gles::gGL = nullptr; // the shell makes its buffers before any context is current for the engine
    // The fourth value is the GL format, which the record keeps as the engine's own number: 0x8D62
    // becomes 4 and 0x81A5 becomes 1. The last value, 7, becomes the record's renderBuffer.
    const VeltoRenderBufferDesc colorDesc = {64, 32, 1, 0x8D62 /* GL_RGB565 */, 0, 7};
    const VeltoRenderBufferDesc depthDesc = {64, 32, 1, 0x81A5 /* GL_DEPTH_COMPONENT16 */, 0, 8};
    VeltoRenderSurface* color = VeltoCreateUpdateExternalColorSurfaceGLES(2, nullptr, &colorDesc);
    VeltoRenderSurface* depth = VeltoCreateUpdateExternalDepthSurfaceGLES(2, nullptr, &depthDesc);
    ASSERT_NE(nullptr, color->gles2Surface);
    ASSERT_NE(nullptr, depth->gles2Surface);
    const RenderSurfaceGLES2* colorRecord = static_cast<const RenderSurfaceGLES2*>(color->gles2Surface);
    const RenderSurfaceGLES2* depthRecord = static_cast<const RenderSurfaceGLES2*>(depth->gles2Surface);
    EXPECT_EQ(64, colorRecord->width);
    EXPECT_EQ(4u, colorRecord->format); // 16-bit colour
    EXPECT_EQ(7u, colorRecord->renderBuffer);
    EXPECT_TRUE(colorRecord->backBuffer);
    EXPECT_TRUE(colorRecord->colorSurface);
    EXPECT_EQ(1u, depthRecord->format); // 16-bit depth, no stencil
    EXPECT_FALSE(depthRecord->hasStencil);
    // The second call passes no framebuffer number. It finds 5 through the surfaces, so the pair
    // has to be registered first.
    VeltoRegisterFBO(2, color, depth, 5);
    VeltoSetDefaultFBO(2, color, depth);
    EXPECT_EQ(5u, GetDefaultFBOGLES2());
    // An update keeps the record and its texture id.
    const TextureID id = colorRecord->textureID;
    const VeltoRenderBufferDesc larger = {128, 64, 1, 0, 0, 9};
    // Passing an existing surface updates it in place and returns the same pointer. Only the
    // description changes: the format goes from 4 to 0.
    EXPECT_EQ(color, VeltoCreateUpdateExternalColorSurfaceGLES(2, color, &larger));
    EXPECT_EQ(colorRecord, color->gles2Surface);
    EXPECT_EQ(id, colorRecord->textureID);
    EXPECT_EQ(0u, colorRecord->format);
    // OpenGL ES 3 surfaces carry none.
    VeltoRenderSurface* es3 = VeltoCreateUpdateExternalColorSurfaceGLES(3, nullptr, &colorDesc);
    EXPECT_EQ(nullptr, es3->gles2Surface);
    VeltoDestroyExternalColorSurfaceGLES(3, es3);
    VeltoDestroyExternalColorSurfaceGLES(2, color);
    VeltoDestroyExternalDepthSurfaceGLES(2, depth);
    // Still runs with the null function table, so destroying the surfaces and shutting down are
    // covered without a context too. The table is restored only afterwards.
    ShutdownRenderSurfacesGLES2();
    gles::gGL = savedTable;
}

TEST_F(SettingsEntryPointsTest, BackbufferChangeSetsTheDefaultTargetAndTheScreenSize)
{
    // The view and the back buffer get different sizes so that the two resolutions can be told
    // apart: the system resolution follows the view, 320x568, and the rendering resolution follows
    // the back buffer, 640x1136.
    VeltoReportResizeView(320, 568, kPortrait);
    const VeltoRenderBufferDesc desc = {640, 1136, 1, 0, 0, 0};
    VeltoRenderSurface* color = VeltoCreateUpdateExternalColorSurfaceGLES(3, nullptr, &desc);
    VeltoRenderSurface* depth = VeltoCreateUpdateExternalDepthSurfaceGLES(3, nullptr, &desc);
    VeltoReportBackbufferChange(color, depth);
    EXPECT_EQ(color, GetDefaultColorSurface());
    EXPECT_EQ(depth, GetDefaultDepthSurface());

    int width = 0;
    int height = 0;
    VeltoGetSystemResolution(&width, &height);
    EXPECT_EQ(320, width);
    EXPECT_EQ(568, height);
    VeltoGetRenderingResolution(&width, &height);
    EXPECT_EQ(640, width);
    EXPECT_EQ(1136, height);

    LogCapture cap;
    // The request shows in the rendering resolution at once, without a new back buffer being
    // reported.
    VeltoRequestRenderingResolution(480, 852);
    EXPECT_TRUE(cap.Contains("Requesting Resolution: 480x852"));
    VeltoGetRenderingResolution(&width, &height);
    EXPECT_EQ(480, width);
    EXPECT_EQ(852, height);

    // A destroyed surface is no longer the default target.
    VeltoDestroyExternalColorSurfaceGLES(3, color);
    VeltoDestroyExternalDepthSurfaceGLES(3, depth);
    EXPECT_EQ(nullptr, GetDefaultColorSurface());
    EXPECT_EQ(nullptr, GetDefaultDepthSurface());
}

TEST_F(SettingsEntryPointsTest, TheDevicesPresentHandsTheFramesStatisticsToTheShell)
{
    PresentingNullGfxDevice device;
    SetGfxDevice(&device);
    // One forced pass of the player loop presents exactly once, and that present is the only call
    // the shell records.
    VeltoForcedPlayerLoop();
    EXPECT_EQ(1, device.GetPresentedFrameCount());
    EXPECT_EQ(std::vector<std::string>{"PresentContext"}, m_Shell.calls);
    EXPECT_EQ(0, m_Shell.lastFixedUpdateCount);
    // The device is a local object, so the global pointer must let go of it before the test
    // returns.
    SetGfxDevice(nullptr);
}

TEST_F(SettingsEntryPointsTest, APresentHandsTheDevicesDrawCountersToTheShell)
{
    PresentingNullGfxDevice device;
    SetGfxDevice(&device);
    // One draw of 2 primitives and 6 vertices gives the leading 1, 2, 6. The batch of 4 primitives
    // and 8 vertices from 2 calls gives 1, 2, 4, 8: the call count is passed last but reported
    // before the primitives.
    device.CountDraw(2, 6);
    device.AddBatchingStats(4, 8, 2);
    device.PresentFrame();
    SetGfxDevice(nullptr);
    // Calls, primitives, vertices, batches, batched calls, primitives, vertices, target changes.
    EXPECT_EQ((std::vector<int>{1, 2, 6, 1, 2, 4, 8, 0}), m_Shell.lastDeviceCounters);
}

TEST_F(SettingsEntryPointsTest, ThePlatformsMissingPartsAreLoggedOnceAndAnswerNothing)
{
    LogCapture cap;
    // The second round would log again if the first were not remembered. Two Metal calls, each
    // made twice, leave a single line in total.
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(nullptr, VeltoCreateDummySurfaceMTL(nullptr, 1, nullptr));
        VeltoStartMetalFrame(1, nullptr, nullptr);
        VeltoUpdateDisplayList(nullptr);
    }
    EXPECT_EQ(nullptr, VeltoDisplayManager_ActivateDisplay(1, 640, 480));
    EXPECT_EQ(nullptr, VeltoDisplayManager_GetDisplayDeviceAt(0));
    EXPECT_EQ(0, VeltoIsCaptureScreenshotRequested());
    EXPECT_EQ(0, VeltoHasRenderingAPIExtension("GL_EXT_sRGB"));
    EXPECT_EQ(1u, cap.CountContaining("the Metal device is not available"));
    // Every start-up asks for the display list; its absence is expected and not worth a line.
    EXPECT_EQ(0u, cap.CountContaining("display list"));
}
} // namespace
