// Persistent events: the order of persistent and runtime listeners, rebuilding after deserialization, the
// binding rules of stored listeners (bad ones skipped silently), argument checks of invokable calls, and a
// builder-made behaviour whose event's stored listeners run after loading.
#include <gtest/gtest.h>

#include <functional>

#include "Platform/Zentrix/Delegate.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/PersistentObjectAccess.h"
#include "Runtime/Export/ScriptApi/Events/EventReflection.h"
#include "Runtime/Export/ScriptApi/Events/VeltoEvent.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "Runtime/File/File.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Runtime/Mono/ScriptHostFixture.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/ScriptData.h"

namespace eventtest
{
using api::PersistentListenerMode;
using api::VeltoEventCallState;
using Str = zx::Ref<zx::String>;

// One process-wide record, created on first use, that all the listeners append to in the order
// they run. Tests compare the whole vector, so a missing, extra or misplaced call fails the same
// check. It outlives a test, which is why SetUp empties it.
std::vector<std::string>& Log()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}
// Runs once, from the next listener call that finds it set.
std::function<void()>& Hook()
{
    static std::function<void()> s_Hook;
    return s_Hook;
}
// Every listener reports through here. The text is logged before the hook runs, so whatever the
// hook sets off, such as a nested invocation, appears after the entry of the listener that caused
// it.
void Note(const std::string& text)
{
    Log().push_back(text);
    if (Hook())
    {
        // The hook is moved to a local and the slot cleared before the call, for two reasons. The
        // hook can then store a successor without destroying the closure that is still running,
        // and the successor is not wiped afterwards. A hook that throws also leaves the slot empty
        // for the next invocation.
        std::function<void()> hook = std::move(Hook());
        Hook() = nullptr;
        hook();
    }
}
// %g drops trailing zeros, so 2.0f is logged as "2" and 1.5f as "1.5"; the expected strings rely
// on that.
std::string Text(float value)
{
    return Format("%g", value);
}

// A named, serializable class over the generic event, so that Holder can store it as a field and
// m_TypeName has a concrete type to record.
class FloatEvent : public api::VeltoEvent<float>
{
public:
    static void Describe(zx::ClassBuilder<FloatEvent>& b) { b.Serializable(); }
};

// Hidden is public to C++ but registered as private, and it sits on the base class. That lets the
// tests ask whether a stored listener on a Listener finds a non-public inherited method, and how
// the binding flags treat it.
class ListenerBase : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<ListenerBase>& b) { b.Method<&ListenerBase::Hidden>("Hidden").Private(); }
    void Hidden(float value) { Note("hidden " + Text(value)); }
};

// One target with a method for each parameter shape the tests bind. Stored calls look methods up
// by the names registered in Describe, so renaming one there without the matching test string
// turns a bound listener into a silently skipped one.
class Listener : public ListenerBase
{
public:
    static void Describe(zx::ClassBuilder<Listener>& b)
    {
        // Public, so the tag is stored with the behaviour; the builder test recognises its loaded
        // listener by this value.
        b.Field("tag", &Listener::tag).Public();
        b.Method<&Listener::OnFloat>("OnFloat");
        b.Method<&Listener::OnInt>("OnInt");
        b.Method<&Listener::OnVoid>("OnVoid");
        b.Method<&Listener::OnText>("OnText");
        b.Method<&Listener::OnBool>("OnBool");
        b.Method<&Listener::OnObject>("OnObject");
        b.Method<&Listener::OnTransform>("OnTransform");
        b.Method<&Listener::TakesAnything>("TakesAnything");
        b.Method<&Listener::Twice>("Twice");
        b.Method<&Listener::Shared>("Shared");
        b.Method<&Listener::OnNone>("OnNone");
        b.Method<&Listener::OnTwo>("OnTwo");
        b.Method<&Listener::OnThree>("OnThree");
        b.Method<&Listener::OnFour>("OnFour");
    }
    void OnFloat(float value) { Note(Tagged("float " + Text(value))); }
    void OnInt(int32_t value) { Note(Tagged("int " + std::to_string(value))); }
    void OnVoid() { Note(Tagged("void")); }
    // Null is spelled out because a null string is a legal argument here: the invokable call test
    // passes one and expects "text null".
    void OnText(Str value) { Note(Tagged("text " + (value.IsNull() ? std::string("null") : zx::ToUtf8(value)))); }
    void OnBool(bool value) { Note(Tagged(value ? "bool true" : "bool false")); }
    void OnObject(zx::Ref<api::Object> value) { Note(Tagged(value.IsNull() ? "object null" : "object set")); }
    void OnTransform(zx::Ref<api::Transform> value) { Note(Tagged(value.IsNull() ? "transform null" : "transform set")); }
    // Takes the root object type, so a boxed int would fit it. The binding table uses that to show
    // that an Int listener is still not bound to it.
    void TakesAnything(zx::Ref<zx::Object> value) { Note(Tagged(value.IsNull() ? "anything null" : "anything")); }
    void Twice(int32_t) { Note(Tagged("twice")); }
    // Its float parameter matches the event's, so when a stored listener naming it is skipped,
    // being static is the only reason left.
    static void Shared(float) { Note("static"); }
    void OnNone() { Note(Tagged("none")); }
    void OnTwo(int32_t a, float b) { Note(Tagged("two " + std::to_string(a) + " " + Text(b))); }
    void OnThree(int32_t a, float b, bool c)
    {
        Note(Tagged("three " + std::to_string(a) + " " + Text(b) + (c ? " true" : " false")));
    }
    void OnFour(int32_t a, float b, bool c, Str d)
    {
        Note(Tagged("four " + std::to_string(a) + " " + Text(b) + (c ? " true " : " false ") +
                    (d.IsNull() ? std::string("null") : zx::ToUtf8(d))));
    }
    // Prefixes the tag so that entries from several Listener instances can be told apart: tag "P1"
    // and text "float 2" give "P1 float 2". Without a tag the text stands alone.
    std::string Tagged(const std::string& text) { return tag.IsNull() ? text : zx::ToUtf8(tag) + " " + text; }
    Str tag;
};

