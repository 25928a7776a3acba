// The UI framework's layout groups level end to end: velto-data's recipe run by the player host in-process,
// headless on the OpenGL ES 3.0 device. The recipe leaves every rect below the panel unplaced, so the
// screenshot shows the groups' work: each image's edges are found at the columns and rows the vertical
// group, the row and the grid compute, and the fitted text is as high as its wrapped lines.
#include "Tests/Tools/Player/LevelRunFixture.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/UI/RectTransform.h"
#include "ScriptApi/UI/Layout/GridLayoutGroup.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PictureCompare.h"
#include "Tests/Tools/Player/ScreenshotReader.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/UILayoutData.h"

namespace
{
// A rect in view pixels measured from the view's upper-left corner.
struct Box
{
    float left, top, width, height;
};

// Where the layout must put things: the panel centred, its content from the padding down.
constexpr float kPanelLeft = (kUILayoutWidth - kUILayoutPanelWidth) / 2;
constexpr float kPanelTop = (kUILayoutHeight - kUILayoutPanelHeight) / 2;
constexpr float kInnerLeft = kPanelLeft + kUILayoutPadding;
constexpr float kInnerWidth = kUILayoutPanelWidth - 2 * kUILayoutPadding;
constexpr float kRowTop = kPanelTop + kUILayoutPadding;
constexpr float kGridTop = kRowTop + kUILayoutRowImageHeight + kUILayoutSpacing;
constexpr int kGridColumns = 3; // 3 × 80 + 2 × 10 fit in 280
constexpr float kGridHeight = 2 * kUILayoutCellHeight + kUILayoutCellSpacing;
constexpr float kLabelTop = kGridTop + kGridHeight + kUILayoutSpacing;

Box RowImage(int i)
{
    const float rowWidth = 3 * kUILayoutRowImageWidth + 2 * kUILayoutRowSpacing;
    const float left = kInnerLeft + (kInnerWidth - rowWidth) / 2 + i * (kUILayoutRowImageWidth + kUILayoutRowSpacing);
    return {left, kRowTop, kUILayoutRowImageWidth, kUILayoutRowImageHeight};
}

Box Cell(int i)
{
    const int column = i % kGridColumns, row = i / kGridColumns;
    return {kInnerLeft + column * (kUILayoutCellWidth + kUILayoutCellSpacing),
            kGridTop + row * (kUILayoutCellHeight + kUILayoutCellSpacing), kUILayoutCellWidth, kUILayoutCellHeight};
}

class UILayoutGroupsSceneTest : public LevelRunFixture
{
protected:
    UILayoutGroupsSceneTest() : LevelRunFixture("UILayoutGroups") {}

    void SetUp() override
    {
        LevelRunFixture::SetUp();
        m_Data = m_Folder.Path() + "/layout/Data";
        ASSERT_TRUE(BuildUILayoutFolder(m_Data));
    }
    void WatchLevelPass() override
    {
        Velto::GameObject* label = FindGameObject("Label");
        Velto::GameObject* panel = FindGameObject("Panel");
        if (label == nullptr || panel == nullptr)
            return;
        auto* labelRect = dynamic_cast<UI::RectTransform*>(&label->GetTransform());
        auto* panelRect = dynamic_cast<UI::RectTransform*>(&panel->GetTransform());
        if (labelRect == nullptr || panelRect == nullptr)
            return;
        // The label from the panel's upper-left corner.
        const Rectf outer = panelRect->GetRect(), own = labelRect->GetRect();
        const Vector3f at = labelRect->GetLocalPosition();
        m_Label = {at.x + own.x - outer.x, outer.y + outer.height - (at.y + own.y + own.height), own.width,
                   own.height};
    }

    TemporaryFolder m_Folder;
    std::string m_Data;
    Box m_Label{};
};

bool Near(const uint8_t* pixel, const unsigned char (&rgb)[3])
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(pixel[c]) - int(rgb[c])) > 8)
            return false;
    return true;
}

// The edges of the run of `rgb` through the box's centre, along the row and the column there, in view
// pixels from the upper-left; the screenshot holds the bottom row first.
Box FoundEdges(const picture::Image& shot, const Box& box, const unsigned char (&rgb)[3])
{
    const int cx = int(box.left + box.width / 2), cy = int(box.top + box.height / 2);
    const auto at = [&](int x, int y) { return shot.At(x, shot.height - 1 - y); };
    int x0 = cx, x1 = cx, y0 = cy, y1 = cy;
    if (!Near(at(cx, cy), rgb))
        return {-1, -1, 0, 0};
    while (x0 > 0 && Near(at(x0 - 1, cy), rgb))
        --x0;
    while (x1 < shot.width - 1 && Near(at(x1 + 1, cy), rgb))
        ++x1;
    while (y0 > 0 && Near(at(cx, y0 - 1), rgb))
        --y0;
    while (y1 < shot.height - 1 && Near(at(cx, y1 + 1), rgb))
        ++y1;
    return {float(x0), float(y0), float(x1 + 1 - x0), float(y1 + 1 - y0)};
}

void ExpectEdges(const picture::Image& shot, const char* what, const Box& expected, const unsigned char (&rgb)[3])
{
    const Box found = FoundEdges(shot, expected, rgb);
    EXPECT_NEAR(expected.left, found.left, 1) << what;
    EXPECT_NEAR(expected.top, found.top, 1) << what;
    EXPECT_NEAR(expected.left + expected.width, found.left + found.width, 1) << what;
    EXPECT_NEAR(expected.top + expected.height, found.top + found.height, 1) << what;
}

