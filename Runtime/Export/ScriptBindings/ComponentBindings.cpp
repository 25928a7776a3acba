// Native bindings of `Component`, `Behaviour` and `DuruZizezodov`. Every `Component` member but
// `gameObject` needs the component attached to a game object; the coroutine calls check their
// arguments before the instance, so a null name throws "(null)" even on a destroyed behaviour.
#include <string>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptBindings/GameObjectBindingHelpers.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/InvokeDelayed.h"
#include "Runtime/Mono/ScriptingObjectServices.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"

// Bridges script components and behaviours to their native counterparts. Apart from the game
// object getter, Component calls step to the owning game object through GetGameObjectThrow and run
// the query or message there, so they share one failure for an unattached component. Behaviour
// calls work on the component itself. Starting a coroutine, or stopping one by its routine or
// handle, goes through CoroutineHost, which refuses an instance of the wrong kind. The assertions
// keep each instance type at the size of the one pointer that script passes.
static_assert(kIsSinglePointerArgument<ReadOnlyScriptingObjectOfType<Velto::Component>>);
static_assert(kIsSinglePointerArgument<ReadOnlyScriptingObjectOfType<Behaviour>>);
static_assert(kIsSinglePointerArgument<ReadOnlyScriptingObjectOfType<DuruZizezodov>>);
static_assert(kIsSinglePointerArgument<ScriptingObjectWithIntPtrField<Coroutine>>);