// A behaviour holding an event, as content stores it.
class Holder : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<Holder>& b) { b.Field("onValue", &Holder::onValue).Public(); }
    // The event has to exist as soon as the behaviour does, because the builder test dereferences
    // onValue right after adding the script.
    void Ctor() { onValue = zx::New<FloatEvent>(); }
    zx::Ref<FloatEvent> onValue;
};

// A call of a class other than the event's own: it is handed the event's boxed arguments.
class RecordingCall : public api::BaseInvokableCall
{
public:
    static void Describe(zx::ClassBuilder<RecordingCall>&) {}
    void Invoke(const zx::Ref<api::ObjectArray>& args) override
    {
        // Reads the shared array at the moment of the call, not a copy made earlier, so a nested
        // invocation that overwrote the outer one's array would show up in the logged number.
        Note(std::string(name) + " " + Text(zx::Unbox<float>(args->Data()[0])));
    }
    // Matches nothing, so a search by target and method does not pick this call out.
    bool Find(const zx::Ref<zx::Object>&, const void*) override { return false; }
    // Not owned: the pointer must outlive the call object, which holds for the string literals the
    // test passes.
    const char* name = "";
};

// Registration lasts for the whole process while SetUp runs before each test, so the static flag
// makes later calls return at once. Each class is registered with the same base it has in C++, and
// ListenerBase comes before Listener, which derives from it.
void RegisterClasses()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    const char* image = zx::kGameImageName;
    zx::RegisterClass<FloatEvent, api::VeltoEvent<float>>(image, "EventTest", "FloatEvent");
    zx::RegisterClass<ListenerBase, api::DuruZizezodov>(image, "EventTest", "ListenerBase");
    zx::RegisterClass<Listener, ListenerBase>(image, "EventTest", "Listener");
    zx::RegisterClass<Holder, api::DuruZizezodov>(image, "EventTest", "Holder");
    zx::RegisterClass<RecordingCall, api::BaseInvokableCall>(image, "EventTest", "RecordingCall");
}

void RuntimeA(float value) { Note("R1 " + Text(value)); }
void RuntimeB(float value) { Note("R2 " + Text(value)); }
void RuntimeC(float value) { Note("R3 " + Text(value)); }
using FloatAction = api::VeltoAction<float>;
void RuntimeNone() { Note("R none"); }
void RuntimeTwo(int32_t a, float b) { Note("R two " + std::to_string(a) + " " + Text(b)); }
// Logs only the first and last arguments, enough to show that both ends of a four-argument call
// arrive in place.
void RuntimeFour(int32_t a, float, bool, Str d) { Note("R four " + std::to_string(a) + " " + zx::ToUtf8(d)); }

