// The hand-driven animation player: starting a play, turning it around, advancing it on unscaled time and
// reporting its end once.
#include "WidgetKit/Interaction/ActiveAnimation.h"

#include <cmath>

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Widgets/UIPanel.h"

namespace kit
{
// A static Play finds or adds the component on the target's object, stores the animation there and
// lets the private Play set direction, start time and mNotify. Update then moves the animation by
// hand each frame until nothing is short of its end, switches the component off and calls
// ReportEnd. A legacy Animation carries the direction in the sign of its states' speeds, an
// Animator in the sign of the time step. The static current is set while callbacks run, so that
// they can ask which play ended.
zx::Ref<ActiveAnimation> ActiveAnimation::current;

namespace
{
// Calls f(state) for every state of the animation, reading the count at every step.
template <class F> void ForEachState(const zx::Ref<api::Animation>& anim, F&& f)
{
    for (int32_t i = 0; i < anim->GetStateCount(); ++i)
        if (zx::Ref<api::AnimationState> state = anim->GetStateAtIndex(i))
            f(state);
}

// Makes an inactive target playable, or says it is not; the panels under a switched-on object redraw.
bool PrepareTarget(const zx::Ref<api::GameObject>& go, EnableCondition enableBeforePlay)
{
    // EnableThenPlay is the one condition that switches an inactive object on. IgnoreDisabledState
    // gives false here just as DoNothing does, which is why the Animator overload tests for it
    // before calling.
    if (go->get_activeInHierarchy())
        return true;
    if (enableBeforePlay != EnableCondition::EnableThenPlay)
        return false;
    ZUDATools::SetActive(go, true);
    zx::Ref<zx::Array<zx::Ref<UIPanel>>> panels = go->GetComponentsInChildren<UIPanel>();
    for (int32_t i = 0; !panels.IsNull() && i < panels->GetLength(); ++i)
        if (panels->Data()[i])
            panels->Data()[i]->Refresh();
    return true;
}

// The object's player, with the callbacks of an earlier play dropped.
zx::Ref<ActiveAnimation> TakeOver(const zx::Ref<api::GameObject>& go)
{
    zx::Ref<ActiveAnimation> aa = ZUDATools::AddMissingComponent<ActiveAnimation>(go);
    // The component is reused by later plays on the same object and its callbacks stay in the list
    // after they run. Without this Clear they would run again at the end of the new play, so a
    // caller adds its callbacks after Play returns. The old-style receiver and message are left as
    // they are.
    if (aa)
        aa->onFinished->Clear();
    return aa;
}
} // namespace

void ActiveAnimation::Describe(zx::ClassBuilder<ActiveAnimation>& b)
{
    b.Attribute<api::AddComponentMenu>("ZUDA/Internal/Active Animation");
    b.Static("current", &ActiveAnimation::current);
    b.Field("onFinished", &ActiveAnimation::onFinished).Public();
    b.Field("eventReceiver", &ActiveAnimation::eventReceiver).Public().HideInInspector();
    b.Field("callWhenFinished", &ActiveAnimation::callWhenFinished).Public().HideInInspector();
    b.Field("mAnim", &ActiveAnimation::mAnim).Private().NonSerialized();
    b.Field("mAnimator", &ActiveAnimation::mAnimator).Private().NonSerialized();
    b.Field("mClip", &ActiveAnimation::mClip).Private().NonSerialized();
    b.Field("mLastDirection", &ActiveAnimation::mLastDirection).Private().NonSerialized();
    b.Field("mDisableDirection", &ActiveAnimation::mDisableDirection).Private().NonSerialized();
    b.Field("mNotify", &ActiveAnimation::mNotify).Private().NonSerialized();
    using AnimationPlay = zx::Ref<ActiveAnimation> (*)(zx::Ref<api::Animation>, zx::Ref<zx::String>, Direction, EnableCondition,
                                                       DisableCondition);
    using AnimatorPlay = zx::Ref<ActiveAnimation> (*)(zx::Ref<api::Animator>, zx::Ref<zx::String>, Direction, EnableCondition,
                                                      DisableCondition);
    using ShortPlay = zx::Ref<ActiveAnimation> (*)(zx::Ref<api::Animation>, zx::Ref<zx::String>, Direction);
    using ShortestPlay = zx::Ref<ActiveAnimation> (*)(zx::Ref<api::Animation>, Direction);
    // Play is overloaded, so each address needs a cast to pick one signature.
    b.Method<static_cast<AnimationPlay>(&ActiveAnimation::Play)>("Play");
    b.Method<static_cast<AnimatorPlay>(&ActiveAnimation::Play)>("Play");
    b.Method<static_cast<ShortPlay>(&ActiveAnimation::Play)>("Play");
    b.Method<static_cast<ShortestPlay>(&ActiveAnimation::Play)>("Play");
    b.Method<&ActiveAnimation::get_isPlaying>("get_isPlaying");
    b.Method<&ActiveAnimation::Finish>("Finish");
}

void ActiveAnimation::Ctor()
{
    onFinished = zx::New<EventDelegate::List>();
    mClip = zx::Str("");
    // Toggle as the last direction makes a first toggled play run forward, and as the disable
    // direction it means that the object stays active.
    mLastDirection = Direction::Toggle;
    mDisableDirection = Direction::Toggle;
}

// ---- Starting ----------------------------------------------------------------------------------------------

zx::Ref<ActiveAnimation> ActiveAnimation::Play(zx::Ref<api::Animation> anim, zx::Ref<zx::String> clipName, Direction playDirection,
                                               EnableCondition enableBeforePlay, DisableCondition disableCondition)
{
    if (!anim)
        return nullptr;
    zx::Ref<api::GameObject> go = anim->get_gameObject();
    if (!PrepareTarget(go, enableBeforePlay))
        return nullptr;
    zx::Ref<ActiveAnimation> aa = TakeOver(go);
    if (!aa)
        return nullptr;
    aa->mAnim = anim;
    // The two enums share their numbers: DisableAfterReverse (-1) becomes Reverse,
    // DisableAfterForward (1) becomes Forward, and DoNotDisable (0) becomes Toggle, which
    // ReportEnd takes as leaving the object active.
    aa->mDisableDirection = static_cast<Direction>(disableCondition);
    aa->Play(clipName, playDirection);
    if (aa->mAnim)
        aa->mAnim->Sample();
    return aa;
}

zx::Ref<ActiveAnimation> ActiveAnimation::Play(zx::Ref<api::Animator> anim, zx::Ref<zx::String> clipName, Direction playDirection,
                                               EnableCondition enableBeforePlay, DisableCondition disableCondition)
{
    if (!anim)
        return nullptr;
    zx::Ref<api::GameObject> go = anim->get_gameObject();
    // With IgnoreDisabledState the activity test is skipped, so the play is set up on an inactive
    // object without switching it on.
    if (enableBeforePlay != EnableCondition::IgnoreDisabledState && !PrepareTarget(go, enableBeforePlay))
        return nullptr;
    zx::Ref<ActiveAnimation> aa = TakeOver(go);
    if (!aa)
        return nullptr;
    aa->mAnimator = anim;
    aa->mDisableDirection = static_cast<Direction>(disableCondition);
    aa->Play(clipName, playDirection);
    // A step of zero makes the animator take up the state just requested, so its pose and
    // normalized time are right before the first real step.
    if (aa->mAnimator)
        aa->mAnimator->Update(0.0f);
    return aa;
}

void ActiveAnimation::Play(zx::Ref<zx::String> clipName, Direction playDirection)
{
    // Toggle reverses after a forward play and goes forward otherwise. Past this point the
    // direction is Forward or Reverse, so the sign used below is 1 or -1 and not 0.
    if (playDirection == Direction::Toggle)
        playDirection = mLastDirection == Direction::Forward ? Direction::Reverse : Direction::Forward;

    if (mAnim)
    {
        // This component advances the clip from now on, not the engine.
        set_enabled(true);
        mAnim->set_enabled(false);
        const bool anyClip = zx::String::IsNullOrEmpty(clipName);
        if (anyClip)
        {
            // Without a name the default clip is started, unless something plays already, and the
            // loop below then turns all the states instead of one.
            if (!mAnim->get_isPlaying())
                mAnim->Play();
        }
        else if (!mAnim->IsPlaying(clipName))
            mAnim->Play(clipName);
        const float sign = static_cast<float>(playDirection);
        ForEachState(mAnim, [&](const zx::Ref<api::AnimationState>& state) {
            if (!anyClip && !zx::String::Equals(state->get_name(), clipName))
                return;
            // The absolute value comes first so that repeated plays do not flip the sign back: a
            // speed of -2 becomes 2 when played forward and stays -2 in reverse.
            state->set_speed(std::fabs(state->get_speed()) * sign);
            // A state resting at the end it is heading for starts over from the opposite end, or
            // the first Update would finish it at once. With a length of 2, a reverse play at time
            // 0 jumps to 2, while one at 0.5 goes on from 0.5, so a play can be turned around
            // midway.
            if (playDirection == Direction::Reverse && state->get_time() <= 0.0f)
                state->set_time(state->get_length());
            else if (playDirection == Direction::Forward && state->get_time() >= state->get_length())
                state->set_time(0.0f);
        });
        mLastDirection = playDirection;
        // Arms a single report for this play; ReportEnd disarms it.
        mNotify = true;
        mAnim->Sample();
    }
    else if (mAnimator)
    {
        // A running play of the same state only turns around.
        if (get_enabled() && get_isPlaying() && zx::String::Equals(mClip, clipName))
        {
            // Update takes the sign of its step from this field, so changing it is enough to turn
            // around, and the position is kept. get_isPlaying has to be asked before the change,
            // since it judges the end by the old direction.
            mLastDirection = playDirection;
            return;
        }
        set_enabled(true);
        mNotify = true;
        mLastDirection = playDirection;
        mClip = clipName;
        // A reverse play begins at the end of the state, because Update feeds it negative steps.
        PlayAnimatorState(playDirection == Direction::Forward ? 0.0f : 1.0f);
    }
}

void ActiveAnimation::PlayAnimatorState(float normalizedTime)
{
    // Layer 0 is also the layer get_playbackTime reads; the two have to agree, or the end would be
    // judged by a different state.
    mAnimator->Play(mClip, 0, normalizedTime);
}

// ---- State ---------------------------------------------------------------------------------------------------

float ActiveAnimation::get_playbackTime()
{
    const float t = mAnimator->GetCurrentAnimatorStateInfo(0).get_normalizedTime();
    // Steps overshoot the ends, and the clamp is what lets get_isPlaying compare with exactly 0
    // and 1: a time of 1.02 reads as 1, so a forward play has ended.
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

bool ActiveAnimation::StateInRange(const zx::Ref<api::AnimationState>& state)
{
    if (!mAnim->IsPlaying(state->get_name()))
        return false;
    if (mLastDirection == Direction::Forward)
        return state->get_time() < state->get_length();
    if (mLastDirection == Direction::Reverse)
        return state->get_time() > 0.0f;
    // Before a first play there is no direction and so no end to reach; a state the animation is
    // playing then counts as running.
    return true;
}

bool ActiveAnimation::get_isPlaying()
{
    if (!mAnim)
    {
        if (!mAnimator)
            return false;
        const float t = get_playbackTime();
        return mLastDirection == Direction::Reverse ? t != 0.0f : t != 1.0f;
    }
    bool playing = false;
    // One state short of its end keeps the whole play running.
    ForEachState(mAnim, [&](const zx::Ref<api::AnimationState>& state) { playing = playing || StateInRange(state); });
    return playing;
}

void ActiveAnimation::Reset()
{
    // Only the position moves. The component is not switched on and mNotify is not set, so a Reset
    // after the end neither restarts the play nor brings another report.
    if (mAnim)
    {
        if (mLastDirection == Direction::Toggle)
            return;
        const bool forward = mLastDirection == Direction::Forward;
        ForEachState(mAnim, [&](const zx::Ref<api::AnimationState>& state) { state->set_time(forward ? 0.0f : state->get_length()); });
    }
    else if (mAnimator)
        PlayAnimatorState(mLastDirection == Direction::Reverse ? 1.0f : 0.0f);
}

void ActiveAnimation::Finish()
{
    // The jump itself reports nothing. If the component is still enabled, the next Update with a
    // nonzero step finds the end reached, switches it off and calls ReportEnd.
    if (mAnim)
    {
        if (mLastDirection == Direction::Toggle)
            return;
        const bool forward = mLastDirection == Direction::Forward;
        ForEachState(mAnim, [&](const zx::Ref<api::AnimationState>& state) { state->set_time(forward ? state->get_length() : 0.0f); });
        mAnim->Sample();
    }
    else if (mAnimator)
        PlayAnimatorState(mLastDirection == Direction::Forward ? 1.0f : 0.0f);
}

// ---- Running -------------------------------------------------------------------------------------------------

void ActiveAnimation::Start()
{
    // ReportEnd runs the list and also sends the message, so a valid list drops the message here
    // and the end is not announced twice. The check is made once, so callbacks added after Start
    // leave the message in place.
    if (eventReceiver && EventDelegate::IsValid(onFinished))
    {
        eventReceiver = nullptr;
        callWhenFinished = nullptr;
    }
}

void ActiveAnimation::Update()
{
    const float delta = UITweener::UnscaledDeltaTime();
    // A zero step has no sign, and the loop below would judge it by the forward test: a reverse
    // play starting at its full length would count as finished before it had moved.
    if (delta == 0.0f)
        return;
    if (mAnimator)
    {
        mAnimator->Update(mLastDirection == Direction::Reverse ? -delta : delta);
        if (get_isPlaying())
            return;
        mAnimator->set_enabled(false);
    }
    else if (mAnim)
    {
        bool playing = false;
        ForEachState(mAnim, [&](const zx::Ref<api::AnimationState>& state) {
            if (!mAnim->IsPlaying(state->get_name()))
                return;
            const float movement = state->get_speed() * delta;
            const float time = state->get_time() + movement;
            const float length = state->get_length();
            // The sign of the movement picks the end to test. At speed -1 with a step of 0.1, a
            // state at 0.05 would reach -0.05, so it is set to 0 and no longer counts as playing.
            // A state that ends early is held at its end while longer ones go on.
            if (movement < 0.0f ? time > 0.0f : time < length)
            {
                playing = true;
                state->set_time(time);
            }
            else
                state->set_time(movement < 0.0f ? 0.0f : length);
        });
        // Sampling comes before the check so that the end pose is shown on the last step too.
        mAnim->Sample();
        if (playing)
            return;
    }
    else
    {
        // With no animation of either kind there is no play to end, so the component switches off
        // without a report.
        set_enabled(false);
        return;
    }
    // Switching off has to come before the report: a callback may start a new play, which enables
    // the component again, and doing this afterwards would stop that play.
    set_enabled(false);
    ReportEnd();
}

void ActiveAnimation::ReportEnd()
{
    if (!mNotify)
        return;
    // Cleared before the callbacks run, so that a play started by one of them can arm its own
    // report.
    mNotify = false;
    // A play that ends while another's end is being reported runs no callbacks and sends no
    // message, but the deactivation below still applies to it.
    if (!current)
    {
        current = zx::Ref<ActiveAnimation>(this);
        EventDelegate::Execute(onFinished);
        if (eventReceiver && !zx::String::IsNullOrEmpty(callWhenFinished))
            eventReceiver->SendMessage(callWhenFinished, nullptr, api::SendMessageOptions::DontRequireReceiver);
        current = nullptr;
    }
    // Checked after the callbacks, with the direction they left behind: if a callback turned a
    // DisableAfterForward play into reverse, the object stays active.
    if (mDisableDirection != Direction::Toggle && mLastDirection == mDisableDirection)
        ZUDATools::SetActive(get_gameObject(), false);
}
} // namespace kit
