// PersistentManager: opening files on first use, identifier mapping, on-demand and threaded loading,
// main-thread integration, memory streams and unloading. PathNamePersistentManager: the path table.
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/File/File.h"
#include "Runtime/File/FileUtilities.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PlatformClock.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// Turns paths into file indices, opens serialized files on first use and maps their objects to
// instance IDs. Objects are read either directly on the main thread or on a loading thread, which
// queues them until the main thread registers and awakes them. The main lock guards files and
// mappings, and the integration lock guards the activation queue; code needing both takes the main
// lock first. While an object is read, its file is on the active file stack, because local
// references are resolved against the top of that stack.
const size_t kFileCacheBlockSize = 7168;
const AwakeFromLoadMode kIntegratedFromThreadMode = static_cast<AwakeFromLoadMode>(kDidLoadFromDisk | kDidLoadThreaded);

PersistentManager* s_PersistentManager = nullptr;

// Loaded resource images stay for the whole run (arrays read from them point into their bytes); a file
// opened again reuses the images it loaded before.
std::mutex s_ResourceImagesLock;
// Callers hold s_ResourceImagesLock while they use the map. It is built on first use, so it does
// not depend on the order of static initialization.
std::map<std::string, std::unique_ptr<ResourceImage>>& ResourceImages()
{
    static std::map<std::string, std::unique_ptr<ResourceImage>> images;
    return images;
}

ResourceImage* GetOrLoadResourceImage(const std::string& path, bool streamed)
{
    // The lock stays held during the load, so two threads asking for the same path cannot load it
    // twice. The streamed flag counts only for the request that creates the image.
    std::lock_guard<std::mutex> lock(s_ResourceImagesLock);
    std::unique_ptr<ResourceImage>& image = ResourceImages()[path];
    if (!image)
        image.reset(new ResourceImage(path, streamed));
    return image.get();
}

std::string LowerCase(const std::string& text)
{
    std::string lowered(text);
    for (char& c : lowered)
        c = ToLower(c);
    return lowered;
}

// Compares the whole path without regard to letter case; a built-in name with a folder in front of
// it does not match.
bool IsBuiltinResourcePath(const std::string& path)
{
    static const char* const kBuiltinPaths[] = {"library/velto default resources", "library/velto_web_old",
                                                "library/velto editor resources"};
    for (const char* builtin : kBuiltinPaths)
        if (StrICmp(path.c_str(), builtin) == 0)
            return true;
    return false;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Remapper

int Remapper::GetOrGenerateMemoryID(const SerializedObjectIdentifier& identifier)
{
    // A file index of -1 means no file, and instance ID 0 stands for a null reference.
    if (identifier.fileIndex == -1)
        return 0;
    if (m_RangeFile != -1 && identifier.fileIndex == m_RangeFile)
    {
        // A reference read from the file may name any identifier: only those inside the range map there.
        const int64_t inRange = int64_t(m_RangeStart) + 2 * int64_t(identifier.localIdentifier);
        // The sum is 64-bit so that a large identifier cannot wrap into the range. With a range of
        // 10002 to 10012, identifier 5 gives 10012 and is accepted, while 6 gives 10014 and falls
        // through to the maps.
        if (inRange >= m_RangeStart && inRange <= m_RangeEnd)
            return static_cast<int>(inRange);
    }
    auto found = m_SerializedToInstance.find(identifier);
    if (found != m_SerializedToInstance.end())
        return found->second;
    // IDs advance in steps of two, the same spacing the preallocated range uses. Both maps are
    // filled together so that lookups in either direction agree.
    m_HighestInstanceID += 2;
    m_SerializedToInstance[identifier] = m_HighestInstanceID;
    m_InstanceToSerialized[m_HighestInstanceID] = identifier;
    return m_HighestInstanceID;
}

bool Remapper::InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& out) const
{
    // IDs in the range have no map entries, so the identifier is computed back: with a range
    // starting at 10002, ID 10012 gives (10012 - 10002) / 2 = 5.
    if (IsInPreallocatedRange(instanceID))
    {
        out.fileIndex = m_RangeFile;
        out.localIdentifier = (instanceID - m_RangeStart) / 2;
        return true;
    }
    auto found = m_InstanceToSerialized.find(instanceID);
    if (found == m_InstanceToSerialized.end())
    {
        out = SerializedObjectIdentifier();
        return false;
    }
    out = found->second;
    return true;
}

void Remapper::Remove(int instanceID)
{
    auto found = m_InstanceToSerialized.find(instanceID);
    if (found == m_InstanceToSerialized.end())
        return;
    // The forward entry goes first because its key is read from the entry erased on the next line.
    m_SerializedToInstance.erase(found->second);
    m_InstanceToSerialized.erase(found);
}

void Remapper::DoneLoadingManagers()
{
    // Raises the counter but never lowers it. After managers that used IDs up to 400, the next
    // generated ID is 10002.
    if (m_HighestInstanceID < 10000)
        m_HighestInstanceID = 10000;
}

// Reserves one ID for each local identifier from 0 to the largest, without map entries. From a
// highest ID of 10000 and a largest identifier of 5, the range is 10002 to 10012 and the next
// generated ID is 10014. Returns the first ID, or -1 with nothing changed when the range would not
// fit in an int.
int Remapper::PreallocateRange(int fileIndex, int largestLocalIdentifier)
{
    const int64_t end = int64_t(m_HighestInstanceID) + 2 + 2 * int64_t(std::max(largestLocalIdentifier, 0));
    if (end > std::numeric_limits<int>::max() - 2)
        return -1;
    m_RangeStart = m_HighestInstanceID + 2;
    m_HighestInstanceID = static_cast<int>(end);
    m_RangeEnd = m_HighestInstanceID;
    m_RangeFile = fileIndex;
    return m_RangeStart;
}

