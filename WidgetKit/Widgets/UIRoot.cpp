// The interface root's active height, screen scaling and broadcasts.
#include "WidgetKit/Widgets/UIRoot.h"

#include <algorithm>

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "WidgetKit/Internal/KitNumbers.h"
#include "WidgetKit/Internal/ZUDAMath.h"
#include "WidgetKit/Internal/ZUDATools.h"

namespace kit
{
// Scales an interface so that its active height always spans two world units, and sends messages
// to every enabled root. OnEnable and OnDisable keep the shared list that Broadcast walks. Each
// Update derives the active height from the screen size and the scaling settings, then writes 2 /
// height to the transform that Awake cached. The pixel size queries use the same settings to tell
// how many interface units one screen pixel covers.
zx::Ref<zx::List<zx::Ref<UIRoot>>> UIRoot::list;

void UIRoot::Describe(zx::ClassBuilder<UIRoot>& b)
{
    b.Static("list", &UIRoot::list);
    b.Field("scalingStyle", &UIRoot::scalingStyle).Public();
    b.Field("manualWidth", &UIRoot::manualWidth).Public();
    b.Field("manualHeight", &UIRoot::manualHeight).Public();
    b.Field("minimumHeight", &UIRoot::minimumHeight).Public();
    b.Field("maximumHeight", &UIRoot::maximumHeight).Public();
    b.Field("fitWidth", &UIRoot::fitWidth).Public();
    b.Field("fitHeight", &UIRoot::fitHeight).Public();
    b.Field("adjustByDPI", &UIRoot::adjustByDPI).Public();
    b.Field("shrinkPortraitUI", &UIRoot::shrinkPortraitUI).Public();
    b.Field("mTrans", &UIRoot::mTrans);
    b.Method<&UIRoot::get_activeHeight>("get_activeHeight");
    b.Method<&UIRoot::get_pixelSizeAdjustment>("get_pixelSizeAdjustment");
}

// By default the height follows the screen between 320 and 1536. The 1280 by 720 design size
// matters only once the style is constrained, and fitHeight alone then selects a fixed height of
// 720.
void UIRoot::Ctor()
{
    scalingStyle = Scaling::Flexible;
    manualWidth = 1280;
    manualHeight = 720;
    minimumHeight = 320;
    maximumHeight = 1536;
    fitWidth = false;
    fitHeight = true;
    adjustByDPI = false;
    shrinkPortraitUI = false;
}

// Creates the list on first use, so callers never meet a null list, even after ResetForTests.
zx::List<zx::Ref<UIRoot>>& UIRoot::GetList()
{
    if (list.IsNull())
        list = zx::New<zx::List<zx::Ref<UIRoot>>>();
    return *list;
}

// ConstrainedOnMobiles counts as Constrained here without any test of the platform, so the callers
// only need to compare with Constrained.
UIRoot::Scaling UIRoot::get_activeScaling()
{
    return scalingStyle == Scaling::ConstrainedOnMobiles ? Scaling::Constrained : scalingStyle;
}

// The two flags form a table: both give Fit, one gives that axis alone, and neither gives Fill.
UIRoot::Constraint UIRoot::get_constraint()
{
    if (fitWidth)
        return fitHeight ? Constraint::Fit : Constraint::FitWidth;
    return fitHeight ? Constraint::FitHeight : Constraint::Fill;
}

// Flexible mode clamps the screen height: 3840 by 2160 gives 1536. The width is rescaled along
// with it only to tell portrait from landscape. A 1080 by 1920 screen with shrinkPortraitUI is
// first limited to 1536 by 864, then divided by 0.5625 to give 2731.
int32_t UIRoot::get_activeHeight()
{
    const api::Vector2 screen = ZUDATools::get_screenSize();
    const float aspect = screen.x / screen.y;
    // A stored style outside the enumeration counts as flexible.
    if (get_activeScaling() != Scaling::Constrained)
    {
        float w = screen.x;
        float h = screen.y;
        if (h < static_cast<float>(minimumHeight))
        {
            h = static_cast<float>(minimumHeight);
            w = h * aspect;
        }
        else if (h > static_cast<float>(maximumHeight))
        {
            h = static_cast<float>(maximumHeight);
            w = h * aspect;
        }
        // Limits come first, so a portrait screen may end above the maximum.
        if (shrinkPortraitUI && h > w)
            h /= aspect;
        const int32_t height = RoundToInt(h);
        return adjustByDPI ? ZUDAMath::AdjustByDPI(static_cast<float>(height)) : height;
    }
    const float designAspect = static_cast<float>(manualWidth) / static_cast<float>(manualHeight);
    // The height at which exactly manualWidth units fit across the screen: 1280 on a 1024 by 768
    // screen gives 960.
    const int32_t byWidth = RoundToInt(static_cast<float>(manualWidth) / aspect);
    switch (get_constraint())
    {
    case Constraint::FitHeight: return manualHeight;
    case Constraint::FitWidth: return byWidth;
    // Fit takes the larger of the two heights so the whole design stays visible, and Fill the
    // smaller so it covers the screen. For a 1280 by 720 design at 1024 by 768, Fit gives 960;
    // Fill gives 720, which shows only 960 of the 1280 units across.
    case Constraint::Fit: return designAspect > aspect ? byWidth : manualHeight;
    case Constraint::Fill: return designAspect < aspect ? byWidth : manualHeight;
    }
    return manualHeight;
}

float UIRoot::get_pixelSizeAdjustment()
{
    const int32_t height = RoundToInt(ZUDATools::get_screenSize().y);
    return height == -1 ? 1.0f : GetPixelSizeAdjustment(height);
}

float UIRoot::GetPixelSizeAdjustment(int32_t height)
{
    // Keeps the divisor positive for zero or negative heights.
    height = std::max(2, height);
    if (get_activeScaling() == Scaling::Constrained)
        return static_cast<float>(get_activeHeight()) / static_cast<float>(height);
    // Outside the limits the interface is scaled, so a pixel no longer equals one unit. With the
    // default limits, a height of 200 gives 320 / 200 = 1.6 and 2048 gives 1536 / 2048 = 0.75.
    if (height < minimumHeight)
        return static_cast<float>(minimumHeight) / static_cast<float>(height);
    if (height > maximumHeight)
        return static_cast<float>(maximumHeight) / static_cast<float>(height);
    return 1.0f;
}

// An object outside any root is treated as unscaled and gets 1.
float UIRoot::GetPixelSizeAdjustment(zx::Ref<api::GameObject> go)
{
    zx::Ref<UIRoot> root = ZUDATools::FindInParents<UIRoot>(go);
    return root ? root->get_pixelSizeAdjustment() : 1.0f;
}

void UIRoot::Broadcast(zx::Ref<zx::String> funcName)
{
    zx::List<zx::Ref<UIRoot>>& roots = GetList();
    // The count is taken once, so roots enabled by a receiver during the walk don't get this
    // message.
    const int32_t count = roots.Count();
    // A root disabled by a receiver shortens the list; the walk stops at its new end.
    for (int32_t i = 0; i < count && i < roots.Count(); ++i)
    {
        zx::Ref<UIRoot> root = roots[i];
        if (root)
            root->BroadcastMessage(funcName, api::SendMessageOptions::DontRequireReceiver);
    }
}

void UIRoot::Broadcast(zx::Ref<zx::String> funcName, zx::Ref<zx::Object> param)
{
    // A null parameter is refused with an error and reaches no root; messages without a parameter
    // belong to the other overload.
    if (param.IsNull())
    {
        api::Debug::LogError(zx::Str("SendMessage is bugged when you try to pass 'null' in the parameter field. It "
                                     "behaves as if no parameter was specified."));
        return;
    }
    zx::List<zx::Ref<UIRoot>>& roots = GetList();
    const int32_t count = roots.Count();
    for (int32_t i = 0; i < count && i < roots.Count(); ++i)
    {
        zx::Ref<UIRoot> root = roots[i];
        if (root)
            root->BroadcastMessage(funcName, param, api::SendMessageOptions::DontRequireReceiver);
    }
}

void UIRoot::Awake()
{
    mTrans = get_transform();
}

void UIRoot::OnEnable()
{
    // Membership lasts exactly as long as the root is enabled, so disabled roots receive no
    // broadcasts.
    GetList().Add(zx::Ref<UIRoot>(this));
}

void UIRoot::OnDisable()
{
    GetList().Remove(zx::Ref<UIRoot>(this));
}

void UIRoot::Start()
{
    // The orthographic-camera fitter and the root would fight over the same camera; the root wins.
    zx::Image* image = zx::FindImage(zx::kFirstpassImageName);
    // The class is looked up by name at run time, and the check is skipped when the image or the
    // class is absent.
    zx::Class* orthoClass = image ? image->FindClass("", "UIOrthoCamera") : nullptr;
    zx::Ref<api::Component> ortho =
        orthoClass ? GetComponentInChildren(zx::Ref<zx::SystemType>(zx::SystemType::For(orthoClass))) : nullptr;
    if (ortho)
    {
        api::Debug::LogWarning(zx::Str("UIRoot should not be active at the same time as UIOrthoCamera. Disabling UIOrthoCamera."),
                               ortho);
        zx::Cast<api::Behaviour>(ortho)->set_enabled(false);
        zx::Ref<api::Camera> cam = ortho->GetComponent<api::Camera>();
        // An orthographic size is half the view height, so 1 shows two world units, which is the
        // height Update scales the interface to.
        if (cam)
            cam->set_orthographicSize(1.0f);
        return;
    }
    Update();
}

void UIRoot::Update()
{
    // Without the transform cached by Awake there is nothing to scale.
    if (!mTrans)
        return;
    const int32_t height = get_activeHeight();
    // Guards the division below; the previous scale then stays in place.
    if (height <= 0)
        return;
    // An active height of 720 gives a scale of about 0.00278, and 720 units at that scale span 2
    // world units.
    const float size = 2.0f / static_cast<float>(height);
    const api::Vector3 ls = mTrans->get_localScale();
    // The scale is written only when an axis differs, so an unchanged screen doesn't touch the
    // transform and everything below it on every frame.
    if (api::Mathf::Abs(ls.x - size) > api::Mathf::Epsilon || api::Mathf::Abs(ls.y - size) > api::Mathf::Epsilon ||
        api::Mathf::Abs(ls.z - size) > api::Mathf::Epsilon)
        mTrans->set_localScale(api::Vector3(size, size, size));
}

void UIRoot::ResetForTests()
{
    list = nullptr;
}
} // namespace kit
