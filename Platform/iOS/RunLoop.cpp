// The run loop keeps time as a count of 60 Hz grid ticks from its first turn, measured on the platform
// clock: a late turn fires once at the current tick instead of catching up on missed ones.
#include "Platform/iOS/RunLoop.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Utilities/PlatformClock.h"

namespace ios
{
namespace
{
double SecondsSince(uint64_t startTicks)
{
    PlatformClock& clock = GetPlatformClock();
    const PlatformTimebase base = clock.GetTimebase();
    const uint64_t now = clock.GetTicks();
    const double ticks = now > startTicks ? double(now - startTicks) : 0.0;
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
        m_StartTicks = GetPlatformClock().GetTicks();
    }
    DrainPosts();
    if (m_Stopped)
        return false;
    const double now = SecondsSince(m_StartTicks);
    const int64_t currentTick = int64_t(std::floor(now / DisplayLink::kGridSeconds + 1e-6));
    if (!AnyLinkActive())
    {
        m_Tick = currentTick;
        return true;
    }
    // The next grid tick after the last one handled, waited for on the platform clock.
    const int64_t next = std::max(m_Tick + 1, currentTick);
    const double wait = next * DisplayLink::kGridSeconds - now;
    if (wait > 0.0)
        PlatformWait(wait);
    m_Tick = next;
    const std::vector<DisplayLink*> links = m_Links;
    for (DisplayLink* link : links)
    {
        if (m_Stopped)
            break;
        if (link->m_Paused || std::find(m_Links.begin(), m_Links.end(), link) == m_Links.end())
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
}
} // namespace ios