// The highest ID is left alone, so the IDs handed out from the range are not generated again. They
// no longer translate to identifiers after this.
void Remapper::ClearPreallocatedRange()
{
    m_RangeStart = 0;
    m_RangeEnd = 0;
    m_RangeFile = -1;
}

bool Remapper::IsInPreallocatedRange(int instanceID) const
{
    return m_RangeFile != -1 && instanceID >= m_RangeStart && instanceID <= m_RangeEnd;
}

void LoadProgress::ItemProcessed()
{
    // The clamp keeps the share at 1 if more items are reported than were counted.
    processedItems = std::min(processedItems + 1.0f, totalItems);
    if (progressOutput)
        // The share first: it is exactly 1 once every item is read, so the progress ends on the weight itself and
        // never above it (weight * items / items can round up, and the load's own step to the weight would
        // then read as the progress going back).
        progressOutput->store(totalItems == 0.0f ? 1.0f : weight * (processedItems / totalItems),
                              std::memory_order_release);
}

// ---------------------------------------------------------------------------------------------------
// Files and name spaces

PersistentManager::PersistentManager(int cacheBlockCount) : m_CacheBlockCount(cacheBlockCount) {}

// The slots own their files; resource images are not released here because they belong to the
// shared image map.
PersistentManager::~PersistentManager()
{
    for (StreamNameSpace& slot : m_Streams)
        delete slot.stream;
}

// The three containers are indexed by the same file index and must grow together. The path table
// calls this once for each new path, which keeps its own list in step too.
void PersistentManager::AddStreamSlot()
{
    m_Streams.emplace_back();
    m_GlobalToLocal.emplace_back();
    m_LocalToGlobal.emplace_back();
}

// Remaps win over the normal path resolution, and their target is returned as it was given.
std::string PersistentManager::RemapToAbsolutePath(const std::string& path)
{
    for (const auto& remap : m_PathRemaps)
        if (StrICmp(remap.first.c_str(), path.c_str()) == 0)
            return remap.second;
    return PathToAbsolutePath(path);
}

void PersistentManager::SetPathRemap(const std::string& path, const std::string& target)
{
    std::lock_guard<std::recursive_mutex> lock(m_MainLock);
    auto found = std::find_if(m_PathRemaps.begin(), m_PathRemaps.end(),
                              [&](const auto& remap) { return StrICmp(remap.first.c_str(), path.c_str()) == 0; });
    // An empty target removes the remap; removing one that does not exist does nothing.
    if (target.empty())
    {
        if (found != m_PathRemaps.end())
            m_PathRemaps.erase(found);
        return;
    }
    if (found == m_PathRemaps.end())
        m_PathRemaps.emplace_back(path, target);
}

// Returns null only for an index out of range. A slot whose file is missing or unreadable comes
// back with a null stream, so callers must test the stream as well. Nothing remembers the failure
// as final, and the next request tries to open the file again.
StreamNameSpace* PersistentManager::GetStreamNameSpaceInternal(int fileIndex)
{
    if (fileIndex < 0 || fileIndex >= static_cast<int>(m_Streams.size()))
        return nullptr;
    if (m_Streams[fileIndex].stream)
        return &m_Streams[fileIndex];

    const std::string path = PathIDToPathNameInternal(fileIndex);
    if (path.empty())
        return &m_Streams[fileIndex];
    const std::string resolved = RemapToAbsolutePath(path);
    // Nothing there is a missing file; anything else that is no readable file is refused below with its cause.
    if (!IsFileCreated(resolved) && WhyFileCannotBeRead(resolved) == kFileIsMissing)
        return &m_Streams[fileIndex];
    // The test uses the path as registered, since the resolved path is absolute or remapped and
    // would not match the built-in names.
    const uint32_t options = IsBuiltinResourcePath(path) ? uint32_t(kBuiltinResourceFile) : 0u;

    SerializedFile* file = new SerializedFile();
    ResourceImageGroup images;
    // Resource images sit beside the file under its resolved name plus an extension. Those not
    // found are simply left out of the group.
    for (int slot = 0; slot < kResourceImageCount; ++slot)
    {
        const std::string imagePath = resolved + "." + kResourceImageExtensions[slot];
        if (IsFileCreated(imagePath))
            images.resourceImages[slot] = GetOrLoadResourceImage(imagePath, slot == kResourceImageStreamed);
    }
    if (!file->InitializeRead(resolved, images, kFileCacheBlockSize, m_CacheBlockCount, options, 0))
    {
        // The cause is kept only if the file has not logged it already, so that whoever asks
        // through GetOpenFailure does not report it twice.
        m_Streams[fileIndex].openFailure = file->IsReadFailureLogged() ? std::string() : file->GetReadFailure();
        delete file;
        return &m_Streams[fileIndex];
    }
    m_Streams[fileIndex].openFailure.clear();
    m_Streams[fileIndex].stream = file;
    PostLoadStreamNameSpace(m_Streams[fileIndex], fileIndex);
    // The slot is looked up again because registering the file's external references may have
    // added slots in the meantime.
    return &m_Streams[fileIndex];
}

