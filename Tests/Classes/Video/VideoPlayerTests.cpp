// The video player on virtual time over an ffmpeg clip: frames sampled into GL textures read back equal to
// ffmpeg's pictures of them, repeated requests at one time read nothing, seeking, network URLs, a second
// movie, the two-texture path without the cache, the end of playback and bad files.
#include <gtest/gtest.h>

#include <unistd.h>

#include "Classes/App/VeltoAppController.h"
#include "Classes/Video/VideoPlayer.h"
#include "Platform/GLES/EGLContextHost.h"
#include "Platform/GLES/GLFunctions.h"
#include "Platform/iOS/NotificationCenter.h"
#include "Platform/iOS/RunLoop.h"
#include "Runtime/Utilities/PlatformClock.h"
#include "Tests/Support/MediaClips.h"
#include "Tests/Support/PictureCompare.h"

namespace
{
// Drives a video player from a virtual clock and the main run loop, then reads its GL textures
// back and compares them with reference pictures of a ten-frames-a-second clip. The fixture makes
// an offscreen context, installs its function table and creates the player; tests load a URL,
// start playback to a texture, move the clock and ask for the current texture. Preparation and the
// end of playback reach the delegate through run loop turns, so a test must run the loop before it
// checks the counters. GL table, clock, run loop, shell flags and audio route flag are shared by
// the process, hence the resets on both sides of a test.
class RecordingDelegate : public VideoPlayerDelegate
{
public:
    void OnPlayerReady() override { ++ready; }
    void OnPlayerDidFinishPlayingVideo() override { ++finished; }
    int ready = 0;
    int finished = 0;
};

class VideoPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = gles::gGL;
        // OpenGL ES 3 is tried first, then 2; the test is skipped when neither context can be
        // made.
        if (!m_Host.Create(3, 16, 16) && !m_Host.Create(2, 16, 16))
        {
            gles::gGL = m_Previous;
            GTEST_SKIP() << "no OpenGL ES context";
        }
        gles::gGL = &m_Host.GetFunctions();
        SetPlatformClock(&m_Clock);
        ios::RunLoop::Main().Reset();
        GetShellFlags().selectedRenderingAPI = apiOpenGLES3;
        ResetVideoPlayerAudioRoute();
        m_Clip = &mediaclips::TestPatternClip();
        ASSERT_TRUE(m_Clip->made) << "ffmpeg could not make the test clip";
        m_Player = std::make_unique<VideoPlayer>();
        m_Player->SetDelegate(&m_Delegate);
    }
    // Googletest calls this even after a skip or a fatal failure in SetUp, so it has to work with
    // no player and no framebuffer.
    void TearDown() override
    {
        // The player goes first, while the GL table, the clock and the delegate it was set up with
        // are still in place.
        m_Player.reset();
        if (m_Framebuffer != 0)
            gles::gGL->glDeleteFramebuffers(1, &m_Framebuffer);
        SetCVTextureCacheAvailable(true);
        ResetVideoPlayerAudioRoute();
        GetShellFlags() = VeltoShellFlags();
        ios::RunLoop::Main().Reset();
        SetPlatformClock(nullptr);
        gles::gGL = m_Previous;
    }

    // Loads the clip and runs the main queue until it is prepared.
    void Load(const std::string& url)
    {
        // A fatal assertion in a helper leaves only the helper, not the test that called it. Tests
        // therefore check ReadyToPlay or PlayToTexture themselves after loading.
        ASSERT_TRUE(m_Player->LoadVideo(url));
        ios::RunLoop::Main().RunOnce();
    }
    // The texture's pixels, top row first, as RGBA.
    std::vector<uint8_t> ReadTexture(intptr_t texture)
    {
        const gles::GLFunctions& gl = *gles::gGL;
        // One framebuffer is made at first use and kept for later reads; TearDown deletes it. The
        // texture is attached to it because OpenGL ES reads pixels from a framebuffer, not from a
        // texture.
        if (m_Framebuffer == 0)
            gl.glGenFramebuffers(1, &m_Framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GLuint(texture), 0);
        std::vector<uint8_t> pixels(size_t(mediaclips::kWidth) * mediaclips::kHeight * 4);
        gl.glReadPixels(0, 0, mediaclips::kWidth, mediaclips::kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return pixels;
    }
    // A frame's texture is sampled linearly and clamped at its edges, whichever path made it.
    static void ExpectLinearAndClamped(intptr_t texture)
    {
        // Looked up by name through EGL, so the pointer is checked before it is called.
        const auto getParameter =
            reinterpret_cast<void (*)(GLenum, GLenum, GLint*)>(gles::EGLProcAddress("glGetTexParameteriv"));
        ASSERT_NE(nullptr, getParameter);
        gles::gGL->glBindTexture(GL_TEXTURE_2D, GLuint(texture));
        const std::pair<GLenum, GLint> expected[] = {{GL_TEXTURE_MIN_FILTER, GL_LINEAR}, {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
                                                     {GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE}, {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE}};
        for (const auto& [name, value] : expected)
        {
            GLint seen = 0;
            getParameter(GL_TEXTURE_2D, name, &seen);
            EXPECT_EQ(value, seen) << std::hex << name;
        }
        gles::gGL->glBindTexture(GL_TEXTURE_2D, 0);
    }
    // Difference between the texture and ffmpeg's picture of frame `index`.
    int DifferenceFrom(intptr_t texture, int index)
    {
        // GL returns R, G, B, A; swapping bytes 0 and 2 of each pixel gives B, G, R, A, the order
        // the reference picture is compared in.
        std::vector<uint8_t> rgba = ReadTexture(texture);
        for (size_t i = 0; i < rgba.size(); i += 4)
            std::swap(rgba[i], rgba[i + 2]);
        return mediaclips::MaxDifference(rgba.data(), m_Clip->Frame(index));
    }
    // Takes a time since the test began, not a step. The clock only takes steps, so m_Now
    // remembers the last target: going to 0.25 after 0.05 advances it by 0.2. Targets must not go
    // down within a test.
    void AdvanceTo(double seconds)
    {
        m_Clock.AdvanceSeconds(seconds - m_Now);
        m_Now = seconds;
    }

    gles::EGLContextHost m_Host;
    gles::GLFunctions* m_Previous = nullptr;
    GLuint m_Framebuffer = 0;
    VirtualClock m_Clock;
    double m_Now = 0.0;
    const mediaclips::Clip* m_Clip = nullptr;
    RecordingDelegate m_Delegate;
    // Declared last, so it would be destroyed before the delegate, clock and context above it even
    // without the reset in TearDown.
    std::unique_ptr<VideoPlayer> m_Player;
};

TEST_F(VideoPlayerTest, FramesFollowThePlayersTimeAndReadBackAsFfmpegDrewThem)
{
    Load("file://" + m_Clip->path);
    ASSERT_TRUE(m_Player->ReadyToPlay());
    EXPECT_EQ(1, m_Delegate.ready);
    EXPECT_NEAR(3.0, m_Player->DurationSeconds(), 0.05);
    ASSERT_TRUE(m_Player->PlayToTexture());
    EXPECT_EQ(0, m_Player->CurFrameTexture()) << "nothing is due at the start";
    // The texture shows the first frame later than the player's time.
    for (double t : {0.05, 0.25, 0.5, 1.42, 2.05})
    {
        AdvanceTo(t);
        const intptr_t texture = m_Player->CurFrameTexture();
        ASSERT_NE(0, texture) << t;
        // Frame n is due at n / 10 seconds. At 0.25 this gives int(2.5) + 1 = 3, the frame of 0.3
        // s; at exactly 0.5 it gives 6, not 5. The small addend keeps a product that lands just
        // under a whole number from losing a frame.
        const int index = int(t * 10.0 + 1e-9) + 1;
        EXPECT_LE(DifferenceFrom(texture, index), 2) << "at " << t << " frame " << index;
        ExpectLinearAndClamped(texture);
        // Asked again at the same time: the same texture, no sample read.
        const int read = m_Player->GetSamplesRead();
        EXPECT_EQ(texture, m_Player->CurFrameTexture());
        EXPECT_EQ(read, m_Player->GetSamplesRead());
    }
    EXPECT_EQ(1, GetLiveCVCacheTextureCount()) << "the previous cache texture is released for each new one";
    // The last one kept for a look: GL's rows run bottom up, the picture's top down.
    picture::Image shown(mediaclips::kWidth, mediaclips::kHeight);
    const std::vector<uint8_t> rows = ReadTexture(m_Player->CurFrameTexture());
    for (int y = 0; y < mediaclips::kHeight; ++y)
        std::copy_n(rows.data() + size_t(y) * mediaclips::kWidth * 4, mediaclips::kWidth * 4,
                    shown.At(0, mediaclips::kHeight - 1 - y));
    picture::WritePNG(picture::OutputFolder() + "/video-frame-21.png", shown);
}

TEST_F(VideoPlayerTest, SeekingGoesToTheWholeSecondAndRestartsTheFrames)
{
    Load(m_Clip->path);
    ASSERT_TRUE(m_Player->PlayToTexture());
    AdvanceTo(2.3);
    ASSERT_NE(0, m_Player->CurFrameTexture());
    m_Player->SeekTo(1.7f);
    // The fraction is dropped, not rounded: 1.7 goes to 1.0, where rounding would give 2.0.
    EXPECT_EQ(ios::MediaTime::Seconds(1.0, ios::kMediaPlayerTimescale), m_Player->GetPlatformPlayer()->GetCurrentTime());
    // The clock has not moved since the seek, so the player stands at 1.0 s and the next later
    // frame is 11, at 1.1 s.
    const intptr_t texture = m_Player->CurFrameTexture();
    ASSERT_NE(0, texture);
    EXPECT_LE(DifferenceFrom(texture, 11), 2);
    // Frame 10, at 1.0 s, is not later than the player's time, so it is read and passed over
    // before frame 11. The count starts anew with the reader.
    EXPECT_EQ(2, m_Player->GetSamplesRead()) << "the reader starts again at 1 s";
}

TEST_F(VideoPlayerTest, ANetworkURLPlaysToAViewButNotToATexture)
{
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture("http://movies.invalid/a.mp4"));
    EXPECT_TRUE(VideoPlayer::CanPlayToTexture("file:///a.mp4"));
    EXPECT_FALSE(m_Player->LoadVideo(""));
    Load("http://movies.invalid/a.mp4");
    ASSERT_TRUE(m_Player->ReadyToPlay());
    testing::internal::CaptureStdout();
    // Returns true although no frames can be read. A caller learns that from the zero texture
    // below, not from this result.
    EXPECT_TRUE(m_Player->PlayToTexture());
    EXPECT_EQ("[prepareReader]Error: non-file url. no video to texture.\n", testing::internal::GetCapturedStdout());
    AdvanceTo(0.5);
    EXPECT_EQ(0, m_Player->CurFrameTexture());
    VideoPlayerView view;
    EXPECT_TRUE(m_Player->PlayToView(&view));
    EXPECT_EQ(m_Player.get(), view.player);
    EXPECT_TRUE(m_Player->IsPlaying());
}

