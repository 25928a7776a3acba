// The least of the platform's notification objects that the input backend keeps: a received local or
// remote notification as a copied list of key-value pairs, and the push registration's device token and
// error. The shell fills them from its notification objects; tests build them directly.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct NotificationRecord
{
    std::vector<std::pair<std::string, std::string>> values;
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
    explicit iPhoneRemoteNotification(const NotificationRecord& payload) : m_Payload(payload) {}
    const NotificationRecord& Get() const { return m_Payload; }

    static void SetDeviceToken(const std::string& token) { DeviceToken() = token; }
    static const std::string& GetDeviceToken() { return DeviceToken(); }
    static void SetError(const std::string& error) { Error() = error; }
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
