// A remote notification's fields read from its payload.
#include "Platform/iOS/NotificationRecord.h"

// Every top-level entry is either "aps" or user info, so one pass is enough. A payload that is no
// dictionary leaves just the stored copy and the member defaults.
iPhoneRemoteNotification::iPhoneRemoteNotification(const NotificationRecord& payload) : m_Payload(payload)
{
    if (!payload.payload.IsDictionary())
        return;
    for (const auto& [key, value] : payload.payload.dictionary)
    {
        if (key != "aps")
        {
            if (!m_UserInfo)
            {
                m_UserInfo = std::make_unique<ios::PlistValue>();
                m_UserInfo->type = ios::PlistValue::kDictionary;
            }
            m_UserInfo->dictionary[key] = value;
            continue;
        }
        // Find gives null when the value of "aps" is itself no dictionary, so all three lookups
        // need no type check first.
        if (const ios::PlistValue* alert = value.Find("alert"))
        {
            if (alert->IsDictionary())
            {
                const ios::PlistValue* body = alert->Find("body");
                if (body != nullptr && body->type == ios::PlistValue::kString)
                    m_AlertBody = body->string;
                const ios::PlistValue* showView = alert->Find("show-view");
                // A missing "show-view" keeps the default of 1. The number is truncated before the
                // test: 2 and true give 1, while 0, false and 0.5 give 0.
                if (showView != nullptr && showView->IsNumber())
                    m_HasAction = showView->AsInteger() != 0 ? 1 : 0;
            }
            else if (alert->type == ios::PlistValue::kString)
                m_AlertBody = alert->string;
        }
        const ios::PlistValue* badge = value.Find("badge");
        if (badge != nullptr && badge->IsNumber())
            m_Badge = static_cast<int>(badge->AsInteger());
        const ios::PlistValue* sound = value.Find("sound");
        if (sound != nullptr && sound->type == ios::PlistValue::kString)
            m_SoundName = sound->string;
    }
}
