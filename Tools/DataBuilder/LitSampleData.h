// The sample's lit level: real-time lit content drawn with the built-in "Diffuse" shader, shadows, add
// lights with the built-in cookie, unlit objects drawn after the lit ones and a grab pass, written once per
// rendering path. The layout constants are shared with the tests that check its pictures.
#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

class DataFileBuilder;

namespace litsample
{
// The sun: shining along kSunDirection (N·L = 0.6 on the floor) with white light at kSunIntensity; the
// level's ambient light is grey kAmbient. A floor texel of albedo A under the sun reads
// A × (2 · 0.6 · kSunIntensity + kAmbient), in its shadow A × kAmbient. The floor's checker squares are
// 2 units wide with their centres at odd coordinates.
const Vector3f kSunDirection(0.8f, -0.6f, 0.0f);
const float kSunIntensity = 0.4f;
const float kAmbient = 0.2f;
// The spot light hangs straight above kSpotTarget on the floor, its cone kSpotAngle degrees wide.
const Vector3f kSpotTarget(3.0f, 0.0f, 5.0f);
const float kSpotHeight = 3.0f;
const float kSpotAngle = 40.0f;
} // namespace litsample

// Writes the level into `level` (its meshes, grab shader and materials too); `prePass` picks the camera's
// rendering path. Needs the built-in resources (the "Diffuse" shader) and the sample's checker texture and
// tint material described first.
void DescribeLitSampleLevel(DataFileBuilder& builder, const char* level, bool prePass);
// The grab-pass object's shader: a grab of the screen, then the grab inverted (1 - colour) where the object is.
const char* GetLitSampleGrabShaderText();
