// The stream buffer: creation over owned or caller memory, overflow handling per mode (grow,
// wrap and wait, or fail), publication with wake-ups, and chunked streaming.
#include "Runtime/Threads/ThreadedStreamBuffer.h"

#include <algorithm>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PlatformClock.h"

namespace
{
// Lets a writer and a reader each work on a private position and a cached limit, so an access
// inside the limit takes no lock. An access past it goes to an overflow handler, which grows the
// buffer, refuses, or recomputes the limit from what the other side last published and sleeps
// until there is enough. In a ring both sides must ask for the same sizes and alignments in the
// same order, because each works out padding and wrap points for itself.
constexpr int kBufferAlignment = 16;

// The records are plain integers because they may lie in caller memory, so atomic access goes
// through atomic_ref. The const_cast only meets its need for a non-const object.
uint32_t LoadShared(const uint32_t& value)
{
    return std::atomic_ref<uint32_t>(const_cast<uint32_t&>(value)).load();
}

void StoreShared(uint32_t& value, uint32_t newValue)
{
    std::atomic_ref<uint32_t>(value).store(newValue);
}

// Needs a power of two: 13 aligned to 8 is (13 + 7) & ~7 = 16. The 64-bit result keeps a position
// near 4 GB from wrapping unnoticed.
uint64_t AlignUp(uint64_t value, uint32_t alignment)
{
    return (value + alignment - 1) & ~static_cast<uint64_t>(alignment - 1);
}

// Rounds up to a power of two of at least 4: 1 becomes 4, 6 becomes 8.
uint32_t ValueAlignment(uint32_t alignment)
{
    uint32_t result = 4;
    while (result < alignment)
        result <<= 1;
    return result;
}
} // namespace

// Takes no lock, so neither side may be using the stream. A reader limit of 0 sends the first read
// to HandleReadOverflow, which finds out what there is to read.
void ThreadedStreamBuffer::ResetStates(uint32_t writerEnd, uint32_t readerEnd)
{
    *m_Reader = BufferState{};
    *m_Writer = BufferState{};
    m_Writer->end = writerEnd;
    m_Reader->end = readerEnd;
    m_WriterWaiting.store(0);
    m_ReaderWaiting.store(0);
}

void ThreadedStreamBuffer::Create(Mode mode, uint32_t size)
{
    Destroy();
    m_Mode = mode;
    m_Buffer = size ? static_cast<char*>(VELTO_MALLOC_ALIGNED(kMemUtility, size, kBufferAlignment)) : nullptr;
    m_BufferSize = m_Buffer ? size : 0;
    m_OwnsBuffer = true;
    ResetStates(m_BufferSize, 0);
}

bool ThreadedStreamBuffer::CreateFromMemory(Mode mode, uint32_t size, void* memory)
{
    Destroy();
    if (!memory || size < kStateBytes || (reinterpret_cast<uintptr_t>(memory) & 3))
    {
        ErrorString(Format("ThreadedStreamBuffer: %u bytes of memory cannot hold the stream records", size));
        return false;
    }
    m_Mode = mode;
    m_Reader = static_cast<BufferState*>(memory);
    m_Writer = m_Reader + 1;
    m_Buffer = static_cast<char*>(memory) + kStateBytes;
    m_BufferSize = size - kStateBytes;
    m_OwnsBuffer = false;
    ResetStates(m_BufferSize, 0);
    return true;
}

void ThreadedStreamBuffer::CreateReadOnly(const void* data, uint32_t size)
{
    Destroy();
    m_Mode = kModeReadOnly;
    m_Buffer = const_cast<char*>(static_cast<const char*>(data));
    m_BufferSize = data ? size : 0;
    m_OwnsBuffer = false;
    ResetStates(0, m_BufferSize);
}

