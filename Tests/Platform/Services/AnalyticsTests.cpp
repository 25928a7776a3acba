#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "Platform/Services/Analytics.h"
#include "Tests/Support/LogCapture.h"

using services::Analytics;

namespace
{
class AnalyticsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* tmp = std::getenv("VELTO_TEST_TMP");
        m_Folder = std::filesystem::path(tmp ? tmp : "/tmp") / "analytics-docs";
        std::filesystem::remove_all(m_Folder);
        Analytics::Get().Reset();
        Analytics::Get().Configure(m_Folder.string());
        Analytics::Get().SetNow(1700000000);
    }
    void TearDown() override { Analytics::Get().Reset(); }

    std::vector<nlohmann::json> Lines() const
    {
        std::vector<nlohmann::json> lines;
        std::ifstream file(Analytics::Get().GetEventsPath());
        for (std::string line; std::getline(file, line);)
            lines.push_back(nlohmann::json::parse(line));
        return lines;
    }

    std::filesystem::path m_Folder;
};

TEST_F(AnalyticsTest, EachDesignEventIsOneAppendedLine)
{
    EXPECT_TRUE(Analytics::Get().NewDesignEvent("Button:OnRate"));
    EXPECT_TRUE(Analytics::Get().NewDesignEvent("RG_Noob:Scores", 12.0f));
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

TEST_F(AnalyticsTest, AnUnwritableFileIsLoggedAndReported)
{
    std::filesystem::create_directories(m_Folder);
    std::ofstream(m_Folder / "Analytics") << "a file where the folder belongs";
    LogCapture log;
    EXPECT_FALSE(Analytics::Get().NewDesignEvent("lost"));
    EXPECT_EQ(1u, log.CountContaining("could not be written"));
}
} // namespace