TEST_F(VideoPlayerTest, ASecondMoviePlaysFromItsStart)
{
    Load(m_Clip->path);
    ASSERT_TRUE(m_Player->PlayToTexture());
    AdvanceTo(1.55);
    ASSERT_NE(0, m_Player->CurFrameTexture());
    Load("file://" + m_Clip->path);
    EXPECT_EQ(2, m_Delegate.ready);
    EXPECT_EQ((ios::MediaTime{0, ios::kMediaPlayerTimescale}), m_Player->GetPlatformPlayer()->GetCurrentTime());
    ASSERT_TRUE(m_Player->PlayToTexture());
    // Only 0.05 s after the second movie started, so frame 1 is due. Had the first movie's time
    // carried over, 1.6 s would call for frame 17.
    AdvanceTo(1.6);
    const intptr_t texture = m_Player->CurFrameTexture();
    ASSERT_NE(0, texture);
    EXPECT_LE(DifferenceFrom(texture, 1), 2);
}

TEST_F(VideoPlayerTest, WithoutTheCacheTwoGLTexturesAlternate)
{
    // Has to come before playback starts, so that the player takes the path without the cache.
    // TearDown turns the cache on again.
    SetCVTextureCacheAvailable(false);
    Load(m_Clip->path);
    ASSERT_TRUE(m_Player->PlayToTexture());
    std::vector<intptr_t> textures;
    for (int i = 0; i < 3; ++i)
    {
        // The times 0.05, 0.15 and 0.25 call for frames 1, 2 and 3.
        AdvanceTo(0.05 + 0.1 * i);
        textures.push_back(m_Player->CurFrameTexture());
        ASSERT_NE(0, textures.back());
        EXPECT_LE(DifferenceFrom(textures.back(), i + 1), 2) << i;
        ExpectLinearAndClamped(textures.back());
        EXPECT_EQ(textures.back(), m_Player->CurFrameTexture()) << "the last frame's texture, asked again";
    }
    EXPECT_NE(textures[0], textures[1]);
    // The third frame overwrites the first one's texture, which is why each picture is compared
    // inside the loop. A texture handed out keeps its picture only until the second new frame
    // after it.
    EXPECT_EQ(textures[0], textures[2]);
    EXPECT_EQ(0, GetLiveCVCacheTextureCount());
}

