// The 27 reverb presets shared by the reverb filter and the reverb zone, as the kit's reverb records.
// Preset 0 turns the reverb off; a number above 26 means user-defined values.
#pragma once

#include "Platform/AudioKit/AudioKitTypes.h"

constexpr int kReverbPresetCount = 27;

// The record of `preset`, or null for a number outside 0 to 26.
const FMOD_REVERB_PROPERTIES* GetReverbPreset(int preset);
