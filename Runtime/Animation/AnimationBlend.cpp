// Animation: sampling: checking and rebuilding the bound curves, sorting the states, the active-state
// masks, per-curve weights by layer, and the optimized and generic blends into the bound targets.
//
// Sections: sampling · rebinding · active states and weights · blending
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Animation/Animation.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/MonoScript.h"

// ---- sampling -------------------------------------------------------------------------------------

bool Animation::ValidateBoundCurves()
{
    // Resolves each slot's instance ID again and compares it with the pointer stored in the slot,
    // so a destroyed target, or another object now found under its ID, is noticed before a blend
    // writes through targetAddress. A slot with ID 0 counts as null and matches a null
    // targetObject.
    for (const BoundCurveDeprecated& slot : m_BoundCurves)
    {
        Object* live = slot.targetInstanceID != 0 ? Object::IDToPointerNoThreadCheck(slot.targetInstanceID) : nullptr;
        if (live != slot.targetObject)
        {
            // One mismatch drops the whole array: the states' curve arrays use the same slot
            // indices, so a single slot cannot be taken out without shifting the others. The dirty
            // bit then asks for a full rebind.
            m_BoundCurves.clear();
            m_DirtyMask |= kRebindCurves;
            return false;
        }
    }
    return true;
}

void Animation::SampleWithBlend(bool generic)
{
    // The states' own dirty bits are merged into the component's mask and cleared, so a change is
    // handled once. SampleInternal looks at the component's mask alone.
    for (AnimationState* state : m_AnimationStates)
    {
        m_DirtyMask |= state->GetDirtyMask();
        state->ClearDirtyMask();
    }
    SampleInternal(generic);
}

void Animation::SampleInternal(bool forceGeneric)
{
    // The result can be ignored because a failed check sets kRebindCurves, which the next test
    // picks up. The check therefore has to stay ahead of that test.
    ValidateBoundCurves();
    if (m_DirtyMask & kRebindCurves)
        RebuildStateForEverything();
    // Rebinding and sorting both reset m_ActiveStateCount, so they must be done before
    // RebuildBoundStateMask decides whether the old masks still hold.
    if (m_DirtyMask & kResortStates)
        SortAnimationStates();
    if (m_BoundCurves.empty())
        return;
    // The mask rebuild stands left of the || so that it runs even when the generic blend is
    // forced, which keeps the masks current for the next optimized sample.
    if (!RebuildBoundStateMask() || forceGeneric)
    {
        m_LastBlendGeneric = true;
        BlendGeneric();
    }
    else if (m_ActiveStateCount != 0)
    {
        m_LastBlendGeneric = false;
        BlendOptimized();
    }
    // The blends store positions, rotations and scales straight through the slot addresses, so the
    // transforms are told afterwards, once the last value is in place. This also happens when no
    // state was active.
    SendTransformChangedToCachedTransform();
}

void Animation::SendTransformChangedToCachedTransform()
{
    const int mask = m_AnimatedTransformMask | (m_AnimatePhysics ? 16 : 0);
    for (Transform* root : m_AnimatedRoots)
        root->SendTransformChanged(mask);
}

// ---- rebinding ------------------------------------------------------------------------------------

