// Engine messages: the registered list and the 61 identifiers, constructed here in table order.
#include "Runtime/BaseClasses/MessageIdentifier.h"

#include <algorithm>
#include <map>
#include <string>

namespace
{
// Constant-initialized to null, so the pointer is ready before an identifier's constructor runs,
// in whatever order the translation units construct their globals.
std::vector<MessageIdentifier*>* s_RegisteredMessages = nullptr;
}

MessageIdentifier::MessageIdentifier(const char* name, int parameterType_, int options_, const char* scriptClass)
    : messageName(name)
    , scriptParameterClass(scriptClass)
    , messageID(-1)
    , parameterType(parameterType_)
    , options(options_)
    , m_Registered(true)
{
    // The list holds this object's address, so a registered identifier has to stay where it was
    // constructed until its destructor takes it out.
    GetRegisteredMessages().push_back(this);
}

MessageIdentifier::MessageIdentifier(UnregisteredTag, const char* name, int parameterType_, int options_,
                                     const char* scriptClass)
    : messageName(name)
    , scriptParameterClass(scriptClass)
    , messageID(-1)
    , parameterType(parameterType_)
    , options(options_)
    , m_Registered(false)
{
}

// Copies are values for tables; they do not join the registered list.
MessageIdentifier::MessageIdentifier(const MessageIdentifier& other)
    : messageName(other.messageName)
    , scriptParameterClass(other.scriptParameterClass)
    , messageID(other.messageID)
    , parameterType(other.parameterType)
    , options(other.options)
    , m_Registered(false)
{
}

MessageIdentifier::~MessageIdentifier()
{
    // Tests the pointer directly, because GetRegisteredMessages would allocate a new list; after
    // Cleanup a registered identifier is destroyed without touching one.
    if (!m_Registered || !s_RegisteredMessages)
        return;
    std::vector<MessageIdentifier*>& list = *s_RegisteredMessages;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::vector<MessageIdentifier*>& MessageIdentifier::GetRegisteredMessages()
{
    if (!s_RegisteredMessages)
        s_RegisteredMessages = new std::vector<MessageIdentifier*>();
    return *s_RegisteredMessages;
}

std::vector<MessageIdentifier> MessageIdentifier::GetSortedMessages(bool onlyLeftOut)
{
    // The map sorts by the bytes of the name, and emplace keeps the identifier registered first
    // under a name. Options 5 (1 + 4) has bit 2 clear and is taken for false; options 3 (1 + 2) is
    // taken for true.
    std::map<std::string, MessageIdentifier> byName;
    for (MessageIdentifier* m : GetRegisteredMessages())
        if (((m->options & kLeftOutOfTable) != 0) == onlyLeftOut)
            byName.emplace(m->messageName, *m);
    std::vector<MessageIdentifier> sorted;
    for (auto& entry : byName)
        sorted.push_back(entry.second);
    return sorted;
}

void MessageIdentifier::Cleanup()
{
    // Frees the list but not the identifiers it points to; those do not rejoin a list created
    // later.
    delete s_RegisteredMessages;
    s_RegisteredMessages = nullptr;
}

#define MESSAGE(global, name, parameter, options, scriptClass) MessageIdentifier global(name, parameter, options, scriptClass);
#include "Runtime/BaseClasses/MessageIdentifiers.inc"
#undef MESSAGE
