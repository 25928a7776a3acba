// Records, while in scope, the object each log entry names (its instance id) beside the entry's message, so
// tests can check which object an error or exception was logged with. One at a time; it does not nest.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Utilities/LogContextObserver.h"

class LoggedContexts
{
public:
    LoggedContexts()
    {
        s_Active = this;
        SetLogContextObserver(&LoggedContexts::Observe);
    }
    ~LoggedContexts()
    {
        SetLogContextObserver(nullptr);
        s_Active = nullptr;
    }
    LoggedContexts(const LoggedContexts&) = delete;
    LoggedContexts& operator=(const LoggedContexts&) = delete;

    // The instance ids of the entries whose message contains `piece`, in the order they were logged.
    std::vector<int> ContextsOf(const std::string& piece) const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        std::vector<int> ids;
        for (const auto& [message, id] : m_Entries)
            if (message.find(piece) != std::string::npos)
                ids.push_back(id);
        return ids;
    }

private:
    static void Observe(LogType, const char* message, int objectInstanceID)
    {
        LoggedContexts* self = s_Active;
        if (self == nullptr)
            return;
        std::lock_guard<std::mutex> lock(self->m_Mutex);
        self->m_Entries.emplace_back(message != nullptr ? message : "", objectInstanceID);
    }

    static inline LoggedContexts* s_Active = nullptr;
    mutable std::mutex m_Mutex;
    std::vector<std::pair<std::string, int>> m_Entries;
};
