// LightmapSettings: stored form, mode names and the appending of another level's lightmaps.
#include "Runtime/Camera/LightmapSettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/SerializeUtility.h"

const char* const LightmapSettings::kLightmapsModeNames[kLightmapsModeCount] = {
    "Single Lightmaps", "Dual Lightmaps", "Directional Lightmaps", "RNM"};

const char* LightmapSettings::GetLightmapsModeName(int mode)
{
    return mode >= 0 && mode < kLightmapsModeCount ? kLightmapsModeNames[mode] : "Unknown";
}

void LightmapSettings::AppendLightmaps(const std::vector<LightmapData>& lightmaps)
{
    m_Lightmaps.insert(m_Lightmaps.end(), lightmaps.begin(), lightmaps.end());
}

template<class TransferFunction>
void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
}

IMPLEMENT_OBJECT_SERIALIZE(LightmapSettings)

LightmapSettings* GetLightmapSettingsPtr()
{
    Object* manager = GetManagerPtrFromContext(kLightmapSettings);
    return manager != nullptr && manager->IsDerivedFrom(kLightmapSettingsClassID)
               ? static_cast<LightmapSettings*>(manager)
               : nullptr;
}

void RegisterClass_LightmapSettings()
{
    RegisterInitializeClassCallback(kLightmapSettingsClassID, &RegisterClassWithSuper<LightmapSettings>, nullptr,
                                    nullptr, nullptr);
}
