// The platform application object's state the engine reads and sets: its life-cycle state and the
// idle timer (screen dimming and sleep).
#pragma once

namespace ios
{
enum class ApplicationState
{
    Active = 0,
    Inactive = 1,
    Background = 2,
};

class Application
{
public:
    static Application& Shared();

    ApplicationState GetState() const { return m_State; }
    void SetState(ApplicationState state) { m_State = state; }
    bool IsIdleTimerDisabled() const { return m_IdleTimerDisabled; }
    void SetIdleTimerDisabled(bool disabled) { m_IdleTimerDisabled = disabled; }
    // Back to launch: inactive, idle timer on (tests).
    void Reset() { *this = Application(); }

private:
    ApplicationState m_State = ApplicationState::Inactive;
    bool m_IdleTimerDisabled = false;
};
} // namespace ios
