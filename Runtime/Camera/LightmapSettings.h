// LightmapSettings: the level manager holding the scene's lightmaps and their mode (the part of the
// lighting settings that loading and level merging use).
#pragma once

#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Serialize/SerializeTraits.h"

class LightProbes;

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
    // At most kMaxLightmaps in all: the excess is dropped with an error; nothing to append changes nothing.
    void AppendLightmaps(const std::vector<LightmapData>& lightmaps);
    int GetLightmapsMode() const { return m_LightmapsMode; }
    void SetLightmapsMode(int mode) { m_LightmapsMode = mode; }
    bool GetUseDualLightmapsInForward() const { return m_LightmapsMode == kDualLightmapsMode && m_UseDualLightmapsInForward; }
    void SetUseDualLightmapsInForward(bool use) { m_UseDualLightmapsInForward = use; }
    int GetBakedColorSpace() const { return m_BakedColorSpace; }

    static constexpr int kMaxLightmaps = 254;
    // Three device texture identifiers per lightmap (lightmap, indirect, third), resolved once per rebuild.
    void Rebuild();
    const std::vector<TextureID>& GetLightmapTextureIDs() const { return m_TextureIDs; }
    int GetTextureIDLightmapCount() const { return int(m_TextureIDs.size() / 3); }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // Null: no probe set can be stored on this platform, but code may set one.
    LightProbes* GetLightProbes() const { return m_LightProbesObject; }
    void SetLightProbes(LightProbes* probes) { m_LightProbesObject = probes; }

private:
    std::vector<TextureID> m_TextureIDs;
    PPtr<Object> m_LightProbes;
    LightProbes* m_LightProbesObject = nullptr;
    std::vector<LightmapData> m_Lightmaps;
    int m_LightmapsMode = kDualLightmapsMode;
    int m_BakedColorSpace = 0;
    bool m_UseDualLightmapsInForward = false;
};

// Manager-context slot 20; null while no level is loaded.
LightmapSettings* GetLightmapSettingsPtr();

void RegisterClass_LightmapSettings();
