// Clip muscle evaluation: the 134 humanoid curve slots (motion, body root, four goals, body and finger
// muscles) with their names and sorted name hashes, normalized time to clip time, transforms read from
// the slots, the human pose of a sampled clip, the root-motion adjustments, and the evaluation of a
// humanoid clip leaf into a pose and a motion record. Evaluation allocates nothing and reports nothing.
#pragma once

#include <cstdint>

#include "Runtime/kinemor/animation/ClipSampling.h"
#include "Runtime/kinemor/human/HumanPose.h"

namespace kinemor
{
namespace animation
{
enum
{
    kMuscleSlotCount = ClipMuscleConstant::kIndexArraySize,  // 134
    kMotionSlot = 0,
    kRootSlot = 7,
    kGoalSlot = 14,
    kBodyMuscleSlot = 42,
    kLeftFingerSlot = 94,
    kRightFingerSlot = 114,
    kMuscleSlotNameLength = 128
};

// The root-motion record of one evaluation.
struct MotionOutput
{
    math::xform m_DX;            // motion since the previous evaluation
    math::xform m_MotionX;       // motion now
    math::xform m_MotionStartX;  // motion at the clip's start and stop (generic root motion only)
    math::xform m_MotionStopX;
    math::xform m_PrevRootX;     // body root and feet at the previous time
    math::xform m_PrevLeftFootX;
    math::xform m_PrevRightFootX;
    math::xform m_TargetX;       // the target, relative to the motion now
    float m_GravityWeight = 0;
};

struct ClipMuscleInput
{
    float m_Time = 0;          // normalized time now
    float m_PreviousTime = 0;  // normalized time at the previous evaluation
    int32_t m_TargetIndex = 0; // 0 motion, 1 body root, 2 to 5 the goals
    float m_TargetTime = 1;    // exactly 1 stands for the clip's stop
    bool m_Reverse = false;
    bool m_Mirror = false;
    float m_CycleOffset = 0;
};

struct MuscleIndexId
{
    uint32_t index;
    uint32_t id;
};
bool MuscleIndexIdSortFunction(const MuscleIndexId& a, const MuscleIndexId& b);

// Builds the slot name table and the identifier table sorted by id; once, at class initialisation.
void InitializeMuscleClipTables();
const char* GetMuscleClipName(int slot);
const MuscleIndexId* GetMuscleIndexIdArray();
// The slot whose name hashes to `id`, or -1.
int32_t FindMuscleIndex(uint32_t id);

// Clip seconds for normalized time u; `normalized` gets the clip fraction used, `cycle` the whole cycles.
float ComputeClipTime(float u, float start, float stop, float cycleOffset, bool loop, bool reverse,
                      float& normalized, float& cycle);

math::xform EvaluateMotion(const ClipMuscleConstant& constant, ClipMemory& memory, float time);
math::xform EvaluateRoot(const ClipMuscleConstant& constant, ClipMemory& memory, float time);
math::xform EvaluateGoal(const ClipMuscleConstant& constant, ClipMemory& memory, float time, int goal);

// Root, goals, muscles and fingers from the sampled values (one per clip curve); absent slots read 0
// (rotation w 1). Look-at, goal weights and the hands' other fields stay.
void GetHumanPose(const ClipMuscleConstant& constant, const float* values, human::HumanPose& pose);
// The same from each curve's value at the clip's start.
void GetHumanPose(const ClipMuscleConstant& constant, const ValueDelta* deltas, human::HumanPose& pose);

bool HasMotionCurves(const ClipMuscleConstant& constant);

void EvaluateClipMusclePrevTime(const ClipMuscleConstant& constant, const ClipMuscleInput& input,
                                MotionOutput& output, ClipMemory& memory);
void EvaluateClipMuscle(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const float* values,
                        MotionOutput& output, human::HumanPose& pose, ClipMemory& memory);

// Root motion of a non-humanoid clip from its motion slots: m_DX, m_MotionX, m_MotionStartX, m_MotionStopX.
void EvaluateClipRootMotionDeltaX(const ClipMuscleConstant& constant, const ClipMuscleInput& input,
                                  MotionOutput& output, ClipMemory& memory);
} // namespace animation
} // namespace kinemor
