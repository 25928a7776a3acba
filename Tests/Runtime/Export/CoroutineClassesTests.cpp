// The yield instructions and `SetupCoroutine`, the late-bound call the engine makes by method name.
#include <gtest/gtest.h>

#include "Runtime/Export/ScriptApi/CoroutineClasses.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"

namespace
{
using Calls = std::vector<std::string>;

class CoroutineClassesTest : public ScriptApiFixture
{
};

TEST_F(CoroutineClassesTest, WaitForSecondsKeepsItsValueUnchecked)
{
    for (float seconds : {-1.0f, 0.0f, 2.5f})
        EXPECT_EQ(seconds, zx::New<api::WaitForSeconds>(seconds)->m_Seconds);
}

TEST_F(CoroutineClassesTest, InvokeMemberCallsWithNoArgumentForANullVariableAndConvertsOne)
{
    zx::Ref<apitest::Listener> script = ListenerOf(AddListener(MakeGameObject("Target")));
    TakeCalls();
    api::SetupCoroutine::InvokeMember(script, zx::Str("Ping"), nullptr);
    api::SetupCoroutine::InvokeMember(script, zx::Str("Take"), zx::Box(int32_t(4)));
    EXPECT_EQ((Calls{"Target:Ping", "Target:Take 4.000000"}), TakeCalls());

    // Take needs its argument: a null variable finds no method without parameters.
    EXPECT_EQ("System.MissingMethodException: Method 'ApiTest.Listener.Take' not found.",
              ScriptExceptionOf([&] { api::SetupCoroutine::InvokeMember(script, zx::Str("Take"), nullptr); }));
    EXPECT_NE("none", ScriptExceptionOf([&] { api::SetupCoroutine::InvokeMember(script, zx::Str("Take"), zx::Str("x")); }));
    EXPECT_EQ("System.NullReferenceException: Object reference not set to an instance of an object.",
              ScriptExceptionOf([&] { api::SetupCoroutine::InvokeMember(nullptr, zx::Str("Ping"), nullptr); }));
    // The method's own result comes back: an enumerator for a coroutine method.
    zx::Ref<zx::Object> routine = api::SetupCoroutine::InvokeMember(script, zx::Str("Twice"), nullptr);
    EXPECT_FALSE(zx::As<zx::IEnumerator>(routine).IsNull());
}
} // namespace
