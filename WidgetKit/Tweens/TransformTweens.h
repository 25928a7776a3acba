// Tweens of the object's placement: position (moving anchored rectangles with their anchors), rotation by
// Euler angles, scale, and the whole placement between two transforms; and of a widget's width and height.
#pragma once

#include "Runtime/Export/ScriptApi/Quaternion.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "WidgetKit/Tweens/UITweener.h"
#include "WidgetKit/Widgets/UIRect.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace kit
{
// Each class here is one kind of value driven by UITweener's clock: the base works out an eased
// factor and passes it to OnUpdate, and the class supplies the two ends and the way to read and
// write the value. Most pair get_value with set_value, and their current-value overrides copy the
// present state into from or to. TweenTransform differs, taking its ends from other transforms.
// The static Begin functions are the entry points for starting a play from code.
class TweenPosition : public UITweener
{
public:
    static void Describe(zx::ClassBuilder<TweenPosition>& b);
    void Ctor();
    void Awake();
    zx::Ref<api::Transform> get_cachedTransform();
    api::Vector3 get_value();
    void set_value(api::Vector3 v);
    // UITweener::Reset calls this together with the end version while the tween has not started,
    // which leaves both ends at the present position.
    void SetStartToCurrentValue() override { from = get_value(); }
    void SetEndToCurrentValue() override { to = get_value(); }
    static zx::Ref<TweenPosition> Begin(zx::Ref<api::GameObject> go, float duration, api::Vector3 pos);
    static zx::Ref<TweenPosition> Begin(zx::Ref<api::GameObject> go, float duration, api::Vector3 pos, bool worldSpace);

    api::Vector3 from;
    api::Vector3 to;
    bool worldSpace;

protected:
    // Reached through UITweener::Sample after easing and the curve. The curve may push factor
    // outside 0..1, so the range cannot be assumed here; isFinished is true for the closing sample
    // that Finish takes.
    void OnUpdate(float factor, bool isFinished) override;

private:
    zx::Ref<api::Transform> mTrans;
    zx::Ref<UIRect> mRect;
};

// The ends are Euler angles while the live value is a quaternion, so reading an end back from the
// object can give other numbers for the same orientation: -90 and 270 degrees about one axis are
// equal.
class TweenRotation : public UITweener
{
public:
    static void Describe(zx::ClassBuilder<TweenRotation>& b);
    void Ctor();
    zx::Ref<api::Transform> get_cachedTransform();
    api::Quaternion get_value() { return get_cachedTransform()->get_localRotation(); }
    void set_value(api::Quaternion v) { get_cachedTransform()->set_localRotation(v); }
    // Whole turns are lost in this conversion. An object turned by 360 degrees has the orientation
    // of one at 0, so an end meant as a full turn has to be assigned, not captured.
    void SetStartToCurrentValue() override { from = get_value().get_eulerAngles(); }
    void SetEndToCurrentValue() override { to = get_value().get_eulerAngles(); }
    static zx::Ref<TweenRotation> Begin(zx::Ref<api::GameObject> go, float duration, api::Quaternion rot);

    api::Vector3 from;
    api::Vector3 to;

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    zx::Ref<api::Transform> mTrans;
};

class TweenScale : public UITweener
{
public:
    static void Describe(zx::ClassBuilder<TweenScale>& b);
    void Ctor();
    zx::Ref<api::Transform> get_cachedTransform();
    // This is the scale relative to the parent; a scaled parent does not show in the captured
    // ends.
    api::Vector3 get_value() { return get_cachedTransform()->get_localScale(); }
    void set_value(api::Vector3 v) { get_cachedTransform()->set_localScale(v); }
    void SetStartToCurrentValue() override { from = get_value(); }
    void SetEndToCurrentValue() override { to = get_value(); }
    static zx::Ref<TweenScale> Begin(zx::Ref<api::GameObject> go, float duration, api::Vector3 scale);

    api::Vector3 from;
    api::Vector3 to;
    bool updateTable;

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    zx::Ref<api::Transform> mTrans;
    zx::Ref<api::DuruZizezodov> mTable; // the UITable found, held by its base: tables register after tweens
};

// The ends are references to transforms, not stored values. The current-value functions are not
// overridden, so Reset reaches the empty base versions and leaves from and to alone.
class TweenTransform : public UITweener
{
public:
    static void Describe(zx::ClassBuilder<TweenTransform>& b);
    void Ctor() { UITweener::Ctor(); }
    static zx::Ref<TweenTransform> Begin(zx::Ref<api::GameObject> go, float duration, zx::Ref<api::Transform> to);
    static zx::Ref<TweenTransform> Begin(zx::Ref<api::GameObject> go, float duration, zx::Ref<api::Transform> from,
                                         zx::Ref<api::Transform> to);

    zx::Ref<api::Transform> from;
    zx::Ref<api::Transform> to;
    bool parentWhenFinished;

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    zx::Ref<api::Transform> mTrans;
    api::Vector3 mPos;
    api::Quaternion mRot;
    api::Vector3 mScale;
};

// The width or height of the object's widget, in whole pixels.
class TweenWidth : public UITweener
{
public:
    static void Describe(zx::ClassBuilder<TweenWidth>& b);
    void Ctor();
    zx::Ref<UIWidget> get_cachedWidget();
    // The call in the condition has to come before mWidget is read directly. Without a widget the
    // width is 0, and a captured end becomes 0 too.
    int32_t get_value() { return get_cachedWidget() ? mWidget->get_width() : 0; }
    void set_value(int32_t v);
    void SetStartToCurrentValue() override { from = get_value(); }
    void SetEndToCurrentValue() override { to = get_value(); }
    static zx::Ref<TweenWidth> Begin(zx::Ref<UIWidget> widget, float duration, int32_t width);

    // Whole numbers, like the parameter of set_value: halfway from 10 to 15 is 12.5, which has to
    // become a whole pixel count before it is written.
    int32_t from;
    int32_t to;
    bool updateTable;

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    zx::Ref<UIWidget> mWidget;
    zx::Ref<api::DuruZizezodov> mTable; // the UITable found, held by its base: tables register after tweens
};

// Mirrors TweenWidth member for member with the height in place of the width, so a change to one
// usually concerns the other.
class TweenHeight : public UITweener
{
public:
    static void Describe(zx::ClassBuilder<TweenHeight>& b);
    void Ctor();
    zx::Ref<UIWidget> get_cachedWidget();
    int32_t get_value() { return get_cachedWidget() ? mWidget->get_height() : 0; }
    void set_value(int32_t v);
    void SetStartToCurrentValue() override { from = get_value(); }
    void SetEndToCurrentValue() override { to = get_value(); }
    static zx::Ref<TweenHeight> Begin(zx::Ref<UIWidget> widget, float duration, int32_t height);

    int32_t from;
    int32_t to;
    bool updateTable;

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    zx::Ref<UIWidget> mWidget;
    zx::Ref<api::DuruZizezodov> mTable; // the UITable found, held by its base: tables register after tweens
};
} // namespace kit
