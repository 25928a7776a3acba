// The delegate's notification callbacks: what each posts (name, object, user info) and hands the engine.
#include <gtest/gtest.h>

#include "Classes/App/NotificationDelegate.h"
#include "Platform/iOS/NotificationCenter.h"

namespace
{
// Keeps only the notification hand-offs, as text in one list, so a test compares their content and
// order in a single check. The other overrides do nothing or return a fixed value.
class NotifiedEngine : public IVeltoEngine
{
public:
    bool ParseCommandLine(int, char**) override { return true; }
    void InitApplicationNoGraphics(const std::string&) override {}
    bool IsRenderingAPISupported(int) override { return true; }
    void InitApplicationGraphics() override {}
    void UpdateDisplayList() override {}
    void LoadApplication() override {}
    int GetTargetFPS() override { return 60; }
    void InputProcess() override {}
    void PlayerLoop() override {}
    void ForcedPlayerLoop() override {}
    bool IsPaused() override { return false; }
    void Pause(bool) override {}
    void SetPlayerFocus(bool) override {}
    void Cleanup() override {}
    void SendLocalNotification(const NotificationRecord&) override { calls.push_back("local"); }
    void SendRemoteNotification(const NotificationRecord& n) override
    {
        // The alert text is read back out of the record's payload, so {"aps":{"alert":"Hi"}} is
        // logged as "remote Hi" and a payload lost on the way would change the entry.
        calls.push_back("remote " + iPhoneRemoteNotification(n).m_AlertBody);
    }
    void SendDeviceToken(const std::string& token) override { calls.push_back("token " + token); }
    void SendRemoteNotificationError(const char* description) override
    {
        // The description may be null, and a std::string must not be built from a null pointer,
        // hence the placeholder.
        calls.push_back(std::string("error ") + (description ? description : "(none)"));
    }
    std::vector<std::string> calls;
};

class NotificationDelegateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // All five names share one observer key, so TearDown needs a single removal, and the
        // sender check inside the callback applies to every test of the fixture.
        for (const char* name : {kVeltoDidReceiveLocalNotification, kVeltoDidReceiveRemoteNotification,
                                 kVeltoDidRegisterForRemoteNotificationsWithDeviceToken,
                                 kVeltoDidFailToRegisterForRemoteNotificationsWithError, kVeltoOnOpenURL})
            ios::NotificationCenter::Default().AddObserver(this, name, [this](const ios::Notification& n) {
                EXPECT_EQ(n.object, &m_Delegate);
                // The copy keeps the userInfo pointer, not what it points to, so tests compare
                // addresses afterwards rather than reading through it.
                m_Posted.push_back(n);
            });
    }
    // The callback captures the fixture, while the default centre outlives it, so the observer has
    // to go before the fixture does.
    void TearDown() override { ios::NotificationCenter::Default().RemoveObserver(this); }

    NotifiedEngine m_Engine;
    NotificationDelegate m_Delegate{m_Engine};
    std::vector<ios::Notification> m_Posted;
};

TEST_F(NotificationDelegateTest, EachArrivalIsPostedThenHandedToTheEngine)
{
    NotificationRecord local;
    NotificationRecord push;
    ASSERT_TRUE(ios::PlistFromJSON(R"({"aps":{"alert":"Hi"}})", &push.payload, nullptr));
    m_Delegate.DidReceiveLocalNotification(local);
    m_Delegate.DidReceiveRemoteNotification(push);
    const std::string token = "tok";
    m_Delegate.DidRegisterForRemoteNotifications(token);
    m_Delegate.DidFailToRegisterForRemoteNotifications(nullptr);

    EXPECT_EQ(m_Engine.calls, (std::vector<std::string>{"local", "remote Hi", "token tok", "error (none)"}));
    ASSERT_EQ(m_Posted.size(), 4u);
    // The names are spelled out instead of using the constants, so changing a constant's value
    // fails here.
    EXPECT_EQ(m_Posted[0].name, "kVeltoDidReceiveLocalNotification");
    EXPECT_EQ(m_Posted[0].userInfo, &local);
    EXPECT_EQ(m_Posted[1].name, "kVeltoDidReceiveRemoteNotification");
    // A push posts its payload alone, whereas a local notification posts the whole record. Both
    // are compared by address: the caller's own object is passed on, not a copy.
    EXPECT_EQ(m_Posted[1].userInfo, &push.payload);
    EXPECT_EQ(m_Posted[2].name, "kVeltoDidRegisterForRemoteNotificationsWithDeviceToken");
    EXPECT_EQ(m_Posted[2].userInfo, &token);
    EXPECT_EQ(m_Posted[3].name, "kVeltoDidFailToRegisterForRemoteNotificationsWithError");
}

TEST_F(NotificationDelegateTest, AnOpenedURLPostsOnlyTheArgumentsThatArePresent)
{
    std::vector<size_t> sizes;
    ios::NotificationCenter::Default().AddObserver(this, kVeltoOnOpenURL, [&](const ios::Notification& n) {
        const auto* info = static_cast<const ios::PlistValue*>(n.userInfo);
        sizes.push_back(info->dictionary.size());
        // The entry is used without a null check, because the URL is the one argument present in
        // both calls.
        EXPECT_EQ(info->Find("url")->string, "velto://level/3");
    });
    EXPECT_TRUE(m_Delegate.OpenURL("velto://level/3", nullptr, nullptr));
    const std::string source = "com.example.mail";
    ios::PlistValue annotation;
    EXPECT_TRUE(m_Delegate.OpenURL("velto://level/3", &source, &annotation));
    // The first call carries the URL alone (1), the second adds source and annotation (3). The
    // annotation is default-constructed and still counts, since presence depends on the pointer
    // and not on the content.
    EXPECT_EQ(sizes, (std::vector<size_t>{1, 3}));
    EXPECT_TRUE(m_Engine.calls.empty());
}
} // namespace
