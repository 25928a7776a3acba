// The video player: plays a movie file with the platform's media player and, playing to a texture, reads
// its frames in step with the playback clock and samples them into a texture; it can also play into a view.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Classes/Video/VideoSampling.h"
#include "Platform/iOS/MediaPlayer.h"
#include "Platform/iOS/MediaReader.h"

namespace ios
{
class DisplayLink;
}

class VideoPlayerDelegate
{
public:
    virtual ~VideoPlayerDelegate() = default;
    virtual void OnPlayerReady() = 0;
    virtual void OnPlayerDidFinishPlayingVideo() = 0;
};

class VideoPlayer;

// A view whose layer shows a player.
struct VideoPlayerView
{
    VideoPlayer* player = nullptr;
};

class VideoPlayer
{
public:
    VideoPlayer();
    ~VideoPlayer();

    static bool CanPlayToTexture(const std::string& url);
    // False when no asset can be made from the URL; else the asset loads and is prepared on the main queue.
    bool LoadVideo(const std::string& url);
    bool PlayToView(VideoPlayerView* view) { return Play(view); }
    bool PlayToTexture() { return Play(nullptr); }
    bool IsPlaying() const;
    void Pause();
    void Resume();
    void Rewind() { SeekToTimestamp(ios::MediaTime{0, 1}); }
    // Whole seconds: the time is made with timescale 1.
    void SeekTo(float seconds) { SeekToTimestamp(ios::MediaTime{int64_t(seconds), 1}); }
    void SeekToTimestamp(const ios::MediaTime& time);
    // The texture of the frame due now; 0 when not reading.
    intptr_t CurFrameTexture();
    bool SetAudioVolume(float volume);
    bool ReadyToPlay() const { return m_PlayerReady; }
    void GetVideoSize(double* width, double* height) const;
    ios::MediaTime Duration() const { return m_Duration; }
    double DurationSeconds() const { return m_Duration.IsValid() ? m_Duration.GetSeconds() : 0.0; }
    void UnloadPlayer();
    VideoPlayerDelegate* GetDelegate() const { return m_Delegate; }
    void SetDelegate(VideoPlayerDelegate* delegate) { m_Delegate = delegate; }

    // Error lines: "[category]Error: description", then the failure reason.
    static void ReportError(const std::string& description, const std::string& reason, const char* category);
    static void ReportErrorWithString(const char* text, const char* category);

    // Tests: samples read from the reader since it was prepared; the platform player.
    int GetSamplesRead() const { return m_Reader != nullptr ? m_Reader->GetFramesRead() : 0; }
    ios::MediaPlayer* GetPlatformPlayer() const { return m_Player.get(); }

private:
    void PrepareAsset(const std::shared_ptr<ios::MediaAsset>& asset);
    void ItemStatusReady();
    bool Play(VideoPlayerView* view);
    bool PrepareReader(const ios::MediaTime& start);
    void CleanupCVTextureCache();
    void CleanupAssetReader();
    void CleanupPlayer();
    void WatchForEnd();

    VideoPlayerDelegate* m_Delegate = nullptr;
    std::shared_ptr<ios::MediaAsset> m_PlayerItem;
    std::unique_ptr<ios::MediaPlayer> m_Player;
    std::unique_ptr<ios::MediaFrameReader> m_Reader;
    PixelBuffer m_SampleBuffer;
    CMVideoSampling m_VideoSampling{};
    ios::MediaTime m_Duration, m_CurTime, m_CurFrameTimestamp, m_LastFrameTimestamp;
    double m_VideoWidth = 0.0, m_VideoHeight = 0.0;
    bool m_PlayerReady = false, m_AssetReady = false, m_ItemReady = false;
    bool m_SamplingInitialized = false;
    std::unique_ptr<ios::DisplayLink> m_EndWatch;
    std::shared_ptr<bool> m_Alive;
};

// Set on every audio route change; read on every frame request.
bool VideoPlayerAudioRouteChanged();
void ResetVideoPlayerAudioRoute();
