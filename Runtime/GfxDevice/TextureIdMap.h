// TextureIdMap: the one process-wide table from a device texture id to the back end's native handle.
// The keys -1 and -2 are the table's own markers and can never be ids.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace TextureIdMap
{
const intptr_t kEmptyKey = -1;
const intptr_t kDeletedKey = -2;

// Sets up the table the first time; later calls keep its entries.
void Initialize();
void Uninitialize();

inline bool IsReservedKey(TextureID id)
{
    return id.m_ID == kEmptyKey || id.m_ID == kDeletedKey;
}

// Inserts or replaces; a reserved id logs an error and records nothing.
void UpdateTexture(TextureID id, intptr_t nativeHandle);
void RemoveTexture(TextureID id);
// The handle, or 0 when the id is absent.
intptr_t QueryNativeTexture(TextureID id);
size_t GetEntryCount();

// Robert Jenkins' 32-bit integer hash of the id's low 32 bits.
struct TextureIDHashFunctor
{
    size_t operator()(intptr_t id) const
    {
        uint32_t a = static_cast<uint32_t>(id);
        a = (a + 0x7ed55d16) + (a << 12);
        a = (a ^ 0xc761c23c) ^ (a >> 19);
        a = (a + 0x165667b1) + (a << 5);
        a = (a + 0xd3a2646c) ^ (a << 9);
        a = (a + 0xfd7046c5) + (a << 3);
        a = (a ^ 0xb55a4f09) ^ (a >> 16);
        return a;
    }
};
} // namespace TextureIdMap
