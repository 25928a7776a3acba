// The kit's list level started twice in one process by the player host: the second start draws exactly the
// first's picture. The list shows through a soft-clipped panel, whose draw calls name the clip shader's
// properties by identifiers the kit looks up once and keeps in class-wide statics; the identifiers belong to
// one run of the engine. The runtime's clean-up clears such statics, so a second start looks them up again; one
// that kept them would clip the list away (a start that found the first's statics drew no list at all).
#include "Tests/Tools/Player/PlayerHostFixture.h"

#include <string>

#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PictureCompare.h"
#include "Tests/Tools/Player/ScreenshotReader.h"
#include "Tools/DataBuilder/KitListData.h"
#include "Tools/DataBuilder/KitTestData.h"

namespace
{
class KitSecondStartTest : public PlayerHostFixture
{
protected:
    void SetUp() override
    {
        PlayerHostFixture::SetUp();
        m_KitData = m_KitBundle.Path() + "/Data";
        ASSERT_TRUE(BuildKitTestFolder(m_KitData));
    }

    // The list level's picture once its first frames have drawn.
    picture::Image DrawTheList(int run)
    {
        const std::string shot = m_Home.Path() + "/list" + std::to_string(run) + ".png";
        const std::string script = WriteScript("6 screenshot " + shot + "\n");
        const std::string size = std::to_string(kKitListScreenWidth) + "x" + std::to_string(kKitListScreenHeight);
        LogCapture cap;
        EXPECT_EQ(0, Run({"--data", m_KitData, "--level", std::to_string(kKitListLevel), "--size", size, "--gles",
                          "3", "--frames", "8", "--script", script}))
            << cap.All();
        picture::Image picture = ReadScreenshotPNG(shot);
        EXPECT_EQ(kKitListScreenWidth, picture.width) << "no screenshot at " << shot << "\n" << cap.All();
        ForgetPreviousRun();
        return picture;
    }

    TemporaryFolder m_KitBundle;
    std::string m_KitData;
};

// Pixels of the items' column inside the clip region that are not the cleared background.
int DrawnItemPixels(const picture::Image& picture)
{
    const int x0 = picture.width / 2 + kKitListViewX - kKitListItemWidth / 2;
    const int y0 = picture.height / 2 - kKitListClipHeight / 2 + kKitListSoftness;
    int drawn = 0;
    for (int y = y0; y < y0 + kKitListClipHeight - 2 * kKitListSoftness; ++y)
        for (int x = x0; x < x0 + kKitListItemWidth; ++x)
        {
            const uint8_t* pixel = picture.At(x, y);
            drawn += pixel[0] + pixel[1] + pixel[2] > 3 * 16;
        }
    return drawn;
}

TEST_F(KitSecondStartTest, ASecondStartInTheSameProcessDrawsTheClippedListAsTheFirst)
{
    const picture::Image first = DrawTheList(1);
    ASSERT_EQ(kKitListScreenWidth, first.width);
    // The items fill their column but for the gaps between them (36 of every 40 rows).
    const int column = kKitListItemWidth * (kKitListClipHeight - 2 * kKitListSoftness);
    EXPECT_GT(DrawnItemPixels(first), column * 8 / 10) << "the first start shows the list";
    const picture::Image second = DrawTheList(2);
    ASSERT_EQ(kKitListScreenWidth, second.width);
    picture::Image difference;
    const int differing = picture::CountDiffering(first, second, 0, &difference);
    EXPECT_EQ(0, differing);
    if (differing != 0)
    {
        const std::string base = picture::OutputFolder() + "/kit-list-second-start";
        picture::WritePNG(base + "-first.png", first);
        picture::WritePNG(base + "-second.png", second);
        picture::WritePNG(base + "-difference.png", difference);
    }
}
} // namespace
