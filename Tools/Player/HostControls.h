// HostControls: the life-cycle commands a headless host takes (pause, resume, focus, unfocus, quit), from
// a tick-stamped script, from lines on a file descriptor, and from signals; and the scripted input (taps,
// fingers at view points, keys by name) a control script may stamp as well.
#pragma once

#include <signal.h>

#include <iosfwd>
#include <string>
#include <vector>

enum HostCommand
{
    kHostPause,   // the application resigns active
    kHostResume,  // it becomes active again
    kHostFocus,   // the window's focus comes back: as resume
    kHostUnfocus, // the window's focus goes: as pause
    kHostQuit,    // the application terminates
    // Scripted input, from a control script only.
    kHostTap,        // a finger begins and ends at a point
    kHostTouchDown,  // finger N lands at a point
    kHostTouchMove,
    kHostTouchUp,
    kHostKeyDown,    // a key by name
    kHostKeyUp,
    // More of the application's life cycle.
    kHostBackground,     // it enters the background (resigning first when active)
    kHostForeground,     // it comes back to the foreground and becomes active
    kHostMemoryWarning,  // the system warns of low memory
    // An accelerometer reading X Y Z in g, in the device's frame (control script only).
    kHostAccel,
    // The Game Center sign-in's scripted outcome, "gc auth ok|fail" (control script only; `key` 1 for ok).
    kHostGameCenterAuth,
    // The store's scripted outcomes (control script only): "store buy ok|cancel|fail|defer" (`key` the
    // purchase outcome) and "store load ok|fail" (`key` 1 for ok).
    kHostStoreBuy,
    kHostStoreLoad,
    // "screenshot PATH [N]": a capture of the next presented frame at N times its size (control script only);
    // "screenshot PATH views": the frame with the shell's own views over it (banners, pop-ups, the
    // cross-promotion) as the screen shows them, `text` "views".
    kHostScreenshot,
    // "connect-display W H" (x, y the size in pixels) and "disconnect-display N" (key the screen's number).
    kHostConnectDisplay,
    kHostDisconnectDisplay,
    // Notifications and opened URLs (control script only), `text` the rest of the line: "push JSON"
    // (a remote payload), "local-notification JSON", "device-token HEX" (`text` the bytes),
    // "register-error TEXT" (no text: an error without description), "open-url URL". A push or local
    // notification stamped at tick 0 is one the application is launched with.
    kHostPush,
    kHostLocalNotification,
    kHostDeviceToken,
    kHostRegisterError,
    kHostOpenURL,
    // Text typed into the on-screen keyboard's editor, `text "…"` (control script only).
    kHostText,
    // "orient portrait|upside-down|landscape-left|landscape-right": the device turns (control script only;
    // `key` the orientation code 1 to 4).
    kHostOrient,
    // The advertisement network (control script only), `text` its words: "ad banner load|fail [NETWORK]",
    // "ad interstitial load|fail [NETWORK]" (every view, or one network's: native, plugin, platform),
    // "ad click" (begins an action on the first loaded banner, or ends the one in progress).
    kHostAd,
    // The audio route changes (headphones unplugged), "audio-route-change".
    kHostAudioRouteChange,
    // "level N": the level of build index N replaces the loaded one, as a script's level load does
    // (control script only; `key` the index).
    kHostLoadLevel,
    // "stats": the draw calls and triangles of the frame the tick draws, in the log (control script only).
    kHostStats,
    // "authorize MODE": the content asks for the user's authorization of MODE (1 camera, 2 microphone, 3 both;
    // `key` the mode) and waits for the answer, which the player logs (control script only).
    kHostAuthorize,
    // "store sheet ok|fail": whether the store's product sheets load (control script only; `key` 1 for ok).
    kHostStoreSheet,
    // "tap object NAME": a tap where the active game object NAME (a name or a path, as the scripts find
    // objects) is on the screen, through the camera that draws its layer (control script only; `text` NAME).
    // The place is read when the tick comes, so a script holds whatever the layout.
    kHostTapObject,
    // "locate NAME": the log says where the object NAME is on the screen ("velto-player: locate 'NAME' at X Y")
    // or why it is not there; a probe for checks, never an error (control script only; `text` NAME).
    kHostLocate,
    // Device motion, location and heading (control script only), as the accelerometer is fed:
    // "gyro rate|unbiased|user|gravity X Y Z" and "gyro attitude X Y Z W" (`key` the reading: 0 to 4),
    // "location LAT LON [ALT [HACC [VACC]]]" and "heading MAGNETIC TRUE [X Y Z]", values in `values`.
    kHostGyro,
    kHostLocation,
    kHostHeading,
    // "mark": the log says the process's CPU time and the monotonic clock as the tick begins, so a measurement
    // can take the frames between two marks of one run (control script only).
    kHostMark,
    // The number of commands: a new one comes before this.
    kHostCommandCount,
};

// False for an unknown word (surrounding blanks are ignored).
bool ParseHostCommand(const std::string& text, HostCommand& command);
const char* HostCommandName(HostCommand command);
// The control script's word for an interface orientation (1 portrait to 4 landscape-right).
const char* OrientationName(int orientation);
// The words ParseHostCommand takes, in their order: the life-cycle commands of stdin and the control script.
std::vector<std::string> LifeCycleCommandWords();

