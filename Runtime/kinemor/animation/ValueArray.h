// Value arrays: named, typed values (controller parameters and animated properties) in one packed array
// per type, the constants that describe them, the masks that select them, and the copy, blend, layer,
// subtract and loop operations the state machine, blend trees and layer mixer are built from.
#pragma once

#include <cstdint>

#include "Runtime/kinemor/math/SimdTransfer.h"
#include "Runtime/kinemor/memory/Allocator.h"
#include "Runtime/kinemor/memory/OffsetPtr.h"

namespace kinemor
{
enum ValueType : uint32_t
{
    kValueFloat = 1,
    kValueInt = 3,
    kValueBool = 4,
    kValuePosition = 6,
    kValueQuaternion = 7,
    kValueScale = 8,
    kValueTrigger = 9,  // stored with the bools
    kValueNone = 10,
};

struct ValueConstant
{
    uint32_t m_ID = 0;      // hash of the parameter name or binding; lookups go by it
    uint32_t m_TypeID = 0;  // carried along, read by no operation here
    uint32_t m_Type = kValueNone;
    uint32_t m_Index = 0;   // element index in the storage array of its type

    static constexpr size_t kStoredSize = 16;
    DECLARE_SERIALIZE(ValueConstant)
};

struct ValueArrayConstant
{
    uint32_t m_Count = 0;
    OffsetPtr<ValueConstant> m_ValueArray;

    DECLARE_SERIALIZE(ValueArrayConstant)
};

struct ValueArray
{
    uint32_t m_BoolCount = 0;
    OffsetPtr<bool> m_BoolValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<int32_t> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
    uint32_t m_PositionCount = 0;
    OffsetPtr<math::float4> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<math::float4> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<math::float4> m_ScaleValues;

    DECLARE_SERIALIZE(ValueArray)
};

// One flag byte per value slot; bools and triggers are never masked (a mask built here has none).
struct ValueArrayMask
{
    uint32_t m_BoolCount = 0;
    OffsetPtr<bool> m_BoolValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<bool> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<bool> m_FloatValues;
    uint32_t m_PositionCount = 0;
    OffsetPtr<bool> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<bool> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<bool> m_ScaleValues;
};

// ---- Constants ----
// Fills `constant` with `count` descriptors of one type numbered 0, 1, 2 ...; identifiers stay 0.
void SetupValueArrayConstant(ValueArrayConstant* constant, ValueType type, uint32_t count, memory::Allocator& alloc);
ValueArrayConstant* CreateValueArrayConstant(ValueType type, uint32_t count, memory::Allocator& alloc);
// The first `count` descriptors of `source` (at most its count).
ValueArrayConstant* CreateValueArrayConstantCopy(const ValueArrayConstant* source, uint32_t count, memory::Allocator& alloc);
void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& alloc);
// Index of the first descriptor with `id`; -1 for a null or empty constant or an absent id.
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id);

// ---- Arrays and masks ----
// Arrays sized from the constant's descriptors, holding false, 0, 0, (0,0,0,0), (0,0,0,1), (1,1,1,1).
ValueArray* CreateValueArray(const ValueArrayConstant* constant, memory::Allocator& alloc);
void DestroyValueArray(ValueArray* values, memory::Allocator& alloc);
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant* constant, memory::Allocator& alloc);
void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& alloc);

void SetValueMask(ValueArrayMask* mask, bool value);
void CopyValueMask(ValueArrayMask* destination, const ValueArrayMask* source);
void OrValueMask(ValueArrayMask* destination, const ValueArrayMask* source);
void AndValueMask(ValueArrayMask* destination, const ValueArrayMask* source);
void InvertValueMask(ValueArrayMask* mask);

// ---- Operations ----
// The first min(source, destination) elements of every type.
void ValueArrayCopy(const ValueArray* source, ValueArray* destination);
// Destination value i takes source value map[i] (skipped for -1 or a differing type).
void ValueArrayCopy(const ValueArrayConstant* sourceConstant, const ValueArray* source,
                    const ValueArrayConstant* destinationConstant, ValueArray* destination, const int32_t* map);
// Source value i goes to destination value map[i] (skipped for -1 or a differing type).
void ValueArrayReverseCopy(const ValueArrayConstant* sourceConstant, const ValueArray* source,
                           const ValueArrayConstant* destinationConstant, ValueArray* destination, const int32_t* map);
// Elements whose mask flag is set; bools only where the mask has bool flags.
void ValueArrayCopy(const ValueArray* source, ValueArray* destination, const ValueArrayMask* mask);

// Weighted blend of `count` sources (at least one; none leaves the output alone). With default values,
// a weight sum below 1 takes the rest from them. Ints come from the heaviest source; bools are left.
void ValueArrayBlend(const ValueArray* defaultValues, ValueArray* output, const ValueArray* const* sources,
                     const float* weights, uint32_t count, const ValueArrayMask* mask);
// Lays `values` over `output` (override or additive) where `readMask` is set; elements still flagged in
// `defaultMask` start from the defaults, and every written element clears its flag there.
void ValueArrayAdd(const ValueArray* defaultValues, const ValueArray* values, const ValueArrayMask* readMask,
                   float weight, bool additive, ValueArray* output, ValueArrayMask* defaultMask);
// values = values − reference where masked (rotations: conj(r) ⊗ v).
void ValueArraySub(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask);
// Loop-pose correction: out += weight · (start − stop) where masked.
void ValueArrayLoop(const ValueArray& start, const ValueArray& stop, ValueArray& output, float weight,
                    const ValueArrayMask& mask);

// ---- Stored forms ----
template<class TransferFunction>
void ValueConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ID, "m_ID");
    transfer.Transfer(m_TypeID, "m_TypeID");
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_Index, "m_Index");
}

template<class TransferFunction>
void ValueArrayConstant::Transfer(TransferFunction& transfer)
{
    KINEMOR_TRANSFER_BLOB_ONLY(m_Count);
    KINEMOR_TRANSFER_ARRAY(m_ValueArray, m_Count);
}

template<class TransferFunction>
void ValueArray::Transfer(TransferFunction& transfer)
{
    KINEMOR_TRANSFER_BLOB_ONLY(m_BoolCount);
    KINEMOR_TRANSFER_ARRAY(m_BoolValues, m_BoolCount);
    transfer.Align();
    KINEMOR_TRANSFER_BLOB_ONLY(m_IntCount);
    KINEMOR_TRANSFER_ARRAY(m_IntValues, m_IntCount);
    KINEMOR_TRANSFER_BLOB_ONLY(m_FloatCount);
    KINEMOR_TRANSFER_ARRAY(m_FloatValues, m_FloatCount);
    KINEMOR_TRANSFER_BLOB_ONLY(m_PositionCount);
    KINEMOR_TRANSFER_ARRAY(m_PositionValues, m_PositionCount);
    KINEMOR_TRANSFER_BLOB_ONLY(m_QuaternionCount);
    KINEMOR_TRANSFER_ARRAY(m_QuaternionValues, m_QuaternionCount);
    KINEMOR_TRANSFER_BLOB_ONLY(m_ScaleCount);
    KINEMOR_TRANSFER_ARRAY(m_ScaleValues, m_ScaleCount);
}
} // namespace kinemor
