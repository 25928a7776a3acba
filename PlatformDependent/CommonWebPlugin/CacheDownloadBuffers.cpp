/*
 * Hands out download buffers of one size, at most kMaxBuffersPerStream per stream, and keeps up to
 * kMaxSpares returned ones for reuse. Each stream brings its own atomic counter, raised before a
 * buffer is taken and lowered when it comes back. A return wakes the streams waiting at their
 * limit.
 */
#include "PlatformDependent/CommonWebPlugin/CacheDownloadBuffers.h"

#include <chrono>

#include "Runtime/Allocator/MemoryMacros.h"

CacheDownloadBuffers::~CacheDownloadBuffers()
{
    for (uint8_t* b : m_Spares)
        VELTO_FREE(kMemFile, b);
}

uint8_t* CacheDownloadBuffers::AllocateBuffer(std::atomic<int32_t>& buffersHeld, const std::atomic<bool>& failed)
{
    // Counting first and undoing it when over the limit keeps two threads from both taking the
    // last place.
    while (buffersHeld.fetch_add(1) + 1 > kMaxBuffersPerStream)
    {
        buffersHeld.fetch_sub(1);
        if (failed)
            return nullptr;
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (buffersHeld.load() >= kMaxBuffersPerStream)
            m_Returned.wait_for(lock, std::chrono::milliseconds(50));
    }
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Spares.empty())
        {
            uint8_t* b = m_Spares.back();
            m_Spares.pop_back();
            return b;
        }
    }
    uint8_t* b = static_cast<uint8_t*>(VELTO_MALLOC_NULL(kMemFile, kBufferSize));
    if (b == nullptr)
        buffersHeld.fetch_sub(1); // the caller fails its stream with an error text
    return b;
}

void CacheDownloadBuffers::DeallocateBuffer(std::atomic<int32_t>& buffersHeld, uint8_t* buffer)
{
    if (buffer == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        buffersHeld.fetch_sub(1);
        if (m_Spares.size() < size_t(kMaxSpares))
        {
            m_Spares.push_back(buffer);
            buffer = nullptr;
        }
    }
    m_Returned.notify_all();
    VELTO_FREE(kMemFile, buffer);
}

size_t CacheDownloadBuffers::SpareCount()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Spares.size();
}
