// The spring's step and its finish notifications.
#include "WidgetKit/Tweens/SpringPosition.h"

#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "WidgetKit/Interaction/UIScrollView.h"
#include "WidgetKit/Internal/RealTime.h"
#include "WidgetKit/Internal/ZUDAMath.h"
#include "WidgetKit/Tweens/UITweener.h"

namespace kit
{
// Pulls a transform toward a target in world or local space, one spring step per Update, and
// reports the arrival. Begin loads the target and enables the component; the first step then fixes
// the snap distance from the length of the move. On arrival NotifyListeners runs with current set
// to this spring, and the component is disabled after it.
zx::Ref<SpringPosition> SpringPosition::current;

void SpringPosition::Describe(zx::ClassBuilder<SpringPosition>& b)
{
    b.Static("current", &SpringPosition::current);
    b.Field("target", &SpringPosition::target).Public();
    b.Field("strength", &SpringPosition::strength).Public();
    b.Field("worldSpace", &SpringPosition::worldSpace).Public();
    b.Field("ignoreTimeScale", &SpringPosition::ignoreTimeScale).Public();
    b.Field("updateScrollView", &SpringPosition::updateScrollView).Public();
    b.Field("onFinished", &SpringPosition::onFinished).Public().NonSerialized();
    b.Field("eventReceiver", &SpringPosition::eventReceiver).Public().HideInInspector();
    b.Field("callWhenFinished", &SpringPosition::callWhenFinished).Public().HideInInspector();
    b.Field("mTrans", &SpringPosition::mTrans).NonSerialized();
    b.Field("mThreshold", &SpringPosition::mThreshold).NonSerialized();
    b.Method<&SpringPosition::Begin>("Begin");
}

void SpringPosition::DescribeLinks(zx::ClassBuilder<SpringPosition>& b)
{
    b.Field("mSv", &SpringPosition::mSv).NonSerialized();
}

void SpringPosition::Ctor()
{
    target = api::Vector3(0.0f, 0.0f, 0.0f);
    strength = 10.0f;
}

void SpringPosition::Start()
{
    mTrans = get_transform();
    // The scroll view is looked up only here, so turning updateScrollView on after Start has no
    // effect.
    if (updateScrollView)
        mSv = ZUDATools::FindInParents<UIScrollView>(get_gameObject());
}

void SpringPosition::Update()
{
    // Covers an Update that comes before Start has cached the transform.
    if (!mTrans)
        mTrans = get_transform();
    const UITweener::TestClock& clock = UITweener::Clock();
    // An active test clock replaces both time sources, and ignoreTimeScale still picks which of
    // its two deltas counts.
    const float delta = ignoreTimeScale ? (clock.active ? clock.unscaledDeltaTime : RealTime::get_deltaTime())
                                        : (clock.active ? clock.deltaTime : api::Time::get_deltaTime());
    const api::Vector3 before = worldSpace ? mTrans->get_position() : mTrans->get_localPosition();
    // Zero means not fixed yet. A local move of 100 units gives 10000 * 0.00001 = 0.1, a snap
    // distance of about 0.32 units; a world move of 2 units gives 0.004, about 0.063 units.
    if (mThreshold == 0.0f)
        mThreshold = (target - before).get_sqrMagnitude() * (worldSpace ? 0.001f : 0.00001f);
    api::Vector3 p = ZUDAMath::SpringLerp(before, target, strength, delta);
    // The test includes equality so that a spring already on its target, whose threshold stays 0,
    // arrives at once.
    const bool arrived = mThreshold >= (target - p).get_sqrMagnitude();
    if (arrived)
        p = target;
    if (worldSpace)
        mTrans->set_position(p);
    else
        mTrans->set_localPosition(p);
    if (mSv)
        mSv->UpdateScrollbars(true);
    if (arrived)
    {
        NotifyListeners();
        set_enabled(false);
    }
}

// The callback goes first, then the message to eventReceiver; both can read current, which is
// cleared on the way out even after an exception.
void SpringPosition::NotifyListeners()
{
    current = zx::Ref<SpringPosition>(this);
    struct ClearCurrentSpring
    {
        ~ClearCurrentSpring() { SpringPosition::current = nullptr; }
    } clear;
    if (!onFinished.IsNull())
        onFinished->Invoke();
    if (eventReceiver && !zx::String::IsNullOrEmpty(callWhenFinished))
        eventReceiver->SendMessage(callWhenFinished, zx::Ref<zx::Object>(this), api::SendMessageOptions::DontRequireReceiver);
}

zx::Ref<SpringPosition> SpringPosition::Begin(zx::Ref<api::GameObject> go, api::Vector3 pos, float newStrength)
{
    if (!go)
        return nullptr;
    zx::Ref<SpringPosition> sp = go->GetComponent<SpringPosition>();
    if (!sp)
        sp = go->AddComponent<SpringPosition>();
    if (!sp)
        return nullptr;
    sp->target = pos;
    sp->strength = newStrength;
    sp->onFinished = nullptr;
    // Only a disabled spring has its threshold worked out anew. Aiming a running spring elsewhere
    // keeps the snap distance of the move under way.
    if (!sp->get_enabled())
    {
        sp->mThreshold = 0.0f;
        sp->set_enabled(true);
    }
    return sp;
}

void SpringPosition::ResetForTests()
{
    current = nullptr;
}
} // namespace kit