namespace
{
CurveID MakeKey(const char* path, int classID, const char* attribute, MonoScript* script)
{
    // The key borrows the path and attribute pointers, so it is valid only while the clip's curve
    // strings stay unchanged. The hash is computed here because the lookup's hash function just
    // returns the stored value.
    CurveID key(path, classID, attribute, script, 0);
    key.CalculateHash();
    return key;
}

void InsertAnimationClipCurveIDs(CurveIDLookup& lookup, AnimationClip& clip)
{
    // Equal keys from different clips share one index, so two clips that rotate the same path end
    // up in one slot and can be blended. The class and attribute names must match those used when
    // the curves are assigned in RebuildStateForEverything, or the later find misses.
    for (AnimationClip::QuaternionCurve& curve : clip.GetRotationCurves())
        AnimationBinder::InsertCurveIDIntoLookup(lookup, MakeKey(curve.path.c_str(), kTransformClassID, "m_LocalRotation", nullptr));
    for (AnimationClip::Vector3Curve& curve : clip.GetPositionCurves())
        AnimationBinder::InsertCurveIDIntoLookup(lookup, MakeKey(curve.path.c_str(), kTransformClassID, "m_LocalPosition", nullptr));
    for (AnimationClip::Vector3Curve& curve : clip.GetScaleCurves())
        AnimationBinder::InsertCurveIDIntoLookup(lookup, MakeKey(curve.path.c_str(), kTransformClassID, "m_LocalScale", nullptr));
    for (AnimationClip::FloatCurve& curve : clip.GetFloatCurves())
        AnimationBinder::InsertCurveIDIntoLookup(
            lookup, MakeKey(curve.path.c_str(), curve.classID, curve.attribute.c_str(), curve.script.Resolve()));
}

// Which curve types a slot of each kind samples; a curve of another type (a float curve named like a
// transform member) is not assigned, so the blend never reads a curve as the wrong type.
enum CurveType { kFloatCurve, kVector3Curve, kQuaternionCurve };

bool KindTakes(int kind, CurveType type)
{
    switch (kind)
    {
    case kTargetUnbound: return false;
    case kTargetTransformPosition:
    case kTargetTransformScale: return type == kVector3Curve;
    case kTargetTransformRotation: return type == kQuaternionCurve;
    // The remaining kinds, such as bool, blend shape and material, are all driven by float curves.
    default: return type == kFloatCurve;
    }
}

void AssignBoundCurve(const CurveIDLookup& lookup, const BoundCurves& bound, const CurveID& key, AnimationState& state,
                      void* curve, CurveType type)
{
    // The index found for the key addresses both the bound slots and the state's curve array, so
    // it is checked against both sizes. A curve that fails a check is left out, and HasCurve later
    // decides whether the state takes part in that slot.
    CurveIDLookup::const_iterator found = lookup.find(key);
    if (found == lookup.end() || found->second >= bound.size() || static_cast<int>(found->second) >= state.GetCurveCount())
        return;
    if (KindTakes(bound[found->second].GetKind(), type))
        state.GetCurves()[found->second] = curve;
}
} // namespace

void Animation::RebuildStateForEverything()
{
    // The lookup lives only for this rebuild, since its keys point into the clips' strings. What
    // survives is the index: slot j of m_BoundCurves and entry j of a state's curves mean the same
    // key.
    CurveIDLookup lookup;
    AnimationBinder::InitCurveIDLookup(lookup);
    Velto::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject ? gameObject->QueryComponentTransform() : nullptr;
    if (transform)
    {
        // The keys of all clips go in first, because the binder makes one slot per key and the
        // states' arrays are sized by the final count. Curves with too few keys still take up an
        // index here.
        for (AnimationState* state : m_AnimationStates)
            if (AnimationClip* clip = state->GetClip())
                InsertAnimationClipCurveIDs(lookup, *clip);
        AnimationBinder& binder = GetAnimationBinder();
        binder.BindCurves(lookup, *transform, m_BoundCurves, m_AnimatedRoots, m_AnimatedTransformMask);
        AnimationBinder::RemoveUnboundCurves(lookup, m_BoundCurves);

        const int count = static_cast<int>(lookup.size());
        for (AnimationState* state : m_AnimationStates)
        {
            // The old curve pointers are dropped before the clip is looked at, so a state that
            // lost its clip does not keep pointers into it.
            state->CleanupCurves();
            state->AllocateCurves(count);
            AnimationClip* clip = state->GetClip();
            if (clip == nullptr)
                continue;
            // A curve of fewer than two keys does not animate.
            for (AnimationClip::QuaternionCurve& c : clip->GetRotationCurves())
                if (c.curve.GetKeyCount() >= 2)
                    AssignBoundCurve(lookup, m_BoundCurves, MakeKey(c.path.c_str(), kTransformClassID, "m_LocalRotation", nullptr),
                                     *state, &c.curve, kQuaternionCurve);
            for (AnimationClip::Vector3Curve& c : clip->GetPositionCurves())
                if (c.curve.GetKeyCount() >= 2)
                    AssignBoundCurve(lookup, m_BoundCurves, MakeKey(c.path.c_str(), kTransformClassID, "m_LocalPosition", nullptr),
                                     *state, &c.curve, kVector3Curve);
            for (AnimationClip::Vector3Curve& c : clip->GetScaleCurves())
                if (c.curve.GetKeyCount() >= 2)
                    AssignBoundCurve(lookup, m_BoundCurves, MakeKey(c.path.c_str(), kTransformClassID, "m_LocalScale", nullptr),
                                     *state, &c.curve, kVector3Curve);
            for (AnimationClip::FloatCurve& c : clip->GetFloatCurves())
                if (c.curve.GetKeyCount() >= 2)
                    AssignBoundCurve(lookup, m_BoundCurves,
                                     MakeKey(c.path.c_str(), c.classID, c.attribute.c_str(), c.script.Resolve()), *state,
                                     &c.curve, kFloatCurve);
        }
    }
    // Zero makes RebuildBoundStateMask refill the stateMask of the new slots as soon as a state is
    // active, even if the same states were active before.
    m_ActiveStateCount = 0;
    m_DirtyMask &= ~static_cast<uint32_t>(kRebindCurves);
}