// Builds the two tables between the file's own numbering and global file indices. Local index 0 is
// the file itself and n is its n-th external reference, so if the first of two references was
// refused, the second still maps as 2. External files are only given an index here, not opened, so
// files that refer to each other cause no recursion.
void PersistentManager::PostLoadStreamNameSpace(StreamNameSpace& slot, int fileIndex)
{
    SerializedFile* file = slot.stream;
    slot.highestID = std::max(slot.highestID, static_cast<int>(file->GetHighestID()));
    // Inserting paths may add slots, so the slot is not used past this point.
    const std::vector<FileIdentifier> externals = file->GetExternalRefs();
    for (size_t n = 1; n <= externals.size(); ++n)
    {
        // A reference whose path was refused stays unmapped and reads as null.
        if (externals[n - 1].pathName.empty())
            continue;
        const int global = InsertFileIdentifierInternal(externals[n - 1], true);
        m_GlobalToLocal[fileIndex][global] = static_cast<int>(n);
        m_LocalToGlobal[fileIndex][static_cast<int>(n)] = global;
    }
    // Written after the loop so that 0 wins for the file's own index even if one of its external
    // references names the file itself.
    m_GlobalToLocal[fileIndex][fileIndex] = 0;
    m_LocalToGlobal[fileIndex][0] = fileIndex;
}

// Only the file and its tables go. The slot, its index and the instance ID mappings remain, so a
// later request can reopen the file and find its objects under the same IDs; the tables are
// rebuilt on opening.
void PersistentManager::DestroyStream(int fileIndex)
{
    delete m_Streams[fileIndex].stream;
    m_Streams[fileIndex].stream = nullptr;
    m_GlobalToLocal[fileIndex].clear();
    m_LocalToGlobal[fileIndex].clear();
}

SerializedFile* PersistentManager::GetSerializedFileInternal(int fileIndex)
{
    StreamNameSpace* slot = GetStreamNameSpaceInternal(fileIndex);
    return slot ? slot->stream : nullptr;
}

SerializedFile* PersistentManager::GetSerializedFileInternal(const std::string& path)
{
    // Registers the path if it is new, so asking for a file that does not exist still leaves a
    // slot for it.
    return GetSerializedFileInternal(InsertPathNameInternal(path, true));
}

std::string PersistentManager::GetOpenFailure(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> lock(m_MainLock);
    // Looks the path up without adding it or opening the file; an unknown path gives an empty
    // text.
    const int index = InsertPathNameInternal(path, false);
    return index >= 0 && index < static_cast<int>(m_Streams.size()) ? m_Streams[index].openFailure : std::string();
}

std::vector<std::string> PersistentManager::GetMissingReferences(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> lock(m_MainLock);
    std::vector<std::string> missing;
    const int index = InsertPathNameInternal(path, false);
    // Works only on a file that is already open, since the references are read from it; otherwise
    // the list is empty.
    if (index < 0 || index >= static_cast<int>(m_Streams.size()) || !m_Streams[index].stream)
        return missing;
    for (const FileIdentifier& external : m_Streams[index].stream->GetExternalRefs())
    {
        // Refused references, built-in resources and files held in memory are not expected on
        // disk, so they do not count as missing.
        if (external.pathName.empty() || IsBuiltinResourcePath(external.pathName) ||
            HasMemoryOrCachedSerializedFile(external.pathName))
            continue;
        const std::string resolved = RemapToAbsolutePath(external.pathName);
        if (!IsFileCreated(resolved) && WhyFileCannotBeRead(resolved) == kFileIsMissing)
            missing.push_back(resolved);
    }
    return missing;
}

bool PersistentManager::IsStreamLoaded(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> lock(m_MainLock);
    const int index = InsertPathNameInternal(path, false);
    // Only reports the state; unlike GetSerializedFileInternal, it does not open the file.
    return index != -1 && m_Streams[index].stream != nullptr;
}

bool PersistentManager::HasMemoryOrCachedSerializedFile(const std::string& path)
{
    // Takes only the paths lock, so the question can be answered while another thread holds the
    // main lock for a long load.
    std::lock_guard<std::recursive_mutex> lock(m_MemoryPathsLock);
    return m_MemoryFilePaths.count(path) != 0;
}

bool PersistentManager::LoadMemoryBlockStream(const std::string& path, uint8_t** blocks, size_t readOffset, size_t end,
                                              const char*)
{
    std::lock_guard<std::recursive_mutex> lock(m_MainLock);
    // A memory stream in the slot of an open file, or of a built-in resource file, would replace the objects
    // every other file refers to.
    if (IsBuiltinResourcePath(path))
    {
        ErrorString(Format("Cannot load '%s' from memory: the name belongs to a built-in resource file.", path.c_str()));
        return false;
    }
    const int index = InsertPathNameInternal(path, true);
    if (index == -1)
        return false;
    if (m_Streams[index].stream)
    {
        ErrorString(Format("Cannot load '%s' from memory: a file of that name is already loaded.", path.c_str()));
        return false;
    }
    SerializedFile* file = new SerializedFile();
    if (!file->InitializeMemoryBlocks(RemapToAbsolutePath(path), blocks, end, readOffset, kPlayerDataRead))
    {
        delete file;
        return false;
    }
    // The stream goes into the slot first because PostLoadStreamNameSpace reads it from there.
    m_Streams[index].stream = file;
    PostLoadStreamNameSpace(m_Streams[index], index);
    std::lock_guard<std::recursive_mutex> pathsLock(m_MemoryPathsLock);
    m_MemoryFilePaths.insert(path);
    return true;
}

void PersistentManager::UnloadStream(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> lock(m_MainLock);
    const int index = InsertPathNameInternal(path, false);
    if (index == -1 || m_Streams[index].stream == nullptr)
        return;
    DestroyStream(index);
    std::lock_guard<std::recursive_mutex> pathsLock(m_MemoryPathsLock);
    m_MemoryFilePaths.erase(path);
}

