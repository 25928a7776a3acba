// Frame intervals are 60 / rate truncated, never below 1.
#include "Classes/Loop/FrameInterval.h"

#include "Platform/iOS/PlatformAssert.h"

// Both functions turn a frame rate into whole display refreshes per frame; because the division
// truncates, a rate of 45 gives int(1.33) = 1, which is 60 frames a second.
int FrameIntervalAtStart(int targetFramesPerSecond)
{
    int fps = targetFramesPerSecond <= 0 ? 30 : targetFramesPerSecond;
    if (fps > 60)
        fps = 60;
    const int interval = int(60.0 / fps);
    if (interval < 1)
        ios::AssertionFailure("animationFrameInterval >= 1");
    return interval;
}

int FrameIntervalOnChange(int targetFramesPerSecond)
{
    if (targetFramesPerSecond <= 0)
        return 1;
    // A rate above 60 truncates to 0, as 60.0 / 120 does, so the result is raised to 1.
    const int interval = int(60.0 / targetFramesPerSecond);
    return interval < 1 ? 1 : interval;
}
