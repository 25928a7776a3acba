// LevelLoading: the kept-objects list and the level switch.
#include "Runtime/Misc/Player/LevelLoading.h"

#include <set>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Containers/CallbackArray.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Misc/Settings/BuildSettings.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Serialize/TransferUtility.h"

LevelLoading::LevelLoading()
    : m_DontDestroyOnLoadObjects(kMemDynamicArray), m_LoadedLevelIndex(-1), m_IsLateBound(false)
{
}

LevelLoading& GetLevelLoading()
{
    static LevelLoading s_LevelLoading;
    return s_LevelLoading;
}

namespace
{
// The kept-object list is released with the runtime: the shell tears the memory manager down before
// static destructors run, and the manager no longer takes blocks back from then on.
void CleanupLevelLoading()
{
    GetLevelLoading().ResetLoadLevel(-1);
}

RegisterRuntimeInitializeAndCleanup s_LevelLoadingCallbacks(nullptr, &CleanupLevelLoading);
} // namespace

void LevelLoading::ResetLoadLevel(int levelIndex)
{
    m_DontDestroyOnLoadObjects.clear();
    m_LoadedLateBoundLevelName.clear();
    m_PendingLateBoundLevelName.clear();
    m_LoadedLevelIndex = levelIndex;
    m_IsLateBound = false;
}

namespace
{
// Drops kept objects that no longer exist and gathers the rest with everything they strongly reference.
std::set<int> CollectKeptObjects(dynamic_array<int>& kept)
{
    std::set<int> collected;
    size_t i = 0;
    while (i < kept.size())
    {
        Object* object = Object::IDToPointerNoThreadCheck(kept[i]);
        if (object == nullptr)
        {
            // The last entry takes this place and is examined next.
            kept[i] = kept[kept.size() - 1];
            kept.resize_uninitialized(kept.size() - 1);
            continue;
        }
        CollectPPtrs(*object, &collected);
        ++i;
    }
    return collected;
}
} // namespace

void LevelLoading::LoadLevel(int levelIndex, const std::string& levelPath, AwakeFromLoadQueue& queue)
{
    RunEngineStep(kEngineStepHideKeyboard);

    // Kept objects ride through the scene unload under a temporary DontSave mark.
    std::vector<Object*> marked;
    for (int id : CollectKeptObjects(m_DontDestroyOnLoadObjects))
    {
        Object* object = Object::IDToPointerNoThreadCheck(id);
        if (object == nullptr || (object->GetHideFlags() & kHideFlagsDontSave) != 0)
            continue;
        object->SetHideFlags(object->GetHideFlags() | kHideFlagsDontSave);
        marked.push_back(object);
    }

    if (IAudio* audio = GetIAudio())
        audio->PauseVideoTextures();

    RunEngineStep(kEngineStepUnloadGameScene);

    // Only what was marked here is unmarked; the unload keeps every DontSave object alive.
    for (Object* object : marked)
        object->SetHideFlags(object->GetHideFlags() & ~kHideFlagsDontSave);

    m_LoadedLevelIndex = levelIndex;
    m_IsLateBound = false;
    if (levelIndex < 0)
    {
        m_IsLateBound = true;
        m_LoadedLateBoundLevelName = m_PendingLateBoundLevelName;
        m_PendingLateBoundLevelName.clear();
    }

    RunLevelLoadStep(kLevelLoadCompletePreloadManagerLoadLevel, levelIndex, levelPath, queue);

    MessageData data;
    data.SetInt(levelIndex);
    SendMessageToEveryone(kLevelWasLoaded, data);

    GlobalCallbacks::Get().levelLoaded.Invoke();

    if (TimeManager* time = GetTimeManagerPtr())
        time->DidFinishLoadingLevel();
}

void DontDestroyOnLoad(Object* object)
{
    GetLevelLoading().m_DontDestroyOnLoadObjects.push_back(object != nullptr ? object->GetInstanceID() : 0);
}

void PlayerLoadLevelFromThread(int levelIndex, const std::string& levelPath, AwakeFromLoadQueue& queue)
{
    GetLevelLoading().LoadLevel(levelIndex, levelPath, queue);
}

int PlayerGetLoadedLevel()
{
    return GetLevelLoading().m_LoadedLevelIndex;
}

std::string PlayerGetLoadedLevelName()
{
    const LevelLoading& loading = GetLevelLoading();
    if (loading.m_LoadedLevelIndex >= 0)
    {
        BuildSettings* settings = GetBuildSettingsPtr();
        return settings != nullptr ? settings->GetLevelName(loading.m_LoadedLevelIndex) : std::string();
    }
    if (loading.m_IsLateBound)
        return loading.m_LoadedLateBoundLevelName;
    return std::string();
}

int PlayerGetLevelCount()
{
    BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr ? settings->GetLevelCount() : 0;
}
