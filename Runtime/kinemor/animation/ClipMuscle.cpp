// Clip muscle evaluation and generic root motion.
//
// Sections: slot tables · clip time and slot transforms · human pose from values · root-motion rules ·
// humanoid evaluation · generic root motion
#include "Runtime/kinemor/animation/ClipMuscle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Runtime/kinemor/Crc32.h"
#include "Runtime/kinemor/hand/HandPoseOps.h"
#include "Runtime/kinemor/human/HumanPoseOps.h"
#include "Runtime/kinemor/math/LinearScaleBlend.h"
#include "Runtime/kinemor/math/XformOps.h"

namespace kinemor
{
namespace animation
{
using math::float1;
using math::float4;
using math::xform;

// ---- Slot tables ----

namespace
{
// Turns the curves of a muscle clip into a human pose, a root-motion delta and a target transform.
// A fixed table of slots names each humanoid value, and the clip's m_IndexArray maps a slot to a
// curve or to -1. InitializeMuscleClipTables must run before names or ids are looked up. For a
// humanoid clip, EvaluateClipMusclePrevTime has to fill the output before EvaluateClipMuscle reads
// and replaces parts of it. Generic clips use EvaluateClipRootMotionDeltaX alone, which shares the
// same time mapping and root-motion rules.
char s_MuscleClipNames[kMuscleSlotCount][kMuscleSlotNameLength];
// Sorted by id once the tables are built, so a position in this array is not a slot number; the
// slot is kept in each entry's index.
MuscleIndexId s_MuscleIndexIds[kMuscleSlotCount];

void SetSlotName(int slot, const char* name)
{
    // Cut at 127 characters, always terminated.
    std::snprintf(s_MuscleClipNames[slot], kMuscleSlotNameLength, "%.127s", name);
}
} // namespace

// Compares ids only. Sorting and searching must share this order, and it lets a search key carry a
// dummy index.
bool MuscleIndexIdSortFunction(const MuscleIndexId& a, const MuscleIndexId& b) { return a.id < b.id; }

// The order in which names are added defines the slot numbers: 14 fixed names, seven per goal, the
// body muscles, then left and right fingers. LeftHandT.x, for example, gets 14 + 2·7 = 28. The
// slot constants used by the evaluation have to follow the same order.
void InitializeMuscleClipTables()
{
    static const char* const kFixed[14] = {"MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x", "MotionQ.y",
                                           "MotionQ.z", "MotionQ.w", "RootT.x",   "RootT.y",   "RootT.z",
                                           "RootQ.x",   "RootQ.y",   "RootQ.z",   "RootQ.w"};
    static const char* const kGoalBones[human::kLastGoal] = {"LeftFoot", "RightFoot", "LeftHand", "RightHand"};
    static const char* const kComponents[7] = {"T.x", "T.y", "T.z", "Q.x", "Q.y", "Q.z", "Q.w"};
    int slot = 0;
    for (const char* name : kFixed)
        SetSlotName(slot++, name);
    char buffer[kMuscleSlotNameLength * 2];
    for (const char* bone : kGoalBones)
        for (const char* component : kComponents)
        {
            std::snprintf(buffer, sizeof(buffer), "%s%s", bone, component);
            SetSlotName(slot++, buffer);
        }
    for (int m = 0; m < human::kLastDoF; ++m)
        SetSlotName(slot++, human::MuscleName(m));
    for (const char* side : {"LeftHand.", "RightHand."})
        for (int finger = 0; finger < hand::kLastFinger; ++finger)
            for (int dof = 0; dof < hand::kLastFingerDoF; ++dof)
            {
                std::snprintf(buffer, sizeof(buffer), "%s%s.%s", side, hand::FingerName(finger), hand::FingerDoFName(dof));
                SetSlotName(slot++, buffer);
            }
    // Hashes the names as stored, after any cut, so an id always matches what GetMuscleClipName
    // returns for that slot.
    for (int i = 0; i < kMuscleSlotCount; ++i)
        s_MuscleIndexIds[i] = MuscleIndexId{uint32_t(i), ComputeCRC32(s_MuscleClipNames[i])};
    // Has to come last: FindMuscleIndex does a binary search and would miss entries in an unsorted
    // table.
    std::sort(s_MuscleIndexIds, s_MuscleIndexIds + kMuscleSlotCount, MuscleIndexIdSortFunction);
}

// The slot is not range-checked, so the caller must keep it from 0 to kMuscleSlotCount - 1.
const char* GetMuscleClipName(int slot) { return s_MuscleClipNames[slot]; }
const MuscleIndexId* GetMuscleIndexIdArray() { return s_MuscleIndexIds; }

// Returns the slot whose name hashes to the id, or -1 when there is none.
int32_t FindMuscleIndex(uint32_t id)
{
    const MuscleIndexId key{0, id};
    const MuscleIndexId* end = s_MuscleIndexIds + kMuscleSlotCount;
    const MuscleIndexId* begin = s_MuscleIndexIds;
    const MuscleIndexId* found = std::lower_bound(begin, end, key, MuscleIndexIdSortFunction);
    // The search stops at the first id not below the key, which may be a different id or the end,
    // so equality still has to be tested.
    return found != end && found->id == id ? static_cast<int32_t>(found->index) : -1;
}

// ---- Clip time and slot transforms ----

float ComputeClipTime(float u, float start, float stop, float cycleOffset, bool loop, bool reverse, float& normalized,
                      float& cycle)
{
    float whole = 0;
    // Splits the shifted time into whole cycles and the rest. A time of 2.25 with an offset of 0.5
    // gives cycle 2 and fraction 0.75.
    const float fraction = std::modf(u + cycleOffset, &whole);
    cycle = whole;
    // A clip that does not loop ignores the cycle offset and holds its first or last frame outside
    // 0 to 1.
    normalized = loop ? fraction : std::clamp(u, 0.0f, 1.0f);
    // Flipped after wrapping, so a fraction of 0.75 becomes 0.25; on a clip from 0 to 2 seconds
    // that is 0.5 instead of 1.5.
    if (reverse)
        normalized = 1 - normalized;
    return start + (stop - start) * normalized;
}

namespace
{
// One slot's value at the clip time, or `absent` when the clip does not bind it.
float SlotValue(const ClipMuscleConstant& constant, ClipMemory& memory, float time, int slot, float absent)
{
    const int32_t index = constant.m_IndexArray[slot];
    const Clip* clip = constant.m_Clip.Get();
    if (index < 0 || clip == nullptr)
        return absent;
    ClipInput input;
    input.m_Time = time;
    // Evaluates just this one curve, which lets a few slots be read at another time without
    // sampling the whole clip.
    return EvaluateClipAtIndex(*clip, input, memory, static_cast<uint32_t>(index));
}

// Reads seven slots in a row, translation x, y, z and then rotation x, y, z, w. An unbound w reads
// as 1, so a wholly unbound transform comes out as identity.
xform SlotTransform(const ClipMuscleConstant& constant, ClipMemory& memory, float time, int first)
{
    float v[7];
    for (int i = 0; i < 7; ++i)
        v[i] = SlotValue(constant, memory, time, first + i, i == 6 ? 1.0f : 0.0f);
    return xform(float4(v[0], v[1], v[2], 0), math::normalizeOrIdentity(float4(v[3], v[4], v[5], v[6])), float4(1, 1, 1, 1));
}
} // namespace

xform EvaluateMotion(const ClipMuscleConstant& constant, ClipMemory& memory, float time)
{
    return SlotTransform(constant, memory, time, kMotionSlot);
}
xform EvaluateRoot(const ClipMuscleConstant& constant, ClipMemory& memory, float time)
{
    return SlotTransform(constant, memory, time, kRootSlot);
}
// Goals lie seven slots apart, so goal 2 starts at kGoalSlot + 14. The goal number is not
// range-checked.
xform EvaluateGoal(const ClipMuscleConstant& constant, ClipMemory& memory, float time, int goal)
{
    return SlotTransform(constant, memory, time, kGoalSlot + 7 * goal);
}

bool HasMotionCurves(const ClipMuscleConstant& constant) { return constant.HasRootMotionCurves(); }

// ---- Human pose from values ----

namespace
{
// Reads slot values through `read` (curve index → value), which sees only curves the clip holds.
template<class Read>
void FillHumanPose(const ClipMuscleConstant& constant, uint32_t curveCount, Read read, human::HumanPose& pose)
{
    auto value = [&](int slot, float absent) {
        const int32_t index = constant.m_IndexArray[slot];
        // The bound on curveCount also covers missing data: with a count of 0 no slot is read and
        // each takes its absent value.
        return index >= 0 && uint32_t(index) < curveCount ? read(uint32_t(index)) : absent;
    };
    auto transform = [&](int first, xform& x) {
        float v[7];
        for (int i = 0; i < 7; ++i)
            v[i] = value(first + i, i == 6 ? 1.0f : 0.0f);
        x.t = float4(v[0], v[1], v[2], 0);
        x.q = math::normalizeOrIdentity(float4(v[3], v[4], v[5], v[6]));
    };
    // The transform helper writes only translation and rotation. The root's scale is therefore set
    // separately, and the goals keep the scale they already had.
    transform(kRootSlot, pose.m_RootX);
    pose.m_RootX.s = float4(1, 1, 1, 1);
    for (int g = 0; g < human::kLastGoal; ++g)
        transform(kGoalSlot + 7 * g, pose.m_GoalArray[g].m_X);
    for (int m = 0; m < human::kLastDoF; ++m)
        pose.m_DoFArray[m] = value(kBodyMuscleSlot + m, 0);
    for (int k = 0; k < human::HandPose::kLastDoF; ++k)
    {
        pose.m_LeftHandPose.m_DoFArray[k] = value(kLeftFingerSlot + k, 0);
        pose.m_RightHandPose.m_DoFArray[k] = value(kRightFingerSlot + k, 0);
    }
}
} // namespace

void GetHumanPose(const ClipMuscleConstant& constant, const float* values, human::HumanPose& pose)
{
    // Null values give a curve count of 0, so the pose gets identity rotations, zero translations
    // and zero muscles.
    FillHumanPose(constant, values ? GetClipCurveCount(constant) : 0, [values](uint32_t i) { return values[i]; }, pose);
}

void GetHumanPose(const ClipMuscleConstant& constant, const ValueDelta* deltas, human::HumanPose& pose)
{
    // The delta array may be shorter than the curve list, so the smaller count is used. Slots
    // whose curve lies beyond it take their absent value.
    const uint32_t count = deltas ? std::min(GetClipCurveCount(constant), constant.m_ValueArrayDeltaCount) : 0;
    FillHumanPose(constant, count, [deltas](uint32_t i) { return deltas[i].m_Start; }, pose);
}

// ---- Root-motion rules ----

namespace
{
// The clip's root-motion settings around one start transform: adjust() moves every transform by the
// height and orientation offsets and keeps only its yaw; bake() then freezes what the loop-blend flags
// fix to the adjusted start.
struct RootMotionRules
{
    // Held by reference, so the rules must not outlive the clip constant they were built from.
    const ClipMuscleConstant& constant;
    float4 offset;
    float4 rotation;
    xform start;  // S'

