// What cameras read of the quality level and the player settings, answered by the player module.
#include "Runtime/Misc/Settings/CameraSettingsPlayer.h"

#include "Runtime/Camera/CameraServices.h"
#include "Runtime/Misc/Settings/PlayerSettings.h"
#include "Runtime/Misc/Settings/QualitySettings.h"

namespace
{
// The current quality level, or null when there are no settings or no such level (tools and tests
// render without them).
const QualitySetting* CurrentLevel()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    if (quality == nullptr || quality->GetCurrentIndex() < 0 ||
        quality->GetCurrentIndex() >= quality->GetQualitySettingsCount())
        return nullptr;
    return &quality->GetCurrent();
}

class PlayerCameraSettings : public CameraSettings
{
public:
    int GetQualityAntiAliasing() override
    {
        const QualitySetting* level = CurrentLevel();
        return level != nullptr ? level->antiAliasing : 0;
    }
    bool GetQualitySoftParticles() override
    {
        const QualitySetting* level = CurrentLevel();
        return level != nullptr && level->softParticles;
    }
    int GetPlayerRenderingPath() override
    {
        const PlayerSettings* player = GetPlayerSettingsPtr();
        // Forward without player settings: the path every device of this platform can run.
        return player != nullptr ? player->GetRenderingPathRuntime() : 1;
    }
};
PlayerCameraSettings s_CameraSettings;
} // namespace

void InstallCameraSettings()
{
    SetCameraSettings(&s_CameraSettings);
}
