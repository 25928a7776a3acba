// The packed form of a clip's rotation curves: times in hundredths of a second, rotations in 32 bits,
// slopes at 6 bits each (in slopes only when every key's in and out slopes agree).
#pragma once

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Filters/Mesh/PackedBitVector.h"

void CompressQuatCurve(const AnimationClip::QuaternionCurve& curve, CompressedAnimationCurve& compressed);
// Fills every field of every key; false (the curve without keys) when a packed vector is inconsistent or
// the times and values disagree in count. Slopes neither 4 nor 8 per key give 0 where values are missing.
bool DecompressQuatCurve(const CompressedAnimationCurve& compressed, AnimationClip::QuaternionCurve& curve);
