// Fuzz target: the preferences store's file reader. An accepted file is written back and read again: the
// store's own file form must be a fixed point (written, read and written again byte for byte).
// fuzz-link: velto_foundation
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Runtime/Utilities/UserDefaults.h"
#include "Tests/Fuzz/Support/FuzzSupport.h"

namespace
{
const char kProbeKey[] = "\x01probe";

void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz: preferences: %s\n", what);
    std::abort();
}

// Writes the store's file again: a key set and removed leaves the values as they were, but dirty.
bool Rewrite(UserDefaults& store)
{
    if (store.HasKey(kProbeKey))
        return false;
    store.SetInt(kProbeKey, 0);
    store.RemoveKey(kProbeKey);
    return store.Synchronize();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFoundation();
    const std::string path = FuzzScratchFolder() + "/prefs";
    if (!FuzzWriteFile(path, data, size))
        return 0;
    UserDefaults store(path);
    if (!store.Reload() || !Rewrite(store))
        return 0;
    std::string first;
    FuzzReadFile(path, first);

    UserDefaults again(path);
    if (!again.Reload())
        Fail("a file the store wrote is refused");
    if (!Rewrite(again))
        Fail("a file the store wrote cannot be written again");
    std::string second;
    FuzzReadFile(path, second);
    if (first != second)
        Fail("the written file is not a fixed point");
    return 0;
}
