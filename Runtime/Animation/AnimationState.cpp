// AnimationState: wrapping, speed, fades, stopping, the per-update advance with its event firing, and
// the clip-modified callback.
//
// Sections: wrapping · set-up and values · weights and fades · update · events · curves · clip changes
#include "Runtime/Animation/AnimationState.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Stop time for wrap modes that do not end by themselves. UpdateStopTime gives it the sign of the
// speed, so it lies ahead of any finite time in the playback direction.
constexpr float kInfinityTime = std::numeric_limits<float>::infinity();

double CurrentActiveTime()
{
    // Without a time manager the clock reads 0, so enabling a state does not depend on one.
    TimeManager* time = GetTimeManagerPtr();
    return time ? time->GetCurTime() : 0.0;
}

int SignOf(float v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// The ping-pong cycle of a time: floor of (time - start) / length taken as single precision. A range of
// zero length is cycle 0; values beyond the int range are clamped before the conversion.
int CycleOf(double time, float start, float length)
{
    // Written as a negated comparison so that a NaN length also ends here instead of reaching the
    // division.
    if (!(length > 0.0f))
        return 0;
    float q = static_cast<float>((time - start) / length);
    // The int conversion truncates toward zero, so negative quotients are first pushed down by
    // almost one. With length 2 and a time 0.5 before the start, q is -0.25, becomes about -1.25
    // and yields cycle -1; truncation alone would give 0 and the wrong direction of travel.
    if (q < 0)
        q += -0.99999994f;
    q = std::clamp(q, -1073741824.0f, 1073741824.0f);
    // A NaN passes through the clamp because its comparisons are false, and converting it to int
    // would be undefined, so it becomes cycle 0.
    return q != q ? 0 : static_cast<int>(q);
}
} // namespace

// ---- wrapping -------------------------------------------------------------------------------------

float WrapTime(float t, const AnimationClip::Range& range, int wrapMode)
{
    const float b = range.first;
    const float e = range.second;
    switch (wrapMode)
    {
    case kWrapOnce:
    case kWrapClampForever:
        // A time at or past either end sticks to that end.
        return t < b ? b : (t >= e ? e : t);
    case kWrapLoop:
    case kWrapPingPong:
    {
        // A time already inside the half-open range is returned untouched, which avoids rounding.
        // The end itself is excluded, so a loop maps it to the start while ping-pong still yields
        // the end.
        if (t >= b && t < e)
            return t;
        const float length = e - b;
        // A range of zero length wraps to its start (dividing by it gave no defined time).
        if (!(length > 0.0f))
            return b;
        // Loop example with range [1, 3] and t = 6: u is 5, two whole lengths (4) are removed, and
        // 1 + 1 gives 2.
        const float u = t - b;
        if (wrapMode == kWrapLoop)
            return b + (u - length * std::floor(u / length));
        // A triangle wave with period 2 * length. With range [0, 2] and t = 3, the inner
        // difference is 3 - 0 - 2 = 1, so the result is 2 - 1 = 1, on the way back.
        return b + (length - std::fabs(u - 2 * length * std::floor(u / (2 * length)) - length));
    }
    // The default mode, like any unknown one, leaves the time as it is, so the result may lie
    // outside the range.
    default:
        return t;
    }
}

// ---- set-up and values ----------------------------------------------------------------------------

AnimationState::AnimationState() = default;

AnimationState::~AnimationState()
{
    m_Clip = nullptr;
    // The clip's list holds a node inside this object. It has to leave the list before the memory
    // goes, or DidModifyAnimationClip would walk into a dead state.
    m_ClipNode.RemoveFromList();
    CleanupCurves();
}

void AnimationState::LinkToClip(AnimationClip& clip)
{
    // Membership in this list is how DidModifyAnimationClip finds the state when the clip changes.
    clip.GetAnimationStates().push_back(m_ClipNode);
}

