// The scroll view's set-up, content bounds, placement operations and the two-way link with its scroll bars.
#include "WidgetKit/Interaction/UIScrollView.h"

#include <cmath>

#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "WidgetKit/Interaction/EventDelegate.h"
#include "WidgetKit/Interaction/UIProgressBar.h"
#include "WidgetKit/Interaction/UISlider.h"
#include "WidgetKit/Internal/RealTime.h"
#include "WidgetKit/Internal/ZUDAMath.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Tweens/SpringPanel.h"
#include "WidgetKit/Tweens/UITweener.h"
#include "WidgetKit/Widgets/UIPanel.h"

namespace kit
{
namespace
{
// Every comparison with NaN is false, so testing v > 0 first turns NaN into 0. Otherwise 1.7 gives
// 1 and -0.2 gives 0.
float ViewClamp01(float v)
{
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// a / b for the bar fractions; damaged content with no size gives 0, not a NaN.
float ViewRatio(float a, float b)
{
    return b != 0.0f ? a / b : 0.0f;
}
} // namespace

// Holds the enabled views: OnEnable adds and OnDisable removes. It is null until GetList first
// creates it and again after ResetForTests, so code that reads the field directly must allow for
// null.
zx::Ref<BetterList<zx::Ref<UIScrollView>>> UIScrollView::list;

void UIScrollView::Describe(zx::ClassBuilder<UIScrollView>& b)
{
    b.Attribute<api::ExecuteInEditMode>();
    b.Attribute<api::RequireComponent>(zx::ClassOf<UIPanel>());
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Scroll View");
    b.Static("list", &UIScrollView::list);
    b.Field("movement", &UIScrollView::movement).Public();
    b.Field("dragEffect", &UIScrollView::dragEffect).Public();
    b.Field("restrictWithinPanel", &UIScrollView::restrictWithinPanel).Public();
    b.Field("disableDragIfFits", &UIScrollView::disableDragIfFits).Public();
    b.Field("smoothDragStart", &UIScrollView::smoothDragStart).Public();
    b.Field("iOSDragEmulation", &UIScrollView::iOSDragEmulation).Public();
    b.Field("scrollWheelFactor", &UIScrollView::scrollWheelFactor).Public();
    b.Field("momentumAmount", &UIScrollView::momentumAmount).Public();
    b.Field("horizontalScrollBar", &UIScrollView::horizontalScrollBar).Public();
    b.Field("verticalScrollBar", &UIScrollView::verticalScrollBar).Public();
    b.Field("showScrollBars", &UIScrollView::showScrollBars).Public();
    b.Field("customMovement", &UIScrollView::customMovement).Public();
    b.Field("contentPivot", &UIScrollView::contentPivot).Public();
    b.Field("onDragStarted", &UIScrollView::onDragStarted).Public().NonSerialized();
    b.Field("onDragFinished", &UIScrollView::onDragFinished).Public().NonSerialized();
    b.Field("onMomentumMove", &UIScrollView::onMomentumMove).Public().NonSerialized();
    b.Field("onStoppedMoving", &UIScrollView::onStoppedMoving).Public().NonSerialized();
    // scale and relativePositionOnReset stay serialized although they are private and hidden,
    // because Awake has to read them from older data to convert them.
    b.Field("scale", &UIScrollView::scale).Private().SerializeField().Attribute<api::HideInInspector>();
    b.Field("relativePositionOnReset", &UIScrollView::relativePositionOnReset)
        .Private()
        .SerializeField()
        .Attribute<api::HideInInspector>();
    b.Field("mTrans", &UIScrollView::mTrans).Protected().NonSerialized();
    b.Field("mPanel", &UIScrollView::mPanel).Protected().NonSerialized();
    b.Field("mPlane", &UIScrollView::mPlane).Protected().NonSerialized();
    b.Field("mLastPos", &UIScrollView::mLastPos).Protected().NonSerialized();
    b.Field("mPressed", &UIScrollView::mPressed).Protected().NonSerialized();
    b.Field("mMomentum", &UIScrollView::mMomentum).Protected().NonSerialized();
    b.Field("mScroll", &UIScrollView::mScroll).Protected().NonSerialized();
    b.Field("mBounds", &UIScrollView::mBounds).Protected().NonSerialized();
    b.Field("mCalculatedBounds", &UIScrollView::mCalculatedBounds).Protected().NonSerialized();
    b.Field("mShouldMove", &UIScrollView::mShouldMove).Protected().NonSerialized();
    b.Field("mIgnoreCallbacks", &UIScrollView::mIgnoreCallbacks).Protected().NonSerialized();
    b.Field("mDragID", &UIScrollView::mDragID).Protected().NonSerialized();
    b.Field("mDragStartOffset", &UIScrollView::mDragStartOffset).Protected().NonSerialized();
    b.Field("mDragStarted", &UIScrollView::mDragStarted).Protected().NonSerialized();
    b.Field("mStarted", &UIScrollView::mStarted).Private().NonSerialized();
    b.Method<&UIScrollView::get_panel>("get_panel");
    b.Method<&UIScrollView::get_isDragging>("get_isDragging");
    b.Method<&UIScrollView::get_bounds>("get_bounds").Virtual();
    b.Method<&UIScrollView::get_canMoveHorizontally>("get_canMoveHorizontally");
    b.Method<&UIScrollView::get_canMoveVertically>("get_canMoveVertically");
    b.Method<&UIScrollView::get_shouldMoveHorizontally>("get_shouldMoveHorizontally").Virtual();
    b.Method<&UIScrollView::get_shouldMoveVertically>("get_shouldMoveVertically").Virtual();
    b.Method<&UIScrollView::get_shouldMove>("get_shouldMove").Virtual();
    b.Method<&UIScrollView::get_currentMomentum>("get_currentMomentum");
    b.Method<&UIScrollView::set_currentMomentum>("set_currentMomentum");
    // Each cast selects one overload; the bare member name would be ambiguous as a template
    // argument. Overloads are registered under the same name, so a new one needs its own cast
    // here.
    b.Method<static_cast<bool (UIScrollView::*)(bool)>(&UIScrollView::RestrictWithinBounds)>("RestrictWithinBounds");
    b.Method<static_cast<bool (UIScrollView::*)(bool, bool, bool)>(&UIScrollView::RestrictWithinBounds)>(
        "RestrictWithinBounds");
    b.Method<&UIScrollView::DisableSpring>("DisableSpring");
    b.Method<static_cast<void (UIScrollView::*)()>(&UIScrollView::UpdateScrollbars)>("UpdateScrollbars");
    b.Method<static_cast<void (UIScrollView::*)(bool)>(&UIScrollView::UpdateScrollbars)>("UpdateScrollbars").Virtual();
    b.Method<static_cast<void (UIScrollView::*)(zx::Ref<UIProgressBar>, float, float, float, float, bool)>(
        &UIScrollView::UpdateScrollbars)>("UpdateScrollbars");
    b.Method<&UIScrollView::SetDragAmount>("SetDragAmount").Virtual();
    b.Method<&UIScrollView::InvalidateBounds>("InvalidateBounds");
    b.Method<&UIScrollView::ResetPosition>("ResetPosition");
    b.Method<&UIScrollView::UpdatePosition>("UpdatePosition");
    b.Method<&UIScrollView::OnScrollBar>("OnScrollBar");
    b.Method<&UIScrollView::MoveRelative>("MoveRelative").Virtual();
    b.Method<&UIScrollView::MoveAbsolute>("MoveAbsolute");
    b.Method<&UIScrollView::Press>("Press");
    b.Method<&UIScrollView::Drag>("Drag");
    b.Method<&UIScrollView::Scroll>("Scroll");
}

void UIScrollView::DescribeLinks(zx::ClassBuilder<UIScrollView>& b)
{
    b.Field("centerOnChild", &UIScrollView::centerOnChild).Public().Attribute<api::HideInInspector>();
}

void UIScrollView::Ctor()
{
    movement = Movement::Horizontal;
    dragEffect = DragEffect::MomentumAndSpring;
    restrictWithinPanel = true;
    smoothDragStart = true;
    iOSDragEmulation = true;
    scrollWheelFactor = 0.25f;
    momentumAmount = 35.0f;
    showScrollBars = ShowCondition::OnlyIfNeeded;
    customMovement = api::Vector2(1.0f, 0.0f);
    contentPivot = Pivot::TopLeft;
    // This is the older form of Horizontal, so the conversion in Awake agrees with the movement
    // default set above.
    scale = api::Vector3(1.0f, 0.0f, 0.0f);
    mDragID = kNoDrag;
}

float UIScrollView::UnscaledDeltaTime()
{
    const UITweener::TestClock& clock = UITweener::Clock();
    return clock.active ? clock.unscaledDeltaTime : RealTime::get_deltaTime();
}

float UIScrollView::UnscaledTime()
{
    const UITweener::TestClock& clock = UITweener::Clock();
    return clock.active ? clock.unscaledTime : RealTime::get_time();
}

BetterList<zx::Ref<UIScrollView>>& UIScrollView::GetList()
{
    if (list.IsNull())
        list = zx::New<BetterList<zx::Ref<UIScrollView>>>();
    return *list;
}

bool UIScrollView::IsActive()
{
    return ZUDATools::GetActive(zx::Ref<api::Behaviour>(this));
}

// ---- Bounds and movement tests ---------------------------------------------------------------------------

api::Bounds UIScrollView::get_bounds()
{
    // The box is measured in this transform's own space, so moving the view does not make it
    // stale. Adding, removing or resizing content does, and the old box stays in use until
    // something clears mCalculatedBounds, such as InvalidateBounds or UpdateScrollbars(true).
    if (!mCalculatedBounds)
    {
        mCalculatedBounds = true;
        mTrans = get_transform();
        mBounds = ZUDAMath::CalculateRelativeWidgetBounds(mTrans, mTrans);
    }
    return mBounds;
}

// A custom movement counts as horizontal only when its x factor is non-zero, so the default (1, 0)
// allows x and locks y. get_canMoveVertically applies the same test to y.
bool UIScrollView::get_canMoveHorizontally()
{
    return movement == Movement::Horizontal || movement == Movement::Unrestricted ||
           (movement == Movement::Custom && customMovement.x != 0.0f);
}

bool UIScrollView::get_canMoveVertically()
{
    return movement == Movement::Vertical || movement == Movement::Unrestricted ||
           (movement == Movement::Custom && customMovement.y != 0.0f);
}

bool UIScrollView::get_shouldMoveHorizontally()
{
    if (!mPanel)
        return false;
    // Soft edges on both sides count as extra content. Content 400 wide with a softness of 10
    // needs 420, so a panel of 400 gives 20 and the answer is true; a panel of 419.7 leaves 0.3,
    // which rounds to 0 and does not count as overflow.
    float size = get_bounds().get_size().x;
    if (mPanel->get_clipping() == Clipping::SoftClip)
        size += mPanel->get_clipSoftness().x * 2.0f;
    return api::Mathf::RoundToInt(size - mPanel->get_width()) > 0;
}

bool UIScrollView::get_shouldMoveVertically()
{
    if (!mPanel)
        return false;
    float size = get_bounds().get_size().y;
    if (mPanel->get_clipping() == Clipping::SoftClip)
        size += mPanel->get_clipSoftness().y * 2.0f;
    return api::Mathf::RoundToInt(size - mPanel->get_height()) > 0;
}

bool UIScrollView::get_shouldMove()
{
    // Unless disableDragIfFits is set, the view may be moved even when its content fits, and no
    // panel or bounds are looked at.
    if (!disableDragIfFits)
        return true;
    if (!mPanel)
        mPanel = GetComponent<UIPanel>();
    if (!mPanel)
        return false;
    // The region holds the window's centre in x and y and its size in z and w.
    const api::Vector4 clip = mPanel->get_finalClipRegion();
    const api::Bounds b = get_bounds();
    const api::Vector2 screen = ZUDATools::get_screenSize();
    const float hx = clip.z == 0.0f ? screen.x : clip.z * 0.5f;
    const float hy = clip.w == 0.0f ? screen.y : clip.w * 0.5f;
    // Only axes that movement allows are tested. With the window centred on 0 and 200 wide,
    // content from -90 to 110 passes the right edge at 100, so the view may move.
    if (get_canMoveHorizontally() && (b.get_min().x < clip.x - hx || b.get_max().x > clip.x + hx))
        return true;
    if (get_canMoveVertically() && (b.get_min().y < clip.y - hy || b.get_max().y > clip.y + hy))
        return true;
    return false;
}

// mShouldMove has to be raised as well: LateUpdate returns before it applies any momentum while
// that flag is false.
void UIScrollView::set_currentMomentum(api::Vector3 value)
{
    mMomentum = value;
    mShouldMove = true;
}

// ---- Life cycle -------------------------------------------------------------------------------------------

void UIScrollView::Awake()
{
    mTrans = get_transform();
    mPanel = GetComponent<UIPanel>();
    // Press, Drag and LateUpdate skip their limit checks when clipping is None. Changing the mode
    // here makes the content obey the panel's limits.
    if (mPanel && mPanel->get_clipping() == Clipping::None)
        mPanel->set_clipping(Clipping::ConstrainButDontClip);
    // Converts the older scale into movement: (1, 0) is horizontal, (0, 1) vertical, (1, 1)
    // unrestricted, and any other pair becomes the custom factors. Scale is zeroed afterwards so
    // that a later Awake fails this test and does not overwrite a movement chosen since.
    if (movement != Movement::Custom && scale.get_sqrMagnitude() > 0.001f)
    {
        if (scale.x == 1.0f && scale.y == 0.0f)
            movement = Movement::Horizontal;
        else if (scale.x == 0.0f && scale.y == 1.0f)
            movement = Movement::Vertical;
        else if (scale.x == 1.0f && scale.y == 1.0f)
            movement = Movement::Unrestricted;
        else
        {
            movement = Movement::Custom;
            customMovement = api::Vector2(scale.x, scale.y);
        }
        scale = api::Vector3(0.0f, 0.0f, 0.0f);
    }
    // Converted only while contentPivot still has its default. The older y runs from the top and
    // the pivot's from the bottom, so (0.5, 0) is passed on as (0.5, 1).
    if (contentPivot == Pivot::TopLeft && (relativePositionOnReset.x != 0.0f || relativePositionOnReset.y != 0.0f))
    {
        contentPivot = ZUDAMath::GetPivot(api::Vector2(relativePositionOnReset.x, 1.0f - relativePositionOnReset.y));
        relativePositionOnReset = api::Vector2(0.0f, 0.0f);
    }
}

void UIScrollView::OnEnable()
{
    GetList().Add(zx::Ref<UIScrollView>(this));
    // On the first enable mStarted is still false and the bars are left to Start; later enables
    // connect them from here.
    if (mStarted && api::Application::get_isPlaying())
        CheckScrollbars();
}

void UIScrollView::Start()
{
    mStarted = true;
    if (api::Application::get_isPlaying())
        CheckScrollbars();
}

void UIScrollView::OnDisable()
{
    GetList().Remove(zx::Ref<UIScrollView>(this));
}

// Subscribes to the bars' changes and sets their first alpha at once, without a fade. WhenDragging
// is treated like OnlyIfNeeded here; FadeScrollBars then fades the bar out while nothing is
// moving.
void UIScrollView::CheckScrollbars()
{
    zx::Ref<UIScrollView> self(this);
    if (horizontalScrollBar)
    {
        EventDelegate::Add(horizontalScrollBar->onChange, EventDelegate::Callback::Bind<&UIScrollView::OnScrollBar>(self));
        horizontalScrollBar->set_alpha(showScrollBars == ShowCondition::Always || get_shouldMoveHorizontally() ? 1.0f : 0.0f);
    }
    if (verticalScrollBar)
    {
        EventDelegate::Add(verticalScrollBar->onChange, EventDelegate::Callback::Bind<&UIScrollView::OnScrollBar>(self));
        verticalScrollBar->set_alpha(showScrollBars == ShowCondition::Always || get_shouldMoveVertically() ? 1.0f : 0.0f);
    }
}

// ---- Placement --------------------------------------------------------------------------------------------

bool UIScrollView::RestrictWithinBounds(bool instant, bool horizontal, bool vertical)
{
    // A false result means that no correction was needed or possible. True means that the content
    // was moved or that a spring towards the limits was started, in which case it is not yet in
    // place.
    if (!mPanel)
        return false;
    const api::Bounds b = get_bounds();
    api::Vector3 constraint = mPanel->CalculateConstrainOffset(api::Vector2(b.get_min().x, b.get_min().y),
                                                               api::Vector2(b.get_max().x, b.get_max().y));
    // Locked axes are dropped before the size test. With vertical false, an offset of (0, 30)
    // becomes zero and the method reports nothing to do. The test compares a squared length, so
    // offsets below about 0.32 units are ignored.
    if (!horizontal)
        constraint.x = 0.0f;
    if (!vertical)
        constraint.y = 0.0f;
    // NaN from damaged content fails this test as well: nothing to restrict.
    if (!(constraint.get_sqrMagnitude() > 0.1f))
        return false;
    if (!instant && dragEffect == DragEffect::MomentumAndSpring)
    {
        // The spring's target is rounded to whole units, so the content comes to rest on a whole
        // position.
        api::Vector3 pos = mTrans->get_localPosition() + constraint;
        pos.x = api::Mathf::Round(pos.x);
        pos.y = api::Mathf::Round(pos.y);
        if (zx::Ref<SpringPanel> sp = SpringPanel::Begin(mPanel->get_gameObject(), pos, 13.0f))
            sp->strength = 8.0f;
    }
    else
    {
        // The instant path corrects the position now and stops momentum only on the axes it
        // corrected, so a view that hits its right edge can go on gliding vertically. The pending
        // wheel amount is dropped altogether.
        MoveRelative(constraint);
        if (api::Mathf::Abs(constraint.x) > 0.01f)
            mMomentum.x = 0.0f;
        if (api::Mathf::Abs(constraint.y) > 0.01f)
            mMomentum.y = 0.0f;
        if (api::Mathf::Abs(constraint.z) > 0.01f)
            mMomentum.z = 0.0f;
        mScroll = 0.0f;
    }
    return true;
}

// Called before the content is placed, pressed or scrolled directly; a spring left running would
// go on pulling the panel towards its own target.
void UIScrollView::DisableSpring()
{
    if (zx::Ref<SpringPanel> sp = GetComponent<SpringPanel>())
        sp->set_enabled(false);
}

void UIScrollView::UpdateScrollbars(bool recalculateBounds)
{
    if (!mPanel)
        return;
    if (!horizontalScrollBar && !verticalScrollBar)
    {
        // Without bars there is nothing to draw, but the request is still honoured: the next
        // get_bounds measures the content again.
        if (recalculateBounds)
            mCalculatedBounds = false;
        return;
    }
    if (recalculateBounds)
    {
        // The cache has to be cleared first, because get_shouldMove may read the bounds and would
        // otherwise decide from the old ones.
        mCalculatedBounds = false;
        mShouldMove = get_shouldMove();
    }
    const api::Bounds b = get_bounds();
    const api::Vector2 bMin(b.get_min().x, b.get_min().y);
    const api::Vector2 bMax(b.get_max().x, b.get_max().y);
    if (horizontalScrollBar && bMax.x > bMin.x)
    {
        const api::Vector4 clip = mPanel->get_finalClipRegion();
        int32_t view = api::Mathf::RoundToInt(clip.z);
        // An odd window size is lowered to an even one so that its half is whole: 301 becomes 300
        // and half is 150.
        if ((view & 1) != 0)
            view -= 1;
        float half = api::Mathf::Round(static_cast<float>(view) * 0.5f);
        // Soft edges do not count as fully visible: with a softness of 10, the half of 150 becomes
        // 140 and the view size 280.
        if (mPanel->get_clipping() == Clipping::SoftClip)
            half -= mPanel->get_clipSoftness().x;
        // The first two amounts are what is hidden to the left and to the right. Content from -150
        // to 450 under a window of 300 centred on 0 gives 0 and 300, with a content size of 600.
        UpdateScrollbars(horizontalScrollBar, clip.x - half - bMin.x, bMax.x - (clip.x + half), bMax.x - bMin.x,
                         half * 2.0f, false);
    }
    if (verticalScrollBar && bMax.y > bMin.y)
    {
        const api::Vector4 clip = mPanel->get_finalClipRegion();
        int32_t view = api::Mathf::RoundToInt(clip.w);
        if ((view & 1) != 0)
            view -= 1;
        float half = api::Mathf::Round(static_cast<float>(view) * 0.5f);
        if (mPanel->get_clipping() == Clipping::SoftClip)
            half -= mPanel->get_clipSoftness().y;
        // Here the first amount is what is hidden below the window. Passing true inverts the
        // result, so that the bar reads 0 at the top of the content.
        UpdateScrollbars(verticalScrollBar, clip.y - half - bMin.y, bMax.y - (clip.y + half), bMax.y - bMin.y,
                         half * 2.0f, true);
    }
}

void UIScrollView::UpdateScrollbars(zx::Ref<UIProgressBar> bar, float contentMin, float contentMax, float contentSize,
                                    float viewSize, bool inverted)
{
    if (!bar)
        return;
    // Keeps the bar changes made below from coming back through OnScrollBar and moving the
    // content. The flag is cleared at the end, not restored, so a caller that holds it itself must
    // make this its last step, as UpdatePosition does.
    mIgnoreCallbacks = true;
    const bool overflows = viewSize < contentSize;
    float a = 0.0f, b = 0.0f;
    if (overflows)
    {
        // With 150 hidden before the window, 450 after it and a content size of 900, a is 1/6, b
        // is 1/2 and p is 2/3. The bar's value is a / p = 0.25, or 0.75 when inverted, and its
        // size is 1 - p = 1/3, the visible share of 300 in 900.
        a = ViewClamp01(ViewRatio(contentMin, contentSize));
        b = ViewClamp01(ViewRatio(contentMax, contentSize));
    }
    else
    {
        // When the content fits, the two amounts are zero or negative where there is empty space
        // beside it. Negating them makes the bar's value follow how that space is divided.
        a = ViewClamp01(ViewRatio(-contentMin, contentSize));
        b = ViewClamp01(ViewRatio(-contentMax, contentSize));
    }
    float p = a + b;
    // When a and b add up to almost nothing there is no position to show, so the division is
    // skipped and a fixed end is used: 0 if inverted, 1 otherwise.
    if (inverted)
        bar->set_value(p > 0.001f ? 1.0f - a / p : 0.0f);
    else
        bar->set_value(p > 0.001f ? a / p : 1.0f);
    if (!overflows && contentSize > 0.0f)
        p = ViewClamp01(a / contentSize) + ViewClamp01(b / contentSize);
    // Only a UIScrollBar has a size to set; any other progress bar just receives the value.
    if (zx::Ref<UIScrollBar> sb = zx::As<UIScrollBar>(bar))
        sb->set_barSize(1.0f - p);
    mIgnoreCallbacks = false;
}

// Places the window at a fraction of the scroll range, where x runs from the left end and y from
// the top. The two placement modes differ: without updateScrollbars the content moves and the clip
// offset follows, while with it only the clip offset changes and the bars are refreshed.
void UIScrollView::SetDragAmount(float x, float y, bool updateScrollbars)
{
    if (!mPanel)
        mPanel = GetComponent<UIPanel>();
    if (!mPanel)
        return;
    if (!mTrans)
        mTrans = get_transform();
    DisableSpring();
    const api::Bounds b = get_bounds();
    // Content without width or height has no scroll range, so position, clip offset and bars all
    // stay as they are.
    if (b.get_min().x == b.get_max().x || b.get_min().y == b.get_max().y)
        return;
    const api::Vector4 clip = mPanel->get_finalClipRegion();
    const float hx = clip.z * 0.5f, hy = clip.w * 0.5f;
    // These are the window centres at which its edges meet the content's edges. Content from 0 to
    // 600 with a half width of 150 gives 150 to 450, so x = 0.25 means 225. Content narrower than
    // the window reverses the pair: 0 to 200 gives 150 and 50, and x = 0 still lines up the left
    // edges.
    float left = b.get_min().x + hx, right = b.get_max().x - hx;
    float bottom = b.get_min().y + hy, top = b.get_max().y - hy;
    if (mPanel->get_clipping() == Clipping::SoftClip)
    {
        const api::Vector2 soft = mPanel->get_clipSoftness();
        // Soft edges widen the range at both ends, so the content's outermost part can be brought
        // clear of the faded strip. With a softness of 10 the range 150 to 450 becomes 140 to 460.
        left -= soft.x;
        right += soft.x;
        bottom -= soft.y;
        top += soft.y;
    }
    const float ox = api::Mathf::Lerp(left, right, x);
    // Runs from top to bottom because local y grows upwards while the amount grows downwards.
    const float oy = api::Mathf::Lerp(top, bottom, y);
    if (!updateScrollbars)
    {
        // The content shifts by as much as the window centre moves the other way. Going from
        // centre 300 to 225 moves the transform by +75 and the clip offset by -75, which keeps the
        // window in place on screen.
        api::Vector3 pos = mTrans->get_localPosition();
        if (get_canMoveHorizontally())
            pos.x += clip.x - ox;
        if (get_canMoveVertically())
            pos.y += clip.y - oy;
        mTrans->set_localPosition(pos);
    }
    const api::Vector4 base = mPanel->get_baseClipRegion();
    // A locked axis keeps its present centre. The clip offset is relative to the base region, so
    // the base centre is taken off before it is stored.
    const float cx = get_canMoveHorizontally() ? ox : clip.x;
    const float cy = get_canMoveVertically() ? oy : clip.y;
    mPanel->set_clipOffset(api::Vector2(cx - base.x, cy - base.y));
    // While a touch holds the view, the bars are updated from the cached bounds; otherwise the
    // content is measured again.
    if (updateScrollbars)
        UpdateScrollbars(mDragID == kNoDrag);
}

void UIScrollView::ResetPosition()
{
    if (!IsActive())
        return;
    mCalculatedBounds = false;
    // The pivot's y counts from the bottom and the drag amount's from the top, hence 1 - p.y. A
    // pivot offset of (0, 1) becomes (0, 0), the start of the content.
    const api::Vector2 p = ZUDAMath::GetPivotOffset(contentPivot);
    SetDragAmount(p.x, 1.0f - p.y, false);
    // The first call moves the content and the clip offset together. This one sets the clip offset
    // to the same amount and brings the bars up to date without touching the transform.
    SetDragAmount(p.x, 1.0f - p.y, true);
}

// Applies the bars' present values to content that may have changed size, so the scrolled fraction
// is kept and not the distance. An axis without a bar is placed by contentPivot.
void UIScrollView::UpdatePosition()
{
    if (mIgnoreCallbacks || (!horizontalScrollBar && !verticalScrollBar))
        return;
    mIgnoreCallbacks = true;
    mCalculatedBounds = false;
    const api::Vector2 p = ZUDAMath::GetPivotOffset(contentPivot);
    const float x = horizontalScrollBar ? horizontalScrollBar->get_value() : p.x;
    const float y = verticalScrollBar ? verticalScrollBar->get_value() : 1.0f - p.y;
    SetDragAmount(x, y, false);
    // Runs after the placement, because the bar values and sizes are derived from the new clip
    // region and newly measured bounds.
    UpdateScrollbars(true);
    mIgnoreCallbacks = false;
}

// The way from the bars to the content. The flag stops nested calls while the view is being
// placed, and the bars are not refreshed since they already hold the wanted values. An axis
// without a bar is given 0.
void UIScrollView::OnScrollBar()
{
    if (mIgnoreCallbacks)
        return;
    mIgnoreCallbacks = true;
    const float x = horizontalScrollBar ? horizontalScrollBar->get_value() : 0.0f;
    const float y = verticalScrollBar ? verticalScrollBar->get_value() : 0.0f;
    SetDragAmount(x, y, false);
    mIgnoreCallbacks = false;
}

void UIScrollView::MoveRelative(api::Vector3 relative)
{
    if (!mTrans)
        mTrans = get_transform();
    // Transform and clip offset have to change by opposite amounts: moving the content up by 50
    // lowers the offset by 50, so the window stays where it was on screen.
    mTrans->set_localPosition(mTrans->get_localPosition() + relative);
    if (mPanel)
    {
        api::Vector2 co = mPanel->get_clipOffset();
        co.x -= relative.x;
        co.y -= relative.y;
        mPanel->set_clipOffset(co);
    }
    // The bounds are kept, since a shift of the whole view does not change them in its own space;
    // only the bars need the new position.
    UpdateScrollbars(false);
}

// The argument is a world-space displacement, not a target position. Converting both it and the
// world origin and subtracting cancels the transform's translation and leaves rotation and scale:
// at a uniform scale of 0.01, 0.5 world units become 50 local ones.
void UIScrollView::MoveAbsolute(api::Vector3 absolute)
{
    if (!mTrans)
        mTrans = get_transform();
    const api::Vector3 a = mTrans->InverseTransformPoint(absolute);
    const api::Vector3 b = mTrans->InverseTransformPoint(api::Vector3(0.0f, 0.0f, 0.0f));
    MoveRelative(a - b);
}

void UIScrollView::ResetForTests()
{
    list = nullptr;
}
} // namespace kit
