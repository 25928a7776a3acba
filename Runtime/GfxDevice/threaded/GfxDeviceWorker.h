// GfxDeviceWorker: the executing half of the threaded device. It owns the real back end, reads the
// client's command stream and runs each command on the real device, on its own thread ("threaded") or,
// without a thread, only when asked to replay recorded commands on the caller's thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

class ThreadedDisplayList;

class GfxDeviceWorker
{
public:
    enum EventType
    {
        kEventPresent = 0,
        kEventConstruction = 1,
        kEventCount
    };

    GfxDeviceWorker(int maxCallDepth, ThreadedStreamBuffer* commandQueue);
    // Joins the thread (after the quit command) and destroys the real device.
    ~GfxDeviceWorker();
    GfxDeviceWorker(const GfxDeviceWorker&) = delete;
    GfxDeviceWorker& operator=(const GfxDeviceWorker&) = delete;

    // Creates the real device and, when threaded, the thread that executes the queue; null when the
    // device cannot be made.
    GfxDevice* Startup(GfxDeviceRenderer renderer, bool threaded, bool forceRef);
    static void* RunGfxDeviceWorker(void* worker);
    // Reads and executes one command; false when the stream can no longer be framed.
    bool RunCommand(ThreadedStreamBuffer& stream);

    // Replays a whole list on the calling thread (no worker thread); the caller patched it already.
    void CallImmediate(ThreadedDisplayList* list);
    int GetCallDepth() const { return m_CallDepth; }

    void Signal() { m_SignalSemaphore.Signal(); }
    void WaitForSignal();
    void SignalEvent(EventType type) { m_Events[type].Signal(); }
    void WaitForEvent(EventType type);
    // Returns once the worker has executed the fence.
    void WaitOnCPUFence(uint32_t fence);
    void GetLastFrameStats(GfxDeviceStats& destination);
    uint32_t GetLastPresentedFrame() const { return m_LastPresentedFrame.load(std::memory_order_acquire); }
    GfxDevice* GetRealDevice() const { return m_RealDevice; }
    // The queue held an id it cannot frame: nothing more is executed and no wait blocks any longer.
    bool IsStreamBroken() const { return m_Broken.load(std::memory_order_acquire); }

    // The id of the last command any worker executed; for the unknown-command message.
    static std::atomic<int> s_LastCommand;

private:
    // Takes one bulk block: streamed into the scratch buffer when larger than half the ring (and not
    // replaying), else in place after releasing what was read.
    const uint8_t* ReadBufferData(ThreadedStreamBuffer& stream, uint32_t size);
    void BreakStream(int command);
    void PushDisplayList(ThreadedDisplayList* list);
    void PopDisplayList();

    int m_CallDepth = 0;
    int m_MaxCallDepth;
    std::unique_ptr<Thread> m_Thread;
    ThreadedStreamBuffer* m_CommandQueue;
    ThreadedStreamBuffer* m_CurrentStream;
    std::unique_ptr<ThreadedStreamBuffer[]> m_ReplayStreams;
    std::vector<ThreadedDisplayList*> m_ReplayLists;
    std::vector<uint8_t> m_Scratch;
    Semaphore m_Events[kEventCount];
    Semaphore m_SignalSemaphore;
    std::atomic<uint32_t> m_CPUFence{0};
    std::atomic<uint32_t> m_LastPresentedFrame{0};
    std::atomic<bool> m_Broken{false};
    Mutex m_StatsLock;
    GfxDeviceStats m_StatsCopy;
    GfxDevice* m_RealDevice = nullptr;
    bool m_Quit = false;
};
