// LightmapSettings: the level manager holding the scene's lightmaps and their mode (the part of the
// lighting settings that loading and level merging use).
#pragma once

#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"

// One lightmap slot: the lightmap and, for dual lightmaps, its indirect companion.
struct LightmapData
{
    PPtr<Object> m_Lightmap;
    PPtr<Object> m_IndirectLightmap;

    DECLARE_SERIALIZE(LightmapData)
};

template<class TransferFunction>
void LightmapData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Lightmap, "m_Lightmap");
    transfer.Transfer(m_IndirectLightmap, "m_IndirectLightmap");
}

class LightmapSettings : public LevelGameManager
{
public:
    typedef LevelGameManager Super;
    LightmapSettings(ObjectMemLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kLightmapSettingsClassID; }
    int GetClassIDVirtualInternal() const override { return kLightmapSettingsClassID; }

    enum LightmapsMode
    {
        kSingleLightmapsMode = 0,
        kDualLightmapsMode = 1,
        kDirectionalLightmapsMode = 2,
        kRNMMode = 3,
        kLightmapsModeCount = 4,
    };
    static const char* const kLightmapsModeNames[kLightmapsModeCount];
    // The name of a mode; "Unknown" outside the table.
    static const char* GetLightmapsModeName(int mode);

    const std::vector<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    void SetLightmaps(const std::vector<LightmapData>& lightmaps) { m_Lightmaps = lightmaps; }
    void AppendLightmaps(const std::vector<LightmapData>& lightmaps);
    int GetLightmapsMode() const { return m_LightmapsMode; }
    void SetLightmapsMode(int mode) { m_LightmapsMode = mode; }

private:
    std::vector<LightmapData> m_Lightmaps;
    int m_LightmapsMode = kDualLightmapsMode;
};

// Manager-context slot 20; null while no level is loaded.
LightmapSettings* GetLightmapSettingsPtr();

void RegisterClass_LightmapSettings();
