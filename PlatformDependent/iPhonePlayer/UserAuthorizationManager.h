// The user's authorization of camera and microphone use: the granted and requested modes, the script
// operation waiting for the reply and the hidden dialog object the immediate-mode GUI asks for; and the
// capture-authorization event's native delivery.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"

class AsyncOperation;
namespace Velto
{
class Component;
class GameObject;
}

class UserAuthorizationManager
{
public:
    // Modes: 1 camera, 2 microphone.
    int GetGrantedModes() const { return m_GrantedModes; }
    int GetAuthorizationRequest() const { return m_RequestedModes; }
    bool HasUserAuthorization(int modes) const { return (m_GrantedModes & modes) == modes; }
    // A pending request for `modes`; `operation` (may be null) is retained until the reply resumes it.
    void RequestUserAuthorization(int modes, AsyncOperation* operation);
    // Granted adds the requested modes; either way the request ends and a waiting operation resumes.
    void ReplyToUserAuthorizationRequest(bool granted, bool remember);
    // The dialog's script component while a request is pending (made on demand, hide flags 1), else none
    // and the object destroyed.
    Velto::Component* GetAuthorizationDialog();
    // Back to the start: camera and microphone granted, nothing pending (tests, clean-up).
    void Reset();

private:
    int m_GrantedModes = 3;
    int m_RequestedModes = 0;
    AsyncOperation* m_Pending = nullptr;
    PPtr<Velto::GameObject> m_Dialog;
};

UserAuthorizationManager& GetUserAuthorizationManager();

// The capture-authorization event (event 5 of the platform events): the reply flag and the operation
// waiting on it.
void FireAVCaptureAuth();
bool IsCaptureAuthorizationReplyReceived();
// Retained until the event resumes it.
void SetPendingCaptureAuthorization(AsyncOperation* operation);
void ResetCaptureAuthorization();
