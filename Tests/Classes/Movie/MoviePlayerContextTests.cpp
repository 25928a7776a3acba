// Full-screen movies over an ffmpeg clip on virtual time: the player paused while one plays and resumed
// once its view has gone; resigning active, a touch on the cancel view, the end of the movie and a second
// stop; a route change keeps it playing; a movie that cannot be opened resumes the player at once.
#include <gtest/gtest.h>

#include <fstream>

#include "Classes/App/VeltoAppController.h"
#include "Classes/Movie/MoviePlayerContext.h"
#include "Platform/iOS/NotificationCenter.h"
#include "Platform/iOS/RunLoop.h"
#include "Runtime/Utilities/PlatformClock.h"
#include "Tests/Support/MediaClips.h"

namespace
{
// The states given to the pause hook, in order: 2 when a movie pauses the player, 0 when the
// player resumes.
std::vector<int> s_Pauses;

class MoviePlayerContextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetPlatformClock(&m_Clock);
        ios::RunLoop::Main().Reset();
        MoviePlayerContext::Reset();
        s_Pauses.clear();
        MovieHooks hooks;
        hooks.pause = [](int state) { s_Pauses.push_back(state); };
        SetMovieHooks(hooks);
        m_Clip = &mediaclips::TestPatternClip();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // with a clip that could not be made. TearDown still runs.
        ASSERT_TRUE(m_Clip->made);
    }
    void TearDown() override
    {
        MoviePlayerContext::Reset();
        ios::RunLoop::Main().Reset();
        // The clock belongs to the fixture, so the global pointer is cleared before it is
        // destroyed.
        SetPlatformClock(nullptr);
    }
    // An empty url stands for the shared test clip. Any other path is passed on as it is, which
    // lets the failure test name files that are broken or absent.
    MoviePlayerContext* Play(bool cancelOnTouch, const std::string& url = "")
    {
        const float black[4] = {0, 0, 0, 1};
        return MoviePlayerContext::InitAndPlay(url.empty() ? m_Clip->path : url, black, 1, 1, cancelOnTouch);
    }
    void Turns(int count)
    {
        for (int i = 0; i < count; ++i)
            ios::RunLoop::Main().RunOnce();
    }

    VirtualClock m_Clock;
    const mediaclips::Clip* m_Clip = nullptr;
};

TEST_F(MoviePlayerContextTest, AMoviePlaysForItsDurationThenThePlayerResumesOnce)
{
    MoviePlayerContext* context = Play(false);
    EXPECT_TRUE(MoviePlayerContext::IsPlaying());
    EXPECT_EQ(context, MoviePlayerContext::CurrentPlayingContext());
    // The player is paused inside InitAndPlay itself, before any turn of the loop, while the movie
    // controller appears only a turn later.
    EXPECT_EQ(std::vector<int>{2}, s_Pauses);
    EXPECT_EQ(nullptr, context->GetMovieController()) << "started on the next turn";
    Turns(1);
    ASSERT_NE(nullptr, context->GetMovieController());
    EXPECT_TRUE(context->GetMovieController()->IsPresented());
    // Sixty turns of the loop are one second of virtual time.
    Turns(60);
    // Its frames follow the movie's time: a second in, the frame at 1 s.
    const std::shared_ptr<ios::MediaFrame>& frame = context->GetMovieController()->CurrentFrame();
    ASSERT_NE(nullptr, frame);
    // The clip has ten frames a second, so the frame on show may be up to one frame, 0.1 s, away
    // from the clock.
    EXPECT_NEAR(1.0, frame->presentationTime.GetSeconds(), 0.11);
    // The time is rounded to the nearest tenth to find the clip's frame: 1.0 s gives int(10.5) =
    // 10. A difference of 2 is allowed for what encoding and decoding change.
    EXPECT_LE(mediaclips::MaxDifference(frame->pixels.data(), m_Clip->Frame(int(frame->presentationTime.GetSeconds() * 10 + 0.5))), 2);
    // The limit keeps a movie that never ends from hanging the test. Three seconds are about 180
    // turns, 61 of them already taken.
    for (int turn = 0; turn < 400 && MoviePlayerContext::IsPlaying(); ++turn)
        Turns(1);
    EXPECT_FALSE(MoviePlayerContext::IsPlaying());
    EXPECT_EQ(nullptr, MoviePlayerContext::CurrentPlayingContext());
    EXPECT_NEAR(3.0, m_Clock.GetWaitedSeconds(), 0.2) << "played for its duration";
    Turns(2);
    EXPECT_EQ((std::vector<int>{2, 0}), s_Pauses);
    // Called through the pointer kept from Play, since CurrentPlayingContext is already null by
    // now.
    context->Stop();
    Turns(2);
    EXPECT_EQ((std::vector<int>{2, 0}), s_Pauses) << "a second stop does nothing";
}

