// Value arrays: creation and destruction, masks, copies, the weighted blend, layering, subtraction and
// loop correction.
#include "Runtime/kinemor/animation/ValueArray.h"

#include <algorithm>

#include "Runtime/kinemor/math/LinearScaleBlend.h"

namespace kinemor
{
using math::float1;
using math::float4;

namespace
{
// Which storage array holds a value type; -1 for codes with no storage.
enum Storage
{
    // These values index the `counts` arrays that CountStorage fills, so they must run from 0
    // without gaps, with `kStorageCount` last as the array size.
    kBoolStorage,
    kIntStorage,
    kFloatStorage,
    kPositionStorage,
    kQuaternionStorage,
    kScaleStorage,
    kStorageCount
};

// Takes the raw integer because descriptors store their type as `uint32_t`. Callers must test for
// -1 before they index with the result; `kValueNone` and unlisted codes end there.
int StorageOf(uint32_t type)
{
    switch (type)
    {
        case kValueBool:
        // Bools and triggers are counted together and share one array, so a bool and a trigger in
        // the same constant need different `m_Index` values to avoid sharing an element.
        case kValueTrigger: return kBoolStorage;
        case kValueInt: return kIntStorage;
        case kValueFloat: return kFloatStorage;
        case kValuePosition: return kPositionStorage;
        case kValueQuaternion: return kQuaternionStorage;
        case kValueScale: return kScaleStorage;
        default: return -1;
    }
}

// Counts descriptors per storage array; CreateValueArray and CreateValueArrayMask size their
// arrays from the result. A float, a trigger and a bool give one float and two bools. The size
// comes from the number of descriptors, not from the largest `m_Index`, so the indices of one
// storage kind must stay below its count. A null constant leaves all counts at 0.
void CountStorage(const ValueArrayConstant* constant, uint32_t counts[kStorageCount])
{
    std::fill(counts, counts + kStorageCount, 0u);
    if (constant == nullptr)
        return;
    const ValueConstant* values = constant->m_ValueArray.Get();
    for (uint32_t i = 0; i < constant->m_Count; ++i)
    {
        const int storage = StorageOf(values[i].m_Type);
        if (storage >= 0)
            ++counts[storage];
    }
}

// Keeps count and pointer in step: a failed allocation leaves a null pointer with count 0, so
// loops bounded by the count never touch it. The earlier pointer is overwritten without being
// freed, so the slot must not own an array yet.
template<class T>
void AllocateFilled(uint32_t& count, OffsetPtr<T>& pointer, uint32_t wanted, const T& value, memory::Allocator& alloc)
{
    T* elements = alloc.ConstructArray<T>(wanted, alignof(T));
    count = elements ? wanted : 0;
    pointer = elements;
    for (uint32_t i = 0; i < count; ++i)
        elements[i] = value;
}

// Clears the pointer but not the count beside it, so the owning struct must be destroyed or
// refilled before anything loops over that count again.
template<class T>
void Free(OffsetPtr<T>& pointer, memory::Allocator& alloc)
{
    alloc.Deallocate(pointer.Get());
    pointer.Reset();
}

// Calls f(flags, count) for every maskable type of a mask: ints, floats, positions, rotations, scales.
template<class F>
void ForEachMaskArray(ValueArrayMask* mask, F f)
{
    // The bool flags are left out, so operations built on this helper neither change nor free
    // them.
    f(mask->m_IntValues, mask->m_IntCount);
    f(mask->m_FloatValues, mask->m_FloatCount);
    f(mask->m_PositionValues, mask->m_PositionCount);
    f(mask->m_QuaternionValues, mask->m_QuaternionCount);
    f(mask->m_ScaleValues, mask->m_ScaleCount);
}

// Sets each flag to op(destination, source) over the length both masks share. Destination flags
// past the end of the source keep their value, even for AND: with 5 destination flags and 3 source
// flags, flags 3 and 4 stay as they were. Bool flags take no part.
void CombineMasks(ValueArrayMask* destination, const ValueArrayMask* source, bool (*op)(bool, bool))
{
    const auto combine = [op](OffsetPtr<bool>& to, uint32_t toCount, const OffsetPtr<bool>& from, uint32_t fromCount) {
        const uint32_t n = std::min(toCount, fromCount);
        for (uint32_t i = 0; i < n; ++i)
            to[i] = op(to[i], from[i]);
    };
    combine(destination->m_IntValues, destination->m_IntCount, source->m_IntValues, source->m_IntCount);
    combine(destination->m_FloatValues, destination->m_FloatCount, source->m_FloatValues, source->m_FloatCount);
    combine(destination->m_PositionValues, destination->m_PositionCount, source->m_PositionValues, source->m_PositionCount);
    combine(destination->m_QuaternionValues, destination->m_QuaternionCount, source->m_QuaternionValues,
            source->m_QuaternionCount);
    combine(destination->m_ScaleValues, destination->m_ScaleCount, source->m_ScaleValues, source->m_ScaleCount);
}

// Copies up to the shorter length; surplus destination elements keep their old values instead of
// being reset.
template<class T>
void CopyFirst(const OffsetPtr<T>& from, uint32_t fromCount, OffsetPtr<T>& to, uint32_t toCount)
{
    const uint32_t n = std::min(fromCount, toCount);
    for (uint32_t i = 0; i < n; ++i)
        to[i] = from[i];
}

// The flag count limits the range too, so a mask with no flags for a type copies nothing of that
// type. Unselected destination elements are left alone.
template<class T>
void CopyMasked(const OffsetPtr<T>& from, uint32_t fromCount, OffsetPtr<T>& to, uint32_t toCount,
                const OffsetPtr<bool>& flags, uint32_t flagCount)
{
    const uint32_t n = std::min({fromCount, toCount, flagCount});
    for (uint32_t i = 0; i < n; ++i)
        if (flags[i])
            to[i] = from[i];
}

// Copies one element between two arrays by storage kind; false when an index lies outside its array.
void CopyElement(int storage, const ValueArray* source, uint32_t from, ValueArray* destination, uint32_t to)
{
    // The two indices come from descriptors, which nothing ties to the real array sizes, so both
    // are checked before the access and an element out of range is skipped.
    switch (storage)
    {
        case kBoolStorage:
            if (from < source->m_BoolCount && to < destination->m_BoolCount)
                destination->m_BoolValues[to] = source->m_BoolValues[from];
            break;
        case kIntStorage:
            if (from < source->m_IntCount && to < destination->m_IntCount)
                destination->m_IntValues[to] = source->m_IntValues[from];
            break;
        case kFloatStorage:
            if (from < source->m_FloatCount && to < destination->m_FloatCount)
                destination->m_FloatValues[to] = source->m_FloatValues[from];
            break;
        case kPositionStorage:
            if (from < source->m_PositionCount && to < destination->m_PositionCount)
                destination->m_PositionValues[to] = source->m_PositionValues[from];
            break;
        case kQuaternionStorage:
            if (from < source->m_QuaternionCount && to < destination->m_QuaternionCount)
                destination->m_QuaternionValues[to] = source->m_QuaternionValues[from];
            break;
        case kScaleStorage:
            if (from < source->m_ScaleCount && to < destination->m_ScaleCount)
                destination->m_ScaleValues[to] = source->m_ScaleValues[from];
            break;
        // Reached with -1 when two matching descriptors have a type without storage, such as
        // `kValueNone`; there is nothing to copy.
        default: break;
    }
}

// A zero-length rotation sum (all weights 0, no defaults) has no direction: it stands for no rotation.
float4 NormalizeOrIdentity(const float4& q)
{
    return math::dot(q, q).tofloat() > 0 ? math::normalize(q) : math::quatIdentity();
}
} // namespace

// ---- Constants ----
void SetupValueArrayConstant(ValueArrayConstant* constant, ValueType type, uint32_t count, memory::Allocator& alloc)
{
    // The previous descriptor pointer is replaced, not freed, so `constant` must not own an array
    // on entry. If the allocation fails the count becomes 0 and the constant is a valid empty one.
    ValueConstant* values = alloc.ConstructArray<ValueConstant>(count, alignof(ValueConstant));
    constant->m_Count = values ? count : 0;
    constant->m_ValueArray = values;
    for (uint32_t i = 0; i < constant->m_Count; ++i)
    {
        values[i].m_Type = type;
        // Numbering from 0 within a single type gives the dense indices that CreateValueArray's
        // sizing relies on.
        values[i].m_Index = i;
    }
}

// Null means the constant itself could not be allocated. If just its descriptors failed, the
// result is non-null with count 0, so callers that need the values must check the count as well.
ValueArrayConstant* CreateValueArrayConstant(ValueType type, uint32_t count, memory::Allocator& alloc)
{
    ValueArrayConstant* constant = alloc.Construct<ValueArrayConstant>();
    if (constant)
        SetupValueArrayConstant(constant, type, count, alloc);
    return constant;
}

ValueArrayConstant* CreateValueArrayConstantCopy(const ValueArrayConstant* source, uint32_t count, memory::Allocator& alloc)
{
    ValueArrayConstant* constant = alloc.Construct<ValueArrayConstant>();
    if (constant == nullptr)
        return nullptr;
    // A null source becomes a count of 0, which also keeps the copy loop below from reading
    // through it.
    count = source ? std::min(count, source->m_Count) : 0;
    ValueConstant* values = alloc.ConstructArray<ValueConstant>(count, alignof(ValueConstant));
    constant->m_Count = values ? count : 0;
    constant->m_ValueArray = values;
    // Descriptors are copied whole, `m_Index` included, so the shortened constant still addresses
    // the same elements in arrays laid out for the source.
    for (uint32_t i = 0; i < constant->m_Count; ++i)
        values[i] = source->m_ValueArray[i];
    return constant;
}

void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& alloc)
{
    if (constant == nullptr)
        return;
    // The descriptors go first because their pointer lives inside the struct that is released
    // next.
    Free(constant->m_ValueArray, alloc);
    alloc.Deallocate(constant);
}

