// TouchScreenKeyboard from script: opening shows the shell keyboard with the settings, the state members
// answer for it, reopening through `active`, and a destroyed object reads empty and false.
#include <gtest/gtest.h>

#include "PlatformDependent/iPhonePlayer/KeyboardOnScreen.h"
#include "PlatformDependent/iPhonePlayer/ScriptApi/TouchScreenKeyboard.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"

namespace
{
using api::TouchScreenKeyboard;
using api::TouchScreenKeyboardType;

// Replaces the on-screen keyboard with a table of small functions. Those that act on the keyboard
// append a line to this shared log, and those that query it return fixed answers. The fixture
// clears the log and installs the table for each test, then removes it before the base class tears
// down. The test opens, reopens and destroys a keyboard object and compares the log with the calls
// expected.
std::vector<std::string>& ScriptKeyboardCalls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

// Entries are matched to fields by position. Of the three query functions only the middle one
// returns true, so a misplaced entry would show as a wrong done, active or wasCanceled.
const KeyboardFunctions kScriptKeyboard = {
    [](unsigned type, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
       const char* placeholder) {
        // A null text is written as (none), without quotes, to keep it apart from an empty one.
        // The placeholder has no such check and must not be null.
        ScriptKeyboardCalls().push_back("show " + std::to_string(type) + " " + std::to_string(autocorrection) +
                                        std::to_string(multiline) + std::to_string(secure) + std::to_string(alert) +
                                        " " + (text != nullptr ? "'" + std::string(text) + "'" : "(none)") + " '" +
                                        placeholder + "'");
    },
    [] { ScriptKeyboardCalls().push_back("hide"); },
    [](const char* text) { ScriptKeyboardCalls().push_back(std::string("set ") + text); },
    [](std::string* text) { *text = "abc"; },
    [] { return false; },
    [] { return true; },
    [] { return false; },
    [](bool hidden) { ScriptKeyboardCalls().push_back(hidden ? "input hidden" : "input shown"); },
};

class TouchScreenKeyboardScriptTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        ScriptKeyboardCalls().clear();
        SetKeyboardFunctions(&kScriptKeyboard);
    }
    void TearDown() override
    {
        SetKeyboardFunctions(nullptr);
        ScriptApiFixture::TearDown();
    }
};

TEST_F(TouchScreenKeyboardScriptTest, OpenShowsTheKeyboardAndTheMembersAnswerForIt)
{
    zx::Ref<TouchScreenKeyboard> keyboard =
        TouchScreenKeyboard::Open(zx::Str("start"), TouchScreenKeyboardType::EmailAddress, false, false);
    EXPECT_NE(keyboard->m_Ptr, nullptr);
    // The text comes from the keyboard, "abc", not from the "start" passed to Open.
    EXPECT_EQ(keyboard->get_text()->ToUtf8(), "abc");
    EXPECT_TRUE(keyboard->get_done());
    EXPECT_FALSE(keyboard->get_active() || keyboard->get_wasCanceled());
    // Activating shows the keyboard again with the same type and flags but with no text, hence the
    // second "show" line ending in (none).
    keyboard->set_active(true);
    keyboard->set_text(zx::Str("x"));
    TouchScreenKeyboard::set_hideInput(true);
    EXPECT_EQ(ScriptKeyboardCalls(), (std::vector<std::string>{"show 7 0000 'start' ''", "show 7 0000 (none) ''",
                                                               "set x", "input hidden"}));
    EXPECT_TRUE(TouchScreenKeyboard::get_isSupported());

    keyboard->Destroy();
    // A second Destroy is allowed and leaves the pointer null.
    keyboard->Destroy();
    EXPECT_EQ(keyboard->m_Ptr, nullptr);
    EXPECT_EQ(keyboard->get_text()->ToUtf8(), "");
    EXPECT_FALSE(keyboard->get_done());
    keyboard->set_active(true);
    // Still the four lines from before: activating a destroyed object does not reach the keyboard.
    EXPECT_EQ(ScriptKeyboardCalls().size(), 4u);
}
} // namespace