class VeltoEventTest : public ScriptHostFixture
{
protected:
    void SetUp() override
    {
        // The host fixture is set up first, then the classes are registered with it, and only then
        // can Klass find them by name.
        ScriptHostFixture::SetUp();
        RegisterClasses();
        Log().clear();
        // Hooks capture test locals by reference. One left armed by an earlier test would run
        // against locals that no longer exist, so the slot is emptied here.
        Hook() = nullptr;
    }
    ScriptingClassPtr Klass(const char* name) { return GameClass("EventTest", name); }
    // Makes a game object named after the tag and adds the Listener script to it. The cast to
    // Listener holds only because the class passed to AddScript is the one registered for that C++
    // type.
    zx::Ref<Listener> MakeListener(const char* tag)
    {
        DuruZizezodov* behaviour = AddScript(MakeGameObject(tag), Klass("Listener"));
        zx::Ref<Listener> listener(static_cast<Listener*>(behaviour->GetInstance()));
        listener->tag = zx::Str(tag);
        return listener;
    }
    // Appends straight to the stored list, as loaded data would arrive, without marking the event
    // for a rebuild. Call it before the first Invoke, or call OnAfterDeserialize afterwards. Mode
    // 0 hands the listener the invocation's own arguments. The returned call can still be edited
    // until the event builds its calls from it.
    zx::Ref<api::PersistentCall> AddPersistent(api::VeltoEventBase& event, const zx::Ref<Listener>& target,
                                               const char* method, int32_t mode)
    {
        zx::Ref<api::PersistentCall> call = zx::New<api::PersistentCall>();
        call->m_Target = zx::Ref<api::Object>(target.Get());
        call->m_MethodName = zx::Str(method);
        call->m_Mode = static_cast<PersistentListenerMode>(mode);
        event.m_PersistentCalls->m_Calls->Add(call);
        return call;
    }
    // Returns the script exception's message, or the marker "no exception" so that a body that
    // unexpectedly succeeds fails the comparison with readable text. Exceptions of other types
    // pass through to the test framework.
    std::string ThrownMessage(const std::function<void()>& body)
    {
        try
        {
            body();
        }
        catch (const zx::ScriptException& e)
        {
            return e.Message();
        }
        return "no exception";
    }
};

// Each invocation works on the list of calls as it stood when it began. Hooks make the changes
// from inside a running listener, which is the only moment where this differs from editing the
// live list.
TEST_F(VeltoEventTest, PersistentListenersRunFirstAndChangesDuringAnInvocationWaitForTheNext)
{
    zx::Ref<FloatEvent> event = zx::New<FloatEvent>();
    AddPersistent(*event, MakeListener("P1"), "OnFloat", 0);
    AddPersistent(*event, MakeListener("P2"), "OnFloat", 0);
    event->AddListener(FloatAction::Bind<&RuntimeA>());
    event->AddListener(FloatAction::Bind<&RuntimeB>());
    // P1 removes R2 and R1's call adds R3; both take effect only at the next invocation.
    Hook() = [&] {
        // Runs inside P1's call. A freshly bound action is enough to remove R2, since listeners
        // are matched by what they call and not by identity. R2 still appears in this invocation's
        // log and is gone from the next. The empty hook set afterwards is used up by P2.
        event->RemoveListener(FloatAction::Bind<&RuntimeB>());
        Hook() = [&] {};
    };
    event->Invoke(1.5f);
    EXPECT_EQ((std::vector<std::string>{"P1 float 1.5", "P2 float 1.5", "R1 1.5", "R2 1.5"}), Log());

    Log().clear();
    // Consumed by P1 and P2; R1 then adds R3.
    Hook() = [&] { Hook() = [&] { Hook() = [&] { event->AddListener(FloatAction::Bind<&RuntimeC>()); }; }; };
    // Each listener peels off one layer of the hook: P1 installs the middle one, P2 the inner one,
    // and R1 runs the AddListener. R3 is therefore added while the 2.0 invocation is under way and
    // first runs with 3.0.
    event->Invoke(2.0f);
    EXPECT_EQ((std::vector<std::string>{"P1 float 2", "P2 float 2", "R1 2"}), Log());
    Log().clear();
    event->Invoke(3.0f);
    EXPECT_EQ((std::vector<std::string>{"P1 float 3", "P2 float 3", "R1 3", "R3 3"}), Log());
}

