// GUI dispatch with real script behaviours: the queue walk, events used by behaviours with and without
// automatic layout, the order of input and drawing, keyboard focus cleared by unused presses, and the
// mouse-used flag the script host hands the mouse-event sender; an OnGUI exception logged with its behaviour,
// and behaviours disabled or added during another's OnGUI.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/GUI/GUIWindows.h"
#include "Runtime/GUI/ScriptApi/GUI.h"
#include "Runtime/GUI/ScriptApi/GUIUtility.h"
#include "Runtime/IMGUI/ScriptApi/GUISkin.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/GUI/ScriptApi/Event.h"
#include "Runtime/Interfaces/IGUI.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "Tests/Runtime/BaseClasses/DestroyEveryObject.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/LoggedContexts.h"

namespace
{
// The log is shared by the probes, the window function and the tests. The tests compare it whole,
// so order counts, and it must be empty before each run being measured.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> s_Heard;
    return s_Heard;
}

// Notes "name:type" for each OnGUI call, runs the test's hook, throws when asked and uses the event types of
// its mask.
class GUIProbe : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<GUIProbe>& b)
    {
        b.Field("useMask", &GUIProbe::useMask).Public();
        b.Field("throws", &GUIProbe::throws).Public();
    }
    // An empty function means no hook. The hook outlives the test body that sets it, so one
    // capturing locals by reference has to be reset before any further OnGUI call could reach it.
    static std::function<void(const std::string& name, int type)>& During()
    {
        static std::function<void(const std::string&, int)> s_During;
        return s_During;
    }
    void OnGUI()
    {
        zx::Ref<api::Event> e = api::Event::get_current();
        // Read once, before the hook and Use() get a chance to change the current event, so the
        // note and the mask test both see the type as it was dispatched.
        const int32_t type = e->get_type();
        const std::string name = zx::ToUtf8(get_name());
        Heard().push_back(name + ":" + std::to_string(type));
        if (During())
            During()(name, type);
        // Thrown after the note and the hook but before Use(), so a failing call still shows in
        // the log and leaves the event unused.
        if (throws)
            zx::Throw<zx::InvalidOperationException>("OnGUI failed on purpose");
        // The range check keeps the shift within the non-negative bits of an int. With useMask 1
        // << 4 = 16, a key-down (type 4) is used, while a key-up (type 5) tests bit 32 and is left
        // alone.
        if (type >= 0 && type < 31 && (useMask & (1 << type)))
            e->Use();
    }
    // Bit n set means events of type n are used; 0 uses none.
    int32_t useMask;
    bool throws;
};

// A window's function: notes "window:type" like the probes.
void WindowHeard(int32_t)
{
    // The window id is ignored: whichever window runs this is noted under the same name.
    Heard().push_back("window:" + std::to_string(api::Event::get_current()->get_type()));
}

// SetUp calls this before each test, while the class is to be registered once per process; the
// static flag turns later calls into no-ops.
void RegisterProbe()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    // AddProbe looks the class up by this namespace and name, so the strings must stay the same in
    // both places.
    zx::RegisterClass<GUIProbe, api::DuruZizezodov>(zx::kGameImageName, "GUIDispatchTest", "GUIProbe");
}

class GUIManagerTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        RegisterAllInternalCalls();
        RegisterProbe();
        InitGUIEventManager();
        GetGUIEventManager().ClearEvents();
        // Cleaned up before it is initialised, so each test starts with a new manager and no
        // behaviours or keyboard focus carried over.
        CleanupGUIManager();
        InitGUIManager();
        // The hot control is held in the eternal state rather than the manager, so it is put back
        // to none separately.
        GetEternalGUIState().m_HotControl = 0;
        Heard().clear();
        GUIProbe::During() = nullptr;
    }
    void TearDown() override
    {
        // Goes first: the hook may hold references to locals of the test body, which has already
        // returned by now.
        GUIProbe::During() = nullptr;
        GetGUIEventManager().ClearEvents();
        // The behaviours go while the manager still exists, since a behaviour that is switched off
        // has to leave the manager's list.
        DestroyAllGameObjects();
        CleanupGUIManager();
        // These statics hold script objects, so they are let go before the base fixture tears
        // down.
        api::Event::s_Current = nullptr;
        api::Event::s_MasterEvent = nullptr;
        ScriptApiFixture::TearDown();
    }

    // Makes a game object with one probe on it and returns the host-side script; the probe's own
    // fields are reached through GetInstance(). The mask and the layout flag are set before the
    // behaviour awakes. The order of AddProbe calls is the dispatch order the tests expect.
    DuruZizezodov* AddProbe(const char* name, int useMask, bool layout = true)
    {
        Velto::GameObject* go = MakeGameObject(name);
        DuruZizezodov* script = AddScript(go, GameClass("GUIDispatchTest", "GUIProbe"));
        script->SetUseGUILayout(layout);
        static_cast<GUIProbe*>(script->GetInstance())->useMask = useMask;
        script->AwakeFromLoad(kDefaultAwakeFromLoad);
        return script;
    }

    // Only queues; nothing is dispatched until SendQueuedEvents. The default position (5, 5)
    // matters to the window test, whose window covers it.
    static void Queue(int type, Vector2f mouse = Vector2f(5, 5))
    {
        InputEvent event;
        event.type = type;
        event.mousePosition = mouse;
        GetGUIEventManager().QueueEvent(event);
    }
    // Must build the same text as the probe's note: H("a", 8) gives "a:8", the layout pass of a.
    static std::string H(const char* name, int type) { return std::string(name) + ":" + std::to_string(type); }
};

