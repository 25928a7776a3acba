// Shared GoogleTest entry point of every test binary. It starts and stops the engine's foundation
// the way the runtime does: the memory manager first, then the registered singletons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"

namespace
{
// GoogleTest's temporary folder (testing::TempDir(), which tests name their scratch files in) is a folder of
// this process's own, inside the test folder when there is one: test programs run side by side, by two
// engineers or by one suite's parallel entries, would otherwise write and read the same names in /tmp.
std::string MakeProcessTempDir()
{
    const char* testTmp = std::getenv("VELTO_TEST_TMP");
    std::error_code error;
    const std::string base = testTmp && *testTmp ? testTmp : std::filesystem::temp_directory_path(error).string();
    std::filesystem::create_directories(base, error);
    std::string folder = base + "/gtest-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr)
        return std::string();
    setenv("TEST_TMPDIR", folder.c_str(), 1);
    return folder;
}
} // namespace

int main(int argc, char** argv)
{
    const std::string tempDir = MakeProcessTempDir();
    MemoryManager::StaticInitialize();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    if (!tempDir.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(tempDir, ignored);
    }
    return result;
}
