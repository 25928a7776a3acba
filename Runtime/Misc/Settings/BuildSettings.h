// BuildSettings: how the game was built: the levels in build order, a few build switches, the data
// version text and the script class hash table; answers the player's level questions.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"

class BuildSettings : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    DECLARE_OBJECT_SERIALIZE()

    BuildSettings(ObjectMemLabel label, ObjectCreationMode mode);

    static constexpr int GetClassIDStatic() { return kBuildSettingsClassID; }
    int GetClassIDVirtualInternal() const override { return kBuildSettingsClassID; }

    // Builds the level data file names and the numeric version.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // The data file of a level; empty when out of range.
    std::string GetLevelPathName(int index) const;
    // The level's file name without folder and extension; empty when out of range.
    std::string GetLevelName(int index) const;
    // The first level whose name matches ignoring case; -1 when none.
    int GetLevelIndex(const std::string& name) const;
    int GetLevelCount() const { return static_cast<int>(levels.size()); }

    std::vector<std::string> levels;
    std::vector<std::string> levelPathNames;
    std::map<int32_t, uint32_t> runtimeClassHashes;
    bool m_ReservedFlags[11];
    bool enableDynamicBatching;
    bool isDebugBuild;
    bool usesOnMouseEvents;
    bool hasOculusPlugin;
    std::string m_AuthToken;
    uint32_t numericVersion;
    std::string m_Version;
};

BuildSettings& GetBuildSettings();
BuildSettings* GetBuildSettingsPtr();

void RegisterClass_BuildSettings();
