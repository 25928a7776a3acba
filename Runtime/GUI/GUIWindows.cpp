// GUI windows: registration, ordering, event routing, drawing and removal.
#include "Runtime/GUI/GUIWindows.h"

#include <algorithm>

#include "Platform/Zentrix/Exception.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace IMGUI
{
namespace
{
// Takes the handle by reference and leaves it at 0, so releasing twice does nothing. That matters
// because DoWindow, EndWindows and the window's destructor can each release the same handles.
void FreeWindowHandle(uint32_t& handle)
{
    if (handle != 0)
        scripting_gchandle_free(handle);
    handle = 0;
}

// A null object gives 0, the value the rest of the code tests for "none", so an optional skin or
// style needs no special case in DoWindow.
uint32_t NewWindowHandle(ScriptingObjectPtr object)
{
    return object != nullptr ? scripting_gchandle_new(object) : 0;
}

ScriptingObjectPtr WindowHandleTarget(uint32_t handle)
{
    return handle != 0 ? scripting_gchandle_get_target(handle) : nullptr;
}

// Left and top edges count as inside, right and bottom edges do not. With x = 10 and width = 100,
// 10 is inside and 110 is outside, so two windows that touch never both claim the shared edge, and
// an empty rectangle contains no point.
bool MouseInWindowRect(const Rectf& r, const Vector2f& p)
{
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

// What a window pass changes in the GUI state and puts back afterwards.
struct SavedWindowGUIState
{
    explicit SavedWindowGUIState(GUIState& state)
        : matrix(state.m_CanvasGUIState.GetMatrix()), color(state.m_OnGUIState.m_Color),
          backgroundColor(state.m_OnGUIState.m_BackgroundColor), contentColor(state.m_OnGUIState.m_ContentColor),
          enabled(state.m_OnGUIState.m_Enabled)
    {
    }
    void Restore(GUIState& state) const
    {
        // The matrix goes back together with the current event because the event's mouse position
        // is expressed in the space of the current matrix.
        state.m_CanvasGUIState.SetMatrix(*state.m_CurrentEvent, matrix);
        state.m_OnGUIState.m_Color = color;
        state.m_OnGUIState.m_BackgroundColor = backgroundColor;
        state.m_OnGUIState.m_ContentColor = contentColor;
        state.m_OnGUIState.m_Enabled = enabled;
    }
    Matrix4x4f matrix;
    ColorRGBAf color, backgroundColor, contentColor;
    int enabled;
};

// Runs the script's window function through a common script helper, which receives the function,
// ID, skin and style along with the size. Without a manager, function or helper method nothing is
// called. It returns normally even when the script throws, so OnGUI still gets to undo its clip
// and object state.
void CallWindowFunction(GUIWindow& window)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr || window.m_Delegate == 0)
        return;
    ScriptingMethodZentrix method = manager->GetCommonClasses().callWindowDelegate;
    if (method == ScriptingMethodZentrix::Null)
        return;
    ScriptingInvocation invocation(method);
    // Arguments are positional, so their order and kinds have to match the parameters of the
    // script helper.
    invocation.arguments.AddObject(WindowHandleTarget(window.m_Delegate));
    invocation.arguments.AddInt(window.m_ID);
    invocation.arguments.AddObject(WindowHandleTarget(window.m_Skin));
    invocation.arguments.AddInt(window.m_ForceRect ? 1 : 0);
    invocation.arguments.AddFloat(window.m_Position.width);
    invocation.arguments.AddFloat(window.m_Position.height);
    invocation.arguments.AddObject(WindowHandleTarget(window.m_Style));
    // Keeps the invocation from logging by itself; the exception comes back here, where an ExitGUI
    // can be told apart from a real failure.
    invocation.logException = false;
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
    // A window function's failure is reported as OnGUI's is; leaving through ExitGUI is quiet.
    if (exception != nullptr && !IsExitGUIException(exception))
        Scripting::LogException(exception, 0, "");
}
} // namespace

// Follows the chain of inner exceptions, since an exception thrown inside a reflected call arrives
// wrapped. For a wrapper around an ExitGUIException, the first turn finds no match and the second
// returns true. A null exception gives false, and the limit of 32 levels bounds the walk.
bool IsExitGUIException(ScriptingExceptionPtr exception)
{
    zx::Object* current = exception;
    for (int depth = 0; current != nullptr && depth < 32; ++depth)
    {
        ScriptingClassPtr klass = scripting_object_get_class(current);
        // Checks the base classes too, so a script class derived from ExitGUIException is just as
        // quiet.
        for (ScriptingClassPtr k = klass; k != nullptr; k = scripting_class_get_parent(k))
            if (std::string(scripting_class_get_name(k)) == "ExitGUIException")
                return true;
        auto* asException = dynamic_cast<zx::Exception*>(current);
        if (asException == nullptr)
            return false;
        current = asException->GetInnerException().Get();
    }
    return false;
}

