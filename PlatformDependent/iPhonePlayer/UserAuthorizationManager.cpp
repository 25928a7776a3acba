// The user-authorization manager and the capture-authorization event.
#include "PlatformDependent/iPhonePlayer/UserAuthorizationManager.h"

#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"

namespace
{
const int kScriptComponentClassID = 114;
bool s_CaptureReplyReceived = false;
AsyncOperation* s_PendingCapture = nullptr;

// Resumes the coroutine waiting on the operation and lets it go.
void ResumeAndRelease(AsyncOperation*& operation)
{
    if (operation == nullptr)
        return;
    AsyncOperation* resumed = operation;
    operation = nullptr;
    resumed->InvokeCoroutine();
    resumed->Release();
}
} // namespace

UserAuthorizationManager& GetUserAuthorizationManager()
{
    static UserAuthorizationManager s_Manager;
    return s_Manager;
}

void UserAuthorizationManager::RequestUserAuthorization(int modes, AsyncOperation* operation)
{
    m_RequestedModes = modes;
    if (operation != nullptr)
        operation->Retain();
    // A request that replaces one still pending lets the older one go unanswered.
    if (m_Pending != nullptr)
    {
        m_Pending->CleanupCoroutine();
        m_Pending->Release();
    }
    m_Pending = operation;
}

void UserAuthorizationManager::ReplyToUserAuthorizationRequest(bool granted, bool)
{
    if (granted)
        m_GrantedModes |= m_RequestedModes;
    m_RequestedModes = 0;
    ResumeAndRelease(m_Pending);
}

Velto::Component* UserAuthorizationManager::GetAuthorizationDialog()
{
    Velto::GameObject* dialog = m_Dialog;
    if (m_RequestedModes == 0)
    {
        if (dialog != nullptr)
            DestroyObjectHighLevel(dialog);
        m_Dialog = PPtr<Velto::GameObject>();
        return nullptr;
    }
    if (dialog == nullptr)
    {
        dialog = CreateGameObjectWithHideFlags("UserAuthorizationDialog", true, 1, "Transform", nullptr);
        m_Dialog = dialog;
    }
    return dialog != nullptr ? dialog->QueryComponentImplementation(kScriptComponentClassID) : nullptr;
}

void UserAuthorizationManager::Reset()
{
    if (m_Pending != nullptr)
    {
        m_Pending->CleanupCoroutine();
        m_Pending->Release();
        m_Pending = nullptr;
    }
    m_GrantedModes = 3;
    m_RequestedModes = 0;
    m_Dialog = PPtr<Velto::GameObject>();
}

void FireAVCaptureAuth()
{
    s_CaptureReplyReceived = true;
    ResumeAndRelease(s_PendingCapture);
}

bool IsCaptureAuthorizationReplyReceived()
{
    return s_CaptureReplyReceived;
}

void SetPendingCaptureAuthorization(AsyncOperation* operation)
{
    if (operation != nullptr)
        operation->Retain();
    if (s_PendingCapture != nullptr)
    {
        s_PendingCapture->CleanupCoroutine();
        s_PendingCapture->Release();
    }
    s_PendingCapture = operation;
}

void ResetCaptureAuthorization()
{
    SetPendingCaptureAuthorization(nullptr);
    s_CaptureReplyReceived = false;
}