TEST_F(VideoPlayerTest, TheEndIsToldOnceAndARouteChangeRestartsPlayback)
{
    Load(m_Clip->path);
    ASSERT_TRUE(m_Player->PlayToTexture());
    AdvanceTo(0.2);
    // Unplugged headphones pause the platform's player; the next frame request starts it again.
    ios::NotificationCenter::Default().Post(ios::kAudioSessionRouteChangeNotification);
    EXPECT_FALSE(m_Player->IsPlaying());
    EXPECT_TRUE(VideoPlayerAudioRouteChanged());
    // Called for its side effect: asking for a frame is what restarts playback and clears the
    // flag.
    m_Player->CurFrameTexture();
    EXPECT_TRUE(m_Player->IsPlaying());
    EXPECT_FALSE(VideoPlayerAudioRouteChanged()) << "cleared once playback has restarted";
    // The limit turns a missing end message into a failed check instead of an endless loop.
    for (int turn = 0; turn < 400 && m_Delegate.finished == 0; ++turn)
        ios::RunLoop::Main().RunOnce();
    EXPECT_EQ(1, m_Delegate.finished);
    // Further turns give a repeated end message the chance to show up.
    for (int turn = 0; turn < 10; ++turn)
        ios::RunLoop::Main().RunOnce();
    EXPECT_EQ(1, m_Delegate.finished);
    m_Player->UnloadPlayer();
    EXPECT_FALSE(m_Player->ReadyToPlay());
    EXPECT_EQ(0.0, m_Player->DurationSeconds());
    EXPECT_EQ(0, GetLiveCVCacheTextureCount());
}

