// What the application shell drives: the engine's plain entry points as one interface, and the platform
// side of the main display (contexts, surfaces, present). The player binds both to the real engine and
// the window or headless context; tests drive the shell with fakes behind the same interfaces.
#pragma once

#include <string>

#include "Platform/iOS/NotificationRecord.h"
#include "Platform/iOS/UITouchRecord.h"

// Which of the platform's touch events a hand-off carries.
enum VeltoTouchEvent
{
    kVeltoTouchesBegan,
    kVeltoTouchesMoved,
    kVeltoTouchesEnded,
    kVeltoTouchesCancelled,
};

// The engine's entry points the shell calls, in the shell's words.
class IVeltoEngine
{
public:
    virtual ~IVeltoEngine() = default;

    // False when the command line cannot be used.
    virtual bool ParseCommandLine(int argc, char** argv) = 0;
    virtual void InitApplicationNoGraphics(const std::string& bundlePath) = 0;
    // The player setting's target graphics level allows the rendering API (4 Metal, 3 and 2 OpenGL ES).
    virtual bool IsRenderingAPISupported(int api) = 0;
    // Makes the graphics device; calls the shell back (main-screen rendering, then graphics ready).
    virtual void InitApplicationGraphics() = 0;
    virtual void UpdateDisplayList() = 0;
    virtual void LoadApplication() = 0;
    // The target frame rate; 0 or below when unset.
    virtual int GetTargetFPS() = 0;
    virtual void InputProcess() = 0;
    virtual void PlayerLoop() = 0;
    virtual void ForcedPlayerLoop() = 0;
    virtual bool IsPaused() = 0;
    virtual void Pause(bool pause) = 0;
    virtual void SetPlayerFocus(bool focus) = 0;
    // The full-screen movie, when one plays, stops.
    virtual void StopVideoIfPlaying();
    virtual void Cleanup() = 0;
    // A notification the application was launched with, handed over before the engine starts.
    virtual void SendLocalNotification(const NotificationRecord&) {}
    virtual void SendRemoteNotification(const NotificationRecord&) {}
    // A touch event of the main view: the changed touches and the event's complete set.
    virtual void SendTouches(VeltoTouchEvent, const UITouchSet& /*touches*/, const UITouchSet& /*event*/) {}
    // The push registration's device token (its bytes) and failure (the error's description, null
    // when it has none).
    virtual void SendDeviceToken(const std::string&) {}
    virtual void SendRemoteNotificationError(const char*) {}
};

struct VeltoDisplaySurfaceBase;

// The platform's side of the main display.
class IShellDisplay
{
public:
    virtual ~IShellDisplay() = default;

    // The platform tests of the rendering API candidates: a Metal device, a GLES context of a version.
    virtual bool CreateMetalDevice() { return false; }
    virtual bool CreateGLESContext(int version) = 0;
    // The selected API's rendering set-up once the engine's device exists: the main surface.
    virtual void InitRendering(int api) = 0;
    // Frame by frame: an orientation the engine asked for, a surface whose size or format changed.
    virtual void CheckOrientationRequest() {}
    virtual void RecreateSurfaceIfNeeded() {}
    // The main display's buffers become the default render target; the frame ends on every display.
    virtual void PrepareFrameRendering() {}
    virtual void TeardownRendering() {}
    virtual void Present() = 0;
    // The main display's surface record once rendering is set up (render plug-ins receive it); null
    // without one.
    virtual VeltoDisplaySurfaceBase* GetMainDisplaySurface() { return nullptr; }
    // The game view is installed: it takes the root controller's orientation and rebuilds its surface.
    virtual void ShowGameView() {}
    // At launch, before the splash: the view hierarchy with its first root controller.
    virtual void CreateViewHierarchy() {}
    // The interface orientation of the moment (engine code 1 to 4).
    virtual int GetInterfaceOrientation() { return 1; }
    // The content takes the interface orientation the platform gives a controller supporting the
    // orientations of the platform mask (the splash's, as the engine starts).
    virtual void UpdateOrientationFromController(int /*supportedMask*/) {}
};
