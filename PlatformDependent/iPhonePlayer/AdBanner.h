// The engine's advertisement banner functions; the shell that owns the banner views installs them.
#pragma once

namespace iphone
{
struct AdBannerServices
{
    bool (*typeAvailable)(int type) = nullptr;
    void* (*create)(int type, int layout) = nullptr;
    void (*destroy)(void* banner) = nullptr;
    void (*show)(void* banner, bool show) = nullptr;
    void (*move)(void* banner, float x, float y) = nullptr;
    bool (*loaded)(void* banner) = nullptr;
};
// Null (or an incomplete table) leaves the engine without banners: none is made, only Banner is available.
void SetAdBannerServices(const AdBannerServices* services);
} // namespace iphone

bool VeltoAD_BannerTypeAvailable(int type);
void* VeltoAD_CreateBanner(int type, int layout);
void VeltoAD_DestroyBanner(void* banner);
void VeltoAD_ShowBanner(void* banner, bool show);
void VeltoAD_MoveBanner(void* banner, float x, float y);
bool VeltoAD_BannerAdLoaded(void* banner);