// Each event gets a stored listener with exactly its parameter list. The extra listener X on the
// two-parameter event names a three-parameter method and must leave no entry, while its neighbours
// still run.
TEST_F(VeltoEventTest, EventsOfNoneTwoThreeAndFourParametersReachStoredAndRuntimeListeners)
{
    zx::Ref<api::VeltoEvent<>> none = zx::New<api::VeltoEvent<>>();
    zx::Ref<api::VeltoEvent<int32_t, float>> two = zx::New<api::VeltoEvent<int32_t, float>>();
    zx::Ref<api::VeltoEvent<int32_t, float, bool>> three = zx::New<api::VeltoEvent<int32_t, float, bool>>();
    zx::Ref<api::VeltoEvent<int32_t, float, bool, Str>> four = zx::New<api::VeltoEvent<int32_t, float, bool, Str>>();
    AddPersistent(*none, MakeListener("P0"), "OnNone", 0);
    AddPersistent(*two, MakeListener("P2"), "OnTwo", 0);
    AddPersistent(*three, MakeListener("P3"), "OnThree", 0);
    AddPersistent(*four, MakeListener("P4"), "OnFour", 0);
    // A stored listener whose parameters are not the event's is skipped.
    AddPersistent(*two, MakeListener("X"), "OnThree", 0);
    none->AddListener(api::VeltoAction<>::Bind<&RuntimeNone>());
    two->AddListener(api::VeltoAction<int32_t, float>::Bind<&RuntimeTwo>());
    four->AddListener(api::VeltoAction<int32_t, float, bool, Str>::Bind<&RuntimeFour>());

    none->Invoke();
    two->Invoke(7, 0.5f);
    three->Invoke(1, 2.5f, true);
    four->Invoke(3, 4.5f, false, zx::Str("x"));
    EXPECT_EQ((std::vector<std::string>{"P0 none", "R none", "P2 two 7 0.5", "R two 7 0.5", "P3 three 1 2.5 true",
                                        "P4 four 3 4.5 false x", "R four 3 x"}),
              Log());
}

// The three Bind calls for the listener create separate actions with the same target and method.
// Removal takes out both added ones but leaves the stored call to that very method, so "L float 1"
// appears once, from the persistent list.
TEST_F(VeltoEventTest, RemovingAnActionAddedTwiceRemovesBothAndLeavesPersistentCalls)
{
    zx::Ref<FloatEvent> event = zx::New<FloatEvent>();
    zx::Ref<Listener> listener = MakeListener("L");
    AddPersistent(*event, listener, "OnFloat", 0);
    event->AddListener(FloatAction::Bind<&Listener::OnFloat>(listener));
    event->AddListener(FloatAction::Bind<&RuntimeA>());
    event->AddListener(FloatAction::Bind<&Listener::OnFloat>(listener));
    event->RemoveListener(FloatAction::Bind<&Listener::OnFloat>(listener));
    event->Invoke(1.0f);
    EXPECT_EQ((std::vector<std::string>{"L float 1", "R1 1"}), Log());
    // Removing null throws, whereas adding null just below does not.
    EXPECT_THROW(event->RemoveListener(zx::Ref<FloatAction>()), zx::ScriptException);
    // A null action is accepted and fails each invocation when its turn comes.
    event->AddListener(zx::Ref<FloatAction>());
    Log().clear();
    // The null action was added last, so the stored call and R1 have already run, and logged, by
    // the time the exception comes.
    EXPECT_THROW(event->Invoke(2.0f), zx::ScriptException);
    EXPECT_EQ((std::vector<std::string>{"L float 2", "R1 2"}), Log());
}

// Stored listeners become callable ones lazily. OnAfterDeserialize only sets the mark, so the
// count stays 0 until Invoke builds the list; later invocations reuse it until the mark is set
// again.
TEST_F(VeltoEventTest, DeserializingMarksTheEventSoTheNextInvocationRebuildsOnce)
{
    zx::Ref<FloatEvent> event = zx::New<FloatEvent>();
    AddPersistent(*event, MakeListener("A"), "OnFloat", 0);
    event->OnAfterDeserialize();
    EXPECT_EQ(0, event->Calls()->PersistentCallCount());
    event->Invoke(1.0f);
    EXPECT_EQ(1, event->Calls()->PersistentCallCount());
    // A listener stored after the build is not seen until the event is marked again.
    AddPersistent(*event, MakeListener("B"), "OnFloat", 0);
    event->Invoke(2.0f);
    EXPECT_EQ((std::vector<std::string>{"A float 1", "A float 2"}), Log());
    event->OnAfterDeserialize();
    event->Invoke(3.0f);
    EXPECT_EQ(2, event->Calls()->PersistentCallCount());
    // The log was not cleared, so indexes 0 and 1 hold the two earlier calls of A and the third
    // invocation starts at index 2.
    EXPECT_EQ("A float 3", Log()[2]);
    EXPECT_EQ("B float 3", Log()[3]);
    EXPECT_EQ("EventTest.FloatEvent, Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null",
              zx::ToUtf8(event->m_TypeName));
}

