// GUIManager: the queue walk, the repaint, and one event's dispatch to the behaviours without automatic
// layout, then the layout pass, then the behaviours by GUI depth with the windows at their place.
#include "Runtime/GUI/GUIManager.h"

#include <algorithm>

#include "PlatformDependent/iPhonePlayer/UserAuthorizationManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GUI/GUIWindows.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/DuruZizezodov.h"

namespace
{
// Runs each queued input event, and a repaint built from the last one, through the behaviours' GUI
// functions. DoGUIEvent lends the kept focus and windows to the GUIState, calls behaviours without
// layout, gives the others a layout pass that also yields their depth, then sends them the real
// event and takes the state back. Input goes from low depth to high and stops once used, while a
// repaint goes the other way so that low depths end on top. GUIHostInterface opens and closes the
// GUIState around one behaviour's call. InitGUIManager has to run before GetGUIManager, which
// dereferences the pointer unchecked.
GUIManager* s_GUIManager = nullptr;

bool BehaviourDoGUI(DuruZizezodov& behaviour, int layoutType, int skinMode)
{
    return behaviour.DoGUI(layoutType, skinMode);
}

ObjectGUIState* BehaviourGetObjectGUIState(DuruZizezodov& behaviour)
{
    return behaviour.GetObjectGUIState();
}

GUIManager::GUIObjectWrapper WrapperFor(DuruZizezodov& behaviour)
{
    // Binds the object to its two functions, so the dispatch can treat the dialog and listed
    // behaviours alike.
    return GUIManager::GUIObjectWrapper{&behaviour, &BehaviourDoGUI, &BehaviourGetObjectGUIState};
}

bool CallObjectGUI(const GUIManager::GUIObjectWrapper& wrapper, int layoutType)
{
    return wrapper.doGUI(*wrapper.object, layoutType, 0);
}

// The behaviour of the pending user-authorization dialog, when a request waits for the user. Asked on every
// event, so that the manager also takes the dialog away once the request is answered.
DuruZizezodov* PendingAuthorizationDialog()
{
    Velto::Component* dialog = GetUserAuthorizationManager().GetAuthorizationDialog();
    return dialog != nullptr && dialog->GetClassID() == kDuruZizezodovClassID ? static_cast<DuruZizezodov*>(dialog)
                                                                               : nullptr;
}
} // namespace

GUIManager::~GUIManager()
{
    m_GUIScripts.clear();
}

void GUIManager::AddGUIScript(ListNode& node)
{
    m_GUIScripts.push_back(node);
}

bool GUIManager::IsListed(const DuruZizezodov* behaviour) const
{
    // The list's root is the only node without a behaviour.
    for (const ListNode* node = const_cast<BehaviourList&>(m_GUIScripts).front(); node != nullptr && node->GetData() != nullptr;
         node = node->GetNext())
        if (node->GetData() == behaviour)
            return true;
    return false;
}

void GUIManager::SendQueuedEvents()
{
    GUIEventManager& queue = GetGUIEventManager();
    // Taken before dispatch and before mouse moves are skipped, so the repaint sees the newest
    // mouse position. With an empty queue the event of an earlier call stays.
    if (queue.GetEventCount() > 0)
        m_LastInputEvent = queue.GetEventAtIndex(queue.GetEventCount() - 1);
    std::vector<int> used;
    for (int i = 0; i < queue.GetEventCount(); ++i)
    {
        // A copy is dispatched, so the queue entry keeps its type; only the indices noted below
        // tell which events to remove.
        InputEvent event = queue.GetEventAtIndex(i);
        // Mouse moves are not sent to the GUI and stay in the queue.
        if (event.type == InputEvent::kMouseMove)
            continue;
        DoGUIEvent(event, true);
        if (event.type == InputEvent::kUsed)
            used.push_back(i);
    }
    // Highest index first, so the lower ones stay valid.
    for (auto it = used.rbegin(); it != used.rend(); ++it)
        queue.RemoveEventAtIndex(*it);
}

void GUIManager::Repaint()
{
    // Switched off before every repaint, so text input stays on only if something turns it on
    // again.
    if (InputManager* input = GetInputManagerPtr())
        input->SetTextFieldInput(false);
    // Copied so that the stored event keeps its own type for later repaints.
    InputEvent event = m_LastInputEvent;
    event.type = InputEvent::kRepaint;
    DoGUIEvent(event, false);
}

