// The run loop keeps time as a count of 60 Hz grid ticks from its first turn, measured on the platform
// clock: a late turn fires once at the current tick instead of catching up on missed ones, and the grid
// starts again from that moment. On a virtual clock other threads' waits (a level loading) move the time
// by amounts that vary from run to run; restarting the grid keeps the frames after them whole ticks apart.
#include "Platform/iOS/RunLoop.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Utilities/PlatformClock.h"

namespace ios
{
namespace
{
double SecondsBetween(uint64_t startTicks, uint64_t nowTicks)
{
    const PlatformTimebase base = GetPlatformClock().GetTimebase();
    const double ticks = nowTicks > startTicks ? double(nowTicks - startTicks) : 0.0;
    return ticks * base.numerator / base.denominator / 1e9;
}
} // namespace

RunLoop& RunLoop::Main()
{
    static RunLoop s_Main;
    return s_Main;
}

void RunLoop::Post(Task task)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Posts.push_back(std::move(task));
}

void RunLoop::AddDisplayLink(DisplayLink* link)
{
    if (std::find(m_Links.begin(), m_Links.end(), link) == m_Links.end())
        m_Links.push_back(link);
}

void RunLoop::RemoveDisplayLink(DisplayLink* link)
{
    m_Links.erase(std::remove(m_Links.begin(), m_Links.end(), link), m_Links.end());
}

void RunLoop::DrainPosts()
{
    // Only what was posted before this turn: a task that posts again runs next turn.
    std::deque<Task> due;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        due.swap(m_Posts);
    }
    while (!due.empty() && !m_Stopped)
    {
        Task task = std::move(due.front());
        due.pop_front();
        task();
    }
    if (!due.empty())
    {
        // Stopped mid-way: the rest stays queued, in order, ahead of later posts.
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Posts.insert(m_Posts.begin(), std::make_move_iterator(due.begin()), std::make_move_iterator(due.end()));
    }
}

bool RunLoop::IsLinked(const DisplayLink* link) const
{
    return std::find(m_Links.begin(), m_Links.end(), link) != m_Links.end();
}

bool RunLoop::AnyLinkActive() const
{
    return std::any_of(m_Links.begin(), m_Links.end(), [](const DisplayLink* l) { return !l->m_Paused; });
}

bool RunLoop::RunOnce()
{
    if (m_Stopped)
        return false;
    if (!m_Started)
    {
        m_Started = true;
        m_AnchorTicks = GetPlatformClock().GetTicks();
        m_AnchorTick = 0;
    }
    // The links of this turn are those added before it: one added by the turn's work (the start-up, after
    // its first frames) waits for a tick after that work, as a display link waits for the next refresh.
    const std::vector<DisplayLink*> links = m_Links;
    DrainPosts();
    if (m_Stopped)
        return false;
    const uint64_t nowTicks = GetPlatformClock().GetTicks();
    const double now = SecondsBetween(m_AnchorTicks, nowTicks);
    const int64_t reached = m_AnchorTick + int64_t(std::floor(now / DisplayLink::kGridSeconds + 1e-6));
    const bool late = reached > m_Tick;
    if (late)
    {
        // A tick or more has gone by since the last one handled: this is the tick, and the grid runs on
        // from now rather than from where others' waits left the clock.
        m_Tick = reached;
        m_AnchorTicks = nowTicks;
        m_AnchorTick = reached;
    }
    const bool anyActive = std::any_of(links.begin(), links.end(),
                                       [this](const DisplayLink* l) { return IsLinked(l) && !l->m_Paused; });
    if (!anyActive)
        return true;
    if (!late)
    {
        // The next grid tick, waited for on the platform clock.
        const int64_t next = m_Tick + 1;
        const double wait = double(next - m_AnchorTick) * DisplayLink::kGridSeconds - now;
        if (wait > 0.0)
            PlatformWait(wait);
        m_Tick = next;
    }
    for (DisplayLink* link : links)
    {
        if (m_Stopped)
            break;
        if (!IsLinked(link) || link->m_Paused)
            continue;
        if (link->m_LastFireTick >= 0 && m_Tick - link->m_LastFireTick < link->m_FrameInterval)
            continue;
        link->m_LastFireTick = m_Tick;
        link->m_Callback();
    }
    return !m_Stopped;
}

int RunLoop::Run()
{
    while (RunOnce())
    {
        if (!AnyLinkActive())
        {
            bool empty;
            {
                std::lock_guard<std::mutex> lock(m_Lock);
                empty = m_Posts.empty();
            }
            // Nothing due: let a grid tick pass rather than spin.
            if (empty)
                PlatformWait(DisplayLink::kGridSeconds);
        }
    }
    return m_ExitCode;
}

void RunLoop::Stop(int code)
{
    m_ExitCode = code;
    m_Stopped = true;
}

void RunLoop::Reset()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Posts.clear();
    m_Links.clear();
    m_Stopped = false;
    m_ExitCode = 0;
    m_Started = false;
    m_Tick = 0;
    m_AnchorTick = 0;
}
} // namespace ios
