// The small script utilities and the engine's exception, called as scripts call them: by name,
// through the script runtime.
#include "Platform/Zentrix/Serialization.h"
#include "Platform/Zentrix/SystemType.h"
#include "Runtime/Export/ScriptApi/ScriptUtilities.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Tests/Runtime/Mono/ScriptHostFixture.h"

namespace
{
using Objects = zx::Array<zx::Ref<zx::Object>>;

// The constructor of `klass` whose first parameter is of class `first`.
ZentrixMethod* ConstructorTaking(ScriptingClassPtr klass, const char* first)
{
    void* it = nullptr;
    while (ZentrixMethod* m = zentrix_class_get_methods(klass, &it))
        if (std::string(zentrix_method_get_name(m)) == ".ctor" && zentrix_method_get_param_count(m) == 2 &&
            zentrix_class_from_type(zentrix_method_get_param(m, 0))->m_Name == first)
            return m;
    return nullptr;
}
} // namespace

class ScriptUtilitiesTest : public ScriptHostFixture
{
protected:
    // Calls `name` on `target` (null for a static method) with the given arguments; the script
    // exception, if any, lands in `m_Exception`.
    ScriptingObjectPtr Call(ScriptingClassPtr klass, const char* name, ScriptingObjectPtr target,
                            std::initializer_list<ScriptingObjectPtr> objects)
    {
        ScriptingInvocation invocation(klass, name);
        EXPECT_TRUE(invocation.method.IsValid()) << name;
        invocation.object = target;
        invocation.logException = false;
        for (ScriptingObjectPtr o : objects)
            invocation.arguments.AddObject(o);
        m_Exception = nullptr;
        return invocation.Invoke(&m_Exception);
    }
    ScriptingExceptionPtr m_Exception = nullptr;
};

TEST_F(ScriptUtilitiesTest, VeltoStringFormatUsesTheRuntimesCompositeFormatting)
{
    ScriptingClassPtr veltoString = EngineClass("VeltoString");
    ASSERT_NE(veltoString, nullptr);
    zx::Ref<Objects> args = Objects::From({zx::Box(int32_t(1)), zx::Str("a")});
    ScriptingObjectPtr text = Call(veltoString, "Format", nullptr, {zx::Str("{0}-{1}").GetObject(), args.GetObject()});
    ASSERT_EQ(m_Exception, nullptr);
    EXPECT_EQ(scripting_cpp_string_for(static_cast<ScriptingStringPtr>(text)), "1-a");
    text = Call(veltoString, "Format", nullptr, {zx::Str("{0:F2}|{0,6:F1}|{{}}").GetObject(), Objects::From({zx::Box(2.345f)}).GetObject()});
    EXPECT_EQ(scripting_cpp_string_for(static_cast<ScriptingStringPtr>(text)), "2.35|   2.3|{}");

    struct Case
    {
        const char* format;
        zx::Object* args;
        const char* error;
    };
    const Case failures[] = {
        {"{2}", args.GetObject(), "System.FormatException"},
        {"{0", args.GetObject(), "System.FormatException"},
        {nullptr, args.GetObject(), "System.ArgumentNullException"},
        {"{0}", nullptr, "System.ArgumentNullException"},
    };
    for (const Case& c : failures)
    {
        Call(veltoString, "Format", nullptr, {c.format ? zx::Str(c.format).GetObject() : nullptr, c.args});
        ASSERT_NE(m_Exception, nullptr) << (c.format ? c.format : "null");
        EXPECT_EQ(m_Exception->GetClass()->FullName(), c.error);
    }
}

TEST_F(ScriptUtilitiesTest, GenericStackPushesAndPopsObjectsLastInFirstOut)
{
    ScriptingClassPtr klass = zentrix_class_from_name(EngineImage(), "VeltoEngineInternal", "GenericStack");
    ASSERT_NE(klass, nullptr);
    EXPECT_EQ(klass->m_Parent->FullName(), "System.Collections.Stack");
    ScriptingObjectPtr stack = scripting_object_new(klass);
    ScriptingExceptionPtr e = nullptr;
    zentrix_runtime_object_init_exception(stack, &e);
    ASSERT_EQ(e, nullptr);

    ScriptingObjectPtr items[] = {zx::Str("scroll").GetObject(), zx::Box(int32_t(7)).GetObject(), stack};
    for (ScriptingObjectPtr item : items)
        Call(klass, "Push", stack, {item});
    EXPECT_EQ(zx::Unbox<int32_t>(Call(klass, "get_Count", stack, {})), 3);
    EXPECT_EQ(Call(klass, "Peek", stack, {}), stack);
    for (int i = 2; i >= 0; --i)
        EXPECT_EQ(Call(klass, "Pop", stack, {}), items[i]) << i;
    Call(klass, "Pop", stack, {});
    ASSERT_NE(m_Exception, nullptr);
    EXPECT_EQ(zx::ToUtf8(static_cast<zx::Exception*>(m_Exception)->GetMessage()), "Stack empty.");
}

TEST_F(ScriptUtilitiesTest, VeltoExceptionKeepsTheBasesResultCodeWhenDeserialized)
{
    ScriptingClassPtr klass = EngineClass("VeltoException");
    ASSERT_NE(klass, nullptr);
    // State stored by another exception type, with that type's result code.
    zx::Ref<zx::ArgumentException> stored = zx::New<zx::ArgumentException>(zx::Str("stored text"));
    stored->_HResult = -2147024809;
    zx::Ref<zx::SerializationInfo> info =
        zx::New<zx::SerializationInfo>(zx::Ref<zx::Object>(zx::SystemType::For(klass)));
    stored->GetObjectData(info, zx::StreamingContext{});

    ZentrixMethod* ctor = ConstructorTaking(klass, "SerializationInfo");
    ASSERT_NE(ctor, nullptr);
    ScriptingObjectPtr made = scripting_object_new(klass);
    zx::StreamingContext context{};
    void* args[] = {info.GetObject(), &context};
    ScriptingExceptionPtr e = nullptr;
    zentrix_runtime_invoke(ctor, made, args, &e);
    ASSERT_EQ(e, nullptr);
    zx::Exception* exception = static_cast<zx::Exception*>(made);
    EXPECT_EQ(exception->GetHResult(), -2147024809);
    EXPECT_EQ(zx::ToUtf8(exception->GetMessage()), "stored text");

    // Every other constructor, and native code raising it by name, set the engine's own code.
    ScriptingObjectPtr plain = scripting_object_new(klass);
    zentrix_runtime_object_init_exception(plain, &e);
    EXPECT_EQ(static_cast<zx::Exception*>(plain)->GetHResult(), api::VeltoException::kResult);
    EXPECT_EQ(zx::ToUtf8(static_cast<zx::Exception*>(plain)->GetMessage()), "A Velto Runtime error occurred!");
    zx::Exception* raised = static_cast<zx::Exception*>(
        zentrix_exception_from_name_msg(EngineImage(), "VeltoEngine", "VeltoException", "engine says no"));
    EXPECT_EQ(raised->GetHResult(), api::VeltoException::kResult);
    EXPECT_EQ(zx::ToUtf8(raised->GetMessage()), "engine says no");
}
