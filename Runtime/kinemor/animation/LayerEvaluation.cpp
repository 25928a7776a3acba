// Layer evaluation and blending.
#include "Runtime/kinemor/animation/LayerEvaluation.h"

#include <algorithm>
#include <cmath>

#include "Runtime/kinemor/animation/AvatarConstant.h"
#include "Runtime/kinemor/animation/ClipMuscle.h"
#include "Runtime/kinemor/animation/ClipSampling.h"
#include "Runtime/kinemor/animation/FootStabilization.h"
#include "Runtime/kinemor/animation/MotionBlend.h"
#include "Runtime/kinemor/math/LinearScaleBlend.h"
#include "Runtime/kinemor/math/XformOps.h"
#include "Runtime/kinemor/skeleton/SkeletonPoseOps.h"

namespace kinemor
{
namespace animation
{
namespace
{
// The values index the binding count and binding array tables of a clip record, so their order
// must match the order of those tables.
enum BindingSlot
{
    kSlotPosition,
    kSlotQuaternion,
    kSlotScale,
    kSlotFloat,
    kSlotInt,
};

// There is no range check; callers pass a curve number that CurveOf returned as 0 or higher, plus
// the component's offset.
float CurveAt(const ClipOutput& out, int32_t curve) { return out.m_CurveValues[curve]; }

// -1 means the clip does not drive value `i`, either because the table is missing or too short or
// because the table itself says so.
int32_t CurveOf(const AnimationSetClip& bindings, int slot, uint32_t i)
{
    return i < bindings.m_BindingCounts[slot] && bindings.m_BindingArrays[slot] ? bindings.m_BindingArrays[slot][i] : -1;
}

// Everything one layer evaluation reads and writes.
struct LayerContext
{
    // The members are references and plain pointers that own nothing; the context lives on the
    // stack of EvaluateAvatarLayers for one call.
    const ControllerBindingConstant& binding;
    const AvatarInput& input;
    AvatarMemory& memory;
    AvatarWorkspace& workspace;
    AnimationSetMemory& setMemory;
    const AvatarConstant* avatar;
    const AnimationSet* set;
    const ValueArray& defaults;
    // Both flags are worked out once per evaluation and can be true together; several steps below
    // then take the human path first.
    bool human;
    bool rootMotion;
};

bool Human(const AvatarConstant* avatar) { return avatar && avatar->IsHuman(); }

// The clips of one state for motion set `m` into consecutive slots from `n`.
void EvaluateBlendNode(LayerContext& c, uint32_t layerIndex, const LayerConstant&, bool additive,
                       const statemachine::StateOutput& state, uint32_t motionSet, uint32_t& n, float stateWeight,
                       AvatarOutput* output, ControllerWorkspace& cw)
{
    // `n` stays unchanged, so a state without clip lists uses no slot.
    if (state.m_MotionSetClipLists == nullptr)
        return;
    const statemachine::MotionSetClipList& list = state.m_MotionSetClipLists[motionSet];
    BlendingStateArray& slots = *cw.m_SlotBlending;
    // `n` is shared by the calls for the current and the next state, which packs their clips back
    // to back. A clip skipped by `continue` takes no slot, and clips beyond the slot count are
    // dropped.
    for (uint32_t k = 0; k < list.m_Count && n < slots.m_Size; ++k)
    {
        const uint32_t clipIndex = list.m_ClipIndex[k];
        if (c.set == nullptr || clipIndex >= c.set->m_ClipCount)
            continue;
        const AnimationSetClip& record = c.set->m_ClipConstant[clipIndex];
        ClipMemory* clipMemory = clipIndex < c.setMemory.m_ClipCount ? c.setMemory.m_ClipMemory[clipIndex] : nullptr;
        if (record.m_Clip == nullptr || clipMemory == nullptr || c.setMemory.m_ClipOutput == nullptr)
            continue;
        const ClipMuscleConstant& clip = *record.m_Clip;
        MotionOutput* motion = slots.m_MotionBlending ? slots.m_MotionBlending[n] : nullptr;
        human::HumanPose* pose = slots.m_HumanPoseBlending ? slots.m_HumanPoseBlending[n] : nullptr;

        ClipMuscleInput muscleInput;
        muscleInput.m_Time = state.m_StateNormalizedTime;
        muscleInput.m_PreviousTime = state.m_StatePreviousNormalizedTime;
        muscleInput.m_Mirror = list.m_Mirror[k];
        muscleInput.m_Reverse = list.m_Reverse[k];
        muscleInput.m_CycleOffset = list.m_CycleOffset[k];
        // The pass at the previous time runs with a neutral target; the input's target is set
        // further down, just before the pose is evaluated.
        muscleInput.m_TargetIndex = 0;
        muscleInput.m_TargetTime = 1;
        if ((c.human || c.rootMotion) && motion)
        {
            // This comes before the sampling at the current time. Both work on the same clip
            // memory, whose cache is built for forward playback.
            if (c.human)
                EvaluateClipMusclePrevTime(clip, muscleInput, *motion, *clipMemory);
            else
                EvaluateClipRootMotionDeltaX(clip, muscleInput, *motion, *clipMemory);
        }

        // For layer 0 the first clip samples straight into the output's values, which saves a copy
        // when it is the sole clip at full weight. BlendDynamicStates relies on this choice, so
        // the two must change together.
        ValueArray& values = output && n == 0 ? *output->m_Values : *slots.m_DynamicValuesBlending[n];
        float normalized = 0, cycle = 0;
        const float cycleOffset = clip.m_CycleOffset + list.m_CycleOffset[k];
        const float time = ComputeClipTime(state.m_StateNormalizedTime, clip.m_StartTime, clip.m_StopTime, cycleOffset,
                                           clip.m_LoopTime, list.m_Reverse[k], normalized, cycle);
        ClipInput clipInput;
        clipInput.m_Time = time;
        // The clip output is one buffer shared by the clips of the set, so its curves must be used
        // before the next pass of the loop overwrites them.
        if (!clip.m_Clip.IsNull())
            EvaluateClip(*clip.m_Clip, clipInput, *clipMemory, *c.setMemory.m_ClipOutput);
        ValuesFromClip(c.defaults, *c.setMemory.m_ClipOutput, record, values, *cw.m_ClipWriteMask);
        // The clip mask is rewritten for each clip while the layer mask gathers the union: a value
        // counts as written once one of the layer's clips drives it.
        OrValueMask(cw.m_LayerWriteMask, cw.m_ClipWriteMask);
        const bool loopPose = clip.m_LoopTime && clip.m_LoopBlend;
        // The start values are needed to subtract from an additive clip, and start and stop
        // together to close a looping pose. The clip mask must already be filled, as it selects
        // which deltas are read.
        if (additive || loopPose)
            DeltasFromClip(clip, record, *cw.m_ClipWriteMask, *cw.m_ClipFirstValues, *cw.m_ClipLastValues);

        if ((c.human || c.rootMotion) && motion)
        {
            if (c.human && pose)
            {
                muscleInput.m_TargetIndex = std::clamp(c.input.m_TargetIndex, 0, 5);
                muscleInput.m_TargetTime = c.input.m_TargetTime;
                EvaluateClipMuscle(clip, muscleInput, c.setMemory.m_ClipOutput->m_CurveValues, *motion, *pose, *clipMemory);
                // An additive pose is stored as its difference from the clip's reference pose, so
                // that pose has to be mirrored in the same way as the clip.
                if (additive && c.workspace.m_ReferencePose && !clip.m_ValueArrayDelta.IsNull())
                {
                    human::HumanPose& reference = *c.workspace.m_ReferencePose;
                    GetHumanPose(clip, clip.m_ValueArrayDelta.Get(), reference);
                    if (list.m_Mirror[k])
                        human::HumanPoseMirror(reference, reference);
                    // The motion is folded into the root before the subtraction because it is
                    // cleared below and would otherwise be missing from the difference.
                    pose->m_RootX = math::xformMul(motion->m_MotionX, pose->m_RootX);
                    human::HumanPoseSub(*pose, *pose, reference);
                    for (human::HumanGoal& goal : pose->m_GoalArray)
                        goal.m_X = math::xform();
                    MotionOutputClear(*motion);
                }
            }
            else if (additive)
                MotionOutputClear(*motion);
            else
                ComputeRootMotion(c.binding, *motion, values, c.workspace);
            // Read after the branches above, which may clear the motion, and before the additive
            // subtraction below, so the curve's sampled value is used and not a difference. When
            // the clip does not drive that curve, its vertical loop setting picks 1 or 0.
            const int32_t gravity = c.set->m_GravityWeightIndex;
            if (gravity != -1 && static_cast<uint32_t>(gravity) < cw.m_ClipWriteMask->m_FloatCount &&
                cw.m_ClipWriteMask->m_FloatValues[gravity])
                motion->m_GravityWeight = values.m_FloatValues[gravity];
            else
                motion->m_GravityWeight = clip.m_LoopBlendPositionY ? 1.0f : 0.0f;
        }
        // Additive takes precedence over loop blending: the values become differences from the
        // clip's start, and the loop correction is not applied to them.
        if (additive)
            ValueArraySub(*cw.m_ClipFirstValues, values, *cw.m_ClipWriteMask);
        else if (loopPose)
            ValueArrayLoop(*cw.m_ClipFirstValues, *cw.m_ClipLastValues, values, normalized, *cw.m_ClipWriteMask);

        // A clip of weight 0.5 in a state of weight 0.4 enters the blend with 0.2.
        slots.m_BlendFactor[n] = list.m_Weight[k] * stateWeight;
        // Clips past the capacity are still blended but get no info record. A record combines the
        // normalized time of the previous state time with the clip time of the current one.
        if (cw.m_InfoCount < cw.m_InfoCapacity)
        {
            ClipInfo& info = cw.m_Infos[cw.m_InfoCount++];
            float previous = 0, previousCycle = 0;
            ComputeClipTime(state.m_StatePreviousNormalizedTime, clip.m_StartTime, clip.m_StopTime, cycleOffset,
                            clip.m_LoopTime, list.m_Reverse[k], previous, previousCycle);
            info.m_ClipID = record.m_ClipIndex;
            info.m_LayerIndex = static_cast<int32_t>(layerIndex);
            info.m_Weight = slots.m_BlendFactor[n];
            info.m_NormalizedTime = previous;
            info.m_Time = time;
            info.m_Reverse = list.m_Reverse[k];
        }
        ++n;
    }
}

// Slots into the layer result; true when the values were already in the output (one full slot there).
bool BlendDynamicStates(const ValueArray* defaults, const ValueArrayMask& mask, BlendingStateArray& slots, uint32_t n,
                        ValueArray& out, BlendingState* keep, AvatarOutput* output)
{
    bool inPlace = false;
    // One slot at full weight needs no blending. With an output its values are already in place,
    // which the caller learns from the return value, and `out` is then left unwritten.
    if (n == 1 && std::fabs(slots.m_BlendFactor[0] - 1.0f) < 1e-6f)
    {
        if (output)
            inPlace = true;
        else
            ValueArrayCopy(slots.m_DynamicValuesBlending[0], &out, &mask);
    }
    else if (n >= 1)
    {
        // The first clip was sampled into the output instead of slot 0, so the slot's pointer is
        // swapped for the blend and put back afterwards. Without the restore, later layers would
        // write their first slot over the output.
        ValueArray* first = slots.m_DynamicValuesBlending[0];
        if (output)
            slots.m_DynamicValuesBlending[0] = output->m_Values;
        ValueArrayBlend(defaults, &out, slots.m_DynamicValuesBlending, slots.m_BlendFactor, n, &mask);
        slots.m_DynamicValuesBlending[0] = first;
    }
    else if (defaults)
        ValueArrayCopy(defaults, &out, &mask);
    if (keep)
    {
        // In the in-place case `out` holds nothing new, so the copy must come from the output's
        // values.
        ValueArrayCopy(inPlace ? output->m_Values : &out, keep->m_DynamicValuesBlending.Get(), &mask);
        CopyValueMask(keep->m_DynamicValuesBlendingMask.Get(), &mask);
    }
    return inPlace;
}

// Fills the slots from the current and next state, then blends values, motion and human pose into
// `result` and returns the number of slots used. `output` is given for layer 0 alone; the other
// layers work entirely in their slots.
uint32_t EvaluateOneLayer(LayerContext& c, uint32_t i, const LayerConstant& layer, BlendingState& result,
                          AvatarOutput* output, bool& inPlace)
{
    ControllerWorkspace& cw = *c.workspace.m_ControllerWorkspace;
    ControllerMemory& cm = *c.memory.m_ControllerMemory;
    const uint32_t s = layer.m_StateMachineIndex;
    const uint32_t m = layer.m_StateMachineMotionSetIndex;
    const statemachine::StateMachineOutput& o = *cw.m_StateMachineOutputs[s];
    const statemachine::StateMachineMemory& sm = *cm.m_StateMachineMemory[s];
    const bool additive = layer.m_LayerBlendingMode == kLayerAdditive;
    const float b = o.m_BlendFactor;
    const human::HumanPoseMask mask = BodyMaskOf(layer.m_BodyMask);
    BlendingStateArray& slots = *cw.m_SlotBlending;
    // These blends live in the controller's memory, one per layer, so they last from frame to
    // frame, unlike the workspace slots.
    BlendingState& kept = cm.m_InteruptedTransitionsBlendingStateArray[i];
    // A state can have clips for one motion set and none for another, so the test is made for this
    // layer's set.
    const auto hasClips = [m](const statemachine::StateOutput& st) {
        return st.m_MotionSetClipLists && st.m_MotionSetClipLists[m].m_Count > 0;
    };

    // The layers share this mask and the clips can merely add to it, so flags from the layer
    // before must be cleared first.
    SetValueMask(cw.m_LayerWriteMask, false);
    uint32_t n = 0;
    if (sm.m_InInterruptedTransition)
    {
        // The frozen result of the interrupted transition stands in for the current state.
        slots.m_BlendFactor[0] = 1 - b;
        // The stored result is read here before the blend below can overwrite it with this frame's
        // result.
        ValueArrayCopy(kept.m_DynamicValuesBlending.Get(), slots.m_DynamicValuesBlending[0]);
        CopyValueMask(cw.m_ClipWriteMask, kept.m_DynamicValuesBlendingMask.Get());
        OrValueMask(cw.m_LayerWriteMask, cw.m_ClipWriteMask);
        if ((c.human || c.rootMotion) && slots.m_MotionBlending && !kept.m_MotionBlending.IsNull())
            MotionOutputCopy(*slots.m_MotionBlending[0], *kept.m_MotionBlending, c.rootMotion, c.human, mask);
        if (c.human && slots.m_HumanPoseBlending && !kept.m_HumanPoseBlending.IsNull())
            human::HumanPoseCopy(*slots.m_HumanPoseBlending[0], *kept.m_HumanPoseBlending);
        n = 1;
        // The slot is not the output's values: later clips go to their own slots.
        output = nullptr;
    }
    else
        EvaluateBlendNode(c, i, layer, additive, o.m_Current, m, n, hasClips(o.m_Next) ? 1 - b : 1.0f, output, cw);
    // A state gets its transition share when there is something to blend with, else full weight.
    // With b = 0.3 and clips on both sides the weights are 0.7 and 0.3; if the current state has
    // no clips, the next one gets 1 at once.
    EvaluateBlendNode(c, i, layer, additive, o.m_Next, m, n, hasClips(o.m_Current) || sm.m_InInterruptedTransition ? b : 1.0f,
                      output, cw);

    // While a transition runs, each frame's result is saved, so that an interruption finds the
    // latest pose to blend from.
    BlendingState* keep = sm.m_InTransition ? &kept : nullptr;
    // Additive layers pass no defaults, because their values are differences and an absolute
    // default would be added on top of the lower layers.
    inPlace = BlendDynamicStates(additive ? nullptr : &c.defaults, *cw.m_LayerWriteMask, slots, n,
                                 *result.m_DynamicValuesBlending, keep, output);
    // With no slot filled, `result` still holds what was there before; the caller checks the
    // returned count for layer 0.
    if ((c.human || c.rootMotion) && !result.m_MotionBlending.IsNull() && n > 0)
    {
        if (n == 1 && std::fabs(slots.m_BlendFactor[0] - 1.0f) < 1e-6f)
            MotionOutputCopy(*result.m_MotionBlending, *slots.m_MotionBlending[0], c.rootMotion, c.human, mask);
        else
            MotionOutputBlend(*result.m_MotionBlending, slots.m_MotionBlending, slots.m_BlendFactor, n, c.rootMotion,
                              c.human, mask);
        if (keep && !kept.m_MotionBlending.IsNull())
            MotionOutputCopy(*kept.m_MotionBlending, *result.m_MotionBlending, c.rootMotion, c.human, mask);
    }
    // The pose takes the same route as the motion: a copy for one slot at full weight, otherwise a
    // weighted blend, and then a stored copy during a transition.
    if (c.human && !result.m_HumanPoseBlending.IsNull() && n > 0)
    {
        if (n == 1 && std::fabs(slots.m_BlendFactor[0] - 1.0f) < 1e-6f)
            human::HumanPoseCopy(*result.m_HumanPoseBlending, *slots.m_HumanPoseBlending[0]);
        else
            human::HumanPoseBlend(*result.m_HumanPoseBlending, slots.m_HumanPoseBlending, slots.m_BlendFactor, n);
        if (keep && !kept.m_HumanPoseBlending.IsNull())
            human::HumanPoseCopy(*kept.m_HumanPoseBlending, *result.m_HumanPoseBlending);
    }
    // Speeds are taken from the separate slots and not from the blended pose, so the fastest foot
    // among the clips sets the limit used in stabilization. A zero step is left out because speed
    // divides by it.
    if (c.human && c.input.m_DeltaTime != 0 && slots.m_MotionBlending && slots.m_HumanPoseBlending)
        for (uint32_t k = 0; k < n; ++k)
            UpdateFootSpeeds(c.workspace, *slots.m_MotionBlending[k], *slots.m_HumanPoseBlending[k], c.input.m_DeltaTime);
    return n;
}
} // namespace

human::HumanPoseMask BodyMaskOf(const LayerBodyMask& mask)
{
    human::HumanPoseMask out;
    out.word[0] = mask.word0;
    out.word[1] = mask.word1;
    return out;
}

// Each value of `out` is written, from the clip's curves or from the defaults, and `readMask`
// records which it was. The mask's arrays must be at least as long as those of `out`, since they
// are indexed with the same counts.
void ValuesFromClip(const ValueArray& defaults, const ClipOutput& clipOutput, const AnimationSetClip& bindings,
                    ValueArray& out, ValueArrayMask& readMask)
{
    const auto vectors = [&](OffsetPtr<math::float4>& list, uint32_t count, const OffsetPtr<math::float4>& def,
                             uint32_t defCount, OffsetPtr<bool>& flags, int slot, int lanes, float w) {
        for (uint32_t i = 0; i < count; ++i)
        {
            const int32_t curve = CurveOf(bindings, slot, i);
            // The default keeps the entry defined for code that reads it without looking at the
            // mask. If the defaults are shorter, the old content stays.
            if (curve < 0)
            {
                if (i < defCount)
                    list[i] = def[i];
                flags[i] = false;
                continue;
            }
            math::float4 v(0, 0, 0, w);
            // The components of a vector lie in consecutive curves: a position bound to curve 12
            // reads 12, 13 and 14, and a quaternion reads four.
            for (int k = 0; k < lanes; ++k)
                v.v[k] = CurveAt(clipOutput, curve + k);
            list[i] = v;
            flags[i] = true;
        }
    };
    vectors(out.m_PositionValues, out.m_PositionCount, defaults.m_PositionValues, defaults.m_PositionCount,
            readMask.m_PositionValues, kSlotPosition, 3, 0);
    vectors(out.m_QuaternionValues, out.m_QuaternionCount, defaults.m_QuaternionValues, defaults.m_QuaternionCount,
            readMask.m_QuaternionValues, kSlotQuaternion, 4, 0);
    // Scale passes 1 for the lane that has no curve, where positions pass 0.
    vectors(out.m_ScaleValues, out.m_ScaleCount, defaults.m_ScaleValues, defaults.m_ScaleCount, readMask.m_ScaleValues,
            kSlotScale, 3, 1);
    for (uint32_t i = 0; i < out.m_FloatCount; ++i)
    {
        const int32_t curve = CurveOf(bindings, kSlotFloat, i);
        readMask.m_FloatValues[i] = curve >= 0;
        // A float with neither a curve nor a default becomes 0.
        out.m_FloatValues[i] = curve >= 0 ? CurveAt(clipOutput, curve) : i < defaults.m_FloatCount ? defaults.m_FloatValues[i] : 0;
    }
    // References are indices into a table this runtime's bindings do not carry: they keep their defaults.
    for (uint32_t i = 0; i < out.m_IntCount; ++i)
    {
        readMask.m_IntValues[i] = false;
        if (i < defaults.m_IntCount)
            out.m_IntValues[i] = defaults.m_IntValues[i];
    }
}

// Collects each driven value's start and stop from the clip's stored deltas. Entries whose flag is
// off keep their old content, so later steps must read both arrays through the same mask.
void DeltasFromClip(const ClipMuscleConstant& clip, const AnimationSetClip& bindings, const ValueArrayMask& readMask,
                    ValueArray& start, ValueArray& stop)
{
    const ValueDelta* deltas = clip.m_ValueArrayDelta.IsNull() ? nullptr : clip.m_ValueArrayDelta.Get();
    const uint32_t count = clip.m_ValueArrayDeltaCount;
    const auto delta = [&](int32_t curve, bool first) {
        // A curve without a stored delta counts as 0 at both ends, so subtracting its start
        // changes nothing.
        return deltas && curve >= 0 && static_cast<uint32_t>(curve) < count ? (first ? deltas[curve].m_Start : deltas[curve].m_Stop) : 0.0f;
    };
    const auto vectors = [&](OffsetPtr<math::float4>& a, OffsetPtr<math::float4>& b, uint32_t n, const OffsetPtr<bool>& flags,
                             int slot, int lanes) {
        for (uint32_t i = 0; i < n; ++i)
        {
            if (!flags[i])
                continue;
            const int32_t curve = CurveOf(bindings, slot, i);
            math::float4 s(0, 0, 0, 0), e(0, 0, 0, 0);
            for (int k = 0; k < lanes; ++k)
                s.v[k] = delta(curve + k, true), e.v[k] = delta(curve + k, false);
            a[i] = s;
            b[i] = e;
        }
    };
    // The smaller of the two counts is used because the mask and the arrays may differ in length.
    vectors(start.m_PositionValues, stop.m_PositionValues, std::min(start.m_PositionCount, readMask.m_PositionCount),
            readMask.m_PositionValues, kSlotPosition, 3);
    vectors(start.m_QuaternionValues, stop.m_QuaternionValues, std::min(start.m_QuaternionCount, readMask.m_QuaternionCount),
            readMask.m_QuaternionValues, kSlotQuaternion, 4);
    vectors(start.m_ScaleValues, stop.m_ScaleValues, std::min(start.m_ScaleCount, readMask.m_ScaleCount),
            readMask.m_ScaleValues, kSlotScale, 3);
    for (uint32_t i = 0; i < std::min(start.m_FloatCount, readMask.m_FloatCount); ++i)
        if (readMask.m_FloatValues[i])
        {
            const int32_t curve = CurveOf(bindings, kSlotFloat, i);
            start.m_FloatValues[i] = delta(curve, true);
            stop.m_FloatValues[i] = delta(curve, false);
        }
}

// Puts one layer's motion on top of what the lower layers left in `output`, so layers must be
// added in ascending order.
void AddMotionLayer(const MotionOutput& layer, int index, bool additive, MotionOutput& output, bool hasRootMotion,
                    bool isHuman, const human::HumanPoseMask& mask, float weight)
{
    // Layer 0 is the base: it replaces the whole output, and neither its weight nor its mask is
    // applied.
    if (index == 0)
    {
        output = layer;
        return;
    }
    if (weight <= 0)
        return;
    if (!additive)
    {
        MotionAddOverrideLayer(output, layer, weight, hasRootMotion, isHuman, mask);
        return;
    }
    // The layer's transform is first scaled by the weight and then multiplied onto the right of
    // the output's, so it acts in the frame the lower layers produced.
    const auto add = [weight](math::xform& x, const math::xform& l) { x = math::xformMul(x, lsb::xformWeight(l, math::float1(weight))); };
    // Bit 0 of the body mask decides whether a human layer may change the root; AddHumanLayer
    // tests the same bit.
    const bool root = isHuman && mask.test(0);
    if (hasRootMotion || root)
    {
        add(output.m_DX, layer.m_DX);
        output.m_GravityWeight += layer.m_GravityWeight * weight;
    }
    if (hasRootMotion)
    {
        add(output.m_MotionX, layer.m_MotionX);
        add(output.m_MotionStartX, layer.m_MotionStartX);
        add(output.m_MotionStopX, layer.m_MotionStopX);
    }
    // The previous foot transforms feed the foot speeds and the pivot, so layers whose mask leaves
    // out the legs must not disturb them.
    if (isHuman && human::MaskHasLegs(mask))
    {
        add(output.m_PrevRootX, layer.m_PrevRootX);
        add(output.m_PrevLeftFootX, layer.m_PrevLeftFootX);
        add(output.m_PrevRightFootX, layer.m_PrevRightFootX);
    }
    if (root)
        add(output.m_TargetX, layer.m_TargetX);
}

// Builds two poses side by side: `layeredPose` takes every layer, `rootLayersPose` just the base
// and those layers whose mask includes the root bit.
void AddHumanLayer(const human::Human& human, const human::HumanPose& layer, const human::HumanPoseMask& mask,
                   int index, bool additive, human::HumanPose& layeredPose, human::HumanPose& rootLayersPose,
                   float weight)
{
    if (index == 0)
    {
        // The base layer ignores the weight but respects the mask, so parts outside the mask are
        // not copied.
        human::HumanPoseCopy(rootLayersPose, layer, mask);
        human::HumanPoseCopy(layeredPose, layer, mask);
        return;
    }
    if (weight <= 0)
        return;
    // Worked on as a copy, because the hand bits are cleared for this avatar while the layer's
    // mask must stay as it is.
    human::HumanPoseMask m = mask;
    // A hand the avatar lacks cannot be driven.
    if (!human.m_HasLeftHand)
        m.set(57, false);
    if (!human.m_HasRightHand)
        m.set(58, false);
    const auto apply = [&](human::HumanPose& pose) {
        if (additive)
            human::HumanPoseAddAdditiveLayer(pose, layer, weight, m);
        else
            human::HumanPoseAddOverrideLayer(pose, layer, weight, m);
    };
    apply(layeredPose);
    if (m.test(0))
        apply(rootLayersPose);
}

// Rewrites the values of the chain down to the root-motion bone so that the root can carry
// `motionX` without moving the bone. With translations alone, a bone at 5 and a motion of 3 leave
// the bone a local 2, since 3 + 2 = 5. `local` and `global` are scratch poses.
void AdjustPoseForMotion(const ControllerBindingConstant& binding, const math::xform& motionX, ValueArray& values,
                         skeleton::SkeletonPose& local, skeleton::SkeletonPose& global)
{
    const AvatarConstant* avatar = binding.m_Avatar;
    if (avatar == nullptr || avatar->m_RootMotionSkeleton.IsNull() || avatar->m_AvatarSkeletonPose.IsNull() ||
        avatar->m_RootMotionSkeletonIndexArray.IsNull() || binding.m_SkeletonTQSMap == nullptr)
        return;
    const skeleton::Skeleton& rs = *avatar->m_RootMotionSkeleton;
    // At least a root and a bone below it are needed, and both scratch poses must have room for
    // the whole skeleton. Otherwise the values stay as they are.
    if (rs.m_Count < 2 || local.m_Count < rs.m_Count || global.m_Count < rs.m_Count)
        return;
    // The bone is the last node of the root-motion skeleton, which is why the chain starts there.
    const int32_t c = static_cast<int32_t>(rs.m_Count) - 1;
    const int32_t* index = avatar->m_RootMotionSkeletonIndexArray.Get();
    // The chain stops before node 0, so the root is not read from the values and keeps what
    // `local` holds.
    SkeletonPoseFromValue(rs, *avatar->m_AvatarSkeletonPose, values, binding.m_SkeletonTQSMap, index, local, c, 0);
    skeleton::SkeletonPoseComputeGlobal(&rs, &local, &global);
    local.m_X[0] = motionX;
    // Recomputes the nodes above the bone under the moved root. The bone is left out on purpose:
    // its old global transform is the place that must be kept.
    if (avatar->m_RootMotionBoneIndex > 0)
        skeleton::SkeletonPoseComputeGlobal(&rs, &local, &global, c - 1, 0);
    // The bone keeps its place in the world while the root takes the motion: its values carry the motion.
    skeleton::SkeletonPoseComputeLocal(&rs, &global, &local, c, c);
    // Puts the root back to identity for the next call, which shares this pose and does not set
    // node 0 before its first global pass.
    local.m_X[0] = math::xform();
    ValueFromSkeletonPose(rs, local, binding.m_SkeletonTQSMap, index, values, c, 0);
}

// Start, stop and current values get the same treatment, each with its own motion transform, so
// that the loop correction that follows in EvaluateBlendNode compares values on the same basis. It
// must therefore run before that correction.
void ComputeRootMotion(const ControllerBindingConstant& binding, const MotionOutput& motion, ValueArray& values,
                       AvatarWorkspace& workspace)
{
    ControllerWorkspace* cw = workspace.m_ControllerWorkspace;
    if (cw == nullptr || workspace.m_RootMotionPose == nullptr || workspace.m_RootMotionPoseGlobal == nullptr)
        return;
    skeleton::SkeletonPose& local = *workspace.m_RootMotionPose;
    skeleton::SkeletonPose& global = *workspace.m_RootMotionPoseGlobal;
    AdjustPoseForMotion(binding, motion.m_MotionStartX, *cw->m_ClipFirstValues, local, global);
    AdjustPoseForMotion(binding, motion.m_MotionStopX, *cw->m_ClipLastValues, local, global);
    AdjustPoseForMotion(binding, motion.m_MotionX, values, local, global);
}

// Runs the layers from 0 upwards, each in the shared workspace, and merges each result into the
// output before the next layer reuses the buffers. Feet pivot, default values and curve-driven
// parameters follow once all layers are in.
void EvaluateAvatarLayers(const ControllerBindingConstant& binding, const AvatarInput& input, AvatarOutput& output,
                          AvatarMemory& memory, AvatarWorkspace& workspace, AnimationSetMemory& setMemory)
{
    const AvatarConstant* avatar = binding.m_Avatar;
    const ControllerConstant* controller = binding.m_Controller;
    ControllerWorkspace* cw = workspace.m_ControllerWorkspace;
    if (cw == nullptr || binding.m_DynamicValuesDefault == nullptr || output.m_Values == nullptr)
        return;
    const bool human = Human(avatar);
    const bool rootMotion = avatar && HasRootMotionBone(*avatar);
    LayerContext c{binding, input, memory, workspace, setMemory, avatar, binding.m_AnimationSet,
                   *binding.m_DynamicValuesDefault, human, rootMotion};
    // Starts with every value marked unwritten; the layers clear the flags of what they write, and
    // the rest is filled with defaults at the end.
    SetValueMask(cw->m_UnwrittenMask, true);
    cw->m_InfoCount = 0;
    if ((human || rootMotion) && output.m_Motion)
        MotionOutputClear(*output.m_Motion);
    // FootSpeed can only raise these numbers, so without the reset a fast frame would mark the
    // feet as moving from then on.
    if (human)
        workspace.m_LeftFootSpeedT = workspace.m_LeftFootSpeedQ = workspace.m_RightFootSpeedT = workspace.m_RightFootSpeedQ = 0;
    if (controller == nullptr || memory.m_ControllerMemory.IsNull())
        return;
    ControllerMemory& cm = *memory.m_ControllerMemory;
    if (cm.m_StateMachineMemory.IsNull())
        return;
    BlendingState& result = *cw->m_LayerBlending;
    for (uint32_t i = 0; i < controller->m_LayerCount; ++i)
    {
        const LayerConstant& layer = *controller->m_LayerArray[i];
        // A skipped layer adds neither values nor motion nor pose.
        if (layer.m_StateMachineIndex == kNoStateMachine || layer.m_StateMachineIndex >= cm.m_StateMachineCount)
            continue;
        // Layer 0 always counts fully; the others by their weight and their motion set's share.
        float w = 1;
        if (i > 0)
        {
            const statemachine::StateMachineMemory& sm = *cm.m_StateMachineMemory[layer.m_StateMachineIndex];
            const float automatic = layer.m_StateMachineMotionSetIndex < sm.m_MotionSetCount
                                        ? sm.m_MotionSetAutoWeightArray[layer.m_StateMachineMotionSetIndex]
                                        : 1.0f;
            // A layer weight of 0.5 with an automatic weight of 0.8 counts as 0.4. A motion set
            // outside the array uses 1 as its automatic weight.
            w = cm.m_LayerWeights[i] * automatic;
        }
        bool inPlace = false;
        const uint32_t clips = EvaluateOneLayer(c, i, layer, result, i == 0 ? &output : nullptr, inPlace);
        const ValueArrayMask* setMask =
            c.set && c.set->m_DynamicValuesMaskArray && i < c.set->m_LayerCount ? c.set->m_DynamicValuesMaskArray[i] : nullptr;
        // Narrows the clips' mask to the values this layer is allowed to drive, so it must come
        // before the merge below.
        if (setMask)
            AndValueMask(cw->m_LayerWriteMask, setMask);
        const bool additive = layer.m_LayerBlendingMode == kLayerAdditive;
        if (i == 0 && inPlace)
        {
            // The values are already in the output, so just the flags need work. Inverting the
            // layer mask also marks values a clip sampled but the layer mask excludes, and these
            // get their defaults at the end.
            CopyValueMask(cw->m_UnwrittenMask, cw->m_LayerWriteMask);
            InvertValueMask(cw->m_UnwrittenMask);
        }
        else
            ValueArrayAdd(&c.defaults, result.m_DynamicValuesBlending.Get(), cw->m_LayerWriteMask, w, additive,
                          output.m_Values, cw->m_UnwrittenMask);
        const human::HumanPoseMask mask = BodyMaskOf(layer.m_BodyMask);
        if ((human || rootMotion) && output.m_Motion && !result.m_MotionBlending.IsNull())
        {
            // A base layer without clips has no fresh result to copy, so the motion is cleared
            // instead.
            if (i != 0 || clips > 0)
            {
                // This is the flag prepared in CreateControllerBindingConstant; a layer beyond the
                // mask's count does not move the root.
                const bool layerMovesRoot = rootMotion && i < binding.m_RootMotionLayerMaskCount && binding.m_RootMotionLayerMask[i];
                AddMotionLayer(*result.m_MotionBlending, static_cast<int>(i), additive, *output.m_Motion, layerMovesRoot,
                               human, mask, w);
            }
            else
                MotionOutputClear(*output.m_Motion);
        }
        if (human && output.m_LayeredPose && output.m_RootLayersPose && !result.m_HumanPoseBlending.IsNull())
        {
            // The same rule as for the motion: without clips the base layer gives cleared poses,
            // which the layers above then build on.
            if (i != 0 || clips > 0)
                AddHumanLayer(*avatar->m_Human, *result.m_HumanPoseBlending, mask, static_cast<int>(i), additive,
                              *output.m_LayeredPose, *output.m_RootLayersPose, w);
            else
            {
                human::HumanPoseClear(*output.m_LayeredPose);
                human::HumanPoseClear(*output.m_RootLayersPose);
            }
        }
    }
    // Needs the final layered pose and the highest foot speeds of all layers, so it cannot run
    // inside the loop.
    if (human)
        EvaluateFeetPivot(*avatar->m_Human, input, output, memory, workspace);
    // What no layer wrote falls back to its default; then the curves that drive parameters update them.
    ValueArrayCopy(&c.defaults, output.m_Values, cw->m_UnwrittenMask);
    // Runs after the default fill, so a parameter whose curve no layer wrote receives the default.
    // The index array must cover every controller value; a shorter one skips the whole update.
    if (c.set && c.set->m_AdditionalIndexArray && !cm.m_Values.IsNull() && !controller->m_Values.IsNull() &&
        c.set->m_AdditionalCount >= controller->m_Values->m_Count)
        ValueArrayCopy(binding.m_DynamicValuesConstant, output.m_Values, controller->m_Values.Get(), cm.m_Values.Get(),
                       c.set->m_AdditionalIndexArray);
}
} // namespace animation
} // namespace kinemor
