// The keyword table: names in registration order, at most 64, built-ins first.
#include "External/tintforge/Library/ShaderKeywords.h"

#include <map>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Containers/stl_allocator.h"

// Hands out keyword bit indices by using the map's size at the moment of insertion as the new
// name's index. The table is built on demand: Create calls Initialize when there is none, and
// Initialize enters the built-ins through Create, so they follow the same numbering. A null
// s_KeywordMap means no table stands, and Cleanup returns to that state while s_Generation lives
// on to tell the next table from the last.
ShaderKeywordSet g_ShaderKeywords;

namespace keywords
{
namespace
{
typedef std::map<std::string, int, std::less<std::string>, stl_allocator<std::pair<const std::string, int>, kMemShaderId>> KeywordMap;
KeywordMap* s_KeywordMap = nullptr;
unsigned s_Generation = 0;

const char* const kBuiltinKeywords[] = {
    "SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT", "POINT_COOKIE",
    "SHADOWS_OFF", "SHADOWS_DEPTH", "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_SOFT",
    "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE", "LIGHTMAP_OFF", "LIGHTMAP_ON", "DIRLIGHTMAP_OFF",
    "DIRLIGHTMAP_ON", "VERTEXLIGHT_ON", "SOFTPARTICLES_ON", "HDR_LIGHT_PREPASS_ON",
};
static_assert(sizeof(kBuiltinKeywords) / sizeof(kBuiltinKeywords[0]) == kBuiltinKeywordCount,
              "every built-in keyword has its index");
} // namespace

const char* GetBuiltinKeywordName(int index)
{
    return index >= 0 && index < kBuiltinKeywordCount ? kBuiltinKeywords[index] : nullptr;
}

void Initialize()
{
    // The pointer must be set before the loop below: Create calls Initialize whenever it is null,
    // so the two would otherwise recurse without end.
    s_KeywordMap = VELTO_NEW(KeywordMap, kMemShader)();
    // Never 0, the number of no table, even once the count wraps.
    if (++s_Generation == 0)
        s_Generation = 1;
    for (const char* name : kBuiltinKeywords)
        Create(name);
}

int Create(const std::string& name)
{
    if (!s_KeywordMap)
        Initialize();
    KeywordMap::const_iterator it = s_KeywordMap->find(name);
    if (it != s_KeywordMap->end())
        return it->second;
    // Names are never removed singly, so the size is the next free index: after the 19 built-ins
    // the first new name gets 19, and the last that fits gets 63.
    const int count = static_cast<int>(s_KeywordMap->size());
    // A full table still finds its old names above. A new one gets 64, which ShaderKeywordSet's
    // range check ignores in Enable and Disable.
    if (count >= kMaxKeywords)
        return kNoKeyword;
    s_KeywordMap->emplace(name, count);
    return count;
}

void Cleanup()
{
    VELTO_DELETE(s_KeywordMap, kMemShader);
    s_KeywordMap = nullptr;
}

int GetKeywordCount()
{
    return s_KeywordMap ? static_cast<int>(s_KeywordMap->size()) : 0;
}

unsigned GetTableGeneration()
{
    return s_KeywordMap ? s_Generation : 0;
}
} // namespace keywords
