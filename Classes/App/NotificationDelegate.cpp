// The delegate's notification callbacks.
#include "Classes/App/NotificationDelegate.h"

#include "Platform/iOS/NotificationCenter.h"

// Passes notification and link events from the platform to native observers and to the engine.
// Each callback posts first and then calls the engine, except OpenURL, which only posts. The user
// info is a pointer whose type depends on the name posted, so an observer must read it as the type
// that belongs to that name.
const char* const kVeltoDidReceiveLocalNotification = "kVeltoDidReceiveLocalNotification";
const char* const kVeltoDidReceiveRemoteNotification = "kVeltoDidReceiveRemoteNotification";
const char* const kVeltoDidRegisterForRemoteNotificationsWithDeviceToken =
    "kVeltoDidRegisterForRemoteNotificationsWithDeviceToken";
const char* const kVeltoDidFailToRegisterForRemoteNotificationsWithError =
    "kVeltoDidFailToRegisterForRemoteNotificationsWithError";
const char* const kVeltoOnOpenURL = "kVeltoOnOpenURL";

void NotificationDelegate::DidReceiveLocalNotification(const NotificationRecord& notification)
{
    ios::NotificationCenter::Default().Post(kVeltoDidReceiveLocalNotification, this, &notification);
    m_Engine.SendLocalNotification(notification);
}

void NotificationDelegate::DidReceiveRemoteNotification(const NotificationRecord& payload)
{
    // Observers get only the inner payload, while the engine gets the whole record.
    ios::NotificationCenter::Default().Post(kVeltoDidReceiveRemoteNotification, this, &payload.payload);
    m_Engine.SendRemoteNotification(payload);
}

void NotificationDelegate::DidRegisterForRemoteNotifications(const std::string& deviceToken)
{
    ios::NotificationCenter::Default().Post(kVeltoDidRegisterForRemoteNotificationsWithDeviceToken, this, &deviceToken);
    m_Engine.SendDeviceToken(deviceToken);
}

void NotificationDelegate::DidFailToRegisterForRemoteNotifications(const char* description)
{
    // A null description is passed on unchanged to both, so each receiver has to allow for it.
    ios::NotificationCenter::Default().Post(kVeltoDidFailToRegisterForRemoteNotificationsWithError, this, description);
    m_Engine.SendRemoteNotificationError(description);
}

bool NotificationDelegate::OpenURL(const std::string& url, const std::string* sourceApplication,
                                   const ios::PlistValue* annotation)
{
    ios::PlistValue info;
    info.type = ios::PlistValue::kDictionary;
    // The type is set along with the string, since it tells a reader which member holds the value.
    info.dictionary["url"].type = ios::PlistValue::kString;
    info.dictionary["url"].string = url;
    if (sourceApplication != nullptr)
    {
        info.dictionary["sourceApplication"].type = ios::PlistValue::kString;
        info.dictionary["sourceApplication"].string = *sourceApplication;
    }
    if (annotation != nullptr)
        info.dictionary["annotation"] = *annotation;
    // The dictionary is a local, so an observer must copy what it wants to keep beyond this call.
    ios::NotificationCenter::Default().Post(kVeltoOnOpenURL, this, &info);
    return true;
}
