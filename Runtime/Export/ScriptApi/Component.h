// The script handles of components: `Component` (its game object, sibling components and messages),
// `Behaviour` (the enabled state) and `DuruZizezodov`, the base of every game script (delayed invocation
// and coroutines).
#pragma once

#include "Platform/Zentrix/Collections.h"
#include "Runtime/Export/ScriptApi/GameObject.h"

namespace api
{
class Coroutine;

class Component : public Object
{
public:
    static void DescribeMembers(zx::ClassBuilder<Component>& b);
    zx::Ref<Transform> get_transform() { return InternalGetTransform(); }
    zx::Ref<GameObject> get_gameObject() { return InternalGetGameObject(); }
    zx::Ref<Transform> InternalGetTransform();
    // Null when the component is not attached; every other member throws then.
    zx::Ref<GameObject> InternalGetGameObject();

    zx::Ref<Component> get_rigidbody();
    zx::Ref<Component> get_rigidbody2D();
    zx::Ref<Component> get_camera();
    zx::Ref<Component> get_light();
    zx::Ref<Component> get_animation();
    zx::Ref<Component> get_renderer();
    zx::Ref<Component> get_audio();
    zx::Ref<Component> get_guiText();
    zx::Ref<Component> get_guiTexture();
    zx::Ref<Component> get_collider();
    zx::Ref<Component> get_collider2D();

    zx::Ref<Component> GetComponent(TypeRef type);
    zx::Ref<Component> GetComponentInChildren(TypeRef t) { return InternalGetGameObject()->GetComponentInChildren(t); }
    zx::Ref<Component> GetComponentInParent(TypeRef t) { return InternalGetGameObject()->GetComponentInParent(t); }
    zx::Ref<zx::Object> GetComponentsWithCorrectReturnType(TypeRef type);
    void GetComponentsForListInternal(TypeRef searchType, TypeRef listElementType, bool recursive, bool includeInactive,
                                      zx::Ref<zx::Object> resultList);
    void GetComponents(TypeRef type, zx::Ref<zx::List<zx::Ref<Component>>> results);

    zx::Ref<zx::String> get_tag();
    void set_tag(zx::Ref<zx::String> value);

    void SendMessage(zx::Ref<zx::String> methodName, zx::Ref<zx::Object> value, SendMessageOptions options);
    void SendMessage(zx::Ref<zx::String> methodName, zx::Ref<zx::Object> value)
    {
        SendMessage(methodName, value, SendMessageOptions::RequireReceiver);
    }
    void SendMessage(zx::Ref<zx::String> methodName) { SendMessage(methodName, nullptr, SendMessageOptions::RequireReceiver); }
    // The game object first, then its children depth first, from a snapshot taken after its own delivery.
    void BroadcastMessage(zx::Ref<zx::String> methodName, zx::Ref<zx::Object> parameter, SendMessageOptions options);
    void BroadcastMessage(zx::Ref<zx::String> methodName, SendMessageOptions options) { BroadcastMessage(methodName, nullptr, options); }

    // Typed forms over the members above; those that go through `gameObject` throw the null-reference
    // exception for a component without one before any search.
    template<class T>
    zx::Ref<T> GetComponent() { return zx::As<T>(GetComponent(TypeOf<T>())); }
    template<class T>
    zx::Ref<T> GetComponentInChildren() { return StrictCast<T>(GetComponentInChildren(TypeOf<T>())); }
    template<class T>
    zx::Ref<T> GetComponentInParent() { return StrictCast<T>(GetComponentInParent(TypeOf<T>())); }
    template<class T>
    zx::Ref<zx::Array<zx::Ref<T>>> GetComponents()
    {
        zx::ClassOf<zx::Array<zx::Ref<T>>>(); // the engine's array gets this view's C++ type
        return StrictArrayCast<T>(GetComponentsWithCorrectReturnType(TypeOf<T>()));
    }
    template<class T>
    void GetComponents(zx::Ref<zx::List<zx::Ref<T>>> results)
    {
        GetComponentsForListInternal(TypeOf<T>(), TypeOf<T>(), false, true, results);
    }
    template<class T>
    zx::Ref<zx::Array<zx::Ref<T>>> GetComponentsInChildren(bool includeInactive)
    {
        return get_gameObject()->GetComponentsInChildren<T>(includeInactive);
    }
    template<class T>
    zx::Ref<zx::Array<zx::Ref<T>>> GetComponentsInChildren() { return GetComponentsInChildren<T>(false); }
    template<class T>
    void GetComponentsInChildren(bool includeInactive, zx::Ref<zx::List<zx::Ref<T>>> result)
    {
        get_gameObject()->GetComponentsInChildren<T>(includeInactive, result);
    }
    template<class T>
    void GetComponentsInChildren(zx::Ref<zx::List<zx::Ref<T>>> results) { GetComponentsInChildren<T>(false, results); }
};

class Behaviour : public Component
{
public:
    static void DescribeMembers(zx::ClassBuilder<Behaviour>& b);
    bool get_enabled();
    // Setting the current value again runs no OnEnable or OnDisable.
    void set_enabled(bool value);
    // Enabled and on an object active in the hierarchy.
    bool get_isActiveAndEnabled();
    // Private to scripts: `enabled`, `isActiveAndEnabled` and the game object's `activeInHierarchy` read
    // in that order in one call, stopping at the first false: 1 when all three hold, else 0; -1 when the
    // game object would be read and there is none (where reading its property throws).
    int32_t Internal_GetActiveState();
};

class DuruZizezodov : public Behaviour
{
public:
    static void DescribeMembers(zx::ClassBuilder<DuruZizezodov>& b);
    // The native constructor does nothing: a behaviour made with `new` stays unconnected and equals null.
    void Ctor();
    void Invoke(zx::Ref<zx::String> methodName, float time);
    void CancelInvoke(zx::Ref<zx::String> methodName);
    zx::Ref<Coroutine> StartCoroutine(zx::Ref<zx::IEnumerator> routine) { return StartCoroutine_Auto(routine); }
    zx::Ref<Coroutine> StartCoroutine_Auto(zx::Ref<zx::IEnumerator> routine);
    zx::Ref<Coroutine> StartCoroutine(zx::Ref<zx::String> methodName, zx::Ref<zx::Object> value);
    zx::Ref<Coroutine> StartCoroutine(zx::Ref<zx::String> methodName) { return StartCoroutine(methodName, nullptr); }
    void StopCoroutine(zx::Ref<zx::String> methodName);
    void StopCoroutine(zx::Ref<zx::IEnumerator> routine) { StopCoroutineViaEnumerator_Auto(routine); }
    void StopCoroutine(zx::Ref<Coroutine> routine) { StopCoroutine_Auto(routine); }
    void StopCoroutineViaEnumerator_Auto(zx::Ref<zx::IEnumerator> routine);
    void StopCoroutine_Auto(zx::Ref<Coroutine> routine);
    // Debug.Log for behaviours.
    static void print(zx::Ref<zx::Object> message);
};

void RegisterComponentClasses();
} // namespace api
