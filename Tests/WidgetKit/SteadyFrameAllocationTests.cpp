// A steady frame of each kit and UI level makes no script allocation: the level runs end to end through the
// player host, and the main thread's count of script allocations (objects, strings, arrays, boxes, coroutine
// frames) stays the same from one behaviour-update pass to the next once the level has settled.
#include "Tests/Tools/Player/LevelRunFixture.h"

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Zentrix/Collector.h"
#include "ScriptApi/UI/UIImage.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/DataBuilder/KitTestData.h"
#include "Tools/DataBuilder/UIEventsData.h"
#include "Tools/DataBuilder/UIGraphicsData.h"
#include "Tools/DataBuilder/UIInputData.h"
#include "Tools/DataBuilder/UILayoutData.h"
#include "Tools/DataBuilder/UIScrollData.h"
#include "Tools/DataBuilder/UITestData.h"
#include "WidgetKit/WidgetKitImage.h"

namespace
{
struct LevelCase
{
    const char* level;
    bool (*build)(const std::string& folder);
};

bool BuildScroll(const std::string& folder) { return BuildUIScrollFolder(folder); }

// Frames after the level is in before the count is watched: start-up, the first layout and text meshes.
constexpr int kSettlingPasses = 4;
constexpr int kWatchedPasses = 4;

class SteadyFrameAllocations : public LevelRunFixture, public testing::WithParamInterface<LevelCase>
{
protected:
    SteadyFrameAllocations() : LevelRunFixture(GetParam().level) {}

    void SetUp() override
    {
        LevelRunFixture::SetUp();
        kit::ResetWidgetKitStatics();
        api::ui::ResetEngineUIStatics();
        m_LevelData = m_Bundle.Path() + "/Level/Data";
        ASSERT_TRUE(GetParam().build(m_LevelData));
    }
    void TearDown() override
    {
        kit::ResetWidgetKitStatics();
        LevelRunFixture::TearDown();
    }
    void WatchLevelPass() override { m_Counts.push_back(zx::Collector::GetThreadAllocationCount()); }

    std::string m_LevelData;
    std::vector<uint64_t> m_Counts;
};

TEST_P(SteadyFrameAllocations, ASettledFrameAllocatesNothing)
{
    LogCapture cap;
    const int frames = kSettlingPasses + kWatchedPasses + 4;
    ASSERT_EQ(0, Run({"--data", m_LevelData, "--size", "160x240", "--gles", "3", "--frames", std::to_string(frames)}))
        << cap.All();
    ASSERT_GE(m_Counts.size(), size_t(kSettlingPasses + kWatchedPasses)) << "the level did not load\n" << cap.All();
    std::string perFrame;
    for (size_t i = 1; i < m_Counts.size(); ++i)
        perFrame += " " + std::to_string(m_Counts[i] - m_Counts[i - 1]);
    for (size_t i = kSettlingPasses; i < m_Counts.size(); ++i)
        EXPECT_EQ(m_Counts[i], m_Counts[i - 1]) << "script allocations per frame:" << perFrame;
}

INSTANTIATE_TEST_SUITE_P(KitAndUILevels, SteadyFrameAllocations,
                         testing::Values(LevelCase{"KitButton", &BuildKitTestFolder}, LevelCase{"KitCorner", &BuildKitTestFolder},
                                         LevelCase{"KitSprites", &BuildKitTestFolder}, LevelCase{"KitText", &BuildKitTestFolder},
                                         LevelCase{"UIEvents", &BuildUIEventsFolder}, LevelCase{"UIGraphics", &BuildUIGraphicsFolder},
                                         LevelCase{"UIInputField", &BuildUIInputFolder}, LevelCase{"UILayout", &BuildUITestFolder},
                                         LevelCase{"UILayoutGroups", &BuildUILayoutFolder}, LevelCase{"UIScroll", &BuildScroll}),
                         [](const testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.level); });
} // namespace