// Closes files that were opened from disk, which reopen on the next request for them. Memory and
// cached streams are kept: lazy opening reads from disk and would not bring a closed memory stream
// back.
void PersistentManager::UnloadNonDirtyStreams()
{
    std::lock_guard<std::recursive_mutex> lock(m_MainLock);
    int closed = 0, kept = 0;
    for (size_t i = 0; i < m_Streams.size(); ++i)
    {
        SerializedFile* file = m_Streams[i].stream;
        if (file == nullptr)
            continue;
        if (file->IsMemoryStream() || file->IsCachedFileStream())
        {
            ++kept;
            continue;
        }
        DestroyStream(static_cast<int>(i));
        ++closed;
    }
    printf_console("Unloading %d Unused Serialized files (Serialized files now loaded: %d / Dirty serialized files: %d)\n",
                   closed, kept, 0);
}

// ---------------------------------------------------------------------------------------------------
// Identifiers and references

int PersistentManager::GetInstanceIDFromPathAndFileID(const std::string& path, int localIdentifier)
{
    std::lock_guard<std::recursive_mutex> lock(m_MainLock);
    SerializedObjectIdentifier identifier;
    // The path is registered but the file is not opened, so an ID is handed out whether or not the
    // object exists.
    identifier.fileIndex = InsertPathNameInternal(path, true);
    identifier.localIdentifier = localIdentifier;
    return m_Remapper.GetOrGenerateMemoryID(identifier);
}

bool PersistentManager::InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& out)
{
    std::lock_guard<std::recursive_mutex> lock(m_MainLock);
    return m_Remapper.InstanceIDToSerializedObjectIdentifier(instanceID, out);
}

// Resolves a reference read from the file on top of the active stack. Identifier 0, an empty stack
// and a file index without a mapping all give 0, the null reference. With local file index 2, the
// identifier is looked up in whichever file the second external reference names.
int PersistentManager::LocalSerializedObjectIdentifierToInstanceIDInternal(const LocalSerializedObjectIdentifier& local)
{
    if (local.localIdentifierInFile == 0 || m_ActiveFiles.empty())
        return 0;
    const int current = m_ActiveFiles.back();
    SerializedObjectIdentifier identifier;
    identifier.localIdentifier = local.localIdentifierInFile;
    if (local.localSerializedFileIndex == 0)
        identifier.fileIndex = current;
    else
    {
        const auto& localToGlobal = m_LocalToGlobal[current];
        auto found = localToGlobal.find(local.localSerializedFileIndex);
        if (found == localToGlobal.end())
            return 0;
        identifier.fileIndex = found->second;
    }
    return m_Remapper.GetOrGenerateMemoryID(identifier);
}

// The reverse of the lookup above, again relative to the active file. If the target file has no
// local index there yet, one is added, so this call can change the active file's reference list.
void PersistentManager::InstanceIDToLocalSerializedObjectIdentifierInternal(int instanceID,
                                                                            LocalSerializedObjectIdentifier& out)
{
    // Reset first, so the early return leaves a null reference in the output.
    out = LocalSerializedObjectIdentifier();
    SerializedObjectIdentifier identifier;
    if (instanceID == 0 || m_ActiveFiles.empty() ||
        !m_Remapper.InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return;
    const int current = m_ActiveFiles.back();
    auto& globalToLocal = m_GlobalToLocal[current];
    auto found = globalToLocal.find(identifier.fileIndex);
    int localFile = 0;
    if (found != globalToLocal.end())
        localFile = found->second;
    else
    {
        SerializedFile* file = m_Streams[current].stream;
        if (file)
        {
            file->AddExternalRef(PathIDToFileIdentifierInternal(identifier.fileIndex));
            // Local indices start at 1 for external references, so the new count is the index of
            // the one just added: after two references, the third gets 3.
            localFile = static_cast<int>(file->GetExternalRefs().size());
        }
        else
        {
            const auto& localToGlobal = m_LocalToGlobal[current];
            // Without an open file the tables alone supply the next index, one above the largest
            // in use. An empty table gives 1, because 0 is reserved for the file itself.
            localFile = localToGlobal.empty() ? 1 : std::max(localToGlobal.rbegin()->first, 0) + 1;
        }
        globalToLocal[identifier.fileIndex] = localFile;
        m_LocalToGlobal[current][localFile] = identifier.fileIndex;
    }
    out.localSerializedFileIndex = localFile;
    out.localIdentifierInFile = identifier.localIdentifier;
}

void PersistentManager::InstanceIDToLocalSerializedObjectIdentifier(int instanceID, LocalSerializedObjectIdentifier& out)
{
    std::lock_guard<std::recursive_mutex> lock(m_MainLock);
    InstanceIDToLocalSerializedObjectIdentifierInternal(instanceID, out);
}

int PersistentManager::LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier)
{
    std::lock_guard<std::recursive_mutex> lock(m_MainLock);
    return LocalSerializedObjectIdentifierToInstanceIDInternal(identifier);
}

void PersistentManager::DoneLoadingManagers()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_MainLock);
        m_Remapper.DoneLoadingManagers();
    }
    // Called after the main lock is released; only the remapper step needs it.
    Object::DoneLoadingManagers();
}

// ---------------------------------------------------------------------------------------------------
// Loading on the main thread