// Scans linearly, so descriptors need no sorting by id; a caller that looks up the same id often
// does better to keep the index. With duplicate ids the later descriptors cannot be found this
// way.
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id)
{
    if (constant == nullptr)
        return -1;
    const ValueConstant* values = constant->m_ValueArray.Get();
    for (uint32_t i = 0; i < constant->m_Count; ++i)
        if (values[i].m_ID == id)
            return static_cast<int32_t>(i);
    return -1;
}

// ---- Arrays and masks ----
ValueArray* CreateValueArray(const ValueArrayConstant* constant, memory::Allocator& alloc)
{
    // Null is returned just for a failed struct. If one of the arrays fails, its count is 0 and
    // the rest remain usable. The fill values are the neutral ones for their type: rotations start
    // as identity and scales as 1, since zeros would be no valid rotation and would collapse the
    // scale.
    ValueArray* values = alloc.Construct<ValueArray>();
    if (values == nullptr)
        return nullptr;
    uint32_t counts[kStorageCount];
    CountStorage(constant, counts);
    AllocateFilled(values->m_BoolCount, values->m_BoolValues, counts[kBoolStorage], false, alloc);
    AllocateFilled(values->m_IntCount, values->m_IntValues, counts[kIntStorage], 0, alloc);
    AllocateFilled(values->m_FloatCount, values->m_FloatValues, counts[kFloatStorage], 0.0f, alloc);
    AllocateFilled(values->m_PositionCount, values->m_PositionValues, counts[kPositionStorage], float4(0, 0, 0, 0), alloc);
    AllocateFilled(values->m_QuaternionCount, values->m_QuaternionValues, counts[kQuaternionStorage],
                   math::quatIdentity(), alloc);
    AllocateFilled(values->m_ScaleCount, values->m_ScaleValues, counts[kScaleStorage], float4(1, 1, 1, 1), alloc);
    return values;
}

