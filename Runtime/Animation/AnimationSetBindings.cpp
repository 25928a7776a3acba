// Building a controller's binding table from its clips' bindings.
#include "Runtime/Animation/AnimationSetBindings.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/kinemor/Crc32.h"
#include "Runtime/kinemor/animation/Clip.h"
#include "Runtime/kinemor/animation/ValueArray.h"

using VeltoEngine::Animation::BoundIndex;
using VeltoEngine::Animation::GenericBinding;
using VeltoEngine::Animation::SetBindingsClipInput;
using VeltoEngine::Animation::TransformBinding;

namespace VeltoEngine
{
namespace Animation
{
// Merges the bindings of a controller's clips into one sorted table and fills the animation set
// that maps table values back to each clip's curves. A first pass over the clips collects distinct
// bindings and decides which stay constant; these are then ordered, given an index per value type,
// and used in a second pass to write the per-clip index arrays. Value array, layer masks and
// parameter links are derived from the same lists, so their order must agree throughout. Both
// passes advance a curve counter by each binding's curve count, which requires bindings in curve
// order. Creation and destruction go through a replaceable pair of functions.
int GetCurveCountForBindingType(uint32_t bindType)
{
    return bindType == 2 ? 4 : (bindType == 1 || bindType == 3) ? 3 : 1;
}
} // namespace Animation
} // namespace VeltoEngine

namespace
{
constexpr int kSetTransformClassID = 4;
constexpr int kSetAnimatorClassID = 95;
// Clip curve indices are kept in 16 bits.
constexpr uint32_t kMaxSetClipCurves = 32767;

bool IsSetTransformBinding(const GenericBinding& b) { return b.classID == kSetTransformClassID; }

int SetBindingCurveCount(const GenericBinding& b)
{
    return IsSetTransformBinding(b) ? VeltoEngine::Animation::GetCurveCountForBindingType(b.attribute) : 1;
}

// Decides which bindings count as the same one, since map keys that compare equal share an entry.
// Transform bindings are compared by attribute and path alone, so the same property of the same
// path in two clips merges whatever their other fields hold. Others must agree in every field
// compared below.
struct SetBindingLess
{
    bool operator()(const GenericBinding& a, const GenericBinding& b) const
    {
        if (IsSetTransformBinding(a) && IsSetTransformBinding(b))
        {
            if (a.attribute != b.attribute)
                return a.attribute < b.attribute;
            return a.path < b.path;
        }
        // Transform bindings sort before all others.
        const int ka = IsSetTransformBinding(a) ? -1 : a.classID;
        const int kb = IsSetTransformBinding(b) ? -1 : b.classID;
        if (ka != kb)
            return ka < kb;
        if (a.isPPtrCurve != b.isPPtrCurve)
            return a.isPPtrCurve < b.isPPtrCurve;
        if (a.customType != b.customType)
            return a.customType < b.customType;
        if (a.path != b.path)
            return a.path < b.path;
        if (a.script.GetInstanceID() != b.script.GetInstanceID())
            return a.script.GetInstanceID() < b.script.GetInstanceID();
        return a.attribute < b.attribute;
    }
};

typedef std::map<GenericBinding, BoundIndex, SetBindingLess> SetBindingMap;

// The one test for a usable clip slot. Both passes skip a slot that gives null here, but the slot
// keeps its place, so clip indices still match the controller's.
const kinemor::animation::Clip* ClipOf(const SetBindingsClipInput& input)
{
    return input.muscle && input.bindings && !input.muscle->m_Clip.IsNull() ? input.muscle->m_Clip.Get() : nullptr;
}

// The slot order must match typeOfSlot in the builder, which sizes the arrays. Muscle curves have
// type kValueNone, get -1 and so no array entry.
int ClipArraySlot(int type)
{
    switch (type)
    {
        case kinemor::kValuePosition: return 0;
        case kinemor::kValueQuaternion: return 1;
        case kinemor::kValueScale: return 2;
        case kinemor::kValueFloat: return 3;
        case kinemor::kValueInt: return 4;
        default: return -1;
    }
}

// Gives null for an empty list as well as for a failed allocation; the caller sets the stored size
// to 0 in both cases.
template<class T>
T* CopyOut(const std::vector<T>& list, kinemor::memory::Allocator& alloc)
{
    if (list.empty())
        return nullptr;
    T* out = alloc.ConstructArray<T>(list.size());
    if (out)
        std::copy(list.begin(), list.end(), out);
    return out;
}

// The record goes last because its fields are read to release the rest.
void DestroyBuiltBindings(AnimationSetBindings* bindings, kinemor::memory::Allocator& alloc)
{
    alloc.Deallocate(bindings->genericBindings);
    alloc.Deallocate(bindings->genericPPtrBindings);
    alloc.Deallocate(bindings->transformBindings);
    alloc.Deallocate(bindings->constantCurveValues);
    kinemor::animation::DestroyAnimationSet(bindings->animationSet, alloc);
    alloc.Deallocate(bindings);
}

// A null clip leaves its input at the defaults, so later slots do not shift. The inputs point into
// the clips' own data, so the clips must stay loaded during the build, and the muscle pointer is
// handed on to the animation set.
AnimationSetBindings* CreateDefaultBindings(const kinemor::animation::ControllerConstant* constant,
                                            const AnimationClipVector& clips, kinemor::memory::Allocator& alloc)
{
    std::vector<SetBindingsClipInput> inputs(clips.size());
    for (size_t k = 0; k < clips.size(); ++k)
        if (AnimationClip* clip = clips[k])
        {
            inputs[k].muscle = clip->GetRuntimeAsset();
            inputs[k].bindings = &clip->GetBindingConstant().genericBindings;
            inputs[k].clipObject = clip;
        }
    return CreateAnimationSetBindingsFromInputs(constant, inputs, alloc);
}

// The two are replaced as a pair, since the destroyer has to know how the creator allocated. A
// table is destroyed by whichever function is current then, not by the one that was current at its
// creation.
CreateAnimationSetBindingsFunction* s_CreateBindings = &CreateDefaultBindings;
DestroyAnimationSetBindingsFunction* s_DestroyBindings = &DestroyBuiltBindings;
} // namespace

