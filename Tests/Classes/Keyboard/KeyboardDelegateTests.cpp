// The keyboard controller through the keyboard functions and the editor stand-in's keys: ending and
// cancelling requests, reopening, hidden input, placing the editors, frame changes, rotation.
#include <gtest/gtest.h>

#include "Classes/Keyboard/KeyboardDelegate.h"
#include "Classes/UI/ViewOrientation.h"
#include "Platform/iOS/NotificationCenter.h"
#include "Platform/iOS/RunLoop.h"

namespace
{
// The tests share one KeyboardDelegate instance, so it is reset on both sides of each test. The
// reset afterwards also comes while m_View and m_Loop, whose addresses Open hands to the instance,
// are still alive.
class KeyboardDelegateTest : public testing::Test
{
protected:
    void SetUp() override { KeyboardDelegate::Reset(); }
    void TearDown() override { KeyboardDelegate::Reset(); }

    // Sets the environment before showing, because the editors are placed from the view, density,
    // status bar height (20) and keyboard height (216) given there. The reference returned is the
    // shared instance, so a second Open acts on the same object as the first.
    KeyboardDelegate& Open(unsigned type, bool multiline, const char* text, float dpi = 326.0f)
    {
        KeyboardDelegate& k = KeyboardDelegate::Instance();
        k.SetEnvironment(&m_View, dpi, 20.0f, 216.0f, &m_Loop);
        VeltoKeyboard_Show(type, true, multiline, false, false, text, "name");
        return k;
    }
    // showUI, then the keyboard's did-show a turn later.
    void Turns(int count = 2)
    {
        for (int i = 0; i < count; ++i)
            m_Loop.RunOnce();
    }
    std::string Text()
    {
        std::string text;
        VeltoKeyboard_GetText(&text);
        return text;
    }

