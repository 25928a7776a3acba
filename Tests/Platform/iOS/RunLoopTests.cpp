#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/iOS/RunLoop.h"
#include "Runtime/Utilities/PlatformClock.h"

using namespace ios;

namespace
{
// A fresh loop on a virtual clock, so time passes only through the loop's waits.
class RunLoopTest : public ::testing::Test
{
protected:
    void SetUp() override { SetPlatformClock(&m_Clock); }
    void TearDown() override { SetPlatformClock(nullptr); }

    VirtualClock m_Clock;
    RunLoop m_Loop;
};
} // namespace

TEST_F(RunLoopTest, PostsRunInOrderAndRepostsWaitForTheNextTurn)
{
    std::vector<std::string> log;
    m_Loop.Post([&] {
        log.push_back("a");
        m_Loop.Post([&] { log.push_back("a again"); });
    });
    m_Loop.Post([&] { log.push_back("b"); });
    EXPECT_TRUE(m_Loop.RunOnce());
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), log);
    EXPECT_TRUE(m_Loop.RunOnce());
    EXPECT_EQ((std::vector<std::string>{"a", "b", "a again"}), log);
}

TEST_F(RunLoopTest, StopUnwindsTheLoopAndRunReturnsTheCode)
{
    std::vector<std::string> log;
    m_Loop.Post([&] { log.push_back("first"); });
    m_Loop.Post([&] { m_Loop.Stop(3); });
    m_Loop.Post([&] { log.push_back("after stop"); });
    EXPECT_EQ(3, m_Loop.Run());
    EXPECT_EQ((std::vector<std::string>{"first"}), log);
    EXPECT_FALSE(m_Loop.RunOnce());
}

TEST_F(RunLoopTest, DisplayLinksFireOnTheSixtyHertzGridAtTheirInterval)
{
    std::vector<int64_t> everyTick, everySecond;
    DisplayLink fast([&] { everyTick.push_back(m_Loop.GetCurrentTick()); });
    DisplayLink slow([&] {
        everySecond.push_back(m_Loop.GetCurrentTick());
        if (everySecond.size() == 6)
            m_Loop.Stop(0);
    });
    slow.SetFrameInterval(2);
    m_Loop.AddDisplayLink(&fast);
    m_Loop.AddDisplayLink(&slow);
    EXPECT_EQ(0, m_Loop.Run());

    EXPECT_EQ((std::vector<int64_t>{1, 3, 5, 7, 9, 11}), everySecond);
    EXPECT_EQ(11u, everyTick.size());
    EXPECT_NEAR(11.0 / 60.0, m_Clock.GetTicks() / 1e9, 1e-6);
}

TEST_F(RunLoopTest, PausedLinksDoNotFireAndALateTurnDoesNotCatchUp)
{
    int fired = 0;
    DisplayLink link([&] { ++fired; });
    m_Loop.AddDisplayLink(&link);
    m_Loop.RunOnce();
    link.SetPaused(true);
    m_Loop.RunOnce();
    m_Loop.RunOnce();
    EXPECT_EQ(1, fired);

    link.SetPaused(false);
    m_Clock.AdvanceSeconds(0.5); // 30 ticks late: from tick 1 to 31
    m_Loop.RunOnce();
    EXPECT_EQ(2, fired);
    EXPECT_EQ(31, m_Loop.GetCurrentTick());

    m_Loop.RemoveDisplayLink(&link);
    m_Loop.RunOnce();
    EXPECT_EQ(2, fired);
}

TEST_F(RunLoopTest, ALinkAddedByATurnsWorkFiresATickAfterThatWorkWhereverTheClockStands)
{
    // Work that moves the clock off the grid (a loading wait), then adds a link, as the start-up does.
    std::vector<uint64_t> fired;
    DisplayLink link([&] { fired.push_back(m_Clock.GetTicks()); });
    m_Loop.RunOnce();
    m_Loop.Post([&] {
        m_Clock.AdvanceSeconds(2.345);
        m_Loop.AddDisplayLink(&link);
    });
    const uint64_t afterWork = 2345000000ull;
    EXPECT_TRUE(m_Loop.RunOnce());
    EXPECT_TRUE(fired.empty());
    while (fired.size() < 3)
        m_Loop.RunOnce();
    // A whole tick after the work, then a tick apart: the grid runs on from where the work left the clock.
    EXPECT_EQ((std::vector<uint64_t>{afterWork + 16666667, afterWork + 33333333, afterWork + 50000000}), fired);
}

TEST_F(RunLoopTest, AfterALateTurnTheFramesAreWholeIntervalsApartAgain)
{
    std::vector<uint64_t> fired;
    DisplayLink link([&] { fired.push_back(m_Clock.GetTicks()); });
    link.SetFrameInterval(2);
    m_Loop.AddDisplayLink(&link);
    m_Loop.RunOnce(); // fires at tick 1
    m_Clock.AdvanceSeconds(0.105); // to 0.12167 s: tick 7 and a part
    m_Loop.RunOnce();              // the late turn fires at once
    EXPECT_EQ(7, m_Loop.GetCurrentTick());
    while (fired.size() < 4)
        m_Loop.RunOnce();
    EXPECT_EQ((std::vector<uint64_t>{16666667, 121666667, 121666667 + 33333333, 121666667 + 66666667}), fired);
}
