// IGUI: what the script host needs of the immediate-mode GUI, which sits above it: joining the GUI
// manager's OnGUI list, each behaviour's GUI state and pass, and whether the GUI took the mouse. Null
// until the GUI module registers.
#pragma once

class ListNode;
struct ObjectGUIState;

class IGUI
{
public:
    virtual ~IGUI() {}
    virtual void AddGUIScript(ListNode& node) = 0;
    virtual ObjectGUIState* CreateObjectGUIState() = 0;
    virtual void DestroyObjectGUIState(ObjectGUIState* state) = 0;
    // Begins the clip state for the current event, then the behaviour's pass.
    virtual void BeginBehaviourGUI(ObjectGUIState& state) = 0;
    // Ends the pass and the clip state; whether the current event is Used.
    virtual bool EndBehaviourGUI() = 0;
    // After OnGUI threw: the clip stack emptied, the pass ended; whether the current event is Used.
    virtual bool EndBehaviourGUIThroughException() = 0;
    // Since the last repaint began, the GUI drew under the mouse or used a press or release.
    virtual bool GetMouseUsed() = 0;
};

IGUI* GetIGUI();
void SetIGUI(IGUI* gui);
