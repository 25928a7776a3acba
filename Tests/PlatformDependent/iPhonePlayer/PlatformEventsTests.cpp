// The platform events' once-per-frame delivery: order, once each, and raises during a delivery.
#include <gtest/gtest.h>

#include <string>

#include "PlatformDependent/iPhonePlayer/DisplayManager.h"
#include "PlatformDependent/iPhonePlayer/InputEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/PlatformEvents.h"

namespace
{
// Each handler appends one digit to this shared string, so the order and number of deliveries can
// be read as text: event 0 writes '1' and event 4 writes '5'. A handler can also raise another
// event while it runs, as the array below tells it to. The fixture installs a handler for each of
// the five events, drains what is pending and clears the string before a test starts.
std::string s_Delivered;
// Per event: the event it raises while being delivered (-1 none), once.
int s_RaiseDuring[iphone::kPlatformEventCount];

void Raise(int event)
{
    switch (event)
    {
    case iphone::kPlatformEventDisplaysUpdated: return iphone::ShouldFireDisplaysUpdated();
    case iphone::kPlatformEventAdBannerWasClicked: return VeltoADBannerViewWasClicked();
    case iphone::kPlatformEventAdBannerWasLoaded: return VeltoADBannerViewWasLoaded();
    case iphone::kPlatformEventAdInterstitialWasLoaded: return VeltoADInterstitialADWasLoaded();
    // Event 4 lands here, and so would a number outside 0 to 4, so callers keep to the valid
    // range.
    default: return iphone::ShouldFireCaptureAuthorization();
    }
}

// The handler takes no argument that would name its event, so the number is fixed at compile time,
// with one function per event.
template <int Event>
void Record()
{
    s_Delivered += static_cast<char>('1' + Event);
    const int raise = s_RaiseDuring[Event];
    // Cleared so that the raise happens once. Otherwise event 2 raising itself would do so again
    // in the second pass and leave an event pending for the next case.
    s_RaiseDuring[Event] = -1;
    if (raise >= 0)
        Raise(raise);
}

class PlatformEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        iphone::SetPlatformEventDelivery(iphone::kPlatformEventDisplaysUpdated, &Record<0>);
        iphone::SetPlatformEventDelivery(iphone::kPlatformEventAdBannerWasClicked, &Record<1>);
        iphone::SetPlatformEventDelivery(iphone::kPlatformEventAdBannerWasLoaded, &Record<2>);
        iphone::SetPlatformEventDelivery(iphone::kPlatformEventAdInterstitialWasLoaded, &Record<3>);
        iphone::SetPlatformEventDelivery(iphone::kPlatformEventCaptureAuthorization, &Record<4>);
        // Events left pending by earlier code are used up here, and the digits they write are
        // dropped by the clear that follows.
        iphone::DeliverPlatformEvents();
        s_Delivered.clear();
        // The static array starts as zeros, and 0 is a valid event number, so "none" has to be
        // written explicitly.
        for (int& raise : s_RaiseDuring)
            raise = -1;
    }
    void TearDown() override
    {
        for (int event = 0; event < iphone::kPlatformEventCount; ++event)
            iphone::SetPlatformEventDelivery(static_cast<iphone::PlatformEvent>(event), nullptr);
    }
};

TEST_F(PlatformEventsTest, RaisedEventsAreDeliveredInOrderOnceEach)
{
    // Delivery goes by event number, not by the order of the raises, and repeats collapse: 2 is
    // raised three times and 0 twice, yet each adds one digit.
    for (int event : {4, 2, 0, 3, 1, 2, 2, 0})
        Raise(event);
    iphone::DeliverPlatformEvents();
    EXPECT_EQ("12345", s_Delivered);
    for (int event = 0; event < iphone::kPlatformEventCount; ++event)
        EXPECT_FALSE(iphone::IsPlatformEventPending(static_cast<iphone::PlatformEvent>(event)));
    iphone::DeliverPlatformEvents();
    EXPECT_EQ("12345", s_Delivered);
}

TEST_F(PlatformEventsTest, ARaiseDuringADeliveryWaitsOnlyWhenItsTurnHasCome)
{
    struct Case
    {
        int delivering;
        int raised;
        const char* firstPass;
        const char* secondPass;
    };
    // Case {2, 2} also shows that an event stops being pending before its handler runs; if that
    // came afterwards, the new raise would be lost and the second pass would be empty.
    const Case cases[] = {
        {2, 2, "3", "3"},   // during its own delivery: next frame
        {3, 1, "4", "2"},   // during a later event's: next frame
        {1, 3, "24", ""},   // during an earlier event's: this pass
        {0, 4, "15", ""},
        {4, 0, "5", "1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "event " << c.delivering + 1 << " raises " << c.raised + 1);
        s_RaiseDuring[c.delivering] = c.raised;
        Raise(c.delivering);
        iphone::DeliverPlatformEvents();
        EXPECT_EQ(c.firstPass, s_Delivered);
        s_Delivered.clear();
        iphone::DeliverPlatformEvents();
        EXPECT_EQ(c.secondPass, s_Delivered);
        s_Delivered.clear();
    }
}

TEST_F(PlatformEventsTest, WithoutHandlersTheScriptDeliveryIsANoOp)
{
    // Removes the handlers early. The framework calls it again after the test, which only sets the
    // same nulls.
    TearDown();
    for (int event = 0; event < iphone::kPlatformEventCount; ++event)
        Raise(event);
    iphone::DeliverPlatformEvents();
    // An event without a handler is still used up, not kept for a handler installed later.
    EXPECT_FALSE(iphone::IsPlatformEventPending(iphone::kPlatformEventAdBannerWasLoaded));
    EXPECT_FALSE(iphone::IsPlatformEventPending(iphone::kPlatformEventCaptureAuthorization));
}
} // namespace
