// The notification centre: observers subscribe a handler to a notification name (optionally from one
// sender only) and every post calls the matching handlers in the order they were added. The
// application's life-cycle notification names are here too.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ios
{
struct Notification
{
    std::string name;
    const void* object = nullptr; // the sender, may be null
    const void* userInfo = nullptr; // what the poster attaches, may be null
};

extern const char* const kApplicationDidFinishLaunchingNotification;
extern const char* const kApplicationDidBecomeActiveNotification;
extern const char* const kApplicationWillResignActiveNotification;
extern const char* const kApplicationDidEnterBackgroundNotification;
extern const char* const kApplicationWillEnterForegroundNotification;
extern const char* const kApplicationWillTerminateNotification;
extern const char* const kApplicationDidReceiveMemoryWarningNotification;

class NotificationCenter
{
public:
    using Handler = std::function<void(const Notification&)>;

    // The process's centre (main thread only).
    static NotificationCenter& Default();

    // `observer` identifies the subscription for removal; a null `sender` matches every sender.
    void AddObserver(const void* observer, const std::string& name, Handler handler, const void* sender = nullptr);
    // Drops every subscription of the observer.
    void RemoveObserver(const void* observer);
    void Post(const std::string& name, const void* object = nullptr, const void* userInfo = nullptr);
    size_t ObserverCount(const std::string& name) const;

private:
    struct Entry
    {
        const void* observer;
        std::string name;
        const void* sender;
        Handler handler;
        bool removed;
    };
    std::vector<Entry> m_Entries;
    int m_Posting = 0;
};
} // namespace ios
