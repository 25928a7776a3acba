// Pool of the 128 KiB download buffers web streams queue received bytes in. A stream holds at most 9 at
// once, so its download waits for its decompression thread; at most 4 spares are kept between streams.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class CacheDownloadBuffers
{
public:
    enum
    {
        kBufferSize = 131072,
        kMaxBuffersPerStream = 9,
        kMaxSpares = 4,
    };

    CacheDownloadBuffers() = default;
    ~CacheDownloadBuffers();
    CacheDownloadBuffers(const CacheDownloadBuffers&) = delete;
    CacheDownloadBuffers& operator=(const CacheDownloadBuffers&) = delete;

    // Waits (looking again at least every 0.05 s, and whenever a buffer comes back) while the stream holds
    // its maximum; null at once when `failed` is set.
    uint8_t* AllocateBuffer(std::atomic<int32_t>& buffersHeld, const std::atomic<bool>& failed);
    void DeallocateBuffer(std::atomic<int32_t>& buffersHeld, uint8_t* buffer);

    size_t SpareCount();

private:
    std::mutex m_Mutex;
    std::condition_variable m_Returned;
    std::vector<uint8_t*> m_Spares;
};
