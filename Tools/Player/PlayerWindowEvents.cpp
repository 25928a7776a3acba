// PlayerWindowEvents: the window's events as the shell's commands, each written to the --record file.
#include "Tools/Player/PlayerRun.h"

#include <algorithm>
#include <cctype>

#include "Classes/Keyboard/KeyboardDelegate.h"
#include "PlatformDependent/iPhonePlayer/InputEntryPoints.h"

// Drains the window's event queue once per tick and turns each usable event into a ScriptedCommand
// stamped with that tick. Such a command is written by Record and then sent to ApplyInput or
// Apply, split by the same enum range as in ApplyControls. Typed text, F12 and controller events
// are dealt with inside their own branches and skip that common end. Touches go through
// FingerCommand, which maps SDL's finger identities to the script's small finger numbers.
void PlayerRun::PollWindow(int tick)
{
    SDL_Event event;
    // The exit is tested before polling, so events behind a quit stay in the queue.
    while (!GetHostExit().requested && SDL_PollEvent(&event))
    {
        // The command starts out as a quit, so a branch that does not set another one must clear
        // known or continue; otherwise the event would end the run.
        ScriptedCommand command{tick, kHostQuit, 0, 0.0f, 0.0f, 0.0f, 0, 0, {}};
        bool known = true;
        if (event.type == SDL_QUIT ||
            (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
            command.command = kHostQuit;
        else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            command.command = kHostPause;
        else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            command.command = kHostResume;
        else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_MINIMIZED)
            command.command = kHostBackground;
        else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_RESTORED)
            command.command = kHostForeground;
        // The left button is a finger; the shell's views over the game (the alert, a Game Center screen,
        // banners) meet it as they meet a scripted touch.
        else if ((event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) &&
                 event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID)
        {
            command.command = event.type == SDL_MOUSEBUTTONDOWN ? kHostTouchDown : kHostTouchUp;
            // Mouse positions arrive in window units and are scaled to the surface: with a ScaleX
            // of 2, x 100 becomes 200. Mouse events that SDL synthesizes from touches are excluded
            // above, since the finger events already bring them.
            command.x = float(event.button.x) * m_Display.GL().ScaleX();
            command.y = float(event.button.y) * m_Display.GL().ScaleY();
            // Motion counts as a touch move only while this is set, so hovering produces no
            // commands.
            m_MouseDown = event.type == SDL_MOUSEBUTTONDOWN;
        }
        else if (event.type == SDL_MOUSEMOTION && m_MouseDown && event.motion.which != SDL_TOUCH_MOUSEID)
        {
            command.command = kHostTouchMove;
            command.x = float(event.motion.x) * m_Display.GL().ScaleX();
            command.y = float(event.motion.y) * m_Display.GL().ScaleY();
        }
        else if (event.type == SDL_CONTROLLERDEVICEADDED || event.type == SDL_CONTROLLERDEVICEREMOVED ||
                 event.type == SDL_CONTROLLERBUTTONDOWN)
        {
            // The shell takes controller events directly; they become no command and leave no line
            // in the record.
            m_Shell.OnControllerEvent(event);
            known = false;
        }
        else if (event.type == SDL_TEXTINPUT)
        {
            // Typed text goes to the keyboard request's editor, and nowhere while none is up.
            KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
            if (keyboard == nullptr || !keyboard->IsActive() || keyboard->IsDone())
                continue;
            command.command = kHostText;
            command.text = event.text.text;
            keyboard->TypeText(command.text);
            Record(command);
            // The text has been typed and recorded already, so the common end below must not
            // handle it again.
            continue;
        }
        else if (event.type == SDL_FINGERDOWN || event.type == SDL_FINGERMOTION || event.type == SDL_FINGERUP)
            known = FingerCommand(event.tfinger, event.type, command);
        else if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && event.key.keysym.sym == SDLK_F12)
        {
            // F12 keeps the window's frame: the next present writes it into the --shots folder (the working
            // folder without one).
            command.command = kHostScreenshot;
            command.path = NextWindowScreenshotPath(m_Options.shotsFolder, m_WindowScreenshots);
            QueueScreenshot(command.path, 0, false);
            Record(command);
            continue;
        }
        else if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && event.key.repeat == 0)
        {
            std::string name = SDL_GetKeyName(event.key.keysym.sym);
            for (char& c : name)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            command.command = event.type == SDL_KEYDOWN ? kHostKeyDown : kHostKeyUp;
            // The lowered name, such as "space" for SDL's "Space", is looked up; 0 means there is
            // no such key, and the event is dropped.
            command.key = VeltoStringToKey(name.c_str());
            known = command.key != 0;
            m_KeyName = name;
        }
        else
            known = false;
        if (!known)
            continue;
        // The line is written before the command acts, so even a command that ends the run is in
        // the record.
        Record(command);
        if (command.command >= kHostTap && command.command <= kHostKeyUp)
            ApplyInput(command);
        else
            Apply(command.command);
    }
}

// Fills in a touch command and returns false when the event is to be ignored. With identities 71
// and 90 down in slots 0 and 1, a third finger gets slot 2, or slot 0 once m_Down[0] is clear
// again.
bool PlayerRun::FingerCommand(const SDL_TouchFingerEvent& finger, uint32_t type, ScriptedCommand& command)
{
    int slot = -1;
    // Slots that are not down are passed over, because they may still hold the identity of a
    // lifted finger.
    for (int i = 0; i < kScriptedFingerCount; ++i)
        if (m_Down[i] && m_FingerIdentities[i] == finger.fingerId)
            slot = i;
    if (type == SDL_FINGERDOWN)
    {
        if (slot >= 0)
            return false;
        for (int i = 0; i < kScriptedFingerCount && slot < 0; ++i)
            if (!m_Down[i])
                slot = i;
        // With every slot taken the finger is ignored, and so are its later moves and its lift,
        // since no slot carries its identity.
        if (slot < 0)
            return false;
        m_FingerIdentities[slot] = finger.fingerId;
    }
    else if (slot < 0)
        return false;
    command.command = type == SDL_FINGERDOWN ? kHostTouchDown : type == SDL_FINGERUP ? kHostTouchUp : kHostTouchMove;
    command.finger = slot;
    // SDL gives finger positions as fractions of the window: 0.25 of a width of 960 is 240, and
    // 1.2 is clamped to 960.
    command.x = std::clamp(finger.x, 0.0f, 1.0f) * float(m_Options.width);
    command.y = std::clamp(finger.y, 0.0f, 1.0f) * float(m_Options.height);
    return true;
}
