// Banner functions over the shell's services.
#include "PlatformDependent/iPhonePlayer/AdBanner.h"

#include <string>


namespace
{
// Either a complete table or all nulls; the flag below tells which, and the functions test it
// before using a pointer.
iphone::AdBannerServices s_AdBannerServices;
bool s_HasAdBannerServices = false;
} // namespace

namespace iphone
{
void SetAdBannerServices(const AdBannerServices* services)
{
    // One missing function rejects the whole table, so the calls below need no check of their own.
    s_HasAdBannerServices = services != nullptr && services->typeAvailable != nullptr && services->create != nullptr &&
                            services->destroy != nullptr && services->show != nullptr && services->move != nullptr &&
                            services->loaded != nullptr;
    // Copied, so the caller's table need not outlive the call.
    s_AdBannerServices = s_HasAdBannerServices ? *services : AdBannerServices();
}
} // namespace iphone

bool VeltoAD_BannerTypeAvailable(int type)
{
    // Type 0 is the one type reported without services.
    return s_HasAdBannerServices ? s_AdBannerServices.typeAvailable(type) : type == 0;
}

void* VeltoAD_CreateBanner(int type, int layout)
{
    // The null returned without services is harmless later, since the other functions ignore a
    // null banner.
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
