// The output without a device: a mixer thread that throws its blocks away.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/AudioKit/AudioOutput.h"
#include "Platform/AudioKit/KitInternal.h"

namespace FMOD
{
namespace
{
// Drives the mixer without playing anything: Start launches a thread whose Run loop calls MixBlock
// again and again into one reused block that nothing reads. With m_RealTime set the loop keeps to
// the pace of the sample rate; otherwise it mixes as fast as it can. Stop raises m_Stop under
// m_WakeLock, wakes the thread and joins it, and the destructor goes through Stop too.
class NullOutput : public AudioOutput
{
public:
    explicit NullOutput(bool realTime) : m_RealTime(realTime) {}
    ~NullOutput() override { Stop(); }

    FMOD_RESULT Start(SystemImpl* system) override
    {
        m_Stop = false;
        m_Thread = std::thread([this, system] { Run(system); });
        return FMOD_OK;
    }

    void Stop() override
    {
        {
            std::lock_guard<std::mutex> lock(m_WakeLock);
            m_Stop = true;
        }
        m_Wake.notify_all();
        if (m_Thread.joinable())
            m_Thread.join();
    }

private:
    void Run(SystemImpl* system)
    {
        unsigned frames;
        int channels, rate;
        {
            // Read once, so block size and pace stay fixed until the next Start.
            std::lock_guard<SystemLock> lock(system->m_Lock);
            frames = system->m_BufferLength;
            channels = system->OutputChannels();
            rate = system->m_SampleRate;
        }
        std::vector<float> block(size_t(frames) * size_t(channels));
        const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(double(frames) / double(rate)));
        auto next = std::chrono::steady_clock::now();
        for (;;)
        {
            {
                MixingLock lock(system->m_Lock);
                system->MixBlock(block.data(), frames);
            }
            std::unique_lock<std::mutex> lock(m_WakeLock);
            if (m_RealTime)
            {
                // Counts from the previous deadline rather than from now, so mixing time does not
                // add up as drift. 1024 frames at 48000 Hz make a period of about 21.3 ms.
                next += period;
                m_Wake.wait_until(lock, next, [this] { return m_Stop; });
            }
            if (m_Stop)
                return;
        }
    }

    bool m_RealTime;
    bool m_Stop = false;
    std::mutex m_WakeLock;
    std::condition_variable m_Wake;
    std::thread m_Thread;
};
} // namespace

std::unique_ptr<AudioOutput> CreateNullOutput(bool realTime)
{
    return std::make_unique<NullOutput>(realTime);
}
} // namespace FMOD
