// The share sheet's stand-in: numbered picture and text files under the documents, and what it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Platform/Services/Sharing.h"
#include "Runtime/Utilities/PlatformFolders.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Gives the sharing service a scratch home folder and an empty history for each test, and puts the
// previous home back afterwards, since both belong to the whole process.
class SharingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Home = std::filesystem::path(m_Scratch.Path()) / "sharing-home";
        std::filesystem::remove_all(m_Home);
        m_PreviousHome = GetApplicationHomeFolder();
        SetApplicationHomeFolder(m_Home.string());
        services::ResetSharing();
    }
    void TearDown() override
    {
        SetApplicationHomeFolder(m_PreviousHome);
        services::ResetSharing();
    }
    // Read as binary so picture bytes such as the carriage return come back unchanged. A missing
    // file reads as an empty string, so a match with any other text also proves that the file
    // exists.
    static std::string Read(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // An empty name gives the share folder itself.
    std::filesystem::path Shared(const char* name) const { return m_Home / "Documents" / "Share" / name; }

    TemporaryFolder m_Scratch;
    std::filesystem::path m_Home;
    std::string m_PreviousHome;
};

// The signature and one byte: the stand-in keeps the bytes as they come.
const std::vector<uint8_t> kPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0};

TEST_F(SharingTest, EachShareTakesTheNextFreeNumberForItsPictureAndText)
{
    std::filesystem::create_directories(Shared(""));
    // Only the text of number 1 is taken, and its picture name is free. The next share still moves
    // on to 2 for both files, so a picture and its text carry the same number and the earlier text
    // is not overwritten.
    std::ofstream(Shared("share-001.txt")) << "an earlier share";
    LogCapture log;
    ASSERT_TRUE(services::ShareMedia("I scored 12", kPng));
    ASSERT_TRUE(services::ShareMedia("again", kPng));
    EXPECT_EQ("an earlier share", Read(Shared("share-001.txt")));
    EXPECT_EQ("I scored 12", Read(Shared("share-002.txt")));
    EXPECT_EQ(std::string(kPng.begin(), kPng.end()), Read(Shared("share-002.png")));
    EXPECT_EQ("again", Read(Shared("share-003.txt")));
    ASSERT_EQ(2u, services::ShareHistory().size());
    EXPECT_EQ(Shared("share-003.png").string(), services::ShareHistory()[1].picturePath);
    EXPECT_EQ(1u, log.CountContaining("Share: picture " + Shared("share-002.png").string()));
    EXPECT_EQ(1u, log.CountContaining("Share: text " + Shared("share-002.txt").string()));
}

TEST_F(SharingTest, APictureThatIsNoPngIsLeftOutAndTheTextStillGoes)
{
    LogCapture log;
    ASSERT_TRUE(services::ShareMedia("text only", {}));
    // As long as the valid sample, nine bytes, so it is refused for its signature and not its
    // length. The empty picture before it is left out without a message, which is why one is
    // counted below.
    ASSERT_TRUE(services::ShareMedia("bad picture", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0}));
    EXPECT_FALSE(std::filesystem::exists(Shared("share-001.png")));
    EXPECT_FALSE(std::filesystem::exists(Shared("share-002.png")));
    // The first share wrote only a text, and that is enough to use up number 1.
    EXPECT_EQ("bad picture", Read(Shared("share-002.txt")));
    EXPECT_EQ("", services::ShareHistory()[1].picturePath);
    EXPECT_EQ(1u, log.CountContaining("not a PNG file"));
}

TEST_F(SharingTest, WithoutADocumentsFolderNothingIsWritten)
{
    SetApplicationHomeFolder("");
    LogCapture log;
    EXPECT_FALSE(services::ShareMedia("nowhere", kPng));
    // A failed share leaves no trace: no history entry and no sheet to close.
    EXPECT_TRUE(services::ShareHistory().empty());
    EXPECT_EQ(1u, log.CountContaining("no documents folder"));
    EXPECT_EQ(nullptr, services::PresentedShare()) << "a share that failed shows no sheet";
}

// The sheet shows the newest share, with its picture's bytes and its text, until it is closed once.
TEST_F(SharingTest, TheSheetShowsTheNewestShareUntilItIsClosed)
{
    EXPECT_EQ(nullptr, services::PresentedShare());
    ASSERT_TRUE(services::ShareMedia("first", kPng));
    ASSERT_TRUE(services::ShareMedia("I scored 12", kPng));
    const services::ShareRecord* shown = services::PresentedShare();
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ("I scored 12", shown->text);
    // The record keeps the picture's bytes as well as its path, so the sheet can be drawn without
    // reading the file.
    EXPECT_EQ(kPng, shown->png);
    LogCapture log;
    EXPECT_TRUE(services::DismissShare());
    EXPECT_EQ(nullptr, services::PresentedShare());
    // With no sheet up, closing reports false and logs nothing, so the message is counted once
    // after two calls.
    EXPECT_FALSE(services::DismissShare());
    EXPECT_EQ(1u, log.CountContaining("Share: the share sheet is closed"));
}
} // namespace
