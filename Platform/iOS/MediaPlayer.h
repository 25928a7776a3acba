// The platform's media player stand-in: assets made from URLs and probed on the main queue, and a player
// whose current time runs on the shared clock while its rate is not zero. Movie sound is not played.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Platform/iOS/MediaReader.h"

namespace ios
{
// Posted when the audio route changes (headphones unplugged); the players pause, as the device's do.
extern const char* const kAudioSessionRouteChangeNotification;

struct MediaAsset
{
    std::string url;
    std::string path;     // the file, for file URLs
    bool isFile = false;
    bool loaded = false;  // the keys were loaded
    bool failed = false;  // loading them failed: `error` says why
    bool playable = false;
    std::string error;
    std::string failureReason;
    MediaInfo info;
};

// An asset for the URL ("file://…", a plain path, or a network URL); null when none can be made (empty).
std::shared_ptr<MediaAsset> MakeMediaAsset(const std::string& url);
// Loads the asset's "tracks" and "playable" values, then runs `done` on the main run loop. A network
// asset is playable and has no known tracks (this machine does not fetch it).
void LoadMediaAssetAsync(const std::shared_ptr<MediaAsset>& asset, std::function<void()> done);

// The time base players use: microseconds.
const int32_t kMediaPlayerTimescale = 1000000;

class MediaPlayer
{
public:
    MediaPlayer();
    ~MediaPlayer();

    void ReplaceCurrentItem(const std::shared_ptr<MediaAsset>& asset);
    const std::shared_ptr<MediaAsset>& GetCurrentItem() const { return m_Item; }
    void Play() { SetRate(1.0); }
    void Pause() { SetRate(0.0); }
    double GetRate() const { return m_Rate; }
    void SetRate(double rate);
    // The item's time now, held at its duration when one is known.
    MediaTime GetCurrentTime() const;
    void Seek(const MediaTime& time);
    // The item's end has been reached while playing.
    bool IsAtEnd() const;
    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume) { m_Volume = volume; }

private:
    double Elapsed() const;
    std::shared_ptr<MediaAsset> m_Item;
    double m_Rate = 0.0;
    double m_Base = 0.0;    // item seconds at the anchor
    double m_Anchor = 0.0;  // clock seconds when the rate or time last changed
    float m_Volume = 1.0f;
};
} // namespace ios
