// Sliders and scroll bars: the older layouts' upgrades, touch and key input, and the scroll bar's sized
// foreground.
#include "WidgetKit/Interaction/UISlider.h"

#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "Runtime/Physics2D/ScriptApi/Physics2DClasses.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Interaction/UIEventListener.h"
#include "WidgetKit/Internal/ZUDATools.h"

namespace kit
{
namespace
{
// Turns presses, drags and arrow keys into a progress bar value, and sizes and places the bar of a
// scroll bar. OnStart hooks handlers to the background and the thumb; each pointer handler takes
// the event's camera first, then turns the touch position into a value for set_value. UIScrollBar
// adds its foreground as a drag handle and overrides LocalToValue and ForceUpdate, which must stay
// mirror images: both keep the bar's centre half a bar size away from either end. The two Upgrade
// methods move older stored fields into the progress bar's own fields once, with the Upgraded
// direction as the mark that it is done.
constexpr int32_t kSliderUp = 273, kSliderDown = 274, kSliderRight = 275, kSliderLeft = 276;

// A bar size from damaged data: clamped, NaN read as 0.
float BarSizeClamp(float v)
{
    // NaN fails the first comparison and lands on 0; testing v <= 0 first instead would let it
    // through to the other branch.
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}
} // namespace

// ---- UISlider ------------------------------------------------------------------------------------------

void UISlider::Describe(zx::ClassBuilder<UISlider>& b)
{
    b.Attribute<api::ExecuteInEditMode>();
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/ZUDA Slider");
    // These four fields stay serialized but hidden, because Upgrade still has to read them from
    // older data.
    b.Field("foreground", &UISlider::foreground).Private().SerializeField().Attribute<api::HideInInspector>();
    b.Field("rawValue", &UISlider::rawValue).Private().SerializeField().Attribute<api::HideInInspector>();
    b.Field("direction", &UISlider::direction).Private().SerializeField().Attribute<api::HideInInspector>();
    b.Field("mInverted", &UISlider::mInverted).Protected().SerializeField().Attribute<api::HideInInspector>();
    b.Method<&UISlider::get_sliderValue>("get_sliderValue").Attribute<api::ObsoleteAttribute>("Use 'value' instead");
    b.Method<&UISlider::set_sliderValue>("set_sliderValue").Attribute<api::ObsoleteAttribute>("Use 'value' instead");
    b.Method<&UISlider::get_inverted>("get_inverted").Attribute<api::ObsoleteAttribute>("Use 'fillDirection' instead");
    b.Method<&UISlider::set_inverted>("set_inverted").Attribute<api::ObsoleteAttribute>("Use 'fillDirection' instead");
    b.Method<&UISlider::Upgrade>("Upgrade").Virtual();
    b.Method<&UISlider::OnStart>("OnStart").Virtual();
    b.Method<&UISlider::OnPressBackground>("OnPressBackground");
    b.Method<&UISlider::OnDragBackground>("OnDragBackground");
    b.Method<&UISlider::OnPressForeground>("OnPressForeground");
    b.Method<&UISlider::OnDragForeground>("OnDragForeground");
    b.Method<&UISlider::OnKey>("OnKey");
}

void UISlider::Ctor()
{
    UIProgressBar::Ctor();
    rawValue = 1.0f;
    // Starts as already upgraded, so only data that stores Horizontal or Vertical here makes
    // Upgrade do any work.
    direction = Direction::Upgraded;
}

void UISlider::Upgrade()
{
    // Without this guard a second call would overwrite the current mValue with the old rawValue.
    if (direction == Direction::Upgraded)
        return;
    mValue = rawValue;
    // With no stored foreground, the mFG already set is kept.
    if (foreground)
        mFG = foreground->GetComponent<UIWidget>();
    // Any direction other than Horizontal counts as vertical, and a vertical slider fills upward
    // unless inverted.
    if (direction == Direction::Horizontal)
        mFill = mInverted ? FillDirection::RightToLeft : FillDirection::LeftToRight;
    else
        mFill = mInverted ? FillDirection::TopToBottom : FillDirection::BottomToTop;
    direction = Direction::Upgraded;
}

bool UISlider::HasCollider(zx::Ref<api::GameObject> go)
{
    // A null object gives false, so callers may pass one unchecked.
    return go && (go->GetComponent<api::Collider>() || go->GetComponent<api::Collider2D>());
}

void UISlider::ListenToForeground(zx::Ref<api::GameObject> go)
{
    zx::Ref<UIEventListener> listener = UIEventListener::Get(go);
    zx::Ref<UISlider> self(this);
    // Combine keeps handlers that others have put on the same listener. It would also add these a
    // second time if called twice for one object, so callers must avoid repeats.
    listener->onPress = UIEventListener::BoolDelegate::Combine(
        listener->onPress, UIEventListener::BoolDelegate::Bind<&UISlider::OnPressForeground>(self));
    listener->onDrag = UIEventListener::VectorDelegate::Combine(
        listener->onDrag, UIEventListener::VectorDelegate::Bind<&UISlider::OnDragForeground>(self));
}

void UISlider::OnStart()
{
    // Without a collider on the background widget, the slider's own object takes the background
    // events.
    zx::Ref<api::GameObject> bg = mBG && HasCollider(mBG->get_gameObject()) ? mBG->get_gameObject() : get_gameObject();
    zx::Ref<UIEventListener> listener = UIEventListener::Get(bg);
    zx::Ref<UISlider> self(this);
    listener->onPress = UIEventListener::BoolDelegate::Combine(
        listener->onPress, UIEventListener::BoolDelegate::Bind<&UISlider::OnPressBackground>(self));
    listener->onDrag = UIEventListener::VectorDelegate::Combine(
        listener->onDrag, UIEventListener::VectorDelegate::Bind<&UISlider::OnDragBackground>(self));
    // A thumb that is also the foreground is left out here: UIScrollBar::OnStart hooks the
    // foreground itself, and a double hook would run each drag handler twice.
    if (thumb && HasCollider(thumb->get_gameObject()) && (!mFG || thumb.Get() != mFG->get_cachedTransform().Get()))
        ListenToForeground(thumb->get_gameObject());
}

bool UISlider::TakeEventCamera()
{
    // Controller events leave mCam as it was; the handlers then return before touching the value.
    if (UICamera::currentScheme == UICamera::ControlScheme::Controller)
        return false;
    mCam = UICamera::currentCamera;
    return true;
}

void UISlider::OnPressBackground(zx::Ref<api::GameObject>, bool isPressed)
{
    if (!TakeEventCamera())
        return;
    // Runs on press and on release, so the value jumps to the touched point and is final before
    // onDragFinished is invoked.
    set_value(ScreenToValue(UICamera::lastTouchPosition));
    if (!isPressed && !onDragFinished.IsNull())
        onDragFinished->Invoke();
}

void UISlider::OnDragBackground(zx::Ref<api::GameObject>, api::Vector2)
{
    if (!TakeEventCamera())
        return;
    // Works from the absolute touch position, not the drag delta, so rounding cannot build up over
    // a long drag.
    set_value(ScreenToValue(UICamera::lastTouchPosition));
}

void UISlider::OnPressForeground(zx::Ref<api::GameObject>, bool isPressed)
{
    if (!TakeEventCamera())
        return;
    // A press on the thumb does not move the value; it records how far the grab is from it. With
    // value 0.5 and a touch at 0.47 the offset is 0.03, and dragging to 0.67 then asks for 0.70.
    if (isPressed)
        mOffset = mFG ? get_value() - ScreenToValue(UICamera::lastTouchPosition) : 0.0f;
    else if (!onDragFinished.IsNull())
        onDragFinished->Invoke();
}

void UISlider::OnDragForeground(zx::Ref<api::GameObject>, api::Vector2)
{
    if (!TakeEventCamera())
        return;
    set_value(mOffset + ScreenToValue(UICamera::lastTouchPosition));
}

void UISlider::OnKey(api::KeyCode key)
{
    if (!get_enabled())
        return;
    const int32_t steps = numberOfSteps < kMaxSteps ? numberOfSteps : kMaxSteps;
    // Five steps have four gaps, so a key moves 0.25. With 0 or 1 steps the division is avoided
    // and a key moves an eighth of the range.
    const float step = steps > 1 ? 1.0f / static_cast<float>(steps - 1) : 0.125f;
    const int32_t k = static_cast<int32_t>(key);
    // The increasing key points the way the bar fills; arrow keys across that axis match neither
    // and do nothing.
    int32_t plus = kSliderRight, minus = kSliderLeft;
    switch (mFill)
    {
    case FillDirection::LeftToRight: break;
    case FillDirection::RightToLeft: plus = kSliderLeft, minus = kSliderRight; break;
    case FillDirection::BottomToTop: plus = kSliderUp, minus = kSliderDown; break;
    case FillDirection::TopToBottom: plus = kSliderDown, minus = kSliderUp; break;
    }
    if (k == plus)
        set_value(mValue + step);
    else if (k == minus)
        set_value(mValue - step);
}

// ---- UIScrollBar ---------------------------------------------------------------------------------------

void UIScrollBar::Describe(zx::ClassBuilder<UIScrollBar>& b)
{
    b.Attribute<api::ExecuteInEditMode>();
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/ZUDA Scroll Bar");
    b.Field("mSize", &UIScrollBar::mSize).Protected().SerializeField().Attribute<api::HideInInspector>();
    // mScroll and mDir are the scroll bar's own older fields, separate from the slider's rawValue
    // and direction.
    b.Field("mScroll", &UIScrollBar::mScroll).Private().SerializeField().Attribute<api::HideInInspector>();
    b.Field("mDir", &UIScrollBar::mDir).Private().SerializeField().Attribute<api::HideInInspector>();
    b.Method<&UIScrollBar::get_scrollValue>("get_scrollValue").Attribute<api::ObsoleteAttribute>("Use 'value' instead");
    b.Method<&UIScrollBar::set_scrollValue>("set_scrollValue").Attribute<api::ObsoleteAttribute>("Use 'value' instead");
    b.Method<&UIScrollBar::get_barSize>("get_barSize");
    b.Method<&UIScrollBar::set_barSize>("set_barSize");
    b.Method<&UIScrollBar::Upgrade>("Upgrade").Virtual();
    b.Method<&UIScrollBar::OnStart>("OnStart").Virtual();
    b.Method<&UIScrollBar::LocalToValue>("LocalToValue").Virtual();
    b.Method<&UIScrollBar::ForceUpdate>("ForceUpdate").Virtual();
}

void UIScrollBar::Ctor()
{
    UISlider::Ctor();
    // Size 1 means the bar covers the whole track.
    mSize = 1.0f;
    mDir = Direction::Upgraded;
}

void UIScrollBar::Upgrade()
{
    // Replaces the slider's upgrade without calling it, so rawValue, foreground and direction are
    // not read for a scroll bar; only mInverted is shared.
    if (mDir == Direction::Upgraded)
        return;
    mValue = mScroll;
    // A vertical scroll bar runs downward unless inverted, unlike a slider.
    if (mDir == Direction::Horizontal)
        mFill = mInverted ? FillDirection::RightToLeft : FillDirection::LeftToRight;
    else
        mFill = mInverted ? FillDirection::BottomToTop : FillDirection::TopToBottom;
    mDir = Direction::Upgraded;
}

void UIScrollBar::OnStart()
{
    UISlider::OnStart();
    // A foreground on the scroll bar's own object is skipped, since the background handlers may
    // already sit there and both sets would answer one press.
    if (mFG && mFG->get_gameObject().Get() != get_gameObject().Get() && HasCollider(mFG->get_gameObject()))
    {
        ListenToForeground(mFG->get_gameObject());
        mFG->autoResizeBoxCollider = true;
    }
}

void UIScrollBar::set_barSize(float value)
{
    const float s = BarSizeClamp(value);
    // Compares after clamping, so asking for 1.5 when the size is already 1 changes nothing and
    // notifies nobody.
    if (mSize == s)
        return;
    mSize = s;
    // An inactive bar keeps this mark and is not redrawn here; an active one is redrawn below.
    mIsDirty = true;
    if (ZUDATools::GetActive(zx::Ref<api::Behaviour>(this)))
    {
        NotifyChange(false);
        ForceUpdate();
    }
}

float UIScrollBar::LocalToValue(api::Vector2 localPos)
{
    if (!mFG)
        return UISlider::LocalToValue(localPos);
    // The centre of the bar travels only between h and 1 - h of the track. For size 0.4 on a track
    // from 0 to 100, low is 20 and high is 80, so a touch at 50 gives 30 / 60 = 0.5.
    const float h = BarSizeClamp(mSize) * 0.5f;
    zx::Ref<zx::Array<api::Vector3>> corners = mFG->get_localCorners();
    const api::Vector3* c = corners->Data();
    float low = 0.0f, high = 0.0f, coordinate = 0.0f;
    if (get_isHorizontal())
    {
        low = api::Mathf::Lerp(c[0].x, c[2].x, h);
        high = api::Mathf::Lerp(c[0].x, c[2].x, 1.0f - h);
        coordinate = localPos.x;
    }
    else
    {
        low = api::Mathf::Lerp(c[0].y, c[1].y, h);
        high = api::Mathf::Lerp(c[3].y, c[2].y, 1.0f - h);
        coordinate = localPos.y;
    }
    const float range = high - low;
    // A full-size bar has h = 0.5, so low meets high; the current value is kept instead of
    // dividing by zero.
    if (range == 0.0f)
        return get_value();
    // An inverted bar measures from the high end: in the example above a touch at 35 gives 0.25,
    // or 0.75 inverted. Nothing is clamped here, so a touch at 0 gives about -0.33.
    return get_isInverted() ? (high - coordinate) / range : (coordinate - low) / range;
}

void UIScrollBar::ForceUpdate()
{
    if (!mFG)
    {
        UISlider::ForceUpdate();
        return;
    }
    mIsDirty = false;
    const float h = BarSizeClamp(mSize) * 0.5f;
    // Size 0.4 at value 1 puts the centre at 0.8 and the bar from 0.6 to 1.0, flush with the end.
    const float centre = api::Mathf::Lerp(h, 1.0f - h, get_value());
    const float a = centre - h, b = centre + h;
    switch (mFill)
    {
    case FillDirection::LeftToRight: mFG->set_drawRegion(api::Vector4(a, 0.0f, b, 1.0f)); break;
    // The two reversed directions mirror the span: at value 0 and size 0.4, a = 0 and b = 0.4
    // become 0.6 to 1.0.
    case FillDirection::RightToLeft: mFG->set_drawRegion(api::Vector4(1.0f - b, 0.0f, 1.0f - a, 1.0f)); break;
    case FillDirection::BottomToTop: mFG->set_drawRegion(api::Vector4(0.0f, a, 1.0f, b)); break;
    case FillDirection::TopToBottom: mFG->set_drawRegion(api::Vector4(0.0f, 1.0f - b, 1.0f, 1.0f - a)); break;
    }
    if (!thumb)
        return;
    // Must be read after set_drawRegion, so that the thumb lands on the middle of the newly drawn
    // bar.
    const api::Vector4 dd = mFG->get_drawingDimensions();
    const api::Vector3 mid((dd.x + dd.z) * 0.5f, (dd.y + dd.w) * 0.5f, 0.0f);
    SetThumbPosition(mFG->get_cachedTransform()->TransformPoint(mid));
}
} // namespace kit
