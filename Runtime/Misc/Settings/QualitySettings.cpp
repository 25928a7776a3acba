// QualitySettings: the default levels, range checks, the stored layout and applying a level.
#include "Runtime/Misc/Settings/QualitySettings.h"

#include <algorithm>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Interfaces/IQualityTargets.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/UserDefaultsPlayerPrefs.h"

namespace
{
// Fills, repairs, stores and applies the list of quality levels. Reset copies a built-in table
// into the list, CheckConsistency brings the list and the current index into a usable shape, and
// AwakeFromLoad picks the index from a saved preference and then calls ApplySettings. Applying
// reads the current level and pushes its limits to the quality targets; the costlier resolution
// request is made only when the caller allows it and the change calls for it. Reading the current
// level relies on a non-empty list and an index inside it, so repair has to come before apply.
const TransferMetaFlags kMetaSettingsField = static_cast<TransferMetaFlags>(0x800);
const TransferMetaFlags kMetaSettingsFieldHidden = static_cast<TransferMetaFlags>(0x801);
const int kDefaultQualityLevel = 3;

// 1, 2 or 4: 3 becomes 2, below 1 becomes 1, above 4 becomes 4.
int ClampToOneTwoFour(int value)
{
    if (value <= 1)
        return 1;
    if (value < 4)
        return 2;
    return 4;
}

// Rounds down to 0, 2, 4 or 8: 1 becomes 0, 3 becomes 2, 6 becomes 4 and 16 becomes 8.
int ClampAntiAliasing(int value)
{
    if (value <= 1)
        return 0;
    if (value < 4)
        return 2;
    if (value < 8)
        return 4;
    return 8;
}

// The upper bound is applied last and so wins when the range is empty: with low 0 and high -1 the
// result is -1. Callers that clamp an index to a count minus one therefore need at least one
// element.
int ClampInt(int value, int low, int high)
{
    return std::min(std::max(value, low), high);
}

// One row of the default table. It has no column for shadowProjection or maximumLODLevel, so
// levels built from it keep the initial values 1 and 0 from QualitySetting.
struct DefaultLevel
{
    const char* name;
    int pixelLights, shadows, shadowResolution, cascades;
    float shadowDistance;
    int blendWeights, textureQuality, anisotropic, antiAliasing;
    bool softParticles, softVegetation;
    int vSync;
    float lodBias;
    int raycastBudget;
};

// Rows are filled by position, so their values must follow the field order of DefaultLevel. The
// row number becomes the level index, and kDefaultQualityLevel (3) means "Good"; inserting a row
// before it would silently change the default.
const DefaultLevel kDefaultLevels[] = {
    {"Fastest", 0, 0, 0, 1, 15.0f, 1, 1, 0, 0, false, false, 0, 0.3f, 4},
    {"Fast", 0, 0, 0, 1, 20.0f, 2, 0, 0, 0, false, false, 0, 0.4f, 16},
    {"Simple", 1, 1, 0, 1, 20.0f, 2, 0, 1, 0, false, false, 0, 0.7f, 64},
    {"Good", 2, 2, 1, 2, 40.0f, 2, 0, 1, 0, false, true, 1, 1.0f, 256},
    {"Beautiful", 3, 2, 2, 2, 70.0f, 4, 0, 2, 2, true, true, 1, 1.5f, 1024},
    {"Fantastic", 4, 2, 2, 4, 150.0f, 4, 0, 2, 2, true, true, 1, 2.0f, 4096},
};
}  // namespace

