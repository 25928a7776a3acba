// One animator's run-time records (input, memory carried between frames, scratch workspace, output, and the
// controller's memory and workspace) and the steps of the avatar chain that are not layer blending: the
// state machines, the avatar transform, retargeting, inverse kinematics and the final skeleton pose.
#pragma once

#include <cstdint>

#include "Runtime/kinemor/animation/AnimationSet.h"
#include "Runtime/kinemor/animation/ClipMuscle.h"
#include "Runtime/kinemor/animation/ControllerConstant.h"
#include "Runtime/kinemor/human/Human.h"
#include "Runtime/kinemor/human/HumanPose.h"
#include "Runtime/kinemor/skeleton/Skeleton.h"
#include "Runtime/kinemor/statemachine/StateMachine.h"

namespace kinemor
{
namespace animation
{
// Separates the records of one animator by lifetime and groups the functions that make, free and
// evaluate them. AvatarMemory leads through OffsetPtr members to the controller state that
// persists between frames, while AvatarWorkspace and AvatarOutput use raw pointers to separately
// made parts. The Evaluate functions take the constant and the input as const and pass results on
// through the output, memory and workspace, so what one step leaves there is what a later step can
// read. Records come from the Create functions and go back through the matching Destroy functions
// with an allocator.
struct AvatarConstant;

// Const to the evaluation steps, so a value set here holds for the whole chain of one evaluation.
struct AvatarInput
{
    statemachine::GotoStateInfo* m_GotoStateInfos = nullptr;  // one per layer, owned
    float m_DeltaTime = 0;
    // Starts at -1, which lies outside the range of valid indices.
    int32_t m_TargetIndex = -1;
    float m_TargetTime = 1;
    float m_FeetPivotFactor = 1;
    bool m_StabilizeFeet = false;
    bool m_Reserved0 = false;
    int32_t m_Reserved1 = 0;
    bool m_AllLayersMoveRoot = false;
};

// The value form: one blended result.
struct BlendingState
{
    OffsetPtr<ValueArray> m_DynamicValuesBlending;
    OffsetPtr<ValueArrayMask> m_DynamicValuesBlendingMask;
    OffsetPtr<MotionOutput> m_MotionBlending;
    OffsetPtr<human::HumanPose> m_HumanPoseBlending;
    // Starts at 0, so a new record has no influence until a factor is written.
    float m_BlendFactor = 0;
};

// The array form: one slot per state or clip to be blended.
struct BlendingStateArray
{
    // Number of slots in the arrays below; slot i refers to the same state or clip in each of
    // them.
    uint32_t m_Size = 0;
    ValueArray** m_DynamicValuesBlending = nullptr;
    MotionOutput** m_MotionBlending = nullptr;
    human::HumanPose** m_HumanPoseBlending = nullptr;
    float* m_BlendFactor = nullptr;
};

// Outlives a single evaluation, unlike ControllerWorkspace, whose contents are scratch.
struct ControllerMemory
{
    uint32_t m_StateMachineCount = 0;
    // Two levels: a table of m_StateMachineCount links, each leading to the memory of one state
    // machine.
    OffsetPtr<OffsetPtr<statemachine::StateMachineMemory>> m_StateMachineMemory;
    // Held apart from m_StateMachineCount; do not use one count as the bound for the arrays of the
    // other.
    uint32_t m_LayerCount = 0;
    // The element type is BlendingState, the value form, not BlendingStateArray as the name might
    // suggest.
    OffsetPtr<BlendingState> m_InteruptedTransitionsBlendingStateArray;
    OffsetPtr<float> m_LayerWeights;
    OffsetPtr<ValueArray> m_Values;
};

struct AvatarMemory
{
    OffsetPtr<ControllerMemory> m_ControllerMemory;
    math::xform m_AvatarX;
    math::xform m_LeftFootX;
    math::xform m_RightFootX;
    math::float4 m_Pivot = math::float4(0, 0, 0, 0);
    float m_PivotWeight = 0.5f;
    // True in new memory, so the first evaluation can be told from later ones that have earlier
    // transforms to build on.
    bool m_FirstEval = true;
    // Starts false because new memory has no finished skeleton pose behind it.
    bool m_SkeletonPoseOutputReady = false;
};

// A plain value record that owns nothing, so it can be copied freely.
struct ClipInfo
{
    int32_t m_ClipID = -1;
    int32_t m_LayerIndex = 0;
    float m_Weight = 0;
    float m_NormalizedTime = 0;
    float m_Time = 0;
    bool m_Reverse = false;
};

struct ControllerWorkspace
{
    // An array of pointers parallel to m_StateMachineOutputs; m_StateMachineCount bounds both.
    statemachine::StateMachineWorkspace** m_StateMachineWorkspaces = nullptr;
    statemachine::StateMachineOutput** m_StateMachineOutputs = nullptr;
    uint32_t m_StateMachineCount = 0;
    uint32_t m_TimingWeightCount = 0;
    float* m_TimingWeights = nullptr;
    BlendingStateArray* m_SlotBlending = nullptr;
    BlendingState* m_LayerBlending = nullptr;
    // Room in m_Infos, whereas m_InfoCount is the part in use. Keep the count at or below the
    // capacity when adding a record.
    uint32_t m_InfoCapacity = 0;
    uint32_t m_InfoCount = 0;
    ClipInfo* m_Infos = nullptr;
    ValueArray* m_ClipFirstValues = nullptr;
    ValueArray* m_ClipLastValues = nullptr;
    ValueArrayMask* m_ClipWriteMask = nullptr;
    ValueArrayMask* m_LayerWriteMask = nullptr;
    ValueArrayMask* m_UnwrittenMask = nullptr;
    uint32_t m_ConsumedTriggerCount = 0;
    bool* m_ConsumedTriggers = nullptr;
    bool m_DoIK = false;
    bool m_DoWrite = false;
};

struct AvatarWorkspace
{
    // The local, global and scratch body poses correspond to the three skeleton poses that a
    // FullBodySolveFunction takes, and they must stay separate buffers.
    skeleton::SkeletonPose* m_BodyPose = nullptr;
    skeleton::SkeletonPose* m_BodyPoseGlobal = nullptr;
    skeleton::SkeletonPose* m_BodyPoseScratch = nullptr;
    skeleton::SkeletonPose* m_RootMotionPose = nullptr;
    skeleton::SkeletonPose* m_RootMotionPoseGlobal = nullptr;
    human::HumanPose* m_ReferencePose = nullptr;
    ControllerWorkspace* m_ControllerWorkspace = nullptr;
    math::xform m_PredictedAvatarX;
    float m_LeftFootSpeedT = 0;
    float m_LeftFootSpeedQ = 0;
    float m_RightFootSpeedT = 0;
    float m_RightFootSpeedQ = 0;
    bool m_IKOnFeet = false;
};

// The members start null, so test a part before use if its creation depends on the rig.
struct AvatarOutput
{
    ValueArray* m_Values = nullptr;
    skeleton::SkeletonPose* m_SkeletonPose = nullptr;
    MotionOutput* m_Motion = nullptr;
    human::HumanPose* m_RootLayersPose = nullptr;
    human::HumanPose* m_LayeredPose = nullptr;
};

// Whether the constant describes a rig with a root-motion bone (and no human).
bool HasRootMotionBone(const AvatarConstant& avatar);

// None of these records stores its allocator, so pass the Destroy function the same one that was
// given to Create.
AvatarInput* CreateAvatarInput(const AvatarConstant* avatar, memory::Allocator& alloc);
void DestroyAvatarInput(AvatarInput* input, memory::Allocator& alloc);
AvatarMemory* CreateAvatarMemory(const AvatarConstant* avatar, memory::Allocator& alloc);
void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& alloc);
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant* avatar, memory::Allocator& alloc);
void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& alloc);
AvatarOutput* CreateAvatarOutput(const AvatarConstant* avatar, bool hasTransformHierarchy, memory::Allocator& alloc);
void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& alloc);

