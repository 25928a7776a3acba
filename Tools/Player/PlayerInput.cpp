// PlayerInput: scripted and window touches and keys, through the shell's own views first and then the
// engine view's touch entry points.
#include "Tools/Player/PlayerRun.h"

#include "Classes/App/VeltoAppController.h"
#include "Classes/Keyboard/KeyboardDelegate.h"
#include "Classes/UI/NativeView.h"
#include "Classes/Movie/MoviePlayerContext.h"
#include "PlatformDependent/iPhonePlayer/InputEntryPoints.h"
#include "Runtime/Input/TimeManager.h"
#include "Platform/Services/GameCenter.h"
#include "Platform/Services/PopUps.h"
#include "Platform/Services/Sharing.h"
#include "Tools/Player/HostAds.h"
#include "Tools/Player/PlayerOverlay.h"

void PlayerRun::ApplyInput(const ScriptedCommand& command)
{
    switch (command.command)
    {
    case kHostTap:
        SendTouch(kScriptedFingerCount, kUITouchPhaseBegan, command.x, command.y);
        SendTouch(kScriptedFingerCount, kUITouchPhaseEnded, command.x, command.y);
        return;
    case kHostTouchDown:
        SendTouch(command.finger, kUITouchPhaseBegan, command.x, command.y);
        return;
    case kHostTouchMove:
        SendTouch(command.finger, kUITouchPhaseMoved, command.x, command.y);
        return;
    case kHostTouchUp:
        SendTouch(command.finger, kUITouchPhaseEnded, command.x, command.y);
        return;
    case kHostKeyDown:
    case kHostKeyUp:
        if (EditorTakesKey(command.key, command.command == kHostKeyDown))
            return;
        VeltoSetKeyState(command.key, command.command == kHostKeyDown ? 1 : 0);
        return;
    default:
        return;
    }
}

void PlayerRun::SendTouch(int finger, int phase, float x, float y)
{
    // Scripts and the window give view pixels; the views, as the platform's touches, take points.
    x /= m_Options.scale;
    y /= m_Options.scale;
    // The alert, the share sheet and the Game Center screens lie over everything; a touch that begins on them
    // stays theirs.
    if (phase == kUITouchPhaseBegan)
    {
        const UIViewRecord& record = m_Controller->GetVeltoView().GetRecord();
        size_t button = 0;
        const ShellTouch shell = ShellOverlayTouch(x, y, record.boundsWidth, record.boundsHeight, &button);
        if (shell == ShellTouch::kClosesPopUp)
            services::AnswerPopUp(button);
        else if (shell == ShellTouch::kClosesScreen)
            services::GameCenter::Get().DismissScreen();
        else if (shell == ShellTouch::kClosesShare)
            services::DismissShare();
        m_FingerOnShellView[finger] = shell != ShellTouch::kPasses;
        if (m_FingerOnShellView[finger])
            return;
    }
    else if (m_FingerOnShellView[finger])
    {
        m_FingerOnShellView[finger] = phase != kUITouchPhaseEnded && phase != kUITouchPhaseCancelled;
        return;
    }
    // A full-screen movie takes the window's touches (its cancel view or its controls); a banner takes
    // the touch that begins on it, and the next one ends its action.
    if (MovieTakesWindowTouch(phase == kUITouchPhaseEnded))
        return;
    // The shell's own views over the engine view (the cross-promotion) take the touches they cover.
    if (phase == kUITouchPhaseBegan)
    {
        m_FingerOnNativeView[finger] = HandleNativeOverlayTouch(NativeTouchPhase::kBegan, x, y);
        if (m_FingerOnNativeView[finger])
            return;
    }
    else if (m_FingerOnNativeView[finger])
    {
        const bool over = phase == kUITouchPhaseEnded || phase == kUITouchPhaseCancelled;
        HandleNativeOverlayTouch(phase == kUITouchPhaseEnded       ? NativeTouchPhase::kEnded
                                 : phase == kUITouchPhaseCancelled ? NativeTouchPhase::kCancelled
                                                                   : NativeTouchPhase::kMoved,
                                 x, y);
        m_FingerOnNativeView[finger] = !over;
        return;
    }
    if (phase == kUITouchPhaseBegan && AdBannersTakeClick(x, y))
    {
        m_FingerOnBanner[finger] = true;
        return;
    }
    if (m_FingerOnBanner[finger])
    {
        m_FingerOnBanner[finger] = phase != kUITouchPhaseEnded;
        return;
    }
    UITouchRecord& touch = m_Fingers[finger];
    const bool began = phase == kUITouchPhaseBegan;
    const double now = GetTimeSinceStartup();
    touch.identity = &m_FingerIds[finger];
    VeltoView& view = m_Controller->GetVeltoView();
    // A finger that comes down on the keyboard's field toolbar belongs to the toolbar, whose touches
    // the engine ignores.
    if (began)
    {
        const KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
        m_OnToolbar[finger] = keyboard != nullptr && keyboard->FieldToolbarContains(x, y);
    }
    touch.view = m_OnToolbar[finger] ? &g_FieldToolbarView : &view.GetRecord();
    touch.phase = phase;
    touch.timestamp = now;
    if (began)
        touch.tapCount = m_TapCounter.Began(now, x, y);
    else if (phase == kUITouchPhaseEnded)
        m_TapCounter.Ended(now, x, y, touch.tapCount);
    touch.previousX = began ? x : touch.x;
    touch.previousY = began ? y : touch.y;
    touch.x = x;
    touch.y = y;
    touch.glX = x;
    touch.glY = y;
    touch.glPreviousX = touch.previousX;
    touch.glPreviousY = touch.previousY;
    m_Down[finger] = true;
    // The event's complete set: every finger down, this one included.
    std::vector<UITouchRecord> all;
    for (int i = 0; i <= kScriptedFingerCount; ++i)
        if (m_Down[i])
            all.push_back(m_Fingers[i]);
    UITouchSet changed{&touch, 1};
    UITouchSet event{all.data(), all.size()};
    if (began)
        view.TouchesBegan(changed, event);
    else if (phase == kUITouchPhaseMoved)
        view.TouchesMoved(changed, event);
    else
        view.TouchesEnded(changed, event);
    if (phase == kUITouchPhaseEnded)
        m_Down[finger] = false;
}

bool PlayerRun::EditorTakesKey(int key, bool down)
{
    const int kBackspace = 8, kReturn = 13, kEscape = 27;
    KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    if (keyboard == nullptr || !keyboard->IsActive() || keyboard->IsDone() ||
        (key != kBackspace && key != kReturn && key != kEscape))
        return false;
    if (down && key == kBackspace)
        keyboard->Backspace();
    else if (down && key == kReturn)
        keyboard->Return((SDL_GetModState() & KMOD_CTRL) != 0);
    else if (down)
        keyboard->Escape();
    return true;
}
