// Load completion and scene unloading: the main-thread routines that end a level load and the scene
// unloading that precedes a level switch.
#include "Runtime/Misc/Loading/LoadLevelCompletion.h"

#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Containers/CallbackArray.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/Settings/QualitySettings.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Misc/Resources/BuiltinResourceManager.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PlatformClock.h"

namespace
{
Object* FindLiveObject(int instanceID)
{
    return Object::IDToPointerNoThreadCheck(instanceID);
}

// Steps every completed load ends with: physics settles on the loaded scene, the calls waiting for the
// load run and the quality level applies to the new objects.
void FinishLoadedScene()
{
    if (Object* physics = GetManagerPtrFromContext(kPhysicsManager))
        physics->AwakeFromLoad(kDefaultAwakeFromLoad);
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->Update(DelayedCallManager::kAfterLoadingCompleted);
    if (QualitySettings* quality = GetQualitySettingsPtr())
        quality->ApplySettings(-1, false);
    RunEngineStep(kEngineStepResetInput);
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Completion by load mode

void CompleteAwakeSequence(const std::string& path, AwakeFromLoadQueue& queue)
{
    if (PersistentManager* persistent = GetPersistentManagerPtr())
    {
        // The level file is closed once read; its objects stay.
        if (!persistent->HasMemoryOrCachedSerializedFile(path))
            persistent->UnloadStream(path);
        persistent->IntegrateAllThreadedObjectsStep2(queue);
    }
    else
    {
        queue.PersistentManagerAwakeFromLoad(static_cast<AwakeFromLoadMode>(kDidLoadFromDisk | kDidLoadThreaded));
    }
}

void CompletePreloadMainData(AwakeFromLoadQueue& queue)
{
    // The level managers made from code before the first level give way to the loaded ones.
    DestroyLevelManagers();
    queue.RegisterObjectInstanceIDs();
    LoadManagers(queue);
    CompleteAwakeSequence("mainData", queue);
    FinishLoadedScene();
}

void CompletePreloadManagerLoadLevel(const std::string& levelPath, AwakeFromLoadQueue& queue)
{
    queue.RegisterObjectInstanceIDs();
    LoadManagers(queue);
    CompleteAwakeSequence(levelPath, queue);
    CleanupAfterLoad();
}

void PostLoadLevelAdditive(const std::string& levelPath, AwakeFromLoadQueue& queue)
{
    queue.RegisterObjectInstanceIDs();
    CompleteAwakeSequence(levelPath, queue);
    MergeLightmapData(queue);
}

void PostEditorLoadLevelAdditive(const std::string& levelPath, AwakeFromLoadQueue& queue)
{
    PostLoadLevelAdditive(levelPath, queue);
}

void CleanupAfterLoad()
{
    // Cached text meshes of the old scene go with it.
    RunEngineStep(kEngineStepFlushTextMeshGenerator);
    RunEngineStep(kEngineStepUnloadUnusedAssets);
    RunEngineStep(kEngineStepCollectRenderBuffersAfterLoad);
    // Objects the device had state cached for may be gone: the next draw sets everything again.
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->InvalidateState();
    // The new scene is brought up to date before its first frame.
    CallPlayerLoopHook(kPlayerLoopHookParticlesBeginUpdate);
    CallPlayerLoopHook(kPlayerLoopHookLegacyParticlesUpdate);
    CallPlayerLoopHook(kPlayerLoopHookParticlesEndUpdateAndRenderers);
    FinishLoadedScene();
}

void VerifyNothingIsPersistentInLoadedScene(const std::string& levelPath, AwakeFromLoadQueue& queue)
{
    // The queue holds all the load read: the level's own objects, and assets its objects named that were
    // not in memory (a prefab read on demand is a persistent game object with its behaviours). Only an
    // object of the level file itself must not be persistent.
    PersistentManager* persistent = GetPersistentManagerPtr();
    int levelFile = -1;
    if (persistent != nullptr)
    {
        persistent->Lock();
        levelFile = persistent->InsertPathNameInternal(levelPath, false);
        persistent->Unlock();
    }
    auto isAssetOfAnotherFile = [&](int instanceID) {
        SerializedObjectIdentifier identifier;
        return persistent != nullptr && persistent->InstanceIDToSerializedObjectIdentifier(instanceID, identifier) &&
               identifier.fileIndex != levelFile;
    };
    for (int index : {int(AwakeFromLoadQueue::kGameObjectAndComponentQueue), int(AwakeFromLoadQueue::kDuruZizezodovQueue)})
        for (const AwakeFromLoadQueue::Item& item : queue.GetQueue(index))
        {
            Object* object = FindLiveObject(item.instanceID);
            if (object != nullptr && object->IsPersistent() && !isAssetOfAnotherFile(item.instanceID))
                ErrorString(Format("Scene object %d of '%s' is persistent after loading", item.instanceID,
                                   levelPath.c_str()));
        }
}

// ---------------------------------------------------------------------------------------------------
// Lightmaps of an additive level

void MergeLightmapData(AwakeFromLoadQueue& queue)
{
    LightmapSettings* loaded = nullptr;
    for (const AwakeFromLoadQueue::Item& item : queue.GetQueue(AwakeFromLoadQueue::kManagersQueue))
    {
        Object* object = FindLiveObject(item.instanceID);
        if (object != nullptr && object->IsDerivedFrom(kLightmapSettingsClassID))
        {
            loaded = static_cast<LightmapSettings*>(object);
            break;
        }
    }
    if (loaded == nullptr)
        return;

    LightmapSettings* current = GetLightmapSettingsPtr();
    if (!loaded->GetLightmaps().empty() && current != nullptr && current != loaded)
    {
        if (loaded->GetLightmapsMode() != current->GetLightmapsMode())
        {
            const char* currentName = LightmapSettings::GetLightmapsModeName(current->GetLightmapsMode());
            WarningString(Format("The loaded level has a different lightmaps mode than the current one. Current: %s. "
                                 "Loaded: %s. Will use: %s.",
                                 currentName, LightmapSettings::GetLightmapsModeName(loaded->GetLightmapsMode()),
                                 currentName));
        }
        const int offset = static_cast<int>(current->GetLightmaps().size());
        PatchRendererLightmapIndices(queue);
        current->AppendLightmaps(loaded->GetLightmaps());
        ShiftTerrainLightmapIndices(queue, offset);
    }
    if (loaded != current)
        DestroyObjectHighLevel(loaded);
}

void ShiftTerrainLightmapIndices(AwakeFromLoadQueue& queue, int offset)
{
    // Terrains are behaviours of the built-in "Terrain" script; their index moves through the script. The
    // asset is looked up only once a behaviour is met, so levels without scripts need no built-in file.
    int terrainScript = -1;
    for (const AwakeFromLoadQueue::Item& item : queue.GetQueue(AwakeFromLoadQueue::kDuruZizezodovQueue))
    {
        Object* object = FindLiveObject(item.instanceID);
        if (object == nullptr || !object->IsDerivedFrom(kDuruZizezodovClassID))
            continue;
        if (terrainScript == -1)
        {
            MonoScript* script = GetBuiltinResourceManager().GetResource<MonoScript>("Terrain");
            terrainScript = script ? script->GetInstanceID() : 0;
        }
        DuruZizezodov& behaviour = static_cast<DuruZizezodov&>(*object);
        if (terrainScript == 0 || behaviour.GetScript().GetInstanceID() != terrainScript)
            continue;
        MessageData data;
        data.SetInt(offset);
        Velto::SendMessageDirect(behaviour, kShiftLightmapIndex, data);
    }
}

void PatchRendererLightmapIndices(AwakeFromLoadQueue& queue)
{
    LightmapSettings* current = GetLightmapSettingsPtr();
    const int offset = current ? static_cast<int>(current->GetLightmaps().size()) : 0;
    if (offset == 0)
        return;
    for (const AwakeFromLoadQueue::Item& item : queue.GetQueue(AwakeFromLoadQueue::kGameObjectAndComponentQueue))
    {
        Object* object = FindLiveObject(item.instanceID);
        if (object == nullptr || !object->IsDerivedFrom(kRendererClassID))
            continue;
        Renderer& renderer = static_cast<Renderer&>(*object);
        if (renderer.IsLightmappedForRendering())
            renderer.SetLightmapIndexInt(offset + renderer.GetLightmapIndexInt());
    }
}

// ---------------------------------------------------------------------------------------------------
// Scene unloading

void CollectSceneGameObjects(std::vector<int>& instanceIDs)
{
    std::vector<Object*> gameObjects;
    Object::FindObjectsOfType(kGameObjectClassID, &gameObjects, false);
    for (Object* object : gameObjects)
        if (!object->IsPersistent() && (object->GetHideFlags() & kHideFlagsDontSave) == 0)
            instanceIDs.push_back(object->GetInstanceID());
}

void UnloadGameScene()
{
    const double start = GetTimeSinceStartup();
    std::vector<int> gameObjects;
    CollectSceneGameObjects(gameObjects);

    // Roots first: each takes its whole hierarchy along.
    for (int instanceID : gameObjects)
    {
        Object* object = FindLiveObject(instanceID);
        if (object == nullptr)
            continue;
        Transform* transform = static_cast<Velto::GameObject*>(object)->QueryComponentTransform();
        if (transform != nullptr && transform->GetParent() == nullptr)
            DestroyObjectHighLevel(object);
    }
    // Whatever a root did not take with it.
    for (int instanceID : gameObjects)
        if (Object* object = FindLiveObject(instanceID))
            DestroyObjectHighLevel(object);

    DestroyLevelManagers();
    GlobalCallbacks::Get().didUnloadScene.Invoke();
    printf_console("UnloadTime: %f ms\n", (GetTimeSinceStartup() - start) * 1000.0);
}
