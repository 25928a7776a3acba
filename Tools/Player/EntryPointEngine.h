// EntryPointEngine: the shell's engine interface bound to the engine's plain entry points, counting the
// player-loop passes that ran (not paused) for the player's summary.
#pragma once

#include "Classes/App/VeltoEngineInterface.h"

class EntryPointEngine : public IVeltoEngine
{
public:
    bool ParseCommandLine(int argc, char** argv) override;
    void InitApplicationNoGraphics(const std::string& bundlePath) override;
    bool IsRenderingAPISupported(int api) override;
    void InitApplicationGraphics() override;
    void UpdateDisplayList() override;
    void LoadApplication() override;
    int GetTargetFPS() override;
    void InputProcess() override;
    void PlayerLoop() override;
    void ForcedPlayerLoop() override;
    bool IsPaused() override;
    void Pause(bool pause) override;
    void SetPlayerFocus(bool focus) override;
    void Cleanup() override;
    void SendLocalNotification(const NotificationRecord& notification) override;
    void SendRemoteNotification(const NotificationRecord& payload) override;
    void SendDeviceToken(const std::string& token) override;
    void SendRemoteNotificationError(const char* description) override;
    void SendTouches(VeltoTouchEvent kind, const UITouchSet& touches, const UITouchSet& event) override;

    int GetPasses() const { return m_Passes; }

private:
    int m_Passes = 0;
};
