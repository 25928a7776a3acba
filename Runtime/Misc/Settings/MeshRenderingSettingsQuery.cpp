// The mesh renderer's and skinning's view of the settings managers: dynamic batching, the current quality
// level's bones per vertex and GPU skinning, each from its manager when loaded, else the default.
#include "Runtime/Misc/Settings/MeshRenderingSettingsQuery.h"

#include "Runtime/Filters/Mesh/MeshRenderingSettings.h"
#include "Runtime/Misc/Settings/BuildSettings.h"
#include "Runtime/Misc/Settings/PlayerSettings.h"
#include "Runtime/Misc/Settings/QualitySettings.h"

namespace
{
MeshRenderingSettings QueryMeshRenderingSettings()
{
    MeshRenderingSettings settings;
    if (BuildSettings* build = GetBuildSettingsPtr())
        settings.enableDynamicBatching = build->enableDynamicBatching;
    if (QualitySettings* quality = GetQualitySettingsPtr())
        if (quality->GetQualitySettingsCount() > 0)
            settings.blendWeights = quality->GetCurrent().blendWeights;
    if (PlayerSettings* player = GetPlayerSettingsPtr())
        settings.gpuSkinning = player->gpuSkinning;
    return settings;
}
} // namespace

void InstallMeshRenderingSettingsQuery()
{
    SetMeshRenderingSettingsQuery(&QueryMeshRenderingSettings);
}
