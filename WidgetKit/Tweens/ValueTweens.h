// Tweens of single values on the tween's own object: alpha, colour, field of view, orthographic size and
// volume. Each turns the shaped factor into a value between `from` and `to` and writes it to its target.
#pragma once

#include "Runtime/Audio/ScriptApi/AudioClasses.h"
#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Camera/ScriptApi/LightingClasses.h"
#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Filters/ScriptApi/RendererClasses.h"
#include "Runtime/Graphics/ScriptApi/Sprites.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"
#include "WidgetKit/Tweens/UITweener.h"
#include "WidgetKit/Widgets/UIRect.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace kit
{
class TweenAlpha : public UITweener
{
public:
    static void Describe(zx::ClassBuilder<TweenAlpha>& b);
    void Ctor();
    // UITweener's Update, with the usual frame's sample and alpha write in line.
    void Update();
    float get_value();
    void set_value(float v);
    void SetStartToCurrentValue() override { from = get_value(); }
    void SetEndToCurrentValue() override { to = get_value(); }
    static zx::Ref<TweenAlpha> Begin(zx::Ref<api::GameObject> go, float duration, float alpha);

    // The fields' order places them in memory only: what the usual frame reads comes first, next to the step's.
    float from;
    float to;

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    // The steady frame on a widget found before (see Update), on the clock's time and frame time: false, having
    // changed nothing, for any other frame.
    [[gnu::always_inline]] inline bool SteadyStep(float time, float delta);
    // Whether an inside factor is written to `widget` as it is: linear easing, the linear curve Begin made (or
    // none), and `widget` still the target Cache found.
    [[gnu::always_inline]] bool WritesAlphaDirectly(const UIWidget* widget) const
    {
        return method == Method::Linear && animationCurve.Get() == mLinearCurve.Get() &&
               static_cast<const UIRect*>(widget) == mRect.Get();
    }
    [[gnu::noinline]] void UpdateOnEngineClock();
    // Update's every frame: the clock step, then the alpha written here or through the sample.
    [[gnu::noinline]] void StepAndSample();
    void Cache();
    zx::Ref<UIRect> mRect;
    // mRect when it is a widget (whose alpha write cannot be overridden), for the usual frame's direct write;
    // used only while mRect holds the same object.
    UIWidget* mWidget;
    bool mCached;
    // The count of engine links cut (zx::EngineLinkCuts) at which mWidget was last seen holding its engine
    // object: while it stands, the steady frame need not look at the widget's own line for that.
    uint32_t mWidgetLiveAt;
    zx::Ref<api::Material> mMat;
    zx::Ref<api::SpriteRenderer> mSr;
};

class TweenColor : public UITweener
{
public:
    static void Describe(zx::ClassBuilder<TweenColor>& b);
    void Ctor();
    api::Color get_value();
    void set_value(api::Color v);
    void SetStartToCurrentValue() override { from = get_value(); }
    void SetEndToCurrentValue() override { to = get_value(); }
    static zx::Ref<TweenColor> Begin(zx::Ref<api::GameObject> go, float duration, api::Color color);

    api::Color from;
    api::Color to;

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    void Cache();
    bool mCached;
    zx::Ref<UIWidget> mWidget;
    zx::Ref<api::Material> mMat;
    zx::Ref<api::Light> mLight;
    zx::Ref<api::SpriteRenderer> mSr;
};

// The field of view or the orthographic size of the object's camera.
class TweenFOV : public UITweener
{
public:
    static void Describe(zx::ClassBuilder<TweenFOV>& b);
    void Ctor();
    zx::Ref<api::Camera> get_cachedCamera();
    float get_value() { return get_cachedCamera() ? mCam->get_fieldOfView() : 0.0f; }
    void set_value(float v);
    void SetStartToCurrentValue() override { from = get_value(); }
    void SetEndToCurrentValue() override { to = get_value(); }
    static zx::Ref<TweenFOV> Begin(zx::Ref<api::GameObject> go, float duration, float to);

    float from;
    float to;

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    zx::Ref<api::Camera> mCam;
};

class TweenOrthoSize : public UITweener
{
public:
    static void Describe(zx::ClassBuilder<TweenOrthoSize>& b);
    void Ctor();
    zx::Ref<api::Camera> get_cachedCamera();
    float get_value() { return get_cachedCamera() ? mCam->get_orthographicSize() : 0.0f; }
    void set_value(float v);
    void SetStartToCurrentValue() override { from = get_value(); }
    void SetEndToCurrentValue() override { to = get_value(); }
    static zx::Ref<TweenOrthoSize> Begin(zx::Ref<api::GameObject> go, float duration, float to);

    float from;
    float to;

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    zx::Ref<api::Camera> mCam;
};

class TweenVolume : public UITweener
{
public:
    static void Describe(zx::ClassBuilder<TweenVolume>& b);
    void Ctor();
    // The object's audio source; without one the error is logged and the tween disables itself.
    zx::Ref<api::AudioSource> get_audioSource();
    float get_value();
    void set_value(float v);
    void SetStartToCurrentValue() override { from = get_value(); }
    void SetEndToCurrentValue() override { to = get_value(); }
    // A zero duration ends at the next update, through the timing step, which notifies.
    static zx::Ref<TweenVolume> Begin(zx::Ref<api::GameObject> go, float duration, float targetVolume);

    float from;
    float to;

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    zx::Ref<api::AudioSource> mSource;
};
} // namespace kit
