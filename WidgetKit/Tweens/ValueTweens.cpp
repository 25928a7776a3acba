// The value tweens: alpha, colour, field of view, orthographic size and volume.
#include "WidgetKit/Tweens/ValueTweens.h"

#include "Platform/Zentrix/EngineLinks.h"
#include "WidgetKit/Internal/KitShaderProperties.h"

namespace kit
{
namespace
{
// Every value tween but the volume writes its end at once for a zero duration, without notifying.
template<class T> zx::Ref<T> FinishZeroDurationTween(const zx::Ref<T>& comp, float duration)
{
    if (duration <= 0.0f)
    {
        comp->Sample(1.0f, true);
        comp->set_enabled(false);
    }
    return comp;
}

float Blend(float from, float to, float f)
{
    return from * (1.0f - f) + to * f;
}
} // namespace

// ---- TweenAlpha ----------------------------------------------------------------------------------

void TweenAlpha::Describe(zx::ClassBuilder<TweenAlpha>& b)
{
    b.Field("from", &TweenAlpha::from).Public();
    b.Field("to", &TweenAlpha::to).Public();
    b.Field("mCached", &TweenAlpha::mCached).NonSerialized();
    b.Field("mRect", &TweenAlpha::mRect).NonSerialized();
    b.Field("mMat", &TweenAlpha::mMat).NonSerialized();
    b.Field("mSr", &TweenAlpha::mSr).NonSerialized();
    b.Method<&TweenAlpha::get_value>("get_value");
    b.Method<&TweenAlpha::set_value>("set_value");
    b.Method<&TweenAlpha::Begin>("Begin");
}

void TweenAlpha::Ctor()
{
    UITweener::Ctor();
    from = 1.0f;
    to = 1.0f;
    mWidget = nullptr;
}

void TweenAlpha::Cache()
{
    mCached = true;
    mRect = GetComponent<UIRect>();
    mSr = GetComponent<api::SpriteRenderer>();
    if (!mRect && !mSr)
    {
        if (zx::Ref<api::Renderer> ren = GetComponent<api::Renderer>())
            mMat = ren->get_material();
        if (!mMat)
            mRect = get_gameObject()->GetComponentInChildren<UIRect>();
    }
    mWidget = zx::DynamicAs<UIWidget>(mRect.Get());
    DisarmSteadyStep();
}

float TweenAlpha::get_value()
{
    if (!mCached)
        Cache();
    if (mRect)
        return mRect->get_alpha();
    if (mSr)
        return mSr->get_color().a;
    return mMat ? ColorOf(mMat).a : 1.0f;
}

void TweenAlpha::set_value(float v)
{
    if (!mCached)
        Cache();
    if (mRect)
        mRect->set_alpha(v);
    else if (mSr)
    {
        api::Color c = mSr->get_color();
        c.a = v;
        mSr->set_color(c);
    }
    else if (mMat)
    {
        api::Color c = ColorOf(mMat);
        c.a = v;
        SetColorOf(mMat, c);
    }
}

// The steady frame: a tween armed by StepAndSample (started, its per-delta amount derived from its duration,
// which is not 0, and a widget found), with linear easing and the linear curve Begin made (or none), its
// widget still the one found and holding its engine object (known without reading the widget while no wrapper
// has lost its engine object since it was last seen), past its delay and still strictly between the ends after
// this frame's step. Sample's clamp and curve and OnUpdate's clamp then give the factor itself,
// so the alpha is written here as OnUpdate would, through the widget's own (final) set_alpha.
bool TweenAlpha::SteadyStep(float time, float delta)
{
    UIWidget* widget = mWidget;
    if (!(duration == mSteadyDuration && WritesAlphaDirectly(widget))) [[unlikely]]
        return false;
    const uint32_t cuts = zx::EngineLinkCuts();
    if (mWidgetLiveAt != cuts) [[unlikely]]
    {
        if (widget->m_VeltoRuntimeReferenceData.cachedPtr == 0)
            return false;
        mWidgetLiveAt = cuts;
    }
    if (time < mStartTime) [[unlikely]]
        return true;
    const float factor = mFactor + mAmountPerDelta * delta;
    if (!(factor > 0.0f && factor < 1.0f)) [[unlikely]]
        return false;
    mFactor = factor;
    widget->set_alpha(from + (to - from) * factor);
    return true;
}

void TweenAlpha::Update()
{
    const TestClock& clock = Clock();
    if (!clock.active)
        return UpdateOnEngineClock();
    if (!ignoreTimeScale) [[unlikely]]
    {
        if (!SteadyStep(clock.time, clock.deltaTime))
            StepAndSample();
    }
    else if (!SteadyStep(clock.unscaledTime, clock.unscaledDeltaTime)) [[unlikely]]
        StepAndSample();
}

void TweenAlpha::UpdateOnEngineClock()
{
    // Nothing runs between this read and the clock step's own, which reads the same times.
    float delta;
    float time;
    EngineClock(ignoreTimeScale, delta, time);
    if (!SteadyStep(time, delta))
        StepAndSample();
}

void TweenAlpha::StepAndSample()
{
    float factor;
    const Stepped stepped = Advance(factor);
    if (stepped != Stepped::Nothing)
    {
        // The usual frame (as the steady one, without the arming), or anything else through the sample: the ends,
        // a panel and a widget that may be gone included.
        UIWidget* widget = mWidget;
        if (stepped == Stepped::Inside && widget && WritesAlphaDirectly(widget) &&
            widget->m_VeltoRuntimeReferenceData.cachedPtr != 0)
            widget->set_alpha(from + (to - from) * factor);
        else
            Sample(factor, false);
    }
    // Arms the steady frame for the next one while this one leaves the tween started on its derived amount
    // (the step ran past the delay), with a widget found; anything that undoes that disarms it.
    if (mStarted && mWidget && duration == mDuration && duration != 0.0f && stepped != Stepped::Nothing)
    {
        mSteadyDuration = duration;
        // The first steady frame looks at the widget itself.
        mWidgetLiveAt = zx::EngineLinkCuts() - 1;
    }
}

void TweenAlpha::OnUpdate(float factor, bool)
{
    // Mathf::Lerp's clamp, inline: its call is a tenth of a frame's tween (the factor is nearly always in
    // range already, but a curve may leave it).
    const float t = factor < 0.0f ? 0.0f : factor > 1.0f ? 1.0f : factor != factor ? 0.0f : factor;
    const float v = from + (to - from) * t;
    // Each frame's usual case, a live widget found before, without a second look at the other targets.
    if (mCached && api::Object::IsAlive(mRect.Get()))
        mRect.Get()->set_alpha(v);
    else
        set_value(v);
}

zx::Ref<TweenAlpha> TweenAlpha::Begin(zx::Ref<api::GameObject> go, float duration, float alpha)
{
    zx::Ref<TweenAlpha> comp = UITweener::Begin<TweenAlpha>(go, duration);
    if (!comp)
        return nullptr;
    comp->from = comp->get_value();
    comp->to = alpha;
    return FinishZeroDurationTween(comp, duration);
}

// ---- TweenColor ----------------------------------------------------------------------------------

void TweenColor::Describe(zx::ClassBuilder<TweenColor>& b)
{
    b.Field("from", &TweenColor::from).Public();
    b.Field("to", &TweenColor::to).Public();
    b.Field("mCached", &TweenColor::mCached).NonSerialized();
    b.Field("mWidget", &TweenColor::mWidget).NonSerialized();
    b.Field("mMat", &TweenColor::mMat).NonSerialized();
    b.Field("mLight", &TweenColor::mLight).NonSerialized();
    b.Field("mSr", &TweenColor::mSr).NonSerialized();
    b.Method<&TweenColor::get_value>("get_value");
    b.Method<&TweenColor::set_value>("set_value");
    b.Method<&TweenColor::Begin>("Begin");
}

void TweenColor::Ctor()
{
    UITweener::Ctor();
    from = api::Color::get_white();
    to = api::Color::get_white();
}

void TweenColor::Cache()
{
    mCached = true;
    mWidget = GetComponent<UIWidget>();
    if (mWidget)
        return;
    mSr = GetComponent<api::SpriteRenderer>();
    if (mSr)
        return;
    if (zx::Ref<api::Renderer> ren = GetComponent<api::Renderer>())
    {
        mMat = ren->get_material();
        return;
    }
    mLight = GetComponent<api::Light>();
    if (!mLight)
        mWidget = get_gameObject()->GetComponentInChildren<UIWidget>();
}

api::Color TweenColor::get_value()
{
    if (!mCached)
        Cache();
    if (mWidget)
        return mWidget->get_color();
    if (mMat)
        return ColorOf(mMat);
    if (mSr)
        return mSr->get_color();
    if (mLight)
        return mLight->get_color();
    return api::Color::get_black();
}

void TweenColor::set_value(api::Color v)
{
    if (!mCached)
        Cache();
    if (mWidget)
        mWidget->set_color(v);
    else if (mMat)
        SetColorOf(mMat, v);
    else if (mSr)
        mSr->set_color(v);
    else if (mLight)
    {
        mLight->set_color(v);
        mLight->set_enabled(v.r + v.g + v.b > 0.01f);
    }
}

void TweenColor::OnUpdate(float factor, bool)
{
    set_value(api::Color::Lerp(from, to, factor));
}

zx::Ref<TweenColor> TweenColor::Begin(zx::Ref<api::GameObject> go, float duration, api::Color color)
{
    zx::Ref<TweenColor> comp = UITweener::Begin<TweenColor>(go, duration);
    if (!comp)
        return nullptr;
    comp->from = comp->get_value();
    comp->to = color;
    return FinishZeroDurationTween(comp, duration);
}

// ---- TweenFOV and TweenOrthoSize -----------------------------------------------------------------

void TweenFOV::Describe(zx::ClassBuilder<TweenFOV>& b)
{
    b.Field("from", &TweenFOV::from).Public();
    b.Field("to", &TweenFOV::to).Public();
    b.Field("mCam", &TweenFOV::mCam).NonSerialized();
    b.Method<&TweenFOV::get_value>("get_value");
    b.Method<&TweenFOV::set_value>("set_value");
    b.Method<&TweenFOV::Begin>("Begin");
}

void TweenFOV::Ctor()
{
    UITweener::Ctor();
    from = 45.0f;
    to = 45.0f;
}

zx::Ref<api::Camera> TweenFOV::get_cachedCamera()
{
    if (!mCam)
        mCam = GetComponent<api::Camera>();
    return mCam;
}

void TweenFOV::set_value(float v)
{
    if (get_cachedCamera())
        mCam->set_fieldOfView(v);
}

void TweenFOV::OnUpdate(float factor, bool)
{
    set_value(Blend(from, to, factor));
}

zx::Ref<TweenFOV> TweenFOV::Begin(zx::Ref<api::GameObject> go, float duration, float toValue)
{
    zx::Ref<TweenFOV> comp = UITweener::Begin<TweenFOV>(go, duration);
    if (!comp)
        return nullptr;
    comp->from = comp->get_value();
    comp->to = toValue;
    return FinishZeroDurationTween(comp, duration);
}

void TweenOrthoSize::Describe(zx::ClassBuilder<TweenOrthoSize>& b)
{
    b.Field("from", &TweenOrthoSize::from).Public();
    b.Field("to", &TweenOrthoSize::to).Public();
    b.Field("mCam", &TweenOrthoSize::mCam).NonSerialized();
    b.Method<&TweenOrthoSize::get_value>("get_value");
    b.Method<&TweenOrthoSize::set_value>("set_value");
    b.Method<&TweenOrthoSize::Begin>("Begin");
}

void TweenOrthoSize::Ctor()
{
    UITweener::Ctor();
    from = 1.0f;
    to = 1.0f;
}

zx::Ref<api::Camera> TweenOrthoSize::get_cachedCamera()
{
    if (!mCam)
        mCam = GetComponent<api::Camera>();
    return mCam;
}

void TweenOrthoSize::set_value(float v)
{
    if (get_cachedCamera())
        mCam->set_orthographicSize(v);
}

void TweenOrthoSize::OnUpdate(float factor, bool)
{
    set_value(Blend(from, to, factor));
}

zx::Ref<TweenOrthoSize> TweenOrthoSize::Begin(zx::Ref<api::GameObject> go, float duration, float toValue)
{
    zx::Ref<TweenOrthoSize> comp = UITweener::Begin<TweenOrthoSize>(go, duration);
    if (!comp)
        return nullptr;
    comp->from = comp->get_value();
    comp->to = toValue;
    return FinishZeroDurationTween(comp, duration);
}

// ---- TweenVolume ---------------------------------------------------------------------------------

void TweenVolume::Describe(zx::ClassBuilder<TweenVolume>& b)
{
    b.Field("from", &TweenVolume::from).Public();
    b.Field("to", &TweenVolume::to).Public();
    b.Field("mSource", &TweenVolume::mSource).NonSerialized();
    b.Method<&TweenVolume::get_value>("get_value");
    b.Method<&TweenVolume::set_value>("set_value");
    b.Method<&TweenVolume::Begin>("Begin");
}

void TweenVolume::Ctor()
{
    UITweener::Ctor();
    from = 1.0f;
    to = 1.0f;
}

zx::Ref<api::AudioSource> TweenVolume::get_audioSource()
{
    if (!mSource)
    {
        mSource = GetComponent<api::AudioSource>();
        if (!mSource)
        {
            api::Debug::LogError(zx::Ref<zx::Object>(zx::Str("TweenVolume needs an AudioSource to work with").Get()),
                                 zx::Ref<api::Object>(this));
            set_enabled(false);
        }
    }
    return mSource;
}

float TweenVolume::get_value()
{
    return get_audioSource() ? mSource->get_volume() : 0.0f;
}

void TweenVolume::set_value(float v)
{
    if (get_audioSource())
        mSource->set_volume(v);
}

void TweenVolume::OnUpdate(float factor, bool)
{
    set_value(Blend(from, to, factor));
    if (mSource)
        mSource->set_enabled(mSource->get_volume() > 0.01f);
}

zx::Ref<TweenVolume> TweenVolume::Begin(zx::Ref<api::GameObject> go, float duration, float targetVolume)
{
    zx::Ref<TweenVolume> comp = UITweener::Begin<TweenVolume>(go, duration);
    if (!comp)
        return nullptr;
    comp->from = comp->get_value();
    comp->to = targetVolume;
    return comp;
}
} // namespace kit
