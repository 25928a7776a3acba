// `VeltoEngine.GameObject`: the searches written in script terms and the stubs of its internal calls.
#include "Runtime/Export/ScriptApi/GameObject.h"

#include "Runtime/Export/ScriptApi/Component.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"
#include "Runtime/Export/ScriptApi/Transform.h"

namespace api
{
namespace
{
using Self = zx::Object*;
using Str = zx::String*;
using Obj = zx::Object*;

// Forwards script calls on game objects to the engine through ScriptCall objects, each made from a
// full script signature and cast at its point of use to a raw function pointer type. Instance
// calls pass the object first, references travel as bare pointers, and returned objects are
// wrapped in references again. The searches for one component in children or parents are written
// here, on top of GetComponent, get_activeInHierarchy and the Transform links; searches for many
// components are a single engine call. The functions at the end publish the class, its members and
// its options enum to the script runtime.
ScriptCall s_CreateGameObject("VeltoEngine.GameObject::Internal_CreateGameObject(VeltoEngine.GameObject,System.String)");
ScriptCall s_AddComponentWithType("VeltoEngine.GameObject::Internal_AddComponentWithType(System.Type)");
ScriptCall s_GameObjectGetComponent("VeltoEngine.GameObject::GetComponent(System.Type)");
ScriptCall s_GetComponentsInternal(
    "VeltoEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,System.Boolean,System.Boolean,System.Boolean)");
ScriptCall s_GameObjectGetComponentsForList("VeltoEngine.GameObject::GetComponentsForListInternal(System.Type,System.Type,"
                                            "System.Boolean,System.Boolean,System.Boolean,System.Object)");
ScriptCall s_GameObjectTransform("VeltoEngine.GameObject::get_transform()");
ScriptCall s_GameObjectRigidbody("VeltoEngine.GameObject::get_rigidbody()");
ScriptCall s_GameObjectLight("VeltoEngine.GameObject::get_light()");
ScriptCall s_GameObjectRenderer("VeltoEngine.GameObject::get_renderer()");
ScriptCall s_GameObjectAudio("VeltoEngine.GameObject::get_audio()");
ScriptCall s_GameObjectGuiText("VeltoEngine.GameObject::get_guiText()");
ScriptCall s_GameObjectGuiTexture("VeltoEngine.GameObject::get_guiTexture()");
ScriptCall s_GameObjectCollider("VeltoEngine.GameObject::get_collider()");
ScriptCall s_GameObjectParticleSystem("VeltoEngine.GameObject::get_particleSystem()");
ScriptCall s_GetLayer("VeltoEngine.GameObject::get_layer()");
ScriptCall s_SetLayer("VeltoEngine.GameObject::set_layer(System.Int32)");
ScriptCall s_SetActive("VeltoEngine.GameObject::SetActive(System.Boolean)");
ScriptCall s_GetActiveSelf("VeltoEngine.GameObject::get_activeSelf()");
ScriptCall s_GetActiveInHierarchy("VeltoEngine.GameObject::get_activeInHierarchy()");
ScriptCall s_GameObjectGetTag("VeltoEngine.GameObject::get_tag()");
ScriptCall s_GameObjectSetTag("VeltoEngine.GameObject::set_tag(System.String)");
ScriptCall s_SetIsStatic("VeltoEngine.GameObject::set_isStatic(System.Boolean)");
// A signature string does not show whether a call is static. This one and
// Internal_CreateGameObject take no receiver, which can be seen only in the pointer type used
// where they are called.
ScriptCall s_GetComponentStateVersion("VeltoEngine.GameObject::Internal_GetComponentStateVersion()");
ScriptCall s_GameObjectSendMessage(
    "VeltoEngine.GameObject::SendMessage(System.String,System.Object,VeltoEngine.SendMessageOptions)");

// A shortcut property: the first component of a class, or null.
zx::Ref<Component> Shortcut(ScriptCall& call, GameObject* self)
{
    // One pointer type serves all the shortcut stubs, since each takes just the receiver and gives
    // back one object.
    return RefFrom<Component>(call.Get<Obj (*)(Self)>()(self));
}
} // namespace

void GameObject::Ctor(zx::Ref<zx::String> name, zx::Ref<zx::Array<TypeRef>> components)
{
    // Creation comes first, because every add below works on this object.
    Internal_CreateGameObject(this, name);
    // The results are dropped, so a type that gives null does not stop the ones after it. An empty
    // list adds nothing, and a repeated type is asked for once per occurrence.
    for (int32_t i = 0; i < components->GetLength(); ++i)
        Internal_AddComponentWithType((*components)[i]);
}

// Static on the script side, so the object being set up is an ordinary first argument and not a
// receiver. The constructor without parameters passes a null name, which is forwarded unchecked.
void GameObject::Internal_CreateGameObject(zx::Ref<GameObject> mono, zx::Ref<zx::String> name)
{
    s_CreateGameObject.Get<void (*)(Obj, Str)>()(mono.GetObject(), name.Get());
}

// Every way of adding a component ends here: the list constructor, AddComponent by type and the
// typed template, which then narrows the result to its own class.
zx::Ref<Component> GameObject::Internal_AddComponentWithType(TypeRef componentType)
{
    return RefFrom<Component>(s_AddComponentWithType.Get<Obj (*)(Self, Obj)>()(this, componentType.GetObject()));
}

// Makes no activity test of its own; the child and parent searches below ask for activity before
// they call it.
zx::Ref<Component> GameObject::GetComponent(TypeRef type)
{
    return RefFrom<Component>(s_GameObjectGetComponent.Get<Obj (*)(Self, Obj)>()(this, type.GetObject()));
}

// Tests the object itself, then repeats the whole search on each child in turn, and the first hit
// ends everything. With children B and C under A, and D under B, the order is A, B, D, C. The
// recursion goes as deep as the hierarchy.
zx::Ref<Component> GameObject::GetComponentInChildren(TypeRef type)
{
    // Activity decides only whether this object's own components count. The walk over the children
    // runs in both cases, and each child makes the same test for itself.
    if (get_activeInHierarchy())
    {
        zx::Ref<Component> own = GetComponent(type);
        if (own != nullptr)
            return own;
    }
    zx::Ref<Transform> transform = get_transform();
    if (transform == nullptr)
        return nullptr;
    // The enumerator hands out plain objects, hence the cast back to Transform for each child.
    zx::Ref<zx::IEnumerator> children = transform->GetEnumerator();
    while (children->MoveNext())
    {
        zx::Ref<Transform> child = zx::Cast<Transform>(children->GetCurrent());
        zx::Ref<Component> found = child->get_gameObject()->GetComponentInChildren(type);
        if (found != nullptr)
            return found;
    }
    return nullptr;
}

// Tests the object itself, then climbs one parent at a time, so the nearest match wins.
zx::Ref<Component> GameObject::GetComponentInParent(TypeRef type)
{
    if (get_activeInHierarchy())
    {
        zx::Ref<Component> own = GetComponent(type);
        if (own != nullptr)
            return own;
    }
    // Starts at the parent because the object itself was dealt with above, and ends after the
    // root, whose parent is null.
    for (zx::Ref<Transform> parent = get_transform()->get_parent(); parent != nullptr; parent = parent->get_parent())
    {
        zx::Ref<GameObject> gameObject = parent->get_gameObject();
        // Moves on to the next parent instead of ending the walk. With an active root G, a
        // switched-off P below it and this object under P, both this object and P are passed over
        // and G is still asked.
        if (!gameObject->get_activeInHierarchy())
            continue;
        zx::Ref<Component> found = gameObject->GetComponent(type);
        if (found != nullptr)
            return found;
    }
    return nullptr;
}

// Fixes the flags to a recursive, forward search. With isGenericTypeArray false the result is read
// as an array of Component; the typed templates pass true and expect an array of their own class.
zx::Ref<ComponentArray> GameObject::GetComponentsInChildren(TypeRef type, bool includeInactive)
{
    return RefFrom<ComponentArray>(GetComponentsInternal(type, false, true, includeInactive, false).GetObject());
}

// Returns a plain object because the element type of the array depends on isGenericTypeArray; each
// caller converts the result to the array type it asked for.
zx::Ref<zx::Object> GameObject::GetComponentsInternal(TypeRef type, bool isGenericTypeArray, bool recursive,
                                                      bool includeInactive, bool reverse)
{
    // Four booleans stand in a row here, so the compiler cannot notice two of them swapped. Their
    // order has to match the signature string: generic array, recursive, include inactive,
    // reverse.
    return zx::Ref<zx::Object>(s_GetComponentsInternal.Get<Obj (*)(Self, Obj, bool, bool, bool, bool)>()(
        this, type.GetObject(), isGenericTypeArray, recursive, includeInactive, reverse));
}

// The list counterpart of GetComponentsInternal: results go into resultList, passed as a plain
// object, and nothing is returned. The typed templates give the same type for searchType and
// listElementType, and the parent search is the one that sets reverse.
void GameObject::GetComponentsForListInternal(TypeRef searchType, TypeRef listElementType, bool recursive,
                                              bool includeInactive, bool reverse, zx::Ref<zx::Object> resultList)
{
    s_GameObjectGetComponentsForList.Get<void (*)(Self, Obj, Obj, bool, bool, bool, Obj)>()(
        this, searchType.GetObject(), listElementType.GetObject(), recursive, includeInactive, reverse, resultList.GetObject());
}

// Not built on Shortcut, which would give a plain Component; both searches above need the
// Transform type to walk the hierarchy.
zx::Ref<Transform> GameObject::get_transform()
{
    return RefFrom<Transform>(s_GameObjectTransform.Get<Obj (*)(Self)>()(this));
}
zx::Ref<Component> GameObject::get_rigidbody() { return Shortcut(s_GameObjectRigidbody, this); }
zx::Ref<Component> GameObject::get_light() { return Shortcut(s_GameObjectLight, this); }
zx::Ref<Component> GameObject::get_renderer() { return Shortcut(s_GameObjectRenderer, this); }
zx::Ref<Component> GameObject::get_audio() { return Shortcut(s_GameObjectAudio, this); }
zx::Ref<Component> GameObject::get_guiText() { return Shortcut(s_GameObjectGuiText, this); }
zx::Ref<Component> GameObject::get_guiTexture() { return Shortcut(s_GameObjectGuiTexture, this); }
zx::Ref<Component> GameObject::get_collider() { return Shortcut(s_GameObjectCollider, this); }
zx::Ref<Component> GameObject::get_particleSystem() { return Shortcut(s_GameObjectParticleSystem, this); }

int32_t GameObject::get_layer() { return s_GetLayer.Get<int32_t (*)(Self)>()(this); }
void GameObject::set_layer(int32_t value) { s_SetLayer.Get<void (*)(Self, int32_t)>()(this, value); }
void GameObject::SetActive(bool value) { s_SetActive.Get<void (*)(Self, bool)>()(this, value); }
bool GameObject::get_activeSelf() { return s_GetActiveSelf.Get<bool (*)(Self)>()(this); }
// The test the searches above rely on; get_activeSelf is a separate engine call and plays no part
// in them.
bool GameObject::get_activeInHierarchy() { return s_GetActiveInHierarchy.Get<bool (*)(Self)>()(this); }
zx::Ref<zx::String> GameObject::get_tag() { return zx::Ref<zx::String>(s_GameObjectGetTag.Get<Str (*)(Self)>()(this)); }
void GameObject::set_tag(zx::Ref<zx::String> value) { s_GameObjectSetTag.Get<void (*)(Self, Str)>()(this, value.Get()); }
void GameObject::set_isStatic(bool value) { s_SetIsStatic.Get<void (*)(Self, bool)>()(this, value); }
// Static, so no receiver is passed: the number is shared by all objects, and a change on one of
// them also outdates answers remembered for another.
int32_t GameObject::Internal_GetComponentStateVersion() { return s_GetComponentStateVersion.Get<int32_t (*)()>()(); }

void GameObject::SendMessage(zx::Ref<zx::String> methodName, zx::Ref<zx::Object> value, SendMessageOptions options)
{
    // The enum is stored as int32_t, so the cast keeps its value: 0 for RequireReceiver, 1 for
    // DontRequireReceiver. The shorter overloads reach this call with a null value.
    s_GameObjectSendMessage.Get<void (*)(Self, Str, Obj, int32_t)>()(this, methodName.Get(), value.GetObject(),
                                                                     static_cast<int32_t>(options));
}

void GameObject::DescribeMembers(zx::ClassBuilder<GameObject>& b)
{
    using S = zx::Ref<zx::String>;
    // Both constructors are published under the same name and differ only in their parameters, so
    // each cast has to spell out the exact list.
    b.Method<static_cast<void (GameObject::*)(S)>(&GameObject::Ctor)>(".ctor");
    b.Method<static_cast<void (GameObject::*)(S, zx::Ref<zx::Array<TypeRef>>)>(&GameObject::Ctor)>(".ctor");
    b.Method<&GameObject::Internal_CreateGameObject>("Internal_CreateGameObject").Private();
    b.Method<static_cast<zx::Ref<Component> (GameObject::*)(TypeRef)>(&GameObject::AddComponent)>("AddComponent");
    b.Method<&GameObject::Internal_AddComponentWithType>("Internal_AddComponentWithType").Private();
    // The cast is needed although only one form takes a type: the template of the same name makes
    // the bare address ambiguous. GetComponentInParent has no such template and needs no cast.
    b.Method<static_cast<zx::Ref<Component> (GameObject::*)(TypeRef)>(&GameObject::GetComponent)>("GetComponent");
    b.Method<static_cast<zx::Ref<Component> (GameObject::*)(TypeRef)>(&GameObject::GetComponentInChildren)>(
        "GetComponentInChildren");
    b.Method<&GameObject::GetComponentInParent>("GetComponentInParent");
    b.Method<static_cast<zx::Ref<ComponentArray> (GameObject::*)(TypeRef)>(&GameObject::GetComponentsInChildren)>(
        "GetComponentsInChildren");
    b.Method<static_cast<zx::Ref<ComponentArray> (GameObject::*)(TypeRef, bool)>(&GameObject::GetComponentsInChildren)>(
        "GetComponentsInChildren");
    b.Method<&GameObject::GetComponentsInternal>("GetComponentsInternal").Private();
    b.Method<&GameObject::GetComponentsForListInternal>("GetComponentsForListInternal").Private();
    b.Method<&GameObject::get_transform>("get_transform");
    b.Method<&GameObject::get_layer>("get_layer");
    b.Method<&GameObject::set_layer>("set_layer");
    b.Method<&GameObject::SetActive>("SetActive");
    b.Method<&GameObject::get_activeSelf>("get_activeSelf");
    b.Method<&GameObject::get_activeInHierarchy>("get_activeInHierarchy");
    b.Method<&GameObject::get_tag>("get_tag");
    b.Method<&GameObject::set_tag>("set_tag");
    b.Method<&GameObject::set_isStatic>("set_isStatic");
    b.Method<&GameObject::Internal_GetComponentStateVersion>("Internal_GetComponentStateVersion").Private();
    b.Method<static_cast<void (GameObject::*)(S, zx::Ref<zx::Object>, SendMessageOptions)>(&GameObject::SendMessage)>(
        "SendMessage");
    b.Method<static_cast<void (GameObject::*)(S)>(&GameObject::SendMessage)>("SendMessage");
    b.Method<static_cast<void (GameObject::*)(S, SendMessageOptions)>(&GameObject::SendMessage)>("SendMessage");
}

void RegisterGameObjectClasses()
{
    // Names and values are repeated by hand from the C++ enum, so a change to one has to be made
    // in the other too.
    zx::RegisterEnum<SendMessageOptions>(zx::kEngineImageName, kEngineNamespace, "SendMessageOptions",
                                         {{"RequireReceiver", 0}, {"DontRequireReceiver", 1}});
    zx::RegisterClass<GameObject, Object>(zx::kEngineImageName, kEngineNamespace, "GameObject");
}
} // namespace api