template<class TransferFunction>
void QualitySetting::Transfer(TransferFunction& transfer)
{
    // The names, types and sequence of the calls below form the stored layout of a level. Changing
    // them affects data already stored as version 2.
    transfer.SetVersion(2);
    transfer.Transfer(name, "name", kMetaSettingsField);
    transfer.Transfer(pixelLightCount, "pixelLightCount", kMetaSettingsField);
    transfer.Transfer(shadows, "shadows", kMetaSettingsField);
    transfer.Transfer(shadowResolution, "shadowResolution", kMetaSettingsField);
    transfer.Transfer(shadowProjection, "shadowProjection", kMetaSettingsField);
    transfer.Transfer(shadowCascades, "shadowCascades", kMetaSettingsField);
    transfer.Transfer(shadowDistance, "shadowDistance", kMetaSettingsField);
    transfer.Transfer(blendWeights, "blendWeights", kMetaSettingsField);
    transfer.Transfer(textureQuality, "textureQuality", kMetaSettingsField);
    transfer.Transfer(anisotropicTextures, "anisotropicTextures", kMetaSettingsField);
    transfer.Transfer(antiAliasing, "antiAliasing", kMetaSettingsField);
    transfer.Transfer(softParticles, "softParticles", kMetaSettingsField);
    transfer.Transfer(softVegetation, "softVegetation", kMetaSettingsFieldHidden);
    // The two flags before this take less room than an int, so padding is needed to put vSyncCount
    // back on an aligned position. Another flag belongs before this call, not after it.
    transfer.Align();
    transfer.Transfer(vSyncCount, "vSyncCount", kMetaSettingsField);
    transfer.Transfer(lodBias, "lodBias", kMetaSettingsField);
    transfer.Transfer(maximumLODLevel, "maximumLODLevel", kMetaSettingsField);
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget", kMetaSettingsField);
    transfer.Align();
}

void QualitySetting::CheckConsistency()
{
    pixelLightCount = std::max(pixelLightCount, 0);
    shadows = ClampInt(shadows, 0, 2);
    shadowResolution = ClampInt(shadowResolution, 0, 3);
    shadowProjection = ClampInt(shadowProjection, 0, 1);
    shadowCascades = ClampToOneTwoFour(shadowCascades);
    // Written as a negated comparison so that NaN, which fails every ordered comparison, also ends
    // up as 0. A plain test for less than 0 would let it through.
    if (!(shadowDistance >= 0.0f))
        shadowDistance = 0.0f;
    blendWeights = ClampToOneTwoFour(blendWeights);
    textureQuality = ClampInt(textureQuality, 0, 10);
    anisotropicTextures = ClampInt(anisotropicTextures, 0, 3);
    antiAliasing = ClampAntiAliasing(antiAliasing);
    vSyncCount = ClampInt(vSyncCount, 0, 2);
    // NaN and negative values become 0 here, as for the shadow distance.
    if (!(lodBias > 0.0f))
        lodBias = 0.0f;
    maximumLODLevel = ClampInt(maximumLODLevel, 0, 7);
}

QualitySettings::QualitySettings(ObjectMemLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_StrippedMaximumLODLevel(0), m_CurrentQuality(0)
{
}

// Replaces whatever the list held, so calling it twice still leaves six levels, not twelve.
void QualitySettings::InitializeDefaultQualitySettings(std::vector<QualitySetting>& levels)
{
    levels.clear();
    for (const DefaultLevel& d : kDefaultLevels)
    {
        QualitySetting level;
        level.name = d.name;
        level.pixelLightCount = d.pixelLights;
        level.shadows = d.shadows;
        level.shadowResolution = d.shadowResolution;
        level.shadowCascades = d.cascades;
        level.shadowDistance = d.shadowDistance;
        level.blendWeights = d.blendWeights;
        level.textureQuality = d.textureQuality;
        level.anisotropicTextures = d.anisotropic;
        level.antiAliasing = d.antiAliasing;
        level.softParticles = d.softParticles;
        level.softVegetation = d.softVegetation;
        level.vSyncCount = d.vSync;
        level.lodBias = d.lodBias;
        level.particleRaycastBudget = d.raycastBudget;
        levels.push_back(level);
    }
}

template<class TransferFunction>
void QualitySettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality", kMetaSettingsField);
    transfer.Transfer(m_QualitySettings, "m_QualitySettings", kMetaSettingsField);
    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
}

IMPLEMENT_OBJECT_SERIALIZE(QualitySettings)

void QualitySettings::Reset()
{
    Super::Reset();
    InitializeDefaultQualitySettings(m_QualitySettings);
    m_CurrentQuality = kDefaultQualityLevel;
}

