// Folder listing, creation, recursive deletion, the in-use test and the application data folders.
#include <gtest/gtest.h>

#include <unistd.h>

#include "Runtime/File/ApplicationDataFolders.h"
#include "Runtime/File/DirectoryUtilities.h"
#include "Runtime/File/File.h"
#include "Runtime/File/FileUtilities.h"
#include "Runtime/Utilities/PlatformFolders.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Some tests set the current directory, which is shared by the whole process. CleanupClass empties
// it again, so that no later test resolves relative paths against a folder that has been deleted.
class DirectoryUtilitiesTest : public testing::Test
{
protected:
    void TearDown() override { File::CleanupClass(); }
    TemporaryFolder m_Folder;
};

TEST(DirectoryUtilities, IgnoredNames)
{
    // Three rules meet here: a leading dot, a trailing '~' or ".tmp", and the whole name "CVS",
    // the last two ignoring ASCII case. The near misses matter as much: "xtmp" lacks the dot, "~a"
    // has the sign in front, and "cvsx" is longer than the name. An empty name is ignored as well.
    const struct
    {
        const char* name;
        bool ignored;
    } cases[] = {
        {"", true},          {".DS_Store", true}, {".", true},        {"CVS", true},
        {"cvs", true},       {"cVs", true},       {"backup~", true},  {"x.TMP", true},
        {".tmp", true},      {"a.tmp", true},     {"tmp", false},     {"a.tmpx", false},
        {"cvsx", false},     {"xtmp", false},     {"~a", false},      {"file.txt", false},
        // Bytes beyond ASCII are compared as they are, never folded.
        {"a.\xc3\x9cmp", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShouldIgnoreFile(c.name), c.ignored) << '"' << c.name << '"';
}

TEST_F(DirectoryUtilitiesTest, ListingIsSortedJoinedAndSkipsIgnoredNames)
{
    // The names with a slash also create their folders, so CVS and sub exist as folders in the
    // listing.
    for (const char* name : {"b", "a", ".hidden", "x.tmp", "old~", "CVS/entry", "sub/inner"})
        m_Folder.WriteFile(name, "");
    std::set<std::string> entries;
    // The path ends in a slash on purpose: the joined results must not contain two.
    ASSERT_TRUE(GetFolderContentsAtPath(m_Folder.Path() + "/", entries));
    // Only one level is listed, so sub appears but its inner file does not.
    EXPECT_EQ(entries, (std::set<std::string>{m_Folder / "a", m_Folder / "b", m_Folder / "sub"}));

    // Relative paths stay relative in the result.
    File::SetCurrentDirectory(m_Folder.Path());
    std::set<std::string> relative;
    ASSERT_TRUE(GetFolderContentsAtPath("sub", relative));
    EXPECT_EQ(relative, (std::set<std::string>{"sub/inner"}));

    // A folder that does not exist is a failure, not an empty listing.
    EXPECT_FALSE(GetFolderContentsAtPath(m_Folder / "missing", entries));
}

// Success means that the folder exists afterwards, so an existing folder counts as created, while
// a file of that name does not. The plain form needs its parent to exist; the recursive one makes
// each missing level.
TEST_F(DirectoryUtilitiesTest, CreateDirectoryAndItsParents)
{
    const std::string file = m_Folder.WriteFile("file", "");
    EXPECT_FALSE(CreateDirectory(file));
    EXPECT_TRUE(CreateDirectory(m_Folder.Path()));
    EXPECT_TRUE(CreateDirectory(m_Folder / "new"));
    EXPECT_TRUE(IsDirectoryCreated(m_Folder / "new"));
    EXPECT_FALSE(CreateDirectory(m_Folder / "missing/new"));

    ASSERT_TRUE(CreateDirectoryRecursive(m_Folder / "base/a/b/c"));
    for (const char* path : {"base", "base/a", "base/a/b", "base/a/b/c"})
        EXPECT_TRUE(IsDirectoryCreated(m_Folder / path)) << path;
    EXPECT_TRUE(CreateDirectoryRecursive(m_Folder / "base/a/b/c"));
    EXPECT_FALSE(CreateDirectoryRecursive(file));
    // A file in the middle of the path stops the recursion, since nothing can be created below it.
    EXPECT_FALSE(CreateDirectoryRecursive(file + "/below/deeper"));

    File::SetCurrentDirectory(m_Folder.Path());
    EXPECT_TRUE(CreateDirectoryRecursive("rel/one"));
    EXPECT_TRUE(IsDirectoryCreated(m_Folder / "rel/one"));
}

// Deletion removes a link itself and does not follow it; following dirlink would empty the target
// folder that lies outside the doomed tree.
TEST_F(DirectoryUtilitiesTest, DeleteRemovesLinksNotWhatTheyPointAt)
{
    const std::string target = m_Folder / "target";
    m_Folder.WriteFile("target/keep.txt", "kept");
    m_Folder.WriteFile("doomed/sub/file", "x");
    m_Folder.WriteFile("doomed/top", "y");
    ASSERT_EQ(symlink(target.c_str(), (m_Folder / "doomed/sub/dirlink").c_str()), 0);
    ASSERT_EQ(symlink((target + "/keep.txt").c_str(), (m_Folder / "doomed/filelink").c_str()), 0);
    // A link whose target is missing must be removed too. If it were taken for absent, its folder
    // would not be empty and could not be removed.
    ASSERT_EQ(symlink("/nonexistent", (m_Folder / "doomed/dangling").c_str()), 0);

    EXPECT_TRUE(DeleteFileOrDirectory(m_Folder / "doomed"));
    EXPECT_FALSE(IsDirectoryCreated(m_Folder / "doomed"));
    EXPECT_EQ(TemporaryFolder::ReadFile(target + "/keep.txt"), "kept");

    // The tree is already gone, and deleting something missing is reported as a failure by both
    // functions.
    EXPECT_FALSE(DeleteFileOrDirectory(m_Folder / "doomed"));
    EXPECT_NE(DeleteFilesAndDirsRecursive(m_Folder / "doomed"), 0);
    // Deleting the last file leaves its folder in place.
    EXPECT_TRUE(DeleteFileOrDirectory(target + "/keep.txt"));
    EXPECT_TRUE(IsDirectoryCreated(target));

    // An empty path does not stand for the current directory.
    File::SetCurrentDirectory(target);
    // The current directory is the target folder here, so resolving the empty path against it
    // would delete that folder.
    EXPECT_FALSE(DeleteFileOrDirectory(""));
    EXPECT_TRUE(IsDirectoryCreated(target));
}

// A folder counts as in use when a file below it is locked, here two levels down. Unlocked and
// missing paths are not in use.
TEST_F(DirectoryUtilitiesTest, InUseWhenAnotherHolderLocksAFile)
{
    const std::string inner = m_Folder.WriteFile("tree/deep/__lock", "");
    m_Folder.WriteFile("tree/other", "");
    EXPECT_FALSE(IsFileOrDirectoryInUse(m_Folder / "tree"));
    EXPECT_FALSE(IsFileOrDirectoryInUse(inner));
    EXPECT_FALSE(IsFileOrDirectoryInUse(m_Folder / "missing"));

    File writer;
    ASSERT_TRUE(writer.Open(inner, File::kWritePermission));
    ASSERT_TRUE(writer.Lock(File::kExclusiveLock, false));
    EXPECT_TRUE(IsFileOrDirectoryInUse(inner));
    EXPECT_TRUE(IsFileOrDirectoryInUse(m_Folder / "tree"));
    // The lock marks the file and the folders above it, not its neighbours.
    EXPECT_FALSE(IsFileOrDirectoryInUse(m_Folder / "tree/other"));
    // Closing the file gives up its lock, with no separate unlock.
    writer.Close();
    EXPECT_FALSE(IsFileOrDirectoryInUse(m_Folder / "tree"));
}

TEST_F(DirectoryUtilitiesTest, ApplicationDataFoldersAreCreatedUnderTheHomeFolder)
{
    // The home folder is a process-wide setting, so it is saved here and put back at the end.
    const std::string previousHome = GetApplicationHomeFolder();
    SetApplicationHomeFolder(m_Folder / "home");
    // Asking for the path also creates the folder, and the home folder above it, which did not
    // exist yet. The checks below rely on these calls having run.
    EXPECT_EQ(GetPersistentDataPathApplicationSpecific(), m_Folder / "home/Documents");
    EXPECT_EQ(GetTemporaryCachePathApplicationSpecific(), m_Folder / "home/Library/Caches");
    EXPECT_TRUE(IsDirectoryCreated(m_Folder / "home/Documents"));
    EXPECT_TRUE(IsDirectoryCreated(m_Folder / "home/Library/Caches"));

    // A file where the home folder should be: the folders cannot be made.
    m_Folder.WriteFile("blocked", "");
    SetApplicationHomeFolder(m_Folder / "blocked");
    // A folder that cannot be made is reported as an empty path, so callers must test for that
    // before joining a name to it. An empty home folder gives the same answer.
    EXPECT_EQ(GetPersistentDataPathApplicationSpecific(), "");
    SetApplicationHomeFolder("");
    EXPECT_EQ(GetTemporaryCachePathApplicationSpecific(), "");
    SetApplicationHomeFolder(previousHome);
}
} // namespace