void AnimationState::Init(const std::string& name, AnimationClip* clip, double globalTime, int wrapMode, bool clone)
{
    // The clone and event bits are cleared before being set again, so a repeated Init does not
    // inherit them. The remaining flags are handled further down.
    m_Flags = static_cast<uint16_t>((m_Flags & ~(kIsClone | kHasEvents)) | (clone ? kIsClone : 0));
    m_Clip = clip;
    if (clip)
    {
        // Range, name and list membership are taken over only with a clip. Without one, the
        // previous range and name stay in place.
        m_CachedRange = clip->GetRange();
        LinkToClip(*clip);
        m_Name = name;
        if (clip->HasAnimationEvents())
            m_Flags |= kHasEvents;
    }
    m_Weight = 0;
    m_FadeOutLength = 0;
    m_WrappedTime = 0;
    m_EventCursor = -1;
    m_Time = 0;
    m_LastGlobalTime = globalTime;
    m_Layer = 0;
    // The speeds must be set before SetWrapMode, since UpdateStopTime picks the end of the range
    // by the sign of m_Speed.
    m_Speed = m_PlaybackSpeed = 1;
    // kOwnsCurves is deliberately absent from this mask: clearing it would make CleanupCurves drop
    // an owned array without freeing it.
    m_Flags &= ~(kFading | kEnabled | kStopWhenFaded | kIsQueuedClone | kFadeOutStarted | kRemove);
    m_CursorState = kCursorLookUp;
    SetWrapMode(wrapMode);
    m_Time = 0;
    m_WrappedTime = WrapTime(0, m_CachedRange, m_WrapMode);
    m_DirtyMask = kRebind | kResort;
}

void AnimationState::SetTime(float t)
{
    m_Time = t;
    m_WrappedTime = WrapTime(t, m_CachedRange, m_WrapMode);
    // Makes the next FireEvents search for its event from the new position. When an event handler
    // calls this, the same value tells the running FireEvents loop that playback was moved.
    m_CursorState = kCursorLookUp;
}

void AnimationState::UpdateStopTime()
{
    // The unsigned comparison puts the loop, ping-pong and clamp-forever modes, and any negative
    // value, on the endless side. Default and once end where the speed leads: with range [0, 2]
    // the stop time is 2 at speed 1 and 0 at speed -1.
    if (static_cast<uint32_t>(m_WrapMode) > 1)
        m_StopTime = m_Speed >= 0 ? kInfinityTime : -kInfinityTime;
    else
        m_StopTime = m_Speed >= 0 ? m_CachedRange.second : m_CachedRange.first;
}

void AnimationState::SetWrapMode(int mode)
{
    // The mode is stored first because UpdateStopTime reads it from the member.
    m_WrapMode = mode;
    m_WrappedTime = WrapTime(static_cast<float>(m_Time), m_CachedRange, m_WrapMode);
    UpdateStopTime();
}

void AnimationState::SetSpeed(float s)
{
    // A paused cursor still points at the event whose handler set the speed to 0. That event has
    // already fired, so on resuming the cursor steps past it: from event 2 it goes to 3, or to 1
    // when clip time runs backward.
    if (m_CursorState == kCursorPaused && s != 0)
    {
        int direction = s > 0 ? 1 : -1;
        // In an odd ping-pong cycle clip time runs against state time, so the step along the event
        // list is the reverse of the speed's sign.
        if (m_WrapMode == kWrapPingPong &&
            (CycleOf(m_Time, m_CachedRange.first, m_CachedRange.second - m_CachedRange.first) & 1))
            direction = -direction;
        m_CursorState = kCursorValid;
        m_EventCursor += direction;
    }
    else if (SignOf(s) != SignOf(m_Speed))
        m_CursorState = kCursorLookUp;
    // Comes after the comparison above, which needs the old speed. The stop time is then
    // refreshed, since a change of sign moves it to the other end.
    m_Speed = m_PlaybackSpeed = s;
    UpdateStopTime();
}

void AnimationState::SetEnabled(bool enabled)
{
    // The clock restarts only on the change from disabled to enabled. Otherwise the first update
    // would count the whole disabled time as elapsed, and enabling an already running state would
    // lose time.
    if (enabled && !IsEnabled())
        m_LastGlobalTime = CurrentActiveTime();
    if (enabled)
        m_Flags |= kEnabled;
    else
        m_Flags &= ~kEnabled;
}