void ThreadedStreamBuffer::Destroy()
{
    if (m_Buffer && m_OwnsBuffer)
        VELTO_FREE(kMemUtility, m_Buffer);
    // Clears the records while m_Reader and m_Writer still point at them. After CreateFromMemory
    // they lie in the caller's memory, which must therefore still exist here.
    if (m_Buffer)
        ResetStates(0, 0);
    m_Mode = kModeReadOnly;
    m_Buffer = nullptr;
    m_BufferSize = 0;
    m_GrowStep = kDefaultGrowStep;
    m_Reader = &m_ReaderState;
    m_Writer = &m_WriterState;
    m_OwnsBuffer = false;
}

void ThreadedStreamBuffer::ResetGrowable()
{
    ResetStates(m_BufferSize, 0);
}

char* ThreadedStreamBuffer::GetWriteDataPointer(uint32_t size, uint32_t alignment)
{
    // At position 5, 8 bytes aligned to 8 take 8 to 16. An aligned position past 4 GB comes out
    // below the old one in 32 bits, which the next check catches.
    uint32_t pos = static_cast<uint32_t>(AlignUp(m_Writer->pos, ValueAlignment(alignment)));
    uint64_t end = AlignUp(m_Writer->pos, ValueAlignment(alignment)) + size;
    if ((end > m_Writer->end || pos < m_Writer->pos) && !HandleWriteOverflow(pos, end))
        return nullptr;
    m_Writer->pos = static_cast<uint32_t>(end);
    return m_Buffer + pos;
}

const char* ThreadedStreamBuffer::GetReadDataPointer(uint32_t size, uint32_t alignment)
{
    uint32_t pos = static_cast<uint32_t>(AlignUp(m_Reader->pos, ValueAlignment(alignment)));
    uint64_t end = AlignUp(m_Reader->pos, ValueAlignment(alignment)) + size;
    if ((end > m_Reader->end || pos < m_Reader->pos) && !HandleReadOverflow(pos, end))
        return nullptr;
    m_Reader->pos = static_cast<uint32_t>(end);
    return m_Buffer + pos;
}

bool ThreadedStreamBuffer::GrowBuffer(uint32_t pos, uint64_t end)
{
    // Adds the larger of the value and the grow step: a full 8192-byte buffer asked for 100 more
    // bytes becomes 16384. The data may move, so pointers returned earlier must not be used after
    // a later write.
    uint64_t newSize = uint64_t(m_BufferSize) + std::max<uint64_t>(end - pos, m_GrowStep);
    // An aligned position may sit past the old end; the buffer must still cover the value.
    newSize = std::max(newSize, end);
    if (newSize > UINT32_MAX)
    {
        ErrorString(Format("ThreadedStreamBuffer: cannot grow beyond 4 GB (%llu bytes asked)",
                           static_cast<unsigned long long>(newSize)));
        return false;
    }
    void* grown = VELTO_REALLOC_ALIGNED(kMemUtility, m_Buffer, static_cast<size_t>(newSize), kBufferAlignment);
    if (!grown)
        return false;
    m_Buffer = static_cast<char*>(grown);
    m_BufferSize = static_cast<uint32_t>(newSize);
    m_Writer->end = m_BufferSize;
    return true;
}

bool ThreadedStreamBuffer::WrapAround(BufferState& side, uint32_t& pos, uint64_t& end)
{
    // After the wrap the other side has given back at most the space before this value (it can
    // only follow across the wrap by reaching this value itself). A longer value would wait forever.
    const uint64_t length = end - pos;
    // In a ring of 100 bytes, a 50-byte value at position 60 wraps to 0, while a 70-byte value at
    // position 40 is refused.
    if (length > side.pos)
    {
        ErrorString(Format("ThreadedStreamBuffer: a value of %llu bytes cannot pass through a ring of %u bytes "
                           "at this position; stream it in chunks",
                           static_cast<unsigned long long>(length), m_BufferSize));
        return false;
    }
    pos = 0;
    end = length;
    side.pos = 0;
    // The lap tells equal positions apart: on the same lap the ring is empty, one lap apart it is
    // full.
    ++side.lap;
    return true;
}

