// System fonts: the fixture folder read through FreeType (collections, extensions, competing files,
// broken files), Debian's fonts answering for "Arial" through the platform's table, and the table's
// branches.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "PlatformDependent/iPhonePlayer/FontMetadataTable.h"
#include "Runtime/Filters/Misc/SystemFonts.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tests/Runtime/Filters/Misc/FontFixture.h"

namespace
{
class SystemFontsTest : public FontFixture
{
protected:
    // The file name and face index the map gives a reference; "-" when it has none.
    static std::string Where(const char* family, int style)
    {
        if (!DynamicFontMap::Get())
            DynamicFontMap::ReadFontFiles();
        auto& map = *DynamicFontMap::Get();
        auto it = map.find(FontRef(family, style));
        if (it == map.end())
            return "-";
        return GetLastPathNameComponent(it->second.path) + "#" + std::to_string(it->second.index);
    }
};
} // namespace

TEST_F(SystemFontsTest, FixtureFolderReadThroughFreeType)
{
    SetOSVersion("4.1"); // below every branch: the table is empty and every file is opened
    m_Host.Set({FontFixturePath("fonts"), "/no/such/folder"});
    std::vector<std::string> paths;
    GetFontPaths(paths);
    ASSERT_EQ(7u, paths.size()); // the .pfb is not a font file here
    EXPECT_EQ("b_ascii.TTF", GetLastPathNameComponent(paths[1]));

    struct Row
    {
        const char* family;
        int style;
        const char* where;
    };
    const Row rows[] = {
        {"Fixture Trio", 0, "a_trio.ttc#0"},
        {"Fixture Trio", kStyleBold, "a_trio.ttc#1"},
        {"Fixture Trio", kStyleItalic, "a_trio.ttc#2"},
        {"Fixture Ascii", 0, "b_ascii.TTF#0"},
        {"Fixture Skipped", 0, "-"},
        // Two files give (Fixture Dup, bold): the later one's style name is exactly "Bold", so it takes over.
        {"Fixture Dup", kStyleBold, "d_dup_bold.ttf#0"},
        // Two give (Fixture Dup, 0): the later one is "Book", so the first stays.
        {"Fixture Dup", 0, "e_dup.ttf#0"},
        {"Arial", 0, "-"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.where, Where(row.family, row.style)) << row.family << " " << row.style;
    VeltoFontInfo info;
    int32_t count = 0;
    ASSERT_TRUE(GetFontMetadata(FontFixturePath("fonts/a_trio.ttc"), 2, info, count));
    EXPECT_EQ(3, count);
    EXPECT_EQ("Italic", info.styleName);
    EXPECT_FALSE(GetFontMetadata(FontFixturePath("fonts/g_truncated.ttf"), 0, info, count));
    EXPECT_FALSE(GetFontMetadata("", 0, info, count));
}

// A regular face found first under another style name gives way to a later one named exactly "Regular".
TEST_F(SystemFontsTest, ALaterRegularFaceTakesOverFromABookFace)
{
    const std::string folder = ::testing::TempDir() + "velto-font-order-" + std::to_string(::getpid());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(FontFixturePath("fonts/f_dup_book.ttf"), folder + "/a_book.ttf");
    std::filesystem::copy_file(FontFixturePath("fonts/e_dup.ttf"), folder + "/b_regular.ttf");
    SetOSVersion("4.1");
    m_Host.Set({folder});
    EXPECT_EQ("b_regular.ttf#0", Where("Fixture Dup", 0));
    std::filesystem::remove_all(folder);
}

TEST_F(SystemFontsTest, DebianFontsAnswerForArial)
{
    UseDebianFonts();
    EXPECT_EQ("LiberationSans-Regular.ttf#0", Where("Arial", 0));
    EXPECT_EQ("LiberationSans-Bold.ttf#0", Where("Arial", kStyleBold));
    EXPECT_EQ("LiberationSans-Italic.ttf#0", Where("Arial", kStyleItalic));
    EXPECT_EQ("LiberationSans-BoldItalic.ttf#0", Where("Arial", kStyleBoldAndItalic));
    EXPECT_EQ("DejaVuSans.ttf#0", Where("Arial Unicode MS", 0));
    EXPECT_EQ("DejaVuSans-Bold.ttf#0", Where("Arial Unicode MS", kStyleBold));
    // Files the table does not list are read through FreeType under their own family.
    EXPECT_EQ("LiberationMono-Regular.ttf#0", Where("Liberation Mono", 0));
    // DejaVuSans.ttf is listed as the fallback family, so the unlisted ExtraLight is (DejaVu Sans, 0).
    EXPECT_EQ("DejaVuSans-ExtraLight.ttf#0", Where("DejaVu Sans", 0));
}

TEST_F(SystemFontsTest, TableBranches)
{
    struct VersionRow
    {
        const char* version;
        int branch;
    };
    for (const VersionRow& row : std::vector<VersionRow>{{"", 0},     {"4.1.3", 0}, {"4.2", 1},  {"4.3.5", 1},
                                                         {"5.0", 2},  {"6.1", 3},   {"7.0.4", 4}, {"8.0", 5},
                                                         {"8.1.3", 6}, {"8.2", 7},   {"8.10", 7}, {"9", 7}})
        EXPECT_EQ(row.branch, iphone::GetFontMetadataBranch(row.version)) << row.version;

    struct TellingRow
    {
        int branch;
        const char* file;
        int face;
        const char* family;
        const char* style;
        uint32_t styleFlags, faceFlags;
    };
    const TellingRow rows[] = {
        {1, "AppleColorEmoji", 0, "Apple Color Emoji", "Regular", 0, 0x819},
        {1, "Arial", 0, "Arial", "Regular", 0, 0x859},
        {1, "ArialBold", 0, "Arial", "Bold", 2, 0x859},
        {7, "Avenir", 1, "Avenir", "Book Oblique", 1, 0x859},
        {7, "Avenir", 3, "Avenir", "Black Oblique", 3, 0x859},
        {7, "Damascus", 1, ".Damascus PUA", "Regular", 0, 0x819},
        {7, "HelveticaNeue", 10, "Helvetica Neue", "Medium Italic", 0, 0x859},
        {7, "HelveticaNeue", 11, ".Helvetica Neue Interface", "Bold", 2, 0x859},
        {7, "LastResort", 0, ".LastResort", "Regular", 0, 0x819},
    };
    for (const TellingRow& row : rows)
    {
        FontMetadataTable table;
        iphone::FillFontMetadataBranch(table, row.branch);
        ASSERT_TRUE(table.count(row.file)) << row.file;
        const VeltoFontInfo& info = table[row.file][row.face];
        EXPECT_EQ(row.family, info.familyName) << row.file;
        EXPECT_EQ(row.style, info.styleName) << row.file;
        EXPECT_EQ(row.styleFlags, info.styleFlags) << row.file;
        EXPECT_EQ(row.faceFlags, info.faceFlags) << row.file;
    }

    // Through the lookup: a listed file answers from the table alone, faces it does not list are not found.
    SetOSVersion("8.2");
    VeltoFontInfo info;
    bool found = false;
    int32_t count = 0;
    ASSERT_TRUE(GetFontMetadataPreset("HelveticaNeue", 11, found, info, count));
    EXPECT_TRUE(found);
    EXPECT_EQ(12, count);
    EXPECT_TRUE(GetFontMetadataPreset("HelveticaNeue", 4, found, info, count));
    EXPECT_FALSE(found);
    EXPECT_FALSE(GetFontMetadata("/nowhere/HelveticaNeue.ttc", 4, info, count));
    EXPECT_FALSE(GetFontMetadataPreset("Unlisted", 0, found, info, count));
    EXPECT_EQ(11u, GetFontsManager::GetFallbacks().size());
    EXPECT_EQ("LastResort", GetFontsManager::GetFallbacks().back());
}
