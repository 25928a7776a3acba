// Motion output blending: clearing, copying, blending the motion records of a state's clip leaves and
// laying a layer's record over the layers below, each on the field groups that the root-motion and
// humanoid flags and the layer's body mask select.
#pragma once

#include "Runtime/kinemor/animation/ClipMuscle.h"
#include "Runtime/kinemor/human/HumanPoseOps.h"

namespace kinemor
{
namespace animation
{
// Every transform the identity, gravity weight 0.
void MotionOutputClear(MotionOutput& output);
void MotionOutputCopy(MotionOutput& destination, const MotionOutput& source, bool hasRootMotion, bool isHuman,
                      const human::HumanPoseMask& mask);
void MotionOutputBlend(MotionOutput& output, const MotionOutput* const* inputs, const float* weights, uint32_t count,
                       bool hasRootMotion, bool isHuman, const human::HumanPoseMask& mask);
void MotionAddOverrideLayer(MotionOutput& output, const MotionOutput& layer, float weight, bool hasRootMotion,
                            bool isHuman, const human::HumanPoseMask& mask);
} // namespace animation
} // namespace kinemor
