// Per-class message tables: the forwarder of each class (its callbacks by message ID, with inheritance
// resolved once) and the handler with its message-by-class bit matrix that makes dispatch one bit test.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/MessageIdentifier.h"

class Object;

typedef void MessageCallback(Object* receiver, int messageID, MessageData& data);
typedef bool CanHandleMessageCallback(Object* receiver, int messageID, MessageData& data);

class MessageForwarder
{
public:
    // Stores the callback and the parameter type it expects (0 accepts any), replacing an earlier one.
    void RegisterMessageCallback(int messageID, MessageCallback* callback, int parameterType);
    void RegisterAllMessagesCallback(MessageCallback* callback, CanHandleMessageCallback* canHandle);
    // Fills the empty slots (and a missing general callback) from a super class's forwarder.
    void AddBaseMessages(const MessageForwarder& base);

    // An explicit callback for the message, or a general callback and a script-visible message.
    bool HasMessageCallback(const MessageIdentifier& message) const;
    void HandleMessage(Object* receiver, int messageID, MessageData& data) const;
    bool WillHandleMessage(Object* receiver, const MessageIdentifier& message) const;

    MessageCallback* GetCallback(int messageID) const;
    int GetExpectedParameter(int messageID) const;

private:
    std::vector<MessageCallback*> m_SupportedMessages;
    std::vector<int> m_SupportedMessagesParameter;
    MessageCallback* m_GeneralMessage = nullptr;
    CanHandleMessageCallback* m_CanHandleGeneralMessage = nullptr;
};

typedef std::vector<MessageForwarder> MessageForwarders;

class MessageHandler
{
public:
    // Numbers the registered messages (all but option 2) by name: 0, 1, 2, ...
    void InitializeMessageIdentifiers();
    void InitializeMessageIdentifiers(const std::vector<MessageIdentifier*>& registered);
    // Copies the forwarders and builds the bit matrix; logs handlers with a wrong parameter type.
    void Initialize(const MessageForwarders& forwarders);

    bool HasMessageCallback(int classID, int messageID) const;
    bool WillHandleMessage(Object* receiver, int classID, int messageID) const;
    void HandleMessage(Object* receiver, int classID, int messageID, MessageData& data) const;
    // Switches delivery of a message to exactly one class on or off (a module shielding itself from its
    // own writes); on only where the class has a callback. Out-of-range classes or messages are ignored.
    void SetMessageEnabled(int classID, int messageID, bool enabled);

    const char* MessageIDToName(int messageID) const;
    int MessageIDToParameter(int messageID) const;
    MessageIdentifier MessageIDToMessageIdentifier(int messageID) const;
    // -1 when no numbered message has the name.
    int MessageNameToID(const std::string& name) const;

    int GetMessageCount() const { return static_cast<int>(m_MessageIDToIdentifier.size()); }
    int GetClassCount() const { return m_ClassCount; }

private:
    std::vector<uint64_t> m_SupportedMessages;  // bit (class ID + message ID x class count)
    MessageForwarders m_Forwarder;
    std::vector<MessageIdentifier> m_MessageIDToIdentifier;
    std::map<std::string, int> m_MessageNameToIndex;
    int m_ClassCount = 0;
};
