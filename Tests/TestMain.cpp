// Shared GoogleTest entry point of every test binary. It starts and stops the engine's foundation
// the way the runtime does: the memory manager first, then the registered singletons.
#include <gtest/gtest.h>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    return result;
}
