// The kit's tap level run by the player: scripted taps on the play field and on the widget reach the
// fall-through object and the widget with the press, selection and click sequences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/Player/PlayerHostFixture.h"
#include "Tools/DataBuilder/KitTestData.h"
#include "WidgetKit/WidgetKitImage.h"

namespace
{
// The kit's class-wide state outlives an in-process run (a player process runs once): each run starts afresh.
class KitTapLevelTest : public PlayerHostFixture
{
protected:
    void SetUp() override
    {
        PlayerHostFixture::SetUp();
        kit::ResetWidgetKitStatics();
    }
    void TearDown() override
    {
        kit::ResetWidgetKitStatics();
        PlayerHostFixture::TearDown();
    }
};

// The recorders' lines in order of arrival.
std::vector<std::string> TapLines(const std::string& log)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < log.size())
    {
        size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        const std::string line = log.substr(start, end - start);
        if (line.rfind(std::string(kKitTapWidgetName) + ": ", 0) == 0 || line.rfind(std::string(kKitTapFieldName) + ": ", 0) == 0)
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

TEST_F(KitTapLevelTest, TapsReachTheWidgetAndThePlayFieldWithTheirSequences)
{
    TemporaryFolder bundle;
    const std::string data = bundle.Path() + "/Data";
    ASSERT_TRUE(BuildKitTestFolder(data));
    // View pixels from the top left of 1136 x 640: the widget's centre, then a point of the play field.
    const std::string script =
        WriteScript("5 tap " + std::to_string(568 + kKitTapWidgetX) + " 320\n10 tap 100 100\n");
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", data, "--headless", "--size", "1136x640", "--level", "1", "--frames", "16", "--script",
                      script}))
        << cap.All();
    const std::vector<std::string> expected = {
        "Tap Widget: OnPress(true)", "Tap Widget: OnSelect(true)", "Tap Widget: OnPress(false)", "Tap Widget: OnClick",
        "Play Field: OnPress(true)", "Tap Widget: OnSelect(false)", "Play Field: OnSelect(true)",
        "Play Field: OnPress(false)", "Play Field: OnClick"};
    EXPECT_EQ(expected, TapLines(cap.All())) << cap.All();
}
} // namespace
