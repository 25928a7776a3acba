// Captures console output while in scope, so tests can assert on what was logged. The engine logs from its
// worker threads too (the loading thread, the render thread), so entries are added under a lock.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Utilities/LogAssert.h"

class LogCapture
{
public:
    struct Entry
    {
        LogType type;
        std::string text;
    };

    // Captures nest: an inner one takes the lines while it lives, then the outer one again.
    LogCapture() : m_Outer(s_Active.exchange(this))
    {
        SetLogEntryHandler(&LogCapture::Handler);
    }
    ~LogCapture()
    {
        if (!m_Outer)
            SetLogEntryHandler(nullptr);
        s_Active = m_Outer;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Entry>& Entries() const { return m_Entries; }
    size_t Count() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Entries.size();
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Entries.clear();
    }
    // Number of entries whose text contains the given piece.
    size_t CountContaining(const std::string& piece) const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        size_t n = 0;
        for (const Entry& e : m_Entries)
            if (e.text.find(piece) != std::string::npos)
                ++n;
        return n;
    }
    bool Contains(const std::string& piece) const { return CountContaining(piece) > 0; }
    std::string All() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        std::string all;
        for (const Entry& e : m_Entries)
            all += e.text;
        return all;
    }

    // Whether the captured lines still reach the console.
    bool echo = false;

private:
    static bool Handler(LogType type, const char* format, va_list args)
    {
        LogCapture* self = s_Active;
        if (!self)
            return true;
        va_list copy;
        va_copy(copy, args);
        const int n = vsnprintf(nullptr, 0, format, copy);
        va_end(copy);
        std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
        if (n > 0)
            vsnprintf(text.data(), text.size() + 1, format, args);
        std::lock_guard<std::mutex> lock(self->m_Mutex);
        self->m_Entries.push_back({type, std::move(text)});
        return self->echo;
    }

    static inline std::atomic<LogCapture*> s_Active{nullptr};
    LogCapture* m_Outer;
    mutable std::mutex m_Mutex;
    std::vector<Entry> m_Entries;
};
