// LightmapSettings: stored form, mode names and the appending of another level's lightmaps.
#include "Runtime/Camera/LightmapSettings.h"

#include <algorithm>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Serialize/SerializeUtility.h"

// Holds the level's lightmap list and mode, and rebuilds the derived texture identifiers whenever
// the list comes in through loading or appending. Transfer reads or writes the stored fields, and
// AwakeFromLoad then calls Rebuild. The free functions look the manager up in the manager context
// and give null when there is none of the right class.
const char* const LightmapSettings::kLightmapsModeNames[kLightmapsModeCount] = {
    "Single Lightmaps", "Dual Lightmaps", "Directional Lightmaps", "RNM"};

const char* LightmapSettings::GetLightmapsModeName(int mode)
{
    return mode >= 0 && mode < kLightmapsModeCount ? kLightmapsModeNames[mode] : "Unknown";
}

void LightmapSettings::AppendLightmaps(const std::vector<LightmapData>& lightmaps)
{
    const int current = int(m_Lightmaps.size());
    const int asked = int(lightmaps.size());
    int count = asked;
    // With 250 lightmaps held and 10 asked for, count becomes 4 and the last 6 are dropped; with
    // 254 held it becomes 0 and the function returns below without a rebuild.
    if (current + asked > kMaxLightmaps)
    {
        count = std::max(kMaxLightmaps - current, 0);
        ErrorString(Format("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. Appending only "
                           "%i lightmaps. Objects that use lightmaps past that limit won't get proper lightmaps.",
                           asked, kMaxLightmaps, count));
    }
    if (count == 0)
        return;
    m_Lightmaps.insert(m_Lightmaps.end(), lightmaps.begin(), lightmaps.begin() + count);
    Rebuild();
}

void LightmapSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The texture identifiers are not among the transferred fields, so they have to be resolved
    // again after each load.
    Rebuild();
}

template<class TransferFunction>
void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LightProbes, "m_LightProbes");
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
    transfer.Transfer(m_BakedColorSpace, "m_BakedColorSpace");
    transfer.Transfer(m_UseDualLightmapsInForward, "m_UseDualLightmapsInForward");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(LightmapSettings)

LightmapSettings* GetLightmapSettingsPtr()
{
    Object* manager = GetManagerPtrFromContext(kLightmapSettings);
    // The class check guards the static_cast, since the context hands back a plain Object.
    return manager != nullptr && manager->IsDerivedFrom(kLightmapSettingsClassID)
               ? static_cast<LightmapSettings*>(manager)
               : nullptr;
}

const LightProbes* GetLevelLightProbes()
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    const LightProbes* probes = settings != nullptr ? settings->GetLightProbes() : nullptr;
    // A probe set without tetrahedra counts as no probes, so callers need only test for null.
    return probes != nullptr && !probes->data.tetrahedra.empty() ? probes : nullptr;
}

void RegisterClass_LightmapSettings()
{
    RegisterInitializeClassCallback(kLightmapSettingsClassID, &RegisterClassWithSuper<LightmapSettings>, nullptr,
                                    nullptr, nullptr);
}
