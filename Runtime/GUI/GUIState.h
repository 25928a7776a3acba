// GUIState: the one record every immediate-mode GUI call reads and changes while an event is dispatched:
// the current event, colours and flags, control ids (IDList), hot and keyboard control, named controls,
// tooltips and the clip stack. Also the keyboard state the manager keeps between dispatches and the
// event-type filters controls use.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GUI/GUIClipState.h"
#include "Runtime/IMGUI/UTF16String.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

class GUIState;

namespace IMGUI
{
class GUIWindowState;
class GUIWindow;

struct NamedControl
{
    int ID = 0;
    int windowID = -1; // -1: not inside a window
};
typedef std::map<std::string, NamedControl> NamedKeyControlList;
} // namespace IMGUI

enum FocusType
{
    kFocusTypeNative = 0,
    kFocusTypeKeyboard = 1,
    kFocusTypePassive = 2,
};

// The control ids of one behaviour or window; the records are kept across passes so ids stay stable.
class IDList
{
public:
    struct ID
    {
        int hint;
        int id;
        bool isKeyboard;
        Rectf rect;
    };

    enum TabState
    {
        kFocusNotMet = 1,
        kFocusJustMet = 2,
        kNextKnown = 3,
    };

    void BeginOnGUI();
    // The next id for the hint; -1 during a Used event. Records tab data during KeyDown passes.
    int GetNext(GUIState& state, int hint, FocusType focusType);
    int GetNext(GUIState& state, int hint, FocusType focusType, const Rectf& rect);

    bool HasKeyboardControl() const { return m_HasKeyboardControl; }
    int GetFirstKeyboardControlID() const { return m_FirstKeyControl; }
    int GetLastKeyboardControlID() const { return m_LastKeyControl; }
    int GetPreviousKeyboardControlID() const { return m_PreviousKeyControl; }
    int GetNextKeyboardControlID() const { return m_NextKeyControl; }
    const std::vector<ID>& GetIDs() const { return m_IDs; }

private:
    int CalculateNextFromHintList(GUIState& state, int hint, bool isKeyboard);

    int m_TabControlSearchStatus = kFocusNotMet;
    int m_FirstKeyControl = -1;
    int m_LastKeyControl = -1;
    int m_PreviousKeyControl = -1;
    int m_NextKeyControl = -1;
    bool m_HasKeyboardControl = false;
    std::vector<ID> m_IDs;
    int m_Idx = 0;
};

struct ObjectGUIState
{
    IDList m_IDList;
};

// The part of the GUI state kept between events. The named-control list and the window state are owned
// by whoever holds them: the keyboard state between dispatches, the GUI state during one.
struct MultiFrameGUIState
{
    MultiFrameGUIState() = default;
    ~MultiFrameGUIState();
    MultiFrameGUIState(const MultiFrameGUIState&) = delete;
    MultiFrameGUIState& operator=(const MultiFrameGUIState&) = delete;

    void AddNamedControl(const std::string& name, int id, IMGUI::GUIWindow* window);

    int m_KeyboardControl = 0;
    IMGUI::NamedKeyControlList* m_NamedKeyControlList = nullptr;
    IMGUI::GUIWindowState* m_Windows = nullptr;
};

// The part reset for each behaviour's pass.
struct OnGUIState
{
    void BeginOnGUI();
    void EndOnGUI();
    void SetNameOfNextKeyboardControl(const std::string& name) { m_NameOfNextKeyboardControl.reset(new std::string(name)); }
    void ClearNameOfNextKeyboardControl() { m_NameOfNextKeyboardControl.reset(); }
    void SetMouseTooltip(const UTF16String& text) { m_MouseTooltip.reset(new UTF16String(text)); }
    void SetKeyTooltip(const UTF16String& text) { m_KeyTooltip.reset(new UTF16String(text)); }