TEST_F(GUIManagerTest, WithoutGUIBehavioursNothingRunsAndMouseMovesStayQueued)
{
    Queue(InputEvent::kMouseDown);
    Queue(InputEvent::kMouseMove);
    GetGUIManager().SendQueuedEvents();
    GetGUIManager().Repaint();
    EXPECT_TRUE(Heard().empty());
    EXPECT_FALSE(GetIGUI()->GetMouseUsed());
    EXPECT_EQ(2, GetGUIEventManager().GetEventCount());

    AddProbe("a", 0);
    EXPECT_EQ(1, GetGUIManager().GetGUIScriptCount());
    GetGUIManager().SendQueuedEvents();
    // The press is dispatched (a layout pass, then the event); the move never is, and both stay queued.
    EXPECT_EQ((std::vector<std::string>{H("a", 8), H("a", 0)}), Heard());
    EXPECT_EQ(2, GetGUIEventManager().GetEventCount());
}

TEST_F(GUIManagerTest, UsedEventsLeaveTheQueueAndAnUnusedPressClearsKeyboardFocus)
{
    AddProbe("a", 1 << InputEvent::kKeyDown);
    // The used key-downs stand on both sides of an unused key-up, so the walk has to remove
    // entries at either end without skipping or dropping the one between.
    Queue(InputEvent::kKeyDown);
    Queue(InputEvent::kKeyUp);
    Queue(InputEvent::kKeyDown);
    GetGUIManager().SendQueuedEvents();
    ASSERT_EQ(1, GetGUIEventManager().GetEventCount());
    EXPECT_EQ(InputEvent::kKeyUp, GetGUIEventManager().GetEventAtIndex(0).type);

    // A made-up control id, there only to be cleared. The probe's mask covers key-down alone, so
    // the press below goes unused and the focus falls back to 0.
    GetGUIManager().GetKeyboardState().m_KeyboardControl = 17;
    GetGUIEventManager().ClearEvents();
    Queue(InputEvent::kMouseDown);
    GetGUIManager().SendQueuedEvents();
    EXPECT_EQ(0, GetGUIManager().GetKeyboardState().m_KeyboardControl);
    EXPECT_FALSE(GetIGUI()->GetMouseUsed());
}

TEST_F(GUIManagerTest, APlainBehaviourThatUsesThePressStopsEveryOtherCall)
{
    // Passing false for layout means no type 8 call, so this probe's first note is the press
    // itself.
    AddProbe("plain", 1 << InputEvent::kMouseDown, false);
    AddProbe("second", 0, false);
    AddProbe("layout", 0);
    Queue(InputEvent::kMouseDown);
    GetGUIManager().SendQueuedEvents();
    // The layout behaviour still has its layout pass; no one else sees the press.
    EXPECT_EQ((std::vector<std::string>{H("plain", 0), H("layout", 8)}), Heard());
    EXPECT_TRUE(GetIGUI()->GetMouseUsed());
    EXPECT_EQ(0, GetGUIEventManager().GetEventCount());
}

TEST_F(GUIManagerTest, ALayoutBehaviourThatUsesThePressStopsTheLayoutBehavioursAfterIt)
{
    AddProbe("first", 1 << InputEvent::kMouseDown);
    AddProbe("second", 0);
    Queue(InputEvent::kMouseDown);
    GetGUIManager().SendQueuedEvents();
    // Both have their layout pass; the press ends with the first.
    EXPECT_EQ((std::vector<std::string>{H("first", 8), H("second", 8), H("first", 0)}), Heard());
    EXPECT_EQ(0, GetGUIEventManager().GetEventCount());
}

