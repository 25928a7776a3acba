// Placeholder managers: the list of identifiers and their registration.
#include "Runtime/Misc/Placeholders/PlaceholderManagers.h"

#include "Runtime/Camera/Scene.h"

// Slots 17 to 19: the per-level managers (20 and 21 are the lightmap and navigation settings).
const int kPlaceholderLevelManagerClassIDs[3] = {
    kSceneSettingsClassID,
    kRenderSettingsClassID,
    kHaloManagerClassID,
};

namespace
{
template<int ClassID>
void RegisterLevel()
{
    RegisterInitializeClassCallback(ClassID, &RegisterClassWithSuper<PlaceholderLevelManager<ClassID>>, nullptr,
                                    nullptr, nullptr);
}
}  // namespace

void RegisterClass_PlaceholderManagers()
{
    // The scene registry lives as long as the scene-settings class.
    RegisterInitializeClassCallback(kSceneSettingsClassID,
                                    &RegisterClassWithSuper<PlaceholderLevelManager<kSceneSettingsClassID>>,
                                    &Velto::Scene::InitializeClass, nullptr, &Velto::Scene::CleanupClass);
    RegisterLevel<kRenderSettingsClassID>();
    RegisterLevel<kHaloManagerClassID>();
}