// Every case starts from a stored call that would work (target L, method OnFloat, mode 0) and
// changes only what it tests. An empty expected list means the listener was skipped without an
// exception. The event is invoked with 9, so a 9 in the log came from the event and other values
// came from the stored arguments.
TEST_F(VeltoEventTest, StoredListenersBindByModeAndSkipWhatCannotBeMade)
{
    zx::Ref<Listener> listener = MakeListener("L");
    zx::Ref<Listener> destroyed = MakeListener("D");
    zx::Ref<api::Transform> transform(
        static_cast<api::Transform*>(Scripting::ScriptingWrapperFor(&MakeGameObject("T")->GetTransform())));
    zx::Ref<api::Object> gameObject(
        static_cast<api::Object*>(Scripting::ScriptingWrapperFor(MakeGameObject("G"))));
    // Destroys the engine object while the script wrapper stays referenced. The target is then a
    // non-null reference to a dead object, which the binder must treat as no target.
    DestroyObjectHighLevel(static_cast<DuruZizezodov*>(Scripting::GetCachedPtrFromScriptingWrapper(destroyed.Get())));
    struct Case
    {
        const char* what;
        std::function<void(api::PersistentCall&)> setUp;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"empty method name", [](api::PersistentCall& c) { c.m_MethodName = zx::Str(""); }, {}},
        {"destroyed target", [&](api::PersistentCall& c) { c.m_Target = zx::Ref<api::Object>(destroyed.Get()); }, {}},
        {"state Off", [](api::PersistentCall& c) { c.m_CallState = VeltoEventCallState::Off; }, {}},
        {"unknown method", [](api::PersistentCall& c) { c.m_MethodName = zx::Str("NoSuchMethod"); }, {}},
        {"mode 7", [](api::PersistentCall& c) { c.m_Mode = PersistentListenerMode(7); }, {}},
        {"null arguments", [](api::PersistentCall& c) {
             // With no argument block the listener is still called, using the type's default, so
             // the log shows 0 and not the event's 9.
             c.m_Mode = PersistentListenerMode::Int;
             c.m_MethodName = zx::Str("OnInt");
             c.m_Arguments = nullptr;
         }, {"L int 0"}},
        {"private base method", [](api::PersistentCall& c) { c.m_MethodName = zx::Str("Hidden"); }, {"hidden 9"}},
        {"static method", [](api::PersistentCall& c) { c.m_MethodName = zx::Str("Shared"); }, {}},
        {"Void", [](api::PersistentCall& c) {
             c.m_Mode = PersistentListenerMode::Void;
             c.m_MethodName = zx::Str("OnVoid");
         }, {"L void"}},
        {"Int into an int", [](api::PersistentCall& c) {
             c.m_Mode = PersistentListenerMode::Int;
             c.m_MethodName = zx::Str("OnInt");
             // The stored 7 is passed in place of the event's 9.
             c.m_Arguments->m_IntArgument = 7;
         }, {"L int 7"}},
        {"Int into an object", [](api::PersistentCall& c) {
             c.m_Mode = PersistentListenerMode::Int;
             // The parameter type has to be int itself; an object parameter is not accepted even
             // though an int can be boxed into one.
             c.m_MethodName = zx::Str("TakesAnything");
         }, {}},
        {"Float", [](api::PersistentCall& c) {
             c.m_Mode = PersistentListenerMode::Float;
             c.m_Arguments->m_FloatArgument = 0.25f;
         }, {"L float 0.25"}},
        {"String", [](api::PersistentCall& c) {
             c.m_Mode = PersistentListenerMode::String;
             c.m_MethodName = zx::Str("OnText");
             c.m_Arguments->m_StringArgument = zx::Str("hi");
         }, {"L text hi"}},
        {"Bool", [](api::PersistentCall& c) {
             c.m_Mode = PersistentListenerMode::Bool;
             c.m_MethodName = zx::Str("OnBool");
             c.m_Arguments->m_BoolArgument = true;
         }, {"L bool true"}},
        {"Object with an unknown type name", [&](api::PersistentCall& c) {
             c.m_Mode = PersistentListenerMode::Object;
             c.m_MethodName = zx::Str("OnObject");
             // A type name that cannot be resolved does not drop the listener. The lookup falls
             // back to the engine's base object type, which is what OnObject takes, and the stored
             // transform is passed.
             c.m_Arguments->m_ObjectArgumentAssemblyTypeName = zx::Str("No.Such, Nowhere");
             c.m_Arguments->m_ObjectArgument = zx::Ref<api::Object>(transform.Get());
         }, {"L object set"}},
        {"Object of another type", [&](api::PersistentCall& c) {
             c.m_Mode = PersistentListenerMode::Object;
             c.m_MethodName = zx::Str("OnTransform");
             // The named type selects the method, and the stored object is checked against it
             // separately. A game object is not a Transform, so the method is found and called,
             // but with null.
             c.m_Arguments->m_ObjectArgumentAssemblyTypeName = zx::Str("VeltoEngine.Transform, VeltoEngine");
             c.m_Arguments->m_ObjectArgument = gameObject;
         }, {"L transform null"}},
        {"Object of the stored type", [&](api::PersistentCall& c) {
             c.m_Mode = PersistentListenerMode::Object;
             c.m_MethodName = zx::Str("OnTransform");
             c.m_Arguments->m_ObjectArgumentAssemblyTypeName = zx::Str("VeltoEngine.Transform, VeltoEngine");
             c.m_Arguments->m_ObjectArgument = zx::Ref<api::Object>(transform.Get());
         }, {"L transform set"}},
        {"Object into an unrelated parameter type", [&](api::PersistentCall& c) {
             c.m_Mode = PersistentListenerMode::Object;
             // No type name is stored here, so the lookup asks for a base object parameter.
             // OnTransform wants the narrower Transform, so nothing binds, unlike in the two cases
             // above.
             c.m_MethodName = zx::Str("OnTransform");
         }, {}},
    };
    for (const Case& c : cases)
    {
        Log().clear();
        // A new event for each case, because an event builds its calls at its first invocation and
        // would not notice later edits. For the same reason setUp has to run before Invoke.
        zx::Ref<FloatEvent> event = zx::New<FloatEvent>();
        zx::Ref<api::PersistentCall> call = AddPersistent(*event, listener, "OnFloat", 0);
        c.setUp(*call);
        event->Invoke(9.0f);
        EXPECT_EQ(c.expected, Log()) << c.what;
    }
}

