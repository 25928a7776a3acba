// The camera capture over the synthetic cameras: preset and frame-rate choice, frames reaching the engine's
// sink as textures, reading a frame bottom row first, rotation by facing, and a refused permission.
#include <gtest/gtest.h>

#include "Classes/App/VeltoAppController.h"
#include "Classes/Camera/CameraCaptureController.h"
#include "Classes/Video/TextureCache.h"
#include "Platform/GLES/EGLContextHost.h"
#include "Platform/GLES/GLFunctions.h"
#include "Platform/iOS/RunLoop.h"
#include "Runtime/Utilities/PlatformClock.h"

namespace
{
// The frame sink is a plain function with no context argument of its own, so what it records lives
// at namespace scope, in order of arrival. SetUp empties it so that one test's frames are not
// counted in the next.
std::vector<std::pair<intptr_t, CameraCaptureRecord*>> s_Frames;

void RecordFrame(intptr_t texture, CameraCaptureRecord* record)
{
    s_Frames.emplace_back(texture, record);
}

class CameraCaptureTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ios::ResetSyntheticCameraConfig();
        s_Frames.clear();
        SetCameraCaptureFrameSink(&RecordFrame);
        SetPlatformClock(&m_Clock);
        ios::RunLoop::Main().Reset();
    }
    void TearDown() override
    {
        // The sink, the synthetic cameras, the main run loop and the clock are all process-wide,
        // so each is put back here for the next test.
        SetCameraCaptureFrameSink(nullptr);
        ios::ResetSyntheticCameraConfig();
        ios::RunLoop::Main().Reset();
        // The clock is a member of the fixture, so the global pointer to it has to go before the
        // fixture is destroyed.
        SetPlatformClock(nullptr);
        // The old table comes back only if this fixture's table is the current one. A test that
        // never called MakeContext leaves m_Previous null, and this condition keeps that null out
        // of gGL.
        if (gles::gGL == &m_Host.GetFunctions())
            gles::gGL = m_Previous;
        GetShellFlags() = VeltoShellFlags();
    }
    bool MakeContext()
    {
        // Saved before Create, because creating a context installs its own function table.
        m_Previous = gles::gGL;
        if (!m_Host.Create(3, 16, 16) && !m_Host.Create(2, 16, 16))
            return false;
        gles::gGL = &m_Host.GetFunctions();
        GetShellFlags().selectedRenderingAPI = apiOpenGLES3;
        return true;
    }

    VirtualClock m_Clock;
    gles::EGLContextHost m_Host;
    gles::GLFunctions* m_Previous = nullptr;
};

TEST_F(CameraCaptureTest, PresetsGoToTheNearestUsableWidth)
{
    const ios::CaptureSession session(ios::GetVideoCaptureDevices()[0]);
    const struct
    {
        int width;
        std::vector<int> usable;
        // The expected preset width. For 700 the distance to 640 is 60 and to 1280 is 580; with
        // only 352 and 1920 usable it is 348 against 1220, so the pick drops to 352.
        int preset;
    } cases[] = {
        {700, {352, 640, 1280, 1920}, 640},
        {996, {352, 640, 1280, 1920}, 1280},  // 356 from 640, 284 from 1280
        {960, {352, 640, 1280, 1920}, 640},   // a tie goes to the smaller
        {700, {352, 1920}, 352},
        {5000, {352, 640, 1280, 1920}, 1920},
        {640, {}, 0},                         // none usable: the high-quality preset
    };
    for (const auto& c : cases)
    {
        // The session already exists when the usable widths change, so the table relies on the
        // widths being looked up at each pick and not when the session is made.
        ios::GetSyntheticCameraConfig().usablePresetWidths = c.usable;
        EXPECT_EQ(c.preset, CameraCaptureController::PickPresetFromWidth(session, c.width, 500)) << c.width;
    }
}

TEST_F(CameraCaptureTest, TheFrameRateRangeIsTheFirstNearest)
{
    ios::SyntheticCameraConfig config;
    config.frameRateRanges = {{2, 30}, {2, 60}};
    // The result points into the config's own vector, so comparing addresses tells which entry was
    // picked. Such a pointer is good only until the vector is assigned again.
    EXPECT_EQ(&config.frameRateRanges[1], CameraCaptureController::PickFrameRateRange(config, 60.0f));
    // 24 lies inside both ranges, and the earlier one is returned.
    EXPECT_EQ(&config.frameRateRanges[0], CameraCaptureController::PickFrameRateRange(config, 24.0f));
    config.frameRateRanges = {{2, 30}};
    // A rate outside the only range still gets that range; null is kept for having no range or no
    // active format.
    EXPECT_EQ(&config.frameRateRanges[0], CameraCaptureController::PickFrameRateRange(config, 60.0f));
    config.frameRateRanges.clear();
    EXPECT_EQ(nullptr, CameraCaptureController::PickFrameRateRange(config, 30.0f));
    config.frameRateRanges = {{2, 30}};
    config.hasActiveFormat = false;
    EXPECT_EQ(nullptr, CameraCaptureController::PickFrameRateRange(config, 30.0f));
}

