// Whole-file reads and writes, existence tests, length and moving.
#include <gtest/gtest.h>

#include <unistd.h>

#include "Runtime/File/File.h"
#include "Runtime/File/FileUtilities.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// TearDown runs before the members are destroyed, so File::CleanupClass is called while the test's
// folder still exists, and the folder goes afterwards with m_Folder.
class FileUtilitiesTest : public testing::Test
{
protected:
    void TearDown() override { File::CleanupClass(); }
    TemporaryFolder m_Folder;
};

TEST_F(FileUtilitiesTest, ReadFromFileHonoursStartAndRejectsShortFiles)
{
    const std::string path = m_Folder.WriteFile("n.bin", std::string(99, 'a') );
    // One byte longer than the 99-byte file, so the request for 100 bytes stays inside the buffer
    // however far the read gets before it is refused.
    std::string data(100, '\0');
    EXPECT_FALSE(ReadFromFile(path, data.data(), 0, 100));
    EXPECT_TRUE(ReadFromFile(path, data.data(), 0, 99));

    const std::string digits = m_Folder.WriteFile("d.txt", "0123456789");
    char buffer[4] = {};
    // Start plus count may reach the file's end but not pass it: 6 + 4 = 10 is the whole length,
    // while 7 + 4 = 11 is refused. A start of 11 fails even with nothing to read.
    ASSERT_TRUE(ReadFromFile(digits, buffer, 6, 4));
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_FALSE(ReadFromFile(digits, buffer, 7, 4));
    EXPECT_FALSE(ReadFromFile(digits, buffer, 11, 0));
    EXPECT_FALSE(ReadFromFile(digits, buffer, -1, 1));
    EXPECT_FALSE(ReadFromFile(m_Folder / "missing", buffer, 0, 1));
}

TEST_F(FileUtilitiesTest, StringsRoundTripThroughFiles)
{
    const std::string path = m_Folder / "s.bin";
    // The explicit length keeps the embedded zero byte: 6 + 1 + 4 + 1 = 12. Without it the string
    // would end after "binary".
    const std::string contents("binary\0text\xff", 12);
    ASSERT_TRUE(WriteBytesToFile(contents.data(), contents.size(), path));
    std::string read = "stale";
    ASSERT_TRUE(ReadStringFromFile(&read, path));
    EXPECT_EQ(read, contents);

    // The file already holds 12 bytes, so a zero-byte write has to truncate it for the next read
    // to come back empty.
    ASSERT_TRUE(WriteBytesToFile("", 0, path));
    ASSERT_TRUE(ReadStringFromFile(&read, path));
    EXPECT_EQ(read, "");

    // A failed read empties the output as well, so no caller goes on with the old text.
    read = "stale";
    EXPECT_FALSE(ReadStringFromFile(&read, m_Folder / "missing"));
    EXPECT_EQ(read, "");
    EXPECT_FALSE(ReadStringFromFile(&read, m_Folder.Path())); // a folder has no contents to read
}

TEST_F(FileUtilitiesTest, WriteToAnUnreachablePathLogsAndFails)
{
    LogCapture capture;
    EXPECT_FALSE(WriteBytesToFile("x", 1, m_Folder / "no/such/folder/f"));
    EXPECT_TRUE(capture.Contains("Failed to open file at path: "));
}

TEST_F(FileUtilitiesTest, WriteToAFullDeviceFails)
{
    LogCapture capture;
    // On Linux this device opens normally and refuses the data with "no space left", so the error
    // arises after the open has succeeded.
    EXPECT_FALSE(WriteBytesToFile("x", 1, "/dev/full"));
}

TEST_F(FileUtilitiesTest, ExistenceAndLength)
{
    const std::string file = m_Folder.WriteFile("f", "12345");
    const std::string link = m_Folder / "link";
    ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
    const struct
    {
        std::string path;
        bool isFile;
        bool isDirectory;
        uint64_t length;
    } cases[] = {
        {file, true, false, 5},
        {link, true, false, 5}, // links are followed
        {m_Folder.Path(), false, true, 0},
        {m_Folder / "missing", false, false, 0},
        {"", false, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsFileCreated(c.path), c.isFile);
        EXPECT_EQ(IsDirectoryCreated(c.path), c.isDirectory);
        EXPECT_EQ(GetFileLength(c.path), c.length);
    }
}

TEST_F(FileUtilitiesTest, MoveRenamesRelativeToTheCurrentDirectory)
{
    m_Folder.WriteFile("from", "payload");
    // Both relative names resolve against this folder. The result is then read by its full path,
    // which does not depend on the current directory.
    File::SetCurrentDirectory(m_Folder.Path());
    ASSERT_TRUE(MoveFileOrDirectory("from", "to"));
    EXPECT_FALSE(IsFileCreated("from"));
    EXPECT_EQ(TemporaryFolder::ReadFile(m_Folder / "to"), "payload");
    // The first move took the source away, so the same name cannot be moved twice.
    EXPECT_FALSE(MoveFileOrDirectory("from", "again"));
}
} // namespace
