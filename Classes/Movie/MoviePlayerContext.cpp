// Full-screen movie playback over the media player stand-in.
#include "Classes/Movie/MoviePlayerContext.h"

#include <cstdio>

#include "Classes/App/VeltoEngineInterface.h"
#include "Platform/iOS/NotificationCenter.h"
#include "Platform/iOS/RunLoop.h"

// Runs a movie from request to teardown on the main run loop. InitAndPlay finishes any earlier
// context, pauses the engine and queues the start, which opens the controller, subscribes to its
// player and presents it. A display link watches for the end of playback and posts the finish
// notification; that notification, a touch on the cancel view and a stop call lead to the same
// Finish. Finish dismisses the controller, and the dismissal queues the engine's resume. The
// statics below hold the engine hook and the playing state for the whole process.
const char* const kMoviePlayerPlaybackDidFinishNotification = "MPMoviePlayerPlaybackDidFinishNotification";
const char* const kMoviePlayerDidExitFullscreenNotification = "MPMoviePlayerDidExitFullscreenNotification";

namespace
{
MovieHooks s_MovieHooks;
bool s_MovieIsPlaying = false;
MoviePlayerContext* s_CurrentContext = nullptr;
// Owns the context. s_CurrentContext only borrows it and is cleared when the movie finishes, while
// the object itself stays here until the next InitAndPlay or Reset.
std::unique_ptr<MoviePlayerContext> s_LastContext;

void PausePlayer(int state)
{
    if (s_MovieHooks.pause != nullptr)
        s_MovieHooks.pause(state);
}
} // namespace

void SetMovieHooks(const MovieHooks& hooks)
{
    s_MovieHooks = hooks;
}

// ---- The movie view controller ----

std::unique_ptr<VeltoVideoViewController> VeltoVideoViewController::InitWithContentURL(const std::string& url)
{
    std::shared_ptr<ios::MediaAsset> asset = ios::MakeMediaAsset(url);
    if (asset == nullptr)
        return nullptr;
    std::string error;
    auto reader = std::make_unique<ios::MediaFrameReader>();
    // A movie file is opened at once; one that cannot be read makes no controller.
    if (asset->isFile && (!ios::ProbeMedia(asset->path, asset->info, error) ||
                          (asset->info.hasVideo && !reader->Open(asset->path, ios::MediaTime{0, 1}, error))))
    {
        std::printf("[prepareAsset]Error: The operation could not be completed\n%s\n", error.c_str());
        return nullptr;
    }
    asset->playable = asset->loaded = true;
    std::unique_ptr<VeltoVideoViewController> controller(new VeltoVideoViewController());
    controller->m_Asset = asset;
    controller->m_Reader = asset->info.hasVideo ? std::move(reader) : nullptr;
    controller->m_Player = std::make_unique<ios::MediaPlayer>();
    controller->m_Player->ReplaceCurrentItem(asset);
    return controller;
}

VeltoVideoViewController::~VeltoVideoViewController()
{
    if (m_EndWatch != nullptr)
        ios::RunLoop::Main().RemoveDisplayLink(m_EndWatch.get());
}

void VeltoVideoViewController::Present()
{
    m_Presented = true;
    m_Player->Play();
    // The platform's player posts its end once the movie's duration has played.
    m_EndWatch = std::make_unique<ios::DisplayLink>([this] {
        if (!m_Player->IsAtEnd() || m_Player->GetRate() == 0.0)
            return;
        m_Player->Pause();
        ios::NotificationCenter::Default().Post(kMoviePlayerPlaybackDidFinishNotification, m_Player.get());
    });
    ios::RunLoop::Main().AddDisplayLink(m_EndWatch.get());
}

void VeltoVideoViewController::Dismiss()
{
    // A second call stops here, so one presentation queues one resume.
    if (!m_Presented)
        return;
    m_Presented = false;
    // The run loop was given a raw pointer to the link, so the link is taken off the loop before
    // it is destroyed.
    if (m_EndWatch != nullptr)
        ios::RunLoop::Main().RemoveDisplayLink(m_EndWatch.get());
    m_EndWatch.reset();
    // viewDidDisappear: the player resumes (and the preferences are flushed).
    ios::RunLoop::Main().Post([] { PausePlayer(0); });
}

const std::shared_ptr<ios::MediaFrame>& VeltoVideoViewController::CurrentFrame()
{
    if (m_Reader == nullptr)
        return m_Frame;
    const ios::MediaTime now = m_Player->GetCurrentTime();
    // Catches up with the player's clock while holding one decoded frame ahead. With frames at 0,
    // 33, 66 and 100 ms and the clock at 70, the loop passes over 0 and 33, keeps 66 as the
    // current frame and leaves 100 waiting in m_Next. Once the reader runs out, the last frame
    // stays current.
    for (;;)
    {
        if (m_Next == nullptr && m_Reader->IsReading())
            m_Next = m_Reader->CopyNextFrame();
        if (m_Next == nullptr || now < m_Next->presentationTime)
            break;
        // The move leaves m_Next null, which is what makes the next pass fetch another frame.
        m_Frame = std::move(m_Next);
    }
    return m_Frame;
}

// ---- The cancel view ----

void CancelMovieView::TouchesEnded()
{
    // Stopping releases this view: nothing of it is touched after.
    inWindow = false;
    MoviePlayerContext* context = moviePlayerContext;
    if (context != nullptr)
        context->Stop();
}

// ---- The context ----

