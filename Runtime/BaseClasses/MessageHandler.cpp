// Message numbering, per-class forwarders and the message-by-class bit matrix.
#include "Runtime/BaseClasses/MessageHandler.h"

#include <cstring>

#include "Runtime/Utilities/LogAssert.h"

// ---------------------------------------------------------------------------------------------------
// MessageForwarder

void MessageForwarder::RegisterMessageCallback(int messageID, MessageCallback* callback, int parameterType)
{
    if (messageID < 0)
        return;
    if (m_SupportedMessages.size() < static_cast<size_t>(messageID) + 1)
    {
        m_SupportedMessages.resize(messageID + 1, nullptr);
        m_SupportedMessagesParameter.resize(messageID + 1, 0);
    }
    m_SupportedMessages[messageID] = callback;
    m_SupportedMessagesParameter[messageID] = parameterType;
}

void MessageForwarder::RegisterAllMessagesCallback(MessageCallback* callback, CanHandleMessageCallback* canHandle)
{
    m_GeneralMessage = callback;
    m_CanHandleGeneralMessage = canHandle;
}

void MessageForwarder::AddBaseMessages(const MessageForwarder& base)
{
    if (m_SupportedMessages.size() < base.m_SupportedMessages.size())
    {
        m_SupportedMessages.resize(base.m_SupportedMessages.size(), nullptr);
        m_SupportedMessagesParameter.resize(base.m_SupportedMessages.size(), 0);
    }
    for (size_t i = 0; i < base.m_SupportedMessages.size(); ++i)
    {
        if (m_SupportedMessages[i] || !base.m_SupportedMessages[i])
            continue;
        m_SupportedMessages[i] = base.m_SupportedMessages[i];
        m_SupportedMessagesParameter[i] = base.m_SupportedMessagesParameter[i];
    }
    if (!m_GeneralMessage)
    {
        m_GeneralMessage = base.m_GeneralMessage;
        m_CanHandleGeneralMessage = base.m_CanHandleGeneralMessage;
    }
}

MessageCallback* MessageForwarder::GetCallback(int messageID) const
{
    if (messageID < 0 || static_cast<size_t>(messageID) >= m_SupportedMessages.size())
        return nullptr;
    return m_SupportedMessages[messageID];
}

int MessageForwarder::GetExpectedParameter(int messageID) const
{
    if (messageID < 0 || static_cast<size_t>(messageID) >= m_SupportedMessagesParameter.size())
        return 0;
    return m_SupportedMessagesParameter[messageID];
}

bool MessageForwarder::HasMessageCallback(const MessageIdentifier& message) const
{
    if (GetCallback(message.messageID))
        return true;
    return m_GeneralMessage && (message.options & MessageIdentifier::kSendToScripts);
}

void MessageForwarder::HandleMessage(Object* receiver, int messageID, MessageData& data) const
{
    if (MessageCallback* callback = GetCallback(messageID))
        callback(receiver, messageID, data);
    else if (m_GeneralMessage)
        m_GeneralMessage(receiver, messageID, data);
}

