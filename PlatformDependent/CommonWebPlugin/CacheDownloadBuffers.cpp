#include "PlatformDependent/CommonWebPlugin/CacheDownloadBuffers.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Threads/Thread.h"

CacheDownloadBuffers::~CacheDownloadBuffers()
{
    for (uint8_t* b : m_Spares)
        VELTO_FREE(kMemFile, b);
}

uint8_t* CacheDownloadBuffers::AllocateBuffer(std::atomic<int32_t>& buffersHeld, const volatile bool& failed)
{
    while (buffersHeld.fetch_add(1) + 1 > kMaxBuffersPerStream)
    {
        buffersHeld.fetch_sub(1);
        if (failed)
            return nullptr;
        Thread::Sleep(0.05f);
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
    buffersHeld.fetch_sub(1);
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Spares.size() < size_t(kMaxSpares))
        {
            m_Spares.push_back(buffer);
            return;
        }
    }
    VELTO_FREE(kMemFile, buffer);
}

size_t CacheDownloadBuffers::SpareCount()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Spares.size();
}