TEST_F(GUIManagerTest, TheEarlierLayoutBehaviourGetsInputFirstAndIsDrawnLast)
{
    AddProbe("first", 0);
    AddProbe("second", 0);
    Queue(InputEvent::kKeyUp);
    GetGUIManager().SendQueuedEvents();
    EXPECT_EQ((std::vector<std::string>{H("first", 8), H("second", 8), H("first", 5), H("second", 5)}), Heard());
    // Emptied so that the repaint is compared alone. The layout pass runs in list order both
    // times; only the repaint (7) goes through the list backwards.
    Heard().clear();
    GetGUIManager().Repaint();
    EXPECT_EQ((std::vector<std::string>{H("first", 8), H("second", 8), H("second", 7), H("first", 7)}), Heard());
}

TEST_F(GUIManagerTest, ADisabledBehaviourLeavesTheListAndTheHostsGUIStateGoesWithIt)
{
    DuruZizezodov* a = AddProbe("a", 0);
    EXPECT_EQ(1, GetGUIManager().GetGUIScriptCount());
    EXPECT_NE(nullptr, a->GetObjectGUIState());
    a->SetEnabled(false);
    EXPECT_EQ(0, GetGUIManager().GetGUIScriptCount());
    Queue(InputEvent::kMouseDown);
    GetGUIManager().SendQueuedEvents();
    EXPECT_TRUE(Heard().empty());
}
TEST_F(GUIManagerTest, AnOnGUIExceptionIsLoggedWithItsBehaviourAndTheFrameGoesOn)
{
    DuruZizezodov* failing = AddProbe("failing", 0);
    // The probe throws on every call, the layout pass as well as the event, so more than one log
    // entry is acceptable below.
    static_cast<GUIProbe*>(failing->GetInstance())->throws = true;
    AddProbe("next", 0);
    Queue(InputEvent::kKeyUp);
    LogCapture log;
    LoggedContexts contexts;
    GetGUIManager().SendQueuedEvents();
    const std::vector<int> logged = contexts.ContextsOf("OnGUI failed on purpose");
    ASSERT_FALSE(logged.empty()) << log.All();
    for (int id : logged)
        EXPECT_EQ(failing->GetInstanceID(), id);
    // Equal counts show that no copy of the exception was logged without the behaviour as its
    // context.
    EXPECT_EQ(logged.size(), log.CountContaining("InvalidOperationException: OnGUI failed on purpose")) << log.All();
    // The other behaviour has its layout pass and the event all the same.
    EXPECT_NE(Heard().end(), std::find(Heard().begin(), Heard().end(), H("next", 8)));
    EXPECT_NE(Heard().end(), std::find(Heard().begin(), Heard().end(), H("next", 5)));
}

TEST_F(GUIManagerTest, ABehaviourDisabledDuringAnothersOnGUIIsNotCalledAndOneAddedIsCalledFromTheNextEvent)
{
    AddProbe("a", 0);
    DuruZizezodov* b = AddProbe("b", 0);
    bool done = false;
    // Fires once, in a's key-up call, while the manager is in the middle of that event. By then b
    // has had its layout pass (b:8) but not the event, so b:5 must be missing. The new c joins
    // only with the key-down: a:8, c:8, a:4, c:4.
    GUIProbe::During() = [&](const std::string& name, int type) {
        if (done || name != "a" || type != InputEvent::kKeyUp)
            return;
        done = true;
        b->SetEnabled(false);
        AddProbe("c", 0);
    };
    Queue(InputEvent::kKeyUp);
    Queue(InputEvent::kKeyDown);
    GetGUIManager().SendQueuedEvents();
    EXPECT_EQ((std::vector<std::string>{H("a", 8), H("b", 8), H("a", 5), H("a", 8), H("c", 8), H("a", 4), H("c", 4)}),
              Heard());
}

