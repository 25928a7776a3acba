// ADBannerView's script logic over its internal calls, and its registration.
#include "PlatformDependent/iPhonePlayer/ScriptApi/ADBannerView.h"

#include "Runtime/Camera/ScriptApi/ScreenClasses.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
// Binds banner script methods to engine internal calls: each ScriptCall holds the full script
// signature of one call, and the Native_ wrappers fetch it as a function pointer and call it. The
// pointer type given to Get has to agree with the signature text, because a call through a
// mismatched type is undefined. An instance keeps one native handle from Ctor to Finalize, while
// the event handlers are static and shared by every banner.
ScriptCall s_AdCreateBanner("VeltoEngine.ADBannerView::Native_CreateBanner(System.Int32,System.Int32)");
ScriptCall s_AdTypeAvailable("VeltoEngine.ADBannerView::Native_BannerTypeAvailable(System.Int32)");
ScriptCall s_AdLoaded("VeltoEngine.ADBannerView::Native_BannerAdLoaded(System.IntPtr)");
ScriptCall s_AdShow("VeltoEngine.ADBannerView::Native_ShowBanner(System.IntPtr,System.Boolean)");
ScriptCall s_AdMove("VeltoEngine.ADBannerView::INTERNAL_CALL_Native_MoveBanner(System.IntPtr,VeltoEngine.Vector2&)");
ScriptCall s_AdDestroy("VeltoEngine.ADBannerView::Native_DestroyBanner(System.IntPtr)");
} // namespace

void* ADBannerView::Native_CreateBanner(int32_t type, int32_t layout)
{
    return s_AdCreateBanner.Get<void* (*)(int32_t, int32_t)>()(type, layout);
}
bool ADBannerView::Native_BannerTypeAvailable(int32_t type)
{
    // The call returns its boolean as one byte, so the comparison turns any non-zero value into
    // true.
    return s_AdTypeAvailable.Get<uint8_t (*)(int32_t)>()(type) != 0;
}
bool ADBannerView::Native_BannerAdLoaded(void* view)
{
    return s_AdLoaded.Get<uint8_t (*)(void*)>()(view) != 0;
}
void ADBannerView::Native_ShowBanner(void* view, bool show)
{
    // The flag crosses as a single byte holding exactly 1 or 0, matching the uint8_t in the
    // pointer type.
    s_AdShow.Get<void (*)(void*, uint8_t)>()(view, show ? 1 : 0);
}
// The vector goes by reference, as the & in the signature text requires, so the caller must supply
// a variable that lives until the call returns.
void ADBannerView::INTERNAL_CALL_Native_MoveBanner(void* view, Vector2& pos)
{
    s_AdMove.Get<void (*)(void*, Vector2&)>()(view, pos);
}
void ADBannerView::Native_DestroyBanner(void* view)
{
    s_AdDestroy.Get<void (*)(void*)>()(view);
}

// Stores whatever handle the native side returns, without testing it; the instance methods below
// pass that handle on. Banner with BottomRight, for example, calls Native_CreateBanner(0, 5).
void ADBannerView::Ctor(Type type, Layout layout)
{
    _bannerView = Native_CreateBanner(static_cast<int32_t>(type), static_cast<int32_t>(layout));
}
bool ADBannerView::IsAvailable(Type type) { return Native_BannerTypeAvailable(static_cast<int32_t>(type)); }
bool ADBannerView::get_loaded() { return Native_BannerAdLoaded(_bannerView); }
void ADBannerView::set_visible(bool value) { Native_ShowBanner(_bannerView, value); }
// Takes pixels and divides each axis by the matching screen dimension at the time of the call. On
// a 320 by 480 screen, (160, 120) becomes (0.5, 0.25). Nothing is clamped, so a position past the
// edge gives a fraction above 1, and a later change of screen size does not recompute it.
void ADBannerView::set_position(Vector2 value)
{
    // The native side places by fractions of the screen.
    Vector2 fractions(value.x / static_cast<float>(Screen::get_width()),
                      value.y / static_cast<float>(Screen::get_height()));
    INTERNAL_CALL_Native_MoveBanner(_bannerView, fractions);
}
// Destroys before clearing, since the native call needs the handle. Afterwards the field is null,
// so the old handle can't be reached through this object.
void ADBannerView::Finalize()
{
    Native_DestroyBanner(_bannerView);
    _bannerView = nullptr;
}

