// Life-cycle listeners: any object can follow the application's life cycle by answering some of these
// methods and registering once; only the methods it answers are subscribed.
#pragma once

#include "Platform/iOS/NSObject.h"
#include "Platform/iOS/NotificationCenter.h"

enum class LifeCycleSelector
{
    DidFinishLaunching,
    DidBecomeActive,
    WillResignActive,
    DidEnterBackground,
    WillEnterForeground,
    WillTerminate,
};

// Every method is optional: a listener says which ones it answers through `RespondsTo`.
class LifeCycleListener
{
public:
    virtual ~LifeCycleListener() = default;
    virtual bool RespondsTo(LifeCycleSelector) const { return false; }

    virtual void DidFinishLaunching(const ios::Notification&) {}
    virtual void DidBecomeActive(const ios::Notification&) {}
    virtual void WillResignActive(const ios::Notification&) {}
    virtual void DidEnterBackground(const ios::Notification&) {}
    virtual void WillEnterForeground(const ios::Notification&) {}
    virtual void WillTerminate(const ios::Notification&) {}
};

// Subscribes the listener to the default centre's notification of each method it answers; the shell
// never removes these subscriptions, so the listener must live as long as the process or unregister.
void VeltoRegisterLifeCycleListener(LifeCycleListener* listener);
// Drops the listener's subscriptions (a plug-in that goes away before the process ends).
void VeltoUnregisterLifeCycleListener(LifeCycleListener* listener);
