// CompletionQueue: how a service's completions reach the main thread a turn after their request. With a
// poster installed (the main run loop in the player) each completion is posted; without one they wait
// for `RunPending` (tests pump them by hand).
#pragma once

#include <functional>
#include <vector>

namespace services
{
class CompletionQueue
{
public:
    using Poster = std::function<void(std::function<void()>)>;

    void SetPoster(Poster poster) { m_Poster = std::move(poster); }
    void Post(std::function<void()> work)
    {
        if (m_Poster)
            m_Poster(std::move(work));
        else
            m_Pending.push_back(std::move(work));
    }
    // One turn's worth: completions posted while these run wait for the next call.
    void RunPending()
    {
        std::vector<std::function<void()>> due;
        due.swap(m_Pending);
        for (auto& work : due)
            work();
    }
    size_t GetPendingCount() const { return m_Pending.size(); }
    // Back to a process's first state: no poster (the host installs one at each start) and nothing waiting.
    void Clear()
    {
        m_Poster = nullptr;
        m_Pending.clear();
    }

private:
    Poster m_Poster;
    std::vector<std::function<void()>> m_Pending;
};
} // namespace services