Object* PersistentManager::ReadObject(int instanceID)
{
    std::lock_guard<std::recursive_mutex> lock(m_MainLock);
    {
        // Locked by hand rather than by a guard, because TakeFromActivationQueue releases the lock
        // itself and a guard would then unlock it a second time.
        m_IntegrationLock.lock();
        ThreadedAwakeData* queued = GetFromActivationQueue(instanceID);
        // An object the loading thread has finished is taken out of the queue and awoken at once
        // instead of being read a second time.
        if (queued && queued->completedThreadAwake)
            return TakeFromActivationQueue(instanceID);  // releases the integration lock
        if (queued)
            ErrorString("Internal thread activation error. Activating object that has not been fully thread loaded.");
        m_IntegrationLock.unlock();
    }

    SerializedObjectIdentifier identifier;
    if (!m_Remapper.InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return nullptr;
    SerializedFile* file = GetSerializedFileInternal(identifier.fileIndex);
    if (file == nullptr)
        return nullptr;

    Object* object = nullptr;
    bool didChangeLayout = false;
    // References met during the read are resolved against this file, so the push and the pop must
    // enclose the read exactly.
    PushActiveFile(identifier.fileIndex);
    file->ReadObject(identifier.localIdentifier, instanceID, kCreateOnMainThread, true, nullptr, &didChangeLayout,
                     &object);
    PopActiveFile();
    if (object)
        AwakeFromLoadQueue::PersistentManagerAwakeSingleObject(*object, kDidLoadFromDisk);
    return object;
}

bool PersistentManager::ReloadFromDisk(Object* object)
{
    std::lock_guard<std::recursive_mutex> lock(m_MainLock);
    SerializedObjectIdentifier identifier;
    if (object == nullptr || !m_Remapper.InstanceIDToSerializedObjectIdentifier(object->GetInstanceID(), identifier))
    {
        ErrorString("Trying to reload asset from disk that is not stored on disk");
        return false;
    }
    SerializedFile* file = GetSerializedFileInternal(identifier.fileIndex);
    if (file == nullptr)
    {
        ErrorString("Trying to reload asset but can't find object on disk");
        return false;
    }
    bool didChangeLayout = false;
    PushActiveFile(identifier.fileIndex);
    // Unlike ReadObject, which starts from a null pointer, this hands over the existing object
    // under its current instance ID.
    file->ReadObject(identifier.localIdentifier, object->GetInstanceID(), kCreateOnMainThread, true, nullptr,
                     &didChangeLayout, &object);
    PopActiveFile();
    AwakeFromLoadQueue::PersistentManagerAwakeSingleObject(*object, kDidLoadFromDisk);
    return true;
}

// True when the object is queued, was loaded on demand, or could be read. The last check may open
// the file, and it turns down unknown and abstract classes because no object can be created from
// them.
bool PersistentManager::IsObjectAvailable(int instanceID)
{
    std::lock_guard<std::recursive_mutex> lock(m_MainLock);
    if (FindInActivationQueue(instanceID))
        return true;
    SerializedObjectIdentifier identifier;
    if (!m_Remapper.InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return false;
    SerializedFile* file = GetSerializedFileInternal(identifier.fileIndex);
    if (file == nullptr || !file->IsAvailable(identifier.localIdentifier))
        return false;
    const Object::RTTI* rtti = Object::ClassIDToRTTI(file->GetClassID(identifier.localIdentifier));
    return rtti != nullptr && !rtti->isAbstract;
}

void PersistentManager::MakeObjectUnpersistent(int instanceID, UnpersistMode mode)
{
    Object* object = Object::IDToPointerNoThreadCheck(instanceID);
    if (object && !object->IsPersistent())
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_MainLock);
        SerializedObjectIdentifier identifier;
        // Must come before the removal below, which erases the mapping this lookup needs. A file
        // that is not open is left closed, and its object is not destroyed in it.
        if (mode == kDestroyFromFile && m_Remapper.InstanceIDToSerializedObjectIdentifier(instanceID, identifier) &&
            identifier.fileIndex >= 0 && identifier.fileIndex < static_cast<int>(m_Streams.size()) &&
            m_Streams[identifier.fileIndex].stream)
            m_Streams[identifier.fileIndex].stream->DestroyObject(identifier.localIdentifier);
        m_Remapper.Remove(instanceID);
    }
    // Reached with a null object when the ID is not loaded; the mapping is still removed in that
    // case.
    if (object)
        object->SetIsPersistent(false);
}

// ---------------------------------------------------------------------------------------------------
// Loading on the loading thread

ThreadedAwakeData& PersistentManager::CreateThreadActivationQueueEntry(int instanceID)
{
    std::lock_guard<std::recursive_mutex> lock(m_IntegrationLock);
    ThreadedAwakeData data;
    data.instanceID = instanceID;
    // The index stores iterators into the queue, and the returned reference is filled in later
    // while other entries come and go. The queue therefore has to be a container whose elements
    // stay in place.
    m_ActivationQueue.push_back(data);
    auto entry = std::prev(m_ActivationQueue.end());
    m_ActivationIndex[instanceID] = entry;
    return *entry;
}

ThreadedAwakeData* PersistentManager::GetFromActivationQueue(int instanceID)
{
    // The lock ends with this call, so a caller that uses the returned entry must hold the
    // integration lock around both. It is recursive, which makes the nested locking work.
    std::lock_guard<std::recursive_mutex> lock(m_IntegrationLock);
    auto found = m_ActivationIndex.find(instanceID);
    return found == m_ActivationIndex.end() ? nullptr : &*found->second;
}

bool PersistentManager::FindInActivationQueue(int instanceID)
{
    std::lock_guard<std::recursive_mutex> lock(m_IntegrationLock);
    // The second set is needed because an object loaded on demand may already have been integrated
    // and have left the queue.
    return m_ActivationIndex.count(instanceID) != 0 || m_OnDemandLoaded.count(instanceID) != 0;
}

bool PersistentManager::HasThreadedObjectsToIntegrate()
{
    std::lock_guard<std::recursive_mutex> lock(m_IntegrationLock);
    return !m_ActivationQueue.empty();
}

