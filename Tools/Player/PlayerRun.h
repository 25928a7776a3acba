// PlayerRun: one run of the player: the platform's launch and activation of the shell's application
// delegate, the main run loop with its display link, the control script's and the window's commands as
// life-cycle changes and input, screenshots and the objects scripts find by name. Its parts live in
// PlayerRun.cpp (launch and run loop), PlayerScript.cpp (the control script), PlayerInput.cpp (touches and
// keys), PlayerWindowEvents.cpp (the window's events), PlayerScreenshots.cpp and PlayerObjects.cpp.
#pragma once

#include <cstdint>
#include <deque>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "Classes/App/NotificationDelegate.h"
#include "Platform/iOS/TapCounter.h"
#include "Platform/iOS/UITouchRecord.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Tools/Player/EntryPointEngine.h"
#include "Tools/Player/HostControls.h"
#include "Tools/Player/HostProcess.h"
#include "Tools/Player/HostShell.h"
#include "Tools/Player/PlayerOptions.h"
#include "Tools/Player/ShellDisplay.h"

class VeltoAppController;

class PlayerRun
{
public:
    PlayerRun(const PlayerOptions& options, std::vector<ScriptedCommand> script, int controlFd, bool ownsRuntime);

    int Run(int argc, char** argv);

private:
    // Checks level `index` against the build list and holds it until the application has loaded its first
    // level: a load asked for earlier would finish before the main data's and leave the first level's
    // objects (and its camera) standing beside it. False, said in the log, when the build list has no
    // such level or its file is missing.
    bool StartChosenLevel(int index);

    // Resolves level `index` of the build list as a level load does. A listed level whose file is gone is
    // logged as missing, by its path, where the lookup would say the build lacks the level.
    static bool ResolveLevel(int index, std::string* levelPath, std::string* assetPath, int* resolved);

    // The chosen level replaces the first one as soon as the application is ready, before the next tick.
    void LoadPendingStartLevel();

    // Turns of the main run loop until the frame count, a quit or the exit hook ends it; the controls
    // stamped for a tick apply before that tick's frame.
    void RunLoop();

    // When --frames ends the run before the control script's last lines, one warning says so.
    void WarnOfUnrunScript() const;

    // A level load as a script asks for it: the level replaces the loaded one before the next frame's
    // behaviours run. An index the build lacks is logged by the lookup and changes nothing.
    static void LoadScriptedLevel(int index, int line);

    // The frame's draw counts are read after it is drawn and before the loop resets them: the end-of-frame
    // step is wrapped for the tick that asks.
    static int& StatsTick();
    static PlayerLoopCallback& WrappedEndOfFrame();
    static void EndOfFrameWithStats();
    static void PrintDrawStats(int tick);
    static void PrintMark(int tick);

    // The engine holds one capture request until a frame is presented: further shots wait their turn here,
    // so that shots stamped close together (or while the shell is resigned) are each written.
    void QueueScreenshot(const std::string& path, int superSize, bool withViews);

    void IssuePendingScreenshot();
    // The issued shot's line, once the engine has taken it: "screenshot PATH" when its file is written, why not
    // otherwise. At the run's end a shot still waiting is dropped and said not taken.
    void ReportIssuedScreenshot();
    void DropWaitingScreenshots();

    // --skip-draw: the cameras' and the overlay canvases' steps are wrapped for the run, and call through only
    // while a screenshot waits (the capture reads a frame drawn in an earlier pass). Everything else in the
    // frame runs as in a drawn run; only what the cameras call back while they draw does not.
    void GateDrawing(bool install);
    void ChooseDrawing();
    static bool& DrawsFrames();
    static bool& DrewFrame();
    static PlayerLoopCallback& WrappedDraw(int slot);
    template <int Slot>
    static void GatedDraw();

    void ApplyControls(int tick);

    // Posted commands due at this tick join the script as its lines stamped with the tick, after the
    // script's own lines for it, and a --record file writes them so.
    void TakePostedCommands(int tick);

    // The window's events as the shell's: focus lost and gained, minimise and restore, close, the left
    // button as one finger, keys by name; each is also written to the --record file as a script line.
    void PollWindow(int tick);

