// Runtime start-up and clean-up, and the case-insensitive tag table.
#include "External/tintforge/Library/TintforgeRuntime.h"

#include <map>

#include "External/tintforge/Library/FastPropertyName.h"
#include "External/tintforge/Library/ShaderKeywords.h"
#include "External/tintforge/Library/ShaderParser.h"

namespace Tintforge
{
int g_GlobalMaximumShaderLOD = 2147483647;

namespace
{
bool s_Initialized = false;

// Only A-Z fold; other bytes compare as they are.
int FoldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

struct TagLess
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        const size_t n = a.size() < b.size() ? a.size() : b.size();
        for (size_t i = 0; i < n; ++i)
        {
            const int ca = FoldAscii(static_cast<unsigned char>(a[i]));
            const int cb = FoldAscii(static_cast<unsigned char>(b[i]));
            if (ca != cb)
                return ca < cb;
        }
        return a.size() < b.size();
    }
};

typedef std::map<std::string, int, TagLess> TagMap;
TagMap s_ShaderTagIDs;
} // namespace

void InitTintforge()
{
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
    keywords::Cleanup();
}

int GetShaderTagID(const std::string& text)
{
    TagMap::const_iterator it = s_ShaderTagIDs.find(text);
    if (it != s_ShaderTagIDs.end())
        return it->second;
    const int id = static_cast<int>(s_ShaderTagIDs.size());
    s_ShaderTagIDs.emplace(text, id);
    return id;
}

const char* GetShaderTagName(int id)
{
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
