// PreloadLevelOperation: what the loading thread reads for a level and how the main thread completes it.
#include "Runtime/Misc/Loading/PreloadLevelOperation.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/Loading/LoadLevelCompletion.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const float kLevelReadProgress = 0.9f;

// The player's level switch once it has filled its slot; until then the plain one.
void SwitchLevel(int levelIndex, const std::string& levelPath, AwakeFromLoadQueue& queue)
{
    if (LevelLoadCallback playerSwitch = GetModuleHooks().levelLoad[kLevelLoadSwitchLevel])
        return playerSwitch(levelIndex, levelPath, queue);
    UnloadGameScene();
    CompletePreloadManagerLoadLevel(levelPath, queue);
}

bool IsAdditive(PreloadLevelOperation::LoadingMode mode)
{
    return mode == PreloadLevelOperation::kLoadAdditiveLevel || mode == PreloadLevelOperation::kLoadEditorAdditiveLevel;
}
} // namespace

PreloadLevelOperation::PreloadLevelOperation() : m_AwakeQueue(kMemSerialization) {}

PreloadLevelOperation* PreloadLevelOperation::LoadLevel(const std::string& levelPath, const std::string& assetsPath,
                                                        int levelIndex, LoadingMode mode, bool mustCompleteNextFrame)
{
    PreloadLevelOperation* operation = new PreloadLevelOperation();
    operation->m_LevelPath = levelPath;
    operation->m_AssetsPath = assetsPath;
    operation->m_LevelIndex = levelIndex;
    operation->m_LoadingMode = mode;
    operation->m_MustCompleteNextFrame = mustCompleteNextFrame;
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

void PreloadLevelOperation::CopyPreloadList()
{
    PersistentManager& persistent = GetPersistentManager();
    const int instanceID = persistent.GetInstanceIDFromPathAndFileID(m_AssetsPath, 1);
    Object* object = Object::IDToPointerThreadSafe(instanceID);
    if (object == nullptr)
        object = persistent.ReadObjectThreaded(instanceID);
    if (object == nullptr || !object->IsDerivedFrom(kPreloadDataClassID))
        return;
    const PreloadData& preload = static_cast<const PreloadData&>(*object);
    m_PreloadList.reserve(preload.m_Assets.size());
    for (const PPtr<Object>& asset : preload.m_Assets)
        m_PreloadList.push_back(asset.GetInstanceID());
}

void PreloadLevelOperation::ChooseLevelObjects(std::vector<int>& localIdentifiers)
{
    PersistentManager& persistent = GetPersistentManager();
    persistent.Lock();
    if (SerializedFile* file = persistent.GetSerializedFileInternal(m_LevelPath))
    {
        std::vector<int> all;
        file->GetAllFileIDs(all);
        for (int local : all)
        {
            const int classID = file->GetClassID(local);
            if (classID < 0 || Object::IsDerivedFromClassID(classID, kGlobalGameManagerClassID))
                continue;
            // An additive level brings only its lightmaps along; the current scene keeps its managers.
            if (Object::IsDerivedFromClassID(classID, kLevelGameManagerClassID) && IsAdditive(m_LoadingMode) &&
                classID != kLightmapSettingsClassID)
                continue;
            localIdentifiers.push_back(local);
        }
    }
    persistent.Unlock();
}

void PreloadLevelOperation::NoteReadFailure(PersistentManager& persistent, const std::string& path, const char* what)
{
    if (path.empty())
        return;
    const std::string reason = persistent.GetOpenFailure(path);
    if (!reason.empty())
        m_ReadFailures.push_back(Format("%s %d cannot be loaded from '%s': %s.", what, m_LevelIndex,
                                        persistent.RemapToAbsolutePath(path).c_str(), reason.c_str()));
}

void PreloadLevelOperation::LogReadFailures()
{
    for (const std::string& failure : m_ReadFailures)
        ErrorString(failure);
    m_ReadFailures.clear();
}

void PreloadLevelOperation::Perform()
{
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (persistent == nullptr)
    {
        // Nothing can be read: the operation still finishes, so nobody waits on it for ever.
        SetProgress(HasIntegrateMainThread() ? kLevelReadProgress : 1.0f);
        if (!HasIntegrateMainThread())
            SetDone();
        return;
    }

    RunEngineStep(kEngineStepCountSubstanceLoad);
    if (!m_AssetsPath.empty())
        CopyPreloadList();
    std::vector<int> levelObjects;
    if (!m_LevelPath.empty())
        ChooseLevelObjects(levelObjects);

    LoadProgress progress;
    progress.progressOutput = GetProgressOutput();
    progress.weight = kLevelReadProgress;
    progress.totalItems = static_cast<float>(m_PreloadList.size() + levelObjects.size());
    persistent->LoadObjectsThreaded(m_PreloadList.data(), static_cast<int>(m_PreloadList.size()), &progress);

    if (m_LevelPath.empty())
    {
        NoteReadFailure(*persistent, m_AssetsPath, "The assets of level");
        LogReadFailures();
        persistent->AllowIntegrationWithTimeoutAndWait();
        RunEngineStep(kEngineStepWaitForSubstances);
        SetProgress(1.0f);
        SetDone();
        return;
    }

    if (!m_AssetsPath.empty())
    {
        std::vector<int> assetLocals, assetIDs;
        persistent->LoadFileCompletelyThreaded(m_AssetsPath, assetLocals, assetIDs, -1, false, &progress);
    }
    persistent->AllowIntegrationWithTimeoutAndWait();

    persistent->Lock();
    std::vector<int> levelIDs;
    if (!levelObjects.empty())
        persistent->LoadFileCompletelyThreaded(m_LevelPath, levelObjects, levelIDs,
                                               static_cast<int>(levelObjects.size()), true, &progress);
    persistent->PrepareAllThreadedObjectsStep1(m_AwakeQueue);
    persistent->Unlock();
    // The files refuse quietly; the load says which could not be read and why, once each.
    NoteReadFailure(*persistent, m_AssetsPath, "The assets of level");
    NoteReadFailure(*persistent, m_LevelPath, "Level");
    for (const std::string& missing : persistent->GetMissingReferences(m_LevelPath))
        m_ReadFailures.push_back(Format("Level %d ('%s') refers to '%s', which is missing.", m_LevelIndex,
                                        persistent->RemapToAbsolutePath(m_LevelPath).c_str(), missing.c_str()));
    RunEngineStep(kEngineStepWaitForSubstances);
    SetProgress(kLevelReadProgress);
}

void PreloadLevelOperation::IntegrateMainThread()
{
    LogReadFailures();
    // Textures the loading thread read reach the device before the level's objects wake.
    Texture2D::IntegrateLoadedImmediately();
    if (!m_LevelPath.empty())
    {
        switch (m_LoadingMode)
        {
            case kLoadLevel: SwitchLevel(m_LevelIndex, m_LevelPath, m_AwakeQueue); break;
            case kLoadAdditiveLevel: PostLoadLevelAdditive(m_LevelPath, m_AwakeQueue); break;
            case kLoadMainData: CompletePreloadMainData(m_AwakeQueue); break;
            case kLoadEditorAdditiveLevel: PostEditorLoadLevelAdditive(m_LevelPath, m_AwakeQueue); break;
            default: break;
        }
        VerifyNothingIsPersistentInLoadedScene(m_LevelPath, m_AwakeQueue);
    }
    else if (PersistentManager* persistent = GetPersistentManagerPtr())
    {
        persistent->IntegrateAllThreadedObjects();
    }
    m_PreloadList.clear();
    m_AwakeQueue.Clear();
    SetProgress(1.0f);
    SetDone();
}