    // With a view 568 high and a keyboard of 216, the keyboard's top edge is at 352, the number
    // the placement checks start from.
    UIViewRecord m_View{320.0f, 568.0f};
    ios::RunLoop m_Loop;
};

TEST_F(KeyboardDelegateTest, ReturnEndsASingleLineRequestAndEscapeCancelsToTheOpeningText)
{
    EXPECT_FALSE(VeltoKeyboard_IsActive() || VeltoKeyboard_IsDone() || VeltoKeyboard_WasCanceled());
    VeltoKeyboard_Hide(); // nothing to hide yet

    // A null opening text opens an empty editor.
    KeyboardDelegate& k = Open(0, false, nullptr);
    Turns();
    k.TypeText("abc");
    k.Return(false);
    EXPECT_TRUE(VeltoKeyboard_IsDone());
    EXPECT_FALSE(VeltoKeyboard_WasCanceled());
    EXPECT_EQ(Text(), "abc");

    VeltoKeyboard_Show(0, true, false, false, false, "start", "");
    Turns();
    // The first character is two bytes in UTF-8, followed by a plain x. Two backspaces have to
    // bring back "start", so each removes a whole character; removing single bytes would leave
    // half of the first one behind.
    k.TypeText("\xC3\xA9x");
    k.Backspace();
    k.Backspace();
    EXPECT_EQ(Text(), "start");
    k.TypeText("typed");
    k.Escape();
    // A cancelled request counts as done as well, so done alone does not tell whether the typed
    // text was accepted.
    EXPECT_TRUE(VeltoKeyboard_IsDone() && VeltoKeyboard_WasCanceled());
    EXPECT_EQ(Text(), "start");
}

TEST_F(KeyboardDelegateTest, MultiLineReturnAddsALineAndControlReturnIsDone)
{
    KeyboardDelegate& k = Open(0, true, "a");
    Turns();
    k.Return(false);
    k.TypeText("b");
    EXPECT_FALSE(VeltoKeyboard_IsDone());
    // The argument says whether control is held. Without it, Return adds a newline to a multi-line
    // text and the request stays open.
    k.Return(true);
    EXPECT_TRUE(VeltoKeyboard_IsDone());
    EXPECT_EQ(Text(), "a\nb");
}

TEST_F(KeyboardDelegateTest, ASecondOpenEndsTheFirstAndReopeningStartsEmptyWithTheSameSettings)
{
    KeyboardDelegate& k = Open(7, false, "first");
    Turns();
    EXPECT_TRUE(VeltoKeyboard_IsActive());
    VeltoKeyboard_Show(7, true, false, false, false, nullptr, "name");
    EXPECT_FALSE(VeltoKeyboard_IsDone()); // ended, then cleared for the new request
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(k.TextField().placeholder, "name");
    EXPECT_EQ(k.TextField().keyboardType, 7);
    // Types outside 0-7 are the default keyboard.
    VeltoKeyboard_Show(12, false, false, true, true, "x", "");
    // 12 is outside the range, so it becomes 0 and does not keep the 7 from the request before.
    EXPECT_EQ(k.TextField().keyboardType, 0);
    EXPECT_EQ(k.TextField().autocorrectionType, 1);
    EXPECT_EQ(k.TextField().keyboardAppearance, 1);
    EXPECT_TRUE(k.TextField().secure);
}

TEST_F(KeyboardDelegateTest, HiddenInputHidesTheEditorOnlyForTextKeyboards)
{
    // Text keyboards (7 and 0) alternate with the others (4 and 5), so a hidden state or return
    // key left over from the case before would show.
    const struct
    {
        unsigned type;
        bool editorHidden;
        int returnKey;
    } cases[] = {{7, true, 9}, {4, false, 0}, {0, true, 9}, {5, false, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        KeyboardDelegate& k = Open(c.type, false, "");
        Turns();
        VeltoKeyboard_SetInputHidden(true);
        EXPECT_EQ(k.FieldToolbar().hidden, c.editorHidden);
        EXPECT_EQ(k.TextField().returnKeyType, c.returnKey);
        // Showing the input again also puts the shared instance back for the next case.
        VeltoKeyboard_SetInputHidden(false);
        EXPECT_FALSE(k.FieldToolbar().hidden);
        EXPECT_EQ(k.TextField().returnKeyType, 0);
    }
}

TEST_F(KeyboardDelegateTest, EditorsArePlacedAboveTheKeyboardFromTheProfile)
{
    KeyboardDelegate& k = Open(0, false, "");
    Turns();
    // End frame (0, 568 - 216, 320, 216); field toolbar above it less the status bar.
    EXPECT_EQ(k.FieldToolbar().frame, (KeyboardRect{0, 352 - 48 - 20, 320, 48}));
    EXPECT_EQ(k.TextField().frame.width, 320 - 154);
    EXPECT_FALSE(k.FieldToolbar().hidden);
    // The area runs from the toolbar's top edge to the bottom of the view: 352 - 48 - 20 = 284,
    // and 568 - 284 is 284 again.
    EXPECT_EQ(k.QueryArea(), (KeyboardRect{0, 284, 320, 284}));
    // Touches there belong to the toolbar, not the game; the multi-line editor has none.
    EXPECT_TRUE(k.FieldToolbarContains(10, 290));
    // The toolbar covers y from 284 up to but not including 332, so 283 is just above it and 332
    // just past it.
    EXPECT_FALSE(k.FieldToolbarContains(10, 283));
    EXPECT_FALSE(k.FieldToolbarContains(10, 332));

    const struct
    {
        float dpi;
        double height;
    } densities[] = {{326.0f, 75.0}, {163.0f, 100.0}};
    for (const auto& d : densities)
    {
        KeyboardDelegate& m = Open(0, true, "", d.dpi);
        Turns();
        // The multi-line editor sits directly on the keyboard with no status bar taken off: at 326
        // dpi its top is 352 - 75 = 277, at 163 dpi 352 - 100 = 252.
        EXPECT_EQ(m.TextView().frame, (KeyboardRect{0, 352 - d.height, 320, d.height})) << d.dpi;
        EXPECT_FALSE(m.FieldToolbarContains(10, 290));
    }
}

TEST_F(KeyboardDelegateTest, AFrameChangeBelowTheViewZeroesTheAreaWithoutEndingTheRequest)
{
    KeyboardDelegate& k = Open(0, false, "");
    Turns();
    // A top edge at 568 is the bottom of the view, so none of the keyboard is visible.
    k.KeyboardDidChangeFrame(KeyboardRect{0, 568, 320, 216});
    EXPECT_EQ(k.QueryArea(), KeyboardRect());
    EXPECT_FALSE(VeltoKeyboard_IsDone());
    EXPECT_TRUE(VeltoKeyboard_IsActive()); // the field still has focus
    k.KeyboardDidChangeFrame(KeyboardRect{0, 300, 320, 268});
    EXPECT_EQ(k.TextField().frame.width, 320 - 154);
    EXPECT_FALSE(k.FieldToolbar().hidden);
}

TEST_F(KeyboardDelegateTest, ARotationTakesTheEditorDownAndBringsItBack)
{
    KeyboardDelegate& k = Open(0, false, "");
    Turns();
    // The view controller's rotation announces itself; the keyboard follows.
    ios::NotificationCenter::Default().Post(kVeltoViewWillRotate);
    // Checked without a turn of the loop: the notification takes the editor down while it is being
    // posted, whereas bringing it back needs a turn.
    EXPECT_TRUE(k.IsRotating());
    EXPECT_FALSE(k.FieldToolbar().inMainView);
    EXPECT_FALSE(k.TextField().firstResponder);
    VeltoKeyboard_SetInputHidden(true); // reaches the return key at once, the views after the rotation
    EXPECT_EQ(k.TextField().returnKeyType, 9);
    ios::NotificationCenter::Default().Post(kVeltoViewDidRotate);
    Turns(1);
    EXPECT_TRUE(k.FieldToolbar().inMainView && k.TextField().firstResponder);
    // The hidden state asked for during the rotation is applied to the toolbar as it returns.
    EXPECT_TRUE(k.FieldToolbar().hidden);
    EXPECT_FALSE(VeltoKeyboard_IsDone());
}
} // namespace
