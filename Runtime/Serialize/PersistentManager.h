// PersistentManager: the owner of every open data file; maps instance identifiers to (file, local
// identifier), loads objects on demand or on the loading thread and integrates them on the main thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/BaseClasses/PersistentObjectAccess.h"

// Declared only: callers that open a file's contents include SerializedFile.h themselves.
class AwakeFromLoadQueue;
class SerializedFile;
class TypeTree;
struct FileIdentifier;

struct SerializedObjectIdentifier
{
    int fileIndex = -1;
    int localIdentifier = 0;

    bool operator<(const SerializedObjectIdentifier& o) const
    {
        return fileIndex != o.fileIndex ? fileIndex < o.fileIndex : localIdentifier < o.localIdentifier;
    }
    bool operator==(const SerializedObjectIdentifier& o) const
    {
        return fileIndex == o.fileIndex && localIdentifier == o.localIdentifier;
    }
};

// Instance identifiers of objects in files: recorded pairs, or arithmetic inside a level's range.
class Remapper
{
public:
    int GetOrGenerateMemoryID(const SerializedObjectIdentifier& identifier);
    bool InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& out) const;
    void Remove(int instanceID);
    // Raises the counter so that file objects loaded after the global managers start at 10002.
    void DoneLoadingManagers();

    // Reserves start = highest + 2 .. highest + 2 + 2 x largest local identifier for one file and returns
    // start; -1 (nothing reserved) when the range would not fit in int.
    int PreallocateRange(int fileIndex, int largestLocalIdentifier);
    void ClearPreallocatedRange();
    bool IsInPreallocatedRange(int instanceID) const;
    int GetHighestInstanceID() const { return m_HighestInstanceID; }

private:
    std::map<SerializedObjectIdentifier, int> m_SerializedToInstance;
    std::unordered_map<int, SerializedObjectIdentifier> m_InstanceToSerialized;
    int m_HighestInstanceID = 0;
    int m_RangeStart = 0;
    int m_RangeEnd = 0;
    int m_RangeFile = -1;
};

struct StreamNameSpace
{
    SerializedFile* stream = nullptr;
    int highestID = 0;
    // Why the last attempt at opening the file failed; empty once it opens.
    std::string openFailure;
};

struct ThreadedAwakeData
{
    int instanceID = 0;
    TypeTree* oldType = nullptr;
    Object* object = nullptr;
    bool checkConsistency = false;
    bool completedThreadAwake = false;
};

struct LoadProgress
{
    // Read by other threads while the loading thread writes it.
    std::atomic<float>* progressOutput = nullptr;
    float weight = 1.0f;
    float totalItems = 0.0f;
    float processedItems = 0.0f;

    void ItemProcessed();
};

class PersistentManager : public IPersistentObjectAccess
{
public:
    explicit PersistentManager(int cacheBlockCount);
    ~PersistentManager() override;

    void Lock() { m_MainLock.lock(); }
    void Unlock() { m_MainLock.unlock(); }

    int GetInstanceIDFromPathAndFileID(const std::string& path, int localIdentifier);
    void InstanceIDToLocalSerializedObjectIdentifierInternal(int instanceID, LocalSerializedObjectIdentifier& out);
    int LocalSerializedObjectIdentifierToInstanceIDInternal(const LocalSerializedObjectIdentifier& identifier);
    bool InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& out);

    // The object-model seam.
    Object* ReadObject(int instanceID) override;
    Object* ReadObjectThreaded(int instanceID) override;
    bool IsObjectAvailable(int instanceID) override;
    void MakeObjectUnpersistent(int instanceID, UnpersistMode mode) override;
    void InstanceIDToLocalSerializedObjectIdentifier(int instanceID, LocalSerializedObjectIdentifier& out) override;
    int LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier) override;
    std::map<int, int> ExtractGlobalManagers(const std::string& path) override;
    void ManagersDoneLoading() override { DoneLoadingManagers(); }

    bool ReloadFromDisk(Object* object);
    void LoadObjectsThreaded(const int* instanceIDs, int count, LoadProgress* progress);
    // 0 loaded, 1 the file is not available. A count of -1 loads every object of the file.
    int LoadFileCompletelyThreaded(const std::string& path, std::vector<int>& localIdentifiers,
                                   std::vector<int>& instanceIDs, int count, bool loadingLevel, LoadProgress* progress);

    void IntegrateThreadedObjects(float timeBudget);
    void IntegrateAllThreadedObjects();
    void PrepareAllThreadedObjectsStep1(AwakeFromLoadQueue& queue);
    void IntegrateAllThreadedObjectsStep2(AwakeFromLoadQueue& queue);
    void AllowIntegrationWithTimeoutAndWait();
    bool HasThreadedObjectsToIntegrate();
    bool FindInActivationQueue(int instanceID);

    bool LoadMemoryBlockStream(const std::string& path, uint8_t** blocks, size_t readOffset, size_t end,
                               const char* origin = nullptr);
    void UnloadStream(const std::string& path);
    void UnloadNonDirtyStreams();
    bool IsStreamLoaded(const std::string& path);
    bool HasMemoryOrCachedSerializedFile(const std::string& path);
    SerializedFile* GetSerializedFileInternal(const std::string& path);
    // Opens the file of an index when it is not open yet; null when it cannot be opened.
    SerializedFile* GetSerializedFileInternal(int fileIndex);
    // Why the file of the path failed to open at the last attempt ("it is cut short …"), for the caller to
    // log: empty when it opened, was never tried, is missing, or logged its reason itself.
    std::string GetOpenFailure(const std::string& path);
    // The files the open file of the path refers to that are neither on disk nor held in memory (absolute
    // paths): their references would read as null.
    std::vector<std::string> GetMissingReferences(const std::string& path);

    void SetPathRemap(const std::string& path, const std::string& target);
    std::string RemapToAbsolutePath(const std::string& path);
    void DoneLoadingManagers();

    // The file whose references are being converted (reads and reloads push it around the read pass).
    void PushActiveFile(int fileIndex) { m_ActiveFiles.push_back(fileIndex); }
    void PopActiveFile() { m_ActiveFiles.pop_back(); }

    const Remapper& GetRemapper() const { return m_Remapper; }

    // The path table, supplied by the subclass; -1 when the path is new and `create` is clear.
    virtual int InsertFileIdentifierInternal(const FileIdentifier& identifier, bool create) = 0;
    virtual int InsertPathNameInternal(const std::string& path, bool create) = 0;
    virtual std::string PathIDToPathNameInternal(int fileIndex) = 0;
    virtual FileIdentifier PathIDToFileIdentifierInternal(int fileIndex) = 0;

