// Fuzz target: the data-file reader over memory blocks. Every object the table lists is read into a new
// object and awoken, then everything the run made is destroyed.
// fuzz-seeds: Tests/Runtime/Serialize/DataFiles
#include <vector>

#include "Runtime/Serialize/SerializedFile.h"
#include "Tests/Fuzz/Support/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartObjectRegistry();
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
    return 0;
}
