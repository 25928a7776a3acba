// DisplayLimits: frame-rate and multisample clamps.
#include "Runtime/Graphics/DisplayLimits.h"

#include <algorithm>

#include "Runtime/Misc/QualitySettings.h"

namespace
{
const int kDefaultFrameRate = 30;
const int kMaxFrameRate = 60;
const int kMaxMSAASamples = 4;
}  // namespace

int ClampTargetFrameRateForDisplay(int targetFrameRate)
{
    if (targetFrameRate <= 0)
        return kDefaultFrameRate;
    return std::min(targetFrameRate, kMaxFrameRate);
}

int ClampMSAASampleCount(int sampleCount)
{
    return std::clamp(sampleCount, 0, kMaxMSAASamples);
}

int GetDesiredMSAASampleCount(int defaultSampleCount)
{
    int samples = defaultSampleCount;
    // Works before start-up has loaded the quality settings, and with a settings file without levels.
    if (QualitySettings* quality = GetQualitySettingsPtr())
        if (quality->GetQualitySettingsCount() > 0)
            samples = quality->GetCurrent().antiAliasing;
    return ClampMSAASampleCount(samples);
}
