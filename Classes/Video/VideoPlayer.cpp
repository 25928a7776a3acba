// The video player over the platform's media player stand-in, the media layer's frame reader and video
// sampling.
#include "Classes/Video/VideoPlayer.h"

#include <cstdio>

#include "Platform/iOS/NotificationCenter.h"
#include "Platform/iOS/RunLoop.h"

namespace
{
// One flag shared by all players: a player's route observer sets it, and CurFrameTexture or
// ResetVideoPlayerAudioRoute clears it.
bool s_AudioRouteChanged = false;
} // namespace

bool VideoPlayerAudioRouteChanged()
{
    return s_AudioRouteChanged;
}

void ResetVideoPlayerAudioRoute()
{
    s_AudioRouteChanged = false;
}

VideoPlayer::VideoPlayer() : m_Alive(std::make_shared<bool>(true)) {}

// The flag drops first: a LoadVideo callback still waiting has captured `this` and must find the
// flag false or expired before it touches the player.
VideoPlayer::~VideoPlayer()
{
    *m_Alive = false;
    UnloadPlayer();
}

bool VideoPlayer::CanPlayToTexture(const std::string& url)
{
    const std::shared_ptr<ios::MediaAsset> asset = ios::MakeMediaAsset(url);
    return asset != nullptr && asset->isFile;
}

bool VideoPlayer::LoadVideo(const std::string& url)
{
    std::shared_ptr<ios::MediaAsset> asset = ios::MakeMediaAsset(url);
    if (asset == nullptr)
        return false;
    // A player gone before the keys load prepares nothing.
    std::weak_ptr<bool> alive = m_Alive;
    ios::LoadMediaAssetAsync(asset, [this, alive, asset] {
        if (!alive.expired() && *alive.lock())
            PrepareAsset(asset);
    });
    return true;
}

void VideoPlayer::ReportError(const std::string& description, const std::string& reason, const char* category)
{
    std::printf("[%s]Error: %s\n", category, description.c_str());
    std::printf("%s\n", reason.c_str());
}

void VideoPlayer::ReportErrorWithString(const char* text, const char* category)
{
    std::printf("[%s]Error: %s\n", category, text);
}

void VideoPlayer::PrepareAsset(const std::shared_ptr<ios::MediaAsset>& asset)
{
    // Both failures return before m_PlayerItem changes, so an earlier video stays loaded and
    // ready; the delegate isn't told.
    if (asset->failed)
    {
        ReportError(asset->error, asset->failureReason, "prepareAsset");
        return;
    }
    if (!asset->playable)
    {
        ReportErrorWithString("Item cannot be played", "prepareAsset");
        return;
    }
    // The previous item goes; the new one is observed from here on.
    m_PlayerItem = asset;
    m_ItemReady = m_AssetReady = m_PlayerReady = false;
    if (m_Player == nullptr)
    {
        m_Player = std::make_unique<ios::MediaPlayer>();
        ios::NotificationCenter::Default().AddObserver(this, ios::kAudioSessionRouteChangeNotification,
                                                       [](const ios::Notification&) { s_AudioRouteChanged = true; });
    }
    if (m_Player->GetCurrentItem() != asset)
        m_Player->ReplaceCurrentItem(asset);
    else
        m_Player->Seek(ios::MediaTime{0, 1});
    // The player's current item (context 2), then the item's status reaching ready (context 1).
    m_ItemReady = true;
    ItemStatusReady();
}

// Takes over the item's size and length and lets Play through by setting m_PlayerReady. That flag
// goes up before the delegate is called, so OnPlayerReady may start playback itself. An item
// without video leaves the old size standing.
void VideoPlayer::ItemStatusReady()
{
    const ios::MediaInfo& info = m_PlayerItem->info;
    if (info.hasVideo)
    {
        m_VideoWidth = info.width;
        m_VideoHeight = info.height;
    }
    m_Duration = info.duration;
    m_AssetReady = true;
    if (m_ItemReady && m_AssetReady)
    {
        m_PlayerReady = true;
        if (m_Delegate != nullptr)
            m_Delegate->OnPlayerReady();
    }
}

bool VideoPlayer::Play(VideoPlayerView* view)
{
    if (!m_PlayerReady)
        return false;
    if (view != nullptr)
        view->player = this;
    else
        PrepareReader(ios::MediaTime{0, 1});
    // With m_CurTime at 0, a frame request made before the clock moves returns early with the last
    // sampled texture, which is 0 on a fresh reader.
    m_CurFrameTimestamp = m_LastFrameTimestamp = ios::MediaTime{0, 1};
    m_CurTime = ios::MediaTime{0, 1};
    m_Player->Play();
    WatchForEnd();
    return true;
}

void VideoPlayer::WatchForEnd()
{
    if (m_EndWatch != nullptr)
        return;
    // The platform posts the item's end on the main queue; a display link looks for it each tick.
    m_EndWatch = std::make_unique<ios::DisplayLink>([this] {
        // Pausing below brings the rate to 0, so later ticks return here and the delegate hears of
        // an end once, until playback starts again.
        if (m_Player == nullptr || !m_Player->IsAtEnd() || m_Player->GetRate() == 0.0)
            return;
        m_Player->Pause();
        if (m_Delegate != nullptr)
            m_Delegate->OnPlayerDidFinishPlayingVideo();
    });
    ios::RunLoop::Main().AddDisplayLink(m_EndWatch.get());
}