void Animation::SortAnimationStates()
{
    // Higher layers first; on equal layers the name that compares greater byte-wise.
    std::stable_sort(m_AnimationStates.begin(), m_AnimationStates.end(), [](const AnimationState* a, const AnimationState* b) {
        // The order matters to CalculateWeights, which walks the states once and hands the weight
        // left by one group to the next, so higher layers must come first.
        if (a->GetLayer() != b->GetLayer())
            return a->GetLayer() > b->GetLayer();
        return std::strcmp(a->GetName().c_str(), b->GetName().c_str()) > 0;
    });
    m_DirtyMask &= ~static_cast<uint32_t>(kResortStates);
    // Mask bit k stands for the k-th active state, so a new order invalidates the stored masks.
    m_ActiveStateCount = 0;
}

// ---- active states and weights --------------------------------------------------------------------

namespace
{
bool IsActiveState(const AnimationState& state)
{
    // The limit keeps states with practically no weight out of the blend; a weight of exactly
    // 0.0001f counts as inactive.
    return state.GetClip() != nullptr && state.IsEnabled() && state.GetWeight() > 0.0001f;
}

bool HasCurve(const AnimationState& state, int slot)
{
    // The count is tested first, so a state whose array is shorter than the slot index is treated
    // as having no curve.
    return slot < state.GetCurveCount() && state.GetCurves()[slot] != nullptr;
}

// One weight per state for one curve: layer groups share what the higher groups leave, and the weights
// are normalized to sum to 1 (or all 0).
template<bool kUseMask>
void CalculateWeights(AnimationState* const* states, int count, int slot, uint32_t mask, float* weights, int* groups,
                      float* groupSums)
{
    int group = 0;
    int previousLayer = count ? states[0]->GetLayer() : 0;
    groupSums[0] = 0;
    for (int k = 0; k < count; ++k)
    {
        const AnimationState& state = *states[k];
        // With the mask, bit k belongs to states[k], so the caller must pass the same array the
        // masks were built from. Without it, activity and the curve are tested here and the mask
        // argument is ignored.
        const bool included = kUseMask ? (mask & (1u << k)) != 0 : IsActiveState(state) && HasCurve(state, slot);
        if (included)
        {
            if (state.GetLayer() != previousLayer)
                groupSums[++group] = 0;
            groupSums[group] += state.GetWeight();
            weights[k] = state.GetWeight();
            groups[k] = group;
        }
        else
        {
            weights[k] = 0;
            groups[k] = 0;
        }
        previousLayer = state.GetLayer();
    }
    float remaining = 1;
    for (int g = 0; g <= group; ++g)
    {
        // A group whose weights sum to more than 1 is scaled down to exactly what is left, while a
        // smaller sum keeps its weights and passes the rest on. For example, 0.6 in a high layer
        // and 0.8 in a lower one give factors 1 and 0.4, hence weights 0.6 and 0.32.
        const float factor = remaining / std::max(groupSums[g], 1.0f);
        remaining = remaining - remaining * groupSums[g];
        // A sum above 1 makes the remainder negative, for example 1 - 1.5 = -0.5, and lower groups
        // then get nothing. The negated test also turns a NaN into 0.
        if (!(remaining > 0))
            remaining = 0;
        // From here on the array holds the group's factor instead of its sum.
        groupSums[g] = factor;
    }
    float total = 0;
    for (int k = 0; k < count; ++k)
    {
        weights[k] *= groupSums[groups[k]];
        total += weights[k];
    }
    // In the example above the total is 0.92, giving about 0.65 and 0.35. A lone state of weight
    // 0.5 ends up at 1, so a written target gets the full curve value and is not mixed with its
    // old one.
    for (int k = 0; k < count; ++k)
        weights[k] = total > 0.0001f ? weights[k] / total : 0.0f;
}
} // namespace

