// The script Event: the master event the GUI state dispatches into, the filtered type, equality, text,
// the queue and the command name; GUIClip through its internal calls.
#include <gtest/gtest.h>

#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/GUI/ScriptApi/Event.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"

namespace
{
// Checks that the script Event and GUIClip work on the same native event and clip stack as the GUI
// state. A script Event reaches its InputEvent through m_Ptr, so the tests set fields on the
// native side and read them back through the script getters, or the other way round. The GUI
// state, the event queue and Event's two statics are shared by all tests, which is why SetUp and
// TearDown both clean up around each one.
class GUIEventScriptTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        RegisterAllInternalCalls();
        // The manager is initialised before it is first fetched, on the next line.
        InitGUIEventManager();
        GetGUIEventManager().ClearEvents();
        CleanupGUIState();
        // Set after the cleanup, so that no control is hot when a test starts.
        GetEternalGUIState().m_HotControl = 0;
    }
    void TearDown() override
    {
        CleanupGUIState();
        GetGUIEventManager().ClearEvents();
        // These statics outlive the fixture; left set, they would hand this test's event to the
        // next one.
        api::Event::s_Current = nullptr;
        api::Event::s_MasterEvent = nullptr;
        ScriptApiFixture::TearDown();
    }

    // Gives the event's own native object, not a copy, so a write through it shows up in the
    // script getters. It must not be used once Cleanup() has run on the event.
    static InputEvent* Native(zx::Ref<api::Event> e) { return static_cast<InputEvent*>(e->m_Ptr); }

    zx::Ref<api::Event> MakeEvent(int type, Vector2f mouse = Vector2f(0, 0))
    {
        zx::Ref<api::Event> e = zx::New<api::Event>();
        Native(e)->type = type;
        Native(e)->mousePosition = mouse;
        return e;
    }
};

TEST_F(GUIEventScriptTest, TheDispatchedEventIsTheMasterEventScriptsSeeAndUse)
{
    InputEvent dispatched;
    dispatched.type = InputEvent::kMouseDown;
    dispatched.mousePosition = Vector2f(12, 34);
    GUIState& state = GetGUIState();
    state.SetEvent(dispatched);
    zx::Ref<api::Event> current = api::Event::get_current();
    ASSERT_TRUE(current);
    // Pointer equality: the script object wraps the very event the GUI state works on, so a change
    // on either side is seen by the other.
    EXPECT_EQ(current->m_Ptr, state.m_CurrentEvent);
    EXPECT_FLOAT_EQ(34.0f, current->get_mousePosition().y);

    // GUI enabled false: a MouseDown reads Ignore, a Repaint stays Repaint.
    state.m_OnGUIState.m_Enabled = 0;
    // Only the filtered type depends on m_Enabled; the raw type below still reports the MouseDown.
    EXPECT_EQ(int32_t(api::EventType::Ignore), current->get_type());
    EXPECT_EQ(int32_t(api::EventType::MouseDown), current->get_rawType());
    state.m_CurrentEvent->type = InputEvent::kRepaint;
    EXPECT_EQ(int32_t(api::EventType::Repaint), current->get_type());
    state.m_OnGUIState.m_Enabled = 1;

    current->Use();
    // Use() was called on the script object, and the native event changed with it.
    EXPECT_EQ(InputEvent::kUsed, state.m_CurrentEvent->type);
    // The next dispatch reuses the one master event.
    state.SetEvent(dispatched);
    // Compares object identity: a reference scripts kept from the first dispatch is still the
    // current event after the second.
    EXPECT_EQ(current.Get(), api::Event::get_current().Get());
}

