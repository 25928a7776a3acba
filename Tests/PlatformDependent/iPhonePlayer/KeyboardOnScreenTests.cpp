// The engine's keyboard request over the shell's keyboard functions: opening, reopening with the stored
// settings and an empty editor, ending, state without a shell, and the level load's hide step.
#include <gtest/gtest.h>

#include "PlatformDependent/iPhonePlayer/KeyboardOnScreen.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Tests/PlatformDependent/iPhonePlayer/EntryPointFixture.h"

namespace
{
// The recording functions capture nothing, so they share this list. It outlives each test and has
// to be cleared by whoever uses it.
std::vector<std::string>& KeyboardCalls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

// The entries are matched by position. The three that return a bool are active, done and canceled
// in that order, and only done is false, so swapping it with a neighbour shows in the tests.
const KeyboardFunctions kRecordingKeyboard = {
    [](unsigned type, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
       const char* placeholder) {
        // The four digits are autocorrection, multiline, secure and alert. A null text is written
        // as (none) to tell it from an empty one.
        KeyboardCalls().push_back("show " + std::to_string(type) + " " + std::to_string(autocorrection) +
                                  std::to_string(multiline) + std::to_string(secure) + std::to_string(alert) + " " +
                                  (text != nullptr ? "'" + std::string(text) + "'" : "(none)") + " " + placeholder);
    },
    [] { KeyboardCalls().push_back("hide"); },
    [](const char* text) { KeyboardCalls().push_back(std::string("set ") + text); },
    [](std::string* text) { *text = "typed"; },
    [] { return true; },
    [] { return false; },
    [] { return true; },
    [](bool hidden) { KeyboardCalls().push_back(hidden ? "input hidden" : "input shown"); },
};

class KeyboardOnScreenTest : public testing::Test
{
protected:
    void SetUp() override
    {
        KeyboardCalls().clear();
        SetKeyboardFunctions(&kRecordingKeyboard);
    }
    void TearDown() override { SetKeyboardFunctions(nullptr); }
};

TEST_F(KeyboardOnScreenTest, ReopeningKeepsTheSettingsAndStartsEmpty)
{
    // The constructor itself shows the keyboard, so the first "show" is recorded without a call to
    // setActive.
    KeyboardOnScreen keyboard("abc", 7, true, false, true, false, "e-mail");
    keyboard.setActive(false);
    keyboard.setActive(true);
    keyboard.setText("x");
    KeyboardOnScreen::setInputHidden(true);
    // Both shows carry type 7 and 1010, so the settings were kept; the second has no text, so
    // "abc" was not.
    EXPECT_EQ(KeyboardCalls(), (std::vector<std::string>{"show 7 1010 'abc' e-mail", "hide", "show 7 1010 (none) e-mail",
                                                         "set x", "input hidden"}));
    // The text comes from the shell each time, neither from "abc" nor from the "x" just set.
    EXPECT_EQ(keyboard.getText(), "typed");
    EXPECT_TRUE(keyboard.isActive() && keyboard.wasCanceled());
    EXPECT_FALSE(keyboard.isDone());
}

TEST_F(KeyboardOnScreenTest, WithoutAShellKeyboardNothingShowsAndEverythingReadsFalse)
{
    // Takes away the table SetUp installed. The calls below then have nothing to forward to and
    // must still return.
    SetKeyboardFunctions(nullptr);
    KeyboardOnScreen keyboard("abc", 0, true, false, false, false, "");
    keyboard.setActive(true);
    KeyboardOnScreen::Hide();
    EXPECT_EQ(keyboard.getText(), "");
    EXPECT_FALSE(keyboard.isActive() || keyboard.isDone() || keyboard.wasCanceled());
    EXPECT_TRUE(KeyboardCalls().empty());
}

// The alias gives the test its own suite name and brings the registered engine modules, which the
// engine step below needs.
typedef EntryPointFixture KeyboardLevelLoadTest;

TEST_F(KeyboardLevelLoadTest, LoadingALevelHidesTheKeyboard)
{
    // This fixture does not clear the shared list, so entries from the tests above could still be
    // in it.
    KeyboardCalls().clear();
    SetKeyboardFunctions(&kRecordingKeyboard);
    // The player's services module fills the level load's keyboard step.
    RunEngineStep(kEngineStepHideKeyboard);
    SetKeyboardFunctions(nullptr);
    EXPECT_EQ(KeyboardCalls(), std::vector<std::string>{"hide"});
}
} // namespace