AnimationSetBindings* CreateAnimationSetBindingsFromInputs(const kinemor::animation::ControllerConstant* constant,
                                                           const std::vector<SetBindingsClipInput>& clips,
                                                           kinemor::memory::Allocator& alloc)
{
    using namespace kinemor::animation;
    using namespace kinemor;
    if (constant == nullptr)
        return nullptr;
    // Checked before anything is allocated, so this early return has nothing to release.
    for (const SetBindingsClipInput& input : clips)
        if (const Clip* clip = ClipOf(input); clip && clip->GetCurveCount() > kMaxSetClipCurves)
        {
            ErrorString(Format("An animation clip of the controller has %u curves; at most %u curves fit, so "
                               "the controller gets no bindings.",
                               clip->GetCurveCount(), kMaxSetClipCurves));
            return nullptr;
        }

    AnimationSet* set = CreateAnimationSet(constant, static_cast<uint32_t>(clips.size()), alloc);
    if (set == nullptr)
        return nullptr;
    for (uint32_t j = 0; j < set->m_ClipCount; ++j)
    {
        // A slot without a usable clip gets a null muscle clip but still its index and clip
        // object.
        set->m_ClipConstant[j].m_Clip = ClipOf(clips[j]) ? clips[j].muscle : nullptr;
        set->m_ClipConstant[j].m_ClipIndex = static_cast<int32_t>(j);
        set->m_ClipConstant[j].m_ClipObject = clips[j].clipObject;
    }

    // Distinct bindings with their constancy across clips.
    SetBindingMap map;
    for (uint32_t j = 0; j < set->m_ClipCount; ++j)
    {
        const Clip* clip = ClipOf(clips[j]);
        if (clip == nullptr)
            continue;
        // A clip's curves are numbered streamed first, then dense, then constant, so indices from
        // this sum up refer to constant data.
        const uint32_t animated = clip->m_StreamedClip.curveCount + clip->m_DenseClip.m_CurveCount;
        const float* constants = clip->m_ConstantClip.data.IsNull() ? nullptr : clip->m_ConstantClip.data.Get();
        uint32_t curve = 0;
        for (const GenericBinding& binding : *clips[j].bindings)
        {
            BoundIndex& bound = map[binding];
            const uint32_t n = static_cast<uint32_t>(SetBindingCurveCount(binding));
            // With 10 streamed, 5 dense and 4 constant curves, a rotation at curve 15 fits: 15 + 4
            // - 15 = 4. A position at curve 13 starts among the animated curves and does not.
            const bool constantFits = constants && curve >= animated && curve + n - animated <= clip->m_ConstantClip.curveCount;
            // Only transform bindings can be kept as constants; a float or reference binding is
            // marked animated even if its clip holds it constant.
            if (!IsSetTransformBinding(binding) || !constantFits)
                bound.state = 3;
            else if (bound.state == 0)
            {
                // The first constant clip stores its values, and later clips must match them bit
                // for bit or the binding becomes animated. State 3 is final, as no branch leads
                // back from it. A clip that lacks the binding does not change its state.
                bound.state = 2;
                std::memcpy(bound.values, constants + (curve - animated), n * sizeof(float));
            }
            else if (bound.state == 2 && std::memcmp(bound.values, constants + (curve - animated), n * sizeof(float)) != 0)
                bound.state = 3;
            curve += n;
        }
    }

    // Animated first, then constant; classify and fill the lists.
    std::vector<SetBindingMap::iterator> order;
    // Every entry has state 2 or 3 by now, so two passes take them all, each in map order. The map
    // gets no further insertions, and the stored iterators stay valid.
    for (int pass : {3, 2})
        for (auto it = map.begin(); it != map.end(); ++it)
            if (it->second.state == pass)
                order.push_back(it);
    std::vector<GenericBinding> floats, pptrs;
    std::vector<TransformBinding> transforms;
    std::vector<float> constantValues;
    size_t nonConstant = 0;
    int counts[11] = {};
    for (auto it : order)
    {
        const GenericBinding& b = it->first;
        BoundIndex& bound = it->second;
        if (IsSetTransformBinding(b))
        {
            bound.type = b.attribute == 1 ? kValuePosition : b.attribute == 2 ? kValueQuaternion : kValueScale;
            bound.curveCount = SetBindingCurveCount(b);
            transforms.push_back(TransformBinding{b.path, b.attribute});
            // Animated transforms come first, so this ends as their count and marks where the
            // constant ones begin. Constant values are packed without gaps: a constant position
            // followed by a constant rotation takes floats 0 to 2 and 3 to 6.
            if (bound.state == 3)
                nonConstant = transforms.size();
            else
                constantValues.insert(constantValues.end(), bound.values, bound.values + bound.curveCount);
        }
        else if (b.isPPtrCurve)
        {
            bound.type = kValueInt;
            bound.curveCount = 1;
            pptrs.push_back(b);
        }
        else if (VeltoEngine::Animation::IsMuscleBinding(b))
        {
            // Muscle curves get no value index, but their curve count must be set because the
            // per-clip pass below adds it to its curve counter.
            bound.type = kValueNone;
            bound.curveCount = 1;
            continue;
        }
        else
        {
            bound.type = kValueFloat;
            bound.curveCount = 1;
            floats.push_back(b);
        }
        // Each type counts from 0: two positions and a rotation get 0, 1 and 0.
        bound.index = counts[bound.type]++;
    }

    // Per clip: value index → clip curve index.
    for (uint32_t j = 0; j < set->m_ClipCount; ++j)
    {
        const Clip* clip = ClipOf(clips[j]);
        if (clip == nullptr)
            continue;
        AnimationSetClip& entry = set->m_ClipConstant[j];
        const int typeOfSlot[kClipBindingArrayCount] = {kValuePosition, kValueQuaternion, kValueScale, kValueFloat, kValueInt};
        for (int s = 0; s < kClipBindingArrayCount; ++s)
        {
            const int n = counts[typeOfSlot[s]];
            entry.m_BindingArrays[s] = n ? alloc.ConstructArray<int32_t>(static_cast<size_t>(n)) : nullptr;
            entry.m_BindingCounts[s] = entry.m_BindingArrays[s] ? static_cast<uint32_t>(n) : 0;
            // An entry left at -1 means that this clip has no curve for the value. If the
            // allocation failed, the count is 0 and nothing is filled.
            std::fill(entry.m_BindingArrays[s], entry.m_BindingArrays[s] + entry.m_BindingCounts[s], -1);
        }
        int curve = 0;
        int used = 0;
        for (const GenericBinding& binding : *clips[j].bindings)
        {
            // The lookup always succeeds, because the first pass inserted every binding of each
            // usable clip.
            const BoundIndex& bound = map.find(binding)->second;
            const int slot = ClipArraySlot(bound.type);
            // Stores the first curve of the binding. A clip that binds a position, a rotation and
            // a float has them at curves 0, 3 and 7.
            if (slot >= 0 && bound.index >= 0 && static_cast<uint32_t>(bound.index) < entry.m_BindingCounts[slot])
                entry.m_BindingArrays[slot][bound.index] = curve;
            curve += bound.curveCount;
            // Marks the end of the last animated binding, so constant curves after it are left
            // out: an animated position followed by a constant rotation gives 3, not 7.
            if (bound.state == 3)
                used = curve;
        }
        // Curves that the muscle clip refers to must be covered too. An index of -1 gives 0 and
        // changes nothing.
        for (int32_t index : clips[j].muscle->m_IndexArray)
            used = std::max(used, index + 1);
        entry.m_TotalUsedCurveCount = used;
    }

    // The value array constant: floats, references, then transforms.
    const uint32_t valueCount = static_cast<uint32_t>(floats.size() + pptrs.size() + transforms.size());
    ValueArrayConstant* values = CreateValueArrayConstant(kValueFloat, valueCount, alloc);
    // Filled only when the array has the full size, as the loops below write valueCount entries
    // without further checks.
    if (values && values->m_Count == valueCount)
    {
        ValueConstant* v = values->m_ValueArray.Get();
        uint32_t k = 0;
        for (size_t i = 0; i < floats.size(); ++i, ++k)
            v[k].m_ID = floats[i].attribute, v[k].m_Type = kValueFloat, v[k].m_Index = static_cast<uint32_t>(i);
        for (size_t i = 0; i < pptrs.size(); ++i, ++k)
            v[k].m_ID = pptrs[i].attribute, v[k].m_Type = kValueInt, v[k].m_Index = static_cast<uint32_t>(i);
        // Counting again per type in list order gives each transform the same index that
        // bound.index received, which the clip arrays rely on.
        int perType[3] = {};
        for (const TransformBinding& t : transforms)
        {
            const int slot = t.bindType == 1 ? 0 : t.bindType == 2 ? 1 : 2;
            v[k].m_ID = t.path;
            v[k].m_Type = slot == 0 ? kValuePosition : slot == 1 ? kValueQuaternion : kValueScale;
            v[k].m_Index = static_cast<uint32_t>(perType[slot]++);
            ++k;
        }
    }
    set->m_DynamicFullValuesConstant = values;

    // Layer masks: everything without a skeleton mask; floats always; others by a weighted path.
    for (uint32_t l = 0; l < set->m_LayerCount && values; ++l)
    {
        ValueArrayMask* mask = CreateValueArrayMask(values, alloc);
        set->m_DynamicValuesMaskArray[l] = mask;
        if (mask == nullptr)
            continue;
        const LayerConstant* layer = constant->m_LayerArray[l].Get();
        const SkeletonMask* skeletonMask = layer && !layer->m_SkeletonMask.IsNull() ? layer->m_SkeletonMask.Get() : nullptr;
        // A mask with no entries is treated like no mask. When there is no mask, included starts
        // true and the loop below never touches the null pointer.
        const bool all = skeletonMask == nullptr || skeletonMask->m_Count == 0;
        const ValueConstant* v = values->m_ValueArray.Get();
        for (uint32_t k = 0; k < values->m_Count; ++k)
        {
            bool included = all || v[k].m_Type == kValueFloat;
            for (uint32_t e = 0; !included && e < skeletonMask->m_Count; ++e)
                included = skeletonMask->m_Data[e].m_Weight > 0 && skeletonMask->m_Data[e].m_PathHash == v[k].m_ID;
            // Flags are stored per value type, so the index used is the one within the type, not
            // the position k.
            bool* flags = v[k].m_Type == kValueFloat      ? mask->m_FloatValues.Get()
                          : v[k].m_Type == kValueInt      ? mask->m_IntValues.Get()
                          : v[k].m_Type == kValuePosition ? mask->m_PositionValues.Get()
                          : v[k].m_Type == kValueQuaternion ? mask->m_QuaternionValues.Get()
                                                            : mask->m_ScaleValues.Get();
            if (flags)
                flags[v[k].m_Index] = included;
        }
    }

    // Animator value curves drive the controller's parameters of the same name.
    const ValueArrayConstant* parameters = constant->m_Values.IsNull() ? nullptr : constant->m_Values.Get();
    for (size_t i = 0; i < floats.size() && parameters; ++i)
        if (floats[i].classID == kSetAnimatorClassID)
        {
            // Links parameter k to float value i: if float 3 matches parameter 1, entry 1 becomes
            // 3. Floats that match no parameter are skipped.
            const int32_t k = FindValueIndex(parameters, floats[i].attribute);
            if (k >= 0 && static_cast<uint32_t>(k) < set->m_AdditionalCount)
                set->m_AdditionalIndexArray[k] = static_cast<int32_t>(i);
        }
    const int32_t gravity = values ? FindValueIndex(values, kinemor::CRCKey(kinemor::eGravityWeight)) : -1;
    // Turns the position in the whole value array into the index within the value's type; -1 means
    // that no clip binds the value.
    set->m_GravityWeightIndex = gravity >= 0 ? static_cast<int32_t>(values->m_ValueArray[gravity].m_Index) : -1;

    AnimationSetBindings* result = alloc.Construct<AnimationSetBindings>();
    if (result == nullptr)
    {
        // Until the record exists nothing else owns the set, so it is released here.
        DestroyAnimationSet(set, alloc);
        return nullptr;
    }
    result->animationSet = set;
    result->genericBindings = CopyOut(floats, alloc);
    // Each size follows its pointer, so a failed copy reads as an empty list instead of a null
    // array with a nonzero size.
    result->genericBindingsSize = result->genericBindings ? floats.size() : 0;
    result->genericPPtrBindings = CopyOut(pptrs, alloc);
    result->genericPPtrBindingsSize = result->genericPPtrBindings ? pptrs.size() : 0;
    result->transformBindings = CopyOut(transforms, alloc);
    result->transformBindingsSize = result->transformBindings ? transforms.size() : 0;
    // The first nonConstant entries are animated; the rest take their values, in the same order,
    // from constantCurveValues.
    result->transformBindingsNonConstantSize = result->transformBindings ? nonConstant : 0;
    result->constantCurveValues = CopyOut(constantValues, alloc);
    result->constantCurveValueCount = result->constantCurveValues ? constantValues.size() : 0;
    return result;
}

AnimationSetBindings* CreateAnimationSetBindings(const kinemor::animation::ControllerConstant* constant,
                                                 const AnimationClipVector& clips, kinemor::memory::Allocator& alloc)
{
    return s_CreateBindings(constant, clips, alloc);
}

void DestroyAnimationSetBindings(AnimationSetBindings* bindings, kinemor::memory::Allocator& alloc)
{
    if (bindings)
        s_DestroyBindings(bindings, alloc);
}

void SetAnimationSetBindingsBuilder(CreateAnimationSetBindingsFunction* create, DestroyAnimationSetBindingsFunction* destroy)
{
    // Both functions must be given; passing only one restores both defaults, so a custom creator
    // is never paired with the default destroyer or the reverse.
    s_CreateBindings = create && destroy ? create : &CreateDefaultBindings;
    s_DestroyBindings = create && destroy ? destroy : &DestroyBuiltBindings;
}
