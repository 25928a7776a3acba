// The engine's camera texture over the shell's own capture (Classes/Camera and its synthetic cameras), as
// velto-player wires them: the shell's frames reach the texture through VeltoDidCaptureVideoFrame, the
// frame's GL texture is attached to the texture's ID, and a read gives the picture bottom row first. This
// program links the shell's capture functions and no test fake.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Classes/App/VeltoAppController.h"
#include "Classes/Camera/CameraCaptureController.h"
#include "Platform/GLES/EGLContextHost.h"
#include "Platform/GLES/GLFunctions.h"
#include "Platform/iOS/RunLoop.h"
#include "Runtime/Utilities/PlatformClock.h"
#include "Runtime/Video/WebCamTexture.h"
#include "Tests/Runtime/Video/VideoTextureFixture.h"
#include "Tests/Support/PictureCompare.h"

namespace
{
// The synthetic camera's frame `counter` (BGRA, top row first), as the shell documents it: diagonal
// stripes 16 pixels wide that move 4 pixels a frame, blue-ish from the back camera and green-ish from the
// front, and a white bar 8 rows high along the top, one pixel long per frame.
picture::Image SyntheticFrame(int width, int height, int counter, bool front)
{
    picture::Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const bool stripe = ((x + y + counter * 4) / 16) % 2 == 0;
            const bool bar = y < 8 && x < counter % width;
            uint8_t* p = image.At(x, y);
            p[0] = bar ? 255 : uint8_t(stripe ? (front ? 40 : 220) : 30);
            p[1] = bar ? 255 : uint8_t(stripe ? (front ? 220 : 90) : 30);
            p[2] = bar ? 255 : uint8_t(stripe ? 40 : 30);
            p[3] = 255;
        }
    return image;
}

// The frame counter a picture shows: the length of its white bar.
int BarLength(const picture::Image& topRowFirst)
{
    int length = 0;
    while (length < topRowFirst.width && topRowFirst.At(length, 0)[0] == 255 && topRowFirst.At(length, 0)[1] == 255)
        ++length;
    return length;
}

class ShellCameraTextureTest : public VideoTextureFixture
{
protected:
    void SetUp() override
    {
        ios::ResetSyntheticCameraConfig();
        ios::RunLoop::Main().Reset();
        SetPlatformClock(&m_Clock);
        SetCameraCaptureFrameSink(&VeltoDidCaptureVideoFrame);
        // The build's class list holds the rest of the audio module; the camera texture is the one it leaves out.
        StartWith([] { RegisterClass_WebCamTexture(); });
    }
    void TearDown() override
    {
        VideoTextureFixture::TearDown();
        SetCameraCaptureFrameSink(nullptr);
        ios::RunLoop::Main().Reset();
        ios::ResetSyntheticCameraConfig();
        SetPlatformClock(nullptr);
        if (m_Framebuffer != 0)
            gles::gGL->glDeleteFramebuffers(1, &m_Framebuffer);
        if (gles::gGL == &m_Host.GetFunctions())
            gles::gGL = m_Previous;
        GetShellFlags() = VeltoShellFlags();
    }
    // The shell samples frames into GL textures: it needs a context, as on the device.
    bool MakeContext()
    {
        m_Previous = gles::gGL;
        if (!m_Host.Create(3, 16, 16) && !m_Host.Create(2, 16, 16))
            return false;
        gles::gGL = &m_Host.GetFunctions();
        GetShellFlags().selectedRenderingAPI = apiOpenGLES3;
        return true;
    }
    // One main-queue turn (the capture delivers on the 60 Hz grid), then the frame's video texture update.
    void Frame()
    {
        ios::RunLoop::Main().RunOnce();
        BaseVideoTexture::UpdateVideoTextures();
    }
    // A GL texture's pixels, top row first, as the bytes it holds.
    picture::Image ReadGLTexture(intptr_t texture, int width, int height)
    {
        const gles::GLFunctions& gl = *gles::gGL;
        if (m_Framebuffer == 0)
            gl.glGenFramebuffers(1, &m_Framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GLuint(texture), 0);
        picture::Image image(width, height);
        gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return image;
    }
    WebCamTexture* Make(const std::string& device)
    {
        WebCamTexture* texture = Create<WebCamTexture>();
        texture->SetDevice(device);
        return texture;
    }

    VirtualClock m_Clock;
    gles::EGLContextHost m_Host;
    gles::GLFunctions* m_Previous = nullptr;
    GLuint m_Framebuffer = 0;
};