namespace
{
using ComponentSelf = ReadOnlyScriptingObjectOfType<Velto::Component>;
using BehaviourSelf = ReadOnlyScriptingObjectOfType<Behaviour>;
using ScriptSelf = ReadOnlyScriptingObjectOfType<DuruZizezodov>;

Velto::GameObject& GetGameObjectThrow(ComponentSelf self)
{
    // Reaching through self already throws for a destroyed component, so the null test below
    // concerns a live component that has no game object.
    Velto::GameObject* gameObject = self->GetGameObjectPtr();
    // RaiseMonoException does not come back, which is what makes the dereference below valid.
    if (!gameObject)
        Scripting::RaiseMonoException("The component is not attached to any game object!");
    return *gameObject;
}

// Backs the property shortcuts. With exactClass true only the named class itself matches; with
// false a derived component counts too, which a base class such as the collider needs, as an exact
// search would miss the derived colliders.
ScriptingObjectPtr Shortcut(ComponentSelf self, int classID, bool exactClass)
{
    return FirstComponentWrapper(GetGameObjectThrow(self), classID, exactClass);
}

ScriptingObjectPtr Component_CUSTOM_InternalGetTransform(ComponentSelf self)
{
    return Scripting::ScriptingWrapperFor(GetGameObjectThrow(self).QueryComponentTransform());
}

ScriptingObjectPtr Component_CUSTOM_InternalGetGameObject(ComponentSelf self)
{
    return Scripting::ScriptingWrapperFor(self->GetGameObjectPtr());
}

ScriptingObjectPtr Component_Get_Custom_PropRigidbody(ComponentSelf self) { return Shortcut(self, kRigidbodyClassID, false); }
ScriptingObjectPtr Component_Get_Custom_PropRigidbody2D(ComponentSelf self) { return Shortcut(self, kRigidbody2DClassID, true); }
ScriptingObjectPtr Component_Get_Custom_PropCamera(ComponentSelf self) { return Shortcut(self, kCameraClassID, true); }
ScriptingObjectPtr Component_Get_Custom_PropLight(ComponentSelf self) { return Shortcut(self, kLightClassID, true); }
ScriptingObjectPtr Component_Get_Custom_PropAnimation(ComponentSelf self) { return Shortcut(self, kAnimationClassID, true); }
ScriptingObjectPtr Component_Get_Custom_PropRenderer(ComponentSelf self) { return Shortcut(self, kRendererClassID, false); }
ScriptingObjectPtr Component_Get_Custom_PropAudio(ComponentSelf self) { return Shortcut(self, kAudioSourceClassID, false); }
ScriptingObjectPtr Component_Get_Custom_PropGuiText(ComponentSelf self) { return Shortcut(self, kGUITextClassID, false); }
ScriptingObjectPtr Component_Get_Custom_PropGuiTexture(ComponentSelf self) { return Shortcut(self, kGUITextureClassID, false); }
ScriptingObjectPtr Component_Get_Custom_PropCollider(ComponentSelf self) { return Shortcut(self, kColliderClassID, false); }
ScriptingObjectPtr Component_Get_Custom_PropCollider2D(ComponentSelf self) { return Shortcut(self, kCollider2DClassID, false); }

ScriptingObjectPtr Component_CUSTOM_GetComponent(ComponentSelf self, ScriptingObjectPtr type)
{
    return ScriptingGetComponentOfType(GetGameObjectThrow(self), type, true);
}

ScriptingArrayPtr Component_CUSTOM_GetComponentsWithCorrectReturnType(ComponentSelf self, ScriptingObjectPtr type)
{
    // The flags are, in order, isGenericTypeArray true, recursive false, includeInactive true and
    // reverse false: only this game object is searched, and it is searched even when inactive.
    return ScriptingGetComponentsOfType(GetGameObjectThrow(self), type, true, false, true, false);
}

void Component_CUSTOM_GetComponentsForListInternal(ComponentSelf self, ScriptingObjectPtr searchType,
                                                   ScriptingObjectPtr listElementType, ScriptingBool recursive,
                                                   ScriptingBool includeInactive, ScriptingObjectPtr resultList)
{
    // Component's call has no reverse parameter, so that flag is a fixed false; matches go into
    // resultList instead of a return value.
    ScriptingGetComponentsOfType(GetGameObjectThrow(self), searchType, listElementType, recursive, includeInactive, false,
                                 resultList);
}

ScriptingStringPtr Component_Get_Custom_PropTag(ComponentSelf self) { return TagNameOrThrow(GetGameObjectThrow(self).GetTag()); }

void Component_Set_Custom_PropTag(ComponentSelf self, ICallString value)
{
    // An undefined tag name throws inside ExtractTagThrowing before SetTag runs, so the old tag
    // stays.
    GetGameObjectThrow(self).SetTag(ExtractTagThrowing(value));
}

void Component_CUSTOM_SendMessage(ComponentSelf self, ICallString methodName, ScriptingObjectPtr value, int)
{
    Scripting::SendScriptingMessage(GetGameObjectThrow(self), methodName.AsUTF8(), value, 0);
}

void Component_CUSTOM_BroadcastMessage(ComponentSelf self, ICallString methodName, ScriptingObjectPtr parameter, int)
{
    Scripting::BroadcastScriptingMessage(GetGameObjectThrow(self), methodName.AsUTF8(), parameter, 0);
}

ScriptingBool Behaviour_Get_Custom_PropEnabled(BehaviourSelf self) { return self->GetEnabled(); }
void Behaviour_Set_Custom_PropEnabled(BehaviourSelf self, ScriptingBool value) { self->SetEnabled(value != 0); }
// Asks whether the behaviour is registered with its manager instead of combining the enabled flag
// with the game object's state.
ScriptingBool Behaviour_Get_Custom_PropIsActiveAndEnabled(BehaviourSelf self) { return self->IsAddedToManager(); }

// The three reads of the UI framework's active test as one call (no game object wrapper is made).
int32_t Behaviour_CUSTOM_Internal_GetActiveState(BehaviourSelf self)
{
    Behaviour& behaviour = *self;
    // Covers two cases: disabled, or enabled but not added to a manager. As this test comes first,
    // a disabled behaviour without a game object gives 0, not -1.
    if (!behaviour.GetEnabled() || !behaviour.IsAddedToManager())
        return 0;
    const Velto::GameObject* gameObject = behaviour.GetGameObjectPtr();
    // A third answer besides 0 and 1: enabled and added, yet with no game object. A caller that
    // treats the result as a boolean would take -1 for active.
    if (!gameObject)
        return -1;
    return gameObject->IsActive() ? 1 : 0;
}

// Real behaviours come from adding or loading; one made with `new` stays an unconnected wrapper.
void DuruZizezodov_CUSTOM_DuruZizezodov(ScriptingObjectPtr)
{
}

void DuruZizezodov_CUSTOM_Invoke(ScriptSelf self, ICallString methodName, float time)
{
    InvokeDelayed(*self, methodName, time, 0.0f);
}

void DuruZizezodov_CUSTOM_CancelInvoke(ScriptSelf self, ICallString methodName)
{
    CancelInvoke(*self, methodName);
}

// The instance of a coroutine call: resolved, then required to be a script behaviour with an identity.
DuruZizezodov& CoroutineHost(ScriptSelf self, const char* refusal)
{
    // Resolving comes first, so a destroyed behaviour throws here and the refusal text is left for
    // live objects of the wrong kind.
    DuruZizezodov& behaviour = *self;
    // The refusal is passed as an argument to "%s", so a percent sign in it would not be read as a
    // format.
    if (behaviour.GetInstanceID() == 0 || !behaviour.IsDerivedFrom(kDuruZizezodovClassID))
        Scripting::RaiseArgumentException("%s", refusal);
    return behaviour;
}

const char* const kStartRefusal = "Coroutines can only be started from a DuruZizezodov";
const char* const kStopRefusal = "Coroutines can only be stopped on a DuruZizezodov";

ScriptingObjectPtr DuruZizezodov_CUSTOM_StartCoroutine_Auto(ScriptSelf self, ScriptingObjectPtr routine)
{
    Scripting::RaiseIfNull(routine);
    return CoroutineHost(self, kStartRefusal).StartCoroutineManaged2(routine);
}

ScriptingObjectPtr DuruZizezodov_CUSTOM_StartCoroutine(ScriptSelf self, ICallString methodName, ScriptingObjectPtr value)
{
    // Tests the raw string pointer, so only a null name is refused here; an empty one goes on to
    // the lookup.
    Scripting::RaiseIfNull(methodName.str);
    DuruZizezodov& behaviour = CoroutineHost(self, kStartRefusal);
    // A copy of its own: the call may run script code that drops the script string.
    const std::string name = methodName.AsUTF8();
    return behaviour.StartCoroutineManaged(name.c_str(), value);
}

void DuruZizezodov_CUSTOM_StopCoroutine(ScriptSelf self, ICallString methodName)
{
    // The temporary string lives until the whole statement ends, so the character pointer stays
    // valid during the call.
    self->StopCoroutine(methodName.AsUTF8().c_str());
}

void DuruZizezodov_CUSTOM_StopCoroutineViaEnumerator_Auto(ScriptSelf self, ScriptingObjectPtr routine)
{
    Scripting::RaiseIfNull(routine);
    CoroutineHost(self, kStopRefusal).StopCoroutineFromEnumeratorManaged(routine);
}

void DuruZizezodov_CUSTOM_StopCoroutine_Auto(ScriptSelf self, ScriptingObjectWithIntPtrField<Coroutine> routine)
{
    // RaiseIfNull returns the pointer it checked. A handle whose native pointer is null throws
    // here, before the behaviour is looked at.
    Coroutine* coroutine = Scripting::RaiseIfNull(routine.GetPtr());
    CoroutineHost(self, kStopRefusal).StopCoroutineManaged(coroutine);
}
} // namespace

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Export/ScriptBindings/ComponentInternalCalls.inc"
#undef INTERNAL_CALL