struct ScriptedCommand
{
    int tick;
    HostCommand command;
    // Scripted input: the finger (0..9), the view point in points from the top left, the key code.
    int finger = 0;
    float x = 0.0f, y = 0.0f;
    float z = 0.0f;  // the accelerometer's third axis
    int key = 0;
    int line = 0;
    std::string path;  // the screenshot's file
    std::string text{};
    float values[6] = {};  // gyro, location and heading values, in the command's order
};

const int kScriptedFingerCount = 10;
// The longest line a control script or standard input may hold, in bytes.
const size_t kMaxScriptLineBytes = 4096;
// The largest screenshot factor a script may ask for, and the largest side of a screenshot in pixels (what
// the device can render and read back).
const int kMaxScreenshotFactor = 8;
const int kMaxScreenshotSide = 16384;

// One form of a control-script command beyond the life-cycle words ("tap X Y"): its first word, the form as
// --help and the README show it, what it does, and the reader of the words after the first (false when they
// do not fit, with `why` said when the reader knows more than the form).
struct ScriptCommandForm
{
    const char* verb;
    const char* form;
    const char* what;
    bool (*read)(std::istringstream& words, ScriptedCommand& command, std::string& why);
};
// Every form the control script's parser reads, in --help's order.
std::vector<ScriptCommandForm> ScriptCommandForms();

// Lines "TICK COMMAND"; blank lines and lines starting with '#' are skipped. Ticks must not go back.
// Input commands: "tap X Y", "touch down|move|up FINGER X Y", "key down|up NAME" (a name of the key
// table, which may hold blanks), "accel X Y Z", "gc auth ok|fail", "store buy ok|cancel|fail|defer", "store load ok|fail". A finger moves or lifts only while down and lands only while up.
// False with `error` naming the line when the text is not a script.
bool ParseControlScript(const std::string& text, std::vector<ScriptedCommand>& commands, std::string& error);
bool LoadControlScript(const std::string& path, std::vector<ScriptedCommand>& commands, std::string& error);

// A named pipe read whole, or up to `most` + 1 bytes (the caller's cap, passed to tell a file that is too large).
// When nothing has written into it within a moment, one line on standard error says that the run waits for a
// writer on the pipe (`what` names the file's use), where the wait was a silent one. False, with `text` left
// alone, when `path` is no named pipe or cannot be opened as one: the caller's own open of the file says why.
bool ReadNamedPipe(const std::string& path, const char* what, size_t most, std::string& text);
// False with `error` naming the line when a scripted point lies outside a view of this size, or a screenshot
// of the view at its factor would be larger than kMaxScreenshotSide on a side.
bool CheckScriptedPoints(const std::vector<ScriptedCommand>& commands, int width, int height, std::string& error);

// A screenshot's file as the user named it: a relative path is taken from the working folder the player
// was started in (the engine's own relative paths start in the Data folder).
std::string ScreenshotPathFromWorkingFolder(const std::string& path);

// Where the window's F12 writes its next shot: velto-screenshot-N.png in `folder` (the working folder when it
// is empty), N the first number past `last` whose file is not there yet, so that earlier runs' shots stay.
std::string NextWindowScreenshotPath(const std::string& folder, int& last);

// Complete lines readable now from a descriptor, without blocking and at most a few kilobytes a call; keeps a
// partial line for later.
class CommandLineReader
{
public:
    explicit CommandLineReader(int fd) : m_Fd(fd) {}
    // Appends the commands of the complete lines; unknown words are reported in `unknown`. A line longer than
    // a script's line is skipped, and bytes that are no text end the reading; `refused` says why.
    void Poll(std::vector<HostCommand>& commands, std::vector<std::string>& unknown, std::vector<std::string>& refused);

private:
    void TakeBytes(const char* bytes, size_t count, std::vector<HostCommand>& commands,
                   std::vector<std::string>& unknown, std::vector<std::string>& refused);
    void TakeLine(std::vector<HostCommand>& commands, std::vector<std::string>& unknown);

    int m_Fd;
    bool m_Closed = false;
    bool m_Overlong = false;  // the line being read passed the cap: skipped to its end
    std::string m_Pending;
};

// SIGPIPE ignored; SIGINT, SIGTERM and SIGHUP (the terminal closed; not when started ignoring it) ask to quit, SIGUSR1 to pause, SIGUSR2 to resume. A frame that has
// not ended five seconds after a quit signal, or a second quit signal before it ends, ends the process
// with exit code 1 and no clean-up (the alarm signal is taken for this). The previous handlers come back
// when the guard goes.
class HostSignalGuard
{
public:
    HostSignalGuard();
    ~HostSignalGuard();
    HostSignalGuard(const HostSignalGuard&) = delete;
    HostSignalGuard& operator=(const HostSignalGuard&) = delete;

    // The commands signalled since the last call, in the order pause, resume, quit.
    static void Poll(std::vector<HostCommand>& commands);

    static const int kSignalCount = 7;

private:
    struct sigaction m_Saved[kSignalCount];
};
