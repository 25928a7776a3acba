// The UI framework's scroll level end to end: velto-data's recipe run by the player host in-process,
// headless on the OpenGL ES 3.0 device, driven by the touch and tap lines of a control script. The bands
// follow the finger while it is down, coast after release and stop; the scroll bar's handle sits at the
// normalized position the bands show; a tap on the slider's track moves its fill's edge to the tap. Each
// screenshot is compared with the picture those positions predict. A damaged copy of the level, with
// values outside their ranges, loads and runs with the values tamed.
#include "Tests/Tools/Player/LevelRunFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "ScriptApi/UI/ScrollRect.h"
#include "ScriptApi/UI/Scrollbar.h"
#include "ScriptApi/UI/Slider.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PictureCompare.h"
#include "Tests/Tools/Player/ScreenshotReader.h"
#include "Tools/DataBuilder/UIScrollData.h"

namespace
{
struct ScrollSeen
{
    bool found = false;
    float sliderValue = -1;
    float barSize = -1;
    float barValue = -1;
    float velocity = 0;
};

class UIScrollSceneTest : public LevelRunFixture
{
protected:
    UIScrollSceneTest() : LevelRunFixture("UIScroll") {}

    void SetUp() override
    {
        LevelRunFixture::SetUp();
        m_Data = m_Folder.Path() + "/scroll/Data";
    }
    void WatchLevelPass() override
    {
        Velto::GameObject* slider = FindGameObject(kUIScrollSliderName);
        Velto::GameObject* bar = FindGameObject(kUIScrollBarName);
        Velto::GameObject* view = FindGameObject(kUIScrollViewName);
        if (!slider || !bar || !view)
            return;
        zx::Ref<api::ui::Slider> s = ScriptHandleOf(*slider)->GetComponent<api::ui::Slider>();
        zx::Ref<api::ui::Scrollbar> b = ScriptHandleOf(*bar)->GetComponent<api::ui::Scrollbar>();
        zx::Ref<api::ui::ScrollRect> r = ScriptHandleOf(*view)->GetComponent<api::ui::ScrollRect>();
        if (!s || !b || !r)
            return;
        m_Seen.found = true;
        m_Seen.sliderValue = s->get_value();
        m_Seen.barSize = b->m_Size;
        m_Seen.barValue = b->m_Value;
        m_Seen.velocity = r->get_velocity().y;
    }

    picture::Image Shot(const std::string& name) { return ReadScreenshotPNG(m_Home.Path() + "/" + name + ".png"); }
    std::string ShotLine(int tick, const std::string& name)
    {
        return std::to_string(tick) + " screenshot " + m_Home.Path() + "/" + name + ".png\n";
    }

    TemporaryFolder m_Folder;
    std::string m_Data;
    ScrollSeen m_Seen;
};

bool ScrollNear(const uint8_t* p, const unsigned char (&rgb)[3])
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(p[c]) - int(rgb[c])) > 3)
            return false;
    return true;
}

// Reads from the top left, as the control script's points are given.
const uint8_t* ScrollPixel(const picture::Image& image, int x, int row) { return image.At(x, image.height - 1 - row); }

// How far the bands have been moved up: from the first band boundary down column 150 of the view; -1 when
// none shows.
int ScrollContentOffset(const picture::Image& image)
{
    int previous = -1;
    for (int row = 0; row < kUIScrollViewRows; ++row)
    {
        int band = -1;
        for (int i = 0; i < 4; ++i)
            if (ScrollNear(ScrollPixel(image, 150, row), kUIScrollBands[i]))
                band = i;
        if (band < 0)
            return -1;
        if (previous >= 0 && band != previous)
            return kUIScrollBandHeight * band - row;
        previous = band;
    }
    return -1;
}

// The rows [top, bottom) of the bar's handle for a content moved up by `offset`: the handle's share is
// the view's of the content, its place the normalized position 1 - offset / hidden height.
void ScrollHandleRows(int offset, float& top, float& bottom)
{
    const float size = float(kUIScrollViewRows) / kUIScrollContentHeight;
    const float value = 1.0f - float(offset) / float(kUIScrollContentHeight - kUIScrollViewRows);
    const float low = value * (1.0f - size);
    top = kUIScrollViewRows * (1.0f - low - size);
    bottom = kUIScrollViewRows * (1.0f - low);
}

