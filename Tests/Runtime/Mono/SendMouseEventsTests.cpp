// The player loop's mouse-event step reaching the script side through the script host's own slot.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Misc/Player/PlayerLoop.h"
#include "Runtime/Misc/Settings/BuildSettings.h"
#include "Tests/Runtime/Mono/ScriptHostFixture.h"

namespace
{
// Kept at file level because the recorder is a plain function with no fixture to reach. SetUp
// empties it, so one test's calls don't count in the next.
std::vector<std::pair<int32_t, int32_t>> s_MouseCalls;

// Stands in for the script body of SendMouseEvents.DoSendMouseEvents (two ints).
zx::Object* RecordMouseCall(const zx::Method&, void*, void** args)
{
    // Each slot of args points at the argument's value, hence the cast and dereference.
    s_MouseCalls.emplace_back(*static_cast<int32_t*>(args[0]), *static_cast<int32_t*>(args[1]));
    return nullptr;
}

class SendMouseEventsTest : public ScriptHostFixture
{
protected:
    void SetUp() override
    {
        ScriptHostFixture::SetUp();
        s_MouseCalls.clear();
        zx::Method* method = m_Manager->GetCommonClasses().doSendMouseEvents.method;
        // A failed assertion leaves SetUp here, before the invoker is saved or replaced.
        ASSERT_NE(method, nullptr);
        m_SavedInvoker = method->invoker;
        method->invoker = &RecordMouseCall;
        m_Settings = Create<BuildSettings>();
        SetManagerPtrInContext(kBuildSettings, m_Settings);
        RegisterEngineModules();
        ResetPlayerLoopState();
        SetGfxDevice(&m_Device);
    }
    // The base TearDown comes last because m_Manager is still needed to put the invoker back. The
    // device is a fixture member, so the global pointer to it is cleared before the fixture goes
    // away.
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        ResetPlayerLoopState();
        SetManagerPtrInContext(kBuildSettings, nullptr);
        // The method can be null if SetUp stopped at its assertion.
        if (zx::Method* method = m_Manager->GetCommonClasses().doSendMouseEvents.method)
            method->invoker = m_SavedInvoker;
        ScriptHostFixture::TearDown();
    }

    NullGfxDevice m_Device;
    BuildSettings* m_Settings = nullptr;
    zx::Invoker m_SavedInvoker = nullptr;
};
} // namespace

TEST_F(SendMouseEventsTest, EachPassSendsTheMouseToScriptsWhenTheBuildUsesMouseEvents)
{
    // The pass with the flag off comes first, so both recorded calls must stem from the two later
    // passes, one call each.
    m_Settings->usesOnMouseEvents = false;
    EXPECT_TRUE(PlayerLoop());
    EXPECT_TRUE(s_MouseCalls.empty());

    m_Settings->usesOnMouseEvents = true;
    EXPECT_TRUE(PlayerLoop());
    EXPECT_TRUE(PlayerLoop());
    // No immediate-mode GUI took the mouse; the second argument is always 1.
    EXPECT_EQ(s_MouseCalls, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {0, 1}}));
}
