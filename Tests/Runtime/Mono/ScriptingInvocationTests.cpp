// Prepared script calls: arguments of every kind, results, and exceptions caught and logged with the
// script stack trace.
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Tests/Runtime/Mono/ScriptHostFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// What the logging service handed to its callback.
struct LoggedEntry
{
    std::string message;
    std::string stripped;
    LogType type;
};
// The callback is a plain function without a context argument, so its results go through this
// list; SetUp empties it before each test.
std::vector<LoggedEntry> g_Logged;
void RecordLog(const std::string& message, const std::string& stripped, LogType type)
{
    g_Logged.push_back({message, stripped, type});
}
} // namespace

// Adds a log recorder and a fixed project folder to the script host, so a test can compare both
// the result of a call and the exact entry it leaves in the log.
class ScriptingInvocationTest : public ScriptHostFixture
{
protected:
    void SetUp() override
    {
        ScriptHostFixture::SetUp();
        g_Logged.clear();
        RegisterLogCallback(&RecordLog, false);
        // Set after the base set-up. Traces below this folder then print as "Assets/...", which
        // the expected text with Thrower.cs:42 relies on.
        api::StackTraceUtility::projectFolder = zx::Str("/home/dev/arcade/");
    }
    void TearDown() override
    {
        RegisterLogCallback(nullptr, false);
        ScriptHostFixture::TearDown();
    }
    ScriptingMethodZentrix ThrowerMethod(const char* name) { return Scripting::GetMethod("", "Arcade", "Thrower", name); }
};

TEST_F(ScriptingInvocationTest, PassesEveryArgumentKindAndReturnsTheResult)
{
    ScriptingInvocation invocation("Assembly-CSharp.dll", "Arcade", "Thrower", "Record");
    ASSERT_TRUE(invocation.method.IsValid());
    ScriptingObjectPtr target = scripting_object_new(GameClass("Arcade", "BaseActor"));
    zx::Ref<zx::Array<int32_t>> numbers = zx::Array<int32_t>::New(4);
    // Arguments are positional. The order of these calls has to follow Record's parameters: Int32,
    // Boolean, Single, Object, Int32[].
    invocation.arguments.AddInt(-12);
    invocation.arguments.AddBoolean(true);
    invocation.arguments.AddFloat(2.5f);
    invocation.arguments.AddObject(target);
    invocation.arguments.AddArray(reinterpret_cast<ScriptingArrayPtr>(numbers.GetObject()));
    EXPECT_TRUE(invocation.Check());
    // Opened just before the call, so the count of 0 at the end covers the invocation and nothing
    // from the preparation.
    LogCapture cap;
    ScriptingObjectPtr result = invocation.InvokeChecked();
    EXPECT_EQ(scripting_cpp_string_for(reinterpret_cast<ScriptingStringPtr>(result)), "recorded");
    const hosttest::Recorded& r = hosttest::LastRecord();
    // Record is a script method that notes what it received, so these checks compare the values
    // after the whole trip through the argument list and the call.
    EXPECT_EQ(r.i, -12);
    EXPECT_TRUE(r.b);
    EXPECT_FLOAT_EQ(r.f, 2.5f);
    EXPECT_EQ(r.object, target);
    EXPECT_EQ(r.arrayLength, 4);
    EXPECT_EQ(cap.Count(), 0u);
}

TEST_F(ScriptingInvocationTest, StringAndStructArgumentsAreHandedOnAsPointers)
{
    ScriptingArguments args;
    int32_t value = 9;
    args.AddString("hi");
    // A null string still takes up a position. Skipping it would shift every later argument by
    // one, and the count below would be 2 instead of 3.
    args.AddString(nullptr);
    // The list keeps the address itself, as the pointer check below shows, so the struct must stay
    // alive until the call has been made.
    args.AddStruct(&value);
    EXPECT_EQ(args.GetCount(), 3);
    EXPECT_EQ(scripting_cpp_string_for(static_cast<ScriptingStringPtr>(args.InArgs()[0])), "hi");
    EXPECT_EQ(args.InArgs()[1], nullptr);
    EXPECT_EQ(args.InArgs()[2], &value);
    // The kind is stored under the same index as the argument.
    EXPECT_EQ(args.kinds[0], ScriptingArguments::kString);
    EXPECT_EQ(args.kinds[2], ScriptingArguments::kStruct);
}