void AnimationState::Stop()
{
    // Has to be tested before kEnabled is cleared below; a queued clone that was not enabled is
    // not marked for removal here.
    if ((m_Flags & kEnabled) && (m_Flags & kIsQueuedClone))
        m_Flags |= kRemove;
    m_Flags &= ~(kEnabled | kFading | kStopWhenFaded);
    m_Time = 0;
    m_WrappedTime = WrapTime(0, m_CachedRange, m_WrapMode);
    m_CursorState = kCursorLookUp;
}

// ---- weights and fades ----------------------------------------------------------------------------

void AnimationState::SetWeightTarget(float target, float length, bool stopWhenFaded)
{
    const float delta = target - m_Weight;
    // Weight change per unit of time: from 0 to 1 over 0.5 gives 2. Lengths up to 0.001 use a huge
    // rate instead of dividing by almost nothing.
    const float speed = static_cast<double>(length) > 0.001 ? delta / length : delta * 100000.0f;
    // A second fade toward the same target keeps the faster of the two.
    const bool keep = (m_Flags & kFading) && std::fabs(m_TargetWeight - target) < 0.0001f &&
                      std::fabs(m_FadeSpeed) > std::fabs(speed);
    if (!keep)
        m_FadeSpeed = speed;
    // When the weight is already at the target the speed would be 0 and neither arrival test could
    // succeed, so the fade would not end and a requested stop would not happen. The large speed
    // makes the next nonzero step arrive.
    if (std::fabs(m_FadeSpeed) < 0.0001f)
        m_FadeSpeed = 100000.0f;
    m_TargetWeight = target;
    m_Flags |= kFading;
    if (stopWhenFaded)
        m_Flags |= kStopWhenFaded;
    else
        m_Flags &= ~kStopWhenFaded;
    // A fresh fade lets the automatic fade-out start again. UpdateFading therefore sets this flag
    // after its own call to this method.
    m_Flags &= ~kFadeOutStarted;
}

void AnimationState::SetWeightTargetImmediate(float weight, bool stopWhenFaded)
{
    m_Weight = weight;
    m_Flags &= ~(kFading | kFadeOutStarted);
    if (stopWhenFaded)
        m_Flags |= kStopWhenFaded;
    else
        m_Flags &= ~kStopWhenFaded;
}

bool AnimationState::UpdateBlendingWeight(float dt, bool force)
{
    m_Weight += m_FadeSpeed * dt;
    // The direction of the fade decides which side counts as past the target. At weight 0.9, speed
    // 2 and dt 0.1 the weight reaches 1.1, passes 1 and is set to exactly 1.
    const bool arrived = force || (m_FadeSpeed > 0 && m_Weight > m_TargetWeight) ||
                         (m_FadeSpeed <= 0 && m_Weight < m_TargetWeight);
    if (!arrived)
        return false;
    m_Weight = m_TargetWeight;
    const bool stop = (m_Flags & kStopWhenFaded) != 0;
    m_Flags &= ~(kFading | kFadeOutStarted);
    if (!stop)
        return false;
    // Stop rewinds m_WrappedTime, so the position is saved first for SetupUnstoppedState.
    m_WrappedTimeAtStop = m_WrappedTime;
    Stop();
    return true;
}

bool AnimationState::UpdateFading(float dt)
{
    bool result = false;
    if (!(m_Flags & kFadeOutStarted) && (m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce))
    {
        // How far playback is inside the fade-out window. With stop time 2, fade length 0.5 and
        // time 1.6 the window began at 1.5, so the overshoot is 0.1.
        const double overshoot = m_Speed >= 0 ? m_Time - (m_StopTime - m_FadeOutLength)
                                              : (m_StopTime + m_FadeOutLength) - m_Time;
        if (overshoot > 0)
        {
            SetWeightTarget(0, m_FadeOutLength, true);
            m_Flags |= kFadeOutStarted;
            // The fade is caught up by the time already spent in the window. A fade length of 0
            // forces arrival, so the state stops as soon as it is past its stop time.
            result = UpdateBlendingWeight(static_cast<float>(overshoot), m_FadeOutLength == 0);
        }
    }
    // If the catch-up step stopped the state, kFading is already clear and the true result
    // survives.
    if (m_Flags & kFading)
        result = UpdateBlendingWeight(dt, false);
    return result;
}

