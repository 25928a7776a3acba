// Placeholder managers: the list of identifiers and their registration.
#include "Runtime/Misc/Placeholders/PlaceholderManagers.h"

// Slots 1 (input), 3 (audio), 4 (script mapper), 6 (graphics settings), 15 (navigation layers), 16 (2D
// physics).
const int kPlaceholderGlobalManagerClassIDs[6] = {
    kInputManagerClassID,  kAudioManagerClassID,  kScriptMapperClassID,
    kGraphicsSettingsClassID, kNavMeshLayersClassID, kPhysics2DSettingsClassID,
};

// Slots 17 to 21 but 20 (the lightmap settings): the per-level managers.
const int kPlaceholderLevelManagerClassIDs[4] = {
    kSceneSettingsClassID, kRenderSettingsClassID, kHaloManagerClassID, kNavMeshSettingsClassID,
};

namespace
{
template<int ClassID>
void RegisterGlobal()
{
    RegisterInitializeClassCallback(ClassID, &RegisterClassWithSuper<PlaceholderGlobalManager<ClassID>>, nullptr,
                                    nullptr, nullptr);
}

template<int ClassID>
void RegisterLevel()
{
    RegisterInitializeClassCallback(ClassID, &RegisterClassWithSuper<PlaceholderLevelManager<ClassID>>, nullptr,
                                    nullptr, nullptr);
}
}  // namespace

void RegisterClass_PlaceholderManagers()
{
    RegisterGlobal<kInputManagerClassID>();
    RegisterGlobal<kAudioManagerClassID>();
    RegisterGlobal<kScriptMapperClassID>();
    RegisterGlobal<kGraphicsSettingsClassID>();
    RegisterGlobal<kNavMeshLayersClassID>();
    RegisterGlobal<kPhysics2DSettingsClassID>();
    RegisterLevel<kSceneSettingsClassID>();
    RegisterLevel<kRenderSettingsClassID>();
    RegisterLevel<kHaloManagerClassID>();
    RegisterLevel<kNavMeshSettingsClassID>();
}