// Makes the array form, with count slots, although the name says BlendingState. The two flags tell
// it which optional kinds of data the slots must hold.
BlendingStateArray* CreateBlendingState(uint32_t count, bool hasRootMotion, bool isHuman, memory::Allocator& alloc);
void DestroyBlendingState(BlendingStateArray* state, memory::Allocator& alloc);

// Null when any of its parts could not be made (nothing is left behind).
ControllerMemory* CreateControllerMemory(const ControllerConstant* controller, const AvatarConstant* avatar,
                                         const AnimationSet* set, const ValueArrayConstant* values, memory::Allocator& alloc);
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& alloc);
// Takes the same constants as CreateControllerMemory. Make both from the same set, because their
// arrays are used side by side and must agree in size.
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant* controller, const AvatarConstant* avatar,
                                               const AnimationSet* set, const ValueArrayConstant* values,
                                               memory::Allocator& alloc);
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& alloc);

// The one step here that receives the AnimationSet.
void EvaluateAvatarSM(const AvatarConstant* avatar, const AvatarInput* input, AvatarOutput* output, AvatarMemory* memory,
                      AvatarWorkspace* workspace, const ControllerConstant* controller, const AnimationSet* set);
// Needs no controller, so it works from the avatar constant and the records alone.
void EvaluateAvatarX(const AvatarConstant* avatar, const AvatarInput* input, AvatarOutput* output, AvatarMemory* memory,
                     AvatarWorkspace* workspace);
void EvaluateAvatarRetarget(const AvatarConstant* avatar, const AvatarInput* input, AvatarOutput* output,
                            AvatarMemory* memory, AvatarWorkspace* workspace, const ControllerConstant* controller);
// The full-body solver the IK step runs; replaceable so tests can watch it. Null restores the real one.
typedef void FullBodySolveFunction(const human::Human* human, human::HumanPose& pose, skeleton::SkeletonPose* local,
                                   skeleton::SkeletonPose* global, skeleton::SkeletonPose* scratch);
// Takes no animator, so the replacement is not tied to one. A test that installs its own solver
// should pass null when it ends.
void SetFullBodySolver(FullBodySolveFunction* solve);
void EvaluateAvatarIK(const AvatarConstant* avatar, const AvatarInput* input, AvatarOutput* output, AvatarMemory* memory,
                      AvatarWorkspace* workspace, const ControllerConstant* controller);
// Last of the chain: it produces the final skeleton pose, so the earlier steps must have run.
void EvaluateAvatarEnd(const AvatarConstant* avatar, const AvatarInput* input, AvatarOutput* output, AvatarMemory* memory,
                       AvatarWorkspace* workspace, const ControllerConstant* controller);
} // namespace animation
} // namespace kinemor
