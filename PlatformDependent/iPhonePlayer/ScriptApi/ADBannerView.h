// The script class VeltoEngine.ADBannerView: a platform advertisement banner placed over the game, and
// the static events the engine fires once per frame when a banner loaded or an action finished.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Delegate.h"
#include "Runtime/Export/ScriptApi/Vector.h"

namespace api
{
class ADBannerView : public zx::Object
{
public:
    enum class Type : int32_t { Banner = 0, MediumRect = 1 };
    enum class Layout : int32_t
    {
        Top = 0, Bottom = 1, TopLeft = 0, TopRight = 4, TopCenter = 8, BottomLeft = 1, BottomRight = 5,
        BottomCenter = 9, CenterLeft = 2, CenterRight = 6, Center = 10, Manual = -1
    };
    using BannerWasClickedDelegate = zx::Callback<void()>;
    using BannerWasLoadedDelegate = zx::Callback<void()>;

    static void Describe(zx::ClassBuilder<ADBannerView>& b);
    void Ctor(Type type, Layout layout);
    static bool IsAvailable(Type type);
    bool get_loaded();
    void set_visible(bool value);
    void set_position(Vector2 value);
    void Finalize();

    static void add_onBannerWasClicked(zx::Ref<BannerWasClickedDelegate> value);
    static void remove_onBannerWasClicked(zx::Ref<BannerWasClickedDelegate> value);
    static void add_onBannerWasLoaded(zx::Ref<BannerWasLoadedDelegate> value);
    static void remove_onBannerWasLoaded(zx::Ref<BannerWasLoadedDelegate> value);
    // Called by the engine's platform-event delivery.
    static void FireBannerWasClicked();
    static void FireBannerWasLoaded();

    static void* Native_CreateBanner(int32_t type, int32_t layout);
    static bool Native_BannerTypeAvailable(int32_t type);
    static bool Native_BannerAdLoaded(void* view);
    static void Native_ShowBanner(void* view, bool show);
    static void INTERNAL_CALL_Native_MoveBanner(void* view, Vector2& pos);
    static void Native_DestroyBanner(void* view);

    void* _bannerView = nullptr;
    static inline zx::Ref<BannerWasClickedDelegate> onBannerWasClicked;
    static inline zx::Ref<BannerWasLoadedDelegate> onBannerWasLoaded;
};
} // namespace api
