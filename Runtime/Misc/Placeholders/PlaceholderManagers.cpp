// Placeholder managers: the list of identifiers and their registration.
#include "Runtime/Misc/Placeholders/PlaceholderManagers.h"

// Slots 1 (input), 3 (audio), 4 (script mapper), 6 (graphics settings), 9 (physics), 15 (navigation
// layers).
const int kPlaceholderGlobalManagerClassIDs[6] = {
    kInputManagerClassID,   kAudioManagerClassID,  kScriptMapperClassID, kGraphicsSettingsClassID,
    kPhysicsManagerClassID, kNavMeshLayersClassID,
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
    RegisterGlobal<kPhysicsManagerClassID>();
    RegisterGlobal<kNavMeshLayersClassID>();
    RegisterLevel<kSceneSettingsClassID>();
    RegisterLevel<kRenderSettingsClassID>();
    RegisterLevel<kHaloManagerClassID>();
    RegisterLevel<kNavMeshSettingsClassID>();
}