TEST_F(GUIEventScriptTest, EqualityHashAndText)
{
    zx::Ref<api::Event> a = MakeEvent(InputEvent::kMouseDown, Vector2f(10, 10));
    // Near 10 neighbouring floats are about 0.00000095 apart, so this x is one step above 10 and
    // really a different value. Equals must therefore allow a small tolerance, while the 0.01
    // difference in the table below is too much.
    zx::Ref<api::Event> b = MakeEvent(InputEvent::kMouseDown, Vector2f(10.000001f, 10));
    EXPECT_TRUE(a->Equals(b));
    EXPECT_EQ(a->GetHashCode(), MakeEvent(InputEvent::kMouseDown, Vector2f(10, 10))->GetHashCode());
    zx::Ref<api::Event> repaint = MakeEvent(InputEvent::kRepaint);
    // A Repaint is neither a mouse nor a key event, so two separate ones are unequal even with
    // identical fields; only the same object equals itself.
    EXPECT_FALSE(repaint->Equals(MakeEvent(InputEvent::kRepaint)));
    EXPECT_TRUE(repaint->Equals(repaint));
    EXPECT_FALSE(a->Equals(nullptr));
    EXPECT_EQ(37, repaint->GetHashCode());
    // Mouse events differ by place and modifiers, key events by key code and modifiers, all by type.
    const auto mouse = [&](int type, Vector2f at, int modifiers) {
        zx::Ref<api::Event> e = MakeEvent(type, at);
        Native(e)->modifiers = modifiers;
        return e;
    };
    // The character is set so that the table can show it plays no part: code 97 with 'A' equals
    // code 97 with 'a'.
    const auto keyOf = [&](uint16_t code, int modifiers, uint16_t character) {
        zx::Ref<api::Event> e = MakeEvent(InputEvent::kKeyDown, Vector2f(float(code), 0));
        Native(e)->keycode = code;
        Native(e)->modifiers = modifiers;
        Native(e)->character = character;
        return e;
    };
    const struct
    {
        const char* what;
        zx::Ref<api::Event> left, right;
        bool equal;
    } cases[] = {
        {"another place", mouse(InputEvent::kMouseDown, Vector2f(10, 10), 0), mouse(InputEvent::kMouseDown, Vector2f(10, 10.01f), 0), false},
        {"another modifier", mouse(InputEvent::kMouseDown, Vector2f(10, 10), 1), mouse(InputEvent::kMouseDown, Vector2f(10, 10), 2), false},
        {"another type", mouse(InputEvent::kMouseDown, Vector2f(10, 10), 0), mouse(InputEvent::kMouseUp, Vector2f(10, 10), 0), false},
        {"the same key elsewhere, another character", keyOf(97, 1, 'A'), keyOf(97, 1, 'a'), true},
        {"another key", keyOf(97, 0, 'a'), keyOf(98, 0, 'a'), false},
        {"the same key, another modifier", keyOf(97, 0, 'a'), keyOf(97, 1, 'a'), false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.equal, c.left->Equals(c.right)) << c.what;
        // Equality has to give the same answer from both sides.
        EXPECT_EQ(c.equal, c.right->Equals(c.left)) << c.what;
    }

    zx::Ref<api::Event> key = MakeEvent(InputEvent::kKeyDown);
    Native(key)->character = 'a';
    Native(key)->keycode = 97; // KeyCode.A
    // The character is printed as its number, 97 for 'a', and the key code by its name.
    EXPECT_EQ("Event:KeyDown   Character:97   Modifiers:None   KeyCode:A", zx::ToUtf8(key->ToString()));
    Native(key)->character = 0;
    // 3 is 1 + 2, the bits for Shift and Control, and the text lists both names. The zero
    // character prints as a backslash and a 0.
    Native(key)->modifiers = 3;
    EXPECT_EQ("Event:KeyDown   Character:\\0   Modifiers:Shift, Control   KeyCode:A", zx::ToUtf8(key->ToString()));
    EXPECT_EQ("Event: MouseDown   Position: (10.0, 10.0) Modifiers: None", zx::ToUtf8(a->ToString()));
    // Events that are neither mouse, key nor command print just their type name.
    EXPECT_EQ("Repaint", zx::ToUtf8(repaint->ToString()));
}

TEST_F(GUIEventScriptTest, AnEmptyQueueLeavesTheEventAndAMissingCommandNameIsEmpty)
{
    zx::Ref<api::Event> e = MakeEvent(InputEvent::kKeyUp, Vector2f(5, 6));
    EXPECT_FALSE(api::Event::PopEvent(e));
    EXPECT_EQ(InputEvent::kKeyUp, Native(e)->type);
    EXPECT_EQ("", zx::ToUtf8(e->get_commandName()));

    InputEvent queued;
    queued.type = InputEvent::kExecuteCommand;
    queued.SetCommandName("Copy");
    GetGUIEventManager().QueueEvent(queued);
    // Popping fills the event passed in: e was a KeyUp and now carries the queued type and command
    // name.
    EXPECT_TRUE(api::Event::PopEvent(e));
    EXPECT_EQ("Copy", zx::ToUtf8(e->get_commandName()));
    EXPECT_EQ("Event: ExecuteCommand  \"Copy\"", zx::ToUtf8(e->ToString()));

    // An event without its native side raises the null-reference exception.
    e->Cleanup();
    // The getter checks the native pointer first, so script code gets an exception it can catch
    // instead of a read through null.
    EXPECT_EQ("System.NullReferenceException: GetRef", ScriptExceptionOf([&] { e->get_rawType(); }));
}

TEST_F(GUIEventScriptTest, GUIClipPushesAndPopsOnTheGUIStatesClipStack)
{
    GUIState& state = GetGUIState();
    InputEvent event;
    event.type = InputEvent::kMouseMove;
    event.mousePosition = Vector2f(15, 25);
    state.SetEvent(event);
    // Opens the clip stack for this event; the clips pushed below sit on top of it.
    state.m_CanvasGUIState.BeginOnGUI(*state.m_CurrentEvent);
    api::GUIClip::Push(api::Rect{10, 20, 100, 50}, api::Vector2{0, 0}, api::Vector2{0, 0}, false);
    // Push rewrites the mouse position into the clip's own space: 15 - 10 = 5. Pop puts back 15,
    // which shows that the script event follows the native one both ways.
    EXPECT_FLOAT_EQ(5.0f, api::Event::get_current()->get_mousePosition().x);
    api::GUIClip::Pop();
    EXPECT_FLOAT_EQ(15.0f, api::Event::get_current()->get_mousePosition().x);
    // Comes after the matching Pop, so the stack is closed with no pushed clip left on it.
    state.m_CanvasGUIState.EndOnGUI(*state.m_CurrentEvent);
}
} // namespace
