// The ad plugin the game calls (script facades over the player's natives): banner views at the bottom of
// the screen and interstitials, served by the ad network's "plugin" views.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Delegate.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace game
{

enum class AdPosition : int32_t
{
    Top = 0,
    Bottom = 1,
};

class AdSize : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<AdSize>& b);
    void Ctor(int32_t width, int32_t height);
    // 320 x 50 and 728 x 90 points.
    static zx::Ref<AdSize> get_Banner();
    static zx::Ref<AdSize> get_Leaderboard();
    int32_t width;
    int32_t height;
};

class AdRequest : public zx::Object
{
public:
    class Builder;
    static void Describe(zx::ClassBuilder<AdRequest>& b);
};

class AdRequest::Builder : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<AdRequest::Builder>& b);
    zx::Ref<AdRequest> Build() { return zx::New<AdRequest>(); }
};

class BannerView : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<BannerView>& b);
    void Ctor(zx::Ref<zx::String> adUnitId, zx::Ref<AdSize> size, AdPosition position);
    // The view starts loading when it is made; the request carries nothing the stand-in reads.
    void LoadAd(zx::Ref<AdRequest> request);
    void Hide();
    void Show();
    void Destroy();
    int32_t handle;
};

class InterstitialAd : public zx::Object
{
public:
    using Closed = zx::Callback<void(zx::Ref<zx::Object>, zx::Ref<zx::Object>)>;
    static void Describe(zx::ClassBuilder<InterstitialAd>& b);
    void Ctor(zx::Ref<zx::String> adUnitId);
    void add_AdClosed(zx::Ref<Closed> handler) { AdClosed = Closed::Combine(AdClosed, handler); }
    void LoadAd(zx::Ref<AdRequest> request);
    bool IsLoaded();
    void Show();
    void Destroy();
    zx::Ref<Closed> AdClosed;
    int32_t handle;
};

void RegisterMobileAdsClasses(const char* image);

} // namespace game
