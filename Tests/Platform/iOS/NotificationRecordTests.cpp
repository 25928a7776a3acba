// Remote notification records read from JSON payloads, the registration statics, and the calendar maps.
#include <gtest/gtest.h>

#include "Platform/iOS/Calendar.h"
#include "Platform/iOS/NotificationRecord.h"
#include "Platform/iOS/PropertyList.h"

namespace
{
NotificationRecord Payload(const std::string& json)
{
    NotificationRecord record;
    std::string error;
    EXPECT_TRUE(ios::PlistFromJSON(json, &record.payload, &error)) << error;
    return record;
}

TEST(RemoteNotificationRecord, FieldsComeFromApsAndEverythingElseIsUserInfo)
{
    const struct
    {
        const char* json;
        const char* body;
        int hasAction, badge;
        const char* sound;
        size_t userInfo;
    } cases[] = {
        {R"({"aps":{"alert":"Hello","badge":3,"sound":"ping.caf"}})", "Hello", 1, 3, "ping.caf", 0},
        {R"({"aps":{"alert":{"body":"B","show-view":false}},"a":1,"b":{"c":2}})", "B", 0, 0, "", 2},
        {R"({"aps":{"alert":{"show-view":true}}})", "", 1, 0, "", 0},
        // Wrong value types keep the defaults.
        {R"({"aps":{"alert":7,"badge":"5","sound":1}})", "", 1, 0, "", 0},
        {R"({"aps":"text"})", "", 1, 0, "", 0},
        {R"([1,2])", "", 1, 0, "", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.json);
        const iPhoneRemoteNotification n(Payload(c.json));
        EXPECT_EQ(n.m_AlertBody, c.body);
        EXPECT_EQ(n.m_HasAction, c.hasAction);
        EXPECT_EQ(n.m_Badge, c.badge);
        EXPECT_EQ(n.m_SoundName, c.sound);
        EXPECT_EQ(n.m_UserInfo ? n.m_UserInfo->dictionary.size() : 0u, c.userInfo);
    }
    const iPhoneRemoteNotification custom(Payload(R"({"aps":{},"a":1,"b":{"c":2}})"));
    ASSERT_TRUE(custom.m_UserInfo);
    EXPECT_EQ(custom.m_UserInfo->Find("a")->integer, 1);
    EXPECT_EQ(custom.m_UserInfo->Find("b")->Find("c")->integer, 2);
    EXPECT_EQ(custom.m_UserInfo->Find("aps"), nullptr);
}

TEST(RemoteNotificationRecord, MalformedJSONIsRefusedAndLeavesTheValueAlone)
{
    ios::PlistValue value;
    value.type = ios::PlistValue::kString;
    std::string error;
    for (const std::string& text : {std::string("{\"aps\":"), std::string(""), std::string(100000, '[')})
    {
        EXPECT_FALSE(ios::PlistFromJSON(text, &value, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(value.type, ios::PlistValue::kString);
    }
}

TEST(RemoteNotificationRecord, APayloadNestedPastSixtyFourLevelsBelowItsRootIsRefusedAsTooDeep)
{
    const auto nested = [](int levels, bool objects) {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += objects ? "{\"k\":" : "[";
        text += "1";
        for (int i = 0; i < levels; ++i)
            text += objects ? "}" : "]";
        return text;
    };
    struct Case
    {
        int levels;
        bool objects;
        bool accepted;
    };
    // The value at the bottom sits `levels` below the root: 64 is the deepest taken.
    const Case cases[] = {{64, false, true}, {65, false, false}, {64, true, true}, {65, true, false}};
    for (const Case& c : cases)
    {
        ios::PlistValue value;
        value.type = ios::PlistValue::kString;
        std::string error;
        EXPECT_EQ(c.accepted, ios::PlistFromJSON(nested(c.levels, c.objects), &value, &error)) << c.levels << " " << c.objects;
        EXPECT_EQ(c.accepted ? "" : "nested too deeply", error) << c.levels << " " << c.objects;
        if (!c.accepted)
        {
            EXPECT_EQ(ios::PlistValue::kString, value.type);
            continue;
        }
        const ios::PlistValue* bottom = &value;
        for (int i = 0; i < c.levels && bottom != nullptr; ++i)
            bottom = c.objects ? bottom->Find("k") : bottom->array.empty() ? nullptr : &bottom->array[0];
        ASSERT_NE(nullptr, bottom) << c.levels << " " << c.objects;
        EXPECT_EQ(1, bottom->integer);
    }
}

TEST(RemoteNotificationRecord, TheLastTokenAndErrorAreKept)
{
    iPhoneRemoteNotification::SetDeviceToken(std::string("\x01\x02", 2));
    iPhoneRemoteNotification::SetDeviceToken(std::string("\xab\xcd\xef", 3));
    EXPECT_EQ(iPhoneRemoteNotification::GetDeviceToken(), std::string("\xab\xcd\xef", 3));
    iPhoneRemoteNotification::SetError("no network");
    EXPECT_EQ(iPhoneRemoteNotification::GetError(), "no network");
    iPhoneRemoteNotification::SetError("");
    EXPECT_EQ(iPhoneRemoteNotification::GetError(), "unknown error");
    iPhoneRemoteNotification::SetDeviceToken("");
    iPhoneRemoteNotification::SetError("");
}

TEST(Calendar, NumbersAndIdentifiersMapBothWays)
{
    for (int number = 0; number <= 10; ++number)
        EXPECT_EQ(ios::CalendarNumberOfIdentifier(ios::CalendarIdentifierOfNumber(number)), number);
    EXPECT_EQ(ios::CalendarIdentifierOfNumber(10), "iso8601");
    EXPECT_EQ(ios::CalendarIdentifierOfNumber(0), "gregorian");
    EXPECT_EQ(ios::CalendarIdentifierOfNumber(11), "");
    EXPECT_EQ(ios::CalendarIdentifierOfNumber(-1), "");
    EXPECT_EQ(ios::CalendarNumberOfIdentifier("coptic"), -1);
}
} // namespace
