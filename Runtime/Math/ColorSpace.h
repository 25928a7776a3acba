// The colour space in use, answered through a seam the player settings install once they exist.
#pragma once

enum ColorSpace
{
    kUninitializedColorSpace = -1,
    kGammaColorSpace = 0,
    kLinearColorSpace = 1,
};

// Answers the validated colour space of the player settings.
typedef int (*ActiveColorSpaceQuery)();

// The query's answer when one is installed, else kUninitializedColorSpace.
int GetActiveColorSpace();
// Installed by the player settings when they are created, cleared (null) when destroyed.
void SetActiveColorSpaceQuery(ActiveColorSpaceQuery query);

// Floating-point exception set-up at start-up; nothing to do on this platform.
void InitFloatExceptions();