void DestroyValueArray(ValueArray* values, memory::Allocator& alloc)
{
    if (values == nullptr)
        return;
    Free(values->m_BoolValues, alloc);
    Free(values->m_IntValues, alloc);
    Free(values->m_FloatValues, alloc);
    Free(values->m_PositionValues, alloc);
    Free(values->m_QuaternionValues, alloc);
    Free(values->m_ScaleValues, alloc);
    alloc.Deallocate(values);
}

// Every flag starts false, so a new mask selects nothing until SetValueMask, CopyValueMask or a
// similar call sets it. The bool count stays 0, which makes the masked ValueArrayCopy pass over
// bools.
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant* constant, memory::Allocator& alloc)
{
    ValueArrayMask* mask = alloc.Construct<ValueArrayMask>();
    if (mask == nullptr)
        return nullptr;
    uint32_t counts[kStorageCount];
    CountStorage(constant, counts);
    AllocateFilled(mask->m_IntCount, mask->m_IntValues, counts[kIntStorage], false, alloc);
    AllocateFilled(mask->m_FloatCount, mask->m_FloatValues, counts[kFloatStorage], false, alloc);
    AllocateFilled(mask->m_PositionCount, mask->m_PositionValues, counts[kPositionStorage], false, alloc);
    AllocateFilled(mask->m_QuaternionCount, mask->m_QuaternionValues, counts[kQuaternionStorage], false, alloc);
    AllocateFilled(mask->m_ScaleCount, mask->m_ScaleValues, counts[kScaleStorage], false, alloc);
    return mask;
}

