// The user-authorization manager and the capture-authorization event.
#include "PlatformDependent/iPhonePlayer/UserAuthorizationManager.h"

#include <string>

#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Misc/Resources/BuiltinResourceManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Keeps two independent waits for a reply, one in the manager and one in file-level state for the
// capture event. Each holds at most one retained operation: a new one displaces the old, and a
// reply empties the slot, resumes the coroutine and releases the operation. While modes are
// requested the manager also makes a dialog object on demand, and the first query after the
// request ends destroys it.
const int kScriptComponentClassID = 114;
// Stays true after the first event until ResetCaptureAuthorization clears it.
bool s_CaptureReplyReceived = false;
AsyncOperation* s_PendingCapture = nullptr;

// Puts the dialog behaviour on the hidden object: the built-in "UserAuthorizationDialog" script when the
// built-in resources hold it, else the engine image's class itself.
void AddAuthorizationDialogBehaviour(Velto::GameObject& dialog)
{
    MonoScript* script = GetBuiltinResourceManager().GetResource<MonoScript>("UserAuthorizationDialog");
    ScriptingClassPtr klass = script != nullptr ? script->GetClass() : nullptr;
    if (klass == nullptr)
    {
        // A script that was found but has no class is dropped too, so the component is not tied to
        // a script that does not supply its class.
        script = nullptr;
        klass = MonoManager::GetScriptingClassStatic(kEngineAssemblyName, kEngineNameSpace, "UserAuthorizationDialog");
    }
    if (klass == nullptr)
        return;
    std::string error;
    if (AddComponentUnchecked(dialog, kScriptComponentClassID, reinterpret_cast<ScriptingClass*>(klass), script,
                              &error) == nullptr)
        ErrorString("The user authorization dialog could not be made: " + error);
}

// Resumes the coroutine waiting on the operation and lets it go.
void ResumeAndRelease(AsyncOperation*& operation)
{
    if (operation == nullptr)
        return;
    AsyncOperation* resumed = operation;
    // The slot is emptied before the coroutine runs, because the resumed code may file a new
    // request into it; clearing it afterwards would lose that request.
    operation = nullptr;
    resumed->InvokeCoroutine();
    // Gives back the reference taken when the operation was stored.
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
    // Grants add up: with 1 granted and 2 requested the result is 3. A refusal leaves earlier
    // grants as they are.
    if (granted)
        m_GrantedModes |= m_RequestedModes;
    // Cleared before the resume, so that modes requested by the resumed coroutine are not wiped.
    m_RequestedModes = 0;
    ResumeAndRelease(m_Pending);
}

Velto::Component* UserAuthorizationManager::GetAuthorizationDialog()
{
    Velto::GameObject* dialog = m_Dialog;
    // Zero modes means no request, so a request for 0 shows no dialog even if an operation waits
    // on it.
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
        if (dialog != nullptr)
            AddAuthorizationDialogBehaviour(*dialog);
    }
    // An existing object skips the making above, so the behaviour is tried once for each object;
    // if it could not be added, later calls do not try again.
    return dialog != nullptr ? dialog->QueryComponentImplementation(kScriptComponentClassID) : nullptr;
}

void UserAuthorizationManager::Reset()
{
    if (m_Pending != nullptr)
    {
        // The waiting coroutine is cleaned up, not resumed, since no reply came.
        m_Pending->CleanupCoroutine();
        m_Pending->Release();
        m_Pending = nullptr;
    }
    // 3 is camera (1) and microphone (2) together.
    m_GrantedModes = 3;
    m_RequestedModes = 0;
    m_Dialog = PPtr<Velto::GameObject>();
}

void FireAVCaptureAuth()
{
    // Set before the resume, so a coroutine that checks the flag as it continues already sees the
    // reply.
    s_CaptureReplyReceived = true;
    ResumeAndRelease(s_PendingCapture);
}

bool IsCaptureAuthorizationReplyReceived()
{
    return s_CaptureReplyReceived;
}

void SetPendingCaptureAuthorization(AsyncOperation* operation)
{
    // Retained before the old one is released, so passing the operation already stored cannot drop
    // its last reference.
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
    // Storing null releases a waiting operation without resuming it.
    SetPendingCaptureAuthorization(nullptr);
    s_CaptureReplyReceived = false;
}
