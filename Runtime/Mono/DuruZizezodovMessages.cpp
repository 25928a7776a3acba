// DuruZizezodov's engine messages: whether a behaviour's script handles a message, delivering one with
// its argument turned into a script value, and the message families the script reports it handles.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"


namespace
{
// Bits of the game object's supported-message mask.
enum
{
    kSupportsCollisionStay = 1,
    kSupportsCollisionEnterExit = 2,
    kSupportsOnWillRenderObject = 16,
    kSupportsAnimatorMove = 64,
    kSupportsAnimatorIK = 128,
    kSupportsCollision2D = 256,
};

// Message methods sit behind the fixed slots in the method table, so message 3 is found at
// `kFixedMethodSlotCount + 3`. A negative ID, which would land among the fixed slots, gives Null
// instead.
ScriptingMethodZentrix MessageMethod(const DuruZizezodov& behaviour, int messageID)
{
    return messageID >= 0 ? behaviour.GetMethod(kFixedMethodSlotCount + messageID) : ScriptingMethodZentrix::Null;
}

// The class of the method's first parameter; null when it has none or its class is unknown.
ScriptingClassPtr FirstParameterClass(ScriptingMethodZentrix method)
{
    if (scripting_method_get_argument_count(method) < 1)
        return nullptr;
    ScriptingTypePtr type = scripting_method_get_nth_argumenttype(method, 0);
    return type ? scripting_type_get_class_or_element_class(type) : nullptr;
}

// Adds the script value of the message data; false when the call must not happen.
bool AddMessageArgument(ScriptingInvocation& invocation, const DuruZizezodov& behaviour, const MessageData& data)
{
    ScriptingArguments& arguments = invocation.arguments;
    switch (data.type)
    {
    case kMessageNoParameter: return true;
    case kMessageInt: arguments.AddInt(data.GetInt()); return true;
    case kMessageBool: arguments.AddBoolean(data.GetBool()); return true;
    case kMessageFloat: arguments.AddFloat(data.GetFloat()); return true;
    case kMessageCollision:
    {
        // Without a physics module the handler is still called, with a null collision.
        IPhysics* physics = GetIPhysics();
        arguments.AddObject(physics ? reinterpret_cast<ScriptingObjectPtr>(physics->ConvertContactToMono(data.GetPointer<void>()))
                                    : nullptr);
        return true;
    }
    case kMessageCollision2D:
    {
        IPhysics2D* physics = GetIPhysics2D();
        arguments.AddObject(physics ? reinterpret_cast<ScriptingObjectPtr>(
                                          physics->ConvertCollision2DToMono(data.GetPointer<void>()))
                                    : nullptr);
        return true;
    }
    case kMessageScriptObject:
    {
        ScriptingObjectPtr object = static_cast<ScriptingObjectPtr>(data.scriptParameter);
        arguments.AddObject(object);
        ScriptingClassPtr expected = object ? FirstParameterClass(invocation.method) : nullptr;
        // A null object, a handler without parameters and a parameter of unknown class all pass
        // without a type check.
        if (!expected)
            return true;
        ScriptingClassPtr actual = scripting_object_get_class(object);
        // The test runs from the actual class to the expected one, so a handler that declares a
        // base class accepts an object of a derived class, but not the other way round.
        if (scripting_class_is_subclass_of(actual, expected))
            return true;
        DebugStringToFile(Format("%s couldn't be called because the expected parameter %s doesn't match %s.",
                                 scripting_method_get_name(invocation.method), scripting_class_get_name(expected),
                                 scripting_class_get_name(actual))
                              .c_str(),
                          0, "", __LINE__, kError, behaviour.GetInstanceID());
        return false;
    }
    default:
        // Message types without a case of their own are read as engine object pointers. A new type
        // that carries anything else needs its own case above, or its data would be misread here.
        arguments.AddObject(Scripting::ScriptingWrapperFor(data.GetPointer<Object>()));
        return true;
    }
}
} // namespace

// Says only whether the script has a method for the message. The enabled state is left out here
// and is checked on delivery.
bool DuruZizezodov::CanHandleNotifications(Object* receiver, int messageID, MessageData&)
{
    const DuruZizezodov& behaviour = *static_cast<DuruZizezodov*>(receiver);
    return behaviour.GetInstance() != nullptr && MessageMethod(behaviour, messageID).IsValid();
}

// Delivers one message: finds the method, filters by enabled state, converts the argument and
// invokes. The instance and the method are tested again, so a call without a preceding
// CanHandleNotifications does nothing when either is absent.
void DuruZizezodov::HandleNotifications(Object* receiver, int messageID, MessageData& data)
{
    DuruZizezodov& behaviour = *static_cast<DuruZizezodov*>(receiver);
    ScriptingObjectPtr instance = behaviour.GetInstance();
    ScriptingMethodZentrix method = MessageMethod(behaviour, messageID);
    if (!instance || !method.IsValid())
        return;
    const MessageIdentifier message = Velto::GameObject::GetMessageHandler().MessageIDToMessageIdentifier(messageID);
    // A disabled behaviour still gets messages that lack this option.
    if (!behaviour.GetEnabled() && (message.options & MessageIdentifier::kDontSendToDisabled))
        return;

    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.contextInstanceID = behaviour.GetInstanceID();
    if (!AddMessageArgument(invocation, behaviour, data))
        return;
    // A handler without parameters ignores the argument.
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(&exception, false);
    // A handler that returns an enumerator is started as a coroutine of this behaviour. After an
    // exception the result is not used.
    if (!exception && result)
        behaviour.HandleCoroutineReturnValue(method, result);
}

// Builds the mask from the methods the script class has; the enabled state does not matter. A
// script with stay and enter handlers gives 1 | 2 = 3, and a behaviour without an instance gives
// 0.
int DuruZizezodov::CalculateSupportedMessages()
{
    if (!GetInstance())
        return 0;
    auto has = [this](const MessageIdentifier& message) { return MessageMethod(*this, message.messageID).IsValid(); };
    int mask = 0;
    if (has(kStayContact))
        mask |= kSupportsCollisionStay;
    // Enter and exit share one bit, so either handler alone is enough to set it.
    if (has(kEnterContact) || has(kExitContact))
        mask |= kSupportsCollisionEnterExit;
    if (has(kOnWillRenderObject))
        mask |= kSupportsOnWillRenderObject;
    if (has(kAnimatorMove))
        mask |= kSupportsAnimatorMove;
    if (has(kAnimatorIK))
        mask |= kSupportsAnimatorIK;
    // Unlike the contact messages above, the 2D ones have a single bit for enter, exit and stay
    // together.
    if (has(kCollisionEnter2D) || has(kCollisionExit2D) || has(kCollisionStay2D))
        mask |= kSupportsCollision2D;
    return mask;
}
