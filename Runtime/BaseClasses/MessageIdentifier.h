// Engine messages: the identifier of one named message, the data passed with it, and the 61 messages
// of the engine (kEnterTrigger ... kCanvasHierarchyChanged).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

// Parameter types of messages; a value below 100000 is an engine object of that class (or derived).
enum MessageParameterType
{
    kMessageNoParameter = 0,
    kMessageInt = 100000,
    kMessageBool = 100001,
    kMessageFloat = 100002,
    kMessageScriptObject = 100003,
    kMessageCollision = 100004,
    kMessageVelocity = 100005,
    kMessageRootMotion = 100006,
    kMessageCollision2D = 100007,
};

struct MessageData
{
    int type = kMessageNoParameter;
    intptr_t data = 0;               // an integer or boolean, a float in the low 32 bits, or a pointer
    void* scriptParameter = nullptr;  // with kMessageScriptObject

    void SetInt(int value, int parameterType = kMessageInt) { type = parameterType; data = value; }
    void SetBool(bool value) { type = kMessageBool; data = value ? 1 : 0; }
    void SetFloat(float value)
    {
        type = kMessageFloat;
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        data = static_cast<intptr_t>(bits);
    }
    void SetPointer(void* pointer, int parameterType) { type = parameterType; data = reinterpret_cast<intptr_t>(pointer); }

    int GetInt() const { return static_cast<int>(data); }
    bool GetBool() const { return data != 0; }
    float GetFloat() const
    {
        const uint32_t bits = static_cast<uint32_t>(data);
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    template<class T>
    T* GetPointer() const { return reinterpret_cast<T*>(data); }
};

class MessageIdentifier
{
public:
    enum Options
    {
        kDontSendToScripts = 0,
        kSendToScripts = 1,
        kLeftOutOfTable = 2,      // never numbered, never dispatched
        kDontSendToDisabled = 4,  // applied by the script host
    };

    // Appends itself to the registered messages.
    MessageIdentifier(const char* name, int parameterType, int options, const char* scriptParameterClass = nullptr);
    // An identifier that stays out of the registered messages (local tables, tests).
    struct UnregisteredTag
    {
    };
    MessageIdentifier(UnregisteredTag, const char* name, int parameterType, int options,
                      const char* scriptParameterClass = nullptr);
    // Leaves the registered messages again (identifiers that live shorter than the program).
    ~MessageIdentifier();
    MessageIdentifier(const MessageIdentifier& other);
    MessageIdentifier& operator=(const MessageIdentifier& other) = default;

    const char* messageName;
    const char* scriptParameterClass;
    int messageID;  // -1 until numbered
    int parameterType;
    int options;

    static std::vector<MessageIdentifier*>& GetRegisteredMessages();
    // Copies of the identifiers whose option 2 equals `onlyLeftOut`, merged by name, in name order.
    static std::vector<MessageIdentifier> GetSortedMessages(bool onlyLeftOut);
    static void Cleanup();

private:
    bool m_Registered;
};

#define MESSAGE(global, name, parameter, options, scriptClass) extern MessageIdentifier global;
#include "Runtime/BaseClasses/MessageIdentifiers.inc"
#undef MESSAGE
