// SceneSettings: the per-level manager (slot 17) carrying the level's baked occlusion data, the
// renderers its objects stand for and the portals its gates stand for. Its class hooks own the scene
// registry's lifetime. Stored occlusion bytes the occlusion kit refuses are dropped with a warning.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/SerializeUtility.h"

class Renderer;
class OcclusionPortal;

template<>
const char* PPtrTypeString<Renderer>();
template<>
const char* PPtrTypeString<OcclusionPortal>();

class SceneSettings : public LevelGameManager
{
public:
    typedef LevelGameManager Super;
    SceneSettings(ObjectMemLabel label, ObjectCreationMode mode);
    ~SceneSettings() override;

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kSceneSettingsClassID; }
    int GetClassIDVirtualInternal() const override { return kSceneSettingsClassID; }

    static void InitializeClass();
    static void CleanupClass();
    // The scene rebuilds its occlusion setup from these settings before the next camera renders.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    const UmbraTomeData& GetUmbraTome() const { return m_UmbraTome; }
    const dynamic_array<PPtr<Renderer>>& GetPVSObjects() const { return m_PVSObjectsArray; }
    const dynamic_array<PPtr<OcclusionPortal>>& GetPVSPortals() const { return m_PVSPortalsArray; }
    dynamic_array<PPtr<Renderer>>& GetPVSObjects() { return m_PVSObjectsArray; }
    dynamic_array<PPtr<OcclusionPortal>>& GetPVSPortals() { return m_PVSPortalsArray; }
    // Takes baked occlusion bytes as a read does, without its warning (the data builder's way in): the
    // kit's data when it loads them, else they are kept only to be written back unchanged.
    void SetOcclusionData(const uint8_t* bytes, size_t size);

private:
    void ReleaseOcclusionData();
    void LoadOcclusionBytes(const uint8_t* bytes, size_t size, bool warn);

    UmbraTomeData m_UmbraTome;
    // Occlusion bytes the kit refused: not used, but written back as they came rather than lost.
    dynamic_array<uint8_t> m_RefusedBytes;
    dynamic_array<PPtr<Renderer>> m_PVSObjectsArray;
    dynamic_array<PPtr<OcclusionPortal>> m_PVSPortalsArray;
};

// Manager-context slot 17; null while no level is loaded.
SceneSettings* GetSceneSettingsPtr();
SceneSettings& GetSceneSettings();

void RegisterClass_SceneSettings();