MoviePlayerContext* MoviePlayerContext::InitAndPlay(const std::string& url, const float backgroundColor[4],
                                                    int controlMode, int scalingMode, bool cancelOnTouch)
{
    // The earlier movie is torn down before the statics are set for the new one, because Finish
    // clears both s_CurrentContext and s_MovieIsPlaying.
    if (s_LastContext != nullptr)
        s_LastContext->Finish();
    s_LastContext.reset(new MoviePlayerContext());
    MoviePlayerContext* context = s_LastContext.get();
    s_MovieIsPlaying = true;
    s_CurrentContext = context;
    PausePlayer(2);
    // The colour is copied now because the start runs later, when the caller's array may be gone.
    for (int i = 0; i < 4; ++i)
        context->m_BackgroundColor[i] = backgroundColor[i];
    context->m_MovieControlMode = controlMode;
    context->m_ScalingMode = scalingMode;
    context->m_CancelOnTouch = cancelOnTouch;
    // The queued start can run after this context was replaced or reset. Destroying the context
    // releases m_Alive, so the closure sees an expired token and leaves the raw pointer alone.
    std::weak_ptr<bool> alive = context->m_Alive;
    ios::RunLoop::Main().Post([context, alive, url] {
        if (!alive.expired())
            context->ActuallyStartTheMovie(url);
    });
    return context;
}

bool MoviePlayerContext::IsPlaying()
{
    return s_MovieIsPlaying;
}

MoviePlayerContext* MoviePlayerContext::CurrentPlayingContext()
{
    return s_CurrentContext;
}

void MoviePlayerContext::Reset()
{
    // The context goes first, as its destructor may run Finish. The hooks go last; a resume still
    // in the queue then finds a null pause function and does nothing.
    s_LastContext.reset();
    s_MovieIsPlaying = false;
    s_CurrentContext = nullptr;
    s_MovieHooks = MovieHooks();
}

MoviePlayerContext::~MoviePlayerContext()
{
    // A controller still held here means the movie was never finished, so the full teardown runs,
    // including the dismissal that resumes the engine.
    if (m_MovieController != nullptr)
        Finish();
    ios::NotificationCenter::Default().RemoveObserver(this);
}

void MoviePlayerContext::ActuallyStartTheMovie(const std::string& url)
{
    m_MovieController = VeltoVideoViewController::InitWithContentURL(url);
    if (m_MovieController == nullptr)
    {
        // Nothing is presented, so no view disappears to resume the player: resume it here.
        s_MovieIsPlaying = false;
        s_CurrentContext = nullptr;
        PausePlayer(0);
        return;
    }
    // Borrowed from the controller, which owns the player; Finish clears it before the controller
    // is released.
    m_MoviePlayer = &m_MovieController->GetMoviePlayer();
    for (int i = 0; i < 4; ++i)
        m_MovieController->backgroundColor[i] = m_BackgroundColor[i];
    m_MovieController->controlStyle = m_MovieControlMode;
    m_MovieController->scalingMode = m_ScalingMode;
    ios::NotificationCenter& center = ios::NotificationCenter::Default();
    center.AddObserver(this, kMoviePlayerPlaybackDidFinishNotification,
                       [this](const ios::Notification&) { MoviePlayBackDidFinish(); }, m_MoviePlayer);
    center.AddObserver(this, kMoviePlayerDidExitFullscreenNotification,
                       [this](const ios::Notification&) { MoviePlayBackDidFinish(); }, m_MoviePlayer);
    // Playback goes on after headphones are unplugged.
    center.AddObserver(this, ios::kAudioSessionRouteChangeNotification, [this](const ios::Notification&) {
        if (m_MoviePlayer != nullptr)
            m_MoviePlayer->Play();
    });
    // The observers are already in place when playback starts.
    m_MovieController->Present();
    if (m_CancelOnTouch)
    {
        m_AuxView = std::make_unique<CancelMovieView>();
        m_AuxView->moviePlayerContext = this;
        m_AuxView->inWindow = true;
    }
}

void MoviePlayerContext::MoviePlayBackDidFinish()
{
    Finish();
}

void MoviePlayerContext::Finish()
{
    // Repeat calls are harmless: each part is checked before it is torn down and null afterwards,
    // so a second Finish dismisses nothing and queues no further resume.
    s_CurrentContext = nullptr;
    m_AuxView.reset();
    if (m_MoviePlayer != nullptr)
    {
        m_MoviePlayer->Pause();
        ios::NotificationCenter::Default().RemoveObserver(this);
        m_MoviePlayer = nullptr;
    }
    if (m_MovieController != nullptr)
    {
        // Dismiss has to come before the reset. The controller's destructor only removes the
        // display link, so releasing it without dismissing would leave the engine paused.
        m_MovieController->Dismiss();
        m_MovieController.reset();
    }
    s_MovieIsPlaying = false;
}

void VeltoStopVideoIfPlaying()
{
    if (MoviePlayerContext* context = MoviePlayerContext::CurrentPlayingContext())
        context->Stop();
}

bool MovieTakesWindowTouch(bool ended)
{
    MoviePlayerContext* context = MoviePlayerContext::CurrentPlayingContext();
    // Between InitAndPlay and the queued start there is a context but no controller, and touches
    // still go to the game.
    if (context == nullptr || context->GetMovieController() == nullptr)
        return false;
    if (CancelMovieView* cancel = context->GetAuxView())
    {
        // Only the end of a touch stops the movie; earlier phases are just kept from the game.
        // This call destroys the cancel view, so the pointer must not be used after it.
        if (ended)
            cancel->TouchesEnded();
        return true;
    }
    context->GetMovieController()->TouchesBegan();
    return true;
}

void IVeltoEngine::StopVideoIfPlaying()
{
    VeltoStopVideoIfPlaying();
}
