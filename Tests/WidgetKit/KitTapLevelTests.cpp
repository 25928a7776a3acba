// The kit's tap level run by the player: scripted taps on the play field and on the widget reach the
// fall-through object and the widget with the press, selection and click sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/Player/ScreenshotReader.h"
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
    ASSERT_EQ(0, Run({"--data", data, "--headless", "--skip-draw", "--size", "1136x640", "--level", "1", "--frames", "16",
                      "--script", script}))
        << cap.All();
    const std::vector<std::string> expected = {
        "Tap Widget: OnPress(true)", "Tap Widget: OnSelect(true)", "Tap Widget: OnPress(false)", "Tap Widget: OnClick",
        "Play Field: OnPress(true)", "Tap Widget: OnSelect(false)", "Play Field: OnSelect(true)",
        "Play Field: OnPress(false)", "Play Field: OnClick"};
    EXPECT_EQ(expected, TapLines(cap.All())) << cap.All();
}
TEST_F(KitTapLevelTest, TheDebugOverlayShowsTheObjectUnderTheFingerAtTheTopLeft)
{
    TemporaryFolder bundle;
    const std::string data = bundle.Path() + "/Data";
    ASSERT_TRUE(BuildKitTestFolder(data));
    const std::string before = bundle.Path() + "/before.png", held = bundle.Path() + "/held.png";
    const std::string x = std::to_string(568 + kKitTapWidgetX);
    const std::string script = WriteScript("3 screenshot " + before + "\n5 touch down 0 " + x + " 320\n9 screenshot " +
                                           held + "\n12 touch up 0 " + x + " 320\n");
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", data, "--headless", "--size", "1136x640", "--level", "1", "--frames", "14", "--script",
                      script}))
        << cap.All();
    // The overlay's one line ("Last Hit: Tap Root\Tap Panel\Tap Widget") in the built-in font: light pixels in
    // the top band while the finger is down, none before anything was touched.
    auto lit = [](const picture::Image& image) {
        int count = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 400; ++x)
            {
                const uint8_t* p = image.At(x, image.height - 1 - y); // rows from the bottom
                count += p[0] > 150 && p[1] > 150 && p[2] > 150;
            }
        return count;
    };
    const picture::Image shotBefore = ReadScreenshotPNG(before), shotHeld = ReadScreenshotPNG(held);
    ASSERT_EQ(1136, shotBefore.width) << cap.All();
    ASSERT_EQ(1136, shotHeld.width) << cap.All();
    EXPECT_EQ(0, lit(shotBefore));
    EXPECT_GT(lit(shotHeld), 300);
}

// The widget's box on a screen of `width` x `height` under the level's root of default settings (flexible,
// active height clamped to 320 .. 1536), in screen pixels from the bottom left.
struct TapBox
{
    double left, right, bottom, top;
};
TapBox WidgetBoxOn(int width, int height)
{
    const double scale = height / std::clamp(double(height), 320.0, 1536.0); // screen pixels per virtual pixel
    const double cx = width / 2.0 + kKitTapWidgetX * scale, cy = height / 2.0;
    return {cx - kKitTapWidgetWidth * scale / 2, cx + kKitTapWidgetWidth * scale / 2,
            cy - kKitTapWidgetHeight * scale / 2, cy + kKitTapWidgetHeight * scale / 2};
}

struct TapEdgeCase
{
    int width, height;
};
const TapEdgeCase kTapEdgeCases[] = {{1136, 640}, {640, 300}, {2732, 2048}};

class KitTapEdgeTest : public KitTapLevelTest, public testing::WithParamInterface<TapEdgeCase>
{
};

// Across each edge of the widget's box, a tap within a pixel outside it falls through to the play field and
// one within a pixel inside it reaches the widget.
TEST_P(KitTapEdgeTest, ATapJustOutsideTheBoxMissesItAndOneJustInsideHits)
{
    const int w = GetParam().width, h = GetParam().height;
    const TapBox box = WidgetBoxOn(w, h);
    const int midX = int(std::lround((box.left + box.right) / 2)), midY = int(std::lround((box.bottom + box.top) / 2));
    struct Tap
    {
        int x, y; // from the bottom left
        bool hits;
    };
    const Tap taps[] = {{int(std::ceil(box.left)) - 1, midY, false},   {int(std::floor(box.left)) + 1, midY, true},
                        {int(std::floor(box.right)) + 1, midY, false}, {int(std::ceil(box.right)) - 1, midY, true},
                        {midX, int(std::ceil(box.bottom)) - 1, false}, {midX, int(std::floor(box.bottom)) + 1, true},
                        {midX, int(std::floor(box.top)) + 1, false},   {midX, int(std::ceil(box.top)) - 1, true}};
    std::string script;
    std::vector<std::string> expected;
    int tick = 5;
    for (const Tap& tap : taps)
    {
        // The control script's points are view pixels from the top left.
        script += std::to_string(tick) + " tap " + std::to_string(tap.x) + " " + std::to_string(h - tap.y) + "\n";
        expected.push_back(std::string(tap.hits ? kKitTapWidgetName : kKitTapFieldName) + ": OnClick at " +
                           std::to_string(tap.x) + " " + std::to_string(tap.y));
        tick += 4;
    }
    TemporaryFolder bundle;
    const std::string data = bundle.Path() + "/Data";
    ASSERT_TRUE(BuildKitTestFolder(data));
    LogCapture cap;
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    ASSERT_EQ(0, Run({"--data", data, "--headless", "--skip-draw", "--size", size, "--level", "1", "--frames", std::to_string(tick + 2),
                      "--script", WriteScript(script)}))
        << cap.All();
    std::vector<std::string> clicks;
    size_t next = 0;
    for (const std::string& line : TapLines(cap.All()))
        if (line.find(": OnClick") != std::string::npos && next < std::size(taps))
        {
            const Tap& tap = taps[next++];
            clicks.push_back(line + " at " + std::to_string(tap.x) + " " + std::to_string(tap.y));
        }
    EXPECT_EQ(expected, clicks) << "the box spans x " << box.left << " to " << box.right << ", y " << box.bottom
                                << " to " << box.top;
}

INSTANTIATE_TEST_SUITE_P(Sizes, KitTapEdgeTest, testing::ValuesIn(kTapEdgeCases),
                         [](const testing::TestParamInfo<TapEdgeCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });
} // namespace