void ScrollPaint(picture::Image& image, int x0, int row0, int x1, int row1, const unsigned char (&rgb)[3])
{
    const uint8_t colour[4] = {rgb[0], rgb[1], rgb[2], 255};
    image.Fill(x0, image.height - row1, x1, image.height - row0, colour);
}

// The picture of the level with the bands moved up by `offset` and the slider's fill ending at `fillEdge`.
picture::Image ScrollExpected(int offset, int fillEdge)
{
    picture::Image image(kUIScrollWidth, kUIScrollHeight);
    ScrollPaint(image, 0, 0, kUIScrollWidth, kUIScrollHeight, kUIScrollBackground);
    for (int i = 0; i < 4; ++i)
    {
        const int top = std::max(0, kUIScrollBandHeight * i - offset);
        const int bottom = std::min(kUIScrollViewRows, kUIScrollBandHeight * (i + 1) - offset);
        if (top < bottom)
            ScrollPaint(image, 0, top, kUIScrollWidth, bottom, kUIScrollBands[i]);
    }
    ScrollPaint(image, kUIScrollBarLeft, 0, kUIScrollWidth, kUIScrollViewRows, kUIScrollBarTrack);
    float top = 0, bottom = 0;
    ScrollHandleRows(offset, top, bottom);
    ScrollPaint(image, kUIScrollBarLeft, int(std::lround(top)), kUIScrollWidth, int(std::lround(bottom)), kUIScrollBarHandle);
    ScrollPaint(image, kUIScrollSliderLeft, kUIScrollSliderTop, kUIScrollSliderRight, kUIScrollSliderBottom, kUIScrollSliderTrack);
    ScrollPaint(image, kUIScrollSliderLeft, kUIScrollSliderTop, fillEdge, kUIScrollSliderBottom, kUIScrollSliderFill);
    return image;
}

// Compares a screenshot with the predicted picture (allowing one-pixel rows at the moving edges) and keeps
// both for a person to look at.
void ExpectScrollPicture(const std::string& name, const picture::Image& actual, int offset, int fillEdge)
{
    ASSERT_EQ(kUIScrollWidth, actual.width) << name;
    const picture::Image expected = ScrollExpected(offset, fillEdge);
    const picture::Result result = picture::Compare(name, expected, actual, 3, 0.004);
    EXPECT_TRUE(result.matches) << name << ": " << result.message;
    const std::string base = picture::OutputFolder() + "/" + name;
    picture::WritePNG(base + "-actual.png", actual);
    picture::WritePNG(base + "-expected.png", expected);
}

// The handle's rows in the bar's middle column, [first, last + 1).
void ExpectHandleAt(const picture::Image& image, int offset, const char* what)
{
    int first = -1, end = -1;
    for (int row = 0; row < kUIScrollViewRows; ++row)
        if (ScrollNear(ScrollPixel(image, (kUIScrollBarLeft + kUIScrollWidth) / 2, row), kUIScrollBarHandle))
        {
            if (first < 0)
                first = row;
            end = row + 1;
        }
    float top = 0, bottom = 0;
    ScrollHandleRows(offset, top, bottom);
    EXPECT_NEAR(top, float(first), 1.0f) << what;
    EXPECT_NEAR(bottom, float(end), 1.0f) << what;
}

// The first column right of the fill in the slider's middle row.
int SliderFillEdge(const picture::Image& image)
{
    const int row = (kUIScrollSliderTop + kUIScrollSliderBottom) / 2;
    int x = kUIScrollSliderLeft;
    while (x < kUIScrollSliderRight && ScrollNear(ScrollPixel(image, x, row), kUIScrollSliderFill))
        ++x;
    return x;
}

