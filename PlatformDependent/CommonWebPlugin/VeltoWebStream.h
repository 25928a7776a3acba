// VeltoWebStream: a downloading container decoded while it arrives. The download queues received bytes in
// pooled 128 KiB buffers; the stream's own thread feeds full buffers to a file stream (in memory, or into
// the download cache); the main thread counts the levels whose bytes are in once per frame.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>

#include "PlatformDependent/CommonWebPlugin/FileStream.h"
#include "PlatformDependent/CommonWebPlugin/VeltoWebStreamHeader.h"
#include "Runtime/Threads/Thread.h"

class CacheDownloadBuffers;

class VeltoWebStream
{
public:
    // A cache name (the source address) makes the stream write into the download cache; null keeps it in
    // memory. An expected CRC of 0 checks nothing. The decompression thread starts at once.
    VeltoWebStream(const char* cacheName, int cacheVersion, uint32_t expectedCRC);
    VeltoWebStream(const VeltoWebStream&) = delete;
    VeltoWebStream& operator=(const VeltoWebStream&) = delete;

    // Queues received bytes (download thread); `downloadDone` marks the download complete.
    void FeedDownloadData(const uint8_t* data, size_t count, bool downloadDone);

    // Main thread, once per frame through UpdateAllVeltoWebStreams.
    void UpdateProgress();
    bool IsFinished() const;
    // Joins the decompression thread (a blocking wait for the whole download), then updates progress.
    void WaitForThreadDecompression();

    // The unpacking thread's priority.
    void SetThreadPriority(ThreadPriority priority) { m_Thread.SetPriority(priority); }

    void Retain();
    // Destroys the stream with its last reference.
    void Release();

    bool IsFailed() const { return m_Failed.load(std::memory_order_acquire); }
    bool IsReady() const { return m_Ready.load(std::memory_order_acquire); }
    bool IsHeaderParsed() const { return m_HeaderParsed.load(std::memory_order_acquire); }
    bool IsDecompressionFinished() const { return m_DecompressionFinished.load(std::memory_order_acquire); }
    // Meaningful once the stream failed.
    const std::string& GetError() const { return m_Error; }
    int GetLevelsReady() const { return m_LevelsReady; }
    // Meaningful once the header is parsed: the download's size estimate (0 for stream version 1).
    const VeltoWebStreamHeader& GetHeader() const { return m_Header; }
    // The file stream, once the first buffer was decoded; its file list is what readers open.
    FileStream* GetFileStream() const;
    // Whether the stream writes into the download cache (cleared when it fell back to memory).
    bool IsCaching() const;

private:
    ~VeltoWebStream();

    struct PendingBuffer
    {
        uint8_t* buffer;
        size_t filled;
    };

    static void* DecompressionThread(void* stream);
    void RunDecompression();
    bool DecompressBuffer(const uint8_t* data, size_t length);
    bool ParseVeltoHeaders(const uint8_t*& data, size_t& length);
    FileStream* CreateFileStream(bool cached);
    void Fail(const std::string& text);
    void CheckCompletedStreamForError();
    void FinishDecompression();
    void ReleaseQueuedBuffers();

    friend void UpdateAllVeltoWebStreams();
    friend void CleanupVeltoWebStreams();

    std::atomic<int32_t> m_BuffersHeld {0};
    std::string m_CacheName;
    int m_CacheVersion = 0;
    int m_LevelsReady = 0;
    int m_RefCount = 0;
    uint32_t m_ExpectedCRC = 0;
    std::atomic<bool> m_Ready {false};
    std::atomic<bool> m_HeaderParsed {false};
    std::atomic<bool> m_Abort {false};
    std::atomic<bool> m_DownloadComplete {false};
    std::atomic<bool> m_DecompressionFinished {false};
    std::atomic<bool> m_Failed {false};
    std::atomic<bool> m_Listed {false};
    std::string m_Error;
    VeltoWebStreamHeader m_Header;
    Thread m_Thread;
    FileStream* m_FileStream = nullptr;
    std::list<PendingBuffer> m_Pending;
    std::mutex m_PendingMutex;
    std::condition_variable m_PendingChanged;
};

// Runs UpdateProgress on every live stream; the player loop calls it before preloading.
void UpdateAllVeltoWebStreams();
// Runtime clean-up: stops every live stream's thread and forgets the list.
void CleanupVeltoWebStreams();
// What the runtime's clean-up runs: the streams as above, then the download buffers, the shared LZMA
// dictionary and the caching manager are freed.
void CleanupWebStreamsAtShutdown();
// The process-wide pool (created by runtime initialization; tests make it on demand).
CacheDownloadBuffers& GetCacheDownloadBuffers();
// Live streams, for tests.
size_t GetLiveVeltoWebStreamCount();