void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& alloc)
{
    if (mask == nullptr)
        return;
    // ForEachMaskArray does not visit the bool flags, so they need a release of their own.
    Free(mask->m_BoolValues, alloc);
    ForEachMaskArray(mask, [&alloc](OffsetPtr<bool>& flags, uint32_t) { Free(flags, alloc); });
    alloc.Deallocate(mask);
}

void SetValueMask(ValueArrayMask* mask, bool value)
{
    ForEachMaskArray(mask, [value](OffsetPtr<bool>& flags, uint32_t count) {
        std::fill(flags.Get(), flags.Get() + count, value);
    });
}

void CopyValueMask(ValueArrayMask* destination, const ValueArrayMask* source)
{
    // The operator ignores the old flag, which turns the combine into a plain copy over the shared
    // length.
    CombineMasks(destination, source, [](bool, bool b) { return b; });
}

void OrValueMask(ValueArrayMask* destination, const ValueArrayMask* source)
{
    CombineMasks(destination, source, [](bool a, bool b) { return a || b; });
}

void AndValueMask(ValueArrayMask* destination, const ValueArrayMask* source)
{
    CombineMasks(destination, source, [](bool a, bool b) { return a && b; });
}

void InvertValueMask(ValueArrayMask* mask)
{
    ForEachMaskArray(mask, [](OffsetPtr<bool>& flags, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
            flags[i] = !flags[i];
    });
}

// ---- Copies ----
void ValueArrayCopy(const ValueArray* source, ValueArray* destination)
{
    CopyFirst(source->m_BoolValues, source->m_BoolCount, destination->m_BoolValues, destination->m_BoolCount);
    CopyFirst(source->m_IntValues, source->m_IntCount, destination->m_IntValues, destination->m_IntCount);
    CopyFirst(source->m_FloatValues, source->m_FloatCount, destination->m_FloatValues, destination->m_FloatCount);
    CopyFirst(source->m_PositionValues, source->m_PositionCount, destination->m_PositionValues, destination->m_PositionCount);
    CopyFirst(source->m_QuaternionValues, source->m_QuaternionCount, destination->m_QuaternionValues,
              destination->m_QuaternionCount);
    CopyFirst(source->m_ScaleValues, source->m_ScaleCount, destination->m_ScaleValues, destination->m_ScaleCount);
}

