// UIProgressBar: the kit's value control. It shows a value in 0..1, optionally quantised into steps, by
// filling or cutting its foreground widget over a background and placing a thumb at the value's position;
// every change of the stepped value redraws at once and runs the onChange list with `current` set.
// Sliders and scroll bars derive from it and add input.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Delegate.h"
#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "WidgetKit/Interaction/EventDelegate.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace kit
{
class UIProgressBar : public api::DuruZizezodov
{
public:
    enum class FillDirection : int32_t
    {
        LeftToRight = 0,
        RightToLeft = 1,
        BottomToTop = 2,
        TopToBottom = 3,
    };
    using OnDragFinished = zx::Callback<void()>;

    // More steps than this are clamped by validation (and wherever the count is used).
    static constexpr int32_t kMaxSteps = 20;

    static void Describe(zx::ClassBuilder<UIProgressBar>& b);
    void Ctor();

    zx::Ref<api::Transform> get_cachedTransform();
    zx::Ref<api::Camera> get_cachedCamera();
    zx::Ref<UIWidget> get_foregroundWidget() { return mFG; }
    void set_foregroundWidget(zx::Ref<UIWidget> value);
    zx::Ref<UIWidget> get_backgroundWidget() { return mBG; }
    void set_backgroundWidget(zx::Ref<UIWidget> value);
    FillDirection get_fillDirection() { return mFill; }
    void set_fillDirection(FillDirection value);
    // The stepped value.
    float get_value();
    void set_value(float value);
    float get_alpha();
    void set_alpha(float value);
    bool get_isHorizontal() { return static_cast<int32_t>(mFill) < 2; }
    bool get_isInverted() { return mFill == FillDirection::RightToLeft || mFill == FillDirection::TopToBottom; }

    void Start();
    void Update();
    void OnValidate();

protected:
    // The virtual slots, in their order: Upgrade, OnStart, LocalToValue, ForceUpdate.
    virtual void Upgrade() {}
    virtual void OnStart() {}
    // The value under a point of the bar's local space (not clamped).
    virtual float LocalToValue(api::Vector2 localPos);

public:
    virtual void ForceUpdate();

    static void ResetForTests();

    static zx::Ref<UIProgressBar> current;

    zx::Ref<OnDragFinished> onDragFinished;
    zx::Ref<api::Transform> thumb;
    int32_t numberOfSteps;
    zx::Ref<EventDelegate::List> onChange;

protected:
    // The value under a screen position, through cachedCamera; the stepped value when the ray misses the
    // bar's plane or no camera draws the bar.
    float ScreenToValue(api::Vector2 screenPos);
    void SetThumbPosition(api::Vector3 worldPos);
    // `mValue` quantised by numberOfSteps (damaged counts clamped, NaN read as 0).
    float SteppedValue(float raw);
    // Runs onChange with `current` set to this bar, unless another bar's list is running.
    void NotifyChange(bool requireValid);

    zx::Ref<UIWidget> mBG;
    zx::Ref<UIWidget> mFG;
    float mValue;
    FillDirection mFill;
    zx::Ref<api::Transform> mTrans;
    bool mIsDirty;
    zx::Ref<api::Camera> mCam;
    float mOffset;

private:
    static void SetWidgetAlpha(zx::Ref<UIWidget> w, float alpha);
};
} // namespace kit