TEST_F(CameraCaptureTest, FramesReachTheEngineAndReadBottomRowFirst)
{
    if (!MakeContext())
        GTEST_SKIP() << "no OpenGL ES context";
    std::vector<std::pair<std::string, bool>> devices;
    // The callback is a plain function pointer, so the lambda captures nothing and gets the vector
    // through the context argument.
    VeltoEnumVideoCaptureDevices(&devices, [](void* context, const char* name, int front) {
        static_cast<std::vector<std::pair<std::string, bool>>*>(context)->emplace_back(name, front != 0);
    });
    EXPECT_EQ((std::vector<std::pair<std::string, bool>>{{"Synthetic Back Camera", false},
                                                         {"Synthetic Front Camera", true}}),
              devices);
    // The two cameras have indices 0 and 1, so 2 is the first index out of range.
    EXPECT_EQ(nullptr, VeltoInitCameraCapture(2, 640, 480, 30, nullptr));

    // The live texture count covers the whole process, so the checks below compare with this
    // starting value and not with zero.
    const int texturesBefore = GetLiveCVCacheTextureCount();
    // Any distinct address will do as the record: the test only compares it with what the sink
    // hands back.
    CameraCaptureRecord* record = reinterpret_cast<CameraCaptureRecord*>(&s_Frames);
    void* capture = VeltoInitCameraCapture(0, 700, 500, 30, record);
    ASSERT_NE(nullptr, capture);
    // Starting from -1 shows that the call writes zeros before the first frame; extents left alone
    // would add up to -2.
    int w = -1, h = -1;
    VeltoCameraCaptureExtents(capture, &w, &h);
    EXPECT_EQ(0, w + h) << "no frame yet";
    VeltoStartCameraCapture(capture);
    // Ten turns on the 60 Hz grid are a sixth of a second, about five frames at 30 a second. The
    // lower bound of four leaves room for where the first one falls.
    for (int turn = 0; turn < 10; ++turn)
        ios::RunLoop::Main().RunOnce();
    ASSERT_GE(s_Frames.size(), 4u) << "30 frames a second on the 60 Hz grid";
    EXPECT_LE(s_Frames.size(), 5u);
    EXPECT_NE(0, s_Frames.back().first);
    EXPECT_EQ(record, s_Frames.back().second);
    VeltoCameraCaptureExtents(capture, &w, &h);
    ASSERT_EQ(640, w);
    ASSERT_EQ(480, h);
    EXPECT_EQ(1, VeltoCameraCaptureVerticallyMirrored(capture));

    // Four bytes a pixel, so a row of 640 takes the 2560 bytes used as the stride below.
    std::vector<uint8_t> pixels(size_t(w) * h * 4);
    VeltoCameraCaptureReadToMemory(capture, pixels.data(), w, h);
    const std::vector<uint8_t>& frame = static_cast<CameraCaptureController*>(capture)->GetSampling().imageBuffer->pixels;
    // Row r of the result must equal row 479 - r of the camera's buffer: 0 pairs with 479, and 240
    // with 239.
    for (int row : {0, 1, 240, 479})
        EXPECT_EQ(0, std::memcmp(pixels.data() + size_t(row) * 2560, frame.data() + size_t(479 - row) * 2560, 2560))
            << row;
    // The counter bar runs along the frame's top, which is the last row read.
    EXPECT_EQ(255, pixels[size_t(479) * 2560 + 0]);

    // Paused, no frames come; stopped, the controller is gone.
    VeltoPauseCameraCapture(capture);
    const size_t frames = s_Frames.size();
    for (int turn = 0; turn < 6; ++turn)
        ios::RunLoop::Main().RunOnce();
    EXPECT_EQ(frames, s_Frames.size());
    // A paused capture still holds its last texture, so the count stays above the starting value
    // until the stop.
    EXPECT_GT(GetLiveCVCacheTextureCount(), texturesBefore);
    VeltoStopCameraCapture(capture);
    EXPECT_EQ(texturesBefore, GetLiveCVCacheTextureCount()) << "the last frame's texture goes with the capture";
}

TEST_F(CameraCaptureTest, RotationFollowsTheOrientationAndTheFacing)
{
    const struct
    {
        int orientation;
        // The two facings differ only for orientations 3 and 4, where they are 180 degrees apart:
        // 0 against 180, then 180 against 0.
        int back, front;
    } cases[] = {{1, 90, 90}, {2, 270, 270}, {3, 0, 180}, {4, 180, 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.back, CameraRotationDegrees(c.orientation, false)) << c.orientation;
        EXPECT_EQ(c.front, CameraRotationDegrees(c.orientation, true)) << c.orientation;
    }
}

TEST_F(CameraCaptureTest, ARefusedPermissionMakesNoControllerAndNoSession)
{
    ios::GetSyntheticCameraConfig().videoPermission = 2;
    EXPECT_EQ(2, VeltoGetAVCapturePermission(1));
    EXPECT_EQ(nullptr, VeltoInitCameraCapture(0, 640, 480, 30, nullptr));
    // The refusal is acted on before any session is made, not by making one and dropping it.
    EXPECT_EQ(0, ios::CaptureSession::GetCreatedCount());
    // Not decided yet does not block; unknown media types are refused.
    ios::GetSyntheticCameraConfig().videoPermission = 0;
    EXPECT_EQ(0, VeltoGetAVCapturePermission(1));
    // Media type 2 does not follow videoPermission: it answers 1 while the video permission is 0.
    EXPECT_EQ(1, VeltoGetAVCapturePermission(2));
    EXPECT_EQ(2, VeltoGetAVCapturePermission(3));
    void* capture = VeltoInitCameraCapture(1, 640, 480, 30, nullptr);
    ASSERT_NE(nullptr, capture);
    EXPECT_EQ(1, ios::CaptureSession::GetCreatedCount());
    // This capture was never started; stopping is still how the test gives it up.
    VeltoStopCameraCapture(capture);
}
} // namespace
