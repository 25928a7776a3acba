// DisplayLimits: the frame rate and multisample count the shell's display can take, derived from what the
// engine and the quality settings ask for.
#pragma once

// The display-link rate for the engine's target frame rate: the value itself within 1..60, 30 when it is
// 0 or negative (no target), 60 above that.
int ClampTargetFrameRateForDisplay(int targetFrameRate);
// A multisample count the back buffer supports: 0..4.
int ClampMSAASampleCount(int sampleCount);
// The current quality level's anti-aliasing when quality settings exist (else the default), clamped.
int GetDesiredMSAASampleCount(int defaultSampleCount);