// Each binding flag lets in only its own kind of method: public or not, instance or static.
TEST_F(VeltoEventTest, BindingFlagsLeaveOutMethodsOfTheVisibilityOrKindNotAskedFor)
{
    using namespace api;
    zx::Class* base = zx::ClassOf<ListenerBase>();
    zx::Class* listener = zx::ClassOf<Listener>();
    // Both methods with a float parameter and those registered static share this signature, so in
    // each row only the flags decide the outcome.
    const std::vector<zx::Class*> single = {zx::ClassOf<float>()};
    const struct
    {
        zx::Class* klass;
        const char* name;
        int32_t flags;
        bool found;
    } cases[] = {
        {base, "Hidden", kBindingInstance | kBindingNonPublic, true},
        {base, "Hidden", kBindingInstance | kBindingPublic, false},
        {listener, "OnFloat", kBindingInstance | kBindingPublic, true},
        {listener, "OnFloat", kBindingInstance | kBindingNonPublic, false},
        {listener, "OnFloat", kBindingStatic | kBindingPublic, false},
        {listener, "Shared", kBindingStatic | kBindingPublic, true},
        {listener, "Shared", kBindingInstance | kBindingPublic, false},
    };
    // A method must satisfy both halves of the flags. OnFloat is public and instance: Instance
    // with Public finds it, while swapping either half for its opposite gives null.
    for (const auto& c : cases)
        EXPECT_EQ(c.found, GetMethodByBindingFlags(c.klass, c.name, c.flags, single) != nullptr)
            << c.name << " " << c.flags;
}

