// Time and Random from script: the calls resolve, the time scale guards its range, a seeded generator
// gives the sequence an independent implementation of the xorshift computes, and the integer range
// handles equal and reversed ends.
#include <gtest/gtest.h>

#include "Platform/Zentrix/InternalCalls.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using api::Random;
using api::Time;

// Calls Time and Random through the script API and compares the answers with the native time
// manager or with fixed numbers. The fixture registers the internal calls after the base set-up.
// Script steps report through the static list returned here, since the host creates the recorder
// object and the test reads the list afterwards. The list outlives a test, so its user clears it
// before running a frame. The random generator also keeps its state between calls, so the tests
// seed it before relying on a sequence.
std::vector<std::string>& SteppedDeltas()
{
    static std::vector<std::string> s_Deltas;
    return s_Deltas;
}

// Notes the delta time each of its steps sees.
class DeltaRecorder : public api::DuruZizezodov
{
public:
    // std::to_string prints six decimals, so a step of 0.125 is recorded as "fixed 0.125000".
    void FixedUpdate() { SteppedDeltas().push_back("fixed " + std::to_string(Time::get_deltaTime())); }
    void Update() { SteppedDeltas().push_back("update " + std::to_string(Time::get_deltaTime())); }
};

class TimeRandomTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        RegisterAllInternalCalls();
    }
};

TEST_F(TimeRandomTest, EveryCallResolves)
{
    // The parameter list is part of each name looked up. The integer range is listed as
    // RandomRangeInt, while the tests below call it as an overload of Range.
    const char* names[] = {
        "VeltoEngine.Time::get_time()",
        "VeltoEngine.Time::get_deltaTime()",
        "VeltoEngine.Time::get_unscaledTime()",
        "VeltoEngine.Time::get_unscaledDeltaTime()",
        "VeltoEngine.Time::get_fixedDeltaTime()",
        "VeltoEngine.Time::get_timeScale()",
        "VeltoEngine.Time::set_timeScale(System.Single)",
        "VeltoEngine.Time::get_frameCount()",
        "VeltoEngine.Time::get_realtimeSinceStartup()",
        "VeltoEngine.Random::set_seed(System.Int32)",
        "VeltoEngine.Random::get_value()",
        "VeltoEngine.Random::Range(System.Single,System.Single)",
        "VeltoEngine.Random::RandomRangeInt(System.Int32,System.Int32)",
        "VeltoEngine.Random::get_insideUnitSphere()",
    };
    for (const char* name : names)
        EXPECT_NE(nullptr, zx::ResolveInternalCall(name)) << name;
}

TEST_F(TimeRandomTest, TimeScaleOutsideZeroToHundredLogsAndKeepsTheScale)
{
    const float original = Time::get_timeScale();
    struct Case
    {
        // Both ends of the range are accepted. NaN needs its own case because it compares false
        // with everything, so a test for "below 0 or above 100" would let it pass.
        float value;
        bool taken;
    } cases[] = {{0.0f, true}, {100.0f, true}, {150.0f, false}, {-0.5f, false}, {std::nanf(""), false}};
    for (const Case& c : cases)
    {
        // Starts each case from 0.5, a value none of the cases uses, so a kept scale cannot be
        // mistaken for a taken one: 150 must leave 0.5 in place.
        Time::set_timeScale(0.5f);
        LogCapture log;
        Time::set_timeScale(c.value);
        const bool logged = log.Contains("Time.timeScale is out of range. Needs to be between 0 and 100.");
        EXPECT_EQ(!c.taken, logged) << c.value;
        EXPECT_EQ(c.taken ? c.value : 0.5f, Time::get_timeScale()) << c.value;
    }
    // The scale belongs to the time manager rather than to this test, so it is put back.
    Time::set_timeScale(original);
}

TEST_F(TimeRandomTest, TheGettersReadTheTimeManager)
{
    RunFrames(3);
    EXPECT_EQ(m_Time->GetFrameCount(), Time::get_frameCount());
    EXPECT_EQ(m_Time->GetFixedDeltaTime(), Time::get_fixedDeltaTime());
    EXPECT_EQ(m_Time->GetDeltaTime(), Time::get_deltaTime());
    // The manager's value is narrowed to float first, which allows an exact comparison with the
    // script value.
    EXPECT_EQ(float(m_Time->GetCurTime()), Time::get_time());
    EXPECT_EQ(float(m_Time->GetUnscaledDeltaTime()), Time::get_unscaledDeltaTime());
}

