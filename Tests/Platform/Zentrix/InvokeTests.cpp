// Invocation through the runtime: the argument-pointer convention, results, exceptions.
#include <gtest/gtest.h>

#include "Platform/Zentrix/Runtime.h"
#include "Platform/Zentrix/ZentrixApi.h"
#include "Tests/Platform/Zentrix/TestScripts.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class ZentrixInvoke : public testing::Test
{
protected:
    // Runs before each test, so the registration is repeated and must tolerate that. The object is
    // new each time, so changes to its mood, flag or update count do not leak into the next test.
    void SetUp() override
    {
        ztest::RegisterTestScripts();
        m_Class = zx::ClassOf<ztest::TestScript>();
        m_Object = zx::New<ztest::TestScript>();
    }
    ZentrixMethod* Find(const char* name) { return m_Class->FindMethod(name); }
    zx::Class* m_Class = nullptr;
    // Holds the reference for the length of a test while the invocations pass the bare pointer.
    zx::Ref<ztest::TestScript> m_Object;
};

// Parameters of the integer sizes a widening reaches.
class Widening : public zx::Object
{
public:
    // Makes the methods findable by name. The strings must match those in the widening test's
    // table, which looks them up with FindMethod.
    static void Describe(zx::ClassBuilder<Widening>& b)
    {
        b.Method<&Widening::Unsigned>("Unsigned");
        b.Method<&Widening::Long>("Long");
        b.Method<&Widening::Double>("Double");
    }
    // Each method returns its argument unchanged, so the text of the result shows exactly what the
    // conversion delivered.
    uint32_t Unsigned(uint32_t v) { return v; }
    int64_t Long(int64_t v) { return v; }
    double Double(double v) { return v; }
};

// A null exception gives a marker text, so the function can also be used in the message of a check
// that expects no exception.
std::string ExceptionText(ZentrixException* e)
{
    return e ? zx::ToUtf8(static_cast<zx::Exception*>(e)->GetMessage()) : std::string("<none>");
}
// Calls `method` through the converting invoke: the result's text, or the exception's when `throws`.
void ExpectConvertedCall(ZentrixMethod* method, ZentrixObject* target, std::vector<ZentrixObject*> args,
                         const std::string& expected, bool throws)
{
    ZentrixException* exception = nullptr;
    // This entry point takes an array of object pointers, with values boxed, unlike the plain
    // invoke, which takes the addresses of raw values.
    ZentrixObject* result = zentrix_runtime_invoke_convert_args(method, target, args.data(), static_cast<int>(args.size()),
                                                                &exception);
    if (throws)
    {
        // A failed call must show itself on both channels: a null result and an exception.
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(ExceptionText(exception), expected);
    }
    else
    {
        EXPECT_EQ(exception, nullptr) << ExceptionText(exception);
        // A failed assertion leaves only this helper, so the calling test goes on with its next
        // row.
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(zx::ToUtf8(result->ToString()), expected);
    }
}
} // namespace

