// Placeholder managers: the list of identifiers and their registration.
#include "Runtime/Misc/Placeholders/PlaceholderManagers.h"

#include "Runtime/Camera/Scene.h"

// Slot 17: the scene settings (18 and 19 are the render settings and the halo manager, 20 and 21 the
// lightmap and navigation settings).
const int kPlaceholderLevelManagerClassIDs[1] = {
    kSceneSettingsClassID,
};

void RegisterClass_PlaceholderManagers()
{
    // The scene registry lives as long as the scene-settings class.
    RegisterInitializeClassCallback(kSceneSettingsClassID,
                                    &RegisterClassWithSuper<PlaceholderLevelManager<kSceneSettingsClassID>>,
                                    &Velto::Scene::InitializeClass, nullptr, &Velto::Scene::CleanupClass);
}
