// Observers may add and remove subscriptions from inside a handler: a post walks the subscriptions that
// existed when it began, skips removed ones, and the removed ones are dropped once no post is running.
#include "Platform/iOS/NotificationCenter.h"

#include <algorithm>

namespace ios
{
const char* const kApplicationDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
const char* const kApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
const char* const kApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
const char* const kApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
const char* const kApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
const char* const kApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";
const char* const kApplicationDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";

NotificationCenter& NotificationCenter::Default()
{
    // Never destroyed: observers held in other statics (the keyboard, the movie) unsubscribe from their
    // destructors, which may run after this function's statics at exit.
    static NotificationCenter* s_Center = new NotificationCenter();
    return *s_Center;
}

void NotificationCenter::AddObserver(const void* observer, const std::string& name, Handler handler,
    const void* sender)
{
    m_Entries.push_back(Entry{observer, name, sender, std::move(handler), false});
}

void NotificationCenter::RemoveObserver(const void* observer)
{
    for (Entry& e : m_Entries)
        if (e.observer == observer)
            e.removed = true;
    if (m_Posting == 0)
        m_Entries.erase(std::remove_if(m_Entries.begin(), m_Entries.end(), [](const Entry& e) { return e.removed; }),
            m_Entries.end());
}

void NotificationCenter::Post(const std::string& name, const void* object, const void* userInfo)
{
    const Notification notification{name, object, userInfo};
    ++m_Posting;
    const size_t count = m_Entries.size();
    for (size_t i = 0; i < count; ++i)
    {
        // Indexed: a handler may add entries, which moves the vector.
        if (m_Entries[i].removed || m_Entries[i].name != name)
            continue;
        if (m_Entries[i].sender && m_Entries[i].sender != object)
            continue;
        Handler handler = m_Entries[i].handler;
        handler(notification);
    }
    if (--m_Posting == 0)
        m_Entries.erase(std::remove_if(m_Entries.begin(), m_Entries.end(), [](const Entry& e) { return e.removed; }),
            m_Entries.end());
}

size_t NotificationCenter::ObserverCount(const std::string& name) const
{
    return size_t(std::count_if(m_Entries.begin(), m_Entries.end(),
        [&](const Entry& e) { return !e.removed && e.name == name; }));
}
} // namespace ios
