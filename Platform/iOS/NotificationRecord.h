// The least of the platform's notification objects that the input backend keeps: a received local or
// remote notification as a copied list of key-value pairs, and the push registration's device token and
// error. The shell fills them from its notification objects; tests build them directly.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/iOS/PropertyList.h"

struct NotificationRecord
{
    std::vector<std::pair<std::string, std::string>> values;
    // A remote notification's payload dictionary as the platform delivers it.
    ios::PlistValue payload;
};

// A received local notification; holds its own copy.
class iPhoneLocalNotification
{
public:
    explicit iPhoneLocalNotification(const NotificationRecord& notification) : m_Notification(notification) {}
    const NotificationRecord& Get() const { return m_Notification; }

private:
    NotificationRecord m_Notification;
};

// A received remote notification's payload, copied; the device token and registration error are
// process-wide.
class iPhoneRemoteNotification
{
public:
    // Reads the alert, badge and sound from "aps" and keeps every other top-level entry as user info;
    // missing entries and entries of the wrong type keep the defaults.
    explicit iPhoneRemoteNotification(const NotificationRecord& payload);
    const NotificationRecord& Get() const { return m_Payload; }

    std::string m_AlertBody;
    int m_HasAction = 1;
    int m_Badge = 0;
    std::string m_SoundName;
    // Created on the first entry other than "aps"; null when there is none.
    std::unique_ptr<ios::PlistValue> m_UserInfo;

    static void SetDeviceToken(const std::string& token) { DeviceToken() = token; }
    static const std::string& GetDeviceToken() { return DeviceToken(); }
    // An error without a description is stored as "unknown error".
    static void SetError(const std::string& error) { Error() = error.empty() ? "unknown error" : error; }
    static const std::string& GetError() { return Error(); }

private:
    static std::string& DeviceToken()
    {
        static std::string token;
        return token;
    }
    static std::string& Error()
    {
        static std::string error;
        return error;
    }
    NotificationRecord m_Payload;
};