TEST_F(TimeRandomTest, DeltaTimeInsideFixedUpdateIsTheFixedStep)
{
    // The class registration outlasts the test, so the flag prevents a second one when the test is
    // repeated in the same process.
    static bool s_Registered = false;
    if (!s_Registered)
        zx::RegisterClass<DeltaRecorder, api::DuruZizezodov>(zx::kGameImageName, "ApiTest", "DeltaRecorder");
    s_Registered = true;
    // 0.125 and 0.25 are exact in binary, so exactly two steps fit the frame with no rounding
    // remainder.
    m_Time->SetFixedDeltaTime(0.125f);
    AddScriptObject("recorder", ApiTestClass("DeltaRecorder"));
    SteppedDeltas().clear();
    RunFrames(1);
    // A quarter-second frame makes two fixed steps of an eighth.
    EXPECT_EQ((std::vector<std::string>{"fixed 0.125000", "fixed 0.125000", "update 0.250000"}), SteppedDeltas());
}

TEST_F(TimeRandomTest, ASeededSequenceMatchesTheReferenceGenerator)
{
    // Computed by a separate Python implementation of the generator for seed 42.
    for (int run = 0; run < 2; ++run)
    {
        // Seeding again in the second run must restart the whole sequence. The order of the calls
        // below is part of the expectation, because they draw from one state.
        Random::set_seed(42);
        EXPECT_FLOAT_EQ(0.000857710955f, Random::get_value());
        EXPECT_FLOAT_EQ(3.74673653f, Random::Range(2.0f, 5.0f));
        EXPECT_EQ(5, Random::Range(0, 10));
        EXPECT_EQ(3, Random::Range(10, 0));
        const api::Vector3 p = Random::get_insideUnitSphere();
        EXPECT_NEAR(-0.465775043f, p.x, 1e-6f);
        EXPECT_NEAR(0.581157088f, p.y, 1e-6f);
        EXPECT_NEAR(0.340011537f, p.z, 1e-6f);
        // Also shows that the sphere point used up the expected number of draws; one more or fewer
        // would shift this value.
        EXPECT_FLOAT_EQ(0.457028449f, Random::get_value());
    }
}

TEST_F(TimeRandomTest, IntegerRangeEdges)
{
    Random::set_seed(7);
    for (int i = 0; i < 200; ++i)
    {
        // The second end is excluded, so 0 is the one possible result. In the reversed call below
        // the same rule leaves 1 to 10: the first end, 10, can occur and 0 cannot.
        EXPECT_EQ(0, Random::Range(0, 1));
        const int reversed = Random::Range(10, 0);
        EXPECT_GE(reversed, 1);
        EXPECT_LE(reversed, 10);
        const api::Vector3 p = Random::get_insideUnitSphere();
        // The squared length may pass 1 slightly through rounding, hence the small margin.
        EXPECT_LE(p.x * p.x + p.y * p.y + p.z * p.z, 1.0f + 1e-5f);
    }
    // An equal range returns its end without drawing.
    Random::set_seed(42);
    EXPECT_EQ(5, Random::Range(5, 5));
    // The first value of seed 42, as in the sequence test, which proves that the equal range left
    // the state alone.
    EXPECT_FLOAT_EQ(0.000857710955f, Random::get_value());
    EXPECT_EQ(2.0f, Random::Range(2.0f, 2.0f));
}

TEST_F(TimeRandomTest, TheShortSmoothDampFormsStepByDeltaTime)
{
    RunFrames(2);
    const float dt = Time::get_deltaTime();
    // The velocity is passed by reference and updated, so the two forms need their own copies
    // starting from the same value.
    float v1 = 0.0f, v2 = 0.0f;
    EXPECT_EQ(api::Mathf::SmoothDamp(0.0f, 10.0f, v1, 0.3f, api::Mathf::Infinity, dt),
              api::Mathf::SmoothDamp(0.0f, 10.0f, v2, 0.3f));
    EXPECT_EQ(v1, v2);
    float a1 = 0.0f, a2 = 0.0f;
    // From 350 to 10 degrees the short way is 20 degrees up through 360, not 340 down.
    EXPECT_EQ(api::Mathf::SmoothDampAngle(350.0f, 10.0f, a1, 0.3f, 5.0f, dt),
              api::Mathf::SmoothDampAngle(350.0f, 10.0f, a2, 0.3f, 5.0f));
}
} // namespace
