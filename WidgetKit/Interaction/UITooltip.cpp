// The tooltip: registration, showing a text at the pointer, and the fade with its growing transition.
#include "WidgetKit/Interaction/UITooltip.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "Runtime/Input/ScriptApi/InputClasses.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Tweens/UITweener.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UISprite.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace kit
{
// Every class-wide call reaches the window through this one shared reference, which Awake sets and
// OnDestroy clears. SetText records the aim in mTarget, the hovered object in mHover and the size
// in mSize, then Place settles mPos. Update afterwards eases mCurrent towards mTarget and turns it
// into alpha, place and scale, so showing and hiding only change the aim and the fade follows over
// later frames.
zx::Ref<UITooltip> UITooltip::mInstance;

void UITooltip::Describe(zx::ClassBuilder<UITooltip>& b)
{
    b.Attribute<api::AddComponentMenu>("ZUDA/UI/Tooltip");
    b.Static("mInstance", &UITooltip::mInstance).Protected();
    b.Field("uiCamera", &UITooltip::uiCamera).Public();
    b.Field("text", &UITooltip::text).Public();
    b.Field("background", &UITooltip::background).Public();
    b.Field("appearSpeed", &UITooltip::appearSpeed).Public();
    b.Field("scalingTransitions", &UITooltip::scalingTransitions).Public();
    b.Field("mHover", &UITooltip::mHover).Protected().NonSerialized();
    b.Field("mTrans", &UITooltip::mTrans).Protected().NonSerialized();
    b.Field("mTarget", &UITooltip::mTarget).Protected().NonSerialized();
    b.Field("mCurrent", &UITooltip::mCurrent).Protected().NonSerialized();
    b.Field("mPos", &UITooltip::mPos).Protected().NonSerialized();
    b.Field("mSize", &UITooltip::mSize).Protected().NonSerialized();
    b.Field("mWidgets", &UITooltip::mWidgets).Protected().NonSerialized();
    b.Method<&UITooltip::get_isVisible>("get_isVisible");
    b.Method<&UITooltip::Show>("Show");
    b.Method<&UITooltip::ShowText>("ShowText").Attribute<api::ObsoleteAttribute>("Use UITooltip.Show instead");
    b.Method<&UITooltip::Hide>("Hide");
    b.Method<&UITooltip::Start>("Start").Virtual();
    b.Method<&UITooltip::Update>("Update").Virtual();
    b.Method<&UITooltip::SetAlpha>("SetAlpha").Virtual();
    b.Method<&UITooltip::SetText>("SetText").Virtual();
}

void UITooltip::Ctor()
{
    appearSpeed = 10.0f;
    scalingTransitions = true;
}

bool UITooltip::get_isVisible()
{
    // The exact comparison holds because mTarget is only ever assigned 0 or 1. It tells the aim,
    // so a tooltip still fading in already counts as visible and one fading out does not.
    return mInstance && mInstance->mTarget == 1.0f;
}

void UITooltip::Show(zx::Ref<zx::String> tooltipText)
{
    if (mInstance)
        mInstance->SetText(tooltipText);
}

void UITooltip::Hide()
{
    if (!mInstance)
        return;
    mInstance->mHover = nullptr;
    mInstance->mTarget = 0.0f;
}

void UITooltip::Awake()
{
    mInstance = zx::Ref<UITooltip>(this);
}

void UITooltip::OnDestroy()
{
    mInstance = nullptr;
}

void UITooltip::Start()
{
    mTrans = get_transform();
    // The widgets are gathered once here, so a widget added under the tooltip later takes no part
    // in the fade.
    mWidgets = GetComponentsInChildren<UIWidget>();
    mPos = mTrans->get_localPosition();
    if (!uiCamera)
        uiCamera = ZUDATools::FindCameraForLayer(get_gameObject()->get_layer());
    SetAlpha(0.0f);
}

// The value replaces each widget's own alpha rather than scaling it, so a half-transparent
// background ends fully opaque when the tooltip is fully shown. Before Start has filled mWidgets
// the call does nothing.
void UITooltip::SetAlpha(float val)
{
    for (int32_t i = 0; !mWidgets.IsNull() && i < mWidgets->GetLength(); ++i)
    {
        zx::Ref<UIWidget> w = mWidgets->Data()[i];
        if (!w)
            continue;
        api::Color c = w->get_color();
        c.a = val;
        w->set_color(c);
    }
}

// An empty text, or a tooltip without a label, acts as a hide: the old text stays on the label
// while it fades out.
void UITooltip::SetText(zx::Ref<zx::String> tooltipText)
{
    if (!text || zx::String::IsNullOrEmpty(tooltipText))
    {
        mHover = nullptr;
        mTarget = 0.0f;
        return;
    }
    mTarget = 1.0f;
    // Update compares this with the object under the pointer in each frame, so it must be taken at
    // the moment of showing.
    mHover = UICamera::hoveredObject;
    // The text goes in before the printed size is read below, since the window is measured from
    // the new text.
    text->set_text(tooltipText);
    mPos = api::Input::get_mousePosition();

    zx::Ref<api::Transform> textTrans = text->get_transform();
    const api::Vector3 offset = textTrans->get_localPosition();
    const api::Vector3 scale = textTrans->get_localScale();
    const api::Vector2 printed = text->get_printedSize();
    mSize = api::Vector3(printed.x * scale.x, printed.y * scale.y, 0.0f);
    if (background)
    {
        // The label's offset inside the window becomes an equal margin on both sides.
        const api::Vector4 border = background->get_border();
        // With a printed width of 100, borders of 8 and the label 12 from the left, this gives 100
        // + 16 + 8 = 124, a margin of 12 on each side. The label's y offset is negative downwards,
        // hence the sign change in the next line.
        mSize.x += border.x + border.z + (offset.x - border.x) * 2.0f;
        mSize.y += border.y + border.w + (-offset.y - border.y) * 2.0f;
        background->set_width(static_cast<int32_t>(std::round(mSize.x)));
        background->set_height(static_cast<int32_t>(std::round(mSize.y)));
    }
    Place();
}

void UITooltip::Place()
{
    if (!mTrans)
        mTrans = get_transform();
    const api::Vector2 screen = ZUDATools::get_screenSize();
    if (uiCamera)
    {
        // From here mPos is a fraction of the screen from 0 to 1, and a screen without size gives
        // 0 instead of a division by zero.
        mPos.x = screen.x > 0.0f ? api::Mathf::Clamp01(mPos.x / screen.x) : 0.0f;
        mPos.y = screen.y > 0.0f ? api::Mathf::Clamp01(mPos.y / screen.y) : 0.0f;
        zx::Ref<api::Transform> parent = mTrans->get_parent();
        const float parentScale = parent ? parent->get_lossyScale().y : 1.0f;
        const float activeSize = uiCamera->get_orthographicSize() / parentScale;
        const float ratio = screen.y * 0.5f / activeSize;
        // The window's size in viewport units; a degenerate camera or scale leaves it at the pointer.
        api::Vector2 max(ratio * mSize.x / screen.x, ratio * mSize.y / screen.y);
        if (!std::isfinite(max.x) || !std::isfinite(max.y))
            max = api::Vector2(0.0f, 0.0f);
        // The window reaches right and down from mPos, so x is held back from the right edge and y
        // up from the bottom. On a 1920 wide screen with a ratio of 1, a window 200 wide has max.x
        // 0.104, and a pointer at 1900 puts it at 1720.
        mPos.x = std::min(mPos.x, 1.0f - max.x);
        mPos.y = std::max(mPos.y, max.y);
        mTrans->set_position(uiCamera->ViewportToWorldPoint(mPos));
        // Reading the local position back turns the world point into the parent's space, which is
        // what Update needs as the end point of its transition.
        mPos = mTrans->get_localPosition();
        mPos.x = std::round(mPos.x);
        mPos.y = std::round(mPos.y);
        mTrans->set_localPosition(mPos);
        return;
    }
    if (mPos.x + mSize.x > screen.x)
        mPos.x = screen.x - mSize.x;
    if (mPos.y - mSize.y < 0.0f)
        mPos.y = mSize.y;
    // Moves the origin from the screen's corner to its centre: on an 800 by 600 screen, (600, 100)
    // becomes (200, -200).
    mPos.x -= screen.x * 0.5f;
    mPos.y -= screen.y * 0.5f;
}

void UITooltip::Update()
{
    if (!(mHover == UICamera::hoveredObject))
    {
        mHover = nullptr;
        mTarget = 0.0f;
    }
    if (mCurrent == mTarget)
        return;
    float t = UITweener::UnscaledDeltaTime() * appearSpeed;
    // A damaged speed fades at once rather than never.
    t = std::isnan(t) ? 1.0f : api::Mathf::Clamp01(t);
    mCurrent = mCurrent + (mTarget - mCurrent) * t;
    // Easing by a fraction never quite arrives, so the last step snaps; without it the equality
    // test above would keep the fade running.
    if (std::fabs(mCurrent - mTarget) < 0.001f)
        mCurrent = mTarget;
    SetAlpha(mCurrent * mCurrent);
    if (scalingTransitions && mTrans)
    {
        // The scale runs from 1.5 down to 1 while the start point lies a quarter of the size to
        // the left and above. Together they keep the window's centre still, because it spreads
        // right and down from mPos.
        api::Vector3 offset = mSize * 0.25f;
        offset.y = -offset.y;
        const float s = 1.5f - mCurrent * 0.5f;
        mTrans->set_localPosition(api::Vector3::Lerp(mPos - offset, mPos, mCurrent));
        mTrans->set_localScale(api::Vector3(s, s, s));
    }
}
} // namespace kit