// Must be called with the integration lock held exactly once and with the ID present in the index;
// it returns with the lock released.
Object* PersistentManager::TakeFromActivationQueue(int instanceID)
{
    auto found = m_ActivationIndex.find(instanceID);
    // Copied because the entry is destroyed by the erase on the next line.
    const ThreadedAwakeData data = *found->second;
    m_ActivationQueue.erase(found->second);
    m_ActivationIndex.erase(found);
    RegisterAndAwakeThreadedObjectAndUnlockIntegrationMutex(data);
    return data.object;
}

void PersistentManager::RegisterAndAwakeThreadedObjectAndUnlockIntegrationMutex(const ThreadedAwakeData& data)
{
    // A failed read leaves an entry without an object; it is dropped here, and the lock still has
    // to be released.
    if (data.object == nullptr)
    {
        m_IntegrationLock.unlock();
        return;
    }
    Object::RegisterInstanceID(data.object);
    // Registered under the lock but awoken outside it. Awake code that calls ReadObject takes the
    // main lock, while the loading thread takes the main lock first and then this one; holding
    // this one here could deadlock.
    m_IntegrationLock.unlock();
    AwakeFromLoadQueue::PersistentManagerAwakeSingleObject(*data.object, kIntegratedFromThreadMode);
}

// Replaces the IDs of queued objects with 0 in the caller's array, then passes the rest on to
// Object for its own check. Loading loops skip the zeros. The integration lock is released before
// object creation is locked, so the two are not held together here.
void PersistentManager::CheckInstanceIDsLoaded(int* instanceIDs, int count)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_IntegrationLock);
        for (int i = 0; i < count; ++i)
            if (m_ActivationIndex.count(instanceIDs[i]))
                instanceIDs[i] = 0;
    }
    LockObjectCreation();
    Object::CheckInstanceIDsLoaded(instanceIDs, count);
    UnlockObjectCreation();
}

Object* PersistentManager::ReadObjectIntoThreaded(int instanceID, const SerializedObjectIdentifier& identifier,
                                                  bool persistent)
{
    SerializedFile* file = m_Streams[identifier.fileIndex].stream;
    // Queued before the read, so that a reference leading back to this object finds the entry
    // instead of starting a second read. The file must already be open and active.
    ThreadedAwakeData& entry = CreateThreadActivationQueueEntry(instanceID);
    Object* object = nullptr;
    bool didChangeLayout = false;
    file->ReadObject(identifier.localIdentifier, instanceID, kCreateOnLoadingThread, persistent, nullptr,
                     &didChangeLayout, &object);
    if (object)
    {
        {
            // The object is published before its threaded awake, so a nested request for it can
            // already return the pointer.
            std::lock_guard<std::recursive_mutex> lock(m_IntegrationLock);
            entry.object = object;
            entry.checkConsistency = didChangeLayout;
        }
        object->AwakeFromLoadThreaded();
    }
    std::lock_guard<std::recursive_mutex> lock(m_IntegrationLock);
    // Set last, and also when the read failed: timed integration stops at an entry that is not
    // complete, so a failed one would block those behind it. Once the lock is released, the main
    // thread may remove the entry.
    entry.completedThreadAwake = true;
    return object;
}

Object* PersistentManager::ReadAndActivateObjectThreaded(int instanceID, const SerializedObjectIdentifier& identifier,
                                                         bool persistent)
{
    // Opens the file if necessary, which ReadObjectIntoThreaded relies on, and makes it active for
    // the read.
    if (GetSerializedFileInternal(identifier.fileIndex) == nullptr)
        return nullptr;
    PushActiveFile(identifier.fileIndex);
    Object* object = ReadObjectIntoThreaded(instanceID, identifier, persistent);
    PopActiveFile();
    return object;
}

Object* PersistentManager::ReadObjectThreaded(int instanceID)
{
    std::lock_guard<std::recursive_mutex> lock(m_MainLock);
    {
        // Held across the lookup and the use of the entry, since the main thread could otherwise
        // integrate and erase it in between. The returned object is null if its read has not
        // produced one yet.
        std::lock_guard<std::recursive_mutex> integration(m_IntegrationLock);
        if (ThreadedAwakeData* queued = GetFromActivationQueue(instanceID))
            return queued->object;
    }
    SerializedObjectIdentifier identifier;
    if (!m_Remapper.InstanceIDToSerializedObjectIdentifier(instanceID, identifier) ||
        GetSerializedFileInternal(identifier.fileIndex) == nullptr)
        return nullptr;
    {
        std::lock_guard<std::recursive_mutex> integration(m_IntegrationLock);
        // Remembers the object so that an enclosing bulk load does not read it again when it
        // reaches the same ID.
        m_OnDemandLoaded.insert(instanceID);
    }
    // The range exists only while a level is loading, so objects inside it belong to that level
    // and are read as not persistent.
    return ReadAndActivateObjectThreaded(instanceID, identifier, !m_Remapper.IsInPreallocatedRange(instanceID));
}

void PersistentManager::LoadObjectsThreaded(const int* instanceIDs, int count, LoadProgress* progress)
{
    if (count <= 0)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_MainLock);
    std::vector<int> remaining(instanceIDs, instanceIDs + count);
    // Works on a copy, because IDs that need no load are overwritten with 0.
    CheckInstanceIDsLoaded(remaining.data(), count);
    for (int instanceID : remaining)
    {
        SerializedObjectIdentifier identifier;
        // Tested anew for each ID, since reading an earlier object may have loaded this one
        // through a reference.
        const bool onDemand = instanceID != 0 && FindInActivationQueue(instanceID);
        if (instanceID != 0 && !onDemand && m_Remapper.InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
            ReadAndActivateObjectThreaded(instanceID, identifier, true);
        // Skipped and failed IDs count too; otherwise the progress would not reach its end.
        if (progress)
            progress->ItemProcessed();
    }
    std::lock_guard<std::recursive_mutex> integration(m_IntegrationLock);
    // The marks matter only within one bulk load. Kept longer, they would make a later load skip
    // objects that have been unloaded since.
    m_OnDemandLoaded.clear();
}

