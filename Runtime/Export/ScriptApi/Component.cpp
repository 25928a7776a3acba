// `Component`, `Behaviour` and `DuruZizezodov`: the stubs of their internal calls.
#include "Runtime/Export/ScriptApi/Component.h"

#include "Runtime/Export/ScriptApi/CoroutineClasses.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"
#include "Runtime/Export/ScriptApi/Transform.h"

namespace api
{
namespace
{
using Self = zx::Object*;
using Str = zx::String*;
using Obj = zx::Object*;

// Forwards the script methods of Component, Behaviour and DuruZizezodov to the engine. Each
// ScriptCall holds the full text signature of one engine function, and the matching method asks it
// for a typed function pointer, then calls that with this and its arguments reduced to raw
// pointers and plain values. Returned object pointers are wrapped in a zx::Ref before they reach
// the caller. The DescribeMembers functions publish the methods under their script names, and
// RegisterComponentClasses registers the three classes, base before derived.
ScriptCall s_InternalGetTransform("VeltoEngine.Component::InternalGetTransform()");
ScriptCall s_InternalGetGameObject("VeltoEngine.Component::InternalGetGameObject()");
ScriptCall s_ComponentRigidbody("VeltoEngine.Component::get_rigidbody()");
ScriptCall s_ComponentRigidbody2D("VeltoEngine.Component::get_rigidbody2D()");
ScriptCall s_ComponentCamera("VeltoEngine.Component::get_camera()");
ScriptCall s_ComponentLight("VeltoEngine.Component::get_light()");
ScriptCall s_ComponentAnimation("VeltoEngine.Component::get_animation()");
ScriptCall s_ComponentRenderer("VeltoEngine.Component::get_renderer()");
ScriptCall s_ComponentAudio("VeltoEngine.Component::get_audio()");
ScriptCall s_ComponentGuiText("VeltoEngine.Component::get_guiText()");
ScriptCall s_ComponentGuiTexture("VeltoEngine.Component::get_guiTexture()");
ScriptCall s_ComponentCollider("VeltoEngine.Component::get_collider()");
ScriptCall s_ComponentCollider2D("VeltoEngine.Component::get_collider2D()");
ScriptCall s_ComponentGetComponent("VeltoEngine.Component::GetComponent(System.Type)");
ScriptCall s_GetComponentsWithCorrectReturnType("VeltoEngine.Component::GetComponentsWithCorrectReturnType(System.Type)");
ScriptCall s_ComponentGetComponentsForList(
    "VeltoEngine.Component::GetComponentsForListInternal(System.Type,System.Type,System.Boolean,System.Boolean,System.Object)");
ScriptCall s_ComponentGetTag("VeltoEngine.Component::get_tag()");
ScriptCall s_ComponentSetTag("VeltoEngine.Component::set_tag(System.String)");
ScriptCall s_ComponentSendMessage(
    "VeltoEngine.Component::SendMessage(System.String,System.Object,VeltoEngine.SendMessageOptions)");
ScriptCall s_BroadcastMessage(
    "VeltoEngine.Component::BroadcastMessage(System.String,System.Object,VeltoEngine.SendMessageOptions)");

ScriptCall s_GetEnabled("VeltoEngine.Behaviour::get_enabled()");
ScriptCall s_SetEnabled("VeltoEngine.Behaviour::set_enabled(System.Boolean)");
ScriptCall s_GetIsActiveAndEnabled("VeltoEngine.Behaviour::get_isActiveAndEnabled()");
ScriptCall s_GetActiveState("VeltoEngine.Behaviour::Internal_GetActiveState()");

ScriptCall s_BehaviourCtor("VeltoEngine.DuruZizezodov::.ctor()");
ScriptCall s_Invoke("VeltoEngine.DuruZizezodov::Invoke(System.String,System.Single)");
ScriptCall s_CancelInvoke("VeltoEngine.DuruZizezodov::CancelInvoke(System.String)");
ScriptCall s_StartCoroutineAuto("VeltoEngine.DuruZizezodov::StartCoroutine_Auto(System.Collections.IEnumerator)");
ScriptCall s_StartCoroutine("VeltoEngine.DuruZizezodov::StartCoroutine(System.String,System.Object)");
ScriptCall s_StopCoroutine("VeltoEngine.DuruZizezodov::StopCoroutine(System.String)");
ScriptCall s_StopCoroutineViaEnumerator(
    "VeltoEngine.DuruZizezodov::StopCoroutineViaEnumerator_Auto(System.Collections.IEnumerator)");
ScriptCall s_StopCoroutineAuto("VeltoEngine.DuruZizezodov::StopCoroutine_Auto(VeltoEngine.Coroutine)");

// Common body of the eleven component getters below, which differ only in the ScriptCall they
// pass. The call is taken by reference, so the file-level object itself is used. The result is
// typed as plain Component, and a caller that needs a more specific type has to cast.
zx::Ref<Component> ComponentShortcut(ScriptCall& call, Component* self)
{
    return RefFrom<Component>(call.Get<Obj (*)(Self)>()(self));
}
} // namespace

zx::Ref<Transform> Component::InternalGetTransform()
{
    // The engine returns an untyped object pointer; RefFrom turns it into a typed reference.
    return RefFrom<Transform>(s_InternalGetTransform.Get<Obj (*)(Self)>()(this));
}

zx::Ref<GameObject> Component::InternalGetGameObject()
{
    return RefFrom<GameObject>(s_InternalGetGameObject.Get<Obj (*)(Self)>()(this));
}

zx::Ref<Component> Component::get_rigidbody() { return ComponentShortcut(s_ComponentRigidbody, this); }
zx::Ref<Component> Component::get_rigidbody2D() { return ComponentShortcut(s_ComponentRigidbody2D, this); }
zx::Ref<Component> Component::get_camera() { return ComponentShortcut(s_ComponentCamera, this); }
zx::Ref<Component> Component::get_light() { return ComponentShortcut(s_ComponentLight, this); }
zx::Ref<Component> Component::get_animation() { return ComponentShortcut(s_ComponentAnimation, this); }
zx::Ref<Component> Component::get_renderer() { return ComponentShortcut(s_ComponentRenderer, this); }
zx::Ref<Component> Component::get_audio() { return ComponentShortcut(s_ComponentAudio, this); }
zx::Ref<Component> Component::get_guiText() { return ComponentShortcut(s_ComponentGuiText, this); }
zx::Ref<Component> Component::get_guiTexture() { return ComponentShortcut(s_ComponentGuiTexture, this); }
zx::Ref<Component> Component::get_collider() { return ComponentShortcut(s_ComponentCollider, this); }
zx::Ref<Component> Component::get_collider2D() { return ComponentShortcut(s_ComponentCollider2D, this); }

zx::Ref<Component> Component::GetComponent(TypeRef type)
{
    // The signature expects a System.Type, so the type object inside the TypeRef is what gets
    // passed.
    return RefFrom<Component>(s_ComponentGetComponent.Get<Obj (*)(Self, Obj)>()(this, type.GetObject()));
}

// The result stays a plain Object, because its concrete type depends on the requested one; the
// caller has to cast it.
zx::Ref<zx::Object> Component::GetComponentsWithCorrectReturnType(TypeRef type)
{
    return zx::Ref<zx::Object>(s_GetComponentsWithCorrectReturnType.Get<Obj (*)(Self, Obj)>()(this, type.GetObject()));
}

// Returns nothing: the results go into the list that the caller supplies, which travels as a plain
// object.
void Component::GetComponentsForListInternal(TypeRef searchType, TypeRef listElementType, bool recursive,
                                             bool includeInactive, zx::Ref<zx::Object> resultList)
{
    // The two flags sit side by side and have the same type, so swapping them would still compile;
    // their order must follow the signature text, recursive first.
    s_ComponentGetComponentsForList.Get<void (*)(Self, Obj, Obj, bool, bool, Obj)>()(
        this, searchType.GetObject(), listElementType.GetObject(), recursive, includeInactive, resultList.GetObject());
}

// The requested type only selects what is searched for. The element type passed on is Component,
// because that is what the list is declared to hold.
void Component::GetComponents(TypeRef type, zx::Ref<zx::List<zx::Ref<Component>>> results)
{
    TypeRef componentType(zx::SystemType::For(zx::ClassOf<Component>()));
    // The flags mean no recursion, but inactive components are included.
    GetComponentsForListInternal(type, componentType, false, true, results);
}

// Strings cross as raw zx::String pointers and are wrapped again on return.
zx::Ref<zx::String> Component::get_tag() { return zx::Ref<zx::String>(s_ComponentGetTag.Get<Str (*)(Self)>()(this)); }
void Component::set_tag(zx::Ref<zx::String> value) { s_ComponentSetTag.Get<void (*)(Self, Str)>()(this, value.Get()); }

void Component::SendMessage(zx::Ref<zx::String> methodName, zx::Ref<zx::Object> value, SendMessageOptions options)
{
    // The enum is cast to int32_t to match the parameter in the function type; a new option needs
    // no change here as long as it fits that type.
    s_ComponentSendMessage.Get<void (*)(Self, Str, Obj, int32_t)>()(this, methodName.Get(), value.GetObject(),
                                                                    static_cast<int32_t>(options));
}

void Component::BroadcastMessage(zx::Ref<zx::String> methodName, zx::Ref<zx::Object> parameter, SendMessageOptions options)
{
    // Has the same argument layout as SendMessage but its own ScriptCall, so a change to the
    // parameters has to be made in both places.
    s_BroadcastMessage.Get<void (*)(Self, Str, Obj, int32_t)>()(this, methodName.Get(), parameter.GetObject(),
                                                                static_cast<int32_t>(options));
}

// The flag is not cached on the script side: each read and write goes to the engine.
bool Behaviour::get_enabled() { return s_GetEnabled.Get<bool (*)(Self)>()(this); }
void Behaviour::set_enabled(bool value) { s_SetEnabled.Get<void (*)(Self, bool)>()(this, value); }
bool Behaviour::get_isActiveAndEnabled() { return s_GetIsActiveAndEnabled.Get<bool (*)(Self)>()(this); }
// Hands the state back as a bare integer, without mapping it to an enum here.
int32_t Behaviour::Internal_GetActiveState() { return s_GetActiveState.Get<int32_t (*)(Self)>()(this); }

// Construction is forwarded too, so the engine is told about the new object before a derived
// script's own constructor code continues.
void DuruZizezodov::Ctor() { s_BehaviourCtor.Get<void (*)(Self)>()(this); }

// The method is identified by name only, and no handle comes back; cancelling therefore works by
// name as well.
void DuruZizezodov::Invoke(zx::Ref<zx::String> methodName, float time)
{
    s_Invoke.Get<void (*)(Self, Str, float)>()(this, methodName.Get(), time);
}

void DuruZizezodov::CancelInvoke(zx::Ref<zx::String> methodName)
{
    s_CancelInvoke.Get<void (*)(Self, Str)>()(this, methodName.Get());
}

// Starts from an enumerator that already exists. The returned Coroutine is the handle that
// StopCoroutine_Auto accepts.
zx::Ref<Coroutine> DuruZizezodov::StartCoroutine_Auto(zx::Ref<zx::IEnumerator> routine)
{
    return RefFrom<Coroutine>(s_StartCoroutineAuto.Get<Obj (*)(Self, Obj)>()(this, routine.GetObject()));
}

// Starts by method name with one argument, instead of from an enumerator.
zx::Ref<Coroutine> DuruZizezodov::StartCoroutine(zx::Ref<zx::String> methodName, zx::Ref<zx::Object> value)
{
    return RefFrom<Coroutine>(s_StartCoroutine.Get<Obj (*)(Self, Str, Obj)>()(this, methodName.Get(), value.GetObject()));
}

// There are three ways to stop a coroutine, each with its own engine call: by method name here, by
// enumerator or by Coroutine handle in the two methods below.
void DuruZizezodov::StopCoroutine(zx::Ref<zx::String> methodName)
{
    s_StopCoroutine.Get<void (*)(Self, Str)>()(this, methodName.Get());
}

void DuruZizezodov::StopCoroutineViaEnumerator_Auto(zx::Ref<zx::IEnumerator> routine)
{
    // The enumerator is passed as an object, so the engine receives the same instance the caller
    // holds; a newly created enumerator of the same method would be a different object.
    s_StopCoroutineViaEnumerator.Get<void (*)(Self, Obj)>()(this, routine.GetObject());
}

void DuruZizezodov::StopCoroutine_Auto(zx::Ref<Coroutine> routine)
{
    // Takes the handle that a start call returned, not the enumerator behind it.
    s_StopCoroutineAuto.Get<void (*)(Self, Obj)>()(this, routine.GetObject());
}

// Publishes the methods under the names scripts use. The names are plain strings, so renaming a
// C++ method does not change its script name, and a misspelt one is not caught by the compiler.
void Component::DescribeMembers(zx::ClassBuilder<Component>& b)
{
    using S = zx::Ref<zx::String>;
    using O = zx::Ref<zx::Object>;
    b.Method<&Component::get_transform>("get_transform");
    b.Method<&Component::get_gameObject>("get_gameObject");
    b.Method<&Component::InternalGetTransform>("InternalGetTransform").Private();
    b.Method<&Component::InternalGetGameObject>("InternalGetGameObject").Private();
    // The cast picks one overload; without it the address of an overloaded method would be
    // ambiguous.
    b.Method<static_cast<zx::Ref<Component> (Component::*)(TypeRef)>(&Component::GetComponent)>("GetComponent");
    b.Method<static_cast<zx::Ref<Component> (Component::*)(TypeRef)>(&Component::GetComponentInChildren)>(
        "GetComponentInChildren");
    b.Method<static_cast<zx::Ref<Component> (Component::*)(TypeRef)>(&Component::GetComponentInParent)>(
        "GetComponentInParent");
    // The internal helpers are marked private, while the public methods that build on them are
    // not.
    b.Method<&Component::GetComponentsWithCorrectReturnType>("GetComponentsWithCorrectReturnType").Private();
    b.Method<&Component::GetComponentsForListInternal>("GetComponentsForListInternal").Private();
    b.Method<static_cast<void (Component::*)(TypeRef, zx::Ref<zx::List<zx::Ref<Component>>>)>(&Component::GetComponents)>(
        "GetComponents");
    b.Method<&Component::get_tag>("get_tag");
    b.Method<&Component::set_tag>("set_tag");
    // Three overloads share one script name and are told apart by their parameters: with value and
    // options, with value only, and with the name alone.
    b.Method<static_cast<void (Component::*)(S, O, SendMessageOptions)>(&Component::SendMessage)>("SendMessage");
    b.Method<static_cast<void (Component::*)(S, O)>(&Component::SendMessage)>("SendMessage");
    b.Method<static_cast<void (Component::*)(S)>(&Component::SendMessage)>("SendMessage");
    // Only two forms are published here: one with a parameter and options, and one with options
    // but no parameter.
    b.Method<static_cast<void (Component::*)(S, O, SendMessageOptions)>(&Component::BroadcastMessage)>("BroadcastMessage");
    b.Method<static_cast<void (Component::*)(S, SendMessageOptions)>(&Component::BroadcastMessage)>("BroadcastMessage");
}

void Behaviour::DescribeMembers(zx::ClassBuilder<Behaviour>& b)
{
    b.Method<&Behaviour::get_enabled>("get_enabled");
    b.Method<&Behaviour::set_enabled>("set_enabled");
    b.Method<&Behaviour::get_isActiveAndEnabled>("get_isActiveAndEnabled");
    // The raw state is private; scripts get the boolean properties above instead.
    b.Method<&Behaviour::Internal_GetActiveState>("Internal_GetActiveState").Private();
}

// A shorthand that hands the message to Debug::Log unchanged and uses nothing from the object.
void DuruZizezodov::print(zx::Ref<zx::Object> message)
{
    Debug::Log(message);
}

void DuruZizezodov::DescribeMembers(zx::ClassBuilder<DuruZizezodov>& b)
{
    using S = zx::Ref<zx::String>;
    using E = zx::Ref<zx::IEnumerator>;
    // Invoke and CancelInvoke are registered without a cast, which works only while each has a
    // single overload.
    b.Method<&DuruZizezodov::Invoke>("Invoke");
    b.Method<&DuruZizezodov::CancelInvoke>("CancelInvoke");
    // Three start forms share one name: by enumerator, by method name with an argument, and by
    // method name alone.
    b.Method<static_cast<zx::Ref<Coroutine> (DuruZizezodov::*)(E)>(&DuruZizezodov::StartCoroutine)>("StartCoroutine");
    b.Method<&DuruZizezodov::StartCoroutine_Auto>("StartCoroutine_Auto");
    b.Method<static_cast<zx::Ref<Coroutine> (DuruZizezodov::*)(S, zx::Ref<zx::Object>)>(&DuruZizezodov::StartCoroutine)>(
        "StartCoroutine");
    b.Method<static_cast<zx::Ref<Coroutine> (DuruZizezodov::*)(S)>(&DuruZizezodov::StartCoroutine)>("StartCoroutine");
    // The stop forms take a name, an enumerator or a Coroutine; the casts are what separate them.
    b.Method<static_cast<void (DuruZizezodov::*)(S)>(&DuruZizezodov::StopCoroutine)>("StopCoroutine");
    b.Method<static_cast<void (DuruZizezodov::*)(E)>(&DuruZizezodov::StopCoroutine)>("StopCoroutine");
    b.Method<static_cast<void (DuruZizezodov::*)(zx::Ref<Coroutine>)>(&DuruZizezodov::StopCoroutine)>("StopCoroutine");
    b.Method<&DuruZizezodov::StopCoroutineViaEnumerator_Auto>("StopCoroutineViaEnumerator_Auto").Private();
    b.Method<&DuruZizezodov::StopCoroutine_Auto>("StopCoroutine_Auto").Private();
    b.Method<&DuruZizezodov::print>("print");
}

void RegisterComponentClasses()
{
    // The order follows inheritance: each class names its parent as the second template argument,
    // so Component comes before Behaviour and Behaviour before DuruZizezodov. Component's own
    // parent, Object, is not registered by this function.
    zx::RegisterClass<Component, Object>(zx::kEngineImageName, kEngineNamespace, "Component");
    zx::RegisterClass<Behaviour, Component>(zx::kEngineImageName, kEngineNamespace, "Behaviour");
    zx::RegisterClass<DuruZizezodov, Behaviour>(zx::kEngineImageName, kEngineNamespace, "DuruZizezodov");
}
} // namespace api
