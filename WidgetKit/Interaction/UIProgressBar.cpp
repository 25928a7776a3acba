// The progress bar: stepped values, drawing by fill or draw region, the thumb and the change notifications.
#include "WidgetKit/Interaction/UIProgressBar.h"

#include <cmath>

#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "Runtime/Physics2D/ScriptApi/Physics2DClasses.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Widgets/UIBasicSprite.h"
#include "WidgetKit/Widgets/UILabel.h"

namespace kit
{
namespace
{
// The label's delegate targets read the running bar through this.
bool CurrentBarValue(float& value)
{
    // `current` is set only while NotifyChange runs a list, so at other times this returns false
    // and leaves `value` untouched.
    if (!UIProgressBar::current)
        return false;
    value = UIProgressBar::current->get_value();
    return true;
}

// Clamp to 0..1 with NaN read as 0, as damaged data may hold it.
float BarClamp01(float v)
{
    // The order of the tests matters: NaN fails `v > 0` and so falls to 0, whereas a test for `v <
    // 0` first would let it through.
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}
} // namespace

zx::Ref<UIProgressBar> UIProgressBar::current;

void UIProgressBar::Describe(zx::ClassBuilder<UIProgressBar>& b)
{
    // Start and Update also run in the editor outside play, which is why Start asks isPlaying
    // before its play-only steps.
    b.Attribute<api::ExecuteInEditMode>();
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/ZUDA Progress Bar");
    b.Static("current", &UIProgressBar::current);
    b.Field("onDragFinished", &UIProgressBar::onDragFinished).Public().NonSerialized();
    b.Field("thumb", &UIProgressBar::thumb).Public();
    b.Field("mBG", &UIProgressBar::mBG).Protected().SerializeField().Attribute<api::HideInInspector>();
    b.Field("mFG", &UIProgressBar::mFG).Protected().SerializeField().Attribute<api::HideInInspector>();
    b.Field("mValue", &UIProgressBar::mValue).Protected().SerializeField().Attribute<api::HideInInspector>();
    b.Field("mFill", &UIProgressBar::mFill).Protected().SerializeField().Attribute<api::HideInInspector>();
    // The value is saved as set, before stepping, so changing numberOfSteps later requantises the
    // original value.
    b.Field("mTrans", &UIProgressBar::mTrans).Protected().NonSerialized();
    b.Field("mIsDirty", &UIProgressBar::mIsDirty).Protected().NonSerialized();
    b.Field("mCam", &UIProgressBar::mCam).Protected().NonSerialized();
    b.Field("mOffset", &UIProgressBar::mOffset).Protected().NonSerialized();
    b.Field("numberOfSteps", &UIProgressBar::numberOfSteps).Public();
    b.Field("onChange", &UIProgressBar::onChange).Public();
    b.Method<&UIProgressBar::get_cachedTransform>("get_cachedTransform");
    b.Method<&UIProgressBar::get_cachedCamera>("get_cachedCamera");
    b.Method<&UIProgressBar::get_foregroundWidget>("get_foregroundWidget");
    b.Method<&UIProgressBar::set_foregroundWidget>("set_foregroundWidget");
    b.Method<&UIProgressBar::get_backgroundWidget>("get_backgroundWidget");
    b.Method<&UIProgressBar::set_backgroundWidget>("set_backgroundWidget");
    b.Method<&UIProgressBar::get_fillDirection>("get_fillDirection");
    b.Method<&UIProgressBar::set_fillDirection>("set_fillDirection");
    b.Method<&UIProgressBar::get_value>("get_value");
    b.Method<&UIProgressBar::set_value>("set_value");
    b.Method<&UIProgressBar::get_alpha>("get_alpha");
    b.Method<&UIProgressBar::set_alpha>("set_alpha");
    b.Method<&UIProgressBar::get_isHorizontal>("get_isHorizontal");
    b.Method<&UIProgressBar::get_isInverted>("get_isInverted");
    b.Method<&UIProgressBar::Upgrade>("Upgrade").Virtual();
    b.Method<&UIProgressBar::OnStart>("OnStart").Virtual();
    b.Method<&UIProgressBar::ScreenToValue>("ScreenToValue");
    b.Method<&UIProgressBar::LocalToValue>("LocalToValue").Virtual();
    b.Method<&UIProgressBar::ForceUpdate>("ForceUpdate").Virtual();
    b.Method<&UIProgressBar::SetThumbPosition>("SetThumbPosition");
    // Labels show the running bar's value; the hook joins when the bar's class does.
    UILabel::CurrentProgressValue = &CurrentBarValue;
}

void UIProgressBar::Ctor()
{
    // A new bar starts full, and onChange exists from the start so that handlers can be added to
    // it.
    mValue = 1.0f;
    mFill = FillDirection::LeftToRight;
    onChange = zx::New<EventDelegate::List>();
}

zx::Ref<api::Transform> UIProgressBar::get_cachedTransform()
{
    if (!mTrans)
        mTrans = get_transform();
    return mTrans;
}

zx::Ref<api::Camera> UIProgressBar::get_cachedCamera()
{
    // A failed lookup leaves mCam empty, so the next call searches again. Once found, the camera
    // is kept, and a later change of the object's layer does not trigger a new search.
    if (!mCam)
        mCam = ZUDATools::FindCameraForLayer(get_gameObject()->get_layer());
    return mCam;
}

void UIProgressBar::set_foregroundWidget(zx::Ref<UIWidget> value)
{
    if (mFG.Get() == value.Get())
        return;
    // Only marks the bar dirty: the redraw waits for the next Update, so several swaps in one
    // frame cost one redraw.
    mFG = value;
    mIsDirty = true;
}

void UIProgressBar::set_backgroundWidget(zx::Ref<UIWidget> value)
{
    if (mBG.Get() == value.Get())
        return;
    mBG = value;
    mIsDirty = true;
}

void UIProgressBar::set_fillDirection(FillDirection value)
{
    if (mFill == value)
        return;
    mFill = value;
    // Redraws at once instead of waiting for Update, unlike the widget setters.
    ForceUpdate();
}

float UIProgressBar::SteppedValue(float raw)
{
    const float v = BarClamp01(raw);
    const int32_t steps = numberOfSteps < kMaxSteps ? numberOfSteps : kMaxSteps;
    // Counts of 0, 1 or below mean a continuous value. This return also keeps `span` from being 0
    // in the division below.
    if (steps < 2)
        return v;
    const float span = static_cast<float>(steps - 1);
    // With 5 steps the span is 4, so 0.6 becomes 2.4, rounds to 2 and gives 0.5. The ends 0 and 1
    // can always be reached.
    return api::Mathf::Round(v * span) / span;
}

float UIProgressBar::get_value()
{
    return SteppedValue(mValue);
}

void UIProgressBar::set_value(float value)
{
    const float v = BarClamp01(value);
    if (mValue == v)
        return;
    // The stepped value is taken before and after the store, because only a visible change counts.
    // With 5 steps, going from 0.5 to 0.6 stores 0.6 but still reads 0.5, so nothing redraws or
    // notifies; 0.65 then reads 0.75 and does both.
    const float before = get_value();
    mValue = v;
    if (before == get_value())
        return;
    // Redraw comes before the notification, so handlers find the bar already showing the new
    // value.
    ForceUpdate();
    NotifyChange(true);
}

void UIProgressBar::NotifyChange(bool requireValid)
{
    // `current` is shared by all bars and doubles as a re-entry guard. A handler that sets a bar's
    // value, this one's included, still stores and redraws it, but starts no nested list.
    if (current || onChange.IsNull())
        return;
    // set_value asks for these checks; Start passes false and skips them.
    if (requireValid && (!ZUDATools::GetActive(zx::Ref<api::Behaviour>(this)) || !EventDelegate::IsValid(onChange)))
        return;
    current = zx::Ref<UIProgressBar>(this);
    struct ClearCurrentBar
    {
        // The destructor clears `current` on every way out, also when a handler throws. Left set,
        // it would block the notifications of all bars.
        ~ClearCurrentBar() { UIProgressBar::current = nullptr; }
    } clear;
    EventDelegate::Execute(onChange);
}

float UIProgressBar::get_alpha()
{
    if (mFG)
        return mFG->get_alpha();
    if (mBG)
        return mBG->get_alpha();
    return 1.0f;
}

void UIProgressBar::SetWidgetAlpha(zx::Ref<UIWidget> w, float alpha)
{
    if (!w)
        return;
    w->set_alpha(alpha);
    // Alpha is read back from the widget rather than taken from the argument. At 0.001 or below
    // the collider is switched off, so a faded-out part no longer takes input. A 2D collider is
    // looked for only when there is no 3D one.
    const bool visible = w->get_alpha() > 0.001f;
    if (zx::Ref<api::Collider> c = w->GetComponent<api::Collider>())
        c->set_enabled(visible);
    else if (zx::Ref<api::Collider2D> c2 = w->GetComponent<api::Collider2D>())
        c2->set_enabled(visible);
}

void UIProgressBar::set_alpha(float value)
{
    SetWidgetAlpha(mFG, value);
    SetWidgetAlpha(mBG, value);
    if (thumb)
        SetWidgetAlpha(thumb->GetComponent<UIWidget>(), value);
}

void UIProgressBar::Start()
{
    // Upgrade runs first, so a derived class can adjust its fields before OnStart, the handlers or
    // the drawing read them.
    Upgrade();
    if (api::Application::get_isPlaying())
    {
        if (mBG)
            mBG->autoResizeBoxCollider = true;
        OnStart();
        // Reports the initial value once, although nothing has changed, so listeners can take it
        // up.
        NotifyChange(false);
    }
    ForceUpdate();
}

void UIProgressBar::Update()
{
    if (mIsDirty)
        ForceUpdate();
}

void UIProgressBar::OnValidate()
{
    const bool active = ZUDATools::GetActive(zx::Ref<api::Behaviour>(this));
    if (active)
    {
        Upgrade();
        mIsDirty = true;
    }
    mValue = BarClamp01(mValue);
    // The limits are applied on inactive bars too: a count of -3 becomes 0 and 30 becomes 20. They
    // come before ForceUpdate so that it draws corrected data.
    numberOfSteps = numberOfSteps < 0 ? 0 : (numberOfSteps > kMaxSteps ? kMaxSteps : numberOfSteps);
    if (active)
        ForceUpdate();
}

void UIProgressBar::ForceUpdate()
{
    // Cleared before drawing, so a mark set during the redraw survives for the next Update.
    mIsDirty = false;
    const float v = get_value();
    if (mFG)
    {
        zx::Ref<UIBasicSprite> sprite = zx::As<UIBasicSprite>(mFG);
        if (sprite && sprite->get_type() == SpriteType::Filled)
        {
            const SpriteFillDirection dir = sprite->get_fillDirection();
            // Only straight fills are turned to match the bar; a sprite with another fill
            // direction keeps it and takes just the amount.
            if (dir == SpriteFillDirection::Horizontal || dir == SpriteFillDirection::Vertical)
            {
                sprite->set_fillDirection(get_isHorizontal() ? SpriteFillDirection::Horizontal : SpriteFillDirection::Vertical);
                sprite->set_invert(get_isInverted());
            }
            sprite->set_fillAmount(v);
        }
        else
        {
            // The region holds left, bottom, right and top as fractions of the widget. At 0.25,
            // RightToLeft gives (0.75, 0, 1, 1), which keeps the right quarter.
            switch (mFill)
            {
            case FillDirection::LeftToRight: mFG->set_drawRegion(api::Vector4(0.0f, 0.0f, v, 1.0f)); break;
            case FillDirection::RightToLeft: mFG->set_drawRegion(api::Vector4(1.0f - v, 0.0f, 1.0f, 1.0f)); break;
            case FillDirection::BottomToTop: mFG->set_drawRegion(api::Vector4(0.0f, 0.0f, 1.0f, v)); break;
            case FillDirection::TopToBottom: mFG->set_drawRegion(api::Vector4(0.0f, 1.0f - v, 1.0f, 1.0f)); break;
            }
            mFG->set_enabled(v > 0.001f);
        }
    }
    if (!thumb || (!mFG && !mBG))
        return;
    zx::Ref<UIWidget> w = mFG ? mFG : mBG;
    zx::Ref<zx::Array<api::Vector3>> corners = w->get_localCorners();
    // Works on a copy, so the insets below do not alter the array the widget handed out. Corners
    // run bottom left, top left, top right, bottom right.
    api::Vector3 c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = corners->Data()[i];
    // Borders are left, bottom, right and top in x, y, z, w. They are taken off in local space,
    // before TransformPoint, so they follow the widget's scale and rotation.
    const api::Vector4 br = w->get_border();
    c[0].x += br.x;
    c[1].x += br.x;
    c[2].x -= br.z;
    c[3].x -= br.z;
    c[0].y += br.y;
    c[3].y += br.y;
    c[1].y -= br.w;
    c[2].y -= br.w;
    zx::Ref<api::Transform> t = w->get_cachedTransform();
    for (api::Vector3& p : c)
        p = t->TransformPoint(p);
    const bool horizontal = get_isHorizontal();
    // `a` is the middle of the left or bottom edge and `e` the middle of the opposite one. An
    // inverted bar at 0.25 therefore puts the thumb 0.75 of the way from `a`.
    const api::Vector3 a = horizontal ? api::Vector3::Lerp(c[0], c[1], 0.5f) : api::Vector3::Lerp(c[0], c[3], 0.5f);
    const api::Vector3 e = horizontal ? api::Vector3::Lerp(c[2], c[3], 0.5f) : api::Vector3::Lerp(c[1], c[2], 0.5f);
    SetThumbPosition(api::Vector3::Lerp(a, e, get_isInverted() ? 1.0f - v : v));
}

void UIProgressBar::SetThumbPosition(api::Vector3 worldPos)
{
    // `thumb` must be set; ForceUpdate checks it before calling.
    zx::Ref<api::Transform> parent = thumb->get_parent();
    if (parent)
    {
        api::Vector3 p = parent->InverseTransformPoint(worldPos);
        // Under a parent the thumb snaps to whole local units with z at 0, and the transform is
        // written only if that moves it.
        p.x = api::Mathf::Round(p.x);
        p.y = api::Mathf::Round(p.y);
        p.z = 0.0f;
        if ((p - thumb->get_localPosition()).get_magnitude() > 0.001f)
            thumb->set_localPosition(p);
    }
    else if ((worldPos - thumb->get_position()).get_magnitude() > 0.00001f)
        thumb->set_position(worldPos);
}

float UIProgressBar::ScreenToValue(api::Vector2 screenPos)
{
    zx::Ref<api::Camera> cam = get_cachedCamera();
    // No camera draws the bar: nothing to aim with, so the value stays.
    if (!cam)
        return get_value();
    zx::Ref<api::Transform> t = get_cachedTransform();
    // The plane passes through the bar's position and turns with it, so tilted bars can be aimed
    // at too.
    const api::Plane plane(t->get_rotation() * api::Vector3(0.0f, 0.0f, -1.0f), t->get_position());
    const api::Ray ray = cam->ScreenPointToRay(api::Vector3(screenPos.x, screenPos.y, 0.0f));
    float dist = 0.0f;
    if (!plane.Raycast(ray, dist))
        return get_value();
    const api::Vector3 local = t->InverseTransformPoint(ray.GetPoint(dist));
    return LocalToValue(api::Vector2(local.x, local.y));
}

float UIProgressBar::LocalToValue(api::Vector2 localPos)
{
    if (!mFG)
        return get_value();
    zx::Ref<zx::Array<api::Vector3>> corners = mFG->get_localCorners();
    const api::Vector3 c0 = corners->Data()[0];
    const api::Vector3 size = corners->Data()[2] - c0;
    const float extent = get_isHorizontal() ? size.x : size.y;
    // A foreground of no size has no position to point at.
    if (extent == 0.0f)
        return get_value();
    // With the left edge at -100 and an extent of 200, a point at x = 50 gives 0.75, or 0.25 when
    // inverted. Points past the edges fall outside 0..1, and set_value clamps them.
    const float d = get_isHorizontal() ? (localPos.x - c0.x) / extent : (localPos.y - c0.y) / extent;
    return get_isInverted() ? 1.0f - d : d;
}

void UIProgressBar::ResetForTests()
{
    current = nullptr;
    UILabel::CurrentProgressValue = &CurrentBarValue;
}
} // namespace kit
