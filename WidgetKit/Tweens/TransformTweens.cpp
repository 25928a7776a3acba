// The placement tweens and the widget size tweens.
#include "WidgetKit/Tweens/TransformTweens.h"

#include "Runtime/Export/ScriptApi/Mathf.h"
#include "WidgetKit/Internal/ZUDAMath.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Widgets/UITable.h"

namespace kit
{
namespace
{
// Animates an object's placement or a widget's size between two ends, from and to. Each Begin gets
// its component from UITweener::Begin, sets both ends and passes through this helper, which puts a
// tween with a zero or negative duration at its end and disables it. While a tween runs, OnUpdate
// receives a factor, blends the ends and writes the result, mostly through set_value. The scale,
// width and height tweens can also ask a table above them to lay itself out again.
template<class T> zx::Ref<T> EndPlacementTweenAtOnce(const zx::Ref<T>& comp, float duration)
{
    if (duration <= 0.0f)
    {
        comp->Sample(1.0f, true);
        comp->set_enabled(false);
    }
    return comp;
}

// The factor is not clamped, so an overshooting curve carries through: from 0 to 100, a factor of
// 1.2 gives 120.
api::Vector3 BlendVectors(const api::Vector3& from, const api::Vector3& to, float f)
{
    return from * (1.0f - f) + to * f;
}

// The table step: the first table on the object or above it lays itself out again at its next update; with
// none, the tween forgets the request.
void UpdateTable(api::DuruZizezodov& tween, bool& updateTable, zx::Ref<api::DuruZizezodov>& table)
{
    if (!table)
        table = ZUDATools::FindInParents<UITable>(tween.get_gameObject());
    if (!table)
    {
        // updateTable refers to the tween's own field, so clearing it also stops the search up the
        // parents from being repeated on each update.
        updateTable = false;
        return;
    }
    // The downcast relies on the reference holding nothing but a UITable, which is what the search
    // above stores.
    static_cast<UITable*>(table.Get())->set_repositionNow(true);
}
} // namespace

// ---- TweenPosition -------------------------------------------------------------------------------

void TweenPosition::Describe(zx::ClassBuilder<TweenPosition>& b)
{
    b.Field("from", &TweenPosition::from).Public();
    b.Field("to", &TweenPosition::to).Public();
    b.Field("worldSpace", &TweenPosition::worldSpace).Public().HideInInspector();
    b.Field("mTrans", &TweenPosition::mTrans).NonSerialized();
    b.Field("mRect", &TweenPosition::mRect).NonSerialized();
    b.Method<&TweenPosition::get_value>("get_value");
    b.Method<&TweenPosition::set_value>("set_value");
}

void TweenPosition::Ctor()
{
    UITweener::Ctor();
    from = api::Vector3(0.0f, 0.0f, 0.0f);
    to = api::Vector3(0.0f, 0.0f, 0.0f);
}

void TweenPosition::Awake()
{
    mRect = GetComponent<UIRect>();
}

zx::Ref<api::Transform> TweenPosition::get_cachedTransform()
{
    if (!mTrans)
        mTrans = get_transform();
    return mTrans;
}

api::Vector3 TweenPosition::get_value()
{
    return worldSpace ? get_cachedTransform()->get_position() : get_cachedTransform()->get_localPosition();
}

// worldSpace decides how v is read, and get_value must use the same space, because Begin feeds one
// into the other. An anchored rectangle takes the special path only for local positions.
void TweenPosition::set_value(api::Vector3 v)
{
    if (mRect && mRect->get_isAnchored() && !worldSpace)
    {
        // The anchors move with the rectangle.
        const api::Vector3 now = get_cachedTransform()->get_localPosition();
        // The rectangle is moved by a difference, not to a position: at local x 10 with 25 asked
        // for, it moves by 15. z is not passed on.
        ZUDAMath::MoveRect(mRect, v.x - now.x, v.y - now.y);
    }
    else if (worldSpace)
        get_cachedTransform()->set_position(v);
    else
        get_cachedTransform()->set_localPosition(v);
}

void TweenPosition::OnUpdate(float factor, bool)
{
    set_value(BlendVectors(from, to, factor));
}

// Leaves worldSpace as the component has it, so on a reused tween pos is read in whichever space
// was set before.
zx::Ref<TweenPosition> TweenPosition::Begin(zx::Ref<api::GameObject> go, float duration, api::Vector3 pos)
{
    zx::Ref<TweenPosition> comp = UITweener::Begin<TweenPosition>(go, duration);
    if (!comp)
        return nullptr;
    comp->from = comp->get_value();
    comp->to = pos;
    return EndPlacementTweenAtOnce(comp, duration);
}

zx::Ref<TweenPosition> TweenPosition::Begin(zx::Ref<api::GameObject> go, float duration, api::Vector3 pos, bool world)
{
    zx::Ref<TweenPosition> comp = UITweener::Begin<TweenPosition>(go, duration);
    if (!comp)
        return nullptr;
    // Must come before get_value, which reads the position in the chosen space. Under an
    // unrotated, unscaled parent at x 100, an object at local x 5 starts from 105 in world space
    // and from 5 in local space.
    comp->worldSpace = world;
    comp->from = comp->get_value();
    comp->to = pos;
    return EndPlacementTweenAtOnce(comp, duration);
}

// ---- TweenRotation -------------------------------------------------------------------------------

void TweenRotation::Describe(zx::ClassBuilder<TweenRotation>& b)
{
    b.Field("from", &TweenRotation::from).Public();
    b.Field("to", &TweenRotation::to).Public();
    b.Field("mTrans", &TweenRotation::mTrans).NonSerialized();
    b.Method<&TweenRotation::get_value>("get_value");
    b.Method<&TweenRotation::set_value>("set_value");
    b.Method<&TweenRotation::Begin>("Begin");
}

void TweenRotation::Ctor()
{
    UITweener::Ctor();
    from = api::Vector3(0.0f, 0.0f, 0.0f);
    to = api::Vector3(0.0f, 0.0f, 0.0f);
}

zx::Ref<api::Transform> TweenRotation::get_cachedTransform()
{
    if (!mTrans)
        mTrans = get_transform();
    return mTrans;
}

// Each angle is blended as a plain number, not along the shortest turn: from 350 to 10 degrees the
// halfway point is 180, not 0.
void TweenRotation::OnUpdate(float factor, bool)
{
    set_value(api::Quaternion::Euler(api::Mathf::Lerp(from.x, to.x, factor), api::Mathf::Lerp(from.y, to.y, factor),
                                     api::Mathf::Lerp(from.z, to.z, factor)));
}

zx::Ref<TweenRotation> TweenRotation::Begin(zx::Ref<api::GameObject> go, float duration, api::Quaternion rot)
{
    zx::Ref<TweenRotation> comp = UITweener::Begin<TweenRotation>(go, duration);
    if (!comp)
        return nullptr;
    // A quaternion holds an orientation and not a number of turns, so a tween of several turns,
    // such as 0 to 720 degrees, has to be set directly in from and to.
    comp->from = comp->get_value().get_eulerAngles();
    comp->to = rot.get_eulerAngles();
    return EndPlacementTweenAtOnce(comp, duration);
}

// ---- TweenScale ----------------------------------------------------------------------------------

void TweenScale::Describe(zx::ClassBuilder<TweenScale>& b)
{
    b.Field("from", &TweenScale::from).Public();
    b.Field("to", &TweenScale::to).Public();
    b.Field("updateTable", &TweenScale::updateTable).Public();
    b.Field("mTrans", &TweenScale::mTrans).NonSerialized();
    b.Field("mTable", &TweenScale::mTable).NonSerialized();
    b.Method<&TweenScale::get_value>("get_value");
    b.Method<&TweenScale::set_value>("set_value");
    b.Method<&TweenScale::Begin>("Begin");
}

void TweenScale::Ctor()
{
    UITweener::Ctor();
    // Ends of one keep an object whose tween was never set up at normal scale instead of
    // collapsing it to nothing.
    from = api::Vector3(1.0f, 1.0f, 1.0f);
    to = api::Vector3(1.0f, 1.0f, 1.0f);
}

zx::Ref<api::Transform> TweenScale::get_cachedTransform()
{
    if (!mTrans)
        mTrans = get_transform();
    return mTrans;
}

void TweenScale::OnUpdate(float factor, bool)
{
    set_value(BlendVectors(from, to, factor));
    // The request is repeated at each step, so the table follows the object while its size is
    // still changing.
    if (updateTable)
        UpdateTable(*this, updateTable, mTable);
}

zx::Ref<TweenScale> TweenScale::Begin(zx::Ref<api::GameObject> go, float duration, api::Vector3 scale)
{
    zx::Ref<TweenScale> comp = UITweener::Begin<TweenScale>(go, duration);
    if (!comp)
        return nullptr;
    // The start is the scale the object has now, so a Begin in the middle of another scale tween
    // carries on from there without a jump.
    comp->from = comp->get_value();
    comp->to = scale;
    return EndPlacementTweenAtOnce(comp, duration);
}

// ---- TweenTransform ------------------------------------------------------------------------------

void TweenTransform::Describe(zx::ClassBuilder<TweenTransform>& b)
{
    b.Field("from", &TweenTransform::from).Public();
    b.Field("to", &TweenTransform::to).Public();
    b.Field("parentWhenFinished", &TweenTransform::parentWhenFinished).Public();
    b.Field("mTrans", &TweenTransform::mTrans).NonSerialized();
    b.Field("mPos", &TweenTransform::mPos).NonSerialized();
    b.Field("mRot", &TweenTransform::mRot).NonSerialized();
    b.Field("mScale", &TweenTransform::mScale).NonSerialized();
}

// Without a target nothing is moved or recorded. Position and rotation are blended in world space,
// but scale is the local one, so differently scaled parents are not evened out.
void TweenTransform::OnUpdate(float factor, bool isFinished)
{
    if (!to)
        return;
    if (!mTrans)
    {
        // The start placement is recorded once, never again, not even by a later Begin.
        mTrans = get_transform();
        mPos = mTrans->get_position();
        mRot = mTrans->get_rotation();
        mScale = mTrans->get_localScale();
    }
    // Only the rotation uses the clamped factor. At 1.1 the position and scale go a tenth past the
    // target while the rotation stops on it.
    const float clamped = api::Mathf::Clamp01(factor);
    // Both transforms are read afresh at each step, so the tween follows ends that move. Without
    // from, the start is the fixed placement recorded above and only the target is followed.
    if (from)
    {
        mTrans->set_position(BlendVectors(from->get_position(), to->get_position(), factor));
        mTrans->set_localScale(BlendVectors(from->get_localScale(), to->get_localScale(), factor));
        mTrans->set_rotation(api::Quaternion::Slerp(from->get_rotation(), to->get_rotation(), clamped));
    }
    else
    {
        mTrans->set_position(BlendVectors(mPos, to->get_position(), factor));
        mTrans->set_localScale(BlendVectors(mScale, to->get_localScale(), factor));
        mTrans->set_rotation(api::Quaternion::Slerp(mRot, to->get_rotation(), clamped));
    }
    // Parenting comes after the final placement has been written, and only on the finishing step.
    if (parentWhenFinished && isFinished)
        mTrans->set_parent(to);
}

// With no start transform the tween leaves from the object's own recorded placement.
zx::Ref<TweenTransform> TweenTransform::Begin(zx::Ref<api::GameObject> go, float duration, zx::Ref<api::Transform> toTransform)
{
    return Begin(go, duration, nullptr, toTransform);
}

zx::Ref<TweenTransform> TweenTransform::Begin(zx::Ref<api::GameObject> go, float duration, zx::Ref<api::Transform> fromTransform,
                                              zx::Ref<api::Transform> toTransform)
{
    zx::Ref<TweenTransform> comp = UITweener::Begin<TweenTransform>(go, duration);
    if (!comp)
        return nullptr;
    // A null start is stored as well, so a reused tween drops the start transform of its earlier
    // run.
    comp->from = fromTransform;
    comp->to = toTransform;
    return EndPlacementTweenAtOnce(comp, duration);
}

// ---- TweenWidth and TweenHeight ------------------------------------------------------------------

void TweenWidth::Describe(zx::ClassBuilder<TweenWidth>& b)
{
    b.Field("from", &TweenWidth::from).Public();
    b.Field("to", &TweenWidth::to).Public();
    b.Field("updateTable", &TweenWidth::updateTable).Public();
    b.Field("mWidget", &TweenWidth::mWidget).NonSerialized();
    b.Field("mTable", &TweenWidth::mTable).NonSerialized();
    b.Method<&TweenWidth::get_value>("get_value");
    b.Method<&TweenWidth::set_value>("set_value");
    b.Method<&TweenWidth::Begin>("Begin");
}

void TweenWidth::Ctor()
{
    UITweener::Ctor();
    from = 100;
    to = 100;
}

// A widget that is not found is looked for again at the next call, so one added later is still
// picked up.
zx::Ref<UIWidget> TweenWidth::get_cachedWidget()
{
    if (!mWidget)
        mWidget = GetComponent<UIWidget>();
    return mWidget;
}

void TweenWidth::set_value(int32_t v)
{
    // The call also fills mWidget, which the next line uses directly. Without a widget the value
    // is dropped.
    if (get_cachedWidget())
        mWidget->set_width(v);
}

void TweenWidth::OnUpdate(float factor, bool)
{
    // Blended as floats and rounded only at the end: from 100 to 205 at 0.25 gives 126.25, so the
    // width is 126.
    set_value(api::Mathf::RoundToInt(static_cast<float>(from) * (1.0f - factor) + static_cast<float>(to) * factor));
    if (updateTable)
        UpdateTable(*this, updateTable, mTable);
}

zx::Ref<TweenWidth> TweenWidth::Begin(zx::Ref<UIWidget> widget, float duration, int32_t width)
{
    if (!widget)
        return nullptr;
    zx::Ref<TweenWidth> comp = UITweener::Begin<TweenWidth>(widget->get_gameObject(), duration);
    if (!comp)
        return nullptr;
    // Read from the widget passed in, not through get_value, so the start does not depend on the
    // tween's cached widget.
    comp->from = widget->get_width();
    comp->to = width;
    return EndPlacementTweenAtOnce(comp, duration);
}

void TweenHeight::Describe(zx::ClassBuilder<TweenHeight>& b)
{
    b.Field("from", &TweenHeight::from).Public();
    b.Field("to", &TweenHeight::to).Public();
    b.Field("updateTable", &TweenHeight::updateTable).Public();
    b.Field("mWidget", &TweenHeight::mWidget).NonSerialized();
    b.Field("mTable", &TweenHeight::mTable).NonSerialized();
    b.Method<&TweenHeight::get_value>("get_value");
    b.Method<&TweenHeight::set_value>("set_value");
    b.Method<&TweenHeight::Begin>("Begin");
}

void TweenHeight::Ctor()
{
    UITweener::Ctor();
    from = 100;
    to = 100;
}

// Looks the widget up on first use, so the tween needs no setup step before its first value is
// written.
zx::Ref<UIWidget> TweenHeight::get_cachedWidget()
{
    if (!mWidget)
        mWidget = GetComponent<UIWidget>();
    return mWidget;
}

void TweenHeight::set_value(int32_t v)
{
    if (get_cachedWidget())
        mWidget->set_height(v);
}

void TweenHeight::OnUpdate(float factor, bool)
{
    // From 40 to 100 at 0.33 the blend is 59.8, which becomes a height of 60.
    set_value(api::Mathf::RoundToInt(static_cast<float>(from) * (1.0f - factor) + static_cast<float>(to) * factor));
    if (updateTable)
        UpdateTable(*this, updateTable, mTable);
}

// The null test has to come first, because the tween is placed on the widget's own game object.
zx::Ref<TweenHeight> TweenHeight::Begin(zx::Ref<UIWidget> widget, float duration, int32_t height)
{
    if (!widget)
        return nullptr;
    zx::Ref<TweenHeight> comp = UITweener::Begin<TweenHeight>(widget->get_gameObject(), duration);
    if (!comp)
        return nullptr;
    comp->from = widget->get_height();
    comp->to = height;
    return EndPlacementTweenAtOnce(comp, duration);
}
} // namespace kit
