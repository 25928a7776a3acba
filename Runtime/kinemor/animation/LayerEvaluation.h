// Layer evaluation: samples the clips of every layer's current and next states, blends them per layer by
// their weights, and mixes the layers top to bottom into the output values, motion and human poses.
#pragma once

#include "Runtime/kinemor/animation/AvatarEvaluation.h"
#include "Runtime/kinemor/animation/ControllerBinding.h"
#include "Runtime/kinemor/human/HumanPoseOps.h"

namespace kinemor
{
namespace animation
{
// The two stored words of a layer's body mask as the human pose mask.
human::HumanPoseMask BodyMaskOf(const LayerBodyMask& mask);

// One clip's curve values into `out` through the clip record's binding arrays; values the clip does not
// animate take their default and lose their read-mask flag. Bools are left alone.
void ValuesFromClip(const ValueArray& defaults, const ClipOutput& clipOutput, const AnimationSetClip& bindings,
                    ValueArray& out, ValueArrayMask& readMask);
// Start and stop values of the animated values from the clip's value deltas (integers untouched).
void DeltasFromClip(const ClipMuscleConstant& clip, const AnimationSetClip& bindings, const ValueArrayMask& readMask,
                    ValueArray& start, ValueArray& stop);

// Layer motion into the output motion: layer 0 copies; others override or add by weight.
void AddMotionLayer(const MotionOutput& layer, int index, bool additive, MotionOutput& output, bool hasRootMotion,
                    bool isHuman, const human::HumanPoseMask& mask, float weight);
// Layer pose into the layered pose, and into the root layers' pose when the mask has the body root.
void AddHumanLayer(const human::Human& human, const human::HumanPose& layer, const human::HumanPoseMask& mask,
                   int index, bool additive, human::HumanPose& layeredPose, human::HumanPose& rootLayersPose,
                   float weight);

// Generic rig with a root-motion bone: bakes the motion transform `motionX` into the bone's values (through
// the root-motion skeleton, its node map to the avatar and the binding's value map).
void AdjustPoseForMotion(const ControllerBindingConstant& binding, const math::xform& motionX, ValueArray& values,
                         skeleton::SkeletonPose& local, skeleton::SkeletonPose& global);
// The clip's start, stop and current motion into its first-frame, last-frame and sampled values.
void ComputeRootMotion(const ControllerBindingConstant& binding, const MotionOutput& motion, ValueArray& values,
                       AvatarWorkspace& workspace);

// The whole layer step over one animator's records; returns nothing, fills the output.
void EvaluateAvatarLayers(const ControllerBindingConstant& binding, const AvatarInput& input, AvatarOutput& output,
                          AvatarMemory& memory, AvatarWorkspace& workspace, AnimationSetMemory& setMemory);
} // namespace animation
} // namespace kinemor
