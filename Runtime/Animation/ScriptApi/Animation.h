// `VeltoEngine.Animation` with its state enumerator, `VeltoEngine.AnimationState` and `VeltoEngine.PlayMode`:
// the script face of the legacy animation component. Every member that does work is an internal call.
#pragma once

#include "Platform/Zentrix/Collections.h"
#include "Runtime/Export/ScriptApi/AssetClasses.h"
#include "Runtime/Export/ScriptApi/Component.h"

namespace api
{
// The numbers cross to the internal calls as plain 32-bit integers and are repeated in the
// registration, so they are part of the contract with scripts.
enum class PlayMode : int32_t
{
    StopSameLayer = 0,
    StopAll = 4,
};

// A handle with no fields of its own: each property is fetched or stored through an internal call,
// so a value read earlier may be out of date.
class AnimationState : public TrackedReference
{
public:
    static void Describe(zx::ClassBuilder<AnimationState>& b);
    float get_time();
    void set_time(float value);
    float get_speed();
    void set_speed(float value);
    float get_length();
    zx::Ref<zx::String> get_name();
};

class Animation : public Behaviour, public zx::IEnumerable
{
public:
    class Enumerator;
    static void Describe(zx::ClassBuilder<Animation>& b);
    // The short overloads fill in StopSameLayer. Those without a name lead to
    // PlayDefaultAnimation, those with one to the two-parameter Play.
    bool Play() { return PlayDefaultAnimation(PlayMode::StopSameLayer); }
    bool Play(PlayMode mode) { return PlayDefaultAnimation(mode); }
    bool Play(zx::Ref<zx::String> animation) { return Play(animation, PlayMode::StopSameLayer); }
    bool Play(zx::Ref<zx::String> animation, PlayMode mode);
    bool PlayDefaultAnimation(PlayMode mode);
    bool IsPlaying(zx::Ref<zx::String> name);
    bool get_isPlaying();
    void Sample() { INTERNAL_CALL_Sample(zx::Ref<Animation>(this)); }
    static void INTERNAL_CALL_Sample(zx::Ref<Animation> self);
    // The count and the index lookup serve the enumerator, which walks from 0 to the count minus
    // 1.
    int32_t GetStateCount();
    zx::Ref<AnimationState> GetStateAtIndex(int32_t index);
    zx::Ref<zx::IEnumerator> GetEnumerator() override;
};

// Visits the states by index, reading the count at every step.
class Animation::Enumerator : public zx::Object, public zx::IEnumerator
{
public:
    static void Describe(zx::ClassBuilder<Enumerator>& b);
    // The position starts before the first state, so MoveNext has to be called before GetCurrent.
    void Ctor(zx::Ref<Animation> outer)
    {
        m_Outer = outer;
        m_CurrentIndex = -1;
    }
    // The index moves first and is then compared: with two states the calls give true at 0, true
    // at 1 and false at 2. States added or removed during a loop therefore shift its end.
    bool MoveNext() override { return ++m_CurrentIndex < m_Outer->GetStateCount(); }
    // The index is passed on as it stands, so a state is to be expected only after MoveNext
    // returned true.
    zx::Ref<zx::Object> GetCurrent() override { return m_Outer->GetStateAtIndex(m_CurrentIndex); }
    void Reset() override { m_CurrentIndex = -1; }

    zx::Ref<Animation> m_Outer;
    int32_t m_CurrentIndex;
};

void RegisterAnimationComponentClasses();
} // namespace api