TEST_F(GUIManagerTest, AWindowGetsThePressOverItAndItsReferencesAreLetGoAfterTheEvent)
{
    // The first behaviour shows a window over (0, 0)-(100, 100) in a skin of its own; a press at (5, 5) lands
    // in it.
    MonoScript::CreateMonoScriptFromScriptingType(zx::ClassOf<api::GUISkin>());
    // Static so that the hook below can use it without a capture; it therefore outlives the test
    // and is released by hand at the end.
    static zx::Ref<api::GUISkin> s_Skin;
    s_Skin = api::ScriptableObject::CreateInstance<api::GUISkin>();
    s_Skin->BuildStyleCache();
    GUIProbe::During() = [](const std::string& name, int type) {
        // Set on every call of every behaviour, so the skin is in place whichever one is running;
        // the window itself is asked for only in the layout pass of "shows".
        api::GUI::s_Skin = s_Skin;
        if (name == "shows" && type == InputEvent::kLayout)
            api::GUI::Window(1, api::Rect(0, 0, 100, 100), api::GUI::WindowFunction::Bind<&WindowHeard>(),
                             zx::Str("window"));
    };
    AddProbe("shows", 0);
    // "shows" stays across the rounds. A name without characters adds nothing, while "second" adds
    // a behaviour that shows no window, so the press must still reach the window when another
    // behaviour follows.
    for (const char* other : {"", "second"})
    {
        if (*other != 0)
            AddProbe(other, 0);
        Heard().clear();
        Queue(InputEvent::kMouseDown);
        GetGUIManager().SendQueuedEvents();
        // A press nobody used would stay queued and be sent again in the next round.
        GetGUIEventManager().ClearEvents();
        EXPECT_NE(Heard().end(), std::find(Heard().begin(), Heard().end(), H("window", InputEvent::kMouseDown)))
            << other;
        // The press focused the window, and the event's end let go of its script references.
        IMGUI::GUIWindowState* windows = GetGUIManager().GetKeyboardState().m_Windows;
        ASSERT_NE(nullptr, windows) << other;
        const IMGUI::GUIWindow* window = windows->FindWindowWithID(windows->m_FocusedWindow);
        ASSERT_NE(nullptr, window) << other;
        // Zero means the window no longer holds a script reference, though the window itself stays
        // in the list.
        EXPECT_EQ(0u, window->m_Delegate) << other;
        EXPECT_EQ(0u, window->m_Skin) << other;
    }
    // TearDown does not reset these statics, so the skin is let go here.
    api::GUI::s_Skin = nullptr;
    api::GUISkin::current = nullptr;
    s_Skin = nullptr;
}

TEST_F(GUIManagerTest, TabMovesTheKeyboardFocusOnAcrossBehavioursAndShiftTabBack)
{
    // Each of three behaviours has one keyboard control; the ids are noted as they are handed out. Tab goes on
    // to the next, Shift+Tab back, both round the ends; the back-tab character counts as a Tab.
    static std::vector<int> s_Ids;
    s_Ids.clear();
    GUIProbe::During() = [](const std::string&, int type) {
        // Asked for in every call, not just the layout pass, so the control exists in the key
        // event too. Ids are noted in layout order, which makes s_Ids[0] belong to a, s_Ids[1] to
        // b and s_Ids[2] to c.
        const int id = api::GUIUtility::GetControlID(7, api::FocusType::Keyboard);
        if (type == InputEvent::kLayout && std::find(s_Ids.begin(), s_Ids.end(), id) == s_Ids.end())
            s_Ids.push_back(id);
    };
    AddProbe("a", 0);
    AddProbe("b", 0);
    AddProbe("c", 0);
    // Sends one key-down by character and returns the control focused afterwards. The queue is
    // cleared so that an unused key cannot move the focus again on the next call.
    const auto press = [](uint16_t character, int modifiers) {
        InputEvent event;
        event.type = InputEvent::kKeyDown;
        event.mousePosition = Vector2f(5, 5);
        event.character = character;
        event.modifiers = modifiers;
        GetGUIEventManager().QueueEvent(event);
        GetGUIManager().SendQueuedEvents();
        GetGUIEventManager().ClearEvents();
        return GetGUIManager().GetKeyboardState().m_KeyboardControl;
    };
    // Besides giving some control the focus, this first press runs the layout pass that fills
    // s_Ids, which the steps below index.
    EXPECT_NE(0, press('\t', 0));
    ASSERT_EQ(3u, s_Ids.size());
    struct Step
    {
        uint16_t character;
        int modifiers;
        int focused; // index into the ids
    };
    // Each step starts from the focus the last one left: from 0, Tab goes to 1, Shift+Tab back to
    // 0, Shift+Tab round to 2, and character 25 without a modifier forward round to 0. Reordering
    // the steps changes the expected indices.
    GetGUIManager().GetKeyboardState().m_KeyboardControl = s_Ids[0];
    for (const Step& step : {Step{'\t', 0, 1}, Step{'\t', 1, 0}, Step{'\t', 1, 2}, Step{25, 0, 0}})
        EXPECT_EQ(s_Ids[size_t(step.focused)], press(step.character, step.modifiers))
            << int(step.character) << " " << step.modifiers;
}
} // namespace
