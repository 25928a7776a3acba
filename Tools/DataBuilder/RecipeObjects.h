// Scene objects for data recipes: made as the loader makes them, placed in a file of the builder.
#pragma once

#include <stdexcept>
#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/UI/RectTransform.h"
#include "Tools/DataBuilder/DataFileBuilder.h"

namespace recipe
{
// Thrown when a recipe asks for a class the registry does not hold: the build has no object of it to write,
// so the data builder stops the whole folder (BuildDataFolder writes nothing and fails).
struct UnregisteredClass : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// The name of a class by its identifier, registered or not.
inline std::string ClassNameOf(int classID)
{
    const ClassIDTableEntry* entry = FindClassIDTableEntry(classID);
    return entry ? entry->name : "class " + std::to_string(classID);
}

// `asker` says who asked, before the class's name and its article: "level15: the object 'Cube' has".
inline Object* ProduceOrThrow(int classID, const std::string& asker)
{
    Object* object = Object::Produce(classID, 0, kMemBaseObjectLabel, kCreateOnMainThread);
    if (object == nullptr)
    {
        const std::string name = ClassNameOf(classID);
        const bool vowel = std::string("AEIOU").find(name[0]) != std::string::npos;
        throw UnregisteredClass(asker + (vowel ? " an " : " a ") + name + ", which is not in this player's class list");
    }
    return object;
}

template<class T>
T* Produce()
{
    return static_cast<T*>(ProduceOrThrow(T::GetClassIDStatic(), "a recipe asks for"));
}

template<class T>
T* Make(const char* name)
{
    T* object = static_cast<T*>(ProduceOrThrow(T::GetClassIDStatic(), std::string("the object '") + name + "' is"));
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
    T* component = static_cast<T*>(ProduceOrThrow(
        T::GetClassIDStatic(), std::string(file) + ": the object '" + transform.GetGameObject().GetName() + "' has"));
    component->Reset();
    Velto::GameObject::AddComponentInternal(transform.GetGameObject(), *component);
    builder.AddObject(file, *component);
    return component;
}
} // namespace recipe
