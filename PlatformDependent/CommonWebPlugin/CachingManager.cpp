/*
 * Keeps downloaded entries in folders on disk and tracks their size and age, so the oldest can
 * make way for new ones. CachingManager owns one Cache at a time; opening it starts a thread that
 * walks the entry folders, deletes expired ones and puts the rest in a set ordered by time stamp.
 * Until that thread is done, sizes and entries cover only what it has found so far. m_Mutex guards
 * the set and the byte total, s_ManagerMutex the process-wide manager. Entry folders and the
 * cache's folder both hold an "__info" text file, but with different layouts.
 */
#include "PlatformDependent/CommonWebPlugin/CachingManager.h"

#include <algorithm>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "PlatformDependent/CommonWebPlugin/GenerateHash.h"
#include "Runtime/File/DirectoryUtilities.h"
#include "Runtime/File/File.h"
#include "Runtime/File/FileUtilities.h"
#include "Runtime/Utilities/Guid.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PlatformFolders.h"

namespace
{
const char kInfoFileName[] = "__info";
const char kTempFolderName[] = "Temp";

int64_t Now()
{
    return int64_t(std::time(nullptr));
}

// Empty lines are dropped: "a\n\nb" gives "a" and "b". An unreadable file and an empty one both
// give no lines.
std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::string text;
    if (!ReadStringFromFile(&text, path))
        return lines;
    size_t start = 0;
    // With start equal to the size, find fails, end becomes the size and nothing is pushed, so a
    // final newline adds no line.
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Text without leading digits gives 0, which the info readers reject where they need a negative or
// a positive number.
int64_t Number(const std::string& line)
{
    return std::strtoll(line.c_str(), nullptr, 10);
}

// Written in one piece, without an error message and with retries, then left out of backups.
size_t WriteSmallFile(const std::string& path, const std::string& text)
{
    File file;
    if (!file.Open(path, File::kWritePermission, File::kSilentReturnOnOpenFail | File::kRetryOnOpenFail))
        return 0;
    // Flushed before the close, which reports nothing: a full disk takes the buffered bytes only then.
    const bool ok = file.Write(text.data(), text.size()) && file.Flush();
    file.Close();
    if (!ok)
        return 0;
    iphone::SetNoBackupFlag(path);
    return text.size();
}

std::mutex s_ManagerMutex;
CachingManager* s_Manager = nullptr;
} // namespace

std::string GetCacheRootFolder()
{
    const std::string library = iphone::GetLibraryDirectory();
    return library.empty() ? std::string() : library + "/VeltoCache";
}

