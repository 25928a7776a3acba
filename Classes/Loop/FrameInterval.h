// The display link's frame interval (display refreshes per engine frame, 60 refreshes a second) from
// the engine's target frame rate.
#pragma once

// At start-up: an unset rate (0 or below) means 30 frames a second, a rate above 60 means 60.
int FrameIntervalAtStart(int targetFramesPerSecond);
// When scripts change the rate later: an unset rate means every refresh (interval 1).
int FrameIntervalOnChange(int targetFramesPerSecond);
