// Banner functions over the shell's services, and the script class's native bindings.
#include "PlatformDependent/iPhonePlayer/AdBanner.h"

#include <string>

#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/Math/Vector2.h"

namespace
{
iphone::AdBannerServices s_AdBannerServices;
bool s_HasAdBannerServices = false;
} // namespace

namespace iphone
{
void SetAdBannerServices(const AdBannerServices* services)
{
    s_HasAdBannerServices = services != nullptr && services->typeAvailable != nullptr && services->create != nullptr &&
                            services->destroy != nullptr && services->show != nullptr && services->move != nullptr &&
                            services->loaded != nullptr;
    s_AdBannerServices = s_HasAdBannerServices ? *services : AdBannerServices();
}
} // namespace iphone

bool VeltoAD_BannerTypeAvailable(int type)
{
    return s_HasAdBannerServices ? s_AdBannerServices.typeAvailable(type) : type == 0;
}

void* VeltoAD_CreateBanner(int type, int layout)
{
    return s_HasAdBannerServices ? s_AdBannerServices.create(type, layout) : nullptr;
}

void VeltoAD_DestroyBanner(void* banner)
{
    if (s_HasAdBannerServices && banner != nullptr)
        s_AdBannerServices.destroy(banner);
}

void VeltoAD_ShowBanner(void* banner, bool show)
{
    if (s_HasAdBannerServices && banner != nullptr)
        s_AdBannerServices.show(banner, show);
}

void VeltoAD_MoveBanner(void* banner, float x, float y)
{
    if (s_HasAdBannerServices && banner != nullptr)
        s_AdBannerServices.move(banner, x, y);
}

bool VeltoAD_BannerAdLoaded(void* banner)
{
    return s_HasAdBannerServices && banner != nullptr && s_AdBannerServices.loaded(banner);
}

namespace
{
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
#include "PlatformDependent/iPhonePlayer/AdBannerInternalCalls.inc"
#undef INTERNAL_CALL