uint64_t GetFolderSizeRecursive(const std::string& path)
{
    std::set<std::string> entries;
    if (!IsDirectoryCreated(path) || !GetFolderContentsAtPath(path, entries))
        return 0;
    uint64_t size = 0;
    for (const std::string& entry : entries)
    {
        // lstat does not follow symbolic links, so a link is neither counted nor entered, and a
        // link to a parent folder cannot cause endless recursion.
        struct stat info;
        if (lstat(entry.c_str(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode))
            size += GetFolderSizeRecursive(entry);
        else if (S_ISREG(info.st_mode))
            size += uint64_t(info.st_size);
    }
    return size;
}

// ---- Cache ----

Cache::Cache() : m_ExpirationTime(INT32_MAX), m_ByteLimit(uint64_t(INT64_MAX)) {}

Cache::~Cache()
{
    // The index loop tests this flag before each entry, so setting it first cuts the scan short;
    // the join then keeps the thread from using members that are being destroyed.
    m_IndexComplete = true;
    m_IndexThread.WaitForExit();
}

std::string Cache::URLToPath(const std::string& url, int version)
{
    // Without a slash, find_last_of gives npos and npos + 1 wraps to 0, so the whole string is
    // kept. An address ending in "/a/level.bin?x=2" with version 3 hashes "level.bin@3".
    std::string name = url.substr(url.find_last_of('/') + 1);
    name = name.substr(0, name.find('?'));
    if (version != 0)
        name += Format("@%d", version);
    return GenerateHash(name.data(), name.size());
}

std::string Cache::GetFolder(const std::string& relative, bool create) const
{
    const std::string root = GetCacheRootFolder();
    if (root.empty())
        return std::string();
    std::string path = root;
    if (!m_FolderName.empty())
        path += "/" + m_FolderName;
    if (!relative.empty())
        path += "/" + relative;
    if (create && !CreateDirectoryRecursive(path))
        return std::string();
    return path;
}

void Cache::AddToCache(const std::string& path, uint64_t size)
{
    int64_t stamp = 0;
    // The result is ignored on purpose of the stamp alone: it is filled in as soon as the second
    // line exists, and stays 0 otherwise. A stamp of 0 never counts as expired, but sorts before
    // real stamps, so such an entry is evicted first.
    CachingManager::ReadInfoFile(path, &stamp, nullptr);
    if (stamp > 0 && stamp < Now() - m_ExpirationDelay)
    {
        DeleteFileOrDirectory(path);
        return;
    }
    CachedFile entry;
    entry.path = path;
    entry.size = size;
    entry.timeStamp = stamp;
    const std::string leaf = path.substr(path.find_last_of('/') + 1);
    const size_t at = leaf.find_last_of('@');
    if (at != std::string::npos)
        entry.version = int(std::strtol(leaf.c_str() + at + 1, nullptr, 10));
    // Locked only for the insertion, after the file work. The total and the set must change
    // together, because FreeSpace subtracts each entry's size again.
    Mutex::AutoLock lock(m_Mutex);
    m_BytesUsed += size;
    m_Entries.insert(std::move(entry));
}

bool Cache::FreeSpace(uint64_t bytes)
{
    Mutex::AutoLock lock(m_Mutex);
    // The first comparison protects the unsigned subtraction: with a limit of 100 and 120 used,
    // 100 - 120 would wrap to a huge number and look like plenty of room.
    auto room = [&] { return m_ByteLimit >= m_BytesUsed && m_ByteLimit - m_BytesUsed >= bytes; };
    for (auto it = m_Entries.begin(); it != m_Entries.end() && !room();)
    {
        const bool gone = !IsDirectoryCreated(it->path);
        // A folder that has already disappeared only leaves the books. One that is in use or
        // cannot be deleted stays listed and is passed over, so the result can be false after a
        // full pass.
        if (gone || (!IsFileOrDirectoryInUse(it->path) && DeleteFileOrDirectory(it->path)))
        {
            // Clamped so that the unsigned total stops at 0 instead of wrapping.
            m_BytesUsed -= std::min(m_BytesUsed, it->size);
            it = m_Entries.erase(it);
        }
        else
            ++it;
    }
    return room();
}

void Cache::ReadCacheIndex(const std::string& folderName, bool threaded)
{
    // Set before the thread starts, since GetFolder builds the scanned path from it.
    m_FolderName = folderName;
    m_ExpirationTime = Now() + m_ExpirationDelay;
    int64_t expiration = 0;
    // Read into a local, so a file rejected after its first line leaves the default expiry in
    // place.
    if (ReadCacheInfoFile(GetFolder("", false), &expiration, nullptr))
        m_ExpirationTime = expiration;
    if (!threaded)
    {
        m_IndexComplete = true;
        return;
    }
    // Cleared before Run; otherwise the new thread would see the flag set and stop at its first
    // entry.
    m_IndexComplete = false;
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Entries.clear();
        m_BytesUsed = 0;
    }
    m_IndexThread.SetName("VeltoCacheIndex");
    m_IndexThread.Run(&Cache::IndexThread, this);
}

void* Cache::IndexThread(void* cache)
{
    static_cast<Cache*>(cache)->ReadCacheIndexThreaded();
    return nullptr;
}

void Cache::ReadCacheIndexThreaded()
{
    std::set<std::string> entries;
    const std::string folder = GetFolder("", false);
    if (!folder.empty())
        GetFolderContentsAtPath(folder, entries);
    for (const std::string& entry : entries)
    {
        if (m_IndexComplete || m_IndexThread.IsQuitSignaled())
            break;
        // Plain files, such as the cache's own "__info", are not entries. The size is summed
        // before AddToCache takes the lock.
        if (IsDirectoryCreated(entry))
            AddToCache(entry, GetFolderSizeRecursive(entry));
    }
    {
        // WriteCacheInfoFile locks m_Mutex again on this same thread, so Mutex has to allow
        // recursive locking.
        Mutex::AutoLock lock(m_Mutex);
        WriteCacheInfoFile(false);
    }
    m_IndexComplete = true;
}

void Cache::WaitForIndex()
{
    m_IndexThread.WaitForExit(false);
}

void Cache::WriteCacheInfoFile(bool refreshExpiration)
{
    const std::string folder = GetFolder("", false);
    if (folder.empty() || !IsDirectoryCreated(folder))
        return;
    if (refreshExpiration)
        m_ExpirationTime = Now() + m_ExpirationDelay;
    int64_t oldest = 0;
    {
        Mutex::AutoLock lock(m_Mutex);
        // The set is sorted by stamp, so its first element is the oldest; an empty cache writes 0.
        if (!m_Entries.empty())
            oldest = m_Entries.begin()->timeStamp;
    }
    const std::string text = Format("%llu\n%d\n%llu\n", (unsigned long long)m_ExpirationTime, 1,
        (unsigned long long)oldest);
    WriteSmallFile(folder + "/" + kInfoFileName, text);
}

