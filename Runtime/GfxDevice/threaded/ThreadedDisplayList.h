// ThreadedDisplayList: a recorded run of device commands, replayed by the worker (or on the calling
// thread) as if written again. Values that come from shader properties are noted where they lie in
// the bytes and refreshed at each call. DisplayListContext is the client's recording state.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

class GfxDeviceClient;

// An object shared between threads by an atomic count; the last release deletes it.
class ThreadSharedObject
{
public:
    ThreadSharedObject() = default;
    virtual ~ThreadSharedObject() = default;
    ThreadSharedObject(const ThreadSharedObject&) = delete;
    ThreadSharedObject& operator=(const ThreadSharedObject&) = delete;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

private:
    std::atomic<int> m_RefCount{1};
};

class GfxDisplayList : public ThreadSharedObject
{
public:
    virtual void Call() = 0;
};

struct DisplayListContext
{
    DisplayListContext() { Reset(); }
    void Reset();

    ThreadedStreamBuffer stream;
    GfxPatchInfo patchInfo;
    bool recordFailed = false;
    bool shadersSet = false;
    bool shadersActive[kShaderTypeCount] = {};
    int fogState = -1; // -1 untouched, -2 disabled, else the offset of the recorded fog record
    // Lists called inside the recording: the new list keeps one reference to each.
    std::vector<GfxDisplayList*> calledLists;
};

class ThreadedDisplayList : public GfxDisplayList
{
public:
    // Bytes with the patches that point into them.
    class PatchableData
    {
    public:
        PatchableData() = default;
        PatchableData(const void* data, uint32_t size, const GfxPatchInfo& patches);
        // Appends bytes; returns where they start.
        uint32_t AppendData(const void* data, uint32_t size);
        // The current values, in patch order, after a call command.
        void WriteParameters(ThreadedStreamBuffer& stream) const;
        // The current values straight into the bytes.
        void PatchImmediate();
        // The values a call sent, into the bytes (worker side).
        void Patch(ThreadedStreamBuffer& stream);
        static void PatchMatrix(const GfxPatch& patch, float* destination);

        std::vector<uint8_t> data;
        GfxPatchInfo patches;
    };

    ThreadedDisplayList(const void* data, uint32_t size, DisplayListContext& context);
    ~ThreadedDisplayList() override;

    void Call() override;
    void Patch(ThreadedStreamBuffer& stream) { m_Data.Patch(stream); }
    // Brings the client's cached fog and shader stages to the list's end state.
    void UpdateClientDevice(GfxDeviceClient& client);

    const std::vector<uint8_t>& GetData() const { return m_Data.data; }
    const PatchableData& GetClientData() const { return m_ClientData; }

private:
    uint32_t CopyClientData(uint32_t offset, uint32_t size);

    PatchableData m_Data;
    PatchableData m_ClientData;
    bool m_ShadersSet;
    bool m_ShadersActive[kShaderTypeCount];
    int m_FogState;
    std::vector<GfxDisplayList*> m_CalledLists;
};
