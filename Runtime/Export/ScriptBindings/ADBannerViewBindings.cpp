// Native bindings of the script class ADBannerView.
#include "PlatformDependent/iPhonePlayer/AdBanner.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/Math/Vector2.h"

namespace
{
// Forwards the script banner class to the platform's VeltoAD functions, one call each, and keeps
// no state here. The script side holds the opaque pointer that the create call returns and passes
// it back to query, show, move and finally destroy the banner; the type query needs no banner.
void* ADBannerView_CUSTOM_Native_CreateBanner(int type, int layout)
{
    return VeltoAD_CreateBanner(type, layout);
}
ScriptingBool ADBannerView_CUSTOM_Native_BannerTypeAvailable(int type)
{
    return VeltoAD_BannerTypeAvailable(type);
}
ScriptingBool ADBannerView_CUSTOM_Native_BannerAdLoaded(void* banner)
{
    return VeltoAD_BannerAdLoaded(banner);
}
void ADBannerView_CUSTOM_Native_ShowBanner(void* banner, ScriptingBool show)
{
    // Any nonzero script value counts as true, so 2 would arrive as true as well.
    VeltoAD_ShowBanner(banner, show != 0);
}
// The fractions of the screen the script worked out.
void ADBannerView_CUSTOM_INTERNAL_CALL_Native_MoveBanner(void* banner, const Vector2f& fractions)
{
    VeltoAD_MoveBanner(banner, fractions.x, fractions.y);
}
void ADBannerView_CUSTOM_Native_DestroyBanner(void* banner)
{
    VeltoAD_DestroyBanner(banner);
}
} // namespace

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Export/ScriptBindings/ADBannerViewInternalCalls.inc"
#undef INTERNAL_CALL