TEST_F(MoviePlayerContextTest, ResigningStopsTheMovieAndThePlayerResumesWhenItsViewHasGone)
{
    Play(false);
    Turns(10);
    // Playing ends at once, but the player resumes only on a later turn, when the view has gone.
    // Code that reacts to the end of a movie must not take the two as one moment.
    VeltoStopVideoIfPlaying();
    EXPECT_FALSE(MoviePlayerContext::IsPlaying());
    EXPECT_EQ(std::vector<int>{2}, s_Pauses) << "not before the view has disappeared";
    Turns(1);
    EXPECT_EQ((std::vector<int>{2, 0}), s_Pauses);
    // With nothing playing the call must not reach the pause hook again, or the player would be
    // resumed twice.
    VeltoStopVideoIfPlaying();
    Turns(1);
    EXPECT_EQ((std::vector<int>{2, 0}), s_Pauses);
}

TEST_F(MoviePlayerContextTest, WithCancelOnTouchATapEndsItWithoutItTouchesReachTheMovie)
{
    MoviePlayerContext* context = Play(false);
    EXPECT_FALSE(MovieTakesWindowTouch(true)) << "nothing presented yet";
    Turns(2);
    EXPECT_EQ(nullptr, context->GetAuxView());
    EXPECT_TRUE(MovieTakesWindowTouch(false));
    EXPECT_TRUE(MovieTakesWindowTouch(true));
    // Without a cancel view both touches above are taken from the game and passed to the movie,
    // which counts them and plays on.
    EXPECT_EQ(2, context->GetMovieController()->GetTouchesSeen());
    EXPECT_TRUE(MoviePlayerContext::IsPlaying());

    // The first movie is still playing here, so this one takes over from it.
    context = Play(true);
    Turns(2);
    ASSERT_NE(nullptr, context->GetAuxView());
    EXPECT_TRUE(context->GetAuxView()->inWindow);
    // With the cancel view up, a call with false is taken but ends nothing; the call with true is
    // the one that stops the movie.
    EXPECT_TRUE(MovieTakesWindowTouch(false));
    EXPECT_TRUE(MoviePlayerContext::IsPlaying());
    EXPECT_TRUE(MovieTakesWindowTouch(true));
    EXPECT_FALSE(MoviePlayerContext::IsPlaying());
    EXPECT_EQ(nullptr, context->GetAuxView());
    EXPECT_FALSE(MovieTakesWindowTouch(true)) << "the game has its touches back";
}

TEST_F(MoviePlayerContextTest, ARouteChangeKeepsItPlaying)
{
    MoviePlayerContext* context = Play(false);
    Turns(5);
    ios::NotificationCenter::Default().Post(ios::kAudioSessionRouteChangeNotification);
    // A rate of zero would mean a paused movie, which IsPlaying alone need not show.
    EXPECT_NE(0.0, context->GetMoviePlayer()->GetRate());
    EXPECT_TRUE(MoviePlayerContext::IsPlaying());
}

TEST_F(MoviePlayerContextTest, AMovieThatCannotBeOpenedPrintsWhyAndResumesThePlayer)
{
    const std::string text = ::testing::TempDir() + "velto-movie-text.mp4";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the movie code opens the file.
    std::ofstream(text) << "not a movie";
    for (const std::string& path : {mediaclips::Truncated(m_Clip->path, 600, "velto-movie-cut.mp4"), text,
                                    ::testing::TempDir() + "velto-movie-missing.mp4"})
    {
        // Emptied for each path, so the pause and resume expected below belong to this movie
        // alone.
        s_Pauses.clear();
        MoviePlayerContext* context = Play(false, path);
        // Opening is tried on the next turn and not in Play, so capturing from here still catches
        // the message.
        testing::internal::CaptureStdout();
        Turns(1);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(0u, out.find("[prepareAsset]Error: ")) << out;
        EXPECT_EQ(nullptr, context->GetMovieController());
        EXPECT_FALSE(MoviePlayerContext::IsPlaying());
        // No view was presented, so there is none to wait for: the player resumes within the same
        // turn that failed.
        EXPECT_EQ((std::vector<int>{2, 0}), s_Pauses) << path;
    }
}
} // namespace
