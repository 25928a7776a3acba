// BuildSettings: the stored layout and the level names derived after loading.
#include "Runtime/Misc/Settings/BuildSettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// Indexed in step with m_ReservedFlags by the loop in Transfer, so the count and order here must
// match that array.
const char* const kReservedFlagNames[11] = {
    "reservedFlag0", "reservedFlag1", "reservedFlag2", "reservedFlag3", "reservedFlag4", "reservedFlag5",
    "reservedFlag6", "reservedFlag7", "reservedFlag8", "reservedFlag9", "reservedFlag10",
};
}

BuildSettings::BuildSettings(ObjectMemLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_ReservedFlags(), enableDynamicBatching(true), isDebugBuild(true),
      usesOnMouseEvents(true), hasOculusPlugin(false), m_Version("1.6.0")
{
    // Computed in the body because numericVersion is declared before m_Version: in the initializer
    // list it would read a string not yet constructed.
    numericVersion = GetNumericVersion(m_Version.c_str());
}

// The order of the calls is the stored layout, so a field can't be moved without changing the
// data. levelPathNames and numericVersion are left out because AwakeFromLoad derives them.
template<class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(levels, "levels");
    for (int i = 0; i < 11; ++i)
        transfer.Transfer(m_ReservedFlags[i], kReservedFlagNames[i]);
    transfer.Transfer(enableDynamicBatching, "enableDynamicBatching");
    transfer.Transfer(isDebugBuild, "isDebugBuild");
    transfer.Transfer(usesOnMouseEvents, "usesOnMouseEvents");
    transfer.Transfer(hasOculusPlugin, "hasOculusPlugin");
    // Eleven reserved flags and four switches make fifteen bools in a row; the alignment closes
    // that run before the string.
    transfer.Align();
    transfer.Transfer(m_Version, "m_Version");
    transfer.Transfer(m_AuthToken, "m_AuthToken");
    transfer.Transfer(runtimeClassHashes, "runtimeClassHashes");
}

IMPLEMENT_OBJECT_SERIALIZE(BuildSettings)

void BuildSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The copy only gives the list its size; each name is overwritten below.
    levelPathNames = levels;
    if (levelPathNames.empty())
    {
        // There is always one level: the main data file.
        levelPathNames.push_back("mainData");
        // Both lists grow together, so GetLevelCount gives 1 and an index means the same level in
        // either. Waking again takes the other branch and yields the same names.
        levels.push_back(std::string());
    }
    else
    {
        // The first level has its own file name and the numbering starts after it: three levels
        // become "mainData", "level0" and "level1", so index 2 maps to "level1".
        levelPathNames[0] = "mainData";
        for (size_t i = 1; i < levelPathNames.size(); ++i)
            levelPathNames[i] = Format("level%d", static_cast<int>(i - 1));
    }
    // The constructor's number came from the default text; loading may have replaced m_Version, so
    // it is derived again.
    numericVersion = GetNumericVersion(m_Version.c_str());
}

std::string BuildSettings::GetLevelPathName(int index) const
{
    if (index < 0 || index >= static_cast<int>(levelPathNames.size()))
        return std::string();
    return levelPathNames[index];
}

std::string BuildSettings::GetLevelName(int index) const
{
    if (index < 0 || index >= static_cast<int>(levels.size()))
        return std::string();
    // "Assets/Scenes/Intro.unity" gives "Intro".
    return DeletePathNameExtension(GetLastPathNameComponent(levels[index]));
}

int BuildSettings::GetLevelIndex(const std::string& name) const
{
    // Scans in build order, so when two folders hold levels of the same name the lower index wins.
    for (int i = 0; i < static_cast<int>(levels.size()); ++i)
        if (StrICmp(GetLevelName(i).c_str(), name.c_str()) == 0)
            return i;
    return -1;
}

BuildSettings& GetBuildSettings()
{
    // Needs a loaded manager, as the result is dereferenced untested; GetBuildSettingsPtr is the
    // form to test for null.
    return *static_cast<BuildSettings*>(GetManagerFromContext(kBuildSettings));
}

BuildSettings* GetBuildSettingsPtr()
{
    return static_cast<BuildSettings*>(GetManagerPtrFromContext(kBuildSettings));
}

void RegisterClass_BuildSettings()
{
    RegisterInitializeClassCallback(kBuildSettingsClassID, &RegisterClassWithSuper<BuildSettings>, nullptr, nullptr,
                                    nullptr);
}