void ADBannerView::add_onBannerWasClicked(zx::Ref<BannerWasClickedDelegate> value)
{
    // Combine hands back the joined delegate, so the result must be stored again or the new
    // handler is lost. The field is static: handlers hear about clicks on any banner and receive
    // no argument telling which.
    onBannerWasClicked = BannerWasClickedDelegate::Combine(onBannerWasClicked, value);
}
void ADBannerView::remove_onBannerWasClicked(zx::Ref<BannerWasClickedDelegate> value)
{
    // As with Combine, the removal takes effect only through the assignment back to the field.
    onBannerWasClicked = BannerWasClickedDelegate::Remove(onBannerWasClicked, value);
}
void ADBannerView::add_onBannerWasLoaded(zx::Ref<BannerWasLoadedDelegate> value)
{
    onBannerWasLoaded = BannerWasLoadedDelegate::Combine(onBannerWasLoaded, value);
}
void ADBannerView::remove_onBannerWasLoaded(zx::Ref<BannerWasLoadedDelegate> value)
{
    onBannerWasLoaded = BannerWasLoadedDelegate::Remove(onBannerWasLoaded, value);
}
void ADBannerView::FireBannerWasClicked()
{
    // The local reference keeps this delegate alive and unchanged during Invoke, even if a handler
    // adds or removes handlers and so reassigns the static field. Such a change counts from the
    // next event.
    zx::Ref<BannerWasClickedDelegate> handlers = onBannerWasClicked;
    if (!handlers.IsNull())
        handlers->Invoke();
}
void ADBannerView::FireBannerWasLoaded()
{
    zx::Ref<BannerWasLoadedDelegate> handlers = onBannerWasLoaded;
    // With no handler registered the reference is null, and the event is dropped rather than
    // queued for later subscribers.
    if (!handlers.IsNull())
        handlers->Invoke();
}

void ADBannerView::Describe(zx::ClassBuilder<ADBannerView>& b)
{
    // Public in the C++ class but private to scripts; the same holds for the two event fields and
    // the Native_ methods.
    b.Field("_bannerView", &ADBannerView::_bannerView).Private();
    b.Static("onBannerWasClicked", &ADBannerView::onBannerWasClicked).Private();
    b.Static("onBannerWasLoaded", &ADBannerView::onBannerWasLoaded).Private();
    // The cast spells out the exact constructor signature, so the choice stays unambiguous if Ctor
    // gains overloads.
    b.Method<static_cast<void (ADBannerView::*)(Type, Layout)>(&ADBannerView::Ctor)>(".ctor");
    b.Method<&ADBannerView::IsAvailable>("IsAvailable");
    b.Method<&ADBannerView::get_loaded>("get_loaded");
    b.Method<&ADBannerView::set_visible>("set_visible");
    b.Method<&ADBannerView::set_position>("set_position");
    b.Finalizer<&ADBannerView::Finalize>();
    b.Method<&ADBannerView::add_onBannerWasClicked>("add_onBannerWasClicked");
    b.Method<&ADBannerView::remove_onBannerWasClicked>("remove_onBannerWasClicked");
    b.Method<&ADBannerView::add_onBannerWasLoaded>("add_onBannerWasLoaded");
    b.Method<&ADBannerView::remove_onBannerWasLoaded>("remove_onBannerWasLoaded");
    b.Method<&ADBannerView::FireBannerWasClicked>("FireBannerWasClicked").Private().Attribute<NotRenamedAttribute>();
    b.Method<&ADBannerView::FireBannerWasLoaded>("FireBannerWasLoaded").Private().Attribute<NotRenamedAttribute>();
    b.Method<&ADBannerView::Native_CreateBanner>("Native_CreateBanner").Private();
    b.Method<&ADBannerView::Native_BannerTypeAvailable>("Native_BannerTypeAvailable").Private();
    b.Method<&ADBannerView::Native_BannerAdLoaded>("Native_BannerAdLoaded").Private();
    b.Method<&ADBannerView::Native_ShowBanner>("Native_ShowBanner").Private();
    b.Method<&ADBannerView::INTERNAL_CALL_Native_MoveBanner>("INTERNAL_CALL_Native_MoveBanner").Private();
    b.Method<&ADBannerView::Native_DestroyBanner>("Native_DestroyBanner").Private();
}

void RegisterScriptClasses_ADBannerView()
{
    const char* image = zx::kEngineImageName;
    zx::RegisterEnum<ADBannerView::Type>(image, kEngineNamespace, "ADBannerView/Type", {{"Banner", 0}, {"MediumRect", 1}});
    // Names and numbers must stay equal to the C++ enum, as Ctor passes the raw number on. The
    // values add a vertical part (top 0, bottom 1, center 2) to a horizontal one (left 0, right 4,
    // center 8): BottomRight is 1 + 4 = 5 and Center is 2 + 8 = 10. Top and TopLeft share 0, and
    // Bottom and BottomLeft share 1, so a number does not always identify one name. Manual, -1,
    // lies outside the scheme.
    zx::RegisterEnum<ADBannerView::Layout>(
        image, kEngineNamespace, "ADBannerView/Layout",
        {{"Top", 0}, {"Bottom", 1}, {"TopLeft", 0}, {"TopRight", 4}, {"TopCenter", 8}, {"BottomLeft", 1},
         {"BottomRight", 5}, {"BottomCenter", 9}, {"CenterLeft", 2}, {"CenterRight", 6}, {"Center", 10},
         {"Manual", -1}});
    zx::RegisterClass<ADBannerView, zx::Object>(image, kEngineNamespace, "ADBannerView");
}
} // namespace api
