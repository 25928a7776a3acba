// The audio kit's allocation hooks and the default heap behind them.
#include "Platform/AudioKit/KitMemory.h"

#include <atomic>
#include <cstdlib>

#include "Platform/AudioKit/AudioKit.h"

namespace
{
std::atomic<FMOD_MEMORY_ALLOCCALLBACK> s_Alloc{nullptr};
std::atomic<FMOD_MEMORY_FREECALLBACK> s_Free{nullptr};
std::atomic<FMOD_MEMORY_TYPE> s_TypeMask{FMOD_MEMORY_ALL};
std::atomic<int> s_Systems{0};
} // namespace

namespace FMOD
{
void* KitAlloc(size_t bytes, FMOD_MEMORY_TYPE type)
{
    if (bytes == 0)
        bytes = 1;
    FMOD_MEMORY_ALLOCCALLBACK hook = s_Alloc.load();
    // Hooks take 32-bit sizes; larger requests are refused rather than truncated.
    if (hook && (type & s_TypeMask.load()) == type)
        return bytes > 0xFFFFFFFFu ? nullptr : hook(static_cast<unsigned>(bytes), type, "audiokit");
    return std::malloc(bytes);
}

void KitFree(void* ptr, FMOD_MEMORY_TYPE type)
{
    if (!ptr)
        return;
    FMOD_MEMORY_FREECALLBACK hook = s_Free.load();
    if (hook && (type & s_TypeMask.load()) == type)
        hook(ptr, type, "audiokit");
    else
        std::free(ptr);
}

bool KitMemoryInUse() { return s_Systems.load() > 0; }
void KitMemoryRetain() { ++s_Systems; }
void KitMemoryReleaseRef() { --s_Systems; }
} // namespace FMOD

FMOD_RESULT FMOD_Memory_Initialize(void* poolmem, int poollen, FMOD_MEMORY_ALLOCCALLBACK useralloc,
                                   FMOD_MEMORY_REALLOCCALLBACK /*userrealloc*/,
                                   FMOD_MEMORY_FREECALLBACK userfree, FMOD_MEMORY_TYPE memtypeflags)
{
    if (FMOD::KitMemoryInUse())
        return FMOD_ERR_INITIALIZED;
    // A fixed pool is not offered; the hooks must come as a pair.
    if (poolmem || poollen != 0 || (useralloc == nullptr) != (userfree == nullptr))
        return FMOD_ERR_INVALID_PARAM;
    s_Alloc = useralloc;
    s_Free = userfree;
    s_TypeMask = memtypeflags;
    return FMOD_OK;
}

FMOD_RESULT FMOD_Debug_SetLevel(unsigned int /*level*/)
{
    return FMOD_OK;
}
