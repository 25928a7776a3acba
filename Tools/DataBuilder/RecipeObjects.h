// Scene objects for data recipes: made as the loader makes them, placed in a file of the builder.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Tools/DataBuilder/DataFileBuilder.h"

namespace recipe
{
template<class T>
T* Produce()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
}

template<class T>
T* Make(const char* name)
{
    T* object = Produce<T>();
    object->SetName(name);
    return object;
}

// A game object with its transform, both placed in `file`; under `parent` when one is given.
inline Transform* AddGameObject(DataFileBuilder& builder, const char* file, const char* name, Transform* parent)
{
    Velto::GameObject* gameObject = Make<Velto::GameObject>(name);
    Transform* transform = static_cast<Transform*>(
        Object::Produce(kTransformClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    Velto::GameObject::AddComponentInternal(*gameObject, *transform);
    if (parent)
    {
        transform->SetParentInternal(parent);
        parent->GetChildrenInternal().push_back(ImmediatePtr<Transform>(transform));
    }
    // Scene objects load active.
    gameObject->Activate();
    builder.AddObject(file, *gameObject);
    builder.AddObject(file, *transform);
    return transform;
}

// A component placed in `file` on the game object of `transform`.
template<class T>
T* AddComponent(DataFileBuilder& builder, const char* file, Transform& transform)
{
    T* component = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
    component->Reset();
    Velto::GameObject::AddComponentInternal(transform.GetGameObject(), *component);
    builder.AddObject(file, *component);
    return component;
}
} // namespace recipe
