#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/iOS/NotificationCenter.h"
#include "Platform/iOS/PlatformAssert.h"

using namespace ios;

TEST(NotificationCenter, PostsReachMatchingObserversInOrder)
{
    NotificationCenter center;
    std::vector<std::string> seen;
    int a = 0, b = 0, sender = 0, other = 0;
    center.AddObserver(&a, "ping", [&](const Notification& n) { seen.push_back("a:" + n.name); });
    center.AddObserver(&b, "ping", [&](const Notification&) { seen.push_back("b"); }, &sender);
    center.AddObserver(&b, "pong", [&](const Notification&) { seen.push_back("pong"); });

    center.Post("ping", &sender);
    center.Post("ping", &other); // b only listens to `sender`
    EXPECT_EQ((std::vector<std::string>{"a:ping", "b", "a:ping"}), seen);

    center.RemoveObserver(&b);
    EXPECT_EQ(0u, center.ObserverCount("pong"));
    EXPECT_EQ(1u, center.ObserverCount("ping"));
}

TEST(NotificationCenter, HandlersMayAddAndRemoveDuringAPost)
{
    NotificationCenter center;
    std::vector<std::string> seen;
    int a = 0, b = 0, c = 0;
    center.AddObserver(&a, "ping", [&](const Notification&) {
        seen.push_back("a");
        center.RemoveObserver(&b);
        center.AddObserver(&c, "ping", [&](const Notification&) { seen.push_back("c"); });
    });
    center.AddObserver(&b, "ping", [&](const Notification&) { seen.push_back("b"); });

    center.Post("ping");
    EXPECT_EQ((std::vector<std::string>{"a"}), seen); // b removed before its turn, c added after the start
    center.RemoveObserver(&a);
    center.Post("ping");
    EXPECT_EQ((std::vector<std::string>{"a", "c"}), seen);
}

TEST(PlatformAssertDeathTest, LogsTheTextThenAborts)
{
    EXPECT_DEATH(AssertionFailure("the reason"), "the reason");
}