TEST_F(VideoPlayerTest, BadFilesPrintThePrepareAssetErrorAndPlayNothing)
{
    const std::string text = ::testing::TempDir() + "velto-video-text.mp4";
    // The unnamed stream is destroyed at the end of this statement, so the text is written and the
    // file closed before the player opens it.
    std::ofstream(text) << "no movie here";
    for (const std::string& path : {mediaclips::Truncated(m_Clip->path, 600, "velto-video-cut.mp4"), text,
                                    ::testing::TempDir() + "velto-video-missing.mp4"})
    {
        testing::internal::CaptureStdout();
        // Load expects LoadVideo to accept these paths too: a bad file is reported by the
        // preparation, not by refusing the URL.
        Load(path);
        const std::string out = testing::internal::GetCapturedStdout();
        // Position 0 means the output starts with this prefix; the details after it are left open.
        EXPECT_EQ(0u, out.find("[prepareAsset]Error: ")) << out;
        EXPECT_FALSE(m_Player->ReadyToPlay()) << path;
        EXPECT_FALSE(m_Player->PlayToTexture());
        EXPECT_EQ(0, m_Player->CurFrameTexture());
    }
    EXPECT_EQ(0, m_Delegate.ready);
}
} // namespace

TEST(VideoPlayerAudioRouteDeathTest, AFreshProcessHasSeenNoRouteChange)
{
    // A fresh process: the first movie's pause must not be taken for a route change before any was posted.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // This style runs the test program again for the child, so its statics are fresh. A plain fork
    // would inherit a route flag set by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child turns the flag into its exit code, 0 for no change seen, as its memory can't be
    // read from here.
    EXPECT_EXIT(std::exit(VideoPlayerAudioRouteChanged() ? 1 : 0), testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}
