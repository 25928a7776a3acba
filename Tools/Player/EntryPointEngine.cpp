// EntryPointEngine: one entry point per call.
#include "Tools/Player/EntryPointEngine.h"

#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/InputEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/RenderingEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/SettingsEntryPoints.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Misc/Player/Player.h"

bool EntryPointEngine::ParseCommandLine(int argc, char** argv)
{
    return VeltoParseCommandLine(argc, argv) != 0;
}

void EntryPointEngine::InitApplicationNoGraphics(const std::string& bundlePath)
{
    // The player's class list is the engine's plus the capsule collider. The engine's list leaves the capsule
    // out on purpose (no game data or script may make one); the sample data's tree prefabs carry one for the
    // terrain collider's tree capsules, so the player adds it before the engine registers its own list.
    RegisterClass_CapsuleCollider();
    VeltoInitApplicationNoGraphics(bundlePath.c_str());
}

bool EntryPointEngine::IsRenderingAPISupported(int api)
{
    return VeltoIsRenderingAPISupported(api) != 0;
}

void EntryPointEngine::InitApplicationGraphics()
{
    VeltoInitApplicationGraphics();
}

void EntryPointEngine::UpdateDisplayList()
{
    VeltoUpdateDisplayList(nullptr);
}

void EntryPointEngine::LoadApplication()
{
    VeltoLoadApplication();
}

int EntryPointEngine::GetTargetFPS()
{
    return VeltoGetTargetFPS();
}

void EntryPointEngine::InputProcess()
{
    VeltoInputProcess();
}

void EntryPointEngine::PlayerLoop()
{
    if (GetPlayerPause() == kPlayerRunning)
        ++m_Passes;
    VeltoPlayerLoop();
}

void EntryPointEngine::ForcedPlayerLoop()
{
    VeltoForcedPlayerLoop();
}

bool EntryPointEngine::IsPaused()
{
    return VeltoIsPaused() != 0;
}

void EntryPointEngine::Pause(bool pause)
{
    VeltoPause(pause ? 1 : 0);
}

void EntryPointEngine::SetPlayerFocus(bool focus)
{
    VeltoSetPlayerFocus(focus ? 1 : 0);
}

void EntryPointEngine::Cleanup()
{
    VeltoCleanup();
}

void EntryPointEngine::SendLocalNotification(const NotificationRecord& notification)
{
    VeltoSendLocalNotification(const_cast<NotificationRecord*>(&notification));
}

void EntryPointEngine::SendRemoteNotification(const NotificationRecord& payload)
{
    VeltoSendRemoteNotification(const_cast<NotificationRecord*>(&payload));
}

void EntryPointEngine::SendDeviceToken(const std::string& token)
{
    VeltoSendDeviceToken(const_cast<char*>(token.c_str()));
}

void EntryPointEngine::SendRemoteNotificationError(const char* description)
{
    VeltoSendRemoteNotificationError(const_cast<char*>(description));
}

void EntryPointEngine::SendTouches(VeltoTouchEvent kind, const UITouchSet& touches, const UITouchSet& event)
{
    // The entry points take the sets as the platform hands them over, untyped.
    void* changed = const_cast<UITouchSet*>(&touches);
    void* all = const_cast<UITouchSet*>(&event);
    switch (kind)
    {
    case kVeltoTouchesBegan: VeltoSendTouchesBegin(changed, all); return;
    case kVeltoTouchesMoved: VeltoSendTouchesMoved(changed, all); return;
    case kVeltoTouchesEnded: VeltoSendTouchesEnded(changed, all); return;
    case kVeltoTouchesCancelled: VeltoSendTouchesCancelled(changed, all); return;
    }
}
