// Control ids stay stable from pass to pass, named controls, the Tab and Shift-Tab focus cycle and the
// event-type filters controls see.
#include <gtest/gtest.h>

#include "Tests/Runtime/IMGUI/GUIStateFixture.h"

namespace
{
// Adds nothing to the fixture; it names the suite and is the base of the focus tests. A test opens
// a pass on an ObjectGUIState, asks the shared GUIState for control ids, closes the pass and then
// checks the ids, the focus or the recorded id list. That list lives in the ObjectGUIState, so
// passing the same object again is what carries ids from one pass to the next, while focus, the
// hot control and names live in the GUI state.
class GUIStateTest : public GUIStateFixture
{
};

// Only the difference between the two hints matters: ids are matched between passes by hint and
// order.
const int kHintA = 100;
const int kHintB = 200;

TEST_F(GUIStateTest, IdsOfOneHintStayStableAndAnInsertedControlRenumbersOnlyItsPass)
{
    ObjectGUIState object;
    // BeginPass returns the one shared state, so this reference also serves the later passes,
    // whose return value is dropped.
    GUIState& state = BeginPass(object, MakeEvent(InputEvent::kLayout));
    const int first = state.GetControlID(kHintA, kFocusTypeKeyboard);
    const int second = state.GetControlID(kHintA, kFocusTypeKeyboard);
    EndPass();
    EXPECT_NE(first, second);

    // The event type differs from the first pass, yet the ids must match: a control is laid out
    // and repainted under one id.
    BeginPass(object, MakeEvent(InputEvent::kRepaint));
    EXPECT_EQ(first, state.GetControlID(kHintA, kFocusTypeKeyboard));
    EXPECT_EQ(second, state.GetControlID(kHintA, kFocusTypeKeyboard));
    EndPass();

    // A control of another hint in front: the search never looks back, so both old controls get new ids.
    BeginPass(object, MakeEvent(InputEvent::kRepaint));
    const int inserted = state.GetControlID(kHintB, kFocusTypeKeyboard);
    const int third = state.GetControlID(kHintA, kFocusTypeKeyboard);
    const int fourth = state.GetControlID(kHintA, kFocusTypeKeyboard);
    EndPass();
    EXPECT_NE(first, third);
    EXPECT_NE(second, fourth);

    // The same sequence again finds the ids of the previous pass, so the renumbering happens once
    // and the new ids are stable from then on.
    BeginPass(object, MakeEvent(InputEvent::kRepaint));
    EXPECT_EQ(inserted, state.GetControlID(kHintB, kFocusTypeKeyboard));
    EXPECT_EQ(third, state.GetControlID(kHintA, kFocusTypeKeyboard));
    EXPECT_EQ(fourth, state.GetControlID(kHintA, kFocusTypeKeyboard));
    EndPass();
}

TEST_F(GUIStateTest, UsedEventsGetNoIdsAndCallsOutsideAPassTakeTheSharedCounter)
{
    ObjectGUIState object;
    GUIState& state = BeginPass(object, MakeEvent(InputEvent::kUsed));
    // In a pass whose event is already used, both overloads return -1 and record nothing, so such
    // a pass can't disturb the ids of the next one.
    EXPECT_EQ(-1, state.GetControlID(kHintA, kFocusTypeKeyboard));
    EXPECT_EQ(-1, state.GetControlID(kHintA, kFocusTypeNative, Rectf(0, 0, 10, 10)));
    EXPECT_TRUE(object.m_IDList.GetIDs().empty());
    EndPass();

    // No object pass is open here, so the id comes from the counter in the eternal state: the
    // value before the call is returned and the counter goes up by one.
    const int next = GetEternalGUIState().m_NextControlID;
    EXPECT_EQ(next, state.GetControlID(kHintA, kFocusTypeKeyboard));
    EXPECT_EQ(next + 1, GetEternalGUIState().m_NextControlID);
}

TEST_F(GUIStateTest, APassiveControlNeverTakesThePendingName)
{
    ObjectGUIState object;
    GUIState& state = BeginPass(object, MakeEvent(InputEvent::kLayout));
    state.m_OnGUIState.SetNameOfNextKeyboardControl("field");
    // The passive control comes first on purpose: the pending name has to wait for the keyboard
    // control after it.
    state.GetControlID(kHintA, kFocusTypePassive);
    const int named = state.GetControlID(kHintA, kFocusTypeKeyboard);
    EndPass();
    // Read after EndPass, so the names outlive the pass. The pointer can be null, hence the check
    // before it is used.
    ASSERT_NE(nullptr, state.m_MultiFrameGUIState.m_NamedKeyControlList);
    EXPECT_EQ(named, state.m_MultiFrameGUIState.m_NamedKeyControlList->at("field").ID);
    // The control was made outside any window, which is stored as -1.
    EXPECT_EQ(-1, state.m_MultiFrameGUIState.m_NamedKeyControlList->at("field").windowID);

    state.FocusKeyboardControl("field");
    EXPECT_EQ(named, state.GetKeyboardControl());
    state.FocusKeyboardControl("missing");
    // An unknown name clears the focus to 0 and does not leave it on "field".
    EXPECT_EQ(0, state.GetKeyboardControl());
}

// Three keyboard controls with passive ones between them, so their ids are base, base + 2 and base + 4.
class FocusCycleTest : public GUIStateTest
{
protected:
    // Runs one key-down pass with the given focus and returns the first control's id. Repeated
    // passes of one object give the same ids, so the returned base stays valid for later calls.
    int RunKeyDownPass(ObjectGUIState& object, int focus, bool enabled = true)
    {
        GUIState& state = BeginPass(object, MakeEvent(InputEvent::kKeyDown));
        // The focus is set before any id is requested, because the tab data is recorded relative
        // to the focused control while ids are handed out.
        state.SetKeyboardControl(focus);
        state.m_OnGUIState.m_Enabled = enabled ? 1 : 0;
        const int base = state.GetControlID(kHintA, kFocusTypeKeyboard);
        // Passive controls take ids as well, which is why the focusable ones are two apart.
        state.GetControlID(kHintB, kFocusTypePassive);
        state.GetControlID(kHintA, kFocusTypeKeyboard);
        state.GetControlID(kHintB, kFocusTypePassive);
        state.GetControlID(kHintA, kFocusTypeKeyboard);
        EndPass();
        return base;
    }
    // The search is static and sees only the lists, so its answer depends on the focus of the last
    // pass run on the object, not on the focus now.
    int Next(ObjectGUIState& object, bool forward)
    {
        std::vector<IDList*> lists = {&object.m_IDList};
        return GUIState::GetNextKeyboardControlID(lists, forward);
    }
};

TEST_F(FocusCycleTest, TabAndShiftTabMoveThroughTheFocusableControlsAndWrap)
{
    ObjectGUIState object;
    const int base = RunKeyDownPass(object, 0);
    // The fifth entry has id base + 4, which confirms that passive controls are in the list and
    // that ids are consecutive, as the table below assumes.
    ASSERT_EQ(base + 4, object.m_IDList.GetIDs()[4].id);
    const struct
    {
        // The focus during the pass, then the ids expected for Tab and Shift-Tab. With base 10 the
        // stops are 10, 12 and 14: from 12, Tab gives 14 and Shift-Tab 10.
        int focus, tab, shiftTab;
    } cases[] = {
        {base + 2, base + 4, base},     // on the middle one
        {base + 4, base, base + 2},     // on the last: Tab wraps to the first
        {0, base, base + 4},            // no focus: first and last
    };
    for (const auto& c : cases)
    {
        // The pass is repeated for each case, since the list has to record its neighbours for the
        // new focus.
        RunKeyDownPass(object, c.focus);
        EXPECT_EQ(c.tab, Next(object, true)) << c.focus - base;
        EXPECT_EQ(c.shiftTab, Next(object, false)) << c.focus - base;
    }

    GUIState& state = GetGUIState();
    RunKeyDownPass(object, base + 2);
    std::vector<IDList*> lists = {&object.m_IDList};
    // Unlike the static search, this also makes the result the keyboard control.
    state.CycleKeyboardFocus(lists, true);
    EXPECT_EQ(base + 4, state.GetKeyboardControl());
}

TEST_F(FocusCycleTest, NothingFocusableAndDisabledPassesGiveNoFocus)
{
    ObjectGUIState none;
    GUIState& state = BeginPass(none, MakeEvent(InputEvent::kKeyDown));
    // Neither passive nor native controls are Tab stops, so both directions answer 0, no focus.
    state.GetControlID(kHintA, kFocusTypePassive);
    state.GetControlID(kHintA, kFocusTypeNative);
    EndPass();
    EXPECT_EQ(0, Next(none, true));
    EXPECT_EQ(0, Next(none, false));

    // While GUI enabled is false no tab data is recorded: disabled controls are skipped.
    ObjectGUIState disabled;
    RunKeyDownPass(disabled, 0, false);
    // The list reports a missing first control as -1, while the search over lists turns that into
    // 0; the two values are not interchangeable.
    EXPECT_EQ(-1, disabled.m_IDList.GetFirstKeyboardControlID());
    EXPECT_EQ(0, Next(disabled, true));
}

TEST_F(FocusCycleTest, FocusMovesOnToTheNextBehaviourWhenTheFocusedOneHasNoMore)
{
    ObjectGUIState first, second;
    // The first two passes only serve to learn the ids: a, a + 2, a + 4 in one object and b, b +
    // 2, b + 4 in the other.
    const int a = RunKeyDownPass(first, 0);
    const int b = RunKeyDownPass(second, 0);
    // Both lists are recorded with the same focus, though only the first contains it. A list
    // recorded with an older focus would give wrong neighbours.
    RunKeyDownPass(first, a + 4);
    RunKeyDownPass(second, a + 4);
    std::vector<IDList*> lists = {&first.m_IDList, &second.m_IDList};
    // Nothing follows a + 4 in the first list, so Tab goes on to the second list's first control;
    // Shift-Tab still finds a + 2 in the first.
    EXPECT_EQ(b, GUIState::GetNextKeyboardControlID(lists, true));
    EXPECT_EQ(a + 2, GUIState::GetNextKeyboardControlID(lists, false));

    // Back from the first behaviour's first control, or with no focus: the other one's last (wrapping).
    for (int focus : {a, 0})
    {
        RunKeyDownPass(first, focus);
        RunKeyDownPass(second, focus);
        EXPECT_EQ(b + 4, GUIState::GetNextKeyboardControlID(lists, false)) << focus;
    }
}

TEST_F(GUIStateTest, EventFiltersFollowGUIEnabledTheClipAndTheHotControl)
{
    ObjectGUIState object;
    GUIState& state = BeginPass(object, MakeEvent(InputEvent::kMouseDown, Vector2f(200, 25)));
    // A reference to the state's current event, so each change of type made through the state
    // below is seen here too.
    const InputEvent& event = *state.m_CurrentEvent;
    state.m_OnGUIState.m_Enabled = 0;
    EXPECT_EQ(InputEvent::kIgnore, IMGUI::GetEventType(state, event));
    state.m_CurrentEvent->type = InputEvent::kRepaint;
    // A disabled control still has to be drawn, so Repaint passes where the press was turned into
    // Ignore.
    EXPECT_EQ(InputEvent::kRepaint, IMGUI::GetEventType(state, event));
    state.m_OnGUIState.m_Enabled = 1;

    // A group the mouse lies outside of: presses become Ignore, other types pass.
    state.m_CurrentEvent->type = InputEvent::kMouseUp;
    // The group covers x from 10 to 110 and the mouse is at 200, so it lies outside although y =
    // 25 is within 20 to 70.
    state.m_CanvasGUIState.Push(*state.m_CurrentEvent, Rectf(10, 20, 100, 50), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(InputEvent::kIgnore, IMGUI::GetEventType(state, event));

    // With a hot control only it gets the MouseUp; a Repaint reaches every control.
    const int hot = 42, other = 43;
    state.SetHotControl(hot);
    // The hot control gets the release even outside the clip, so a drag can end anywhere.
    EXPECT_EQ(InputEvent::kMouseUp, IMGUI::GetEventTypeForControl(state, event, hot));
    EXPECT_EQ(InputEvent::kIgnore, IMGUI::GetEventTypeForControl(state, event, other));
    state.m_CurrentEvent->type = InputEvent::kKeyDown;
    state.SetKeyboardControl(other);
    // The keyboard control isn't hot and the mouse is outside the group, but keys still reach it.
    EXPECT_EQ(InputEvent::kKeyDown, IMGUI::GetEventTypeForControl(state, event, other));
    state.m_CurrentEvent->type = InputEvent::kRepaint;
    EXPECT_EQ(InputEvent::kRepaint, IMGUI::GetEventTypeForControl(state, event, other));
    state.m_OnGUIState.m_Enabled = 0;
    EXPECT_EQ(InputEvent::kRepaint, IMGUI::GetEventTypeForControl(state, event, other));
    state.m_CurrentEvent->type = InputEvent::kMouseDrag;
    // Disabling outranks being hot: the drag is withheld even from the control that owns the
    // mouse.
    EXPECT_EQ(InputEvent::kIgnore, IMGUI::GetEventTypeForControl(state, event, hot));
    state.m_OnGUIState.m_Enabled = 1;
    // Each Push is matched by a Pop before the pass ends.
    state.m_CanvasGUIState.Pop(*state.m_CurrentEvent);
    EndPass();
}

TEST_F(GUIStateTest, WithAHotControlTheWheelAndKeysReachOnlyItAndTheKeyboardControlOutsideTheClipOrNoneWhileDisabled)
{
    ObjectGUIState object;
    GUIState& state = BeginPass(object, MakeEvent(InputEvent::kScrollWheel, Vector2f(200, 25)));
    const InputEvent& event = *state.m_CurrentEvent;
    const int hot = 42, keyboard = 43, other = 44;
    state.SetHotControl(hot);
    state.SetKeyboardControl(keyboard);
    // One row: the event type, the two conditions, and the type each of the three controls should
    // see.
    struct Case
    {
        int type;
        bool enabled, insideClip;
        int hot, keyboard, other; // what each control sees
    };
    // One-letter names keep the rows readable as a table.
    const int I = InputEvent::kIgnore;
    const int W = InputEvent::kScrollWheel, K = InputEvent::kKeyDown, D = InputEvent::kMouseDrag;
    const int R = InputEvent::kRepaint, L = InputEvent::kLayout;
    // For example, an enabled wheel event outside the clip reaches the hot and the keyboard
    // control but is Ignore for the other; inside the clip the other sees it too. A drag outside
    // reaches the hot control alone, while Repaint and Layout reach all three even when disabled
    // and outside.
    const Case cases[] = {
        {W, true, true, W, W, W},   {W, true, false, W, W, I}, {W, false, true, I, I, I}, {W, false, false, I, I, I},
        {K, true, false, K, K, I},  {K, false, true, I, I, I}, {D, true, false, D, I, I}, {D, false, true, I, I, I},
        {R, false, false, R, R, R}, {L, false, false, L, L, L},
    };
    for (const Case& c : cases)
    {
        state.m_CurrentEvent->type = c.type;
        state.m_OnGUIState.m_Enabled = c.enabled ? 1 : 0;
        // The pointer at (200, 25) lies outside a group at (10, 20) of 100 x 50.
        if (!c.insideClip)
            state.m_CanvasGUIState.Push(*state.m_CurrentEvent, Rectf(10, 20, 100, 50), Vector2f(0, 0), Vector2f(0, 0), false);
        EXPECT_EQ(c.hot, IMGUI::GetEventTypeForControl(state, event, hot)) << c.type << c.enabled << c.insideClip;
        EXPECT_EQ(c.keyboard, IMGUI::GetEventTypeForControl(state, event, keyboard)) << c.type << c.enabled << c.insideClip;
        EXPECT_EQ(c.other, IMGUI::GetEventTypeForControl(state, event, other)) << c.type << c.enabled << c.insideClip;
        // Popped under the same condition as the push, so each row starts without a group left
        // from the row before.
        if (!c.insideClip)
            state.m_CanvasGUIState.Pop(*state.m_CurrentEvent);
    }
    state.m_OnGUIState.m_Enabled = 1;
    EndPass();
}

TEST_F(GUIStateTest, TheKeyboardStateTravelsIntoTheGUIStateAndBack)
{
    GUIKeyboardState keyboard;
    keyboard.m_KeyboardControl = 7;
    keyboard.m_ShowKeyboardControl = 0;
    // The list changes hands rather than being copied: loading leaves the keyboard state's pointer
    // null, saving leaves the GUI state's null, so one side holds it at a time.
    keyboard.m_NamedKeyControlList = new IMGUI::NamedKeyControlList();
    GUIState& state = GetGUIState();
    keyboard.LoadIntoGUIState(state);
    EXPECT_EQ(7, state.GetKeyboardControl());
    EXPECT_EQ(0, state.m_OnGUIState.m_ShowKeyboardControl);
    EXPECT_NE(nullptr, state.m_MultiFrameGUIState.m_NamedKeyControlList);
    EXPECT_EQ(nullptr, keyboard.m_NamedKeyControlList);

    // Both values are changed before saving, so the checks can't pass on the 7 and 0 stored at the
    // start.
    state.SetKeyboardControl(9);
    state.m_OnGUIState.m_ShowKeyboardControl = 1;
    keyboard.SaveFromGUIState(state);
    EXPECT_EQ(9, keyboard.m_KeyboardControl);
    EXPECT_EQ(1, keyboard.m_ShowKeyboardControl);
    EXPECT_NE(nullptr, keyboard.m_NamedKeyControlList);
    EXPECT_EQ(nullptr, state.m_MultiFrameGUIState.m_NamedKeyControlList);
}
} // namespace