    ColorRGBAf m_Color = ColorRGBAf(1, 1, 1, 1);
    ColorRGBAf m_BackgroundColor = ColorRGBAf(1, 1, 1, 1);
    ColorRGBAf m_ContentColor = ColorRGBAf(1, 1, 1, 1);
    int m_Enabled = 1;
    int m_Changed = 0;
    int m_Depth = 0;
    int m_ShowKeyboardControl = 1;
    std::unique_ptr<std::string> m_NameOfNextKeyboardControl;
    std::unique_ptr<UTF16String> m_MouseTooltip;
    std::unique_ptr<UTF16String> m_KeyTooltip;
};

// Made once, never destroyed: ids stay unique over the whole run.
struct EternalGUIState
{
    int m_NextControlID = 1;
    int m_HotControl = 0;
    bool m_AllowHover = true;

    int GetNextUniqueID() { return m_NextControlID++; }
};
EternalGUIState& GetEternalGUIState();

class GUIState
{
public:
    GUIState();
    ~GUIState();
    GUIState(const GUIState&) = delete;
    GUIState& operator=(const GUIState&) = delete;

    // Makes the script master event current (when scripts run) and copies the event into it.
    void SetEvent(const InputEvent& event);
    void BeginFrame() {}
    void BeginOnGUI(ObjectGUIState& objectState);
    void EndOnGUI();

    int GetControlID(int hint, FocusType focusType);
    int GetControlID(int hint, FocusType focusType, const Rectf& rect);

    void FocusKeyboardControl(const std::string& name);
    void CycleKeyboardFocus(std::vector<IDList*>& lists, bool forward);
    static int GetNextKeyboardControlID(std::vector<IDList*>& lists, bool forward);

    // Points the current event at a native event owned elsewhere (the script master event's).
    void Internal_SetManagedEvent(InputEvent* event);
    InputEvent& GetCurrentEvent() { return *m_CurrentEvent; }

    int GetHotControl() const { return m_EternalGUIState->m_HotControl; }
    void SetHotControl(int id) { m_EternalGUIState->m_HotControl = id; }
    int GetKeyboardControl() const { return m_MultiFrameGUIState.m_KeyboardControl; }
    void SetKeyboardControl(int id) { m_MultiFrameGUIState.m_KeyboardControl = id; }
    bool IsEnabled() const { return m_OnGUIState.m_Enabled != 0; }

    MultiFrameGUIState m_MultiFrameGUIState;
    OnGUIState m_OnGUIState;
    ObjectGUIState* m_ObjectGUIState = nullptr;
    GUIClipState m_CanvasGUIState;
    int m_MouseUsed = 0;
    EternalGUIState* m_EternalGUIState = nullptr;
    InputEvent* m_CurrentEvent = nullptr;
    int m_OnGUIDepth = 0;

private:
    std::unique_ptr<InputEvent> m_OwnedEvent;
};

// The process's GUI state. GetGUIState makes it when nothing did yet, so a call from a script outside any
// dispatch still finds a state.
void InitGUIState();
void CleanupGUIState();
GUIState& GetGUIState();
GUIState* GetGUIStatePtr();

// Keyboard focus, window state and named controls, kept by the manager between dispatches.
struct GUIKeyboardState
{
    GUIKeyboardState() = default;
    ~GUIKeyboardState();
    GUIKeyboardState(const GUIKeyboardState&) = delete;
    GUIKeyboardState& operator=(const GUIKeyboardState&) = delete;

    void LoadIntoGUIState(GUIState& state);
    void SaveFromGUIState(GUIState& state);
    void EndFrame();

    int m_KeyboardControl = 0;
    int m_ShowKeyboardControl = 1;
    IMGUI::GUIWindowState* m_Windows = nullptr;
    IMGUI::NamedKeyControlList* m_NamedKeyControlList = nullptr;
};

namespace IMGUI
{
// The event type as controls see it: GUI enabled and the clip filter what reaches them.
int GetEventType(const GUIState& state, const InputEvent& event);
int GetEventTypeForControl(const GUIState& state, const InputEvent& event, int controlID);
} // namespace IMGUI
