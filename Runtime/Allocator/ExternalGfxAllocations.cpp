// Statistics of memory the graphics driver holds for buffers and textures.
#include <map>
#include <mutex>
#include <string>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Containers/stl_allocator.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
struct ExternalAllocInfo
{
    size_t size;
    // Not 0 for a non-null block: registration stores the block's own address when the caller
    // gives no ID.
    size_t relatedID;
    // The pointer is kept, not a copy of the text, so the string must outlive the entry.
    const char* file;
    int line;
};

typedef std::map<void*, ExternalAllocInfo, std::less<void*>,
                 stl_allocator<std::pair<void* const, ExternalAllocInfo>, kMemMemoryProfilerId>>
    ExternalAllocationMap;

std::mutex g_ExternalAllocationLock;
// Null until the first registration, which creates it under the lock; a release arriving earlier
// finds nothing to do.
ExternalAllocationMap* g_ExternalAllocations = nullptr;
} // namespace

void register_external_gfx_allocation(void* block, size_t size, size_t relatedID, const char* file, int line)
{
    if (!file)
        file = "";
    // Filled under the lock, because its text reads the existing entry, but logged once the lock
    // is gone: std::mutex is not recursive, so logging that came back here would deadlock.
    std::string message;
    {
        std::lock_guard<std::mutex> lock(g_ExternalAllocationLock);
        if (!g_ExternalAllocations)
            g_ExternalAllocations = new (kMemMemoryProfiler, false, 16, "", __LINE__) ExternalAllocationMap();
        auto it = g_ExternalAllocations->find(block);
        if (it != g_ExternalAllocations->end())
        {
            const ExternalAllocInfo& old = it->second;
            message = Format("allocation 0x%p already registered @ %s:l%d size %d; now calling from %s:l%d size %d?",
                             block, old.file, old.line, static_cast<int>(old.size), file, line, static_cast<int>(size));
        }
        else
        {
            (*g_ExternalAllocations)[block] = ExternalAllocInfo{size, relatedID ? relatedID : reinterpret_cast<size_t>(block), file, line};
        }
        MemoryManager::m_RegisteredGfxDriverMemory += static_cast<int64_t>(size);
    }
    if (!message.empty())
        ErrorString(message);
}

void register_external_gfx_deallocation(void* block, const char* /*file*/, int /*line*/)
{
    if (!block)
        return;
    std::lock_guard<std::mutex> lock(g_ExternalAllocationLock);
    if (!g_ExternalAllocations)
        return;
    auto it = g_ExternalAllocations->find(block);
    if (it == g_ExternalAllocations->end())
        return;
    // The caller passes no size, so the one recorded at registration is taken off; it must be read
    // before the erase destroys the entry.
    MemoryManager::m_RegisteredGfxDriverMemory -= static_cast<int64_t>(it->second.size);
    g_ExternalAllocations->erase(it);
}
