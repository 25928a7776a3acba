// Fuzz target: the data-file reader over memory blocks. Every object the table lists is read into a new
// object and awoken, then everything the run made is destroyed. Each input is read as it came and again with
// its file-size word saying its length, so that inserted and erased bytes get past the size check.
// fuzz-seeds: Tests/Runtime/Serialize/DataFiles
#include <vector>

#include "Runtime/Serialize/SerializedFile.h"
#include "Tests/Fuzz/Support/FuzzEngine.h"

namespace
{
void ReadDataFile(const uint8_t* data, size_t size)
{
    FuzzMemoryBlocks blocks(data, size);
    const std::set<Object*> before = FuzzLiveObjects();
    {
        SerializedFile file;
        if (file.InitializeMemoryBlocks("fuzz.assets", blocks.pointers.data(), size, 0, 0))
        {
            std::vector<Object*> read;
            for (const auto& entry : file.GetObjects())
            {
                Object* object = nullptr;
                bool changed = false;
                file.ReadObject(entry.first, 0, kCreateOnMainThread, true, nullptr, &changed, &object);
                if (object != nullptr)
                    read.push_back(object);
            }
            for (Object* object : read)
                if (FuzzLiveObjects().count(object))
                    object->AwakeFromLoad(kDidLoadFromDisk);
        }
    }
    FuzzDestroyObjectsBut(before);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartObjectRegistry();
    ReadDataFile(data, size);
    const std::vector<uint8_t> sealed = FuzzSealedDataFile(data, size);
    if (!sealed.empty())
        ReadDataFile(sealed.data(), sealed.size());
    return 0;
}
