// The media player stand-in over the media layer's probe and the shared clock.
#include "Platform/iOS/MediaPlayer.h"

#include <algorithm>

#include "Platform/iOS/NotificationCenter.h"
#include "Platform/iOS/RunLoop.h"
#include "Runtime/Utilities/PlatformClock.h"

namespace ios
{
const char* const kAudioSessionRouteChangeNotification = "AVAudioSessionRouteChangeNotification";

std::shared_ptr<MediaAsset> MakeMediaAsset(const std::string& url)
{
    if (url.empty())
        return nullptr;
    auto asset = std::make_shared<MediaAsset>();
    asset->url = url;
    const std::string filePrefix = "file://";
    if (url.compare(0, filePrefix.size(), filePrefix) == 0)
    {
        asset->isFile = true;
        asset->path = url.substr(filePrefix.size());
    }
    else if (url.find("://") == std::string::npos)
    {
        asset->isFile = true;
        asset->path = url;
    }
    return asset;
}

void LoadMediaAssetAsync(const std::shared_ptr<MediaAsset>& asset, std::function<void()> done)
{
    // The lambda holds its own reference, so the asset survives even if the caller lets go of it
    // before the task runs.
    RunLoop::Main().Post([asset, done = std::move(done)] {
        if (asset->isFile)
        {
            std::string error;
            if (ProbeMedia(asset->path, asset->info, error))
                asset->playable = true;
            else
            {
                asset->failed = true;
                asset->error = "The operation could not be completed";
                asset->failureReason = error;
            }
        }
        else
            asset->playable = true;
        // Set after a failure too: it means that loading has finished, and `failed` or `playable`
        // tells how.
        asset->loaded = true;
        done();
    });
}

MediaPlayer::MediaPlayer()
{
    // Unplugging headphones pauses the player; whoever plays decides whether to go on.
    NotificationCenter::Default().AddObserver(this, kAudioSessionRouteChangeNotification,
                                              [this](const Notification&) { Pause(); });
}

MediaPlayer::~MediaPlayer()
{
    // The handler registered in the constructor captures `this`, so it must not outlive the
    // player.
    NotificationCenter::Default().RemoveObserver(this);
}

// The rate is kept, so a player that is running starts the new item at once from zero.
void MediaPlayer::ReplaceCurrentItem(const std::shared_ptr<MediaAsset>& asset)
{
    m_Item = asset;
    m_Base = 0.0;
    m_Anchor = GetTimeSinceStartup();
}

// Position is computed on demand, not ticked. With base 10, anchor 100 and rate 1, a clock of
// 103.5 gives 13.5, or 12 if the item lasts 12 seconds.
double MediaPlayer::Elapsed() const
{
    double seconds = m_Base + (GetTimeSinceStartup() - m_Anchor) * m_Rate;
    if (m_Item != nullptr && m_Item->info.duration.IsValid())
        seconds = std::min(seconds, m_Item->info.duration.GetSeconds());
    return std::max(0.0, seconds);
}

void MediaPlayer::SetRate(double rate)
{
    // Must come before the anchor and rate change, since Elapsed uses the old ones to settle the
    // time played so far.
    m_Base = Elapsed();
    m_Anchor = GetTimeSinceStartup();
    m_Rate = rate;
}

MediaTime MediaPlayer::GetCurrentTime() const
{
    return MediaTime::Seconds(Elapsed(), kMediaPlayerTimescale);
}

void MediaPlayer::Seek(const MediaTime& time)
{
    // Only the lower end is clamped here; Elapsed applies the duration. An invalid time seeks to
    // zero.
    m_Base = std::max(0.0, time.GetSeconds());
    m_Anchor = GetTimeSinceStartup();
}

// The rate is not consulted, so a player paused at the end also counts. With no known duration the
// answer is false.
bool MediaPlayer::IsAtEnd() const
{
    return m_Item != nullptr && m_Item->info.duration.IsValid() &&
           Elapsed() >= m_Item->info.duration.GetSeconds();
}
} // namespace ios