protected:
    // The subclass adds a stream slot (and the name-space maps) for each new index.
    void AddStreamSlot();

private:
    StreamNameSpace* GetStreamNameSpaceInternal(int fileIndex);
    void PostLoadStreamNameSpace(StreamNameSpace& slot, int fileIndex);
    void DestroyStream(int fileIndex);
    ThreadedAwakeData& CreateThreadActivationQueueEntry(int instanceID);
    ThreadedAwakeData* GetFromActivationQueue(int instanceID);
    // Takes a completed entry out of the queue (integration lock held) and awakes its object.
    Object* TakeFromActivationQueue(int instanceID);
    void RegisterAndAwakeThreadedObjectAndUnlockIntegrationMutex(const ThreadedAwakeData& data);
    void CheckInstanceIDsLoaded(int* instanceIDs, int count);
    Object* ReadAndActivateObjectThreaded(int instanceID, const SerializedObjectIdentifier& identifier,
                                          bool persistent);
    Object* ReadObjectIntoThreaded(int instanceID, const SerializedObjectIdentifier& identifier, bool persistent);

    std::vector<StreamNameSpace> m_Streams;
    std::vector<std::map<int, int>> m_GlobalToLocal;
    std::vector<std::map<int, int>> m_LocalToGlobal;
    Remapper m_Remapper;
    std::vector<std::pair<std::string, std::string>> m_PathRemaps;
    int m_CacheBlockCount;
    std::vector<int> m_ActiveFiles;
    std::set<std::string> m_MemoryFilePaths;
    std::recursive_mutex m_MainLock;
    std::recursive_mutex m_IntegrationLock;
    std::recursive_mutex m_MemoryPathsLock;
    bool m_AllowTimedIntegration = false;
    std::list<ThreadedAwakeData> m_ActivationQueue;
    std::unordered_map<int, std::list<ThreadedAwakeData>::iterator> m_ActivationIndex;
    std::set<int> m_OnDemandLoaded;
};

class PathNamePersistentManager : public PersistentManager
{
public:
    explicit PathNamePersistentManager(int cacheBlockCount) : PersistentManager(cacheBlockCount) {}

    const std::vector<std::string>& GetPaths() const { return m_PathNames; }

    int InsertFileIdentifierInternal(const FileIdentifier& identifier, bool create) override;
    int InsertPathNameInternal(const std::string& path, bool create) override;
    std::string PathIDToPathNameInternal(int fileIndex) override;
    FileIdentifier PathIDToFileIdentifierInternal(int fileIndex) override;

private:
    std::map<std::string, int> m_PathToIndex;
    std::vector<std::string> m_PathNames;
};

PersistentManager& GetPersistentManager();
PersistentManager* GetPersistentManagerPtr();
// Creates the one instance and installs it as the object model's persistent-object access and as the
// manager context's reader of global managers.
void InitPathNamePersistentManager();
// The global managers a data file holds: class identifier to instance identifier. Empty when the file
// cannot be opened or there is no persistent manager.
std::map<int, int> ExtractGlobalManagersFromFile(const std::string& path);
void CleanupPersistentManager();
