// The camera texture over the fake camera on the recording device: the device search, capture set-up and
// control, frames attached as native textures, reading frames into memory, and readability.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/metal/TexturesMetal.h"
#include "Runtime/Modules/VeltoHost.h"
#include "Runtime/Video/WebCamTexture.h"
#include "Tests/Runtime/GfxDevice/metal/MetalTestSupport.h"
#include "Tests/Runtime/Video/FakeCameraCapture.h"
#include "Tests/Runtime/Video/VideoTextureFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Runs WebCamTexture against the fake camera and checks the outcome on the recording device. A
// frame travels from Pump through VeltoDidCaptureVideoFrame into the texture's capture record;
// UpdateVideoTextures then attaches its native texture to the texture's identifier, and
// GetImageBuffer copies the pixels when asked. The fake camera is shared by the whole process, so
// it is reset both before and after each test.
class WebCamTextureTest : public VideoTextureFixture
{
protected:
    void SetUp() override
    {
        fakecamera::Get().Reset();
        fakecamera::Get().devices = {{"Back Camera", false}, {"Front Camera", true}};
        // The build's class list holds the rest of the audio module; the camera texture is the one it leaves out.
        StartWith([] { RegisterClass_WebCamTexture(); });
    }
    void TearDown() override
    {
        // Destroys the textures while their captures still exist. Resetting the fake first would
        // leave a running texture with a handle to a deleted capture.
        VideoTextureFixture::TearDown();
        fakecamera::Get().Reset();
    }
    WebCamTexture* Make(const std::string& device = "")
    {
        WebCamTexture* texture = Create<WebCamTexture>();
        texture->SetDevice(device);
        return texture;
    }
    // One main-queue turn of the shell, then the frame's video texture update.
    void Frame()
    {
        // The pump has to come first, because the update can only pick up a frame that has already
        // been announced.
        fakecamera::Get().Pump();
        BaseVideoTexture::UpdateVideoTextures();
    }
};

TEST_F(WebCamTextureTest, DeviceNamesAreMadeUniqueAndFoundByName)
{
    fakecamera::Get().devices = {{"N", false}, {"N", true}, {"N", false}};
    const std::vector<WebCamDeviceEntry> devices = WebCamTexture::GetDevices();
    ASSERT_EQ(3u, devices.size());
    EXPECT_EQ("N", devices[0].name);
    EXPECT_EQ("N 1", devices[1].name);
    // The third device gets two suffixes, since both "N" and "N 1" are already taken by the time
    // it is named.
    EXPECT_EQ("N 1 2", devices[2].name);
    EXPECT_EQ(1, devices[1].flags);
    EXPECT_EQ(2, WebCamTexture::GetDeviceIdFromDeviceList("N 1 2"));
    // An empty name stands for the first device; with no devices at all, as further down, it gives
    // -1 and its own message.
    EXPECT_EQ(0, WebCamTexture::GetDeviceIdFromDeviceList(""));

    LogCapture cap;
    EXPECT_EQ(-1, WebCamTexture::GetDeviceIdFromDeviceList("Side Camera"));
    EXPECT_TRUE(cap.Contains("Cannot find webcam device Side Camera."));
    fakecamera::Get().devices.clear();
    EXPECT_EQ(-1, WebCamTexture::GetDeviceIdFromDeviceList(""));
    EXPECT_TRUE(cap.Contains("No available webcams are found. Either there is no webcam connected, or they are all "
                             "in use by other applications (like Skype)."));
}

TEST_F(WebCamTextureTest, PlaySetsUpTheNamedDeviceWithTheRequestedPicture)
{
    WebCamTexture* texture = Make("Front Camera");
    texture->SetRequestedWidth(640);
    texture->SetRequestedHeight(480);
    // The fraction is cut off, not rounded, so the capture is asked for 29 frames a second and not
    // 30.
    texture->SetRequestedFPS(29.97f);
    texture->Play();
    ASSERT_TRUE(texture->IsRunning());
    const fakecamera::Capture* capture = fakecamera::Get().last;
    ASSERT_NE(nullptr, capture);
    EXPECT_EQ(1, capture->device);
    EXPECT_EQ(640, capture->width);
    EXPECT_EQ(29, capture->fps);
    EXPECT_TRUE(capture->running);
    EXPECT_FALSE(texture->IsReadable());
    // The record carries the texture's identifier, which ties a delivered frame to the texture
    // that is to show it.
    EXPECT_EQ(texture->GetTextureID(), texture->GetCaptureRecord()->textureID);

    LogCapture cap;
    WebCamTexture* missing = Make("Side Camera");
    missing->Play();
    EXPECT_TRUE(cap.Contains("Cannot find webcam device Side Camera."));
    EXPECT_FALSE(missing->IsRunning());
    EXPECT_EQ(nullptr, missing->GetCaptureRecord());
    // The failed Play left no capture behind, so the one still listed belongs to the front camera.
    EXPECT_EQ(1u, fakecamera::Get().captures.size());
}

