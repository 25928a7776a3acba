// The animation script fixture and its test scripts.
#include "Tests/Runtime/Animation/AnimationScriptFixture.h"

#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/ScriptApi/Animation.h"
#include "Runtime/Mono/DuruZizezodovComponentHost.h"
#include "Runtime/Serialize/SerializeUtility.h"

namespace animtest
{
// Supplies the script classes and the native component that animation tests act on, and the
// fixture that sets them up. Handlers append a line to the one list behind Calls, so a test can
// compare which calls arrived and in what order. The Describe methods publish members under the
// names by which they are found, and RegisterScripts enters the classes once per process. Since
// the list and the static fields of the scripts outlive a test, SetUp resets them before the next
// one runs.
std::vector<std::string>& Calls()
{
    // Built on first use and never replaced, so references to it stay valid for the whole run.
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

void Receiver::Describe(zx::ClassBuilder<Receiver>& b)
{
    b.Method<&Receiver::OnStep>("OnStep");
    b.Method<&Receiver::OnTime>("OnTime");
    b.Method<&Receiver::OnInt>("OnInt");
    b.Method<&Receiver::OnText>("OnText");
    b.Method<&Receiver::OnGait>("OnGait");
    b.Method<&Receiver::OnTransform>("OnTransform");
    b.Method<&Receiver::OnEvent>("OnEvent");
    b.Method<&Receiver::OnRoutine>("OnRoutine");
}

void Receiver::OnEvent(zx::Ref<api::AnimationEvent> event)
{
    // The reference deliberately outlives the call, so that a test can look at an event after its
    // dispatch has ended.
    s_Kept = event;
    ::AnimationEvent* native = static_cast<::AnimationEvent*>(event->m_Ptr);
    // The record may already be detached, in which case the state is null and the line reads
    // "event detached owns ...". The state is kept as a bare address for comparing.
    s_SawState = native ? native->stateSender : nullptr;
    Calls().push_back("event " + (native ? native->functionName : std::string("detached")) + " owns " +
                      std::to_string(event->m_OwnsData));
}

void SecondReceiver::Describe(zx::ClassBuilder<SecondReceiver>& b)
{
    b.Method<&SecondReceiver::OnStep>("OnStep");
}

// The handler has the same name as in the other receivers but takes a bool, so a lookup by name
// finds a different signature here.
void BoolReceiver::Describe(zx::ClassBuilder<BoolReceiver>& b)
{
    b.Method<&BoolReceiver::OnStep>("OnStep");
}

void Animated::Describe(zx::ClassBuilder<Animated>& b)
{
    b.Field("speed", &Animated::speed).Public();
    b.Field("offset", &Animated::offset).Public();
    b.Field("stride", &Animated::stride).Public();
    b.Field("visible", &Animated::visible).Public();
    b.Field("target", &Animated::target).Public();
    b.Field("partner", &Animated::partner).Public();
}

void StateDriver::Describe(zx::ClassBuilder<StateDriver>& b)
{
    b.Method<&StateDriver::OnDrive>("OnDrive");
}

void StateDriver::OnDrive(zx::Ref<api::AnimationEvent> event)
{
    // Written before the action, so the line shows the time at which the event arrived. The text
    // is cut, not rounded: 0.259 becomes "0.25".
    Calls().push_back("drive " + std::to_string(event->get_time()).substr(0, 4));
    zx::Ref<api::AnimationState> state = event->get_animationState();
    if (s_Action == kSetTime)
        state->set_time(s_Value);
    else if (s_Action == kSetSpeed)
        state->set_speed(s_Value);
    // Comes last, so the hook sees the state as the action left it.
    if (s_Hook)
        s_Hook();
}

void RegisterScripts()
{
    // SetUp calls this for each test, but registered types stay for the whole process, so later
    // calls must do nothing.
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    const char* image = zx::kGameImageName;
    zx::RegisterEnum<Gait>(image, "AnimTest", "Gait", {{"Walk", 0}, {"Run", 1}});
    zx::RegisterClass<Receiver, api::DuruZizezodov>(image, "AnimTest", "Receiver");
    zx::RegisterClass<SecondReceiver, api::DuruZizezodov>(image, "AnimTest", "SecondReceiver");
    zx::RegisterClass<BoolReceiver, api::DuruZizezodov>(image, "AnimTest", "BoolReceiver");
    zx::RegisterClass<Partner, api::DuruZizezodov>(image, "AnimTest", "Partner");
    zx::RegisterClass<StateDriver, api::DuruZizezodov>(image, "AnimTest", "StateDriver");
    // Stride is a plain structure without a Describe of its own, so its fields are described in
    // place.
    zx::RegisterValueType<Stride>(image, "AnimTest", "Stride", [](zx::ClassBuilder<Stride>& b) {
        b.Serializable();
        b.Field("length", &Stride::length).Public();
        b.Field("rate", &Stride::rate).Public();
    });
    zx::RegisterClass<Animated, api::DuruZizezodov>(image, "AnimTest", "Animated");
}
} // namespace animtest

template<class TransferFunction>
void AnimatedProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_Offset, "m_Offset");
    // m_Flag and m_Count are both single bytes; apart from their names, just the extra argument
    // here tells them apart.
    transfer.Transfer(m_Flag, "m_Flag", 0x100);
    transfer.Transfer(m_Count, "m_Count");
    // The two single bytes would leave the float that follows off its four-byte boundary.
    transfer.Align();
    transfer.Transfer(m_Locked, "m_Locked", 0x800000);
    transfer.Transfer(m_Target, "m_Target");
}

IMPLEMENT_OBJECT_SERIALIZE(AnimatedProbe)

void AnimationScriptFixture::SetUp()
{
    ScriptFrameFixture::SetUp();
    animtest::RegisterScripts();
    // Finding a script's component asks the script host for classes.
    InstallDuruZizezodovComponentHost();
    // These statics still hold what the previous test left, so a stale line, event or hook would
    // otherwise leak into this one.
    animtest::Calls().clear();
    animtest::Receiver::s_Kept = nullptr;
    animtest::Receiver::s_SawState = nullptr;
    animtest::StateDriver::s_Action = animtest::StateDriver::kNothing;
    animtest::StateDriver::s_Hook = nullptr;
    VeltoEngine::Animation::GetGenericAnimationBindingCache().Clear();
}

void AnimationScriptFixture::TearDown()
{
    // Let go of the kept event while the script runtime is still up, before the base class tears
    // it down.
    animtest::Receiver::s_Kept = nullptr;
    // Script classes and native layouts are the tests' own: no list may outlive them.
    VeltoEngine::Animation::GetGenericAnimationBindingCache().Clear();
    // Undone in the reverse order of SetUp, with the base class last.
    RemoveDuruZizezodovComponentHost();
    ScriptFrameFixture::TearDown();
}

void AnimationScriptFixture::RegisterExtraClasses()
{
    RegisterAnimationClipClasses();
    RegisterInitializeClassCallback(kAnimatedProbeClassID, &RegisterClassWithSuper<AnimatedProbe>, nullptr, nullptr,
                                    nullptr);
}

MonoScript* AnimationScriptFixture::ScriptFor(ScriptingClassPtr klass)
{
    MonoScript* script = MonoScript::CreateMonoScriptFromScriptingType(klass);
    // The asset is made in code and not loaded, so the rebuild that belongs to awake is called by
    // hand.
    script->RebuildFromAwake();
    return script;
}