// `map` needs one entry per destination descriptor. One source value may feed several
// destinations, because each destination looks up its own source.
void ValueArrayCopy(const ValueArrayConstant* sourceConstant, const ValueArray* source,
                    const ValueArrayConstant* destinationConstant, ValueArray* destination, const int32_t* map)
{
    const ValueConstant* from = sourceConstant->m_ValueArray.Get();
    const ValueConstant* to = destinationConstant->m_ValueArray.Get();
    for (uint32_t i = 0; i < destinationConstant->m_Count; ++i)
    {
        const int32_t mapped = map[i];
        // The range tests must come before `from[mapped]`, or an entry of -1 would read ahead of
        // the array. Types must match exactly, so a bool is not copied to a trigger although both
        // live in the bool array.
        if (mapped < 0 || static_cast<uint32_t>(mapped) >= sourceConstant->m_Count || from[mapped].m_Type != to[i].m_Type)
            continue;
        CopyElement(StorageOf(to[i].m_Type), source, from[mapped].m_Index, destination, to[i].m_Index);
    }
}

// Here `map` is indexed by source descriptor and needs one entry for each of them. It can
// therefore be the same map that the forward copy uses with the two sides swapped. If two source
// values name the same destination, the later one overwrites the earlier.
void ValueArrayReverseCopy(const ValueArrayConstant* sourceConstant, const ValueArray* source,
                           const ValueArrayConstant* destinationConstant, ValueArray* destination, const int32_t* map)
{
    const ValueConstant* from = sourceConstant->m_ValueArray.Get();
    const ValueConstant* to = destinationConstant->m_ValueArray.Get();
    for (uint32_t i = 0; i < sourceConstant->m_Count; ++i)
    {
        const int32_t mapped = map[i];
        if (mapped < 0 || static_cast<uint32_t>(mapped) >= destinationConstant->m_Count || to[mapped].m_Type != from[i].m_Type)
            continue;
        CopyElement(StorageOf(from[i].m_Type), source, from[i].m_Index, destination, to[mapped].m_Index);
    }
}

void ValueArrayCopy(const ValueArray* source, ValueArray* destination, const ValueArrayMask* mask)
{
    CopyMasked(source->m_PositionValues, source->m_PositionCount, destination->m_PositionValues,
               destination->m_PositionCount, mask->m_PositionValues, mask->m_PositionCount);
    CopyMasked(source->m_QuaternionValues, source->m_QuaternionCount, destination->m_QuaternionValues,
               destination->m_QuaternionCount, mask->m_QuaternionValues, mask->m_QuaternionCount);
    CopyMasked(source->m_ScaleValues, source->m_ScaleCount, destination->m_ScaleValues, destination->m_ScaleCount,
               mask->m_ScaleValues, mask->m_ScaleCount);
    CopyMasked(source->m_FloatValues, source->m_FloatCount, destination->m_FloatValues, destination->m_FloatCount,
               mask->m_FloatValues, mask->m_FloatCount);
    CopyMasked(source->m_IntValues, source->m_IntCount, destination->m_IntValues, destination->m_IntCount,
               mask->m_IntValues, mask->m_IntCount);
    CopyMasked(source->m_BoolValues, source->m_BoolCount, destination->m_BoolValues, destination->m_BoolCount,
               mask->m_BoolValues, mask->m_BoolCount);
}

