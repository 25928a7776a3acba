/*
 * Drives the process-wide analytics service against a scratch folder and checks what lands in its
 * events file, read back as one JSON object per line. The fixture resets the service, points it at
 * an empty folder and fixes its time, so events carry a known stamp unless a test unsets it. The
 * tests cover the shape of a line, the source of the stamp and a folder that cannot be made.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "Platform/Services/Analytics.h"
#include "Runtime/Utilities/PlatformClock.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Support/LogCapture.h"

using services::Analytics;

namespace
{
class AnalyticsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = std::filesystem::path(m_Scratch.Path()) / "analytics-docs";
        std::filesystem::remove_all(m_Folder);
        // The service is a singleton that outlives a test, so it is reset before it is configured
        // and its time fixed, and again in TearDown.
        Analytics::Get().Reset();
        Analytics::Get().Configure(m_Folder.string());
        Analytics::Get().SetNow(1700000000);
    }
    void TearDown() override { Analytics::Get().Reset(); }

    // Parsing throws on a line that is not complete JSON, so an event broken over two lines fails
    // the test here. A file that does not exist gives an empty list.
    std::vector<nlohmann::json> Lines() const
    {
        std::vector<nlohmann::json> lines;
        std::ifstream file(Analytics::Get().GetEventsPath());
        for (std::string line; std::getline(file, line);)
            lines.push_back(nlohmann::json::parse(line));
        return lines;
    }

    TemporaryFolder m_Scratch;
    std::filesystem::path m_Folder;
};

TEST_F(AnalyticsTest, EachDesignEventIsOneAppendedLine)
{
    EXPECT_TRUE(Analytics::Get().NewDesignEvent("Button:OnRate"));
    EXPECT_TRUE(Analytics::Get().NewDesignEvent("RG_Noob:Scores", 12.0f));
    // The line break in the id has to be escaped to keep the event on one line. The float 0.1f
    // widens to about 0.100000001, yet the value is expected back as exactly 0.1.
    EXPECT_TRUE(Analytics::Get().NewDesignEvent("odd \"id\"\nsecond line", 0.1f));
    const std::vector<nlohmann::json> lines = Lines();
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ("design", lines[0]["category"]);
    EXPECT_EQ("Button:OnRate", lines[0]["event_id"]);
    EXPECT_FALSE(lines[0].contains("value"));
    EXPECT_EQ(1700000000, lines[0]["time"]);
    EXPECT_EQ("RG_Noob:Scores", lines[1]["event_id"]);
    EXPECT_EQ(12.0, lines[1]["value"]);
    EXPECT_EQ("odd \"id\"\nsecond line", lines[2]["event_id"]);
    EXPECT_EQ(0.1, lines[2]["value"]);

    // Appended, never rewritten.
    Analytics::Get().NewDesignEvent("more");
    EXPECT_EQ(4u, Lines().size());
}

// Unset, the stamp is the platform clock's date: the system's time, or on virtual time the date the run
// started from moved on by the time played.
TEST_F(AnalyticsTest, TheStampFollowsThePlatformClock)
{
    // A negative time unsets the fixed stamp from SetUp.
    Analytics::Get().SetNow(-1);
    const int64_t system = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
    Analytics::Get().NewDesignEvent("host");

    VirtualClock clock;
    int64_t start = 0;
    ASSERT_TRUE(ParseLocalWallDate("2026-03-02T10:00:00", start));
    clock.SetWallStart(start);
    SetPlatformClock(&clock);
    // 10:00:00 moved on by 90.5 seconds is 10:01:30.5, and the stamp keeps whole seconds, hence
    // 10:01:30 below.
    clock.AdvanceSeconds(90.5);
    Analytics::Get().NewDesignEvent("virtual");
    // The clock is a local variable, so it is taken out of use before it goes out of scope.
    SetPlatformClock(nullptr);

    const std::vector<nlohmann::json> lines = Lines();
    ASSERT_EQ(2u, lines.size());
    EXPECT_NEAR(double(system), lines[0]["time"].get<double>(), 5.0);
    const std::time_t stamped = lines[1]["time"].get<int64_t>();
    // The start was parsed as local time, so converting back to local time makes the check
    // independent of the machine's time zone.
    std::tm local{};
    localtime_r(&stamped, &local);
    EXPECT_EQ((std::vector<int>{2026, 3, 2, 10, 1, 30}),
              (std::vector<int>{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                local.tm_sec}));
}

TEST_F(AnalyticsTest, AnUnwritableFileIsLoggedAndReported)
{
    std::filesystem::create_directories(m_Folder);
    // A plain file holding the folder's name keeps the folder from being created, which fails the
    // write whatever rights the user running the test has.
    std::ofstream(m_Folder / "Analytics") << "a file where the folder belongs";
    LogCapture log;
    EXPECT_FALSE(Analytics::Get().NewDesignEvent("lost"));
    EXPECT_EQ(1u, log.CountContaining("could not be written"));
}
} // namespace
