// The readback exchange through the command stream.
#include "Runtime/GfxDevice/threaded/GfxReadback.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

namespace gfxreadback
{
namespace
{
// Length word plus chunk, rounded up to a multiple of 4, so a chunkSize of 5 takes 12 bytes.
// Writer and reader both size the slot here and must agree, or the stream loses its framing.
uint32_t SlotSize(uint32_t chunkSize)
{
    return (4 + chunkSize + 3) & ~3u;
}
} // namespace

void ReadbackData(ThreadedStreamBuffer& stream, std::vector<uint8_t>& out, uint32_t chunkSize)
{
    for (;;)
    {
        stream.WriteValueType<uint32_t>(chunkSize);
        char* slot = stream.GetWriteDataPointer(SlotSize(chunkSize), 4);
        if (slot == nullptr)
            return;
        std::atomic_ref<int32_t> word(*reinterpret_cast<int32_t*>(slot));
        // The preset has to be in place before the submit makes the slot visible; stored later, it
        // could overwrite the reader's answer and leave the loop below waiting.
        word.store(-1, std::memory_order_seq_cst);
        stream.WriteSubmitData();
        int32_t length;
        while ((length = word.load(std::memory_order_acquire)) == -1)
            std::this_thread::yield();
        // The slot is still intact although the reader has released it, because this side reserves
        // nothing more until the bytes are copied out.
        if (length > 0 && uint32_t(length) <= chunkSize)
            out.insert(out.end(), slot + 4, slot + 4 + length);
        if (length < int32_t(chunkSize))
            return;
    }
}

void WritebackData(ThreadedStreamBuffer& stream, const void* data, uint32_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    uint32_t offset = 0;
    for (;;)
    {
        const uint32_t chunkSize = stream.ReadValueType<uint32_t>();
        char* slot = const_cast<char*>(stream.GetReadDataPointer(SlotSize(chunkSize), 4));
        if (slot == nullptr)
            return;
        const uint32_t n = std::min(chunkSize, size - offset);
        if (n > 0)
            std::memcpy(slot + 4, bytes + offset, n);
        offset += n;
        // The release store comes after the memcpy and pairs with the acquire load in
        // ReadbackData, so a writer that sees the length also sees the bytes.
        std::atomic_ref<int32_t>(*reinterpret_cast<int32_t*>(slot)).store(int32_t(n), std::memory_order_release);
        stream.ReadReleaseData();
        // A full chunk makes the writer ask again; the reply ends with a short one.
        if (n < chunkSize)
            return;
    }
}
} // namespace gfxreadback
