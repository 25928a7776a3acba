// What cameras read of the quality level and the player settings, answered by the player module.
#include "Runtime/Misc/Settings/CameraSettingsPlayer.h"

#include "Runtime/Camera/CameraServices.h"
#include "Runtime/Misc/Settings/PlayerSettings.h"
#include "Runtime/Misc/Settings/QualitySettings.h"

namespace
{
class PlayerCameraSettings : public CameraSettings
{
public:
    int GetQualityAntiAliasing() override
    {
        const QualitySettings* quality = GetQualitySettingsPtr();
        return quality != nullptr ? quality->GetCurrent().antiAliasing : 0;
    }
    bool GetQualitySoftParticles() override
    {
        const QualitySettings* quality = GetQualitySettingsPtr();
        return quality != nullptr && quality->GetCurrent().softParticles;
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
