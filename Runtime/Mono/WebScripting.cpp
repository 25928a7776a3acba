// The native-to-script message queue and its per-frame delivery.
#include "Runtime/Mono/WebScripting.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/ScriptingObjectServices.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

// A function-local static is initialised once even when several threads arrive together, so
// creating the queue needs no lock.
WebScripting& WebScripting::Get()
{
    static WebScripting s_Instance;
    return s_Instance;
}

void WebScripting::AddSendMessages(size_t count, const WebMessage* messages)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The flag is read under the mutex that guards its writes. Entries are copied, so the caller's
    // array may go once this returns.
    std::vector<WebMessage>& target =
        m_Delivering && CurrentThreadIsMainThread() ? m_SamePass : m_Messages;
    target.insert(target.end(), messages, messages + count);
}

// Entries that ProcessSendMessages has already taken out are not counted, even while they still
// wait in that pass.
size_t WebScripting::GetPendingCount()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Messages.size() + m_SamePass.size();
}

void WebScripting::ProcessSendMessages()
{
    std::vector<WebMessage> entries;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Messages.empty())
            return;
        entries.swap(m_Messages);
        m_Delivering = true;
    }
    // The size is read again on each turn because sends made during Deliver join this batch. The
    // lock is taken after Deliver returns: a script sending from inside it enters AddSendMessages,
    // which locks the same non-recursive mutex.
    for (size_t i = 0; i < entries.size(); ++i)
    {
        Deliver(entries[i]);
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (WebMessage& sent : m_SamePass)
            entries.push_back(std::move(sent));
        m_SamePass.clear();
    }
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Delivering = false;
}

void WebScripting::Deliver(const WebMessage& entry)
{
    // An entry without a matching object or receiver is logged and dropped, not queued again.
    Transform* transform = FindActiveTransformWithPath(entry.objectName.c_str());
    if (!transform)
    {
        printf_console("SendMessage: object %s not found!\n", entry.objectName.c_str());
        return;
    }
    ScriptingStringPtr argument = scripting_string_new(entry.message.data(), unsigned(entry.message.size()));
    if (!Scripting::SendScriptingMessage(transform->GetGameObject(), entry.methodName.c_str(),
                                          reinterpret_cast<ScriptingObjectPtr>(argument)))
        printf_console("SendMessage: object %s does not have receiver for function %s!\n", entry.objectName.c_str(),
                       entry.methodName.c_str());
}

extern "C" void VeltoSendMessage(const char* objectName, const char* methodName, const char* message)
{
    WebMessage entry{objectName ? objectName : "", methodName ? methodName : "", message ? message : ""};
    WebScripting::Get().AddSendMessages(1, &entry);
}
