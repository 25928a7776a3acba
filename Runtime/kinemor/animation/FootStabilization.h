// Keeping a humanoid's feet planted: the feet's animated speeds while layers are evaluated, the pivot
// correction of the body's motion after them, and the stabilized foot goals during retargeting.
#pragma once

#include "Runtime/kinemor/animation/AvatarEvaluation.h"

namespace kinemor
{
namespace animation
{
// (2 atan(x / w), 2 atan(y / w), 2 atan(z / w)) of the normalized rotation (w 0 read as 1e-6), and its length.
math::float4 RotationAngleVector(const math::float4& q);
float RotationAngle(const math::float4& q);

// Raises the workspace's foot speeds to those of one slot's motion and pose over `dt` seconds.
void UpdateFootSpeeds(AvatarWorkspace& workspace, const MotionOutput& motion, const human::HumanPose& pose, float dt);
// After the layers: the pivot correction of the output motion, the new pivot and the predicted avatar transform.
void EvaluateFeetPivot(const human::Human& human, const AvatarInput& input, AvatarOutput& output, AvatarMemory& memory,
                       AvatarWorkspace& workspace);
// One foot's goal in the layered pose: full weights, stabilized against last frame's goal, spread by the
// feet spacing. A zero time step leaves the foot where it was.
void SetIKOnFeet(bool left, const AvatarConstant& avatar, const AvatarInput& input, AvatarMemory& memory,
                 AvatarWorkspace& workspace, AvatarOutput& output);
} // namespace animation
} // namespace kinemor
