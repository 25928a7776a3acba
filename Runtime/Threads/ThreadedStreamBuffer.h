// A byte stream between one writer thread and one reader thread. Threaded mode is a ring: the
// writer appends values and publishes them in batches, the reader consumes them in order and
// releases the space, and a side sleeps only when the ring is full or empty. Growable mode records
// on one thread; read-only mode replays recorded bytes.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"

class ThreadedStreamBuffer
{
public:
    enum Mode
    {
        kModeThreaded = 0,
        kModeReadOnly = 1,
        kModeGrowable = 2,
    };

    // One side's position record; the other side reads only the published pair.
    struct BufferState
    {
        uint32_t pos;
        uint32_t end;
        uint32_t lap;
        uint32_t publishedPos;
        uint32_t publishedLap;
    };
    static_assert(sizeof(BufferState) == 20);
    // Bytes at the start of caller memory that hold the two records (reader, then writer).
    static constexpr uint32_t kStateBytes = 2 * sizeof(BufferState);
    static constexpr uint32_t kDefaultGrowStep = 0x2000;
    static constexpr uint32_t kCheckWord = 1234;

    ThreadedStreamBuffer() = default;
    ~ThreadedStreamBuffer() { Destroy(); }
    ThreadedStreamBuffer(const ThreadedStreamBuffer&) = delete;
    ThreadedStreamBuffer& operator=(const ThreadedStreamBuffer&) = delete;

    void Create(Mode mode, uint32_t size);
    // Records in the first 40 bytes of `memory`, data after them; the memory is not owned.
    bool CreateFromMemory(Mode mode, uint32_t size, void* memory);
    // Read-only view of bytes that stay the caller's.
    void CreateReadOnly(const void* data, uint32_t size);
    void Destroy();
    // Empties a growable buffer for reuse; the memory stays.
    void ResetGrowable();

    // Bytes written in growable mode, else the buffer size.
    uint32_t GetCurrentSize() const { return m_Mode == kModeGrowable ? m_Writer->pos : m_BufferSize; }
    uint32_t GetBufferSize() const { return m_BufferSize; }
    const char* GetBuffer() const { return m_Buffer; }
    Mode GetMode() const { return m_Mode; }
    double GetReadWaitTime() const { return m_ReadWaitTime; }
    double GetWriteWaitTime() const { return m_WriteWaitTime; }

    // Room for `size` bytes at the next position aligned to `alignment` (a power of two, at
    // least 4 is used); null, with a logged error, when the value can never pass. The writer fills
    // a value before asking for the next one: a writer that must wait for space publishes what it
    // wrote so far. The reader keeps a value until it releases, so it must release regularly.
    char* GetWriteDataPointer(uint32_t size, uint32_t alignment);
    const char* GetReadDataPointer(uint32_t size, uint32_t alignment);

    template <typename T>
    bool WriteValueType(const T& value)
    {
        char* target = GetWriteDataPointer(sizeof(T), alignof(T));
        if (target)
            std::memcpy(target, &value, sizeof(T));
        return target != nullptr;
    }
    // A value-initialised T when nothing can be read.
    template <typename T>
    T ReadValueType()
    {
        T value{};
        if (const char* source = GetReadDataPointer(sizeof(T), alignof(T)))
            std::memcpy(&value, source, sizeof(T));
        return value;
    }

    // Publishes what the writer wrote so far; wakes a waiting reader.
    void WriteSubmitData();
    // Gives the space read so far back to the writer; wakes a waiting writer.
    void ReadReleaseData();

    // Moves a block of any size through the ring in chunks, each followed by a check word and
    // published, so the reader consumes while the writer still produces. Both sides pass the same
    // size, alignment and chunk size.
    void WriteStreamingData(const void* data, uint32_t size, uint32_t alignment = 4, uint32_t chunkSize = 4096);
    // A null destination skips the data.
    void ReadStreamingData(void* destination, uint32_t size, uint32_t alignment = 4, uint32_t chunkSize = 4096);

private:
    bool HandleWriteOverflow(uint32_t& pos, uint64_t& end);
    bool HandleReadOverflow(uint32_t& pos, uint64_t& end);
    bool GrowBuffer(uint32_t pos, uint64_t end);
    // Wraps a side to the start; false when the value could never pass and would deadlock.
    bool WrapAround(BufferState& side, uint32_t& pos, uint64_t& end);
    void SendWriteSignal();
    void SendReadSignal();
    void Publish(BufferState& side);
    uint32_t StreamChunkSize(uint32_t chunkSize, uint32_t alignment) const;
    void ResetStates(uint32_t writerEnd, uint32_t readerEnd);

    Mode m_Mode = kModeReadOnly;
    char* m_Buffer = nullptr;
    uint32_t m_BufferSize = 0;
    uint32_t m_GrowStep = kDefaultGrowStep;
    BufferState* m_Reader = &m_ReaderState;
    BufferState* m_Writer = &m_WriterState;
    BufferState m_ReaderState = {};
    BufferState m_WriterState = {};
    bool m_OwnsBuffer = false;
    Mutex m_Mutex;
    Semaphore m_WriterSemaphore;
    Semaphore m_ReaderSemaphore;
    std::atomic<int> m_WriterWaiting{0};
    std::atomic<int> m_ReaderWaiting{0};
    double m_ReadWaitTime = 0.0;
    double m_WriteWaitTime = 0.0;
};