// Exercises calls built directly from a method, without an event. The array's length is checked
// first, then the element's type, and only then is the target called, so the two failing calls at
// the start leave nothing in the log.
TEST_F(VeltoEventTest, InvokableCallsCheckTheirArguments)
{
    zx::Ref<Listener> listener = MakeListener("L");
    zx::Method* onFloat = zx::ClassOf<Listener>()->FindMethod("OnFloat", 1);
    zx::Method* onText = zx::ClassOf<Listener>()->FindMethod("OnText", 1);
    auto floatCall = zx::New<api::InvokableCall<float>>(zx::Ref<zx::Object>(listener.Get()), onFloat);
    zx::Ref<api::ObjectArray> two = api::ObjectArray::New(2);
    EXPECT_EQ("Passed argument 'args' is invalid size. Expected size is 1", ThrownMessage([&] { floatCall->Invoke(two); }));
    zx::Ref<api::ObjectArray> one = api::ObjectArray::New(1);
    one->Data()[0] = zx::Ref<zx::Object>(zx::Str("text").Get());
    EXPECT_EQ("Passed argument 'args[0]' is of the wrong type. Type:System.String Expected:System.Single",
              ThrownMessage([&] { floatCall->Invoke(one); }));

    auto textCall = zx::New<api::InvokableCall<Str>>(zx::Ref<zx::Object>(listener.Get()), onText);
    // Null fits a reference parameter, so the same array that was just rejected for float now
    // reaches OnText.
    one->Data()[0] = nullptr;
    textCall->Invoke(one);
    EXPECT_EQ((std::vector<std::string>{"L text null"}), Log());
    // A null element for a value-type parameter passes the check and fails at the call.
    EXPECT_THROW(floatCall->Invoke(one), zx::ScriptException);

    // The checking constructor names the target first, then the function; a method of another shape fails.
    EXPECT_NE(std::string::npos, ThrownMessage([&] {
                  // Both arguments are null, so the message shows which is checked first. The next
                  // check supplies a target to reach the complaint about the function.
                  zx::New<api::InvokableCall<float>>(zx::Ref<zx::Object>(), static_cast<zx::Method*>(nullptr));
              }).find("target"));
    EXPECT_NE(std::string::npos, ThrownMessage([&] {
                  zx::New<api::InvokableCall<float>>(zx::Ref<zx::Object>(listener.Get()), static_cast<zx::Method*>(nullptr));
              }).find("function"));
    EXPECT_THROW(zx::New<api::InvokableCall<float>>(zx::Ref<zx::Object>(listener.Get()), onText), zx::ScriptException);
}

// The exception leaves through Invoke and skips R2, yet both listeners stay registered and the
// next invocation runs in full. Note emptied the hook before running it, so the second invocation
// does not throw again.
TEST_F(VeltoEventTest, AThrowingListenerStopsItsInvocationOnly)
{
    zx::Ref<FloatEvent> event = zx::New<FloatEvent>();
    event->AddListener(FloatAction::Bind<&RuntimeA>());
    event->AddListener(FloatAction::Bind<&RuntimeB>());
    Hook() = [] { zx::Throw<zx::InvalidOperationException>("listener failed"); };
    EXPECT_THROW(event->Invoke(1.0f), zx::ScriptException);
    EXPECT_EQ((std::vector<std::string>{"R1 1"}), Log());
    Log().clear();
    event->Invoke(2.0f);
    EXPECT_EQ((std::vector<std::string>{"R1 2", "R2 2"}), Log());

    // An invocation from inside a listener runs in full and leaves the outer one's calls and argument.
    Log().clear();
    Hook() = [&] {
        Hook() = [] {};
        event->Invoke(5.0f);
    };
    // R1 logs 3 and its hook starts the nested invocation, which logs R1 5 and R2 5. The outer one
    // then resumes with R2 and its own value 3.
    event->Invoke(3.0f);
    EXPECT_EQ((std::vector<std::string>{"R1 3", "R1 5", "R2 5", "R2 3"}), Log());
}

// Calls that take the boxed arguments see their own invocation's values: one invoked again from a listener
// boxes its arguments apart, so the outer invocation's later calls still get the outer values.
TEST_F(VeltoEventTest, AnInvocationFromAListenerLeavesTheOuterOnesBoxedArguments)
{
    zx::Ref<FloatEvent> event = zx::New<FloatEvent>();
    auto recorder = [](const char* name) {
        zx::Ref<RecordingCall> call = zx::New<RecordingCall>();
        call->name = name;
        return zx::Ref<api::BaseInvokableCall>(call.Get());
    };
    // Added to the call list directly, since a recorder is a call object and not an action.
    // Placing recorders on both sides of R1 gives one that starts the nested invocation and one
    // that runs after it.
    event->Calls()->AddListener(recorder("A"));
    event->AddListener(FloatAction::Bind<&RuntimeA>());
    event->Calls()->AddListener(recorder("B"));
    Hook() = [&] { event->Invoke(5.0f); }; // from A's call, the first
    event->Invoke(3.0f);
    // The last entry is the one that matters: B reads the boxed array after the nested invocation
    // has finished. Were the array shared between the two, it would log 5 instead of 3.
    EXPECT_EQ((std::vector<std::string>{"A 3", "A 5", "R1 5", "B 5", "R1 3", "B 3"}), Log());
    Log().clear();
    // A further plain invocation shows that nesting left no stale value behind in the event.
    event->Invoke(7.0f);
    EXPECT_EQ((std::vector<std::string>{"A 7", "R1 7", "B 7"}), Log());
}

