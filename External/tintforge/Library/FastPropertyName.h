// Property names interned to 32-bit ids: ordinary names count up from 0, names the device provides
// as built-in values carry their kind in the top two bits and their slot below.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace Tintforge
{
const uint32_t kBuiltinKindMask = 0xC0000000u;
const uint32_t kBuiltinVectorBits = 0x40000000u;
const uint32_t kBuiltinMatrixBits = 0x80000000u;
const uint32_t kBuiltinTexEnvBits = 0xC0000000u;
const uint32_t kBuiltinIndexMask = 0x3FFFFFFFu;

class FastPropertyName
{
public:
    FastPropertyName() = default;
    explicit FastPropertyName(const char* name) { Init(name); }

    // Interns the name (safe from any thread) and takes its id.
    void Init(const char* name);
    // Takes the id of the interned name whose 28-bit hash matches; -1 when none does.
    void InitBy28BitHash(uint32_t hash);
    // The name of the id; "<noninit>" for -1 and for ids no interned name has.
    const char* GetName() const;

    bool IsValid() const { return index != -1; }
    bool IsBuiltin() const { return index != -1 && (uint32_t(index) & kBuiltinKindMask) != 0; }
    bool IsBuiltinVector() const { return index != -1 && (uint32_t(index) & kBuiltinKindMask) == kBuiltinVectorBits; }
    bool IsBuiltinMatrix() const { return index != -1 && (uint32_t(index) & kBuiltinKindMask) == kBuiltinMatrixBits; }
    bool IsBuiltinTexEnv() const { return index != -1 && (uint32_t(index) & kBuiltinKindMask) == kBuiltinTexEnvBits; }
    int BuiltinIndex() const { return int(uint32_t(index) & kBuiltinIndexMask); }

    bool operator==(const FastPropertyName& o) const { return index == o.index; }
    bool operator!=(const FastPropertyName& o) const { return index != o.index; }
    bool operator<(const FastPropertyName& o) const { return index < o.index; }

    int index = -1;
};

// Byte-wise string ordering used by the interning table.
struct CStringCompare
{
    bool operator()(const char* a, const char* b) const;
};

uint32_t GenerateFastPropertyName28BitHash(const char* name);
// Frees the interning table and the built-in name lookups; the counter keeps counting.
void CleanupFastPropertyNames();
namespace detail
{
extern std::atomic<uint32_t> g_FastPropertyNameGeneration;
}
// Counts the clean-ups: an id taken under one generation names nothing under the next.
inline uint32_t GetFastPropertyNameGeneration()
{
    return detail::g_FastPropertyNameGeneration.load(std::memory_order_acquire);
}

// A name a call site uses on every draw, interned at its first use and again only after a clean-up
// (a function-local static: `static const CachedPropertyName kMainTex("_MainTex");`).
class CachedPropertyName
{
public:
    explicit constexpr CachedPropertyName(const char* name) : m_Name(name) {}
    FastPropertyName Get() const
    {
        // Generation and id in one word, so that no thread reads one of them without the other.
        const uint64_t cached = m_Cached.load(std::memory_order_acquire);
        const uint32_t generation = GetFastPropertyNameGeneration();
        if (cached != 0 && uint32_t(cached >> 32) == generation + 1)
        {
            FastPropertyName name;
            name.index = int(uint32_t(cached));
            return name;
        }
        FastPropertyName name(m_Name);
        m_Cached.store((uint64_t(generation + 1) << 32) | uint32_t(name.index), std::memory_order_release);
        return name;
    }
    operator FastPropertyName() const { return Get(); }

private:
    const char* m_Name;
    mutable std::atomic<uint64_t> m_Cached{0};
};
} // namespace Tintforge

template <>
struct std::hash<Tintforge::FastPropertyName>
{
    size_t operator()(const Tintforge::FastPropertyName& n) const { return std::hash<int>()(n.index); }
};
