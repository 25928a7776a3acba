// TextureIdMap: a dense hash map under the STL label, 16-byte aligned, set up once per process.
#include "Runtime/GfxDevice/TextureIdMap.h"

#include <sparsehash/dense_hash_map>

#include "Runtime/Containers/stl_allocator.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// sparsehash wants the classic allocator members; this forwards to the labelled allocator.
template <class T>
struct TextureIdMapAllocator : stl_allocator<T, kMemSTLId, 16>
{
    typedef T value_type;
    typedef T* pointer;
    typedef const T* const_pointer;
    typedef T& reference;
    typedef const T& const_reference;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;
    template <class U>
    struct rebind
    {
        typedef TextureIdMapAllocator<U> other;
    };
    TextureIdMapAllocator() = default;
    template <class U>
    TextureIdMapAllocator(const TextureIdMapAllocator<U>&) {}
    size_type max_size() const { return size_type(-1) / sizeof(T); }
};

typedef std::pair<const intptr_t, intptr_t> Entry;
typedef google::dense_hash_map<intptr_t, intptr_t, TextureIdMap::TextureIDHashFunctor, std::equal_to<intptr_t>,
                               TextureIdMapAllocator<Entry>>
    Map;

// Lives until the process ends, as the device's textures may outlive any one device.
Map* s_Textures = nullptr;
bool s_Initialized = false;

Map& GetMap()
{
    if (s_Textures == nullptr)
        s_Textures = new Map(32);
    return *s_Textures;
}
} // namespace

namespace TextureIdMap
{
void Initialize()
{
    if (s_Initialized)
        return;
    s_Initialized = true;
    GetMap().set_empty_key(kEmptyKey);
    GetMap().set_deleted_key(kDeletedKey);
}

void Uninitialize() {}

void UpdateTexture(TextureID id, intptr_t nativeHandle)
{
    if (IsReservedKey(id))
    {
        ErrorString("Texture id -1 and -2 are reserved and cannot be mapped to a native texture");
        return;
    }
    Initialize();
    GetMap()[id.m_ID] = nativeHandle;
}

void RemoveTexture(TextureID id)
{
    if (IsReservedKey(id) || !s_Initialized)
        return;
    GetMap().erase(id.m_ID);
}

intptr_t QueryNativeTexture(TextureID id)
{
    if (!s_Initialized || IsReservedKey(id))
        return 0;
    Map::const_iterator it = s_Textures->find(id.m_ID);
    return it == s_Textures->end() ? 0 : it->second;
}

size_t GetEntryCount()
{
    return s_Initialized ? GetMap().size() : 0;
}
} // namespace TextureIdMap
