// Objects made as the scene tests and the benchmarks make them, without a test framework: produced on the
// main thread, and game objects that carry a reset transform.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"

template<class T>
T* ProduceOnMainThread()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
}

// A named game object with a reset transform under `parent`, active unless said otherwise.
inline Velto::GameObject* MakeGameObjectWithTransform(const char* name, Transform* parent = nullptr, bool active = true)
{
    Velto::GameObject* go = ProduceOnMainThread<Velto::GameObject>();
    go->Reset();
    go->SetName(name);
    Transform* transform = ProduceOnMainThread<Transform>();
    transform->Reset();
    go->AddComponentInternal(transform);
    if (parent)
        transform->SetParent(parent, Transform::kLocalPositionStays);
    go->AwakeFromLoad(kDefaultAwakeFromLoad);
    if (active)
        go->Activate();
    return go;
}

// A new component of class T on `go`, not yet awake.
template<class T>
T* AddNewComponent(Velto::GameObject* go)
{
    T* component = ProduceOnMainThread<T>();
    go->AddComponentInternal(component);
    return component;
}