// Covers the plain invoke's argument convention: a value is passed by its address, a reference as
// the object pointer itself, and a by-reference parameter as the address of the caller's variable.
// Value results come back boxed.
TEST_F(ZentrixInvoke, ValueAndReferenceArgumentsWithBoxedResults)
{
    ZentrixException* exception = nullptr;
    int32_t a = 40, b = 2;
    void* addArgs[] = {&a, &b};
    ZentrixObject* sum = zentrix_runtime_invoke(Find("Add"), m_Object.Get(), addArgs, &exception);
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(zentrix_object_get_class(sum), zx::Core().int32);
    // Reads the number straight from memory, 16 bytes into the boxed object, without Unbox. This
    // ties the test to the object layout, so a change to what precedes the value breaks it.
    EXPECT_EQ(*reinterpret_cast<int32_t*>(reinterpret_cast<char*>(sum) + 16), 42);

    // The string pointer goes into the array directly. Passing its address, as for the integers
    // above, would hand over the wrong level of indirection.
    void* greetArgs[] = {zentrix_string_new_wrapper("Ada")};
    ZentrixObject* greeting = zentrix_runtime_invoke(Find("Greet"), m_Object.Get(), greetArgs, &exception);
    EXPECT_EQ(zx::ToUtf8(zx::Ref<zx::String>(static_cast<zx::String*>(greeting))), "hi Ada");

    ztest::NestedValue nested{1, 2.0f, nullptr};
    float k = 1.5f;
    // A whole struct is passed by one address, just like the single float beside it.
    void* weighArgs[] = {&nested, &k};
    EXPECT_EQ(zx::Unbox<float>(zentrix_runtime_invoke(Find("Weigh"), m_Object.Get(), weighArgs, &exception)), 3.0f);

    // Static method: the object is ignored.
    int32_t v = 21;
    void* twiceArgs[] = {&v};
    EXPECT_EQ(zx::Unbox<int32_t>(zentrix_runtime_invoke(Find("Twice"), nullptr, twiceArgs, &exception)), 42);

    // Void result is null; by-reference arguments are written through.
    int32_t out = 0;
    zx::Ref<zx::String> name;
    // Both entries are addresses of local variables, and the method stores its results there. For
    // the string that is the address of the reference itself, so that it can be replaced.
    void* storeArgs[] = {&out, &name};
    EXPECT_EQ(zentrix_runtime_invoke(Find("Store"), m_Object.Get(), storeArgs, &exception), nullptr);
    EXPECT_EQ(out, 99);
    EXPECT_EQ(zx::ToUtf8(name), "stored");

    // Enum and reference results.
    m_Object->mood = ztest::Mood::Angry;
    // A method without parameters accepts a null argument array. The enum is boxed with its own
    // type, which is why its text is the name and not a number.
    ZentrixObject* mood = zentrix_runtime_invoke(Find("GetMood"), m_Object.Get(), nullptr, &exception);
    EXPECT_EQ(zx::ToUtf8(mood->ToString()), "Angry");
    // Compares pointers: a reference result is the object itself, not a box or a copy.
    EXPECT_EQ(zentrix_runtime_invoke(Find("Self"), m_Object.Get(), nullptr, &exception), m_Object.GetObject());

    // A virtual method invoked through the base's record runs the override.
    int32_t three = 3;
    void* speakArgs[] = {&three};
    // The record is looked up on the base class but called on a derived object, so the target's
    // type has to decide which body runs.
    ZentrixMethod* baseSpeak = zx::ClassOf<ztest::TestBase>()->FindMethod("Speak");
    EXPECT_EQ(zx::Unbox<int32_t>(zentrix_runtime_invoke(baseSpeak, m_Object.Get(), speakArgs, &exception)), 30);

    // Automatically found message methods are invocable.
    bool pressed = true;
    void* pressArgs[] = {&pressed};
    zentrix_runtime_invoke(Find("Update"), m_Object.Get(), nullptr, &exception);
    zentrix_runtime_invoke(Find("OnPress"), m_Object.Get(), pressArgs, &exception);
    EXPECT_EQ(m_Object->updates, 1);
    EXPECT_TRUE(m_Object->flag);
}