// ---- Blend ----
namespace
{
// One storage kind of a blend: every masked element is the weighted sum of the sources, in source order,
// then the default's share. Sources run in the outer loop so each inner loop walks contiguous arrays.
template<class T, class Add>
void BlendStorage(ValueArray* output, const ValueArrayMask* mask, OffsetPtr<T> ValueArray::*values,
                  uint32_t ValueArray::*countOf, OffsetPtr<bool> ValueArrayMask::*flags, const ValueArray* const* sources,
                  const float* weights, uint32_t sourceCount, const ValueArray* defaults, float rest, const T& zero,
                  Add add)
{
    // The member pointers choose the storage kind, so one loop body serves positions, rotations,
    // scales and floats. The output's count drives the loops, so the mask, the sources and the
    // defaults must hold at least that many elements.
    T* out = (output->*values).Get();
    const bool* selected = (mask->*flags).Get();
    const uint32_t count = output->*countOf;
    // The selected output elements are cleared before any source is read, so `output` must not
    // also be one of the sources or the defaults: its contribution would be lost.
    for (uint32_t i = 0; i < count; ++i)
        if (selected[i])
            out[i] = zero;
    for (uint32_t j = 0; j < sourceCount; ++j)
    {
        const T* source = (sources[j]->*values).Get();
        for (uint32_t i = 0; i < count; ++i)
            if (selected[i])
                out[i] = add(out[i], source[i], weights[j]);
    }
    if (defaults)
    {
        const T* source = (defaults->*values).Get();
        for (uint32_t i = 0; i < count; ++i)
            if (selected[i])
                out[i] = add(out[i], source[i], rest);
    }
}
} // namespace

void ValueArrayBlend(const ValueArray* defaultValues, ValueArray* output, const ValueArray* const* sources,
                     const float* weights, uint32_t count, const ValueArrayMask* mask)
{
    if (count == 0)
        return;
    float sum = 0;
    for (uint32_t j = 0; j < count; ++j)
        sum += weights[j];
    // Weights are used as given and not rescaled. With weights 0.5 and 0.25, floats 4 and 8 and a
    // default of 2, the rest is 0.25 and the result is 2 + 2 + 0.5 = 4.5. Without defaults the
    // same call gives 4. At a sum of 1 or more the defaults are left out, since `rest` would be
    // zero or negative.
    const ValueArray* defaults = defaultValues != nullptr && sum < 1.0f ? defaultValues : nullptr;
    const float rest = 1.0f - sum;

    BlendStorage(output, mask, &ValueArray::m_PositionValues, &ValueArray::m_PositionCount,
                 &ValueArrayMask::m_PositionValues, sources, weights, count, defaults, rest, float4(0, 0, 0, 0),
                 [](const float4& s, const float4& v, float w) { return s + v * float1(w); });
    // q and -q are the same rotation, so each term is sign-matched to the running sum before it is
    // added; otherwise two nearly equal rotations of opposite sign would cancel. This makes the
    // result depend on source order.
    BlendStorage(output, mask, &ValueArray::m_QuaternionValues, &ValueArray::m_QuaternionCount,
                 &ValueArrayMask::m_QuaternionValues, sources, weights, count, defaults, rest, float4(0, 0, 0, 0),
                 [](const float4& s, const float4& v, float w) { return s + math::quatSign(s, v) * float1(w); });
    // The weighted sum is not unit length, so it is normalized once, after the sources and
    // defaults are all in. Identity and 90° about z at 0.5 each sum to (0, 0, 0.354, 0.854), and
    // normalizing gives (0, 0, 0.383, 0.924), which is 45°.
    float4* rotations = output->m_QuaternionValues.Get();
    const bool* rotationMask = mask->m_QuaternionValues.Get();
    for (uint32_t i = 0; i < output->m_QuaternionCount; ++i)
        if (rotationMask[i])
            rotations[i] = NormalizeOrIdentity(rotations[i]);
    // Scales start from and accumulate through the `lsb` helpers, so the start value and the add
    // must be changed together.
    BlendStorage(output, mask, &ValueArray::m_ScaleValues, &ValueArray::m_ScaleCount, &ValueArrayMask::m_ScaleValues,
                 sources, weights, count, defaults, rest, lsb::scaleInit(),
                 [](const float4& s, const float4& v, float w) { return lsb::scaleAdd(s, v, float1(w)); });
    BlendStorage(output, mask, &ValueArray::m_FloatValues, &ValueArray::m_FloatCount, &ValueArrayMask::m_FloatValues,
                 sources, weights, count, defaults, rest, 0.0f, [](float s, float v, float w) { return s + v * w; });

    // Ints are not blended: the heaviest source wins, ties keep the earlier one.
    uint32_t best = 0;
    // The strict comparison keeps the earlier source on a tie: weights 0.4, 0.4, 0.2 choose source
    // 0. Defaults have no say here, even when `rest` exceeds every weight.
    for (uint32_t j = 1; j < count; ++j)
        if (weights[j] > weights[best])
            best = j;
    for (uint32_t i = 0; i < output->m_IntCount; ++i)
        if (mask->m_IntValues[i])
            output->m_IntValues[i] = sources[best]->m_IntValues[i];
}

