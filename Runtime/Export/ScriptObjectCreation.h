// Engine objects made on behalf of script code: game objects from the script constructor, components
// added by `System.Type`, any other object created from code, and the checked cast bindings use.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/ScriptingBackend.h"

namespace Velto
{
class GameObject;
}

// An active game object with a Transform, named "New Game Object" when `name` is null. The caller
// connects its script wrapper.
Velto::GameObject& MonoCreateGameObject(const char* name);
// Adds a component of the script or engine class of `systemType`. Null without a message when the type
// names no script class; null after logging the engine's refusal text when the add is refused.
ScriptingObjectPtr MonoAddComponentWithType(Velto::GameObject& gameObject, ScriptingObjectPtr systemType);

// A new T with a fresh instance ID, reset, then awoken with `awakeMode`.
template<class T>
T* CreateObjectFromCode(AwakeFromLoadMode awakeMode = kInstantiateOrCreateFromCodeAwakeFromLoad,
                        MemLabelId label = kMemBaseObject)
{
    T* object = VELTO_NEW(T, label)(label, kCreateOnMainThread);
    Object::AllocateAndAssignInstanceID(object);
    object->Reset();
    object->AwakeFromLoad(awakeMode);
    return object;
}

// The object when its class is T's class or derived from it, else null (null in, null out).
template<class TPtr>
TPtr dynamic_pptr_cast(Object* object)
{
    typedef std::remove_pointer_t<TPtr> T;
    return object && object->IsDerivedFrom(T::GetClassIDStatic()) ? static_cast<TPtr>(object) : nullptr;
}