// Returns 0 on success and 1 when the path, the file or the ID range is not available. Single
// objects that fail to read do not change the result. On return instanceIDs runs parallel to the
// identifiers; outside level loads, an entry of 0 marks an object that needed no load.
int PersistentManager::LoadFileCompletelyThreaded(const std::string& path, std::vector<int>& localIdentifiers,
                                                  std::vector<int>& instanceIDs, int count, bool loadingLevel,
                                                  LoadProgress* progress)
{
    std::lock_guard<std::recursive_mutex> lock(m_MainLock);
    const int index = InsertPathNameInternal(path, true);
    if (index == -1)
        return 1;
    SerializedFile* file = GetSerializedFileInternal(index);
    if (file == nullptr)
        return 1;

    // A count of -1 means the whole file: the identifier list is replaced and its size is added to
    // the progress total. With an explicit count the total is left to the caller.
    if (count == -1)
    {
        localIdentifiers.clear();
        file->GetAllFileIDs(localIdentifiers);
        count = static_cast<int>(localIdentifiers.size());
        if (progress)
            progress->totalItems += static_cast<float>(count);
    }
    count = std::min(count, static_cast<int>(localIdentifiers.size()));
    instanceIDs.assign(count, 0);

    if (loadingLevel)
    {
        int largest = 0;
        for (int i = 0; i < count; ++i)
            largest = std::max(largest, localIdentifiers[i]);
        // Level objects get a fresh block of IDs, so neither map entries nor a check for loaded
        // objects are needed. With a highest ID of 10000 and identifiers 1 and 3, the range is
        // 10002 to 10008 and the objects get 10004 and 10008.
        const int start = m_Remapper.PreallocateRange(index, largest);
        if (start < 0)
        {
            ErrorString(Format("Failed to load '%s': its object identifiers leave no room for instance identifiers.",
                               path.c_str()));
            // Nothing has been pushed or reserved yet, so there is nothing to undo.
            return 1;
        }
        for (int i = 0; i < count; ++i)
            instanceIDs[i] = start + 2 * localIdentifiers[i];
    }
    else
    {
        for (int i = 0; i < count; ++i)
        {
            SerializedObjectIdentifier identifier;
            identifier.fileIndex = index;
            identifier.localIdentifier = localIdentifiers[i];
            // Outside levels the IDs come from the maps, so loading a file again gives its objects
            // the same IDs, and those already present can be found and skipped.
            instanceIDs[i] = m_Remapper.GetOrGenerateMemoryID(identifier);
        }
        CheckInstanceIDsLoaded(instanceIDs.data(), count);
    }

    PushActiveFile(index);
    for (int i = 0; i < count; ++i)
    {
        const int instanceID = instanceIDs[i];
        bool onDemand = false;
        {
            std::lock_guard<std::recursive_mutex> integration(m_IntegrationLock);
            // Asked again in each round, because reading an earlier object can pull this one in
            // through ReadObjectThreaded.
            onDemand = m_OnDemandLoaded.count(instanceID) != 0;
        }
        if (instanceID != 0 && !onDemand)
        {
            SerializedObjectIdentifier identifier;
            identifier.fileIndex = index;
            identifier.localIdentifier = localIdentifiers[i];
            // Objects of a level are read as not persistent, the same choice ReadObjectThreaded
            // makes from the range.
            ReadObjectIntoThreaded(instanceID, identifier, !loadingLevel);
        }
        if (progress)
            progress->ItemProcessed();
    }
    PopActiveFile();
    {
        std::lock_guard<std::recursive_mutex> integration(m_IntegrationLock);
        m_OnDemandLoaded.clear();
    }
    if (loadingLevel)
        m_Remapper.ClearPreallocatedRange();
    return 0;
}

// ---------------------------------------------------------------------------------------------------
// Integration on the main thread

void PersistentManager::IntegrateThreadedObjects(float timeBudget)
{
    // Does not wait: if the loading thread holds the lock, the main thread goes on and tries again
    // on its next call.
    if (!m_IntegrationLock.try_lock())
        return;
    // Timed integration runs only while AllowIntegrationWithTimeoutAndWait is waiting for the
    // queue to drain.
    if (!m_AllowTimedIntegration)
    {
        m_IntegrationLock.unlock();
        return;
    }
    const double start = GetTimeSinceStartup();
    for (;;)
    {
        if (m_ActivationQueue.empty())
        {
            m_IntegrationLock.unlock();
            return;
        }
        ThreadedAwakeData& head = m_ActivationQueue.front();
        // Objects are integrated strictly in queue order, so an unfinished head stops the call
        // even if later entries are complete.
        if (!head.completedThreadAwake)
        {
            ErrorString("Stalling Integration because ThreadAwake for object is not completed");
            m_IntegrationLock.unlock();
            return;
        }
        // The ID is passed by value, which matters because the call erases the entry that head
        // refers to.
        TakeFromActivationQueue(head.instanceID);  // releases the integration lock
        if (!m_IntegrationLock.try_lock())
            return;
        // The flag is read again since the lock was released in between. The time is checked after
        // an object, not before, so a call that finds a complete head integrates at least one:
        // with a budget of 0.005, an object that takes 0.02 still finishes and the call ends after
        // it.
        if (!m_AllowTimedIntegration || GetTimeSinceStartup() - start > timeBudget)
        {
            m_IntegrationLock.unlock();
            return;
        }
    }
}

