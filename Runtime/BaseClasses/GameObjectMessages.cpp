// The message system of game objects: numbering, handler registration, table building and dispatch.
#include "Runtime/BaseClasses/GameObject.h"

#include <algorithm>

namespace
{
// Registration collects callbacks per class in a table of forwarders. InitializeMessageHandlers
// completes that table with inherited handlers, gives it to the one MessageHandler and empties it,
// so registration has to come before that call. Sending then looks up the pair of class and
// message in the handler and calls the callback only if there is one. The statics here are the
// shared state: they are filled on first use and put back to their initial values by
// CleanupMessageHandlers.
MessageHandler* s_MessageHandler = nullptr;
MessageForwarders* s_RegisteredForwarders = nullptr;
int s_HighestComponentClassID = -1;

// The table only grows here, so earlier registrations keep their slots. A count of 0 just makes
// sure that the table exists.
void GrowRegisteredForwarders(size_t count)
{
    if (!s_RegisteredForwarders)
        s_RegisteredForwarders = new MessageForwarders();
    if (s_RegisteredForwarders->size() < count)
        s_RegisteredForwarders->resize(count);
}

MessageForwarder* RegistrationForwarder(int classID)
{
    if (classID < 0 || classID >= kMaxClassID)
        return nullptr;
    // Sized for the highest component class at once, so that registering components one by one
    // does not grow the table each time. With a highest of 200, class 50 gives 201 slots and class
    // 300 gives 301.
    GrowRegisteredForwarders(static_cast<size_t>(std::max(classID, Velto::GetHighestGOComponentClassID())) + 1);
    return &(*s_RegisteredForwarders)[classID];
}
}  // namespace

namespace Velto
{
int GetHighestGOComponentClassID()
{
    // The answer is kept until CleanupMessageHandlers sets it back to -1, so a class registered
    // after the first call is not taken into account.
    if (s_HighestComponentClassID < 0)
    {
        std::vector<int> derived;
        Object::FindAllDerivedClasses(kComponentClassID, derived, false);
        s_HighestComponentClassID = derived.empty() ? 0 : derived.back();
    }
    return s_HighestComponentClassID;
}

MessageHandler& GameObject::GetMessageHandler()
{
    if (!s_MessageHandler)
        s_MessageHandler = new MessageHandler();
    return *s_MessageHandler;
}

void GameObject::InitializeMessageIdentifiers()
{
    GrowRegisteredForwarders(0);
    GetMessageHandler().InitializeMessageIdentifiers();
}

void GameObject::RegisterMessageHandler(int classID, const MessageIdentifier& message, MessageCallback* callback,
                                        int parameterType)
{
    if (MessageForwarder* forwarder = RegistrationForwarder(classID))
        forwarder->RegisterMessageCallback(message.messageID, callback, parameterType);
}

void GameObject::RegisterAllMessagesHandler(int classID, MessageCallback* callback, CanHandleMessageCallback* canHandle)
{
    if (MessageForwarder* forwarder = RegistrationForwarder(classID))
        forwarder->RegisterAllMessagesCallback(callback, canHandle);
}

void GameObject::InitializeMessageHandlers()
{
    int highest = 0;
    // Identifiers may have gaps, so the loop runs through the whole range and the last one found
    // wins.
    for (int k = 0; k < kMaxClassID; ++k)
        if (Object::ClassIDToRTTI(k))
            highest = k;
    const int classCount = highest + 1;
    GrowRegisteredForwarders(classCount);
    MessageForwarders& forwarders = *s_RegisteredForwarders;

    // Nearer ancestors first, so a class's own handlers win over its super class's.
    for (int i = 0; i < classCount; ++i)
    {
        const Object::RTTI* rtti = Object::ClassIDToRTTI(i);
        if (!rtti)
            continue;
        // The whole chain is walked because a base with a higher identifier has not been completed
        // yet at this point, while one with a lower identifier already carries its own ancestors'
        // messages.
        for (const Object::RTTI* base = rtti->base; base && base->classID != kObjectClassID; base = base->base)
            if (base->classID < static_cast<int>(forwarders.size()))
                forwarders[i].AddBaseMessages(forwarders[base->classID]);
    }
    // Registration can have made the table longer than the known classes need; the handler gets
    // one forwarder for each identifier from 0 to the highest.
    forwarders.resize(classCount);
    GetMessageHandler().Initialize(forwarders);
    forwarders.clear();
}

void GameObject::CleanupMessageHandlers()
{
    delete s_MessageHandler;
    delete s_RegisteredForwarders;
    s_MessageHandler = nullptr;
    s_RegisteredForwarders = nullptr;
    s_HighestComponentClassID = -1;
}

void GameObject::SendMessageAny(const MessageIdentifier& message, MessageData& data)
{
    const MessageHandler& handler = GetMessageHandler();
    // The size is read again after every call: handlers may add or remove components.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const int classID = m_Component[i].classID;
        // The class stored in the entry answers this test, so a component that does not handle the
        // message is not resolved.
        if (!handler.HasMessageCallback(classID, message.messageID))
            continue;
        Component* component = m_Component[i].component.Resolve();
        if (component)
            handler.HandleMessage(component, classID, message.messageID, data);
    }
}

bool GameObject::WillHandleMessage(const MessageIdentifier& message)
{
    const MessageHandler& handler = GetMessageHandler();
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const int classID = m_Component[i].classID;
        if (!handler.HasMessageCallback(classID, message.messageID))
            continue;
        Component* component = m_Component[i].component.Resolve();
        // A callback for the class is not enough here: the handler is also asked about this
        // particular component.
        if (component && handler.WillHandleMessage(component, classID, message.messageID))
            return true;
    }
    return false;
}

void SendMessageDirect(Object& target, const MessageIdentifier& message, MessageData& data)
{
    const MessageHandler& handler = GameObject::GetMessageHandler();
    const int classID = target.GetClassID();
    if (handler.HasMessageCallback(classID, message.messageID))
        handler.HandleMessage(&target, classID, message.messageID, data);
}
}  // namespace Velto
