// Life-cycle listener registration over the notification centre.
#include "Classes/PluginBase/LifeCycleListener.h"

// Subscribes a listener through a static table that ties each selector to a notification name and
// a method. A new life-cycle event therefore needs a row in the table as well as its enum value
// and virtual method. Unregistering needs no table, since it works from the listener's address
// alone.
void VeltoRegisterLifeCycleListener(LifeCycleListener* listener)
{
    struct Pair
    {
        LifeCycleSelector selector;
        const char* name;
        void (LifeCycleListener::*method)(const ios::Notification&);
    };
    static const Pair kPairs[] = {
        {LifeCycleSelector::DidFinishLaunching, ios::kApplicationDidFinishLaunchingNotification,
            &LifeCycleListener::DidFinishLaunching},
        {LifeCycleSelector::DidBecomeActive, ios::kApplicationDidBecomeActiveNotification,
            &LifeCycleListener::DidBecomeActive},
        {LifeCycleSelector::WillResignActive, ios::kApplicationWillResignActiveNotification,
            &LifeCycleListener::WillResignActive},
        {LifeCycleSelector::DidEnterBackground, ios::kApplicationDidEnterBackgroundNotification,
            &LifeCycleListener::DidEnterBackground},
        {LifeCycleSelector::WillEnterForeground, ios::kApplicationWillEnterForegroundNotification,
            &LifeCycleListener::WillEnterForeground},
        {LifeCycleSelector::WillTerminate, ios::kApplicationWillTerminateNotification,
            &LifeCycleListener::WillTerminate},
    };
    if (!listener)
        return;
    ios::NotificationCenter& center = ios::NotificationCenter::Default();
    for (const Pair& pair : kPairs)
    {
        // The listener is asked once, at registration; if its answer changes later, the
        // subscriptions do not follow.
        if (!listener->RespondsTo(pair.selector))
            continue;
        auto method = pair.method;
        // The call through the member pointer is still virtual, so a subclass's override runs even
        // though the table names the base method.
        center.AddObserver(listener, pair.name, [listener, method](const ios::Notification& n) { (listener->*method)(n); });
    }
}

void VeltoUnregisterLifeCycleListener(LifeCycleListener* listener)
{
    // Keyed by the listener's own address, which differs from a derived object's under multiple bases.
    ios::NotificationCenter::Default().RemoveObserver(listener);
}