// Writes a scene with a Holder and a Listener to data files, destroys the originals, loads the
// Holder back and invokes its event. The listeners that run can then only have come from the
// stored data.
TEST_F(VeltoEventTest, ABuilderMadeBehaviourKeepsItsStoredListeners)
{
    TemporaryFolder folder;
    // The working directory and the object access are global to the process, so both are saved
    // here and put back at the end. The files are opened by bare name, which needs the current
    // directory to be the temporary folder.
    const std::string previousDirectory = File::GetCurrentDirectory();
    IPersistentObjectAccess* previousAccess = GetPersistentObjectAccess();
    File::SetCurrentDirectory(folder.Path());
    {
        DataFileBuilder builder;
        MonoScript* holderScript = Create<MonoScript>();
        holderScript->Init(Klass("Holder"));
        MonoScript* listenerScript = Create<MonoScript>();
        listenerScript->Init(Klass("Listener"));
        // The order of the AddObject calls matters, because the loading half finds objects by
        // number: the scripts become 1 and 2 in this file, and in level0 the game object is 1, its
        // transform 2 and the holder 3.
        builder.AddObject("sharedassets0.assets", *holderScript);
        builder.AddObject("sharedassets0.assets", *listenerScript);
        Velto::GameObject* go = MakeGameObject("Holder");
        builder.AddObject("level0", *go);
        builder.AddObject("level0", go->GetTransform());
        DuruZizezodov* holder = AddScriptBehaviour(builder, "level0", go->GetTransform(), *holderScript);
        DuruZizezodov* listener = AddScriptBehaviour(builder, "level0", go->GetTransform(), *listenerScript);
        static_cast<Listener*>(listener->GetInstance())->tag = zx::Str("loaded");
        api::VeltoEventBase& event = *static_cast<Holder*>(holder->GetInstance())->onValue;
        AddPersistentListener(event, *listener, "OnFloat", int32_t(PersistentListenerMode::EventDefined));
        api::PersistentCall* fixed = AddPersistentListener(event, *listener, "OnInt", int32_t(PersistentListenerMode::Int));
        fixed->m_Arguments->m_IntArgument = 11;
        // Names a method Listener does not have. It must survive storage, so three calls are
        // counted after loading, but be skipped on invocation, so only two entries are logged.
        AddPersistentListener(event, *listener, "Missing", int32_t(PersistentListenerMode::Void));
        // The files must be written while the objects still exist; the loop below destroys them.
        ASSERT_TRUE(builder.WriteAll(folder.Path()));
        for (Object* object : {static_cast<Object*>(holder), static_cast<Object*>(listener),
                               static_cast<Object*>(&go->GetTransform()), static_cast<Object*>(go),
                               static_cast<Object*>(holderScript), static_cast<Object*>(listenerScript)})
            DestroySingleObject(object);
    }
    InitPathNamePersistentManager();
    // Loads both script objects before the behaviour that refers to them.
    ASSERT_NE(nullptr, PPtrToObject(GetPersistentManager().GetInstanceIDFromPathAndFileID("sharedassets0.assets", 1)));
    ASSERT_NE(nullptr, PPtrToObject(GetPersistentManager().GetInstanceIDFromPathAndFileID("sharedassets0.assets", 2)));
    const int id = GetPersistentManager().GetInstanceIDFromPathAndFileID("level0", 3);
    auto* loaded = static_cast<DuruZizezodov*>(PPtrToObjectOfClass(id, kDuruZizezodovClassID));
    ASSERT_NE(nullptr, loaded);
    zx::Ref<Holder> holder(static_cast<Holder*>(loaded->GetInstance()));
    ASSERT_FALSE(holder.IsNull());
    ASSERT_FALSE(holder->onValue.IsNull());
    ASSERT_EQ(3, holder->onValue->m_PersistentCalls->m_Calls->Count());
    holder->onValue->Invoke(4.0f);
    // The event-defined listener receives the 4 from this invocation and the Int listener its
    // stored 11. The "loaded" prefix shows that the target reference and its tag field were
    // restored too.
    EXPECT_EQ((std::vector<std::string>{"loaded float 4", "loaded int 11"}), Log());

    // Undone in reverse: the manager goes first, then the earlier access returns, and the
    // directory is left before the temporary folder's destructor runs at the end of the test.
    CleanupPersistentManager();
    SetPersistentObjectAccess(previousAccess);
    File::SetCurrentDirectory(previousDirectory);
}
} // namespace eventtest