    // A touch screen's finger as one of the scripted finger slots (0-9), at its point in view pixels;
    // false for an eleventh finger or a finger the slots do not know.
    bool FingerCommand(const SDL_TouchFingerEvent& finger, uint32_t type, ScriptedCommand& command);

    // One script line per window event, stamped with its tick; replayed with --script it gives the same
    // input at the same frames.
    void Record(const ScriptedCommand& command);

    // The device's accelerometer reading, turned to the interface orientation by the accelerometer.
    void Accelerate(float x, float y, float z);
    // A gyro, location or heading command: the device's reading, or a report to the location delegate.
    void FeedSensor(const ScriptedCommand& scripted);

    // Where the named active game object is on the screen, in view pixels from the top left, by its own
    // system's screen rectangle (`through` names it): a rect transform's centre through its canvas, a kit
    // widget's through its UI camera, else its position through the enabled on-screen camera of the highest
    // depth that draws its layer. Null when it is there, else why not.
    const char* ObjectViewPoint(const std::string& name, float& x, float& y, const char** through = nullptr);

    // A tap at the named object's place. An object that is missing, drawn by no camera or outside the
    // view is an error of the script: nothing is tapped.
    void TapObject(const ScriptedCommand& scripted);

    // The named object's place in the log, or why it has none: a probe for the checks, never an error.
    void LocateObject(const ScriptedCommand& scripted);

    // Scripted touches and keys go through the same entry points as the phone's; they arrive before the
    // tick's input step.
    void ApplyInput(const ScriptedCommand& command);

    // Finger slot kScriptedFingerCount is the taps'. A touch beginning near the last tap's end, soon
    // after it, raises the tap count.
    void SendTouch(int finger, int phase, float x, float y);

    // The platform delivers each change of the application's state once: a second resign is no change.
    void Activate();
    void Resign();
    void Terminate();

    void Apply(HostCommand command);

    // While a keyboard request is up, its editor takes Return, Escape and Backspace (down and up); they
    // reach no key state.
    static bool EditorTakesKey(int key, bool down);

    static bool IsLaunchNotification(const ScriptedCommand& scripted);

    // A payload's JSON as the platform's record; a damaged one is logged and the line is dropped.
    static bool ReadNotification(const ScriptedCommand& scripted, NotificationRecord& record);

    void Deliver(const ScriptedCommand& scripted);

    PlayerOptions m_Options;
    std::vector<ScriptedCommand> m_Script;
    size_t m_NextScripted = 0;
    // The first script line skipped because the run was asked to end (a quit, the window closed), or none.
    size_t m_FirstSkipped = SIZE_MAX;
    struct PendingShot
    {
        std::string path;
        int superSize = 0;
        bool withViews = false;
    };
    std::deque<PendingShot> m_PendingShots;
    // The shot handed to the engine and not yet reported, and the engine's stored count before it.
    std::optional<PendingShot> m_IssuedShot;
    int m_StoredBeforeIssue = 0;
    // The --level choice, held until the application is ready (-1: none).
    int m_PendingStartLevel = -1;
    CommandLineReader m_Reader;
    HeadlessDisplay m_Display;
    PlayerDisplays m_Displays;
    HostShell m_Shell;
    EntryPointEngine m_Engine;
    NotificationDelegate m_Notifications{m_Engine};
    VeltoAppController* m_Controller = nullptr;
    TickDateClock m_VirtualClock;
    ios::TapCounter m_TapCounter;
    std::ofstream m_Record;
    std::string m_KeyName;
    int m_WindowScreenshots = 0;
    bool m_MouseDown = false;
    int64_t m_FingerIdentities[kScriptedFingerCount] = {};
    UITouchRecord m_Fingers[kScriptedFingerCount + 1];
    char m_FingerIds[kScriptedFingerCount + 1] = {};
    bool m_Down[kScriptedFingerCount + 1] = {};
    bool m_OnToolbar[kScriptedFingerCount + 1] = {};
    bool m_FingerOnBanner[kScriptedFingerCount + 1] = {};
    bool m_FingerOnNativeView[kScriptedFingerCount + 1] = {};
    bool m_FingerOnShellView[kScriptedFingerCount + 1] = {};  // began on the alert, a services screen, a banner
};