void QualitySettings::CheckConsistency()
{
    Super::CheckConsistency();
    // An empty list gets just the "Good" level, not the whole table. This must happen before the
    // index is clamped, because a count of 0 would turn the index into -1.
    if (m_QualitySettings.empty())
    {
        std::vector<QualitySetting> defaults;
        InitializeDefaultQualitySettings(defaults);
        m_QualitySettings.push_back(defaults[kDefaultQualityLevel]);
    }
    for (QualitySetting& level : m_QualitySettings)
        level.CheckConsistency();
    // With six levels an index of 8 becomes 5. After the single-level fallback above, a stored
    // index of 3 becomes 0.
    m_CurrentQuality = ClampInt(m_CurrentQuality, 0, GetQualitySettingsCount() - 1);
}

void QualitySettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // A manager made from code without Reset still needs a level to read.
    if (m_QualitySettings.empty())
        CheckConsistency();
    // The saved preference wins over the stored index, which only serves as the fallback value.
    // The preference may date from a longer list, hence the clamp: 9 with six levels gives 5.
    const int preferred = PlayerPrefs::GetInt("VeltoGraphicsQuality", m_CurrentQuality);
    m_CurrentQuality = ClampInt(preferred, 0, GetQualitySettingsCount() - 1);
    // Passing false means that loading the manager does not request a resolution change, whatever
    // the level's anti-aliasing or vertical sync.
    ApplySettings(-1, false);
}

// Works on the level that is already current; previousIndex only helps decide whether the
// expensive part is needed. The caller must therefore set the new index first and pass the old
// one.
void QualitySettings::ApplySettings(int previousIndex, bool applyExpensiveChanges)
{
    const QualitySetting& level = GetCurrent();
    IQualityTargets* targets = GetIQualityTargets();
    if (targets)
    {
        targets->SetAnisoLimit(level.anisotropicTextures);
        targets->SetMasterTextureLimit(level.textureQuality, true);
        targets->SetLODBias(level.lodBias);
    }
    // While the world is playing, the manager-wide value is a lower bound: a level asking for 0
    // with m_StrippedMaximumLODLevel at 2 sends 2. Otherwise the level's own value is sent.
    int maximumLOD = level.maximumLODLevel;
    if (IsWorldPlaying())
        maximumLOD = std::max(maximumLOD, m_StrippedMaximumLODLevel);
    if (targets)
        targets->SetMaximumLODLevel(maximumLOD);

    // An unknown previous level is treated as different, so the expensive settings are applied.
    if (!applyExpensiveChanges)
        return;
    // The range test also protects the lookups below, which are skipped when the index is unknown.
    // Going from "Good" to "Beautiful" changes anti-aliasing from 0 to 2 and makes the request;
    // "Beautiful" to "Fantastic" keeps 2 and 1 and makes none.
    const bool known = previousIndex >= 0 && previousIndex < GetQualitySettingsCount();
    if (!known || m_QualitySettings[previousIndex].antiAliasing != level.antiAliasing ||
        m_QualitySettings[previousIndex].vSyncCount != level.vSyncCount)
        ApplyExpensiveSettings();
}

void QualitySettings::ApplyExpensiveSettings()
{
    if (IQualityTargets* targets = GetIQualityTargets())
        targets->RequestCurrentResolution();
}

// Dereferences the manager without a check, so it may only be used once the manager exists.
// GetQualitySettingsPtr suits callers that can run earlier.
QualitySettings& GetQualitySettings()
{
    return *static_cast<QualitySettings*>(GetManagerFromContext(kQualitySettings));
}

QualitySettings* GetQualitySettingsPtr()
{
    return static_cast<QualitySettings*>(GetManagerPtrFromContext(kQualitySettings));
}

void RegisterClass_QualitySettings()
{
    RegisterInitializeClassCallback(kQualitySettingsClassID, &RegisterClassWithSuper<QualitySettings>,
                                    &QualitySettings::InitializeClass, nullptr, &QualitySettings::CleanupClass);
}