void GUIManager::DoGUIEvent(InputEvent& callerEvent, bool isInputEvent)
{
    GUIState& state = GetGUIState();
    // Must come before the event reference is taken below, because setting the event can make
    // m_CurrentEvent point to another object.
    state.SetEvent(callerEvent);
    DuruZizezodov* dialog = PendingAuthorizationDialog();
    // Leaves before the keyboard state is lent out, so there is nothing to save back on this path.
    if (m_GUIScripts.empty() && dialog == nullptr)
    {
        m_MouseUsed = false;
        return;
    }
    // Paired with SaveFromGUIState near the end: a return between the two would leave the manager
    // without its windows and named controls.
    m_KeyboardState.LoadIntoGUIState(state);
    state.BeginFrame();
    InputEvent& event = *state.m_CurrentEvent;
    // With the cursor locked the mouse is placed far outside, so ordinary control rectangles do
    // not contain it.
    if (ScreenManager* screen = GetScreenManagerPtr())
        if (screen->GetLockCursor())
            event.mousePosition = Vector2f(-10000.0f, -10000.0f);
    int tabDirection = 0;
    // Worked out before any GUI code can change the event. Character 9 gives 1, forward, and -1,
    // backward, when the lowest modifier bit is set.
    if (event.type == InputEvent::kKeyDown && (event.character == 9 || event.character == 25))
        tabDirection = (event.modifiers & 1) ? -1 : 1;

    // Behaviours without automatic layout see the event first, in list order; the first to use it stops
    // the rest of them.
    std::vector<GUIObjectWrapper> layoutObjects;
    bool usedByPlain = false;
    // A pending dialog takes the place of all listed behaviours: none of them is called for this
    // event.
    if (dialog != nullptr)
        layoutObjects.push_back(WrapperFor(*dialog));
    else
    {
        SafeIterator iterator(m_GUIScripts);
        while (ListNode* node = iterator.Next())
        {
            DuruZizezodov& behaviour = *static_cast<DuruZizezodov*>(node->GetData());
            // Layout behaviours are collected even after a plain one used the event, so their
            // layout pass still runs.
            if (behaviour.GetUseGUILayout())
                layoutObjects.push_back(WrapperFor(behaviour));
            else if (!usedByPlain)
                usedByPlain = BehaviourDoGUI(behaviour, 0, 0);
        }
    }

    m_SortedScripts.clear();
    if (!layoutObjects.empty())
    {
        // May already be Used if a plain behaviour consumed the event; restoring it later keeps
        // that result.
        const int savedType = event.type;
        event.type = InputEvent::kLayout;
        IMGUI::BeginWindows(state, true);
        for (const GUIObjectWrapper& wrapper : layoutObjects)
        {
            // An earlier call in this loop may have removed the behaviour from the list. The
            // dialog is exempt because it need not be in the list.
            if (wrapper.object != dialog && !IsListed(wrapper.object))
                continue;
            CallObjectGUI(wrapper, 1);
            // Depth is read right after the call: OnGUIState::EndOnGUI leaves the value the
            // function set, but the next BeginOnGUI resets it to 1.
            m_SortedScripts.push_back(SortedScript{state.m_OnGUIState.m_Depth, wrapper});
        }
        // Each behaviour's own pass is closed by now, so the clip state is opened again for the
        // windows.
        state.m_CanvasGUIState.BeginOnGUI(event);
        IMGUI::EndWindows(state);
        state.m_CanvasGUIState.EndOnGUI(event);
        // Stable, so equal depths keep their list order: depths 1, 0, 1 become 0, 1, 1 with the
        // two ones in their former order.
        std::stable_sort(m_SortedScripts.begin(), m_SortedScripts.end(),
                         [](const SortedScript& a, const SortedScript& b) { return a.depth < b.depth; });
        event.type = savedType;
    }

    bool used = usedByPlain;
    if (isInputEvent)
    {
        state.m_MouseUsed = m_MouseUsed ? 1 : 0;
        if (!used && !m_SortedScripts.empty())
        {
            // The windows take part once, around the first object of depth 1 or more, else the last one.
            size_t windowsAt = m_SortedScripts.size() - 1;
            // Depths -1, 0, 1, 2 put the windows at index 2, so -1 and 0 see the event before
            // them; depths -2, 0 put them at index 1, the last.
            for (size_t i = 0; i < m_SortedScripts.size(); ++i)
                if (m_SortedScripts[i].depth >= 1)
                {
                    windowsAt = i;
                    break;
                }
            for (size_t i = 0; i < m_SortedScripts.size() && !used; ++i)
            {
                if (i == windowsAt)
                {
                    IMGUI::BeginWindows(state, true);
                    used = event.type == InputEvent::kUsed;
                    // The windows consumed the event first, so the object at this place and those
                    // after it are not called.
                    if (used)
                        break;
                }
                const GUIObjectWrapper& wrapper = m_SortedScripts[i].wrapper;
                if (wrapper.object == dialog || IsListed(wrapper.object))
                    used = CallObjectGUI(wrapper, 1);
                // Reached even if the object just used the event, so the BeginWindows above is
                // still closed.
                if (i == windowsAt)
                    IMGUI::EndWindows(state);
            }
        }
    }
    else
    {
        // A repaint starts with the mouse unclaimed, both here and in the manager.
        state.m_MouseUsed = 0;
        m_MouseUsed = false;
        IMGUI::BeginWindows(state, true);
        // Back to front; the windows go right after the last object or before the first of depth below 1.
        bool windowsDrawn = false;
        // The decrement inside the test visits the indices from size - 1 down to 0 without
        // wrapping the unsigned counter.
        for (size_t k = m_SortedScripts.size(); k-- > 0;)
        {
            const GUIObjectWrapper& wrapper = m_SortedScripts[k].wrapper;
            if (wrapper.object == dialog || IsListed(wrapper.object))
                CallObjectGUI(wrapper, 1);
            // With depths 0, 1, 2 the order is 2, 1, windows, 0, so only depths below 1 are drawn
            // over the windows.
            const bool nextBelowOne = k > 0 && m_SortedScripts[k - 1].depth < 1;
            if (!windowsDrawn && (k == 0 || nextBelowOne))
            {
                state.m_CanvasGUIState.BeginOnGUI(event);
                IMGUI::EndWindows(state);
                state.m_CanvasGUIState.EndOnGUI(event);
                windowsDrawn = true;
            }
        }
    }

    // The event type is checked too, since the windows can use the event without any object's call
    // returning true.
    used = used || event.type == InputEvent::kUsed;
    // A press that nothing took clears the keyboard focus.
    if (isInputEvent && !used && event.type == InputEvent::kMouseDown)
        state.SetKeyboardControl(0);
    // The caller's event still has its original type here, while the dispatched one may already
    // read Used.
    if (isInputEvent && (callerEvent.type == InputEvent::kMouseDown || callerEvent.type == InputEvent::kMouseUp) && used)
        state.m_MouseUsed = 1;
    if (tabDirection != 0 && !used && !m_SortedScripts.empty())
    {
        std::vector<IDList*> lists;
        // With a focused window Tab stays within its controls. Otherwise it moves through the
        // sorted objects in depth order, which leaves out behaviours without layout.
        if (IMGUI::GUIWindow* focused = IMGUI::GetFocusedWindow(state))
            lists.push_back(&focused->m_ObjectGUIState.m_IDList);
        else
            for (const SortedScript& script : m_SortedScripts)
                if (script.wrapper.object == dialog || IsListed(script.wrapper.object))
                    if (ObjectGUIState* objectState = script.wrapper.getObjectGUIState(*script.wrapper.object))
                        lists.push_back(&objectState->m_IDList);
        state.CycleKeyboardFocus(lists, tabDirection == 1);
    }
    m_KeyboardState.SaveFromGUIState(state);
    // Only after the save does the keyboard state hold the windows whose script objects are
    // released here.
    m_KeyboardState.EndFrame();
    m_MouseUsed = state.m_MouseUsed != 0;
    // How the result gets back: SendQueuedEvents removes the event if this is Used.
    callerEvent.type = event.type;
}

