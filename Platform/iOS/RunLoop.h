// The main run loop: the main queue (work posted from any thread, run in order on the main thread,
// zero-delay posts included) and the display links, which fire on a 60 Hz grid of the platform clock.
// `Stop` is the exit hook: it unwinds the loop and `Run` returns the code.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace ios
{
// Fires its callback every `frameInterval`-th tick of a 60 Hz grid while not paused.
class DisplayLink
{
public:
    static constexpr double kGridSeconds = 1.0 / 60.0;

    explicit DisplayLink(std::function<void()> callback) : m_Callback(std::move(callback)) {}

    void SetFrameInterval(int interval) { m_FrameInterval = interval < 1 ? 1 : interval; }
    int GetFrameInterval() const { return m_FrameInterval; }
    void SetPaused(bool paused) { m_Paused = paused; }
    bool IsPaused() const { return m_Paused; }
    // Grid ticks since the loop started when the link last fired.
    int64_t GetLastFireTick() const { return m_LastFireTick; }

private:
    friend class RunLoop;
    std::function<void()> m_Callback;
    int m_FrameInterval = 1;
    bool m_Paused = false;
    int64_t m_LastFireTick = -1;
};

class RunLoop
{
public:
    using Task = std::function<void()>;

    // The process's main loop.
    static RunLoop& Main();

    // Thread-safe; runs on the loop's thread at its next turn, after everything posted before.
    void Post(Task task);
    // Not owned; a link fires from the turn after it is added until it is removed.
    void AddDisplayLink(DisplayLink* link);
    void RemoveDisplayLink(DisplayLink* link);

    // Turns until `Stop`; returns its code. Without active display links and work the loop waits for
    // posts (a virtual clock's wait counts as time passing).
    int Run();
    // One turn: the work posted before it, then, when a link added before the turn is due at the next grid
    // tick, waits on the platform clock for that tick and fires the due links. A turn that finds the clock
    // past the next tick takes the tick it has reached at once and runs the grid on from there. False once
    // stopped.
    bool RunOnce();
    void Stop(int code);
    bool IsStopped() const { return m_Stopped; }
    // Grid ticks since the loop's first turn (a late turn drops the part of a tick it was late by).
    int64_t GetCurrentTick() const { return m_Tick; }
    // Back to a fresh loop (tests).
    void Reset();

private:
    void DrainPosts();
    bool IsLinked(const DisplayLink* link) const;
    bool AnyLinkActive() const;

    std::mutex m_Lock;
    std::deque<Task> m_Posts;
    std::vector<DisplayLink*> m_Links;
    std::atomic<bool> m_Stopped{false};
    int m_ExitCode = 0;
    bool m_Started = false;
    // The grid: tick m_AnchorTick fell at m_AnchorTicks of the platform clock.
    uint64_t m_AnchorTicks = 0;
    int64_t m_AnchorTick = 0;
    int64_t m_Tick = 0;
};
} // namespace ios
