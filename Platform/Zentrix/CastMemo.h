// Casts between script classes and interfaces without the C++ run-time type check, which walks the
// object's bases comparing their type names. Whether a cast succeeds, and by how much it moves the
// pointer, depends only on the object's most-derived C++ type and on which of its sub-objects the
// source pointer names; the vtable pointer of that sub-object names both. Each pair of source and
// target types therefore remembers the outcome per vtable, and the type check runs once per vtable.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

namespace zx::detail
{
// A slot packs the source vtable (bits 3 to 47, as user-space vtables are aligned addresses below
// 2^47), whether the cast succeeds (bit 0) and the pointer adjustment (bits 48 to 63, signed). A
// slot is one word, so a thread reads either a whole outcome or another vtable's: no lock.
constexpr uint64_t kMemoVtableBits = 0x0000FFFFFFFFFFF8ull;
constexpr uint64_t kMemoSucceeds = 1;
constexpr int kMemoShift = 48;

template <class To, class From> struct CastMemo
{
    static constexpr size_t kSlots = 32;
    static inline std::atomic<uint64_t> s_Slots[kSlots] = {};

    static std::atomic<uint64_t>& SlotOf(uint64_t vtable) { return s_Slots[((vtable >> 4) ^ (vtable >> 11)) & (kSlots - 1)]; }
};

template <class To, class From> To* Adjusted(From* p, int64_t delta)
{
    return reinterpret_cast<To*>(const_cast<char*>(reinterpret_cast<const char*>(p)) + delta);
}

// dynamic_cast<To*>(p) for a non-null polymorphic p, answered from the memo after the first time.
template <class To, class From> To* MemoCast(From* p)
{
    uint64_t vtable;
    std::memcpy(&vtable, static_cast<const void*>(p), sizeof(vtable));
    std::atomic<uint64_t>& slot = CastMemo<To, From>::SlotOf(vtable);
    const uint64_t known = slot.load(std::memory_order_relaxed);
    if ((known & kMemoVtableBits) == vtable && known != 0)
    {
        if (!(known & kMemoSucceeds))
            return nullptr;
        return Adjusted<To>(p, static_cast<int16_t>(known >> kMemoShift));
    }
    To* result = dynamic_cast<To*>(p);
    const int64_t delta = result ? reinterpret_cast<const char*>(result) - reinterpret_cast<const char*>(p) : 0;
    if ((vtable & ~kMemoVtableBits) == 0 && vtable != 0 && delta >= INT16_MIN && delta <= INT16_MAX)
        slot.store(vtable | (result ? kMemoSucceeds : 0) | (static_cast<uint64_t>(static_cast<uint16_t>(delta)) << kMemoShift),
                   std::memory_order_relaxed);
    return result;
}

// MemoCast that passes null through.
template <class To, class From> To* MemoCastOrNull(From* p) { return p ? MemoCast<To>(p) : nullptr; }
} // namespace zx::detail