bool ThreadedStreamBuffer::HandleWriteOverflow(uint32_t& pos, uint64_t& end)
{
    if (m_Mode == kModeGrowable)
        return GrowBuffer(pos, end);
    if (m_Mode == kModeReadOnly)
    {
        ErrorString("ThreadedStreamBuffer: cannot write to a read-only stream");
        return false;
    }

    Mutex::AutoLock lock(m_Mutex);
    if (end > m_BufferSize && !WrapAround(*m_Writer, pos, end))
        return false;
    for (;;)
    {
        // On the reader's lap the writer may run to the buffer's end; one lap ahead, only up to
        // the space released. Further ahead it has no room and waits.
        const uint32_t readerPos = LoadShared(m_Reader->publishedPos);
        const uint32_t readerLap = LoadShared(m_Reader->publishedLap);
        if (readerLap == m_Writer->lap)
            m_Writer->end = m_BufferSize;
        else if (readerLap + 1 == m_Writer->lap)
            m_Writer->end = readerPos;
        else
            m_Writer->end = 0;
        if (end <= m_Writer->end)
            return true;

        // Everything before the pending value is complete: publish it, or a batch larger than
        // the free space would leave both sides waiting for each other.
        Publish(*m_Writer);
        // The flag is set, not counted: the reader clears it from 1 only.
        m_WriterWaiting.store(1);
        m_Mutex.Unlock();
        // If the reader released space after the loads above but before the flag was set, it sent
        // no signal. Signalling itself keeps the writer from sleeping through that; a signal too
        // many costs one more pass of the loop.
        if (LoadShared(m_Reader->publishedPos) != readerPos || LoadShared(m_Reader->publishedLap) != readerLap)
            m_WriterSemaphore.Signal();
        SendWriteSignal();
        const double start = GetTimeSinceStartup();
        m_WriterSemaphore.WaitForSignal();
        m_WriteWaitTime += GetTimeSinceStartup() - start;
        // The next pass and the AutoLock destructor both expect the lock to be held.
        m_Mutex.Lock();
    }
}

bool ThreadedStreamBuffer::HandleReadOverflow(uint32_t& pos, uint64_t& end)
{
    if (m_Mode != kModeThreaded)
    {
        // Recorded data ends where the writer stopped.
        const uint32_t available = m_Mode == kModeGrowable ? m_Writer->pos : m_BufferSize;
        if (end <= available && pos >= m_Reader->pos)
        {
            m_Reader->end = available;
            return true;
        }
        ErrorString(Format("ThreadedStreamBuffer: read of %llu bytes past the end of %u bytes of data",
                           static_cast<unsigned long long>(end - pos), available));
        return false;
    }

    Mutex::AutoLock lock(m_Mutex);
    if (end > m_BufferSize && !WrapAround(*m_Reader, pos, end))
        return false;
    for (;;)
    {
        // On the same lap the reader may go up to the published position; with the writer one lap
        // ahead, to the buffer's end. If only the reader has wrapped, nothing is there yet.
        const uint32_t writerPos = LoadShared(m_Writer->publishedPos);
        const uint32_t writerLap = LoadShared(m_Writer->publishedLap);
        if (writerLap == m_Reader->lap)
            m_Reader->end = writerPos;
        else if (writerLap == m_Reader->lap + 1)
            m_Reader->end = m_BufferSize;
        else
            m_Reader->end = 0;
        if (end <= m_Reader->end)
            return true;

        // Unlike the writer, the reader publishes nothing before it sleeps, so values it has not
        // released keep their space.
        m_ReaderWaiting.store(1);
        m_Mutex.Unlock();
        if (LoadShared(m_Writer->publishedPos) != writerPos || LoadShared(m_Writer->publishedLap) != writerLap)
            m_ReaderSemaphore.Signal();
        SendReadSignal();
        const double start = GetTimeSinceStartup();
        m_ReaderSemaphore.WaitForSignal();
        m_ReadWaitTime += GetTimeSinceStartup() - start;
        m_Mutex.Lock();
    }
}

