// Shared GoogleTest entry point of every test program. It gives the program scratch and a home folder of its
// own, then starts and stops the engine's foundation the way the runtime does: the memory manager first, then
// the registered singletons.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Tests/Support/ProcessSandbox.h"

int main(int argc, char** argv)
{
    const char* testTmp = std::getenv("VELTO_TEST_TMP");
    // Before anything reads HOME or the XDG folders, and removed after everything has run.
    testsupport::ProcessSandbox sandbox(testTmp ? testTmp : "");
    if (!sandbox.IsReady())
    {
        std::fprintf(stderr, "%s: cannot make the program's scratch and home folders\n", argv[0]);
        return 1;
    }
    MemoryManager::StaticInitialize();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new testsupport::ProcessStateGuard);
    const int result = RUN_ALL_TESTS();
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    sandbox.SetRunFailed(result != 0);
    return result;
}
