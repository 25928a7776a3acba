// Registration of the runtime tests' script classes.
#include "Tests/Platform/Zentrix/TestScripts.h"

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/ZentrixApi.h"

namespace ztest
{

// Tells the runtime about the test script classes: the Describe functions hand fields, methods and
// traits to a ClassBuilder, and RegisterTestScripts registers the types in the game image. The
// strings are the names the runtime looks up, while the member pointers bind them to the C++ code,
// so a renamed member needs its string checked too. The longer method bodies live here as well,
// among them two ways for native code to raise a script exception.
void TestBase::Describe(zx::ClassBuilder<TestBase>& b)
{
    b.Field("baseValue", &TestBase::baseValue).Public();
    b.Method<&TestBase::Speak>("Speak").Virtual();
    b.Method<&TestBase::Shared>("Shared");
    b.Method<&TestBase::Only>("Only");
}

// Concat treats a null name as empty text, so the result is then just "hi ".
zx::Ref<zx::String> TestScript::Greet(zx::Ref<zx::String> name)
{
    return zx::String::Concat(zx::Str("hi "), name);
}

// Throw takes native text, so the script string is converted first. Control leaves as a C++
// exception and never returns to the caller normally.
void TestScript::Fail(zx::Ref<zx::String> message)
{
    zx::Throw<zx::InvalidOperationException>(zx::ToUtf8(message));
}

void TestScript::RaiseFromNative()
{
    // What an internal call does: make the exception by name and raise it through C++ frames.
    ZentrixException* e = zentrix_exception_from_name_msg(zentrix_get_corlib(), "System", "ArgumentException", "bad value");
    zentrix_raise_exception(e);
}

// Members inherited from TestBase are not repeated here; they are described once, on the class
// that declares them.
void TestScript::Describe(zx::ClassBuilder<TestScript>& b)
{
    b.Serializable();
    b.Field("flag", &TestScript::flag).Public();
    b.Field("letter", &TestScript::letter).Public();
    b.Field("i1", &TestScript::i1).Public();
    b.Field("u1", &TestScript::u1).Public();
    b.Field("i2", &TestScript::i2).Public();
    b.Field("u2", &TestScript::u2).Public();
    b.Field("i4", &TestScript::i4).Public();
    b.Field("u4", &TestScript::u4).Public();
    b.Field("i8", &TestScript::i8).Public();
    b.Field("u8", &TestScript::u8).Public();
    b.Field("r4", &TestScript::r4).Public();
    b.Field("r8", &TestScript::r8).Public();
    b.Field("text", &TestScript::text).Public();
    b.Field("nested", &TestScript::nested).Public();
    b.Field("anything", &TestScript::anything).Public();
    b.Field("other", &TestScript::other).Public();
    b.Field("numbers", &TestScript::numbers).Public();
    b.Field("words", &TestScript::words).Public();
    b.Field("weights", &TestScript::weights).Public();
    b.Field("mood", &TestScript::mood).Public();
    b.Field("handle", &TestScript::handle).Public();
    // These three set visibility and serialization against each other: a non-public field marked
    // for serialization that also answers to an older name, a public one hidden from the
    // inspector, and a public one left out of serialization.
    b.Field("m_Secret", &TestScript::m_Secret).SerializeField().FormerlySerializedAs("secret");
    b.Field("m_Hidden", &TestScript::m_Hidden).Public().HideInInspector();
    b.Field("m_Cache", &TestScript::m_Cache).Public().NonSerialized();
    b.Field("updates", &TestScript::updates);
    b.Static("s_Shared", &TestScript::s_Shared);
    // The constant has no C++ member behind it: its type and value both come from this argument,
    // hence the explicit int32_t.
    b.Constant("kLimit", int32_t(12));
    // Speak is virtual in both classes, so this entry overrides the base one. Shared is not
    // virtual and takes one parameter here but none in the base, so the two remain separate
    // methods under one name.
    b.Method<&TestScript::Speak>("Speak").Virtual();
    b.Method<&TestScript::Shared>("Shared");
    b.Method<&TestScript::Add>("Add");
    b.Method<&TestScript::Greet>("Greet");
    b.Method<&TestScript::Weigh>("Weigh");
    b.Method<&TestScript::Fail>("Fail");
    b.Method<&TestScript::RaiseFromNative>("RaiseFromNative");
    b.Method<&TestScript::Store>("Store");
    b.Method<&TestScript::Crash>("Crash");
    b.Method<&TestScript::Half>("Half");
    b.Method<&TestScript::Twice>("Twice");
    b.Method<&TestScript::GetMood>("GetMood");
    b.Method<&TestScript::Self>("Self");
}

void Counter::Describe(zx::ClassBuilder<Counter>& b)
{
    b.Implements<zx::IEnumerator>();
    b.Field("m_Current", &Counter::m_Current);
    b.Field("m_Limit", &Counter::m_Limit);
    b.Method<&Counter::MoveNext>("MoveNext").Virtual();
    // The script name is that of a property getter, so it differs from the C++ name.
    b.Method<&Counter::GetCurrent>("get_Current").Virtual();
    b.Method<&Counter::Reset>("Reset").Virtual();
}

void RegisterTestScripts()
{
    // The flag makes repeated calls harmless, so each test can call this without knowing whether
    // another has run.
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    // NestedValue has no Describe of its own, so its fields are described in place.
    zx::RegisterValueType<NestedValue>(zx::kGameImageName, "", "NestedValue", [](zx::ClassBuilder<NestedValue>& b) {
        b.Field("count", &NestedValue::count).Public();
        b.Field("weight", &NestedValue::weight).Public();
        b.Field("label", &NestedValue::label).Public();
    });
    // The names and numbers are written out by hand and must be kept equal to the Mood
    // enumerators.
    zx::RegisterEnum<Mood>(zx::kGameImageName, "", "Mood", {{"Calm", 0}, {"Angry", 2}});
    // The base goes in before TestScript, which names it as its parent.
    zx::RegisterClass<TestBase, zx::Object>(zx::kGameImageName, "", "TestBase");
    zx::RegisterClass<TestScript, TestBase>(zx::kGameImageName, "", "TestScript");
    // This is the one class registered under a namespace, so a lookup needs "Demo" as well as
    // "Counter".
    zx::RegisterClass<Counter, zx::Object>(zx::kGameImageName, "Demo", "Counter");
    zx::RegisterClass<Grumpy, zx::Object>(zx::kGameImageName, "", "Grumpy");
}

} // namespace ztest