// Moves the whole queue over without looking at completedThreadAwake, so it must run only when the
// loading thread has finished its objects. Entries without an object are dropped.
void PersistentManager::PrepareAllThreadedObjectsStep1(AwakeFromLoadQueue& queue)
{
    std::lock_guard<std::recursive_mutex> lock(m_IntegrationLock);
    for (const ThreadedAwakeData& data : m_ActivationQueue)
        if (data.object)
            queue.Add(*data.object, data.oldType, data.checkConsistency);
    m_ActivationQueue.clear();
    m_ActivationIndex.clear();
}

void PersistentManager::IntegrateAllThreadedObjectsStep2(AwakeFromLoadQueue& queue)
{
    queue.PersistentManagerAwakeFromLoad(kIntegratedFromThreadMode);
}

void PersistentManager::IntegrateAllThreadedObjects()
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    PrepareAllThreadedObjectsStep1(queue);
    // All IDs are registered before the first object awakes, so awake code can find the others by
    // instance ID whatever their order.
    queue.RegisterObjectInstanceIDs();
    IntegrateAllThreadedObjectsStep2(queue);
}

// Blocks the caller until another thread has emptied the queue through IntegrateThreadedObjects.
// Called on the integrating thread itself, it would not return while entries remain.
void PersistentManager::AllowIntegrationWithTimeoutAndWait()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_IntegrationLock);
        m_AllowTimedIntegration = true;
    }
    for (;;)
    {
        {
            std::lock_guard<std::recursive_mutex> lock(m_IntegrationLock);
            if (m_ActivationQueue.empty())
                break;
        }
        // Waits with the lock released; otherwise the try_lock on the integrating thread would
        // keep failing and the queue would not drain.
        PlatformWaitForWork(0.1);
    }
    std::lock_guard<std::recursive_mutex> lock(m_IntegrationLock);
    m_AllowTimedIntegration = false;
}

// ---------------------------------------------------------------------------------------------------
// The path table

int PathNamePersistentManager::InsertPathNameInternal(const std::string& path, bool create)
{
    // Paths differing only in letter case share one index. If "Data/Level0" comes first,
    // "data/level0" finds the same entry, and the first spelling is the one kept for opening the
    // file.
    const std::string key = LowerCase(path);
    auto found = m_PathToIndex.find(key);
    if (found != m_PathToIndex.end())
        return found->second;
    if (!create)
        return -1;
    // Indices are handed out in order and not removed, so one stored in the remapper or in another
    // file's tables stays valid after its file is unloaded.
    const int index = static_cast<int>(m_PathNames.size());
    m_PathToIndex[key] = index;
    m_PathNames.push_back(path);
    AddStreamSlot();
    return index;
}

int PathNamePersistentManager::InsertFileIdentifierInternal(const FileIdentifier& identifier, bool create)
{
    // The path alone identifies a file; other fields of the identifier play no part in the lookup.
    return InsertPathNameInternal(identifier.pathName, create);
}

std::string PathNamePersistentManager::PathIDToPathNameInternal(int fileIndex)
{
    if (fileIndex < 0 || fileIndex >= static_cast<int>(m_PathNames.size()))
        return std::string();
    // Returns the spelling first registered, not the lowercase key. An index out of range gives an
    // empty path, which GetStreamNameSpaceInternal treats as nothing to open.
    return m_PathNames[fileIndex];
}

FileIdentifier PathNamePersistentManager::PathIDToFileIdentifierInternal(int fileIndex)
{
    FileIdentifier identifier;
    identifier.pathName = PathIDToPathNameInternal(fileIndex);
    return identifier;
}

// ---------------------------------------------------------------------------------------------------
// The one instance

PersistentManager& GetPersistentManager()
{
    // Requires an existing manager; code that may run before initialization or after cleanup has
    // to use the pointer version and test it.
    return *s_PersistentManager;
}

PersistentManager* GetPersistentManagerPtr()
{
    return s_PersistentManager;
}

std::map<int, int> PersistentManager::ExtractGlobalManagers(const std::string& path)
{
    return ExtractGlobalManagersFromFile(path);
}

std::map<int, int> ExtractGlobalManagersFromFile(const std::string& path)
{
    std::map<int, int> managers;
    if (s_PersistentManager == nullptr)
        return managers;
    // Held until the last object is visited, so that no other thread can unload the file during
    // the walk. The calls inside lock again, which the recursive main lock permits.
    s_PersistentManager->Lock();
    if (SerializedFile* file = s_PersistentManager->GetSerializedFileInternal(path))
    {
        for (const auto& entry : file->GetObjects())
        {
            const int classID = file->GetClassID(entry.first);
            // Only classes derived from the global manager class are kept, keyed by class ID. If a
            // file held two objects of one class, the later one would replace the earlier.
            if (classID > 0 && Object::IsDerivedFromClassID(classID, kGlobalGameManagerClassID))
                managers[classID] = s_PersistentManager->GetInstanceIDFromPathAndFileID(path, entry.first);
        }
    }
    s_PersistentManager->Unlock();
    return managers;
}

void InitPathNamePersistentManager()
{
    // A repeated call replaces the manager instead of leaking the old one, so file indices and
    // pointers obtained from it before are no longer valid.
    CleanupPersistentManager();
    s_PersistentManager = new PathNamePersistentManager(2);
    SetPersistentObjectAccess(s_PersistentManager);
}

void CleanupPersistentManager()
{
    if (s_PersistentManager == nullptr)
        return;
    // Detached before the delete so that the access pointer does not dangle. If something else has
    // been installed meanwhile, it is left in place.
    if (GetPersistentObjectAccess() == s_PersistentManager)
        SetPersistentObjectAccess(nullptr);
    delete s_PersistentManager;
    s_PersistentManager = nullptr;
}