// ---- Layering ----
void ValueArrayAdd(const ValueArray* defaultValues, const ValueArray* values, const ValueArrayMask* readMask,
                   float weight, bool additive, ValueArray* output, ValueArrayMask* defaultMask)
{
    // Called once per layer on the same `output` and `defaultMask`. The first layer to write an
    // element starts from its default and clears the flag; later layers then start from what is
    // already in `output`. Flags still set at the end mark elements no layer wrote. The loops run
    // to the counts of `values`, so the other arrays and both masks must be at least as long.
    // Bools are not layered.
    const float1 w(weight);
    // At full weight an override takes the value itself, which avoids rounding and keeps a weight
    // above 1 from overshooting. Additive weights are not capped.
    const bool replace = !additive && weight >= 1.0f;

    for (uint32_t i = 0; i < values->m_PositionCount; ++i)
    {
        if (!readMask->m_PositionValues[i])
            continue;
        // With base 2, value 6 and weight 0.25, an override gives 2 + 4 * 0.25 = 3 and an additive
        // layer gives 2 + 1.5 = 3.5.
        const float4 base = defaultMask->m_PositionValues[i] ? defaultValues->m_PositionValues[i] : output->m_PositionValues[i];
        const float4 v = values->m_PositionValues[i];
        output->m_PositionValues[i] = additive ? base + v * w : replace ? v : base + (v - base) * w;
        // Cleared even at weight 0; that is correct because the default has just been written to
        // `output` as the base.
        defaultMask->m_PositionValues[i] = false;
    }
    for (uint32_t i = 0; i < values->m_QuaternionCount; ++i)
    {
        if (!readMask->m_QuaternionValues[i])
            continue;
        const float4 base = defaultMask->m_QuaternionValues[i] ? defaultValues->m_QuaternionValues[i] : output->m_QuaternionValues[i];
        const float4 v = values->m_QuaternionValues[i];
        float4 out;
        // An additive rotation is multiplied on the right of the base, which matches the conj(r) ⊗
        // v deltas from ValueArraySub: at full weight, r ⊗ conj(r) ⊗ v gives v back. A partial
        // override sign-matches `v` to the base so the blend takes the shorter way round, then
        // normalizes because a linear blend shortens the quaternion.
        if (additive)
            out = math::quatMul(base, math::quatWeight(v, w));
        else if (replace)
            out = v;
        else
            out = math::normalize(base + (math::quatSign(base, v) - base) * w);
        output->m_QuaternionValues[i] = out;
        defaultMask->m_QuaternionValues[i] = false;
    }
    for (uint32_t i = 0; i < values->m_ScaleCount; ++i)
    {
        if (!readMask->m_ScaleValues[i])
            continue;
        const float4 base = defaultMask->m_ScaleValues[i] ? defaultValues->m_ScaleValues[i] : output->m_ScaleValues[i];
        const float4 v = values->m_ScaleValues[i];
        output->m_ScaleValues[i] = additive ? lsb::scaleAdd(base, v, w) : replace ? v : lsb::scaleLerp(base, v, w);
        defaultMask->m_ScaleValues[i] = false;
    }
    for (uint32_t i = 0; i < values->m_FloatCount; ++i)
    {
        if (!readMask->m_FloatValues[i])
            continue;
        const float base = defaultMask->m_FloatValues[i] ? defaultValues->m_FloatValues[i] : output->m_FloatValues[i];
        const float v = values->m_FloatValues[i];
        output->m_FloatValues[i] = additive ? base + weight * v : replace ? v : weight * v + (1.0f - weight) * base;
        defaultMask->m_FloatValues[i] = false;
    }
    for (uint32_t i = 0; i < values->m_IntCount; ++i)
    {
        if (!readMask->m_IntValues[i])
            continue;
        const int32_t base = defaultMask->m_IntValues[i] ? defaultValues->m_IntValues[i] : output->m_IntValues[i];
        // Ints switch instead of blending, and `additive` makes no difference. A weight of exactly
        // 0.5 keeps the base, which is still stored because it may have come from the defaults.
        output->m_IntValues[i] = weight > 0.5f ? values->m_IntValues[i] : base;
        defaultMask->m_IntValues[i] = false;
    }
}