// Invocation is a border for C++ exceptions: whatever the method throws is turned into an
// exception object in the out value, and the call itself returns normally. The out value is reset
// before most calls so that an old result cannot pass for a new one.
TEST_F(ZentrixInvoke, ScriptExceptionsAreReturnedNeverThrown)
{
    ZentrixException* exception = nullptr;
    void* failArgs[] = {zentrix_string_new_wrapper("broken")};
    // The macro fails if anything escapes, and the following lines then check what was reported
    // instead.
    EXPECT_NO_THROW(zentrix_runtime_invoke(Find("Fail"), m_Object.Get(), failArgs, &exception));
    ASSERT_NE(exception, nullptr);
    EXPECT_TRUE(zentrix_object_get_class(exception)->IsSubclassOf(zx::ClassOf<zx::InvalidOperationException>()));
    EXPECT_EQ(ExceptionText(exception), "broken");
    // The shadow stack names the invoked method in the trace.
    const std::string trace = zx::ToUtf8(static_cast<zx::Exception*>(exception)->GetStackTrace());
    // The trace is printed on failure, because a search for a part of it would not show what was
    // there.
    EXPECT_NE(trace.find("TestScript.Fail"), std::string::npos) << trace;

    // A raise from native code unwinds to the invoker with its message.
    exception = nullptr;
    EXPECT_NO_THROW(zentrix_runtime_invoke(Find("RaiseFromNative"), m_Object.Get(), nullptr, &exception));
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(zentrix_object_get_class(exception), zx::ClassOf<zx::ArgumentException>());
    EXPECT_EQ(ExceptionText(exception), "bad value");

    // A C++ exception from native code becomes a System.Exception instead of escaping.
    exception = nullptr;
    EXPECT_NO_THROW(zentrix_runtime_invoke(Find("Crash"), m_Object.Get(), nullptr, &exception));
    ASSERT_NE(exception, nullptr);
    // The class is compared exactly, so a derived exception type would not do here.
    EXPECT_EQ(zentrix_object_get_class(exception), zx::ClassOf<zx::Exception>());
    EXPECT_EQ(ExceptionText(exception), "native failure");

    // An instance method on a null object.
    exception = nullptr;
    int32_t a = 1, b = 2;
    void* addArgs[] = {&a, &b};
    // The arguments are valid, so the null target alone causes the failure. The static method in
    // the test above accepts a null target.
    EXPECT_EQ(zentrix_runtime_invoke(Find("Add"), nullptr, addArgs, &exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(zentrix_object_get_class(exception), zx::ClassOf<zx::NullReferenceException>());

    // A successful call clears the out value; without an out value the exception is logged.
    zentrix_runtime_invoke(Find("Add"), m_Object.Get(), addArgs, &exception);
    // The variable still held the NullReferenceException from the call before, so a null here
    // proves that a successful call overwrites it.
    EXPECT_EQ(exception, nullptr);
    LogCapture capture;
    // With no out value there is nowhere to return the exception, but it still must not be thrown.
    // The capture has to exist before this call to see the logged line.
    EXPECT_EQ(zentrix_runtime_invoke(Find("Fail"), m_Object.Get(), failArgs, nullptr), nullptr);
    EXPECT_TRUE(capture.Contains("System.InvalidOperationException: broken"));
}

TEST_F(ZentrixInvoke, ParameterlessConstructorWithExceptionOut)
{
    // Creation and construction are separate steps. This call has no way to report a script
    // exception; the constructor's failure appears in the init call below.
    ZentrixObject* grumpy = zentrix_object_new(zx::ClassOf<ztest::Grumpy>());
    ZentrixException* thrown = nullptr;
    zentrix_runtime_object_init_exception(grumpy, &thrown);
    EXPECT_EQ(ExceptionText(thrown), "grumpy");

    ZentrixObject* object = zentrix_object_new(zx::ClassOf<zx::List<int32_t>>());
    // Starts from a non-null dummy that must not be dereferenced. Finding null afterwards proves
    // that the call wrote the variable.
    ZentrixException* exception = reinterpret_cast<ZentrixException*>(1);
    zentrix_runtime_object_init_exception(object, &exception);
    EXPECT_EQ(exception, nullptr);
    // A list that has its item storage shows that the constructor really ran.
    EXPECT_FALSE(static_cast<zx::List<int32_t>*>(object)->_items.IsNull());
    zentrix_runtime_object_init_exception(nullptr, &exception);
    EXPECT_EQ(exception, nullptr);
}

// Arguments arrive as objects and are fitted to the parameter types, or refused with a message
// that names both types.
TEST_F(ZentrixInvoke, ConvertArgsConvertsObjectsToParameterTypes)
{
    struct Case
    {
        const char* name;
        std::vector<ZentrixObject*> args;
        std::string result;    // ToString of the result, or the exception text
        bool throws;
    };
    // Smaller integers widen to int, and an int becomes a float, so Half of 3 gives 1.5. A null
    // for a value parameter counts as zero: 0 + 4 = 4. A float is refused for an int parameter
    // even when it holds a whole number such as 1.0, and a missing argument is an error, not a
    // zero.
    const Case cases[] = {
        {"Add", {zx::Box(int32_t(2)).GetObject(), zx::Box(int32_t(3)).GetObject()}, "5", false},
        {"Add", {zx::Box(uint8_t(2)).GetObject(), zx::Box(int16_t(3)).GetObject()}, "5", false},
        {"Half", {zx::Box(int32_t(3)).GetObject()}, "1.5", false},
        {"Half", {zx::Box(1.0f).GetObject()}, "0.5", false},
        {"Add", {nullptr, zx::Box(int32_t(4)).GetObject()}, "4", false},
        {"Greet", {zx::Str("Bo").GetObject()}, "hi Bo", false},
        {"Add", {zx::Box(1.0f).GetObject(), zx::Box(int32_t(1)).GetObject()},
         "Object of type 'System.Single' cannot be converted to type 'System.Int32'.", true},
        {"Greet", {zx::Box(int32_t(1)).GetObject()},
         "Object of type 'System.Int32' cannot be converted to type 'System.String'.", true},
        {"Add", {zx::Box(int32_t(1)).GetObject()}, "Parameter count mismatch.", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.result);
        ExpectConvertedCall(Find(c.name), m_Object.Get(), c.args, c.result, c.throws);
    }
}

TEST_F(ZentrixInvoke, ExceptionsByNameCarryTheirMessagesAndDefaults)
{
    ZentrixImage* corlib = zentrix_get_corlib();
    struct Case
    {
        const char* nameSpace;
        const char* name;
        const char* message;
        const char* expected;
    };
    // A null message selects the type's default text, while the literal string "(null)" is an
    // ordinary message and is kept as it stands. The default for System.Exception contains the
    // class name.
    const Case cases[] = {
        {"System", "NullReferenceException", "(null)", "(null)"},
        {"System", "NullReferenceException", nullptr, "Object reference not set to an instance of an object."},
        {"System", "ArgumentException", nullptr, "Value does not fall within the expected range."},
        {"System", "IndexOutOfRangeException", nullptr, "Index was outside the bounds of the array."},
        {"System", "InvalidOperationException", nullptr, "Operation is not valid due to the current state of the object."},
        {"System.Collections.Generic", "KeyNotFoundException", nullptr, "The given key was not present in the dictionary."},
        {"System.Security", "SecurityException", "denied", "denied"},
        {"System", "Exception", nullptr, "Exception of type 'System.Exception' was thrown."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZentrixException* e = zentrix_exception_from_name_msg(corlib, c.nameSpace, c.name, c.message);
        // Stops at the first row that yields nothing, because the exception is raised a few lines
        // further down.
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(ExceptionText(e), c.expected);
        try
        {
            zentrix_raise_exception(e);
        }
        catch (const zx::ScriptException& thrown)
        {
            // The handler receives the very object that was raised, not a copy of it.
            EXPECT_EQ(thrown.Get(), e);
        }
    }
    LogCapture capture;
    // The first name does not exist and the second is a class but not an exception. Both give null
    // and log the same complaint, hence the count of two.
    EXPECT_EQ(zentrix_exception_from_name_msg(corlib, "System", "NoSuchException", "x"), nullptr);
    EXPECT_EQ(zentrix_exception_from_name_msg(corlib, "System", "String", "x"), nullptr);
    EXPECT_EQ(capture.CountContaining("No exception class"), 2u);
}

TEST_F(ZentrixInvoke, ExceptionTextForms)
{
    try
    {
        zx::ThrowArgumentOutOfRange("index", "Index was out of range.");
    }
    catch (const zx::ScriptException& e)
    {
        // The parameter name is part of the message itself, on a line of its own, and not
        // something that ToString adds.
        EXPECT_EQ(e.Message(), "Index was out of range.\nParameter name: index");
        const std::string text = zx::ToUtf8(e.Get()->ToString());
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. Whatever follows the message, such as a stack trace, is left open.
        EXPECT_EQ(text.rfind("System.ArgumentOutOfRangeException: Index was out of range.\nParameter name: index", 0), 0u) << text;
    }
    // Neither exception is thrown, so the expected text has no trace lines and can be compared in
    // full. The inner one is converted to a base reference to fit the constructor.
    zx::Ref<zx::Exception> outer = zx::New<zx::Exception>(zx::Str("outer"), zx::Ref<zx::Exception>(zx::New<zx::FormatException>()));
    EXPECT_EQ(zx::ToUtf8(outer->ToString()),
              "System.Exception: outer ---> System.FormatException: One of the identified items was in an invalid format.\n"
              "  --- End of inner exception stack trace ---");
}

TEST_F(ZentrixInvoke, ConvertArgsWidensIntegersOnlyWhereNoValueIsLost)
{
    // A static local is initialised once per process, so the class is registered a single time
    // even if the test is repeated. The cast to void uses the variable, which would otherwise
    // bring a warning.
    static const bool s_Registered = [] {
        zx::RegisterClass<Widening, zx::Object>(zx::kGameImageName, "InvokeTest", "Widening");
        return true;
    }();
    (void)s_Registered;
    zx::Ref<Widening> target = zx::New<Widening>();
    struct Case
    {
        const char* name;
        ZentrixObject* arg;
        std::string result; // ToString of the result, or the exception text
        bool throws;
    };
    // The limits show which extension is used: 65535 and 4294967295 would both arrive as -1 if
    // sign-extended. The types decide, not the value, so an Int32 holding 5 is refused for UInt32
    // although 5 would fit. A signed 64-bit integer is accepted for a double.
    const Case cases[] = {
        // Widening keeps the value: a signed source is sign-extended, an unsigned or char one is not; a signed
        // source never widens to an unsigned type, nor any type to one of its own size.
        {"Long", zx::Box(int16_t(-3)).GetObject(), "-3", false},
        {"Long", zx::Box(int8_t(-128)).GetObject(), "-128", false},
        {"Long", zx::Box(uint16_t(65535)).GetObject(), "65535", false},
        {"Long", zx::Box(uint32_t(4294967295u)).GetObject(), "4294967295", false},
        {"Long", zx::Box(char16_t(u'A')).GetObject(), "65", false},
        {"Unsigned", zx::Box(uint16_t(7)).GetObject(), "7", false},
        {"Double", zx::Box(int64_t(-9)).GetObject(), "-9", false},
        {"Unsigned", zx::Box(int16_t(-1)).GetObject(),
         "Object of type 'System.Int16' cannot be converted to type 'System.UInt32'.", true},
        {"Unsigned", zx::Box(int8_t(-1)).GetObject(),
         "Object of type 'System.SByte' cannot be converted to type 'System.UInt32'.", true},
        {"Unsigned", zx::Box(int32_t(5)).GetObject(),
         "Object of type 'System.Int32' cannot be converted to type 'System.UInt32'.", true},
        {"Long", zx::Box(uint64_t(5)).GetObject(),
         "Object of type 'System.UInt64' cannot be converted to type 'System.Int64'.", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.result);
        // Looks the method up on Widening itself, because the fixture's Find searches the
        // TestScript class.
        ExpectConvertedCall(zx::ClassOf<Widening>()->FindMethod(c.name), target.Get(), {c.arg}, c.result, c.throws);
    }
}
