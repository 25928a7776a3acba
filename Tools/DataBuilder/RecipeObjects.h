// Scene objects for data recipes: made as the loader makes them, placed in a file of the builder.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/UI/RectTransform.h"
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

// The layout of a UI object's rect transform.
struct RectLayout
{
    Vector2f anchorMin{0.5f, 0.5f};
    Vector2f anchorMax{0.5f, 0.5f};
    Vector2f anchoredPosition{0.0f, 0.0f};
    Vector2f sizeDelta{100.0f, 100.0f};
    Vector2f pivot{0.5f, 0.5f};
};

// A UI game object: its transform is a rect transform laid out in `parent`'s rectangle (built top-down, so
// the stored local position and rectangle are those the player computes).
inline UI::RectTransform* AddUIGameObject(DataFileBuilder& builder, const char* file, const char* name,
                                          Transform* parent, const RectLayout& layout)
{
    Velto::GameObject* gameObject = Make<Velto::GameObject>(name);
    UI::RectTransform* rect = static_cast<UI::RectTransform*>(
        Object::Produce(kRectTransformClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    rect->Reset();
    Velto::GameObject::AddComponentInternal(*gameObject, *rect);
    if (parent)
    {
        rect->SetParentInternal(parent);
        parent->GetChildrenInternal().push_back(ImmediatePtr<Transform>(rect));
    }
    rect->SetAnchorMin(layout.anchorMin);
    rect->SetAnchorMax(layout.anchorMax);
    rect->SetAnchoredPosition(layout.anchoredPosition);
    rect->SetSizeDelta(layout.sizeDelta);
    rect->SetPivot(layout.pivot);
    rect->DirtyRect();
    gameObject->Activate();
    builder.AddObject(file, *gameObject);
    builder.AddObject(file, *rect);
    return rect;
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