TEST_F(ShellCameraTextureTest, TheDeviceSearchListsTheShellsCameras)
{
    const std::vector<WebCamDeviceEntry> devices = WebCamTexture::GetDevices();
    ASSERT_EQ(2u, devices.size());
    EXPECT_EQ("Synthetic Back Camera", devices[0].name);
    EXPECT_EQ(0, devices[0].flags);
    EXPECT_EQ("Synthetic Front Camera", devices[1].name);
    EXPECT_EQ(1, devices[1].flags);
    EXPECT_EQ(1, WebCamTexture::GetDeviceIdFromDeviceList("Synthetic Front Camera"));
}

TEST_F(ShellCameraTextureTest, TheFrontCamerasFramesReachTheTextureAndItsPixels)
{
    if (!MakeContext())
        GTEST_SKIP() << "no OpenGL ES context";
    WebCamTexture* texture = Make("Synthetic Front Camera");
    // 700 wide: the shell picks the 640 x 480 preset.
    texture->SetRequestedWidth(700);
    texture->SetRequestedHeight(500);
    texture->SetRequestedFPS(30);
    texture->Play();
    ASSERT_TRUE(texture->IsRunning());
    auto* controller = static_cast<CameraCaptureController*>(texture->GetCaptureRecord()->capture);
    ASSERT_NE(nullptr, controller);
    EXPECT_TRUE(controller->GetDevice().front);
    for (int turn = 0; turn < 10; ++turn)
        Frame();

    // The frame's GL texture is attached to the texture's ID and holds the picture.
    const intptr_t native = CMVideoSampling_LastSampledTexture(&controller->GetSampling());
    ASSERT_NE(0, native);
    EXPECT_EQ(native, m_Device.natives[texture->GetTextureID()]);
    EXPECT_EQ(640, texture->GetVideoWidth());
    EXPECT_EQ(480, texture->GetVideoHeight());
    EXPECT_TRUE(texture->IsVideoVerticallyMirrored());

    // GL's first row is the first row uploaded: the frame's top.
    picture::Image held = ReadGLTexture(native, 640, 480);
    const int counter = BarLength(held);
    EXPECT_GE(counter, 4) << "30 frames a second on the 60 Hz grid, numbered from 0";
    EXPECT_LE(counter, 5);
    picture::Image expected = SyntheticFrame(640, 480, counter, true);
    const picture::Result onDevice = picture::Compare("shell-camera-texture", expected, held, 0);
    EXPECT_TRUE(onDevice.matches) << onDevice.message;

    // A read gives the same frame, its last row first.
    const uint32_t* pixels = texture->GetImageBuffer();
    ASSERT_NE(nullptr, pixels);
    EXPECT_EQ(640, texture->GetTextureWidth());
    EXPECT_EQ(480, texture->GetTextureHeight());
    picture::Image read(640, 480);
    for (int y = 0; y < 480; ++y)
        std::memcpy(read.At(0, y), pixels + size_t(479 - y) * 640, 640 * 4);
    const picture::Result inMemory = picture::Compare("shell-camera-buffer", expected, read, 0);
    EXPECT_TRUE(inMemory.matches) << inMemory.message;

    // Paused, no frame arrives; played again, they do; stopped, the shell's controller is released.
    texture->Pause();
    for (int turn = 0; turn < 6; ++turn)
        Frame();
    EXPECT_EQ(native, CMVideoSampling_LastSampledTexture(&controller->GetSampling()));
    EXPECT_EQ(counter, BarLength(ReadGLTexture(native, 640, 480)));
    texture->Play();
    for (int turn = 0; turn < 6; ++turn)
        Frame();
    EXPECT_GT(BarLength(ReadGLTexture(m_Device.natives[texture->GetTextureID()], 640, 480)), counter);
    texture->Stop();
    EXPECT_FALSE(texture->IsRunning());
    EXPECT_EQ(nullptr, texture->GetCaptureRecord());
}

TEST_F(ShellCameraTextureTest, ARefusedPermissionLeavesTheTexturePlayingWithoutFrames)
{
    ios::GetSyntheticCameraConfig().videoPermission = 2;
    const int sessions = ios::CaptureSession::GetCreatedCount();
    WebCamTexture* texture = Make("");
    texture->Play();
    EXPECT_TRUE(texture->IsPlaying());
    EXPECT_FALSE(texture->IsRunning());
    for (int turn = 0; turn < 4; ++turn)
        Frame();
    EXPECT_TRUE(m_Device.natives.empty());
    EXPECT_EQ(nullptr, texture->GetImageBuffer());
    EXPECT_EQ(sessions, ios::CaptureSession::GetCreatedCount());
}
} // namespace