// ---- GUIWindow ----

void GUIWindow::ReleaseScriptingObjects()
{
    FreeWindowHandle(m_Delegate);
    FreeWindowHandle(m_Skin);
    FreeWindowHandle(m_Style);
}

// The native pointer is read from the first field after the object header. The script style class
// must therefore keep that pointer as its first field; another field placed before it would be
// read as a GUIStyle address.
GUIStyle* GUIWindow::GetStyle() const
{
    ScriptingObjectPtr style = WindowHandleTarget(m_Style);
    return style != nullptr ? *reinterpret_cast<GUIStyle**>(reinterpret_cast<char*>(style) + zx::kObjectHeaderSize)
                            : nullptr;
}

// Records the colours, enabled flag and matrix in force when the script declares the window. The
// contents run later, from BeginWindows or EndWindows, when the state may have changed, and OnGUI
// puts these values back first.
void GUIWindow::LoadFromGUIState(GUIState& state)
{
    m_Color = state.m_OnGUIState.m_Color;
    m_BackgroundColor = state.m_OnGUIState.m_BackgroundColor;
    m_ContentColor = state.m_OnGUIState.m_ContentColor;
    m_Enabled = state.m_OnGUIState.m_Enabled;
    m_Matrix = state.m_CanvasGUIState.GetMatrix();
}

// Runs one event through the window: its frame on a repaint, then its contents inside a clip.
// Colours, matrix and enabled flag stay set to the window's values on return, so callers restore
// them from a SavedWindowGUIState.
void GUIWindow::OnGUI(GUIState& state)
{
    GUIWindowState& windows = *state.m_MultiFrameGUIState.m_Windows;
    InputEvent& event = *state.m_CurrentEvent;
    state.m_OnGUIState.m_Color = m_Color;
    state.m_OnGUIState.m_BackgroundColor = m_BackgroundColor;
    state.m_OnGUIState.m_ContentColor = m_ContentColor;
    state.m_OnGUIState.m_Enabled = m_Enabled;
    // Has to come before the mouse test below, which compares the event's position with a
    // rectangle given in the window's own matrix.
    state.m_CanvasGUIState.SetMatrix(event, m_Matrix);
    windows.m_CurrentWindow = this;

    const bool mouseInside = MouseInWindowRect(m_Position, event.mousePosition);
    if (event.type == InputEvent::kRepaint && mouseInside)
        state.m_MouseUsed = 1;
    const int savedShowKeyboard = state.m_OnGUIState.m_ShowKeyboardControl;
    const bool focused = windows.m_FocusedWindow == m_ID;
    // While the frame is drawn, keyboard focus shows only if it was already being shown and this
    // window has the focus. The outer value is put back at the end, so one window does not affect
    // the next.
    state.m_OnGUIState.m_ShowKeyboardControl = savedShowKeyboard && focused;

    if (event.type == InputEvent::kRepaint)
        if (GUIStyle* style = GetStyle())
            style->Draw(state, m_Position, m_Title, mouseInside, false, focused, false);

    // The frame above uses m_Position in outer coordinates, so it is drawn before this push. After
    // it, the contents are clipped to the window and measured from its top left corner.
    state.m_CanvasGUIState.Push(event, m_Position, Vector2f(0, 0), Vector2f(0, 0), false);
    ObjectGUIState* previous = state.m_ObjectGUIState;
    // Switches to the window's own object state, which persists between events, so its controls
    // are kept apart from those of the behaviour that declared it. The previous one is put back by
    // hand afterwards.
    state.BeginOnGUI(m_ObjectGUIState);
    state.m_OnGUIState.m_ShowKeyboardControl = focused;
    CallWindowFunction(*this);
    state.EndOnGUI();
    state.m_ObjectGUIState = previous;
    state.m_CanvasGUIState.Pop(event);
    windows.m_CurrentWindow = nullptr;
    state.m_OnGUIState.m_ShowKeyboardControl = savedShowKeyboard;
}

// ---- GUIWindowState ----

GUIWindowState::~GUIWindowState()
{
    // The list owns its windows; deleting each one also frees its GC handles.
    for (GUIWindow* window : m_Windows)
        delete window;
}