bool VideoPlayer::PrepareReader(const ios::MediaTime& start)
{
    if (!m_PlayerReady)
        return false;
    // The old reader is dropped before anything below can fail. Play starts the player whatever
    // the result, and CurFrameTexture then finds no reader and answers 0 instead of frames from
    // the old position.
    CleanupAssetReader();
    if (!m_PlayerItem->isFile)
    {
        ReportErrorWithString("non-file url. no video to texture.", "prepareReader");
        return false;
    }
    auto reader = std::make_unique<ios::MediaFrameReader>();
    std::string error;
    if (!reader->Open(m_PlayerItem->path, start, error))
    {
        ReportErrorWithString(error.c_str(), "prepareReader");
        return false;
    }
    m_Reader = std::move(reader);
    // CMVideoSampling_Initialize overwrites its handles without releasing them, so the old ones
    // must go first; m_SamplingInitialized keeps that release from running on a sampling that was
    // not set up.
    CleanupCVTextureCache();
    CMVideoSampling_Initialize(&m_VideoSampling);
    m_SamplingInitialized = true;
    return true;
}

bool VideoPlayer::IsPlaying() const
{
    return m_PlayerReady && m_Player->GetRate() != 0.0;
}

void VideoPlayer::Pause()
{
    if (IsPlaying())
        m_Player->Pause();
}

// Unlike Play, keeps the reader and the timestamps, so frames go on from where Pause left them.
void VideoPlayer::Resume()
{
    if (m_PlayerReady && !IsPlaying())
        m_Player->Play();
}

void VideoPlayer::SeekToTimestamp(const ios::MediaTime& time)
{
    if (m_Player == nullptr)
        return;
    m_Player->Seek(time);
    // Both timestamps move to the target so that the read loop in CurFrameTexture starts from it
    // in either direction. Left as they were, a seek back from 10 s to 2 s would read no frame
    // until the clock had passed 10 s again.
    m_CurFrameTimestamp = m_LastFrameTimestamp = time;
    m_CurTime = ios::MediaTime();
    // The reader starts again at the target, so the frames follow the new time.
    if (m_Reader != nullptr)
        PrepareReader(time);
}

intptr_t VideoPlayer::CurFrameTexture()
{
    if (m_Reader == nullptr)
        return 0;
    intptr_t result = CMVideoSampling_LastSampledTexture(&m_VideoSampling);
    const ios::MediaTime now = m_Player != nullptr ? m_Player->GetCurrentTime() : ios::MediaTime{0, 1};
    if (s_AudioRouteChanged && m_Player != nullptr && m_Player->GetRate() == 0.0)
    {
        m_Player->SetRate(1.0);
        // Playback has restarted: the route change is handled.
        s_AudioRouteChanged = false;
    }
    if (now == m_CurTime || !m_Reader->IsReading())
        return result;
    m_CurTime = now;
    // Reads on to the first frame later than the clock, or until the reader stops, and samples
    // just the last one read. With frames at 0, 0.1, 0.2 and 0.3 s and the clock at 0.25 s, four
    // are read and the 0.3 s frame is shown; a request at 0.28 s reads nothing and returns the
    // same texture.
    while (m_Reader->IsReading() && m_CurFrameTimestamp <= m_CurTime)
    {
        m_SampleBuffer = m_Reader->CopyNextFrame();
        // No frame is left: the sampled texture is released too, so requests answer 0 until a seek
        // or Play prepares a new reader.
        if (m_SampleBuffer == nullptr)
        {
            CleanupCVTextureCache();
            return 0;
        }
        m_CurFrameTimestamp = m_SampleBuffer->presentationTime;
    }
    if (m_LastFrameTimestamp < m_CurFrameTimestamp)
    {
        m_LastFrameTimestamp = m_CurFrameTimestamp;
        int w = 0, h = 0;
        result = CMVideoSampling_SampleBuffer(&m_VideoSampling, m_SampleBuffer, &w, &h);
        m_VideoWidth = w;
        m_VideoHeight = h;
    }
    return result;
}

bool VideoPlayer::SetAudioVolume(float volume)
{
    if (!m_PlayerReady)
        return false;
    m_Player->SetVolume(volume);
    return true;
}

void VideoPlayer::GetVideoSize(double* width, double* height) const
{
    *width = m_VideoWidth;
    *height = m_VideoHeight;
}

void VideoPlayer::CleanupCVTextureCache()
{
    m_SampleBuffer.reset();
    if (m_SamplingInitialized)
        CMVideoSampling_Uninitialize(&m_VideoSampling);
    m_SamplingInitialized = false;
}

void VideoPlayer::CleanupAssetReader()
{
    if (m_Reader != nullptr)
        m_Reader->Cancel();
    m_Reader.reset();
}

void VideoPlayer::CleanupPlayer()
{
    // The run loop was given a raw pointer, so the link must be taken off it before being
    // destroyed.
    if (m_EndWatch != nullptr)
        ios::RunLoop::Main().RemoveDisplayLink(m_EndWatch.get());
    m_EndWatch.reset();
    ios::NotificationCenter::Default().RemoveObserver(this);
    if (m_Player != nullptr)
        m_Player->Pause();
    m_Player.reset();
    m_PlayerItem.reset();
}

// Also runs from the destructor, on players that never loaded or were already unloaded, so its
// steps test for what they release. The delegate and m_Alive stay, so LoadVideo can be called
// again.
void VideoPlayer::UnloadPlayer()
{
    CleanupCVTextureCache();
    CleanupAssetReader();
    CleanupPlayer();
    m_VideoWidth = m_VideoHeight = 0.0;
    m_Duration = m_CurTime = m_CurFrameTimestamp = m_LastFrameTimestamp = ios::MediaTime();
    m_PlayerReady = m_AssetReady = m_ItemReady = false;
}
