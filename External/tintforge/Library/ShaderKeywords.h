// Shader keywords: the process-wide table that gives every keyword name a bit index, and the
// 64-bit keyword set that combines them at draw time.
#pragma once

#include <cstdint>
#include <string>

namespace keywords
{
// Index of a keyword name, registering it when new; kNoKeyword when the table is full.
int Create(const std::string& name);
// Creates the table and registers the built-in keywords at indices 0 to 18.
void Initialize();
// Destroys the table; the next Create builds it again.
void Cleanup();
// Number of registered names (0 while the table is absent).
int GetKeywordCount();
// Which table stands: a new number each time one is built, 0 while none is. An index kept from Create is
// good while this number stays the same.
unsigned GetTableGeneration();

const int kMaxKeywords = 64;
const int kNoKeyword = 64;

// The built-ins' indices: every table, the first and each one built again after a clean-up, registers them
// first and in this order, so the per-draw code sets their bits without looking their names up.
enum BuiltinKeyword
{
    kSpot = 0,
    kDirectional,
    kDirectionalCookie,
    kPoint,
    kPointCookie,
    kShadowsOff,
    kShadowsDepth,
    kShadowsScreen,
    kShadowsCube,
    kShadowsSoft,
    kShadowsSplitSpheres,
    kShadowsNative,
    kLightmapOff,
    kLightmapOn,
    kDirLightmapOff,
    kDirLightmapOn,
    kVertexLightOn,
    kSoftParticlesOn,
    kHdrLightPrepassOn,
    kBuiltinKeywordCount
};
// The name of built-in keyword `index` (nullptr outside them).
const char* GetBuiltinKeywordName(int index);
} // namespace keywords

// Light-type keywords occupy bits 0 to 4; the light code switches between them with this mask.
const uint64_t kLightKeywordMask = 0x1F;

class ShaderKeywordSet
{
public:
    void Enable(int index)
    {
        if (IsValid(index))
            m_Mask |= Bit(index);
    }
    void Disable(int index)
    {
        if (IsValid(index))
            m_Mask &= ~Bit(index);
    }
    bool IsEnabled(int index) const { return IsValid(index) && (m_Mask & Bit(index)) != 0; }
    void Reset() { m_Mask = 0; }

    uint64_t GetMask() const { return m_Mask; }
    void SetMask(uint64_t mask) { m_Mask = mask; }
    void Add(uint64_t mask) { m_Mask |= mask; }

    bool operator==(const ShaderKeywordSet& o) const { return m_Mask == o.m_Mask; }
    bool operator!=(const ShaderKeywordSet& o) const { return m_Mask != o.m_Mask; }
    bool operator<(const ShaderKeywordSet& o) const { return m_Mask < o.m_Mask; }

private:
    static bool IsValid(int index) { return index >= 0 && index < keywords::kMaxKeywords; }
    static uint64_t Bit(int index) { return uint64_t(1) << index; }

    uint64_t m_Mask = 0;
};

extern ShaderKeywordSet g_ShaderKeywords;
