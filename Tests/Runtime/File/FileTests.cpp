// The file handle: positioned reads and writes, open failures and retries, closing.
#include <gtest/gtest.h>

#include <dirent.h>

#include "Runtime/File/File.h"
#include "Runtime/Utilities/PlatformClock.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The count includes the "." and ".." entries and the descriptor that opendir itself uses, so only
// the difference between two calls means anything. Without /proc the result is 0.
int CountOpenDescriptors()
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd"))
    {
        while (readdir(dir))
            ++count;
        closedir(dir);
    }
    return count;
}

class FileTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // The retry test installs the address of a local clock, which is gone by the time this
        // runs. Resetting it keeps later code from using a dangling pointer.
        SetPlatformClock(nullptr);
        File::CleanupClass();
    }
    TemporaryFolder m_Folder;
};

// The position after each call is the offset used plus the bytes moved, whether the offset was
// given or carried on from the last call.
TEST_F(FileTest, PositionedReadsAndWritesTrackThePosition)
{
    const std::string path = m_Folder / "data.bin";
    File file;
    ASSERT_TRUE(file.Open(path, File::kWritePermission));
    EXPECT_EQ(file.GetPath(), path);
    EXPECT_TRUE(file.Write("hello", 5));
    EXPECT_TRUE(file.Write(10, "world", 5)); // leaves a hole of zero bytes
    EXPECT_EQ(file.GetPosition(), 15);
    file.Close();
    // The length is passed because the text contains zero bytes and would otherwise end after
    // "hello".
    EXPECT_EQ(TemporaryFolder::ReadFile(path), std::string("hello\0\0\0\0\0world", 15));

    ASSERT_TRUE(file.Open(path, File::kReadPermission));
    char buffer[16] = {};
    EXPECT_EQ(file.Read(10, buffer, 5), 5u);
    EXPECT_EQ(std::string(buffer, 5), "world");
    EXPECT_EQ(file.GetPosition(), 15);
    // A short read at the end of the file is no error.
    EXPECT_EQ(file.Read(12, buffer, 16), 3u);
    // Three bytes from offset 12 lead to 15, the end of the file; the position follows what was
    // read and not the 16 asked for.
    EXPECT_EQ(file.GetPosition(), 15);
    // Having hit the end does not block later reads: a given offset starts afresh.
    EXPECT_EQ(file.Read(0, buffer, 5), 5u);
    EXPECT_EQ(std::string(buffer, 5), "hello");
}

TEST_F(FileTest, AppendStartsAtTheEndAndReadWriteMixesDirections)
{
    const std::string path = m_Folder.WriteFile("log.txt", "abc");
    File file;
    ASSERT_TRUE(file.Open(path, File::kAppendPermission));
    EXPECT_EQ(file.GetPosition(), 3);
    EXPECT_TRUE(file.Write("def", 3));
    file.Close();
    EXPECT_EQ(TemporaryFolder::ReadFile(path), "abcdef");

    // A write followed by a read at the position where the write ended, and back again.
    ASSERT_TRUE(file.Open(path, File::kReadWritePermission));
    // Opening for reading and writing keeps the content and starts at the front, unlike append
    // above.
    EXPECT_EQ(file.GetPosition(), 0);
    EXPECT_TRUE(file.Write("XY", 2));
    char buffer[2] = {};
    // Offset 2 is where the write ended. A buffered C stream needs a flush or seek between writing
    // and reading, so the handle must do that even when the position does not change.
    EXPECT_EQ(file.Read(2, buffer, 2), 2u);
    EXPECT_EQ(std::string(buffer, 2), "cd");
    EXPECT_TRUE(file.Write("Z", 1));
    file.Close();
    // XY replaced "ab", "cd" was only read, and Z landed at offset 4 in place of "e".
    EXPECT_EQ(TemporaryFolder::ReadFile(path), "XYcdZf");
}

