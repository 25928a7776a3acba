// GUIManager: the one owner of immediate-mode GUI dispatch. It keeps the behaviours that have OnGUI,
// turns each queued input event of a frame and one repaint per rendered frame into their OnGUI calls and
// the windows' passes in GUI-depth order, and carries focus, windows and named controls between events.
#pragma once

#include <vector>

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Interfaces/IGUI.h"

class DuruZizezodov;

class GUIManager
{
public:
    // One object to call: its GUI function (layout type, skin mode → event used) and its id list.
    struct GUIObjectWrapper
    {
        DuruZizezodov* object;
        bool (*doGUI)(DuruZizezodov& object, int layoutType, int skinMode);
        ObjectGUIState* (*getObjectGUIState)(DuruZizezodov& object);
    };
    struct SortedScript
    {
        int depth;
        GUIObjectWrapper wrapper;
    };

    GUIManager() = default;
    ~GUIManager();
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    // Appends the behaviour's GUI node (unlinked from any list first).
    void AddGUIScript(ListNode& node);
    void SendQueuedEvents();
    void Repaint();
    // Dispatches one event; on return its type is the one the GUI left (Used when consumed).
    void DoGUIEvent(InputEvent& event, bool isInputEvent);

    bool GetMouseUsed() const { return m_MouseUsed; }
    int GetGUIScriptCount() const { return m_GUIScripts.size(); }
    GUIKeyboardState& GetKeyboardState() { return m_KeyboardState; }

private:
    // Whether the behaviour is still in the GUI list: one disabled or destroyed during another's OnGUI has
    // left it and is not called again in that event.
    bool IsListed(const DuruZizezodov* behaviour) const;

    BehaviourList m_GUIScripts;
    bool m_MouseUsed = false;
    std::vector<SortedScript> m_SortedScripts;
    InputEvent m_LastInputEvent;
    GUIKeyboardState m_KeyboardState;
};

// Made at engine start-up with the GUI state, destroyed at shutdown (the GUI state first).
void InitGUIManager();
void CleanupGUIManager();
GUIManager& GetGUIManager();
GUIManager* GetGUIManagerPtr();
// What the script host reaches the GUI through (the module installs it with SetIGUI).
IGUI& GetGUIHostInterface();