// ---- update ---------------------------------------------------------------------------------------

bool AnimationState::UpdateAnimationState(double globalTime, Velto::Component& animation)
{
    const float dt = static_cast<float>(globalTime - m_LastGlobalTime);
    m_LastGlobalTime = globalTime;
    const float step = m_PlaybackSpeed * dt;
    // At speed 0 time stands still and no events fire, but the fade below still runs, because it
    // uses dt without the speed.
    if (step != 0)
    {
        const float b = m_CachedRange.first;
        const float e = m_CachedRange.second;
        const float length = e - b;
        const double previousTime = m_Time;
        m_Time += step;
        // Kept so that the end of the update can tell whether an event handler moved the position.
        const float old = m_WrappedTime;
        float next = old + step;
        const bool events = HasEvents() && m_Clip != nullptr;
        const double time = m_Time;
        switch (m_WrapMode)
        {
        case kWrapOnce:
        case kWrapClampForever:
            next = std::clamp(static_cast<float>(time), b, e);
            // Anchor and offset are both the range start, so state time and clip time coincide
            // when FireEvents converts an event's time.
            if (events)
                FireEvents(static_cast<float>(time), true, animation, b, b, false);
            break;
        case kWrapDefault:
            if (events)
                FireEvents(next, true, animation, b, b, false);
            break;
        case kWrapLoop:
        {
            const bool passedEnd = next >= e;
            const bool passedStart = next < b;
            if (passedEnd || passedStart)
            {
                // A range of zero length wraps to its start.
                next = length > 0.0f ? static_cast<float>(b + ((time - b) - length * std::floor((time - b) / length)))
                                     : b;
            }
            if (!events)
                break;
            if (passedEnd)
            {
                // State time at which the finished pass began. With range [0, 2] and time 4.5,
                // next is 0.5 and c is 2, so an event at 1.9 belongs to state time 3.9. The new
                // pass begins at c + length = 4.
                const double c = time - (next - b) - length;
                if (FireEvents(e, true, animation, b, c, false))
                {
                    // m_WrappedTime still holds the position before the wrap, so a lookup would
                    // search from the wrong place. The cursor is set directly to the first event.
                    m_EventCursor = 0;
                    m_CursorState = kCursorValid;
                    FireEvents(next, true, animation, b, c + length, false);
                }
            }
            else if (passedStart)
            {
                const double c = time + (e - next);
                if (FireEvents(b, true, animation, b, c, false))
                {
                    m_EventCursor = static_cast<int>(m_Clip->GetEvents().size()) - 1;
                    m_CursorState = kCursorValid;
                    FireEvents(next, true, animation, b, c - length, false);
                }
            }
            else
                FireEvents(next, true, animation, b, time - (next - b), false);
            break;
        }
        case kWrapPingPong:
        {
            if (length > 0.0f)
            {
                const float u = static_cast<float>(time - b);
                next = b + (length - std::fabs(u - 2 * length * std::floor(u / (2 * length)) - length));
            }
            else
                next = b;
            if (!events)
                break;
            const int oldCycle = CycleOf(previousTime, b, length);
            const int newCycle = CycleOf(time, b, length);
            const bool negative = m_PlaybackSpeed < 0;
            // True when clip time rises: even cycles at positive speed, odd cycles at negative
            // speed.
            const bool forward = (!negative && (newCycle & 1) == 0) || (negative && (newCycle & 1) != 0);
            if (oldCycle == newCycle)
            {
                // On the way back (an odd cycle) the clip's time runs against the state's.
                const bool back = (newCycle & 1) != 0;
                // On the way back the offset is a sum. With range [0, 2] and time 2.5, next is 1.5
                // and the offset 4, so an event at 1.6 maps to state time 4 - 1.6 = 2.4.
                FireEvents(next, forward, animation, b, back ? time + (next - b) : time - (next - b), back);
            }
            else if (!forward)
            {
                // State time of the turn at the range end: for range [0, 2], time 2.5 and next 1.5
                // it is 2.
                const double c = negative ? time + (e - next) : time - (e - next);
                if (FireEvents(e, true, animation, e, c, negative))
                {
                    const AnimationClip::Events& list = m_Clip->GetEvents();
                    int last = static_cast<int>(list.size()) - 1;
                    // An event exactly at the end has fired on the way up, so the way down starts
                    // with the one before it.
                    if (last >= 0 && list[last].time == e)
                        --last;
                    m_EventCursor = last;
                    m_CursorState = kCursorValid;
                    FireEvents(next, false, animation, b, c, !negative);
                }
            }
            else
            {
                // State time of the turn at the range start: for range [0, 2], time 4.5 and next
                // 0.5 it is 4.
                const double c = negative ? time + (next - b) : time - (next - b);
                if (FireEvents(b, false, animation, b, c, !negative))
                {
                    const AnimationClip::Events& list = m_Clip->GetEvents();
                    m_EventCursor = !list.empty() && list[0].time == b ? 1 : 0;
                    m_CursorState = kCursorValid;
                    FireEvents(next, true, animation, e, c, negative);
                }
            }
            break;
        }
        default:
            ErrorString("Unknown wrapMode");
            break;
        }
        // A handler that called SetTime or Stop has placed the position itself; writing next over
        // it would undo that.
        if (m_WrappedTime == old)
            m_WrappedTime = next;
    }
    return UpdateFading(dt);
}

