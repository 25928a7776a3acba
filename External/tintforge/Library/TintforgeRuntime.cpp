// Runtime start-up and clean-up, and the case-insensitive tag table.
#include "External/tintforge/Library/TintforgeRuntime.h"

#include <map>

#include "External/tintforge/Library/FastPropertyName.h"
#include "External/tintforge/Library/ShaderKeywords.h"
#include "External/tintforge/Library/ShaderParser.h"
#include "Runtime/Containers/stl_allocator.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/StringUtility.h"

namespace Tintforge
{
// Holds the start-up flag, the global LOD limit and a map from tag text to small integers.
// Explicit clean-up and the callback registered with the runtime both go through
// StaticDestroyTintforge, which empties the name, tag and keyword tables together. Tag ids start
// again at 0 after that, so code that keeps an id must compare the table version, which rises with
// each new tag and each emptying.
int g_GlobalMaximumShaderLOD = 2147483647;

namespace
{
bool s_Initialized = false;

// Frees the name, tag and keyword tables at runtime clean-up even when nobody calls CleanupTintforge.
RegisterRuntimeInitializeAndCleanup s_TintforgeCallbacks(StaticInitializeTintforge, StaticDestroyTintforge, 0);

// Tags match whatever their letter case (A-Z only); the text kept is the first spelling asked for.
struct TagLess
{
    // The map treats two texts as one key when neither is less, so "RenderType" and "rendertype"
    // share an id.
    bool operator()(const std::string& a, const std::string& b) const { return StrICmp(a.c_str(), b.c_str()) < 0; }
};

typedef std::map<std::string, int, TagLess, stl_allocator<std::pair<const std::string, int>, kMemShaderId>> TagMap;
TagMap s_ShaderTagIDs;
uint32_t s_TagTableVersion = 0;
} // namespace

void InitTintforge()
{
    // A repeated call leaves here, so a LOD limit changed since the first call is kept.
    if (s_Initialized)
        return;
    s_Initialized = true;
    g_GlobalMaximumShaderLOD = 2147483647;
}

bool IsTintforgeInitialized()
{
    return s_Initialized;
}

void CleanupTintforge()
{
    StaticDestroyTintforge();
    g_LastParsedShaderName.clear();
}

void StaticInitializeTintforge()
{
}

void StaticDestroyTintforge()
{
    CleanupFastPropertyNames();
    s_ShaderTagIDs.clear();
    // Raised rather than reset: ids are handed out again from 0, and an old id 3 could soon belong
    // to another tag.
    ++s_TagTableVersion;
    keywords::Cleanup();
}

int GetShaderTagID(const std::string& text)
{
    TagMap::const_iterator it = s_ShaderTagIDs.find(text);
    if (it != s_ShaderTagIDs.end())
        return it->second;
    // Tags are only ever removed all together, so the size is an unused id: with 0, 1 and 2 taken,
    // the next is 3.
    const int id = static_cast<int>(s_ShaderTagIDs.size());
    s_ShaderTagIDs.emplace(text, id);
    // A new tag leaves existing ids valid, but it can end a remembered -1 from FindShaderTagID.
    ++s_TagTableVersion;
    return id;
}

int FindShaderTagID(const std::string& text)
{
    const TagMap::const_iterator it = s_ShaderTagIDs.find(text);
    return it != s_ShaderTagIDs.end() ? it->second : -1;
}

uint32_t GetShaderTagTableVersion()
{
    return s_TagTableVersion;
}

const char* GetShaderTagName(int id)
{
    // The map is sorted by text, so finding an id means walking it. The pointer returned belongs
    // to the map's key and is good until the table is emptied.
    for (const TagMap::value_type& entry : s_ShaderTagIDs)
        if (entry.second == id)
            return entry.first.c_str();
    return "<unknown tag>";
}

int GetShaderTagCount()
{
    return static_cast<int>(s_ShaderTagIDs.size());
}
} // namespace Tintforge