// The file is open for writing only, so the read fails. Afterwards the handle reports -1, and
// calls that continue from the current position fail until one names its offset.
TEST_F(FileTest, FailedReadMakesThePositionUnknown)
{
    File file;
    ASSERT_TRUE(file.Open(m_Folder / "w.bin", File::kWritePermission));
    char buffer[4];
    LogCapture capture;
    EXPECT_EQ(file.Read(0, buffer, 4), 0u);
    EXPECT_EQ(file.GetPosition(), -1);
    EXPECT_FALSE(file.Write("x", 1)); // nothing to continue from
    // The explicit offset makes the position known again.
    EXPECT_TRUE(file.Write(0, "x", 1));
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(FileTest, UseWithoutAnOpenFileLogsTheExactErrors)
{
    File file;
    char buffer[4];
    LogCapture capture;
    EXPECT_EQ(file.Read(0, buffer, 4), 0u);
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_FALSE(file.Write(3, "x", 1));
    // Closing a handle that was never opened counts as success and logs nothing, so the three
    // entries come from the read and the two writes.
    EXPECT_TRUE(file.Close());
    ASSERT_EQ(capture.Count(), 3u);
    EXPECT_EQ(capture.Entries()[0].type, LogType_Error);
    EXPECT_TRUE(capture.Contains("Reading failed because the file was not opened"));
    EXPECT_EQ(capture.CountContaining("Writing failed because the file was not opened"), 2u);
}

TEST_F(FileTest, FailingCloseIsLoggedAndStillCloses)
{
    File file;
    // On Linux /dev/full opens normally but refuses written data as if the disk were full.
    ASSERT_TRUE(file.Open("/dev/full", File::kWritePermission));
    EXPECT_TRUE(file.Write("buffered", 8)); // held in the stream's buffer until the close
    LogCapture capture;
    // The flush fails here, and yet Close returns true: the failure appears only in the log, so
    // callers cannot learn of lost data from the result.
    EXPECT_TRUE(file.Close());
    EXPECT_TRUE(capture.Contains("Closing file /dev/full"));
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(FileTest, OpenFailureLogsUnlessSilent)
{
    // The folder is missing as well, so opening for writing cannot create the file and both modes
    // fail.
    const std::string missing = m_Folder / "missing/file";
    File file;
    {
        LogCapture capture;
        EXPECT_FALSE(file.Open(missing, File::kReadPermission));
        ASSERT_EQ(capture.Count(), 1u);
        EXPECT_EQ(capture.Entries()[0].type, LogType_Error);
        EXPECT_TRUE(capture.Contains("Failed to open file at path: " + missing));
    }
    {
        LogCapture capture;
        EXPECT_FALSE(file.Open(missing, File::kWritePermission, File::kSilentReturnOnOpenFail));
        EXPECT_EQ(capture.Count(), 0u);
    }
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(FileTest, RetryWaitsFourTimesBeforeGivingUp)
{
    // The virtual clock counts the waits instead of sleeping, so the test takes no real time.
    VirtualClock clock;
    SetPlatformClock(&clock);
    File file;
    LogCapture capture;
    EXPECT_FALSE(file.Open(m_Folder / "missing", File::kReadPermission,
                           File::kRetryOnOpenFail | File::kSilentReturnOnOpenFail));
    EXPECT_EQ(clock.GetWaitCount(), 4);
    // Four waits add up to 0.8 s, which is 0.2 s on average.
    EXPECT_DOUBLE_EQ(clock.GetWaitedSeconds(), 0.8);
    EXPECT_EQ(capture.Count(), 0u);

    // Without the retry bit there is no wait; an open that succeeds never waits.
    EXPECT_FALSE(file.Open(m_Folder / "missing", File::kReadPermission, File::kSilentReturnOnOpenFail));
    EXPECT_TRUE(file.Open(m_Folder.WriteFile("present", "x"), File::kReadPermission, File::kRetryOnOpenFail));
    // Still 4 from the first call: neither open above added a wait.
    EXPECT_EQ(clock.GetWaitCount(), 4);
}

TEST_F(FileTest, DestroyingOrReopeningClosesTheDescriptor)
{
    const std::string path = m_Folder.WriteFile("a", "1");
    const int before = CountOpenDescriptors();
    {
        File file;
        ASSERT_TRUE(file.Open(path, File::kReadPermission));
        EXPECT_EQ(CountOpenDescriptors(), before + 1);
        // Opening again without Close must give up the old descriptor first; otherwise the count
        // would be two above the start.
        ASSERT_TRUE(file.Open(path, File::kReadPermission));
        EXPECT_EQ(CountOpenDescriptors(), before + 1);
    }
    // Leaving the scope closes the file through the destructor alone.
    EXPECT_EQ(CountOpenDescriptors(), before);

    File file;
    ASSERT_TRUE(file.Open(path, File::kReadPermission));
    EXPECT_TRUE(file.Close());
    EXPECT_TRUE(file.GetPath().empty());
    EXPECT_EQ(CountOpenDescriptors(), before);
}

TEST_F(FileTest, RelativePathsResolveAgainstTheCurrentDirectory)
{
    EXPECT_EQ(PathToAbsolutePath("/abs/x"), "/abs/x");
    // With no current directory set, a relative path comes back unchanged.
    EXPECT_EQ(PathToAbsolutePath("rel/x"), "rel/x");

    File::SetCurrentDirectory(m_Folder.Path());
    EXPECT_EQ(PathToAbsolutePath("rel/x"), m_Folder / "rel/x");
    // An empty path gives the directory itself, with no slash added.
    EXPECT_EQ(PathToAbsolutePath(""), m_Folder.Path());

    m_Folder.WriteFile("rel.txt", "relative");
    File file;
    ASSERT_TRUE(file.Open("rel.txt", File::kReadPermission));
    EXPECT_EQ(file.GetPath(), "rel.txt"); // kept as given
    char buffer[8];
    EXPECT_EQ(file.Read(0, buffer, 8), 8u);

    File::CleanupClass();
    EXPECT_EQ(File::GetCurrentDirectory(), "");
}

// Both handles belong to one process and still conflict, so a lock is tied to the handle's own
// open file and not to the process.
TEST_F(FileTest, ExclusiveLockConflictsWithAnotherHolder)
{
    const std::string path = m_Folder.WriteFile("lock", "");
    File holder;
    File other;
    ASSERT_TRUE(holder.Open(path, File::kReadPermission));
    ASSERT_TRUE(other.Open(path, File::kReadPermission));
    EXPECT_TRUE(holder.Lock(File::kExclusiveLock, false));
    EXPECT_FALSE(other.Lock(File::kSharedLock, false));
    EXPECT_TRUE(holder.Lock(File::kUnlock, false));
    EXPECT_TRUE(other.Lock(File::kSharedLock, false));
    File closed;
    // Without an open file there is nothing to lock, and the call fails.
    EXPECT_FALSE(closed.Lock(File::kExclusiveLock, false));
}
TEST_F(FileTest, SharedLocksCoexistAndKeepAnExclusiveOneOut)
{
    const std::string path = m_Folder.WriteFile("shared", "");
    File first;
    File second;
    File writer;
    ASSERT_TRUE(first.Open(path, File::kReadPermission));
    ASSERT_TRUE(second.Open(path, File::kReadPermission));
    ASSERT_TRUE(writer.Open(path, File::kReadPermission));
    EXPECT_TRUE(first.Lock(File::kSharedLock, false));
    EXPECT_TRUE(second.Lock(File::kSharedLock, false));
    EXPECT_FALSE(writer.Lock(File::kExclusiveLock, false));
    // Only once every reader lets go does the exclusive lock come through.
    EXPECT_TRUE(first.Lock(File::kUnlock, false));
    // The second reader still holds its lock, so one release is not enough.
    EXPECT_FALSE(writer.Lock(File::kExclusiveLock, false));
    EXPECT_TRUE(second.Lock(File::kUnlock, false));
    EXPECT_TRUE(writer.Lock(File::kExclusiveLock, false));
}

} // namespace
