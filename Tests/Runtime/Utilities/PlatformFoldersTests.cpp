// The standard folders under the home folder, the no-backup mark and the processor count.
#include <gtest/gtest.h>

#include <sys/xattr.h>

#include "Runtime/Utilities/PlatformFolders.h"
#include "Runtime/Utilities/PlatformProcessorCount.h"
#include "Tests/Runtime/Utilities/UserDefaultsTestHome.h"

namespace
{
TEST(PlatformFolders, FoldersLieUnderTheHomeFolder)
{
    UserDefaultsTestHome home;
    const TemporaryFolder& folder = home.Folder();
    EXPECT_EQ(iphone::GetUserDirectory(), folder / "Documents");
    EXPECT_EQ(iphone::GetLibraryDirectory(), folder / "Library");
    EXPECT_EQ(iphone::GetCacheDirectory(), folder / "Library/Caches");
    EXPECT_EQ(systeminfo::GetPersistentDataPath(), folder / "Documents");
    EXPECT_EQ(systeminfo::GetTemporaryCachePath(), folder / "Library/Caches");

    SetApplicationHomeFolder(folder.Path() + "//");
    EXPECT_EQ(iphone::GetLibraryDirectory(), folder / "Library");
    SetApplicationHomeFolder("");
    EXPECT_EQ(iphone::GetUserDirectory(), "");
    EXPECT_EQ(systeminfo::GetTemporaryCachePath(), "");
}

TEST(PlatformFolders, NoBackupFlagIsOneByteOne)
{
    TemporaryFolder folder;
    const std::string path = folder.WriteFile("__info", "x");
    iphone::SetNoBackupFlag(path);
    iphone::SetNoBackupFlag(folder / "missing"); // ignored
    unsigned char value[4] = {};
    const ssize_t size = getxattr(path.c_str(), kNoBackupAttributeName, value, sizeof(value));
    if (size < 0 && (errno == ENOTSUP || errno == EOPNOTSUPP))
        GTEST_SKIP() << "the file system keeps no user attributes";
    ASSERT_EQ(size, 1);
    EXPECT_EQ(value[0], 1);
}

TEST(PlatformProcessorCount, AtLeastOne)
{
    EXPECT_GE(systeminfo::GetProcessorCount(), 1);
    EXPECT_EQ(systeminfo::GetProcessorCount(), iphone::GetProcessorCount());
}
} // namespace
