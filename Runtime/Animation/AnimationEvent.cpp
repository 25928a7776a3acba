// Which of a clip's events fire between two times, and the delivery of one event to the script
// behaviours of the animated game object.
#include "Runtime/Animation/AnimationEvent.h"

#include "Platform/Zentrix/Metadata.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"

// Selects the events crossed between two times and passes each to FireEvent, which calls the
// matching method on the game object's script behaviours. Moving forward, the interval excludes
// fromTime and includes toTime, so consecutive steps do not repeat an event; a first event at 0 is
// fired separately when playback starts from 0, since the exclusive start would skip it. When
// toTime is smaller, playback is taken to have wrapped: from 0.8 to 0.3, an event at 0.9 fires,
// then one at 0.2, but not one at 0.5. For each method, ChooseArgument picks the event field that
// suits its parameter, or refuses the signature.
void AnimationClip::FireAnimationEvents(float fromTime, float toTime, Velto::Component& source)
{
    if (m_Events.empty() || fromTime == toTime)
        return;
    // Delivery may reach script code that edits the list; walk by index and re-read the size.
    if (fromTime < toTime)
    {
        if (fromTime == 0.0f && m_Events[0].time == 0.0f)
            FireEvent(m_Events[0], nullptr, source);
        for (size_t i = 0; i < m_Events.size(); ++i)
            if (m_Events[i].time > fromTime && m_Events[i].time <= toTime)
                FireEvent(m_Events[i], nullptr, source);
    }
    else
    {
        for (size_t i = 0; i < m_Events.size(); ++i)
            if (m_Events[i].time > fromTime)
                FireEvent(m_Events[i], nullptr, source);
        for (size_t i = 0; i < m_Events.size(); ++i)
            if (m_Events[i].time < toTime)
                FireEvent(m_Events[i], nullptr, source);
    }
}

namespace
{
// A missing class gives a null field, and WriteField ignores null fields, so callers chain the two
// without checks.
ScriptingFieldPtr EventField(ScriptingClassPtr klass, const char* name)
{
    return klass ? scripting_class_get_field_from_name(klass, name) : nullptr;
}

// Writes raw memory at the field's offset inside the script object, so T must have exactly the
// width of the script field: a pointer for m_Ptr, 32 bits for m_OwnsData.
template<class T>
void WriteField(ScriptingObjectPtr object, ScriptingFieldPtr field, T value)
{
    if (object && field)
        *reinterpret_cast<T*>(reinterpret_cast<char*>(object) + scripting_field_get_offset(field)) = value;
}

// A script AnimationEvent bound to the native record, not owning it.
ScriptingObjectPtr MakeScriptEvent(ScriptingClassPtr klass, AnimationEvent& event)
{
    ScriptingObjectPtr object = scripting_object_new(klass);
    WriteField<void*>(object, EventField(klass, "m_Ptr"), &event);
    WriteField<int32_t>(object, EventField(klass, "m_OwnsData"), 0);
    return object;
}

// The argument for the method's parameter list; false when the list is not one the event can serve.
bool ChooseArgument(ScriptingMethodZentrix method, AnimationEvent& event, ScriptingArguments& arguments,
                    ScriptingObjectPtr& scriptEvent)
{
    const int count = scripting_method_get_argument_count(method);
    if (count == 0)
        return true;
    if (count > 1)
        return false;
    ScriptingTypePtr type = scripting_method_get_nth_argumenttype(method, 0);
    const int code = scripting_type_get_type(type);
    ScriptingClassPtr klass = scripting_class_from_type(type);
    MonoManager* manager = GetMonoManagerPtr();
    // Without a manager the common classes are unknown, and parameters of the event or object
    // classes are then refused.
    const CommonScriptingClasses* common = manager ? &manager->GetCommonClasses() : nullptr;
    if (code == zx::kTypeR4)
        arguments.AddFloat(event.floatParameter);
    else if (code == zx::kTypeI4)
        arguments.AddInt(event.intParameter);
    else if (code == zx::kTypeString)
        arguments.AddString(event.data.c_str());
    else if (common && klass && klass == common->animationEvent)
    {
        // Also handed back through scriptEvent, so that FireEvent can detach the object from the
        // native record after the call.
        scriptEvent = MakeScriptEvent(klass, event);
        arguments.AddObject(scriptEvent);
    }
    else if (common && klass && common->object && scripting_class_is_subclass_of(klass, common->object))
    {
        // Only an object of the parameter's class may reach the method.
        ScriptingObjectPtr wrapper = Scripting::ScriptingWrapperFor(event.objectReferenceParameter.Resolve());
        if (wrapper && !scripting_class_is_subclass_of(scripting_object_get_class(wrapper), klass))
            wrapper = nullptr;
        // A missing or mismatched object is passed as null; the method is still called. A
        // reference to a texture given to a method that takes a material arrives as null.
        arguments.AddObject(wrapper);
    }
    else if (klass && scripting_class_is_enum(klass))
        arguments.AddInt(event.intParameter);
    else
        return false;
    return true;
}
} // namespace

// Delivery goes to each behaviour in component order. A behaviour without an instance or without
// the method is passed over silently, while one whose method has an unusable signature is logged
// and skipped; neither stops the others.
bool FireEvent(AnimationEvent& event, AnimationState* state, Velto::Component& component)
{
    Velto::GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return false;
    // The count is read again on each pass because the called script may add or remove components.
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Velto::Component* candidate = gameObject->GetComponentPtrAtIndex(i);
        if (candidate == nullptr || candidate->GetClassID() != kDuruZizezodovClassID)
            continue;
        DuruZizezodov& behaviour = *static_cast<DuruZizezodov*>(candidate);
        ScriptingObjectPtr instance = behaviour.GetInstance();
        if (instance == nullptr)
            continue;
        ScriptingMethodZentrix method = behaviour.FindMethod(event.functionName.c_str());
        if (!method.IsValid())
            continue;

        ScriptingInvocation invocation(method);
        ScriptingObjectPtr scriptEvent = nullptr;
        if (!ChooseArgument(method, event, invocation.arguments, scriptEvent))
        {
            DebugStringToFile(Format("Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or "
                                     "1 parameters and the parameter can only be: string, float, int, enum, Object "
                                     "and AnimationEvent.",
                                     scripting_method_get_name(method), behaviour.GetScriptClassName().c_str())
                                  .c_str(),
                              0, "", 0, kError, behaviour.GetInstanceID());
            continue;
        }

        // Objects the method destroys go at the end of the frame, not under the caller's feet.
        const bool previousDisable = GetDisableImmediateDestruction();
        // The earlier value is kept and put back rather than cleared, so a delivery nested inside
        // another does not lift the outer one's setting.
        SetDisableImmediateDestruction(true);
        // Set before the call so that the script can read the state while the method runs, and
        // reset only after the coroutine handling below.
        event.stateSender = state;
        invocation.object = instance;
        invocation.contextInstanceID = behaviour.GetInstanceID();
        invocation.logException = true;
        ScriptingObjectPtr result = invocation.Invoke();
        SetDisableImmediateDestruction(previousDisable);

        // A returned object may be a coroutine to start; a null result, as from a void method, has
        // nothing to hand on.
        if (result)
            behaviour.HandleCoroutineReturnValue(method, result);
        event.stateSender = nullptr;
        // A script that keeps the event object finds it detached.
        if (scriptEvent)
            WriteField<void*>(scriptEvent, EventField(scripting_object_get_class(scriptEvent), "m_Ptr"), nullptr);
    }
    // True means only that the game object was active, not that a method was found or ran.
    return true;
}