// ---- The manager and the script host's interface ----

namespace
{
class GUIHostInterface : public IGUI
{
public:
    void AddGUIScript(ListNode& node) override
    {
        if (GUIManager* manager = GetGUIManagerPtr())
            manager->AddGUIScript(node);
    }
    ObjectGUIState* CreateObjectGUIState() override { return new ObjectGUIState(); }
    void DestroyObjectGUIState(ObjectGUIState* state) override { delete state; }
    void BeginBehaviourGUI(ObjectGUIState& objectState) override
    {
        GUIState& state = GetGUIState();
        // The clip state opens first and EndBehaviourGUI closes it last, so the per-behaviour
        // state is nested inside it.
        state.m_CanvasGUIState.BeginOnGUI(*state.m_CurrentEvent);
        state.BeginOnGUI(objectState);
    }
    bool EndBehaviourGUI() override
    {
        GUIState& state = GetGUIState();
        state.EndOnGUI();
        state.m_CanvasGUIState.EndOnGUI(*state.m_CurrentEvent);
        return state.m_CurrentEvent->type == InputEvent::kUsed;
    }
    bool EndBehaviourGUIThroughException() override
    {
        GUIState& state = GetGUIState();
        state.m_CanvasGUIState.EndThroughException();
        // Still needed after an exception, to clear the current object state and bring the nesting
        // depth back down.
        state.EndOnGUI();
        return state.m_CurrentEvent->type == InputEvent::kUsed;
    }
    bool GetMouseUsed() override
    {
        GUIManager* manager = GetGUIManagerPtr();
        return manager != nullptr && manager->GetMouseUsed();
    }
};
} // namespace

IGUI& GetGUIHostInterface()
{
    static GUIHostInterface s_Interface;
    return s_Interface;
}

void InitGUIManager()
{
    InitGUIState();
    if (s_GUIManager == nullptr)
        s_GUIManager = new GUIManager();
}

void CleanupGUIManager()
{
    // Between dispatches the GUIState holds no windows or named controls; those are freed with the
    // manager's keyboard state.
    CleanupGUIState();
    delete s_GUIManager;
    s_GUIManager = nullptr;
}

GUIManager& GetGUIManager()
{
    return *s_GUIManager;
}

GUIManager* GetGUIManagerPtr()
{
    return s_GUIManager;
}
