// Fixture for the tests that reach script code from animation: the script host with the clip classes
// and a native component of animatable fields, and the test scripts of the "AnimTest" namespace.
#pragma once

#include <string>
#include <vector>

#include "Platform/Zentrix/Routine.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ScriptApi/AnimationEvent.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "Tests/Runtime/Mono/ScriptFrameFixture.h"

namespace animtest
{
std::vector<std::string>& Calls();

enum class Gait : int32_t
{
    Walk,
    Run,
};

// Receives events with every kind of parameter.
class Receiver : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<Receiver>& b);
    void OnStep() { Calls().push_back("Receiver.OnStep"); }
    void OnTime(float value) { Calls().push_back("time " + std::to_string(value).substr(0, 4)); }
    void OnInt(int32_t value) { Calls().push_back("int " + std::to_string(value)); }
    void OnText(zx::Ref<zx::String> text) { Calls().push_back("text " + zx::ToUtf8(text)); }
    void OnGait(Gait gait) { Calls().push_back("gait " + std::to_string(static_cast<int>(gait))); }
    void OnTransform(zx::Ref<api::Transform> transform) { Calls().push_back(transform.IsNull() ? "transform null" : "transform"); }
    void OnEvent(zx::Ref<api::AnimationEvent> event);
    zx::Routine OnRoutine()
    {
        Calls().push_back("routine start");
        co_yield nullptr;
        Calls().push_back("routine resumed");
    }
    static inline zx::Ref<api::AnimationEvent> s_Kept;
    static inline void* s_SawState = nullptr;
};

class SecondReceiver : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<SecondReceiver>& b);
    void OnStep() { Calls().push_back("SecondReceiver.OnStep"); }
};

class BoolReceiver : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<BoolReceiver>& b);
    void OnStep(bool) { Calls().push_back("BoolReceiver.OnStep"); }
};

class Partner : public api::DuruZizezodov
{
};

// Receives events and acts on the firing state through the script API, as `s_Action` says.
class StateDriver : public api::DuruZizezodov
{
public:
    enum Action
    {
        kNothing,
        kSetTime,
        kSetSpeed,
    };
    static void Describe(zx::ClassBuilder<StateDriver>& b);
    void OnDrive(zx::Ref<api::AnimationEvent> event);
    static inline Action s_Action = kNothing;
    static inline float s_Value = 0;
    // Runs after the action when set (native test code reacting to the event).
    static inline void (*s_Hook)() = nullptr;
};

// A serializable value structure nested in a script.
struct Stride
{
    float length;
    float rate;
};

// Animatable fields of a script.
class Animated : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<Animated>& b);
    float speed;
    api::Vector3 offset;
    Stride stride;
    bool visible;
    zx::Ref<api::Transform> target;
    zx::Ref<Partner> partner;
};

void RegisterScripts();
} // namespace animtest

// A native component of animatable fields, one of them closed to animation and a byte that is no bool.
class AnimatedProbe : public Velto::Component
{
public:
    typedef Velto::Component Super;
    static constexpr ClassIDTableEntry kClassEntry{kAnimatedProbeClassID, "AnimatedProbe", kComponentClassID, false};
    AnimatedProbe(ObjectMemLabel label, ObjectCreationMode mode) : Velto::Component(label, mode) {}
    static constexpr int GetClassIDStatic() { return kAnimatedProbeClassID; }
    int GetClassIDVirtualInternal() const override { return kAnimatedProbeClassID; }
    DECLARE_OBJECT_SERIALIZE()

    float m_Speed = 0;
    Vector3f m_Offset;
    UInt8 m_Flag = 0;      // a bool stored as a byte
    UInt8 m_Count = 0;     // a plain byte
    float m_Locked = 0;    // closed to animation
    PPtr<Object> m_Target;
};

class AnimationScriptFixture : public ScriptFrameFixture
{
protected:
    void SetUp() override;
    void TearDown() override;
    void RegisterExtraClasses() override;

    ScriptingClassPtr TestClass(const char* name) { return GameClass("AnimTest", name); }
    // A script asset of the class, as a binding's script reference names it.
    MonoScript* ScriptFor(ScriptingClassPtr klass);
};
