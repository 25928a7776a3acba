// Stored forms of float4 ("float4": x, y, z, w) and xform ("xform": t, q, s, every lane of each). In the
// blob passes a float4 is one 16-byte aligned value, as it sits in memory.
#pragma once

#include "Runtime/kinemor/math/Simd.h"
#include "Runtime/kinemor/memory/SerializeTransfer.h"

template<>
struct SerializeTraits<math::float4>
{
    static const char* GetTypeString(const void*) { return "float4"; }
    static constexpr bool kIsBasicType = false;
    template<class TransferFunction>
    static void Transfer(math::float4& data, TransferFunction& transfer)
    {
        if constexpr (kinemor::IsBlobTransfer<TransferFunction>)
            transfer.TransferBasicData(data);
        else
        {
            transfer.Transfer(data.v[0], "x");
            transfer.Transfer(data.v[1], "y");
            transfer.Transfer(data.v[2], "z");
            transfer.Transfer(data.v[3], "w");
        }
    }
};

template<>
struct SerializeTraits<math::xform>
{
    static const char* GetTypeString(const void*) { return "xform"; }
    static constexpr bool kIsBasicType = false;
    template<class TransferFunction>
    static void Transfer(math::xform& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.t, "t");
        transfer.Transfer(data.q, "q");
        transfer.Transfer(data.s, "s");
    }
};

namespace kinemor
{
template<>
struct BlobPlainElement<math::float4>
{
    static constexpr bool value = sizeof(math::float4) == 16;
};
template<>
struct BlobPlainElement<math::xform>
{
    static constexpr bool value = sizeof(math::xform) == 48;
};
template<>
constexpr size_t StoredElementSize<math::float4>() { return 16; }
template<>
constexpr size_t StoredElementSize<math::xform>() { return 48; }
} // namespace kinemor