bool Animation::RebuildBoundStateMask()
{
    // Gathers the active states in list order and recomputes the slot masks only when that set
    // differs from the last one. False means the fixed array filled up while states were left in
    // the list, active or not, and sends the caller to the generic blend.
    bool changed = false;
    int count = 0;
    const size_t stateCount = m_AnimationStates.size();
    for (size_t i = 0; i < stateCount; ++i)
    {
        AnimationState* state = m_AnimationStates[i];
        if (!IsActiveState(*state))
            continue;
        // The entry still holds the state of the previous call, so it must be compared before it
        // is overwritten.
        if (m_ActiveStates[count] != state)
            changed = true;
        m_ActiveStates[count++] = state;
        if (count == kMaxActiveStates)
        {
            if (i + 1 < stateCount)
            {
                // The array no longer matches the masks: force a rebuild next time.
                m_ActiveStateCount = 0;
                return false;
            }
            break;
        }
    }
    // The count is needed too: if the last active state drops out, the remaining entries all match
    // and changed stays false.
    if (!changed && count == m_ActiveStateCount)
        return true;
    m_ActiveStateCount = count;
    for (size_t j = 0; j < m_BoundCurves.size(); ++j)
    {
        uint32_t mask = 0;
        // A mask has 32 bits, so kMaxActiveStates must not exceed 32.
        for (int k = 0; k < count; ++k)
            if (HasCurve(*m_ActiveStates[k], static_cast<int>(j)))
                mask |= 1u << k;
        m_BoundCurves[j].stateMask = mask;
    }
    return true;
}

// ---- blending -------------------------------------------------------------------------------------

void Animation::BlendSlot(BoundCurveDeprecated& slot, int slotIndex, AnimationState* const* states, const float* weights,
                          int count, Object*& awakeTarget)
{
    // Callers pass only states that have a curve in this slot, since the curve pointers are used
    // without a null check. The casts below rely on KindTakes having matched the curve type to the
    // slot kind.
    const int kind = slot.GetKind();
    if (kind == kTargetTransformPosition || kind == kTargetTransformScale)
    {
        Vector3f sum(0, 0, 0);
        for (int k = 0; k < count; ++k)
        {
            AnimationCurveTpl<Vector3f>& curve = *static_cast<AnimationCurveTpl<Vector3f>*>(states[k]->GetCurves()[slotIndex]);
            sum += curve.EvaluateClamp(states[k]->GetWrappedTime()) * weights[k];
        }
        *static_cast<Vector3f*>(slot.targetAddress) = sum;
        if (kind == kTargetTransformScale)
            static_cast<Transform*>(slot.targetObject)->RecalculateTransformType();
    }
    else if (kind == kTargetTransformRotation)
    {
        Quaternionf sum(0, 0, 0, 0);
        for (int k = 0; k < count; ++k)
        {
            AnimationCurveTpl<Quaternionf>& curve =
                *static_cast<AnimationCurveTpl<Quaternionf>*>(states[k]->GetCurves()[slotIndex]);
            Quaternionf q = curve.EvaluateClamp(states[k]->GetWrappedTime());
            // A quaternion and its negative are the same rotation, but summed with equal weights
            // they would cancel out. Each one is flipped to the side of the sum so far; the first
            // meets a zero sum and is never flipped.
            if (Dot(q, sum) < 0)
                q = -q;
            q *= weights[k];
            sum += q;
        }
        // A weighted sum of unit quaternions is generally shorter than 1, so it is normalized. A
        // sum near zero has no usable direction and becomes the identity instead of being divided
        // by almost nothing.
        const float length = Magnitude(sum);
        if (length < 0.00001f)
            sum = Quaternionf::identity();
        else
            sum /= length;
        *static_cast<Quaternionf*>(slot.targetAddress) = sum;
    }
    else
    {
        float sum = 0;
        for (int k = 0; k < count; ++k)
        {
            AnimationCurveTpl<float>& curve = *static_cast<AnimationCurveTpl<float>*>(states[k]->GetCurves()[slotIndex]);
            sum += curve.EvaluateClamp(states[k]->GetWrappedTime()) * weights[k];
        }
        if (kind == kTargetFloat || kind == kTargetBool)
        {
            // Consecutive slots of one object wake it once.
            if (awakeTarget && awakeTarget != slot.targetObject)
                awakeTarget->AwakeFromLoad(static_cast<AwakeFromLoadMode>(16));
            // The object is only remembered here and woken when a float or bool slot of another
            // object follows, or by the caller after the loop. For slots on A, A, B, object A is
            // woken once when B is reached, after both its values are written.
            awakeTarget = slot.targetObject;
        }
        AnimationBinder::SetFloatValue(slot, sum);
    }
}

