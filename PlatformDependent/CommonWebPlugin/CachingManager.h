// The download cache: "VeltoCache" in the Library folder holds the cache in use ("Shared", one entry folder
// per cached download, named by the SHA-1 of its file name and version, with an "__info" file each) and
// "Temp", where writers assemble new entries. Entries expire after 150 days and are evicted oldest first.
#pragma once

#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

class Cache
{
public:
    struct CachedFile
    {
        std::string path;
        uint64_t size = 0;
        int version = 0;
        int64_t timeStamp = 0; // seconds since 1970, 0 when the entry has no readable info file
    };

    static const int kExpirationDelay = 12960000; // 150 days in seconds

    Cache();
    // Stops the index thread before the entries go.
    ~Cache();
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    // The entry folder name of a download: the SHA-1 of the address's last path component, cut at "?",
    // with "@version" appended unless the version is 0. Two hosts with one file name share an entry.
    static std::string URLToPath(const std::string& url, int version);

    // This cache's folder joined with a relative path, under the cache root. With `create`, missing
    // folders are made, and the result is empty when that fails or there is no cache root.
    std::string GetFolder(const std::string& relative, bool create) const;

    // Indexes an entry; one past its expiry is deleted instead.
    void AddToCache(const std::string& path, uint64_t size);
    // Makes room by deleting unused entries, oldest first; true when the room is there.
    bool FreeSpace(uint64_t bytes);
    // Opens the cache in a folder of the root; threaded, the entries are indexed on a thread of their own.
    void ReadCacheIndex(const std::string& folderName, bool threaded);
    void WriteCacheInfoFile(bool refreshExpiration);
    static bool ReadCacheInfoFile(const std::string& folder, int64_t* expiration, int64_t* oldest);

    // Joins the index thread (it sets the index-complete flag when done).
    void WaitForIndex();
    bool IsIndexComplete() const { return m_IndexComplete.load(std::memory_order_acquire); }

    void SetByteLimit(uint64_t limit) { m_ByteLimit = limit; }
    uint64_t GetByteLimit() const { return m_ByteLimit; }
    uint64_t GetBytesUsed();
    std::vector<CachedFile> GetEntries();
    const std::string& GetFolderName() const { return m_FolderName; }
    int64_t GetExpirationTime() const { return m_ExpirationTime; }

private:
    struct OldestFirst
    {
        bool operator()(const CachedFile& a, const CachedFile& b) const { return a.timeStamp < b.timeStamp; }
    };

    static void* IndexThread(void* cache);
    void ReadCacheIndexThreaded();

    std::string m_FolderName;
    int64_t m_ExpirationTime;
    uint64_t m_BytesUsed = 0;
    uint64_t m_ByteLimit;
    int m_ExpirationDelay = kExpirationDelay;
    Thread m_IndexThread;
    Mutex m_Mutex;
    std::atomic<bool> m_IndexComplete {true};
    std::multiset<CachedFile, OldestFirst> m_Entries; // equal stamps stay in insertion order
};

class CachingManager
{
public:
    CachingManager() = default;
    ~CachingManager() { Dispose(); }
    CachingManager(const CachingManager&) = delete;
    CachingManager& operator=(const CachingManager&) = delete;

    // Dispose, open "Shared" with no byte limit, clear abandoned temporary folders.
    void Reset();
    void Dispose();
    void SetCurrentCache(const std::string& folderName, uint64_t byteLimit, bool perApplication);
    // Null after Dispose.
    Cache* GetCurrentCache() { return m_Current; }

    // A new temporary folder in "Temp"; empty when there is no cache root or it cannot be made.
    std::string GetTempFolder();
    // Deletes temporary folders without a lock file or whose writer is gone.
    void ClearTempFolder();
    static bool MoveTempFolder(const std::string& from, const std::string& to);

    // Writes an entry's "__info": bytes written, 0 on failure.
    static size_t WriteInfoFile(const std::string& folder, const std::vector<std::string>& names, int64_t time);
    static size_t WriteInfoFile(const std::string& folder, const std::vector<std::string>& names);
    static bool ReadInfoFile(const std::string& folder, int64_t* time, std::vector<std::string>* names);

private:
    Cache* m_Current = nullptr;
};

// The manager, created (and reset) on first use.
CachingManager& GetCachingManager();
// Destroys the manager (runtime clean-up; tests start over with it).
void CleanupCachingManager();

// "VeltoCache" in the Library folder; empty when there is no Library folder.
std::string GetCacheRootFolder();
// The sizes of every file below a folder, 0 when it is not one.
uint64_t GetFolderSizeRecursive(const std::string& path);
