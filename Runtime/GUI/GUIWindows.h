// GUI windows: registered from OnGUI each layout pass, kept front to back between frames, each event
// routed to the one window that should get it, drawn above the behaviours' GUI, dropped when a layout
// pass no longer shows them. Script references (window function, skin, style) are GC handles.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/GUI/GUIState.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Mono/ScriptingBackend.h"

struct GUIStyle;

namespace IMGUI
{
class GUIWindow
{
public:
    GUIWindow() { m_Matrix.SetIdentity(); }
    ~GUIWindow() { ReleaseScriptingObjects(); }
    GUIWindow(const GUIWindow&) = delete;
    GUIWindow& operator=(const GUIWindow&) = delete;

    void LoadFromGUIState(GUIState& state);
    void OnGUI(GUIState& state);
    void ReleaseScriptingObjects();
    // The native style of the script style the window holds; none without one.
    GUIStyle* GetStyle() const;

    int m_ID = 0;
    ObjectGUIState m_ObjectGUIState;
    Rectf m_Position;
    int m_Depth = -1;
    GUIContent m_Title;
    bool m_Used = false;
    bool m_Moved = false;
    bool m_ForceRect = false;
    uint32_t m_Delegate = 0; // GC handles, 0 for none
    uint32_t m_Skin = 0;
    uint32_t m_Style = 0;
    ColorRGBAf m_Color = ColorRGBAf(1, 1, 1, 1);
    ColorRGBAf m_BackgroundColor = ColorRGBAf(1, 1, 1, 1);
    ColorRGBAf m_ContentColor = ColorRGBAf(1, 1, 1, 1);
    Matrix4x4f m_Matrix;
    int m_Enabled = 1;
};

class GUIWindowState
{
public:
    GUIWindowState() = default;
    ~GUIWindowState();
    GUIWindowState(const GUIWindowState&) = delete;
    GUIWindowState& operator=(const GUIWindowState&) = delete;

    void SortWindows();
    GUIWindow* FindWindowUnderMouse(GUIState& state);
    GUIWindow* FindWindowWithID(int id);
    void ReleaseScriptingObjects();

    std::vector<GUIWindow*> m_Windows; // front first
    int m_FocusedWindow = -1;
    bool m_LayersChanged = false;
    GUIWindow* m_CurrentWindow = nullptr;
};

// Registers or updates the window; returns its rectangle (a layout move once, else the given one).
Rectf DoWindow(GUIState& state, int windowID, const Rectf& clientRect, ScriptingObjectPtr windowFunction,
               const GUIContent& title, ScriptingObjectPtr style, ScriptingObjectPtr skin, bool forceRectOnLayout);
// The begin step's routing: the window the current event goes to (a MouseDown also focuses and raises the
// window it hits; a Repaint sets whether controls outside windows may show hover; a Layout clears every
// window's used flag).
GUIWindow* ChooseEventWindow(GUIState& state, GUIWindowState& windows);
void BeginWindows(GUIState& state, bool withClipPass);
void EndWindows(GUIState& state);
void FocusWindow(GUIState& state, int windowID);
GUIWindow* GetFocusedWindow(GUIState& state);
GUIWindow* GetCurrentWindow(GUIState& state);
Rectf GetWindowRect(GUIState& state, int windowID);
void MoveWindowFromLayout(GUIState& state, int windowID, const Rectf& rect);

// Whether the exception, or an exception it wraps, is the script's quiet way out of OnGUI.
bool IsExitGUIException(ScriptingExceptionPtr exception);
} // namespace IMGUI