bool Cache::ReadCacheInfoFile(const std::string& folder, int64_t* expiration, int64_t* oldest)
{
    if (folder.empty())
        return false;
    const std::vector<std::string> lines = ReadLines(folder + "/" + kInfoFileName);
    if (lines.empty())
        return false;
    if (expiration)
        *expiration = Number(lines[0]);
    // A file with just the expiration is accepted and leaves `oldest` untouched. With more lines,
    // the second must be positive and a third must exist; `expiration` may be filled in even when
    // the result is false.
    if (lines.size() == 1)
        return true;
    if (Number(lines[1]) <= 0 || lines.size() < 3)
        return false;
    if (oldest)
        *oldest = Number(lines[2]);
    return true;
}

uint64_t Cache::GetBytesUsed()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_BytesUsed;
}

// Returns a copy, so callers can go through it without the lock while the index thread keeps
// inserting.
std::vector<Cache::CachedFile> Cache::GetEntries()
{
    Mutex::AutoLock lock(m_Mutex);
    return std::vector<CachedFile>(m_Entries.begin(), m_Entries.end());
}

// ---- CachingManager ----

void CachingManager::Reset()
{
    Dispose();
    SetCurrentCache("Shared", uint64_t(INT64_MAX), false);
    ClearTempFolder();
}

void CachingManager::Dispose()
{
    delete m_Current;
    m_Current = nullptr;
}

// Deletes the previous Cache, so pointers from GetCurrentCache become invalid. The limit is set
// before indexing starts.
void CachingManager::SetCurrentCache(const std::string& folderName, uint64_t byteLimit, bool)
{
    Dispose();
    m_Current = new Cache();
    m_Current->SetByteLimit(byteLimit);
    m_Current->ReadCacheIndex(folderName, true);
}

std::string CachingManager::GetTempFolder()
{
    const std::string root = GetCacheRootFolder();
    if (root.empty())
        return std::string();
    // A fresh GUID per call keeps writers that work at the same time in separate folders.
    VeltoGUID guid;
    guid.Init();
    const std::string folder = root + "/" + kTempFolderName + "/" + GUIDToString(guid);
    if (!CreateDirectoryRecursive(folder))
        return std::string();
    return folder;
}

void CachingManager::ClearTempFolder()
{
    const std::string root = GetCacheRootFolder();
    if (root.empty())
        return;
    std::set<std::string> entries;
    if (!GetFolderContentsAtPath(root + "/" + kTempFolderName, entries))
        return;
    // A folder just made by GetTempFolder has no "__lock" yet and would be deleted here, so a
    // writer must not be between those two steps when this runs.
    for (const std::string& entry : entries)
        if (!IsFileCreated(entry + "/__lock") || !IsFileOrDirectoryInUse(entry))
            DeleteFileOrDirectory(entry);
}

bool CachingManager::MoveTempFolder(const std::string& from, const std::string& to)
{
    return MoveFileOrDirectory(from, to);
}

size_t CachingManager::WriteInfoFile(const std::string& folder, const std::vector<std::string>& names, int64_t time)
{
    // Layout: -1, the time, the number of names, then one name per line. The negative first line
    // is what ReadInfoFile accepts. Names must not be empty or contain a newline, or the count
    // will not match on reading.
    std::string text = Format("-1\n%lld\n%d\n", (long long)time, int(names.size()));
    for (const std::string& name : names)
        text += name + "\n";
    return WriteSmallFile(folder + "/" + kInfoFileName, text);
}

size_t CachingManager::WriteInfoFile(const std::string& folder, const std::vector<std::string>& names)
{
    return WriteInfoFile(folder, names, Now());
}

// Outputs are filled in as lines are reached, so `time` can be valid although the result is false;
// AddToCache relies on that. With a count of 2 and one name line, `names` receives that name and
// the result is false.
bool CachingManager::ReadInfoFile(const std::string& folder, int64_t* time, std::vector<std::string>* names)
{
    const std::vector<std::string> lines = ReadLines(folder + "/" + kInfoFileName);
    if (lines.empty() || Number(lines[0]) >= 0)
        return false;
    if (lines.size() < 2)
        return false;
    if (time)
        *time = Number(lines[1]);
    if (lines.size() < 3)
        return false;
    if (names == nullptr)
        return true;
    // The count is only believed as far as name lines follow it.
    const int64_t count = Number(lines[2]);
    names->clear();
    if (lines.size() < 4 || count < 0)
        return false;
    for (size_t i = 3; i < lines.size() && int64_t(names->size()) < count; ++i)
        names->push_back(lines[i]);
    return int64_t(names->size()) >= count;
}

CachingManager& GetCachingManager()
{
    // Held through Reset, so nothing Reset calls may come back here: std::mutex is not recursive.
    // The returned reference is valid until CleanupCachingManager.
    std::lock_guard<std::mutex> lock(s_ManagerMutex);
    if (s_Manager == nullptr)
    {
        s_Manager = new CachingManager();
        s_Manager->Reset();
    }
    return *s_Manager;
}

void CleanupCachingManager()
{
    std::lock_guard<std::mutex> lock(s_ManagerMutex);
    delete s_Manager;
    s_Manager = nullptr;
}