// Orders the windows by depth, then renumbers them from 0. If A, B and C have depths 0, 1 and 2
// and C is set to -1, the order becomes C, A, B with depths 0, 1, 2. The sort is stable, so
// several new windows, all at -1, keep their registration order.
void GUIWindowState::SortWindows()
{
    std::stable_sort(m_Windows.begin(), m_Windows.end(),
                     [](const GUIWindow* a, const GUIWindow* b) { return a->m_Depth < b->m_Depth; });
    for (size_t i = 0; i < m_Windows.size(); ++i)
        m_Windows[i]->m_Depth = int(i);
    m_LayersChanged = false;
}

// Returns the first hit, which is the frontmost window because the list is front first. Each
// window is tested in its own matrix on a copy of the event, but the canvas matrix is left at the
// last one tried, so callers must restore it.
GUIWindow* GUIWindowState::FindWindowUnderMouse(GUIState& state)
{
    InputEvent copy = *state.m_CurrentEvent;
    for (GUIWindow* window : m_Windows)
    {
        state.m_CanvasGUIState.SetMatrix(copy, window->m_Matrix);
        if (MouseInWindowRect(window->m_Position, copy.mousePosition))
            return window;
    }
    return nullptr;
}

GUIWindow* GUIWindowState::FindWindowWithID(int id)
{
    for (GUIWindow* window : m_Windows)
        if (window->m_ID == id)
            return window;
    return nullptr;
}

void GUIWindowState::ReleaseScriptingObjects()
{
    for (GUIWindow* window : m_Windows)
        window->ReleaseScriptingObjects();
}

// ---- The window steps ----

Rectf DoWindow(GUIState& state, int windowID, const Rectf& clientRect, ScriptingObjectPtr windowFunction,
               const GUIContent& title, ScriptingObjectPtr style, ScriptingObjectPtr skin, bool forceRectOnLayout)
{
    GUIWindowState*& windows = state.m_MultiFrameGUIState.m_Windows;
    if (windows == nullptr)
        windows = new GUIWindowState();
    GUIWindow* window = windows->FindWindowWithID(windowID);
    if (window == nullptr)
    {
        window = new GUIWindow();
        window->m_ID = windowID;
        windows->m_Windows.push_back(window);
        // A new window starts at depth -1, so the next sort brings it to the front.
        windows->m_LayersChanged = true;
    }
    // A rectangle set by MoveWindowFromLayout wins over the script's argument once. The script
    // gets it as the return value and can pass it in next time, when clientRect applies again.
    if (window->m_Moved)
        window->m_Moved = false;
    else
        window->m_Position = clientRect;
    window->m_Title = title;
    // The old handles have to go before new ones are stored, or they would leak and keep their
    // objects alive.
    window->ReleaseScriptingObjects();
    window->m_Style = NewWindowHandle(style);
    window->m_Delegate = NewWindowHandle(windowFunction);
    window->m_Skin = NewWindowHandle(skin);
    window->m_Used = true;
    window->LoadFromGUIState(state);
    window->m_ForceRect = forceRectOnLayout;
    return window->m_Position;
}

GUIWindow* ChooseEventWindow(GUIState& state, GUIWindowState& windowState)
{
    GUIWindowState* windows = &windowState;
    const InputEvent& event = *state.m_CurrentEvent;
    GUIWindow* target = nullptr;
    switch (event.type)
    {
    case InputEvent::kMouseDown:
        // Cleared first, so a click outside every window takes the focus away.
        windows->m_FocusedWindow = -1;
        target = windows->FindWindowUnderMouse(state);
        if (target != nullptr)
        {
            // SortWindows numbers from 0, so -1 puts this window in front of all sorted ones.
            // Sorting moves only pointers, and target stays valid.
            target->m_Depth = -1;
            windows->m_FocusedWindow = target->m_ID;
            windows->SortWindows();
        }
        break;
    case InputEvent::kMouseUp:
    case InputEvent::kMouseMove:
    case InputEvent::kMouseDrag:
        // While a control is hot, as during a drag, the focused window keeps receiving the mouse
        // even when the pointer leaves it.
        target = state.GetHotControl() != 0 ? windows->FindWindowWithID(windows->m_FocusedWindow)
                                            : windows->FindWindowUnderMouse(state);
        break;
    case InputEvent::kScrollWheel:
    case InputEvent::kDragUpdated:
    case InputEvent::kDragPerform:
    case InputEvent::kDragExited:
        target = windows->FindWindowUnderMouse(state);
        break;
    case InputEvent::kRepaint:
        state.m_EternalGUIState->m_AllowHover = windows->FindWindowUnderMouse(state) == nullptr;
        break;
    case InputEvent::kLayout:
        // DoWindow sets the flag again for windows the scripts still declare; EndWindows deletes
        // the rest in this same layout pass.
        for (GUIWindow* window : windows->m_Windows)
            window->m_Used = false;
        break;
    default:
        target = windows->FindWindowWithID(windows->m_FocusedWindow);
        break;
    }
    return target;
}

