// QualitySettings: the project's named quality levels and the current one; applying a level pushes
// its texture and LOD limits into the modules that own them.
#pragma once

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"

// Declares the record for one quality level and the manager that owns a list of them plus the
// index of the current one. A level can store itself and clamp its own fields, while the manager
// loads, repairs and applies the list. List and index depend on each other: readers go through
// GetCurrent, which trusts that the index lies inside the list.
struct QualitySetting
{
    // The initial values in this struct match the "Fastest" row of the default table, so a level
    // that is added without further setup starts at the cheapest preset.
    std::string name = "Fastest";
    int pixelLightCount = 0;
    int shadows = 0;
    int shadowResolution = 0;
    int shadowProjection = 1;
    int shadowCascades = 1;
    float shadowDistance = 15.0f;
    int blendWeights = 1;
    int textureQuality = 1;
    int anisotropicTextures = 0;
    int antiAliasing = 0;
    bool softParticles = false;
    bool softVegetation = false;
    int vSyncCount = 0;
    float lodBias = 0.3f;
    int maximumLODLevel = 0;
    int particleRaycastBudget = 4;

    static const char* GetTypeString() { return "QualitySetting"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    // Brings every field into its range.
    void CheckConsistency();
};

class QualitySettings : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    DECLARE_OBJECT_SERIALIZE()

    QualitySettings(ObjectMemLabel label, ObjectCreationMode mode);

    static constexpr int GetClassIDStatic() { return kQualitySettingsClassID; }
    int GetClassIDVirtualInternal() const override { return kQualitySettingsClassID; }

    void Reset() override;
    void CheckConsistency() override;
    // Takes the current level from the "VeltoGraphicsQuality" preference, then applies it.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    static void InitializeClass() {}
    static void CleanupClass() {}

    static void InitializeDefaultQualitySettings(std::vector<QualitySetting>& levels);

    // With the default arguments only the cheap limits are pushed. The expensive part needs
    // applyExpensiveChanges, and a previousIndex of -1 then counts as a change.
    void ApplySettings(int previousIndex = -1, bool applyExpensiveChanges = false);
    void ApplyExpensiveSettings();

    // Does no range check. A newly constructed manager has index 0 and no levels, so this is valid
    // only after Reset, CheckConsistency or AwakeFromLoad has run.
    const QualitySetting& GetCurrent() const { return m_QualitySettings[m_CurrentQuality]; }
    int GetCurrentIndex() const { return m_CurrentQuality; }
    int GetQualitySettingsCount() const { return static_cast<int>(m_QualitySettings.size()); }
    const std::vector<QualitySetting>& GetLevels() const { return m_QualitySettings; }
    // Edits through this reference bypass the range checks and leave the index alone. After
    // removing levels, CheckConsistency brings the index back inside the list.
    std::vector<QualitySetting>& GetLevelsForEditing() { return m_QualitySettings; }
    void SetCurrentIndexForTests(int index) { m_CurrentQuality = index; }
    float GetShadowDistanceForRendering() const { return GetCurrent().shadowDistance; }

    // Not part of a level: ApplySettings combines it with the current level's maximumLODLevel by
    // taking the larger, and only while the world is playing.
    int m_StrippedMaximumLODLevel;

private:
    int m_CurrentQuality;
    std::vector<QualitySetting> m_QualitySettings;
};

QualitySettings& GetQualitySettings();
QualitySettings* GetQualitySettingsPtr();

void RegisterClass_QualitySettings();
