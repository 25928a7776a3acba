// The kit's static math.
#include "WidgetKit/Internal/ZUDAMath.h"

#include "Runtime/Camera/ScriptApi/ScreenClasses.h"
#include "Runtime/Export/ScriptApi/Application.h"
#include "WidgetKit/Internal/KitNumbers.h"

namespace kit
{
namespace
{
const int32_t kAndroidPlatform = 11;
} // namespace

void ZUDAMath::Describe(zx::ClassBuilder<ZUDAMath>& b)
{
    b.Method<&ZUDAMath::AdjustByDPI>("AdjustByDPI");
}

int32_t ZUDAMath::AdjustByDPI(float height)
{
    float dpi = api::Screen::get_dpi();
    if (dpi == 0.0f)
    {
        const int32_t platform = static_cast<int32_t>(api::Application::get_platform());
        dpi = platform == static_cast<int32_t>(api::RuntimePlatform::IPhonePlayer) || platform == kAndroidPlatform ? 160.0f : 96.0f;
    }
    int32_t h = RoundToInt(96.0f / dpi * height);
    if ((h & 1) == 1)
        ++h;
    return h;
}
} // namespace kit