void Animation::BlendOptimized()
{
    const int count = m_ActiveStateCount;
    float weights[kMaxActiveStates];
    int groups[kMaxActiveStates];
    float groupSums[kMaxActiveStates + 1];
    AnimationState* contributing[kMaxActiveStates];
    float contributingWeights[kMaxActiveStates];
    Object* awakeTarget = nullptr;
    bool haveWeights = false;
    uint32_t lastMask = 0;
    for (size_t j = 0; j < m_BoundCurves.size(); ++j)
    {
        BoundCurveDeprecated& slot = m_BoundCurves[j];
        const uint32_t mask = slot.stateMask;
        // A slot without contributing states is not written, so its target keeps its value.
        if (mask == 0 || slot.GetKind() == kTargetUnbound)
            continue;
        // In mask mode the weights depend only on the mask and the active states, so neighbouring
        // slots with equal masks reuse them.
        if (!haveWeights || mask != lastMask)
        {
            CalculateWeights<true>(m_ActiveStates, count, static_cast<int>(j), mask, weights, groups, groupSums);
            lastMask = mask;
            haveWeights = true;
        }
        // Packs the contributing states without gaps: mask binary 101 yields states 0 and 2 at
        // positions 0 and 1.
        int n = 0;
        for (int k = 0; k < count; ++k)
            if (mask & (1u << k))
            {
                contributing[n] = m_ActiveStates[k];
                contributingWeights[n++] = weights[k];
            }
        BlendSlot(slot, static_cast<int>(j), contributing, contributingWeights, n, awakeTarget);
    }
    // BlendSlot leaves the last object pending, so it is woken here.
    if (awakeTarget)
        awakeTarget->AwakeFromLoad(static_cast<AwakeFromLoadMode>(16));
}

void Animation::BlendGeneric()
{
    const int count = static_cast<int>(m_AnimationStates.size());
    // One buffer holds three arrays: count weights, count + 1 group sums and count contributing
    // weights. The pointers are taken after the resize, which may move the buffer.
    m_ScratchWeights.resize(static_cast<size_t>(count) * 3 + 1);
    float* weights = m_ScratchWeights.data();
    float* groupSums = weights + count;
    float* contributingWeights = groupSums + count + 1;
    std::vector<int> groups(static_cast<size_t>(count));
    m_ScratchStates.resize(static_cast<size_t>(count));
    Object* awakeTarget = nullptr;
    for (size_t j = 0; j < m_BoundCurves.size(); ++j)
    {
        BoundCurveDeprecated& slot = m_BoundCurves[j];
        if (slot.GetKind() == kTargetUnbound)
            continue;
        // Weights are computed anew for each bound slot, because which states have a curve can
        // differ from slot to slot and no mask is available to compare.
        CalculateWeights<false>(m_AnimationStates.data(), count, static_cast<int>(j), 0, weights, groups.data(), groupSums);
        int n = 0;
        // States whose share is negligible, such as those below a layer that used up all the
        // weight, are not evaluated.
        for (int k = 0; k < count; ++k)
            if (HasCurve(*m_AnimationStates[k], static_cast<int>(j)) && weights[k] > 0.0001f)
            {
                m_ScratchStates[n] = m_AnimationStates[k];
                contributingWeights[n++] = weights[k];
            }
        if (n != 0)
            BlendSlot(slot, static_cast<int>(j), m_ScratchStates.data(), contributingWeights, n, awakeTarget);
    }
    if (awakeTarget)
        awakeTarget->AwakeFromLoad(static_cast<AwakeFromLoadMode>(16));
}