    RootMotionRules(const ClipMuscleConstant& c, const xform& s) : constant(c)
    {
        // The angle is halved for a quaternion and kept just inside a quarter turn, where the
        // tangent stays finite. An offset of 90 gives tan 0.785 = 1, and normalizing (0, 1, 0, 1)
        // yields about (0, 0.707, 0, 0.707).
        const float half = std::clamp(c.m_OrientationOffsetY * 0.01745329f * 0.5f, -1.5707954f, 1.5707954f);
        const float4 offsetQ = math::normalize(float4(0, std::tan(half), 0, 1));
        offset = float4(0, c.m_Level, 0, 0);
        // Cancels the start height, so the adjusted start lies at m_Level. With a start at 1.2 and
        // a level of 0.1 the offset is -1.1. The body is later expressed relative to the motion,
        // so the original height stays in the pose.
        if (c.m_KeepOriginalPositionY)
            offset[1] -= s.t.y();
        if (c.m_KeepOriginalPositionXZ)
        {
            offset[0] -= s.t.x();
            offset[2] -= s.t.z();
        }
        // Multiplying by the inverse of the start's yaw makes the adjusted start face exactly
        // along the offset rotation.
        rotation = c.m_KeepOriginalOrientation ? math::normalize(math::quatMul(offsetQ, math::quatConj(math::quatYaw(s.q))))
                                               : offsetQ;
        // Needs both offset and rotation, so it must stay the last step of the constructor.
        start = Adjust(s);
    }
    xform Adjust(const xform& x) const
    {
        return xform(x.t + offset, math::normalize(math::quatMul(rotation, math::quatYaw(x.q))), float4(1, 1, 1, 1));
    }
    // A component frozen here no longer moves the motion frame. Since the pose is taken relative
    // to that frame, the movement stays in the body instead.
    xform Bake(const xform& x) const
    {
        xform b = Adjust(x);
        if (constant.m_LoopBlendOrientation)
            b.q = start.q;
        if (constant.m_LoopBlendPositionY)
            b.t[1] = start.t.y();
        if (constant.m_LoopBlendPositionXZ)
        {
            b.t[0] = start.t.x();
            b.t[2] = start.t.z();
        }
        return b;
    }
    // Rotation reduced to its yaw (w made non-negative), frozen components zeroed.
    xform YawPost(xform x) const
    {
        x.q = math::normalize(float4(0, x.q.y() * math::rcp(math::safeW(x.q.w())), 0, 1));
        // Sets frozen components to exact zeros, where the transform products could leave small
        // rounding residues that add up over many frames.
        if (constant.m_LoopBlendPositionY)
            x.t[1] = 0;
        if (constant.m_LoopBlendPositionXZ)
        {
            x.t[0] = 0;
            x.t[2] = 0;
        }
        if (constant.m_LoopBlendOrientation)
            x.q = math::quatIdentity();
        return x;
    }
};

// Motion from P to C; a looping clip that wrapped past its stop (or start) adds one loop of motion.
xform MotionDelta(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const xform& previous,
                  const xform& current, const xform& start, const xform& stop, float p, float n)
{
    if (constant.m_LoopTime)
    {
        // A step of up to half a cycle is taken directly. A larger one counts as a wrap, so p =
        // 0.9 and n = 0.1 means forward past the stop.
        if (std::fabs(n - p) <= 0.5f)
            return n == p ? xform() : math::xformInvMul(previous, current);
        // Forward wrap: the motion left from the previous point to the stop, followed by the
        // motion from the start to the current point.
        if (n < p)
            return math::xformMul(math::xformInvMul(previous, stop), math::xformInvMul(start, current));
        // Backward wrap, the mirror case: back to the start, then from the stop down to the
        // current point. Reversed playback comes here, as its fractions fall.
        return math::xformMul(math::xformInvMul(previous, start), math::xformInvMul(stop, current));
    }
    // Compares the input times and not the fractions, so an unchanged time gives an exact
    // identity.
    return input.m_Time == input.m_PreviousTime ? xform() : math::xformInvMul(previous, current);
}

// X with its height lowered to its lowest foot when the clip measures height from the feet.
xform HeightFromFeet(const ClipMuscleConstant& constant, xform x, const xform& leftFoot, const xform& rightFoot)
{
    if (constant.m_HeightFromFeet)
    {
        // The feet are given relative to the root, so they are moved by x before their heights can
        // be compared with its own.
        const float left = math::xformMul(x, leftFoot).t.y();
        const float right = math::xformMul(x, rightFoot).t.y();
        x.t[1] = std::min(x.t.y(), std::min(left, right));
    }
    return x;
}

// x^count by squaring; the count is capped so a wild target time cannot spin.
xform Power(xform x, int64_t count)
{
    // A count of zero or less skips the loop and gives identity. For 5, binary 101, the result
    // takes x and then x^4.
    count = std::min<int64_t>(count, int64_t(1) << 20);
    xform result;
    while (count > 0)
    {
        if (count & 1)
            result = math::xformMul(result, x);
        x = math::xformMul(x, x);
        count >>= 1;
    }
    return result;
}

inline int64_t WholeCycles(float value)
{
    // Converting a float outside the integer range is undefined, so the value is clamped first.
    // NaN passes through the clamp and becomes 0. The cast drops the fraction as ComputeClipTime
    // does, so 2.75 gives 2.
    const float clamped = std::clamp(value, -1e9f, 1e9f);
    return std::isnan(clamped) ? 0 : static_cast<int64_t>(clamped);
}

// The mirror a goal takes when it moves into the other side's slot.
inline xform MirrorGoal(const xform& x, int goal)
{
    xform m = math::mirrorX(x);
    // Feet get a half turn about y and hands one about z. It is multiplied on the right, so it
    // acts about the goal's own axes.
    const float4 turn = goal < human::kLeftHandGoal ? float4(0, 1, 0, 0) : float4(0, 0, 1, 0);
    m.q = math::normalize(math::quatMul(m.q, turn));
    return m;
}
} // namespace

// ---- Humanoid evaluation ----

void EvaluateClipMusclePrevTime(const ClipMuscleConstant& constant, const ClipMuscleInput& input, MotionOutput& output,
                                ClipMemory& memory)
{
    float fraction, cycle;
    // Uses the same offsets, loop flag and direction as EvaluateClipMuscle, so these samples
    // belong to the fraction p computed there.
    const float time = ComputeClipTime(input.m_PreviousTime, constant.m_StartTime, constant.m_StopTime,
                                       constant.m_CycleOffset + input.m_CycleOffset, constant.m_LoopTime, input.m_Reverse,
                                       fraction, cycle);
    // Stores the raw samples, with the feet still relative to the root. EvaluateClipMuscle bakes
    // and loop-blends them, then overwrites the two feet, so this call is needed again before each
    // evaluation.
    output.m_PrevRootX = EvaluateRoot(constant, memory, time);
    output.m_PrevLeftFootX = EvaluateGoal(constant, memory, time, human::kLeftFootGoal);
    output.m_PrevRightFootX = EvaluateGoal(constant, memory, time, human::kRightFootGoal);
}

void EvaluateClipMuscle(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const float* values,
                        MotionOutput& output, human::HumanPose& pose, ClipMemory& memory)
{
    using namespace human;
    const float offsets = constant.m_CycleOffset + input.m_CycleOffset;
    float p, n, cycle;
    const float prevT = ComputeClipTime(input.m_PreviousTime, constant.m_StartTime, constant.m_StopTime, offsets,
                                        constant.m_LoopTime, input.m_Reverse, p, cycle);
    const float curT = ComputeClipTime(input.m_Time, constant.m_StartTime, constant.m_StopTime, offsets,
                                       constant.m_LoopTime, input.m_Reverse, n, cycle);
    // Mirroring set on both the clip and the input cancels out.
    const bool mirror = constant.m_Mirror != input.m_Mirror;

    GetHumanPose(constant, values, pose);
    const HumanPose& delta = constant.m_DeltaPose;
    // Copied before the loop blend changes the pose, because the root is corrected by the drift
    // below and not by the pose delta.
    xform root = pose.m_RootX;
    // The delta leads from the stop pose to the start pose, so start times inverse delta recovers
    // the stop. The two feet are rebuilt the same way.
    const xform stopRoot = math::xformMul(constant.m_StartX, math::xformInverse(delta.m_RootX));
    const xform stopLeftFoot = math::xformMul(constant.m_LeftFootStartX, math::xformInverse(delta.m_GoalArray[0].m_X));
    const xform stopRightFoot = math::xformMul(constant.m_RightFootStartX, math::xformInverse(delta.m_GoalArray[1].m_X));

    // Motion frame: the motion curves, or the adjusted body root.
    const bool hasMotion = HasMotionCurves(constant);
    // The start is measured with the same foot-height rule as the sampled roots, otherwise a
    // height offset would appear between them.
    const RootMotionRules rules(constant, HeightFromFeet(constant, constant.m_StartX, constant.m_LeftFootStartX,
                                                         constant.m_RightFootStartX));
    xform previousMotion, currentMotion, start, stop;
    if (hasMotion)
    {
        previousMotion = EvaluateMotion(constant, memory, prevT);
        currentMotion = EvaluateMotion(constant, memory, curT);
        start = constant.m_MotionStartX;
        stop = constant.m_MotionStopX;
    }
    else
    {
        start = rules.start;
        currentMotion = rules.Bake(HeightFromFeet(constant, root, pose.m_GoalArray[0].m_X, pose.m_GoalArray[1].m_X));
        // Reads the samples left by EvaluateClipMusclePrevTime, before the feet among them are
        // replaced further down.
        previousMotion = rules.Bake(HeightFromFeet(constant, output.m_PrevRootX, output.m_PrevLeftFootX, output.m_PrevRightFootX));
        stop = rules.Bake(HeightFromFeet(constant, stopRoot, stopLeftFoot, stopRightFoot));
    }

    // Target inputs.
    const bool atStop = input.m_TargetTime == 1.0f;
    float targetFraction = 1, targetCycle = 0, targetTime = constant.m_StopTime;
    if (!atStop)
        targetTime = ComputeClipTime(input.m_TargetTime, constant.m_StartTime, constant.m_StopTime, offsets,
                                     constant.m_LoopTime, input.m_Reverse, targetFraction, targetCycle);
    // 0 selects the motion, 1 the body root, and 2 to 5 the four goals.
    const int32_t targetIndex = std::clamp(input.m_TargetIndex, 0, 5);
    xform targetRoot = atStop ? stopRoot : EvaluateRoot(constant, memory, targetTime);
    // Kept because baking the target motion needs the root as sampled, without the drift added by
    // the loop blend.
    const xform targetRootBeforeLoop = targetRoot;
    xform targetMotion = atStop ? constant.m_MotionStopX : (hasMotion ? EvaluateMotion(constant, memory, targetTime) : xform());
    int targetGoal = -1;
    xform targetGoalX;
    if (targetIndex >= 2)
    {
        targetGoal = targetIndex - 2;
        if (mirror)
            targetGoal ^= 1;
        targetGoalX = EvaluateGoal(constant, memory, targetTime, targetGoal);
    }

    // Loop blend: spread the clip's start-to-stop mismatch over the cycle.
    xform previousRoot = output.m_PrevRootX;
    xform previousLeftFoot = output.m_PrevLeftFootX;
    xform previousRightFoot = output.m_PrevRightFootX;
    int64_t extraLoops = 0;
    const bool loopBlend = constant.m_LoopTime && constant.m_LoopBlend;
    if (loopBlend)
    {
        HumanPose weighted;
        // Weighting by the fraction leaves the start of the cycle untouched and applies the full
        // delta at the stop, where the pose then meets the start pose.
        HumanPoseWeight(weighted, delta, n);
        HumanPoseAdd(pose, pose, weighted);
        // At full weight this puts the stop root where the start root stands relative to its own
        // motion. The body then loops without a jump while the motion keeps travelling.
        const xform drift = math::xformMul(math::xformMul(math::xformInverse(stopRoot), stop),
                                           math::xformInvMul(start, constant.m_StartX));
        root = math::xformMul(root, lsb::xformWeight(drift, float1(n)));
        // Previous values use p and target values use targetFraction, as each correction has to
        // match the moment its sample was taken.
        previousRoot = math::xformMul(previousRoot, lsb::xformWeight(drift, float1(p)));
        previousLeftFoot = math::xformMul(previousLeftFoot, lsb::xformWeight(delta.m_GoalArray[0].m_X, float1(p)));
        previousRightFoot = math::xformMul(previousRightFoot, lsb::xformWeight(delta.m_GoalArray[1].m_X, float1(p)));
        targetRoot = math::xformMul(targetRoot, lsb::xformWeight(drift, float1(targetFraction)));
        if (targetGoal >= 0)
            targetGoalX = math::xformMul(targetGoalX, lsb::xformWeight(delta.m_GoalArray[targetGoal].m_X, float1(targetFraction)));
        // Counts whole loops between now and the target: a time of 2.25 and a target of 5.5
        // without offsets give 5 - 2 = 3. A target at the stop counts as cycle 0.
        extraLoops = (atStop ? 0 : WholeCycles(input.m_TargetTime + offsets)) - WholeCycles(input.m_Time + offsets);
    }

    // Delta and outputs in the frame of the motion now.
    output.m_DX = MotionDelta(constant, input, previousMotion, currentMotion, start, stop, p, n);
    if (!hasMotion)
        output.m_DX = rules.YawPost(output.m_DX);
    output.m_MotionX = currentMotion;
    // From here the pose's root is relative to the current motion. The goals below therefore use
    // the local root, which still is in clip space.
    pose.m_RootX = math::xformInvMul(currentMotion, root);
    // Goals were relative to the body root and become relative to the motion frame.
    for (int g = 0; g < kLastGoal; ++g)
        pose.m_GoalArray[g].m_X = math::xformInvMul(currentMotion, math::xformMul(root, pose.m_GoalArray[g].m_X));
    // Uses the previous motion and root, so each foot is expressed in the frame that was valid at
    // the previous time.
    output.m_PrevLeftFootX = math::xformInvMul(previousMotion, math::xformMul(previousRoot, previousLeftFoot));
    output.m_PrevRightFootX = math::xformInvMul(previousMotion, math::xformMul(previousRoot, previousRightFoot));

    // Target.
    // Without motion curves the target motion is the baked target root, its feet sampled at the target time
    // (at the stop too: only the root and motion come from the stored constants there).
    if (!hasMotion)
        targetMotion = rules.Bake(HeightFromFeet(constant, targetRootBeforeLoop,
                                                 EvaluateGoal(constant, memory, targetTime, kLeftFootGoal),
                                                 EvaluateGoal(constant, memory, targetTime, kRightFootGoal)));
    xform target = targetIndex == 0 ? targetMotion : targetIndex == 1 ? targetRoot : math::xformMul(targetRoot, targetGoalX);
    if (loopBlend && extraLoops > 0)
    {
        // One loop's travel, from start to stop. It is inserted right after the target motion, and
        // the target's placement relative to that motion is kept.
        const xform loop = math::xformInvMul(start, stop);
        target = math::xformMul(math::xformMul(targetMotion, Power(loop, extraLoops)), math::xformInvMul(targetMotion, target));
    }
    // The target is given relative to the current motion, the same frame as the pose.
    output.m_TargetX = math::xformInvMul(currentMotion, target);

    // Mirroring comes last, so the steps above work on the clip's own sides and the results are
    // flipped once.
    if (mirror)
    {
        HumanPoseMirror(pose, pose);
        output.m_DX = math::mirrorX(output.m_DX);
        output.m_TargetX = targetIndex < 2 ? math::mirrorX(output.m_TargetX) : MirrorGoal(output.m_TargetX, targetIndex - 2);
        // The left foot is saved first because the next line overwrites it with the mirrored right
        // foot.
        const xform left = output.m_PrevLeftFootX;
        output.m_PrevLeftFootX = MirrorGoal(output.m_PrevRightFootX, kLeftFootGoal);
        output.m_PrevRightFootX = MirrorGoal(left, kRightFootGoal);
    }
}

// ---- Generic root motion ----

void EvaluateClipRootMotionDeltaX(const ClipMuscleConstant& constant, const ClipMuscleInput& input, MotionOutput& output,
                                  ClipMemory& memory)
{
    // These identities are the result when the first motion slot is unbound. In that case
    // m_MotionStartX and m_MotionStopX keep their earlier contents.
    output.m_DX = xform();
    output.m_MotionX = xform();
    if (constant.m_IndexArray[kMotionSlot] == -1)
        return;
    const float offsets = constant.m_CycleOffset + input.m_CycleOffset;
    float p, n, cycle;
    const float prevT = ComputeClipTime(input.m_PreviousTime, constant.m_StartTime, constant.m_StopTime, offsets,
                                        constant.m_LoopTime, input.m_Reverse, p, cycle);
    const float curT = ComputeClipTime(input.m_Time, constant.m_StartTime, constant.m_StopTime, offsets,
                                       constant.m_LoopTime, input.m_Reverse, n, cycle);
    const xform previous = EvaluateMotion(constant, memory, prevT);
    const xform current = EvaluateMotion(constant, memory, curT);
    // The rules are built around the stored motion start; no body root or foot height is involved.
    const RootMotionRules rules(constant, constant.m_MotionStartX);
    output.m_MotionStartX = rules.start;
    output.m_MotionStopX = rules.Bake(constant.m_MotionStopX);
    output.m_MotionX = rules.Bake(current);
    // The previous, current, start and stop transforms follow the same rules, so a wrapped step
    // adds the travel of an adjusted loop.
    output.m_DX = rules.YawPost(MotionDelta(constant, input, rules.Bake(previous), output.m_MotionX, rules.start,
                                            output.m_MotionStopX, p, n));
}
} // namespace animation
} // namespace kinemor