bool MessageForwarder::WillHandleMessage(Object* receiver, const MessageIdentifier& message) const
{
    if (GetCallback(message.messageID))
        return true;
    if (m_GeneralMessage && (message.options & MessageIdentifier::kSendToScripts))
    {
        if (!m_CanHandleGeneralMessage)
            return false;
        MessageData empty;
        return m_CanHandleGeneralMessage(receiver, message.messageID, empty);
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------
// MessageHandler

void MessageHandler::InitializeMessageIdentifiers()
{
    InitializeMessageIdentifiers(MessageIdentifier::GetRegisteredMessages());
}

void MessageHandler::InitializeMessageIdentifiers(const std::vector<MessageIdentifier*>& registered)
{
    std::map<std::string, MessageIdentifier> byName;
    for (const MessageIdentifier* m : registered)
    {
        if (m->options & MessageIdentifier::kLeftOutOfTable)
            continue;
        auto found = byName.find(m->messageName);
        if (found == byName.end())
        {
            byName.emplace(m->messageName, *m);
            continue;
        }
        const MessageIdentifier& first = found->second;
        const char* firstClass = first.scriptParameterClass ? first.scriptParameterClass : "";
        const char* thisClass = m->scriptParameterClass ? m->scriptParameterClass : "";
        if (first.parameterType != m->parameterType || std::strcmp(firstClass, thisClass) != 0)
            ErrorString(std::string("There are conflicting definitions of the message: ") + m->messageName +
                        ". The parameter of one message has to be the same across all definitions of that message.");
        if (first.options != m->options)
            ErrorString(std::string("There are conflicting options of the message: ") + m->messageName);
    }

    m_MessageIDToIdentifier.clear();
    m_MessageNameToIndex.clear();
    for (auto& entry : byName)
    {
        const int id = static_cast<int>(m_MessageIDToIdentifier.size());
        entry.second.messageID = id;
        m_MessageIDToIdentifier.push_back(entry.second);
        m_MessageNameToIndex[entry.first] = id;
    }
    for (MessageIdentifier* m : registered)
    {
        auto found = m_MessageNameToIndex.find(m->messageName);
        m->messageID = (m->options & MessageIdentifier::kLeftOutOfTable) || found == m_MessageNameToIndex.end()
                           ? -1
                           : found->second;
    }
}

void MessageHandler::Initialize(const MessageForwarders& forwarders)
{
    m_Forwarder = forwarders;
    m_ClassCount = static_cast<int>(forwarders.size());
    const size_t messageCount = m_MessageIDToIdentifier.size();
    const size_t bitCount = messageCount * static_cast<size_t>(m_ClassCount);
    m_SupportedMessages.assign((bitCount + 63) / 64, 0);

    for (int classID = 0; classID < m_ClassCount; ++classID)
    {
        const MessageForwarder& forwarder = m_Forwarder[classID];
        for (size_t k = 0; k < messageCount; ++k)
        {
            const MessageIdentifier& message = m_MessageIDToIdentifier[k];
            if (!forwarder.HasMessageCallback(message))
                continue;
            const int expected = forwarder.GetExpectedParameter(static_cast<int>(k));
            if (forwarder.GetCallback(static_cast<int>(k)) && expected != 0 && expected != message.parameterType)
            {
                ErrorString(Format("The message: %s in the class with classID: %d uses a parameter type that is "
                                   "different from the message's parameter type: %d != %d.",
                                   message.messageName, classID, expected, message.parameterType));
                continue;
            }
            const size_t bit = static_cast<size_t>(classID) + k * m_ClassCount;
            m_SupportedMessages[bit / 64] |= uint64_t(1) << (bit % 64);
        }
    }
}

bool MessageHandler::HasMessageCallback(int classID, int messageID) const
{
    // Classes beyond the table and unnumbered messages (-1) are never handled.
    if (classID < 0 || classID >= m_ClassCount || messageID < 0 || messageID >= GetMessageCount())
        return false;
    const size_t bit = static_cast<size_t>(classID) + static_cast<size_t>(messageID) * m_ClassCount;
    return (m_SupportedMessages[bit / 64] >> (bit % 64)) & 1;
}

void MessageHandler::SetMessageEnabled(int classID, int messageID, bool enabled)
{
    if (classID < 0 || classID >= m_ClassCount || messageID < 0 || messageID >= GetMessageCount())
        return;
    const size_t bit = static_cast<size_t>(classID) + static_cast<size_t>(messageID) * m_ClassCount;
    const uint64_t mask = uint64_t(1) << (bit % 64);
    if (enabled && m_Forwarder[classID].HasMessageCallback(m_MessageIDToIdentifier[messageID]))
        m_SupportedMessages[bit / 64] |= mask;
    else if (!enabled)
        m_SupportedMessages[bit / 64] &= ~mask;
}

bool MessageHandler::WillHandleMessage(Object* receiver, int classID, int messageID) const
{
    if (!HasMessageCallback(classID, messageID))
        return false;
    return m_Forwarder[classID].WillHandleMessage(receiver, m_MessageIDToIdentifier[messageID]);
}

void MessageHandler::HandleMessage(Object* receiver, int classID, int messageID, MessageData& data) const
{
    if (classID < 0 || classID >= m_ClassCount)
        return;
    m_Forwarder[classID].HandleMessage(receiver, messageID, data);
}

const char* MessageHandler::MessageIDToName(int messageID) const
{
    if (messageID < 0 || messageID >= GetMessageCount())
        return "";
    return m_MessageIDToIdentifier[messageID].messageName;
}

int MessageHandler::MessageIDToParameter(int messageID) const
{
    if (messageID < 0 || messageID >= GetMessageCount())
        return 0;
    return m_MessageIDToIdentifier[messageID].parameterType;
}

MessageIdentifier MessageHandler::MessageIDToMessageIdentifier(int messageID) const
{
    if (messageID < 0 || messageID >= GetMessageCount())
        return MessageIdentifier(MessageIdentifier::UnregisteredTag(), "", 0, MessageIdentifier::kLeftOutOfTable);
    return m_MessageIDToIdentifier[messageID];
}

int MessageHandler::MessageNameToID(const std::string& name) const
{
    auto found = m_MessageNameToIndex.find(name);
    return found == m_MessageNameToIndex.end() ? -1 : found->second;
}
