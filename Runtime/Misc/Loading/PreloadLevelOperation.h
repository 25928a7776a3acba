// PreloadLevelOperation: loads a level file (or only assets) on the loading thread, together with the
// assets its shared-assets file lists first, and completes the level on the main thread by load mode.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Misc/Loading/PreloadManager.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"

class PersistentManager;

class PreloadLevelOperation : public PreloadManagerOperation
{
public:
    enum LoadingMode
    {
        kLoadLevel = 0,
        kLoadAdditiveLevel = 1,
        kLoadMainData = 2,
        kLoadEditorAdditiveLevel = 5,
    };

    // Queues a load and returns it holding two references: the caller's and the queue's.
    static PreloadLevelOperation* LoadLevel(const std::string& levelPath, const std::string& assetsPath, int levelIndex,
                                            LoadingMode mode, bool mustCompleteNextFrame);

    bool GetAllowSceneActivation() override { return m_AllowSceneActivation.load(std::memory_order_acquire); }
    void SetAllowSceneActivation(bool allow) override { m_AllowSceneActivation.store(allow, std::memory_order_release); }

    void Perform() override;
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() override { return !m_LevelPath.empty(); }
    bool MustCompleteNextFrame() override { return m_MustCompleteNextFrame; }

    const std::string& GetLevelPath() const { return m_LevelPath; }
    int GetLevelIndex() const { return m_LevelIndex; }
    LoadingMode GetLoadingMode() const { return m_LoadingMode; }

private:
    PreloadLevelOperation();
    ~PreloadLevelOperation() override = default;
    // The local identifiers of the level file's objects this mode loads, in file order.
    void ChooseLevelObjects(std::vector<int>& localIdentifiers);
    void CopyPreloadList();
    // Notes the level or assets file that could not be opened, with why, for LogReadFailures.
    void NoteReadFailure(PersistentManager& persistent, const std::string& path, const char* what);
    void LogReadFailures();

    std::atomic<bool> m_AllowSceneActivation{true};
    std::vector<int> m_PreloadList;
    int m_LevelIndex = -1;
    std::string m_LevelPath;
    std::string m_AssetsPath;
    LoadingMode m_LoadingMode = kLoadLevel;
    bool m_MustCompleteNextFrame = false;
    AwakeFromLoadQueue m_AwakeQueue;
    std::vector<std::string> m_ReadFailures;
};