TEST_F(WebCamTextureTest, WithoutPermissionPlayStillUpdatesAndNothingArrives)
{
    fakecamera::Get().permission = false;
    WebCamTexture* texture = Make();
    texture->Play();
    // Playing and running are separate states: Play marks the texture as playing even though the
    // refused set-up gave it no capture, and running needs a capture.
    EXPECT_TRUE(texture->IsPlaying());
    EXPECT_FALSE(texture->IsRunning());
    Frame();
    EXPECT_TRUE(m_Device.natives.empty());
    EXPECT_EQ(nullptr, texture->GetImageBuffer());
    // Rotation and mirroring fall back to 0 and false without a capture, so they can be asked for
    // at any time.
    EXPECT_EQ(0, texture->GetVideoRotationAngle());
    EXPECT_FALSE(texture->IsVideoVerticallyMirrored());
}

TEST_F(WebCamTextureTest, FramesArriveAsNativeTexturesAndThePictureSizeFollows)
{
    WebCamTexture* texture = Make();
    texture->Play();
    Frame();
    // Pump raises the frame number from 0 to 1 before it delivers, so the first native texture is
    // 0x5001.
    EXPECT_EQ(fakecamera::Camera::NativeTexture(1), m_Device.natives[texture->GetTextureID()]);
    EXPECT_EQ(320, texture->GetTextureWidth());
    EXPECT_EQ(240, texture->GetPaddedHeight());
    // The update took the frame and cleared the flag; a further update without a pump has nothing
    // new to attach.
    EXPECT_FALSE(texture->GetCaptureRecord()->newFrame);

    // A frame of another size changes only the video size until a read takes it.
    fakecamera::Get().pictureWidth = 64;
    fakecamera::Get().pictureHeight = 48;
    Frame();
    EXPECT_EQ(fakecamera::Camera::NativeTexture(2), m_Device.natives[texture->GetTextureID()]);
    EXPECT_EQ(64, texture->GetVideoWidth());
    EXPECT_EQ(320, texture->GetTextureWidth());
    // The first read takes the waiting 64 by 48 frame, and it is this call that brings the texture
    // size in line with the video size.
    const uint32_t* pixels = texture->GetImageBuffer();
    ASSERT_NE(nullptr, pixels);
    EXPECT_EQ(64, texture->GetTextureWidth());
    EXPECT_EQ(48, texture->GetPaddedHeight());
    // Row 0 of the buffer is the frame's last row.
    EXPECT_EQ(fakecamera::Camera::Pixel(2, 5, 47), pixels[5]);
    // The last pixel of the buffer: row 47 from the top is frame row 48 - 1 - 47 = 0, at the
    // right-hand column 63.
    EXPECT_EQ(fakecamera::Camera::Pixel(2, 63, 0), pixels[47 * 64 + 63]);

    // Read once per frame.
    texture->GetImageBuffer();
    // The second call found no new frame and was served from the buffer, so the fake saw a single
    // copy.
    EXPECT_EQ(1, fakecamera::Get().reads);
    Frame();
    EXPECT_EQ(fakecamera::Camera::Pixel(3, 0, 47), texture->GetImageBuffer()[0]);
    EXPECT_EQ(2, fakecamera::Get().reads);
}

// Installed through SetVeltoHost for part of a test, to take the texture code down its Metal path.
class MetalHost : public IVeltoHost
{
public:
    int SelectedRenderingAPI() override { return 4; }
};

TEST_F(WebCamTextureTest, UpdateBindsTheFramesTextureExceptOnMetal)
{
    WebCamTexture* texture = Make();
    texture->Play();
    Frame();
    const std::vector<std::string> binds = m_Device.GetCalls("SetTexture");
    ASSERT_EQ(1u, binds.size());
    EXPECT_NE(std::string::npos, binds[0].find(" inf")) << binds[0];
    ASSERT_EQ(1u, m_Device.GetCalls("SetTextureParams").size());

    MetalHost metal;
    SetVeltoHost(&metal);
    Frame();
    // The host is a local object, so the global pointer is cleared before it goes out of scope.
    SetVeltoHost(nullptr);
    // The calls add up over the whole test. A count still at 1 means the second frame was not
    // bound.
    EXPECT_EQ(1u, m_Device.GetCalls("SetTexture").size());
}

TEST_F(WebCamTextureTest, ARunningCaptureOnMetalGetsThePlaceholderUnderItsID)
{
    ScopedMetalDevice metalDevice;
    WebCamTexture* other = Make();
    other->Play();
    // This texture started playing before the Metal host was installed, so nothing was registered
    // under its identifier.
    EXPECT_EQ(nullptr, TexturesMetal::GetRecord(other->GetTextureID()));

    MetalHost metal;
    SetVeltoHost(&metal);
    WebCamTexture* texture = Make();
    texture->Play();
    WebCamTexture* missing = Make("Side Camera");
    LogCapture cap;
    missing->Play();
    EXPECT_TRUE(cap.Contains("Cannot find webcam device Side Camera."));
    // Cleared ahead of the ASSERT below, which could otherwise leave the test with the global
    // pointer still aimed at a dead local.
    SetVeltoHost(nullptr);
    const TexturesMetal::TextureRecord* record = TexturesMetal::GetRecord(texture->GetTextureID());
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(TexturesMetal::DummyTexture2D(), record->texture);
    // No capture, no placeholder.
    EXPECT_EQ(nullptr, TexturesMetal::GetRecord(missing->GetTextureID()));
    // The placeholder record is removed by hand while the scoped Metal device still exists.
    TexturesMetal::RemoveCreatedTexture(texture->GetTextureID());
}