// ---- events ---------------------------------------------------------------------------------------

bool AnimationState::FireEvents(float limit, bool forward, Velto::Component& animation, float anchor, double offset,
                                bool reverse)
{
    if (m_Clip == nullptr)
        return true;
    // Position and speed sign on entry are the reference for working out what a handler did.
    const float entryWrappedTime = m_WrappedTime;
    const int entrySign = SignOf(m_PlaybackSpeed);
    AnimationClip::Events& events = m_Clip->GetEvents();
    const int count = static_cast<int>(events.size());
    // Both searches include an event exactly at the current position, and they rely on the events
    // being sorted by time, as does the early exit in the firing loop.
    if (m_CursorState == kCursorLookUp)
    {
        int found = -1;
        if (forward)
        {
            for (int i = 0; i < count && found < 0; ++i)
                if (events[i].time >= entryWrappedTime)
                    found = i;
        }
        else
        {
            for (int i = count - 1; i >= 0 && found < 0; --i)
                if (events[i].time <= entryWrappedTime)
                    found = i;
        }
        if (found >= 0)
        {
            m_EventCursor = found;
            m_CursorState = kCursorValid;
        }
        else
        {
            // Nothing lies ahead in this direction: the cursor is put past the end, so an event behind
            // the position (left over from an earlier cursor) cannot fire.
            m_EventCursor = forward ? count : -1;
            // Differs from kCursorLookUp, so the fruitless search is not repeated until something
            // asks for a lookup.
            m_CursorState = kCursorNone;
        }
    }
    if (m_EventCursor < 0)
        return true;
    // Clip and event count are read again for each event, because a handler may change them.
    while (m_Clip != nullptr && m_EventCursor < static_cast<int>(m_Clip->GetEvents().size()))
    {
        AnimationEvent& event = m_Clip->GetEvents()[m_EventCursor];
        // The comparison is strict: an event exactly at the limit fires now, and the cursor then
        // moves past it.
        if (forward ? event.time > limit : event.time < limit)
            return true;
        // Copied before the call, since the reference may no longer be valid once a handler has
        // altered the event list.
        const float eventTime = event.time;
        FireEvent(event, this, animation);
        if (m_CursorState == kCursorLookUp)
        {
            // An unchanged speed sign means the lookup was requested by a move or a stop, not by a
            // turn. The handler's position stands and the caller must not fire more.
            if (SignOf(m_PlaybackSpeed) == entrySign || m_WrappedTime != entryWrappedTime)
                return false;
            // The handler turned or stopped playback without moving it: playback continues from the event.
            m_Time = reverse ? offset - (eventTime - anchor) : offset + (eventTime - anchor);
            m_WrappedTime = eventTime;
            // The cursor stays on the fired event; SetSpeed steps off it on resuming.
            if (m_PlaybackSpeed == 0)
                m_CursorState = kCursorPaused;
            else
            {
                // After a reversal the cursor goes to the neighbour on the other side, from event
                // 2 to event 1 when moving forward, so the event just fired does not fire twice.
                m_EventCursor += forward ? -1 : 1;
                m_CursorState = kCursorValid;
            }
            return false;
        }
        m_EventCursor += forward ? 1 : -1;
        // The loop condition guards only the upper end, so running off the front is caught here.
        if (m_EventCursor < 0)
            return true;
    }
    return true;
}

