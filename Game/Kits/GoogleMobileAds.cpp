// The ad plugin's facades: every call goes to its native by the view's handle.
#include "Game/Kits/GoogleMobileAds.h"

#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace game
{
namespace
{
// Passes banner and interstitial calls from script objects to native functions. Each view's
// constructor asks the native side for an integer handle and stores it, and the later show, hide,
// load-state and destroy calls hand that handle back. Sizes, requests and the builder are plain
// managed objects, and of these only a banner size's height influences a native call. Both LoadAd
// methods have empty bodies, so it is creation that reaches the native side.
api::ScriptCall s_BannerCreate("VeltoEngine.BannerView::Native_Create(System.Int32)");
api::ScriptCall s_BannerHidden("VeltoEngine.BannerView::Native_SetHidden(System.Int32,System.Boolean)");
api::ScriptCall s_BannerDestroy("VeltoEngine.BannerView::Native_Destroy(System.Int32)");
api::ScriptCall s_AdCreate("VeltoEngine.InterstitialAd::Native_Create()");
api::ScriptCall s_AdLoaded("VeltoEngine.InterstitialAd::Native_IsLoaded(System.Int32)");
api::ScriptCall s_AdShow("VeltoEngine.InterstitialAd::Native_Show(System.Int32)");
api::ScriptCall s_AdDestroy("VeltoEngine.InterstitialAd::Native_Destroy(System.Int32)");
} // namespace

void AdSize::Describe(zx::ClassBuilder<AdSize>& b)
{
    b.Field("width", &AdSize::width).Private();
    b.Field("height", &AdSize::height).Private();
    b.Method<&AdSize::get_Banner>("get_Banner");
    b.Method<&AdSize::get_Leaderboard>("get_Leaderboard");
}

void AdSize::Ctor(int32_t w, int32_t h)
{
    width = w;
    height = h;
}

zx::Ref<AdSize> AdSize::get_Banner() { return zx::New<AdSize>(320, 50); }
zx::Ref<AdSize> AdSize::get_Leaderboard() { return zx::New<AdSize>(728, 90); }

void AdRequest::Describe(zx::ClassBuilder<AdRequest>&) {}
void AdRequest::Builder::Describe(zx::ClassBuilder<AdRequest::Builder>& b) { b.Method<&Builder::Build>("Build"); }

void BannerView::Describe(zx::ClassBuilder<BannerView>& b)
{
    b.Field("handle", &BannerView::handle).Private();
    b.Method<&BannerView::LoadAd>("LoadAd");
    b.Method<&BannerView::Hide>("Hide");
    b.Method<&BannerView::Show>("Show");
    b.Method<&BannerView::Destroy>("Destroy");
}

// The size shrinks to one flag: get_Leaderboard, 90 high, sends 1, while get_Banner, 50 high,
// sends 0, as does a null size. The width and the ad unit id are not passed on.
void BannerView::Ctor(zx::Ref<zx::String>, zx::Ref<AdSize> size, AdPosition)
{
    // Only the bottom position is used by the game; the stand-in places every plugin banner there.
    handle = s_BannerCreate.Get<int32_t (*)(int32_t)>()(size && size->height >= 90 ? 1 : 0);
}

void BannerView::LoadAd(zx::Ref<AdRequest>) {}
// Hide and Show share one native whose flag means hidden, hence true here and false in Show.
void BannerView::Hide() { s_BannerHidden.Get<void (*)(int32_t, bool)>()(handle, true); }
void BannerView::Show() { s_BannerHidden.Get<void (*)(int32_t, bool)>()(handle, false); }
void BannerView::Destroy() { s_BannerDestroy.Get<void (*)(int32_t)>()(handle); }

void InterstitialAd::Describe(zx::ClassBuilder<InterstitialAd>& b)
{
    b.Field("AdClosed", &InterstitialAd::AdClosed).Private();
    b.Field("handle", &InterstitialAd::handle).Private();
    b.Method<&InterstitialAd::add_AdClosed>("add_AdClosed");
    b.Method<&InterstitialAd::LoadAd>("LoadAd");
    b.Method<&InterstitialAd::IsLoaded>("IsLoaded");
    b.Method<&InterstitialAd::Show>("Show");
    b.Method<&InterstitialAd::Destroy>("Destroy");
}

void InterstitialAd::Ctor(zx::Ref<zx::String>) { handle = s_AdCreate.Get<int32_t (*)()>()(); }
void InterstitialAd::LoadAd(zx::Ref<AdRequest>) {}
// The native is asked on every call and nothing is cached, so the answer can change between two
// calls. Show does not consult it; a caller that cares has to ask first.
bool InterstitialAd::IsLoaded() { return s_AdLoaded.Get<bool (*)(int32_t)>()(handle); }
void InterstitialAd::Show() { s_AdShow.Get<void (*)(int32_t)>()(handle); }
void InterstitialAd::Destroy() { s_AdDestroy.Get<void (*)(int32_t)>()(handle); }

void RegisterMobileAdsClasses(const char* image)
{
    const char* ns = "GoogleMobileAds.Api";
    // The numbers repeat those of the C++ enum and have to change together with them.
    zx::RegisterEnum<AdPosition>(image, ns, "AdPosition", {{"Top", 0}, {"Bottom", 1}});
    zx::RegisterClass<AdSize, zx::Object>(image, ns, "AdSize");
    zx::RegisterClass<AdRequest, zx::Object>(image, ns, "AdRequest");
    zx::RegisterClass<AdRequest::Builder, zx::Object>(image, ns, "AdRequest/Builder");
    zx::RegisterClass<BannerView, zx::Object>(image, ns, "BannerView");
    zx::RegisterClass<InterstitialAd, zx::Object>(image, ns, "InterstitialAd");
}

} // namespace game
