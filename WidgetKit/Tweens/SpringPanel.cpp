// The panel spring's step, its arrival and the scroll view it keeps in step.
#include "WidgetKit/Tweens/SpringPanel.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "WidgetKit/Interaction/UIScrollView.h"
#include "WidgetKit/Internal/ZUDAMath.h"
#include "WidgetKit/Widgets/UIPanel.h"

namespace kit
{
// Moves a panel's transform and its clip offset together, one spring step per Update, until the
// content is close enough to snap onto the target. Begin finds or adds the component, loads a
// target and strength and enables it; AdvanceTowardsPosition does the work and disables it on
// arrival. The static current names the spring whose callback is running and is null again
// afterwards.
zx::Ref<SpringPanel> SpringPanel::current;

void SpringPanel::Describe(zx::ClassBuilder<SpringPanel>& b)
{
    b.Attribute<api::RequireComponent>(zx::ClassOf<UIPanel>());
    b.Attribute<api::AddComponentMenu>("ZUDA/Internal/Spring Panel");
    b.Static("current", &SpringPanel::current);
    b.Field("target", &SpringPanel::target).Public();
    b.Field("strength", &SpringPanel::strength).Public();
    b.Field("onFinished", &SpringPanel::onFinished).Public().NonSerialized();
    b.Field("mPanel", &SpringPanel::mPanel);
    b.Field("mTrans", &SpringPanel::mTrans);
    b.Field("mDrag", &SpringPanel::mDrag);
    b.Method<&SpringPanel::Begin>("Begin");
    b.Method<&SpringPanel::AdvanceTowardsPosition>("AdvanceTowardsPosition").Virtual();
}

void SpringPanel::Ctor()
{
    strength = 10.0f;
}

void SpringPanel::Start()
{
    mPanel = GetComponent<UIPanel>();
    mDrag = GetComponent<UIScrollView>();
    mTrans = get_transform();
}

void SpringPanel::Update()
{
    AdvanceTowardsPosition();
}

void SpringPanel::AdvanceTowardsPosition()
{
    // Begin may run before Start on a component it just added.
    if (!mTrans)
        Start();
    const float delta = UIScrollView::UnscaledDeltaTime();
    const api::Vector3 before = mTrans->get_localPosition();
    api::Vector3 after = ZUDAMath::SpringLerp(before, target, strength, delta);
    bool finished = false;
    // The limit is on the squared distance, so the spring snaps once it is less than 0.1 units
    // away.
    if ((after - target).get_sqrMagnitude() < 0.01f)
    {
        after = target;
        // Disabling comes before the callback, so a callback that calls Begin on this object
        // leaves the spring enabled.
        set_enabled(false);
        finished = true;
    }
    mTrans->set_localPosition(after);
    // Measured after the snap, so the clip offset also takes in the last jump and stays matched to
    // the content.
    const api::Vector3 moved = after - before;
    if (mPanel)
    {
        api::Vector2 co = mPanel->get_clipOffset();
        co.x -= moved.x;
        co.y -= moved.y;
        mPanel->set_clipOffset(co);
    }
    if (mDrag)
        mDrag->UpdateScrollbars(false);
    if (finished && !onFinished.IsNull())
    {
        current = zx::Ref<SpringPanel>(this);
        // The destructor clears current even when the callback leaves by an exception.
        struct ClearCurrentSpring
        {
            ~ClearCurrentSpring() { SpringPanel::current = nullptr; }
        } clear;
        onFinished->Invoke();
    }
}

zx::Ref<SpringPanel> SpringPanel::Begin(zx::Ref<api::GameObject> go, api::Vector3 pos, float newStrength)
{
    if (!go)
        return nullptr;
    zx::Ref<SpringPanel> sp = go->GetComponent<SpringPanel>();
    if (!sp)
        sp = go->AddComponent<SpringPanel>();
    if (!sp)
        return nullptr;
    sp->target = pos;
    sp->strength = newStrength;
    // A reused spring drops its earlier callback, so a caller sets onFinished after Begin returns.
    sp->onFinished = nullptr;
    sp->set_enabled(true);
    return sp;
}

void SpringPanel::ResetForTests()
{
    current = nullptr;
}
} // namespace kit