TEST_F(ScriptingInvocationTest, ThrowingMethodIsLoggedOnceWithItsStackTrace)
{
    ScriptingInvocation invocation(ThrowerMethod("Explode"));
    invocation.arguments.AddInt(1);
    invocation.arguments.AddFloat(0.5f);
    invocation.contextInstanceID = 55;
    ScriptingExceptionPtr e = nullptr;
    // The exception comes back in two places, through the out parameter and in the invocation's
    // own field, while the result is null.
    EXPECT_EQ(invocation.Invoke(&e), nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(invocation.exception, e);
    ASSERT_EQ(g_Logged.size(), 1u);
    EXPECT_EQ(g_Logged[0].type, LogType_Exception);
    EXPECT_EQ(g_Logged[0].message, "ArgumentException: bad throw");
    EXPECT_EQ(g_Logged[0].stripped, "Arcade.Thrower.Explode (Int32, Single) (at Assets/Scripts/Thrower.cs:42)\n");

    // With logging off the same call writes nothing but still reports the exception.
    g_Logged.clear();
    invocation.logException = false;
    // The field still holds the exception of the first call. Without the reset the check below
    // would pass even if the second call stored nothing.
    invocation.exception = nullptr;
    EXPECT_EQ(invocation.Invoke(), nullptr);
    EXPECT_NE(invocation.exception, nullptr);
    EXPECT_TRUE(g_Logged.empty());
}

TEST_F(ScriptingInvocationTest, BooleanResults)
{
    ScriptingInvocation ready(ThrowerMethod("IsReady"));
    EXPECT_TRUE(ready.Invoke<bool>());
    ScriptingInvocation failing(ThrowerMethod("FailReady"));
    failing.logException = false;
    ScriptingExceptionPtr e = nullptr;
    // An exception gives false, the same value as a method that returned false; the out parameter
    // is what tells the two apart.
    EXPECT_FALSE(failing.Invoke<bool>(&e));
    EXPECT_NE(e, nullptr);
}

TEST_F(ScriptingInvocationTest, ArgumentCountsAgainstTheMethod)
{
    // Two arguments for a method of one parameter: the second is dropped.
    ScriptingInvocation single(GameClass("Arcade", "Thrower"), "Single");
    single.object = scripting_object_new(GameClass("Arcade", "Thrower"));
    single.arguments.AddInt(1);
    single.arguments.AddInt(2);
    // A surplus argument fails the check, so the adjustment has to come before a checked call.
    EXPECT_FALSE(single.Check());
    single.AdjustArgumentsToMatchMethod();
    EXPECT_EQ(single.arguments.GetCount(), 1);
    EXPECT_TRUE(single.Check());

    // Two arguments for a method of five: both kept, the checked call calls nothing.
    ScriptingInvocation record(ThrowerMethod("Record"));
    record.arguments.AddInt(3);
    record.arguments.AddInt(4);
    // The return value is the number of parameters the method takes, 5, and not the number of
    // arguments held. Surplus arguments are cut, but missing ones are not filled in, so the count
    // stays at 2.
    EXPECT_EQ(record.arguments.AdjustArgumentsToMatchMethod(record.method), 5);
    EXPECT_EQ(record.arguments.GetCount(), 2);
    // Copied by value before the call, so that an unchanged counter proves the script method did
    // not run.
    const int calls = hosttest::LastRecord().calls;
    EXPECT_EQ(record.InvokeChecked(), nullptr);
    EXPECT_EQ(hosttest::LastRecord().calls, calls);
}

TEST_F(ScriptingInvocationTest, MethodLookupsByName)
{
    LogCapture cap;
    // A missing class and a null class both give the null method, and neither writes to the log;
    // reporting a failed lookup is left to the caller.
    EXPECT_EQ(Scripting::GetMethod("", "Arcade", "NoSuchClass", "Tick"), ScriptingMethodZentrix::Null);
    EXPECT_EQ(Scripting::GetMethodWithSearchOptions(nullptr, "Tick", 0), ScriptingMethodZentrix::Null);
    EXPECT_EQ(cap.Count(), 0u);

    // Every matching method as "Class.Name/parameters", the class's own first.
    const auto listed = [&](int filter) {
        std::vector<ScriptingMethodZentrix> found;
        GetScriptingMethodRegistry().AllMethodsIn(GameClass("Arcade", "DerivedActor"), found, filter);
        std::vector<std::string> names;
        for (ScriptingMethodZentrix m : found)
            names.push_back(m.method->parent->m_Name + "." + scripting_method_get_name(m) + "/" +
                            std::to_string(scripting_method_get_argument_count(m)));
        return names;
    };
    using Names = std::vector<std::string>;
    using namespace ScriptingMethodFiltering;
    // Convert appears twice because the listing returns both one-parameter declarations, whereas
    // the lookup by name picks the inflated one.
    const Names derivedOwn = {"DerivedActor.Tick/1", "DerivedActor..ctor/0", "DerivedActor.Convert/1", "DerivedActor.Convert/1"};
    // Unlike the lookup by name, the listing does not hide anything: BaseActor.Tick stays in
    // although DerivedActor declares its own Tick. The 4 own methods and 9 inherited ones make 13.
    Names all = derivedOwn;
    for (const char* m : {"BaseActor.Tick/0", "BaseActor.OnlyInBase/0", "BaseActor.Make/0", "BaseActor..ctor/0",
                          "Object.Equals/1", "Object.GetHashCode/0", "Object.ToString/0", "Object.GetType/0", "Object..ctor/0"})
        all.push_back(m);
    struct Case
    {
        int filter;
        Names expected;
    };
    // The parameterless filter removes Tick/1, both Convert/1 and Equals/1, so 13 become 9. The
    // last row is empty because the one static method, Make, belongs to the base class.
    const Case cases[] = {
        {0, all},
        {kSearchDeclaredOnly, derivedOwn},
        {kSearchDeclaredOnly | kSearchParameterless, {"DerivedActor..ctor/0"}},
        {kSearchParameterless,
         {"DerivedActor..ctor/0", "BaseActor.Tick/0", "BaseActor.OnlyInBase/0", "BaseActor.Make/0", "BaseActor..ctor/0",
          "Object.GetHashCode/0", "Object.ToString/0", "Object.GetType/0", "Object..ctor/0"}},
        {kSearchStaticMethods, {"BaseActor.Make/0"}},
        {kSearchStaticMethods | kSearchDeclaredOnly, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listed(c.filter), c.expected) << "filter " << c.filter;
}