TEST_F(UILayoutGroupsSceneTest, GroupsPlaceEveryImageAndTheFitterSizesTheText)
{
    const std::string shot = m_Home.Path() + "/layout.png";
    const std::string script = WriteScript("6 screenshot " + shot + "\n");
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_Data, "--size", "320x480", "--gles", "3", "--frames", "8", "--script", script}))
        << cap.All();
    ASSERT_GT(m_PassesInLevel, 0) << "the level did not load\n" << cap.All();
    const picture::Image actual = ReadScreenshotPNG(shot);
    ASSERT_EQ(kUILayoutWidth, actual.width) << "no screenshot at " << shot << "\n" << cap.All();
    ASSERT_EQ(kUILayoutHeight, actual.height);
    picture::WritePNG(picture::OutputFolder() + "/es3-ui-layout-groups-actual.png", actual);

    for (int i = 0; i < 3; ++i)
        ExpectEdges(actual, ("row image " + std::to_string(i)).c_str(), RowImage(i), kUILayoutRowColours[i]);
    for (int i = 0; i < kUILayoutCells; ++i)
        ExpectEdges(actual, ("cell " + std::to_string(i)).c_str(), Cell(i), kUILayoutCellColours[i]);
    // Between the row and the grid only the panel shows.
    const Box gap = {kInnerLeft, kRowTop + kUILayoutRowImageHeight, kInnerWidth, kUILayoutSpacing};
    EXPECT_TRUE(Near(actual.At(int(kInnerLeft + 5), actual.height - 1 - int(gap.top + gap.height / 2)), kUILayoutPanel));

    // The label: the full inner width, below the grid, two or more lines of the 16-point font high.
    EXPECT_FLOAT_EQ(kUILayoutPadding, m_Label.left);
    EXPECT_FLOAT_EQ(kLabelTop - kPanelTop, m_Label.top);
    EXPECT_FLOAT_EQ(kInnerWidth, m_Label.width);
    EXPECT_GE(m_Label.height, 32);
    EXPECT_LT(m_Label.height, 200);
    // Its glyphs draw inside its rect: some pixels there are far from the panel's colour, none below it.
    int glyphPixels = 0, below = 0;
    for (int y = int(kLabelTop); y < int(kLabelTop + m_Label.height); ++y)
        for (int x = int(kInnerLeft); x < int(kInnerLeft + kInnerWidth); ++x)
            glyphPixels += Near(actual.At(x, actual.height - 1 - y), kUILayoutPanel) ? 0 : 1;
    for (int y = int(kLabelTop + m_Label.height) + 2; y < int(kPanelTop + kUILayoutPanelHeight); ++y)
        for (int x = int(kInnerLeft); x < int(kInnerLeft + kInnerWidth); ++x)
            below += Near(actual.At(x, actual.height - 1 - y), kUILayoutPanel) ? 0 : 1;
    EXPECT_GT(glyphPixels, 100);
    EXPECT_EQ(0, below);
    EXPECT_FALSE(cap.Contains("Exception")) << cap.All();
}

api::ui::GridLayoutGroup* GridOn(const char* name)
{
    Velto::GameObject* go = FindGameObject(name);
    if (!go)
        return nullptr;
    for (int i = 0; i < go->GetComponentCount(); ++i)
        if (auto* behaviour = dynamic_cast<DuruZizezodov*>(go->GetComponentPtrAtIndex(i)))
            if (auto* grid = dynamic_cast<api::ui::GridLayoutGroup*>(static_cast<zx::Object*>(behaviour->GetInstance())))
                return grid;
    return nullptr;
}

// The grid as a damaged file would store it: a negative fixed column count, an alignment of 42 and cells of
// no size.
void DescribeDamagedUILayoutData(DataFileBuilder& builder)
{
    DescribeUILayoutData(builder);
    api::ui::GridLayoutGroup* grid = GridOn("Grid");
    ASSERT_TRUE(grid);
    grid->m_Constraint = api::ui::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->m_ConstraintCount = -3;
    grid->m_ChildAlignment = api::TextAnchor(42);
    grid->m_CellSize = api::Vector2(0, 0);
    grid->m_Spacing = api::Vector2(0, 0);
}

TEST_F(UILayoutGroupsSceneTest, DamagedGridSettingsStillLayOut)
{
    ASSERT_TRUE(BuildDataFolder(m_Data, &DescribeDamagedUILayoutData));
    const std::string shot = m_Home.Path() + "/damaged.png";
    const std::string script = WriteScript("6 screenshot " + shot + "\n");
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_Data, "--size", "320x480", "--frames", "8", "--script", script})) << cap.All();
    ASSERT_GT(m_PassesInLevel, 0) << cap.All();
    EXPECT_FALSE(cap.Contains("Exception")) << cap.All();
    const picture::Image actual = ReadScreenshotPNG(shot);
    ASSERT_EQ(kUILayoutWidth, actual.width) << cap.All();
    picture::WritePNG(picture::OutputFolder() + "/es3-ui-layout-groups-damaged.png", actual);
    // The grid reports no height now, so the label moves up under the row; the row is untouched.
    ExpectEdges(actual, "row image 0", RowImage(0), kUILayoutRowColours[0]);
    EXPECT_FLOAT_EQ(kGridTop + kUILayoutSpacing - kPanelTop, m_Label.top);
}
} // namespace