// Gives input events to a window before the behaviours' own GUI sees them. Repaint and Layout
// choose no target here; EndWindows runs those for all windows.
void BeginWindows(GUIState& state, bool withClipPass)
{
    GUIWindowState* windows = state.m_MultiFrameGUIState.m_Windows;
    if (windows == nullptr)
        return;
    InputEvent& event = *state.m_CurrentEvent;
    const SavedWindowGUIState saved(state);
    if (withClipPass)
        state.m_CanvasGUIState.BeginOnGUI(event);
    if (windows->m_LayersChanged)
        windows->SortWindows();

    GUIWindow* target = ChooseEventWindow(state, *windows);
    // The hit test may have left another window's matrix in place.
    saved.Restore(state);
    // The function handle is 0 once EndWindows has released it and no later DoWindow has renewed
    // it; such a window is skipped.
    if (target != nullptr && target->m_Delegate != 0)
    {
        target->OnGUI(state);
        saved.Restore(state);
    }
    if (withClipPass)
        state.m_CanvasGUIState.EndOnGUI(event);
}

void EndWindows(GUIState& state)
{
    GUIWindowState* windows = state.m_MultiFrameGUIState.m_Windows;
    if (windows == nullptr)
        return;
    InputEvent& event = *state.m_CurrentEvent;
    const SavedWindowGUIState saved(state);
    if (event.type == InputEvent::kRepaint)
    {
        // Only the topmost window under the mouse may show hover, so it is found before drawing.
        // The reverse loop then paints back to front, leaving the front window on top.
        GUIWindow* under = windows->FindWindowUnderMouse(state);
        saved.Restore(state);
        for (auto it = windows->m_Windows.rbegin(); it != windows->m_Windows.rend(); ++it)
        {
            state.m_EternalGUIState->m_AllowHover = *it == under;
            (*it)->OnGUI(state);
        }
        state.m_EternalGUIState->m_AllowHover = true;
    }
    else if (event.type == InputEvent::kLayout)
    {
        std::vector<GUIWindow*>& list = windows->m_Windows;
        for (auto it = list.begin(); it != list.end();)
            if (!(*it)->m_Used)
            {
                delete *it;
                it = list.erase(it);
                windows->m_LayersChanged = true;
            }
            else
                ++it;
        // The focused window may just have been deleted, or FocusWindow may have been given an
        // unknown ID.
        if (windows->FindWindowWithID(windows->m_FocusedWindow) == nullptr)
            windows->m_FocusedWindow = -1;
        if (windows->m_LayersChanged)
            windows->SortWindows();
        for (GUIWindow* window : list)
            window->OnGUI(state);
    }
    saved.Restore(state);
    // After a layout the handles are kept, because BeginWindows needs the functions for the event
    // that follows. After other events they are freed, so script objects are not held between
    // frames.
    if (event.type != InputEvent::kLayout)
        windows->ReleaseScriptingObjects();
}

// Changes only the focus: the window is not raised, and the ID is not checked until the next
// layout.
void FocusWindow(GUIState& state, int windowID)
{
    if (GUIWindowState* windows = state.m_MultiFrameGUIState.m_Windows)
        windows->m_FocusedWindow = windowID;
}

GUIWindow* GetFocusedWindow(GUIState& state)
{
    GUIWindowState* windows = state.m_MultiFrameGUIState.m_Windows;
    return windows != nullptr ? windows->FindWindowWithID(windows->m_FocusedWindow) : nullptr;
}

GUIWindow* GetCurrentWindow(GUIState& state)
{
    GUIWindowState* windows = state.m_MultiFrameGUIState.m_Windows;
    return windows != nullptr ? windows->m_CurrentWindow : nullptr;
}

Rectf GetWindowRect(GUIState& state, int windowID)
{
    GUIWindowState* windows = state.m_MultiFrameGUIState.m_Windows;
    GUIWindow* window = windows != nullptr ? windows->FindWindowWithID(windowID) : nullptr;
    return window != nullptr ? window->m_Position : Rectf(0, 0, 0, 0);
}

// An unchanged rectangle leaves m_Moved alone, so the script's next clientRect is still accepted.
void MoveWindowFromLayout(GUIState& state, int windowID, const Rectf& rect)
{
    GUIWindowState* windows = state.m_MultiFrameGUIState.m_Windows;
    GUIWindow* window = windows != nullptr ? windows->FindWindowWithID(windowID) : nullptr;
    if (window != nullptr && window->m_Position != rect)
    {
        window->m_Position = rect;
        window->m_Moved = true;
    }
}
} // namespace IMGUI
