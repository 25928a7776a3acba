// The native button through press, release, drag and Space; the label's tooltip; a null script content.
#include <gtest/gtest.h>

#include "Runtime/GUI/GUIControls.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Tests/Runtime/IMGUI/GUIStateFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Runs the native button and label one event at a time and checks the click returned, the event
// type left behind and the hot or focused control. Button() opens each pass on the same m_Object,
// so the button keeps its ID from pass to pass, and a press in one pass can be finished by a
// release in a later one. The hot control carries over between those passes, so the order of the
// calls inside a test matters.
class GUIControlsTest : public GUIStateFixture
{
protected:
    // One pass of the button at (10, 10, 50, 20) inside a group at (0, 0, 100, 100); the event's type after.
    bool Button(int type, Vector2f mouse, int* typeAfter = nullptr, uint16_t character = 0)
    {
        InputEvent event = MakeEvent(type, mouse);
        event.character = character;
        GUIState& state = BeginPass(m_Object, event);
        state.m_CanvasGUIState.Push(*state.m_CurrentEvent, Rectf(0, 0, 100, 100), Vector2f(0, 0), Vector2f(0, 0),
                                    false);
        const bool clicked = IMGUI::GUIButton(state, kButton, GUIContent(), m_Style);
        // Read while the pass is still open: the type shows whether the button used the event.
        if (typeAfter != nullptr)
            *typeAfter = state.m_CurrentEvent->type;
        state.m_CanvasGUIState.Pop(*state.m_CurrentEvent);
        EndPass();
        return clicked;
    }
    // Needs an earlier pass, since the list is filled by running the button; entry 0 is the
    // button's, the one control Button() draws.
    int ButtonID() { return m_Object.m_IDList.GetIDs().at(0).id; }

    const Rectf kButton = Rectf(10, 10, 50, 20);
    ObjectGUIState m_Object;
    GUIStyle m_Style;
};

TEST_F(GUIControlsTest, APressInsideAndAReleaseOutsideFreesTheButtonWithoutAClick)
{
    int after = 0;
    EXPECT_FALSE(Button(InputEvent::kMouseDown, Vector2f(20, 20), &after));
    EXPECT_EQ(InputEvent::kUsed, after);
    EXPECT_EQ(ButtonID(), GetEternalGUIState().m_HotControl);
    // x = 300 is past the button's right edge at 60 and the group's at 100, yet the hot button
    // still uses the drag.
    EXPECT_FALSE(Button(InputEvent::kMouseDrag, Vector2f(300, 20), &after));
    EXPECT_EQ(InputEvent::kUsed, after);
    // Released outside the group: the hot button still gets the MouseUp.
    EXPECT_FALSE(Button(InputEvent::kMouseUp, Vector2f(300, 20), &after));
    EXPECT_EQ(InputEvent::kUsed, after);
    EXPECT_EQ(0, GetEternalGUIState().m_HotControl);

    // Pressed outside, released inside: the button was never hot.
    EXPECT_FALSE(Button(InputEvent::kMouseDown, Vector2f(80, 80), &after));
    // (80, 80) is inside the group but outside the button's 10 to 60 by 10 to 30, so the press
    // stays unused.
    EXPECT_EQ(InputEvent::kMouseDown, after);
    EXPECT_FALSE(Button(InputEvent::kMouseUp, Vector2f(20, 20), &after));
    EXPECT_EQ(InputEvent::kMouseUp, after);

    Button(InputEvent::kMouseDown, Vector2f(20, 20));
    // The release may land elsewhere than the press, as long as it is inside the button.
    EXPECT_TRUE(Button(InputEvent::kMouseUp, Vector2f(25, 25)));
    EXPECT_EQ(1, GetGUIState().m_OnGUIState.m_Changed);
}

TEST_F(GUIControlsTest, SpaceClicksTheFocusedButtonAndOtherKeysDoNothing)
{
    // This pass gives the button its ID, which ButtonID() reads on the next line.
    Button(InputEvent::kLayout, Vector2f(0, 0));
    GetGUIState().SetKeyboardControl(ButtonID());
    int after = 0;
    EXPECT_FALSE(Button(InputEvent::kKeyDown, Vector2f(0, 0), &after, 'a'));
    EXPECT_EQ(InputEvent::kKeyDown, after);
    // The mouse at (0, 0) is off the button, so only the keyboard focus can produce this click.
    EXPECT_TRUE(Button(InputEvent::kKeyDown, Vector2f(0, 0), &after, ' '));
    EXPECT_EQ(InputEvent::kUsed, after);
    GetGUIState().SetKeyboardControl(0);
    EXPECT_FALSE(Button(InputEvent::kKeyDown, Vector2f(0, 0), &after, ' '));
}

TEST_F(GUIControlsTest, ALabelOffersItsTooltipOnlyUnderTheMouseInsideTheClip)
{
    GUIContent content;
    content.m_Tooltip = UTF16String("tip");
    const struct
    {
        Vector2f mouse;
        bool offered;
    } cases[] = {{Vector2f(20, 20), true}, {Vector2f(80, 80), false}};
    for (const auto& c : cases)
    {
        GUIState& state = BeginPass(m_Object, MakeEvent(InputEvent::kRepaint, c.mouse));
        IMGUI::GUILabel(state, kButton, content, m_Style);
        // Checked before EndPass(), while the pass's own state is current.
        EXPECT_EQ(c.offered, state.m_OnGUIState.m_MouseTooltip != nullptr);
        EndPass();
    }
}

TEST_F(GUIControlsTest, ANullScriptContentIsLoggedAndEmpty)
{
    LogCapture log;
    GUIContent& content = MonoGUIContentToTempNative(nullptr);
    EXPECT_EQ(1u, log.CountContaining("GUIContent is null. Use GUIContent.none."));
    EXPECT_EQ(0, content.m_Text.length);
    EXPECT_EQ(0, content.m_Tooltip.length);
}
} // namespace
