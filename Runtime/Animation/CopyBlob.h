// CopyBlob: writes a record tree into one relocatable block, laid out as the records sit in memory with
// every offset pointer and array resolved inside the block, so copying the block is one memcpy. It runs the
// engine's blob pass over Kinemor records, so it lives with the engine's animation code.
#pragma once

#include <cstring>

#include "Runtime/Serialize/BlobWrite.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/kinemor/memory/SerializeTransfer.h"

namespace kinemor
{
namespace memory
{
// The tree under `data` as one 16-byte aligned block from `alloc`, its size in `size`; null (size 0)
// when the block cannot be had. `flags` may ask for identical arrays to be stored once (kBlobReduceCopy).
template<class T>
T* CopyBlob(T& data, Allocator& alloc, size_t& size, uint32_t flags = 0)
{
    // What the last tree of this type took on this thread: the same tree copied again (an avatar per
    // instance, a playback frame) is written without growing the scratch block.
    static thread_local size_t s_LastSize = 0;
    static thread_local size_t s_LastPointers = 0;
    BlobWrite::container_type blob(kMemAnimation);
    BlobWrite writer(blob, flags, kBuildNoTargetPlatform);
    writer.Reserve(s_LastSize, s_LastPointers);
    writer.Transfer(data, "root");
    size = blob.size();
    s_LastSize = size;
    s_LastPointers = writer.GetPointerCount();
    void* block = size ? alloc.Allocate(size, 16) : nullptr;
    if (block == nullptr)
    {
        size = 0;
        return nullptr;
    }
    std::memcpy(block, blob.data(), size);
    writer.WriteCachedPointers(block);
    return static_cast<T*>(block);
}
} // namespace memory
} // namespace kinemor
