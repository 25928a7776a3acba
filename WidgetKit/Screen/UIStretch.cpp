// The stretch's pass: the reference size, the style's new size and where it goes.
#include "WidgetKit/Screen/UIStretch.h"

#include <climits>
#include <cmath>

#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Screen/ScreenReference.h"
#include "WidgetKit/Widgets/UIAtlas.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIRoot.h"
#include "WidgetKit/Widgets/UISprite.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace kit
{
namespace
{
// A widget dimension from a stretched size: rounded, and held inside the integers.
int32_t StretchDimension(float value)
{
    const float rounded = RoundHalfAwayFromZero(value);
    // As a float INT_MAX becomes 2147483648, one past the largest int32_t, so the test has to be
    // >=: a value equal to it would overflow in the cast below.
    if (rounded >= static_cast<float>(INT_MAX))
        return INT_MAX;
    if (rounded <= static_cast<float>(INT_MIN))
        return INT_MIN;
    return static_cast<int32_t>(rounded);
}
} // namespace

void UIStretch::Describe(zx::ClassBuilder<UIStretch>& b)
{
    b.Attribute<api::ExecuteInEditMode>();
    b.Attribute<api::AddComponentMenu>("ZUDA/UI/Stretch");
    b.Field("uiCamera", &UIStretch::uiCamera).Public();
    b.Field("container", &UIStretch::container).Public();
    b.Field("style", &UIStretch::style).Public();
    b.Field("runOnlyOnce", &UIStretch::runOnlyOnce).Public();
    b.Field("relativeSize", &UIStretch::relativeSize).Public();
    b.Field("initialSize", &UIStretch::initialSize).Public();
    b.Field("borderPadding", &UIStretch::borderPadding).Public();
    b.Field("widgetContainer", &UIStretch::widgetContainer).Public().HideInInspector();
    b.Field("mTrans", &UIStretch::mTrans).NonSerialized();
    b.Field("mWidget", &UIStretch::mWidget).NonSerialized();
    b.Field("mSprite", &UIStretch::mSprite).NonSerialized();
    b.Field("mPanel", &UIStretch::mPanel).NonSerialized();
    b.Field("mRoot", &UIStretch::mRoot).NonSerialized();
    b.Field("mAnim", &UIStretch::mAnim).NonSerialized();
    b.Field("mRect", &UIStretch::mRect).NonSerialized();
    b.Field("mStarted", &UIStretch::mStarted).NonSerialized();
    b.Method<&UIStretch::ScreenSizeChanged>("ScreenSizeChanged");
}

// A relativeSize of (1, 1) takes the whole reference rectangle before padding, and an initialSize
// of (1, 1) makes the ratio styles work with a square.
void UIStretch::Ctor()
{
    style = Style::None;
    runOnlyOnce = true;
    relativeSize = api::Vector2(1.0f, 1.0f);
    initialSize = api::Vector2(1.0f, 1.0f);
}

// mTrans doubles as the ready flag: Update does nothing while it is null. The camera and the root
// are left to Start.
void UIStretch::Awake()
{
    mAnim = GetComponent<api::Animation>();
    mTrans = get_transform();
    mWidget = GetComponent<UIWidget>();
    mSprite = GetComponent<UISprite>();
    mPanel = GetComponent<UIPanel>();
    FollowScreenResize(this);
}

void UIStretch::OnDestroy()
{
    StopFollowingScreenResize(this);
}

// Calls Update directly, so a one-shot stretch that has disabled itself still gets its new size.
// Before Start has finished the event is ignored.
void UIStretch::ScreenSizeChanged()
{
    if (mStarted && runOnlyOnce)
        Update();
}

// The container, camera and root must be settled before Update, which builds its reference
// rectangle from them. mStarted comes last, so a resize event cannot run the stretch ahead of this
// first pass.
void UIStretch::Start()
{
    TakeWidgetContainer(container, widgetContainer);
    if (!uiCamera)
        uiCamera = ZUDATools::FindCameraForLayer(get_gameObject()->get_layer());
    mRoot = ZUDATools::FindInParents<UIRoot>(get_gameObject());
    Update();
    mStarted = true;
}

// size arrives holding the current size, and a side the style does not drive keeps that value.
// When false is returned, size is untouched.
bool UIStretch::StretchedSize(float rw, float rh, api::Vector3& size)
{
    switch (style)
    {
        case Style::Horizontal: size.x = relativeSize.x * rw; return true;
        case Style::Vertical: size.y = relativeSize.y * rh; return true;
        case Style::Both:
            size.x = relativeSize.x * rw;
            size.y = relativeSize.y * rh;
            return true;
        // Both sides follow the height alone: with rh 800 and relativeSize (0.5, 0.25) the result
        // is 400 by 200, whatever the width.
        case Style::BasedOnHeight:
            size.x = relativeSize.x * rh;
            size.y = relativeSize.y * rh;
            return true;
        case Style::FillKeepingRatio:
        case Style::FitInternalKeepingRatio:
        {
            // A ratio needs both sides of the natural size and of the rectangle.
            if (initialSize.x == 0.0f || initialSize.y == 0.0f || rh == 0.0f || rw == 0.0f)
                return false;
            const float own = initialSize.x / initialSize.y;
            const float screen = rw / rh;
            // Fill covers the rectangle and fit stays inside it. For a natural size of 200 by 100
            // (ratio 2) in 300 by 300 (ratio 1), fill goes by height and gives 600 by 300, while
            // fit goes by width and gives 300 by 150. relativeSize plays no part in either.
            const bool byHeight = style == Style::FillKeepingRatio ? own >= screen : own <= screen;
            if (byHeight)
            {
                size.y = rh;
                size.x = initialSize.x * rh / initialSize.y;
            }
            else
            {
                size.x = rw;
                size.y = initialSize.y * rw / initialSize.x;
            }
            return true;
        }
        default: return false;
    }
}

// Each early return leaves the component enabled, so a one-shot stretch that cannot be worked out
// yet tries again at its next Update.
void UIStretch::Update()
{
    if (!mTrans)
        return;
    if (mAnim && mAnim->get_isPlaying())
        return;
    if (style == Style::None)
        return;
    if (!IsFiniteVector(relativeSize) || !IsFiniteVector(initialSize) || !IsFiniteVector(borderPadding))
        return;
    const ScreenReference ref = FindScreenReference(container, uiCamera, mRoot, mTrans->get_parent());
    if (ref.kind == ScreenReference::Kind::None)
        return;
    mRect = ref.rect;
    float rw = mRect.get_width();
    float rh = mRect.get_height();
    // The adjustment only tells whether a conversion is needed; the factor itself comes from the
    // root's active height. A container's size is taken as it is.
    const float adjustment = ref.kind == ScreenReference::Kind::Camera && mRoot ? mRoot->get_pixelSizeAdjustment() : 1.0f;
    if (adjustment != 1.0f && rh > 1.0f)
    {
        // The camera's pixels in the root's virtual pixels.
        const float scale = static_cast<float>(mRoot->get_activeHeight()) / rh;
        // With a view of 2048 by 1536 and an active height of 768 the scale is 0.5, giving 1024 by
        // 768. The rh > 1 test above keeps the division away from zero.
        rw *= scale;
        rh *= scale;
    }
    // Without a widget the transform's scale stands in as the current size, which is what Apply
    // writes when there is no panel either.
    const api::Vector3 current = mWidget ? api::Vector3(static_cast<float>(mWidget->get_width()),
                                                         static_cast<float>(mWidget->get_height()), 0.0f)
                                         : mTrans->get_localScale();
    api::Vector3 size = current;
    if (!StretchedSize(rw, rh, size) || !std::isfinite(size.x) || !std::isfinite(size.y))
        return;
    Apply(size, current);
    // Outside play mode the component stays enabled, so in the editor it keeps following changes
    // to its settings.
    if (runOnlyOnce && api::Application::get_isPlaying())
        set_enabled(false);
}

void UIStretch::Apply(const api::Vector3& size, const api::Vector3& current)
{
    // These two flags must match the sides StretchedSize writes for each style; otherwise padding
    // would be taken off a side that was never recomputed, shrinking it on every pass.
    const bool setX = style != Style::Vertical;
    const bool setY = style != Style::Horizontal;
    // A widget or a panel carries the size itself, so its transform goes back to a scale of one
    // and does not multiply that size again.
    api::Vector3 scale(1.0f, 1.0f, 1.0f);
    if (mSprite || mWidget)
    {
        zx::Ref<UIWidget> widget = mSprite ? zx::Ref<UIWidget>(mSprite) : mWidget;
        // Padding is counted in atlas pixels: with a pixel size of 2, a borderPadding.x of 10
        // takes 20 off the width.
        const float m = mSprite && mSprite->get_atlas() ? mSprite->get_atlas()->get_pixelSize() : 1.0f;
        if (setX)
            widget->set_width(StretchDimension(size.x - m * borderPadding.x));
        if (setY)
            widget->set_height(StretchDimension(size.y - m * borderPadding.y));
    }
    else if (mPanel)
    {
        // Only the size in z and w changes; the region's x and y are written back as read.
        api::Vector4 region = mPanel->get_baseClipRegion();
        if (setX)
            region.z = size.x - borderPadding.x;
        if (setY)
            region.w = size.y - borderPadding.y;
        mPanel->set_baseClipRegion(region);
    }
    else
    {
        // With neither widget nor panel the size itself becomes the scale. An undriven side keeps
        // its scale without padding, and z is kept.
        scale = api::Vector3(size.x - (setX ? borderPadding.x : 0.0f), size.y - (setY ? borderPadding.y : 0.0f), current.z);
    }
    if (!(mTrans->get_localScale() == scale))
        mTrans->set_localScale(scale);
}
} // namespace kit
