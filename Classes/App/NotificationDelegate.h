// The application delegate's notification callbacks: each re-posts what arrived under its notification
// name (the delegate as object, the arrival as user info) for native plug-ins and hands it to the engine.
#pragma once

#include <string>

#include "Classes/App/VeltoEngineInterface.h"
#include "Platform/iOS/NotificationRecord.h"
#include "Platform/iOS/PropertyList.h"

extern const char* const kVeltoDidReceiveLocalNotification;
extern const char* const kVeltoDidReceiveRemoteNotification;
extern const char* const kVeltoDidRegisterForRemoteNotificationsWithDeviceToken;
extern const char* const kVeltoDidFailToRegisterForRemoteNotificationsWithError;
extern const char* const kVeltoOnOpenURL;

class NotificationDelegate
{
public:
    explicit NotificationDelegate(IVeltoEngine& engine) : m_Engine(engine) {}

    void DidReceiveLocalNotification(const NotificationRecord& notification);
    void DidReceiveRemoteNotification(const NotificationRecord& payload);
    void DidRegisterForRemoteNotifications(const std::string& deviceToken);
    // `description` is null when the error has none.
    void DidFailToRegisterForRemoteNotifications(const char* description);
    // Posts a dictionary of the arguments that are present ("url", "sourceApplication", "annotation");
    // the engine is not called. Answers true.
    bool OpenURL(const std::string& url, const std::string* sourceApplication, const ios::PlistValue* annotation);

private:
    IVeltoEngine& m_Engine;
};