TEST_F(UIScrollSceneTest, BandsFollowTheFingerCoastAndStop)
{
    ASSERT_TRUE(BuildUIScrollFolder(m_Data));
    // The drag starts at the first move past the threshold; each later move of 50 carries the bands 50.
    const std::string script = ShotLine(10, "start") + "12 touch down 0 150 250\n13 touch move 0 150 200\n" +
                               ShotLine(13, "begun") + "14 touch move 0 150 150\n15 touch move 0 150 100\n" +
                               ShotLine(16, "held") + "17 touch up 0 150 100\n" + ShotLine(17, "released") +
                               ShotLine(22, "coasting") + ShotLine(150, "resting") + ShotLine(200, "rested");
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_Data, "--size", "320x480", "--gles", "3", "--frames", "205", "--script",
                      WriteScript(script)}))
        << cap.All();
    const picture::Image start = Shot("start"), begun = Shot("begun"), held = Shot("held");
    const picture::Image released = Shot("released"), coasting = Shot("coasting"), resting = Shot("resting"),
                         rested = Shot("rested");
    ASSERT_EQ(kUIScrollWidth, rested.width) << cap.All();

    const int begunAt = ScrollContentOffset(begun), heldAt = ScrollContentOffset(held);
    EXPECT_EQ(0, ScrollContentOffset(start));
    EXPECT_NEAR(100, heldAt - begunAt, 1) << "followed the finger";
    const int releasedAt = ScrollContentOffset(released), coastAt = ScrollContentOffset(coasting), restAt = ScrollContentOffset(resting);
    EXPECT_GT(releasedAt, heldAt);
    EXPECT_GT(coastAt, releasedAt + 20) << "coasting after release";
    EXPECT_GT(restAt, coastAt);
    EXPECT_EQ(restAt, ScrollContentOffset(rested)) << "stopped";
    EXPECT_LT(restAt, kUIScrollContentHeight - kUIScrollViewRows);
    EXPECT_EQ(0.0f, m_Seen.velocity);

    for (const auto& [image, offset, name] :
         {std::tuple{&start, 0, "start"}, std::tuple{&held, heldAt, "held"}, std::tuple{&rested, restAt, "rested"}})
        ExpectHandleAt(*image, offset, name);
    ExpectScrollPicture("es3-ui-scroll-start", start, 0, SliderFillEdge(start));
    ExpectScrollPicture("es3-ui-scroll-held", held, heldAt, SliderFillEdge(held));
    ExpectScrollPicture("es3-ui-scroll-rested", rested, restAt, SliderFillEdge(rested));
}

TEST_F(UIScrollSceneTest, TapOnTheSliderTrackMovesTheFillEdgeThere)
{
    ASSERT_TRUE(BuildUIScrollFolder(m_Data));
    const int tapX = kUIScrollSliderLeft + (kUIScrollSliderRight - kUIScrollSliderLeft) * 3 / 4;
    const std::string script = ShotLine(10, "before") + "12 tap " + std::to_string(tapX) + " 400\n" + ShotLine(20, "after");
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_Data, "--size", "320x480", "--gles", "3", "--frames", "24", "--script",
                      WriteScript(script)}))
        << cap.All();
    const picture::Image before = Shot("before"), after = Shot("after");
    ASSERT_EQ(kUIScrollWidth, after.width) << cap.All();
    const int stored = kUIScrollSliderLeft + int((kUIScrollSliderRight - kUIScrollSliderLeft) * kUIScrollSliderValue);
    EXPECT_NEAR(stored, SliderFillEdge(before), 1);
    EXPECT_NEAR(tapX, SliderFillEdge(after), 1);
    EXPECT_NEAR(0.75f, m_Seen.sliderValue, 0.01f);
    ExpectScrollPicture("es3-ui-slider-before", before, 0, stored);
    ExpectScrollPicture("es3-ui-slider-after", after, 0, tapX);
}

TEST_F(UIScrollSceneTest, ValuesOutsideTheirRangesLoadTamed)
{
    ASSERT_TRUE(BuildUIScrollFolder(m_Data, true));
    const std::string script = ShotLine(10, "damaged") + "12 touch down 0 150 250\n13 touch move 0 150 200\n"
                               "14 touch move 0 150 100\n15 touch up 0 150 100\n" + ShotLine(30, "damaged-after");
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_Data, "--size", "320x480", "--gles", "3", "--frames", "34", "--script",
                      WriteScript(script)}))
        << cap.All();
    ASSERT_TRUE(m_Seen.found) << cap.All();
    EXPECT_EQ(1.0f, m_Seen.sliderValue) << "re-clamped on enable";
    EXPECT_GE(m_Seen.barSize, 0.0f);
    EXPECT_LE(m_Seen.barSize, 1.0f);
    EXPECT_GE(m_Seen.barValue, 0.0f);
    EXPECT_LE(m_Seen.barValue, 1.0f);
    const picture::Image shot = Shot("damaged"), after = Shot("damaged-after");
    ASSERT_EQ(kUIScrollWidth, after.width) << cap.All();
    EXPECT_NEAR(kUIScrollSliderRight, SliderFillEdge(shot), 1) << "a full fill";
    // A negative deceleration rate coasts no further than the release.
    EXPECT_NEAR(100, ScrollContentOffset(after), 1);
}
} // namespace
