// `VeltoEngine.GameObject`, the script handle of a game object: creation, component access and the
// searches in children and parents, activity, layer, tag and messages.
#pragma once

#include "Platform/Zentrix/List.h"
#include "Runtime/Export/ScriptApi/Object.h"

namespace api
{
class Component;
class Transform;

// Passed to the native side, which does not use it: a message without receiver is dropped either way.
enum class SendMessageOptions : int32_t
{
    RequireReceiver = 0,
    DontRequireReceiver = 1,
};

using TypeRef = zx::Ref<zx::SystemType>;
using ComponentArray = zx::Array<zx::Ref<Component>>;

class GameObject : public Object
{
public:
    static void DescribeMembers(zx::ClassBuilder<GameObject>& b);
    // "New Game Object" with a Transform.
    void Ctor() { Internal_CreateGameObject(this, nullptr); }
    void Ctor(zx::Ref<zx::String> name) { Internal_CreateGameObject(this, name); }
    // Then adds each type in order; a null list throws after the object was made.
    void Ctor(zx::Ref<zx::String> name, zx::Ref<zx::Array<TypeRef>> components);
    static void Internal_CreateGameObject(zx::Ref<GameObject> mono, zx::Ref<zx::String> name);

    zx::Ref<Component> AddComponent(TypeRef componentType) { return Internal_AddComponentWithType(componentType); }
    zx::Ref<Component> Internal_AddComponentWithType(TypeRef componentType);
    zx::Ref<Component> GetComponent(TypeRef type);
    // Depth first, pre-order, never into an object that is not active in the hierarchy.
    zx::Ref<Component> GetComponentInChildren(TypeRef type);
    // Upwards; inactive ancestors are passed over but the walk goes on.
    zx::Ref<Component> GetComponentInParent(TypeRef type);
    zx::Ref<ComponentArray> GetComponentsInChildren(TypeRef type) { return GetComponentsInChildren(type, false); }
    zx::Ref<ComponentArray> GetComponentsInChildren(TypeRef type, bool includeInactive);
    zx::Ref<zx::Object> GetComponentsInternal(TypeRef type, bool isGenericTypeArray, bool recursive, bool includeInactive,
                                              bool reverse);
    void GetComponentsForListInternal(TypeRef searchType, TypeRef listElementType, bool recursive, bool includeInactive,
                                      bool reverse, zx::Ref<zx::Object> resultList);

    zx::Ref<Transform> get_transform();
    zx::Ref<Component> get_rigidbody();
    zx::Ref<Component> get_light();
    zx::Ref<Component> get_renderer();
    zx::Ref<Component> get_audio();
    zx::Ref<Component> get_guiText();
    zx::Ref<Component> get_guiTexture();
    zx::Ref<Component> get_collider();
    zx::Ref<Component> get_particleSystem();

    int32_t get_layer();
    void set_layer(int32_t value);
    void SetActive(bool value);
    bool get_activeSelf();
    bool get_activeInHierarchy();
    zx::Ref<zx::String> get_tag();
    void set_tag(zx::Ref<zx::String> value);
    void set_isStatic(bool value);
    // The engine's count of component-list and behaviour-enrolment changes (any object): what a script
    // asked of components stays true while it is unchanged.
    static int32_t Internal_GetComponentStateVersion();

    void SendMessage(zx::Ref<zx::String> methodName, zx::Ref<zx::Object> value, SendMessageOptions options);
    void SendMessage(zx::Ref<zx::String> methodName) { SendMessage(methodName, nullptr, SendMessageOptions::RequireReceiver); }
    void SendMessage(zx::Ref<zx::String> methodName, SendMessageOptions options) { SendMessage(methodName, nullptr, options); }

    // Typed forms: each passes the type of T (and fixed search flags) to the member above and converts
    // the result; the arrays the engine makes have element type T, and the list forms fill the caller's
    // list, reusing its storage.
    template<class T>
    zx::Ref<T> GetComponent() { return zx::As<T>(GetComponent(TypeOf<T>())); }
    template<class T>
    zx::Ref<T> GetComponentInChildren() { return zx::As<T>(GetComponentInChildren(TypeOf<T>())); }
    template<class T>
    zx::Ref<zx::Array<zx::Ref<T>>> GetComponents() { return TypedComponents<T>(false, true); }
    template<class T>
    zx::Ref<zx::Array<zx::Ref<T>>> GetComponentsInChildren(bool includeInactive) { return TypedComponents<T>(true, includeInactive); }
    template<class T>
    zx::Ref<zx::Array<zx::Ref<T>>> GetComponentsInChildren() { return GetComponentsInChildren<T>(false); }
    template<class T>
    void GetComponents(zx::Ref<zx::List<zx::Ref<T>>> results)
    {
        GetComponentsForListInternal(TypeOf<T>(), TypeOf<T>(), false, true, false, results);
    }
    template<class T>
    void GetComponentsInChildren(bool includeInactive, zx::Ref<zx::List<zx::Ref<T>>> results)
    {
        GetComponentsForListInternal(TypeOf<T>(), TypeOf<T>(), true, includeInactive, false, results);
    }
    // The object's own, then its parent's and so on to the root.
    template<class T>
    void GetComponentsInParent(bool includeInactive, zx::Ref<zx::List<zx::Ref<T>>> results)
    {
        GetComponentsForListInternal(TypeOf<T>(), TypeOf<T>(), true, includeInactive, true, results);
    }
    // Null when the component cannot be added (the reason is logged).
    template<class T>
    zx::Ref<T> AddComponent() { return zx::As<T>(AddComponent(TypeOf<T>())); }

private:
    template<class T>
    zx::Ref<zx::Array<zx::Ref<T>>> TypedComponents(bool recursive, bool includeInactive)
    {
        zx::ClassOf<zx::Array<zx::Ref<T>>>(); // the engine's array gets this view's C++ type
        return StrictArrayCast<T>(GetComponentsInternal(TypeOf<T>(), true, recursive, includeInactive, false));
    }
};

void RegisterGameObjectClasses();
} // namespace api
