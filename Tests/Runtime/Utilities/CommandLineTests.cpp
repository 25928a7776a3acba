// Command-line switches and their values.
#include <gtest/gtest.h>

#include "Runtime/Utilities/CommandLine.h"

namespace
{
class CommandLineTest : public testing::Test
{
protected:
    // The argument array is kept by pointer and belongs to the test's stack frame, so it must be
    // dropped before the next test runs.
    void TearDown() override { SetupArgv(0, nullptr); }
};

TEST_F(CommandLineTest, SwitchesAndValues)
{
    const char* argv[] = {"program", "-x", "1", "2", "-y", "3", "-X", "9", "-empty", "-Last", "v"};
    SetupArgv(11, argv);
    EXPECT_EQ(GetArgc(), 11);
    // The very same pointer comes back: nothing is copied, and the array has to outlive its use.
    EXPECT_EQ(GetArgv(), argv);

    const struct
    {
        const char* name;
        bool present;
        std::vector<std::string> values;
    } cases[] = {
        {"x", true, {"1", "2"}}, // the first occurrence only; -X is not looked at
        {"y", true, {"3"}},
        {"empty", true, {}},
        {"last", true, {"v"}},
        {"LAST", true, {"v"}},
        {"z", false, {}},
        {"", false, {}},
        {"program", false, {}}, // the program path is examined but is no switch
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HasARGV(c.name), c.present);
        EXPECT_EQ(GetValuesForARGV(c.name), c.values);
        // An absent switch and one without values both give an empty string, so only HasARGV tells
        // them apart.
        EXPECT_EQ(GetFirstValueForARGV(c.name), c.values.empty() ? "" : c.values.front());
    }
    EXPECT_TRUE(IsHumanControllingUs());
}

TEST_F(CommandLineTest, BatchModeOrAutomatedMeansNoHuman)
{
    // Relies on the teardown of the test before having cleared the arguments.
    EXPECT_TRUE(IsHumanControllingUs());
    EXPECT_EQ(GetArgc(), 0);
    EXPECT_EQ(GetArgv(), nullptr);

    const char* batch[] = {"program", "-BatchMode"};
    SetupArgv(2, batch);
    EXPECT_FALSE(IsHumanControllingUs());

    const char* automated[] = {"-automated"}; // the first argument is examined too
    SetupArgv(1, automated);
    EXPECT_FALSE(IsHumanControllingUs());

    // A missing dash or a doubled one makes it a different word, so neither argument counts.
    const char* neither[] = {"program", "batchmode", "--automated"};
    SetupArgv(3, neither);
    EXPECT_TRUE(IsHumanControllingUs());
}
} // namespace