void ThreadedStreamBuffer::SendWriteSignal()
{
    int waiting = 1;
    // Only the caller that turns the flag from 1 to 0 signals, so signals do not pile up while
    // nobody waits.
    if (m_ReaderWaiting.compare_exchange_strong(waiting, 0))
        m_ReaderSemaphore.Signal();
}

void ThreadedStreamBuffer::SendReadSignal()
{
    int waiting = 1;
    if (m_WriterWaiting.compare_exchange_strong(waiting, 0))
        m_WriterSemaphore.Signal();
}

void ThreadedStreamBuffer::Publish(BufferState& side)
{
    // With the lap unchanged one store is enough and needs no lock. The locked path can run while
    // HandleWriteOverflow holds m_Mutex, so it depends on a mutex that its owner can lock again.
    if (side.lap == LoadShared(side.publishedLap))
    {
        StoreShared(side.publishedPos, side.pos);
        return;
    }
    // Position and lap change together for the other side, which reads both under the mutex.
    Mutex::AutoLock lock(m_Mutex);
    StoreShared(side.publishedPos, side.pos);
    StoreShared(side.publishedLap, side.lap);
}

void ThreadedStreamBuffer::WriteSubmitData()
{
    Publish(*m_Writer);
    if (m_Mode == kModeThreaded)
        SendWriteSignal();
}

void ThreadedStreamBuffer::ReadReleaseData()
{
    Publish(*m_Reader);
    if (m_Mode == kModeThreaded)
        SendReadSignal();
}

uint32_t ThreadedStreamBuffer::StreamChunkSize(uint32_t chunkSize, uint32_t alignment) const
{
    // In a ring, a chunk of at most a quarter of it always passes; both sides share the buffer,
    // so they derive the same chunk size.
    if (m_Mode == kModeThreaded)
    {
        const uint32_t limit = static_cast<uint32_t>(m_BufferSize / 4 & ~static_cast<uint64_t>(alignment - 1));
        chunkSize = std::min(chunkSize, limit);
    }
    // In a tiny ring the limit can round down to 0, and the streaming loops would then not
    // advance.
    return std::max(chunkSize, alignment);
}

void ThreadedStreamBuffer::WriteStreamingData(const void* data, uint32_t size, uint32_t alignment, uint32_t chunkSize)
{
    alignment = ValueAlignment(alignment);
    const uint32_t chunk = StreamChunkSize(chunkSize, alignment);
    WriteValueType<uint32_t>(size);
    for (uint32_t offset = 0; offset < size; offset += chunk)
    {
        // With the defaults, 10000 bytes go as 4096, 4096 and 1808.
        const uint32_t length = std::min(chunk, size - offset);
        if (char* target = GetWriteDataPointer(static_cast<uint32_t>(AlignUp(length, alignment)), alignment))
            std::memcpy(target, static_cast<const char*>(data) + offset, length);
        WriteValueType<uint32_t>(kCheckWord);
        WriteSubmitData();
    }
    WriteSubmitData();
}

void ThreadedStreamBuffer::ReadStreamingData(void* destination, uint32_t size, uint32_t alignment, uint32_t chunkSize)
{
    alignment = ValueAlignment(alignment);
    const uint32_t chunk = StreamChunkSize(chunkSize, alignment);
    // Steps over the size word; the loop runs on the caller's size. The check words are likewise
    // read to stay in step with the writer.
    ReadValueType<uint32_t>();
    for (uint32_t offset = 0; offset < size; offset += chunk)
    {
        const uint32_t length = std::min(chunk, size - offset);
        const char* source = GetReadDataPointer(static_cast<uint32_t>(AlignUp(length, alignment)), alignment);
        if (source && destination)
            std::memcpy(static_cast<char*>(destination) + offset, source, length);
        ReadValueType<uint32_t>();
        ReadReleaseData();
    }
}