void ValueArraySub(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask)
{
    // Turns values into differences from a reference, in the form the additive path of
    // ValueArrayAdd expects. A float of 5 against a reference of 2 becomes 3; added at weight 0.5
    // to a base of 10 it gives 11.5. Ints and bools are not changed.
    for (uint32_t i = 0; i < values.m_PositionCount; ++i)
        if (mask.m_PositionValues[i])
            values.m_PositionValues[i] = values.m_PositionValues[i] - reference.m_PositionValues[i];
    // The conjugate stands in for the inverse, which holds for unit quaternions. The order
    // matters: the reference goes on the left, so the difference is expressed in its local frame.
    for (uint32_t i = 0; i < values.m_QuaternionCount; ++i)
        if (mask.m_QuaternionValues[i])
            values.m_QuaternionValues[i] =
                math::normalize(math::quatMul(math::quatConj(reference.m_QuaternionValues[i]), values.m_QuaternionValues[i]));
    for (uint32_t i = 0; i < values.m_ScaleCount; ++i)
        if (mask.m_ScaleValues[i])
            values.m_ScaleValues[i] = lsb::scaleSub(values.m_ScaleValues[i], reference.m_ScaleValues[i]);
    for (uint32_t i = 0; i < values.m_FloatCount; ++i)
        if (mask.m_FloatValues[i])
            values.m_FloatValues[i] -= reference.m_FloatValues[i];
}

void ValueArrayLoop(const ValueArray& start, const ValueArray& stop, ValueArray& output, float weight,
                    const ValueArrayMask& mask)
{
    // Spreads the gap between the two end poses over the output. With start 1 and stop 5, an
    // output of 5 at weight 1 becomes 1, an output of 3 at weight 0.5 also becomes 1, and weight 0
    // changes nothing. Ints and bools are left alone.
    const float1 w(weight);
    for (uint32_t i = 0; i < output.m_PositionCount; ++i)
        if (mask.m_PositionValues[i])
            output.m_PositionValues[i] += (start.m_PositionValues[i] - stop.m_PositionValues[i]) * w;
    for (uint32_t i = 0; i < output.m_QuaternionCount; ++i)
    {
        if (!mask.m_QuaternionValues[i])
            continue;
        // The rotation that leads from stop to start, applied on the right: at weight 1 an output
        // equal to `stop` becomes stop ⊗ conj(stop) ⊗ start, which is `start`.
        const float4 delta = math::quatMul(math::quatConj(stop.m_QuaternionValues[i]), start.m_QuaternionValues[i]);
        output.m_QuaternionValues[i] = math::normalize(math::quatMul(output.m_QuaternionValues[i], math::quatWeight(delta, w)));
    }
    for (uint32_t i = 0; i < output.m_ScaleCount; ++i)
        if (mask.m_ScaleValues[i])
            output.m_ScaleValues[i] = lsb::scaleLoop(output.m_ScaleValues[i], start.m_ScaleValues[i], stop.m_ScaleValues[i], w);
    for (uint32_t i = 0; i < output.m_FloatCount; ++i)
        if (mask.m_FloatValues[i])
            output.m_FloatValues[i] += weight * (start.m_FloatValues[i] - stop.m_FloatValues[i]);
}
} // namespace kinemor