TEST_F(WebCamTextureTest, PauseStopAndPlayAgain)
{
    WebCamTexture* texture = Make();
    texture->Play();
    texture->Pause();
    EXPECT_FALSE(texture->IsPlaying());
    EXPECT_FALSE(fakecamera::Get().last->running);
    Frame();
    // Pump skips a capture that is not running, so a paused texture gets no native texture at all.
    EXPECT_TRUE(m_Device.natives.empty());
    texture->Play();
    Frame();
    texture->GetImageBuffer();

    // Earlier calls have already listed the devices, so the check below measures the difference
    // and not the total.
    const int enumerations = fakecamera::Get().enumerations;
    texture->Stop();
    EXPECT_FALSE(texture->IsRunning());
    EXPECT_EQ(1, fakecamera::Get().stopped);
    // Stop also gives up the pixels: the buffer was readable just before, and now the call returns
    // null.
    EXPECT_EQ(nullptr, texture->GetImageBuffer());
    texture->Play();
    // Playing again after Stop looks the device up afresh, exactly once, because the old capture
    // is gone.
    EXPECT_EQ(enumerations + 1, fakecamera::Get().enumerations);
    EXPECT_TRUE(texture->IsRunning());
}

TEST_F(WebCamTextureTest, RotationAndMirroringComeFromTheCapture)
{
    WebCamTexture* texture = Make("Front Camera");
    texture->Play();
    EXPECT_EQ(90, texture->GetVideoRotationAngle());
    fakecamera::Get().orientation = fakecamera::kPortraitUpsideDown;
    EXPECT_EQ(270, texture->GetVideoRotationAngle());
    fakecamera::Get().orientation = fakecamera::kLandscapeRight;
    // This value depends on the camera facing front; the back camera would give 0 in the same
    // orientation.
    EXPECT_EQ(180, texture->GetVideoRotationAngle());
    EXPECT_FALSE(texture->IsVideoVerticallyMirrored());
    fakecamera::Get().mirrored = true;
    EXPECT_TRUE(texture->IsVideoVerticallyMirrored());
}

TEST_F(WebCamTextureTest, ReadabilityChangesOnlyWhileIdle)
{
    WebCamTexture* texture = Make();
    EXPECT_TRUE(texture->CanSetReadable(true));
    EXPECT_TRUE(texture->CanSetReadable(false));
    fakecamera::Get().textureCache = false;
    {
        // The capture has its own scope so that the count of 1 covers this single call.
        LogCapture cap;
        EXPECT_FALSE(texture->CanSetReadable(false));
        ASSERT_EQ(1u, cap.Count());
        EXPECT_EQ(LogType_Warning, cap.Entries()[0].type);
        // Position 0 means that the message starts with this text; more may follow it.
        EXPECT_EQ(0u, cap.Entries()[0].text.find(
                          "Can't change readable state because CVOpenGLESTextureCache is not supported."));
    }
    texture->Play();
    LogCapture cap;
    EXPECT_FALSE(texture->CanSetReadable(true));
    EXPECT_TRUE(cap.Contains("Can't change readable state while already playing."));
}

TEST_F(WebCamTextureTest, UnusablePictureSizesAreRefused)
{
    WebCamTexture* texture = Make();
    texture->Play();
    Frame();
    // Kept to show by address that a refused frame leaves the existing buffer in place.
    const uint32_t* before = texture->GetImageBuffer();
    // Zero, negative and overflowing sizes: 70000 times 70000 is 4,900,000,000 pixels, more than
    // 32 bits can count.
    for (const std::pair<int, int>& size : {std::pair<int, int>{0, 240}, {320, -1}, {70000, 70000}})
    {
        fakecamera::Get().pictureWidth = size.first;
        fakecamera::Get().pictureHeight = size.second;
        fakecamera::Capture* capture = fakecamera::Get().last;
        // The extents are set directly on the capture, because Pump would try to resize its pixel
        // vector to these sizes.
        capture->frameWidth = size.first;
        capture->frameHeight = size.second;
        // Announces the frame by hand in place of Pump, so that the next update examines the bad
        // extents.
        VeltoDidCaptureVideoFrame(99, texture->GetCaptureRecord());
        LogCapture cap;
        BaseVideoTexture::UpdateVideoTextures();
        EXPECT_EQ(before, texture->GetImageBuffer());
        EXPECT_TRUE(cap.Contains("unusable picture size")) << size.first;
        EXPECT_EQ(320, texture->GetTextureWidth());
    }
}
} // namespace