// ---- showing a stopped state ----------------------------------------------------------------------

void AnimationState::SetupUnstoppedState()
{
    // A swap keeps both positions, so the same swap in CleanupUnstoppedState restores them. The
    // two calls must be paired.
    std::swap(m_WrappedTime, m_WrappedTimeAtStop);
    m_SavedWeight = m_Weight;
    m_Weight = 0.0001001f;
    m_Flags |= kEnabled;
}

void AnimationState::CleanupUnstoppedState()
{
    std::swap(m_WrappedTime, m_WrappedTimeAtStop);
    m_Weight = m_SavedWeight;
    m_Flags &= ~kEnabled;
}

// ---- curves ---------------------------------------------------------------------------------------

void AnimationState::AllocateCurves(int count)
{
    // Releases an owned array, or lets go of a shared one, before the members are overwritten.
    CleanupCurves();
    m_CurveCount = count;
    if (count > 0)
    {
        m_Curves = static_cast<void**>(VELTO_MALLOC(kMemAnimation, sizeof(void*) * static_cast<size_t>(count)));
        // Slots start as null, so an unbound curve can be told from a bound one.
        std::memset(m_Curves, 0, sizeof(void*) * static_cast<size_t>(count));
    }
    m_Flags |= kOwnsCurves;
}

void AnimationState::CleanupCurves()
{
    // Frees just the array of slots, not what they point to. A clone's shared array is left to its
    // owner.
    if ((m_Flags & kOwnsCurves) && m_Curves)
        VELTO_FREE(kMemAnimation, m_Curves);
    m_Curves = nullptr;
    m_CurveCount = 0;
}

void AnimationState::SetClonedCurves(AnimationState& source)
{
    CleanupCurves();
    // The array is borrowed, so this state must drop or replace it before the source frees or
    // reallocates its own.
    m_Curves = source.m_Curves;
    m_CurveCount = source.m_CurveCount;
    m_Flags &= ~kOwnsCurves;
}

// ---- clip changes ---------------------------------------------------------------------------------

void AnimationState::InitializeClass()
{
    AnimationClip::SetDidModifyClipCallback(&AnimationState::DidModifyAnimationClip);
}

void AnimationState::CleanupClass()
{
    AnimationClip::SetDidModifyClipCallback(nullptr);
}

void AnimationState::DidModifyAnimationClip(AnimationClip* clip, AnimationStateList& states)
{
    for (AnimationStateListNode* node = states.begin(); node != states.root(); node = node->GetNext())
    {
        AnimationState& state = *node->GetData();
        if (clip)
        {
            state.m_CachedRange = clip->GetRange();
            if (clip->HasAnimationEvents())
                state.m_Flags |= kHasEvents;
            else
                state.m_Flags &= ~kHasEvents;
        }
        else
        {
            // A null clip detaches the states: pointer and event flag go, while the cached range
            // stays.
            state.m_Clip = nullptr;
            state.m_Flags &= ~kHasEvents;
        }
        state.m_DirtyMask |= kRebind;
    }
    // Cleared after the walk, which needs the links between the nodes.
    if (clip == nullptr)
        states.clear();
}
