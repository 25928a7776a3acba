// Fuzz target: the data-file reader as an asset-bundle memory stream read on demand: the stream is
// loaded into the persistent manager, every object of its table is asked for by reference (read and
// awoken as a script's load would), and the stream and what it made go again. Each input is loaded as it
// came and again with its file-size word saying its length, so that inserted and erased bytes get past the
// size check.
// fuzz-seeds: Tests/Runtime/Serialize/DataFiles
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tests/Fuzz/Support/FuzzEngine.h"

namespace
{
void LoadBundleStream(const uint8_t* data, size_t size)
{
    const std::string path = "archive:/fuzz/fuzz.assets";
    FuzzMemoryBlocks blocks(data, size);
    const std::set<Object*> before = FuzzLiveObjects();
    PersistentManager& manager = GetPersistentManager();
    if (manager.LoadMemoryBlockStream(path, blocks.pointers.data(), 0, size))
    {
        std::vector<int> locals;
        if (SerializedFile* file = manager.GetSerializedFileInternal(path))
            for (const auto& entry : file->GetObjects())
                locals.push_back(entry.first);
        for (int local : locals)
            PPtrToObject(manager.GetInstanceIDFromPathAndFileID(path, local));
        manager.UnloadStream(path);
    }
    FuzzDestroyObjectsBut(before);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartObjectRegistry();
    LoadBundleStream(data, size);
    const std::vector<uint8_t> sealed = FuzzSealedDataFile(data, size);
    if (!sealed.empty())
        LoadBundleStream(sealed.data(), sealed.size());
    return 0;
}
