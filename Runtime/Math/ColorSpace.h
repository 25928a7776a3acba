// The colour spaces; the one in use is the player settings' (GetActiveColorSpace in
// Runtime/Misc/Settings/PlayerSettings.h).
#pragma once

enum ColorSpace
{
    kUninitializedColorSpace = -1,
    kGammaColorSpace = 0,
    kLinearColorSpace = 1,
};

// Floating-point exception set-up at start-up; nothing to do on this platform.
void InitFloatExceptions();

// Colour values between the stored sRGB form and the linear form shaders read in linear colour space.
float SRGBToLinear(float value);
float LinearToSRGB(float value);
