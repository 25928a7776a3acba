// Game objects, components and behaviours: component list and registration.
#include "Runtime/BaseClasses/GameObject.h"

namespace Velto
{
void GameObject::AddComponentInternal(Component* component)
{
    if (!component)
        return;
    ComponentPair pair;
    pair.classID = component->GetClassID();
    pair.component = ImmediatePtr<Component>(component);
    m_Component.push_back(pair);
    component->SetGameObjectInternal(this);
}

void GameObject::RemoveComponentAtIndex(int index)
{
    if (index < 0 || index >= GetComponentCount())
        return;
    m_Component.erase(m_Component.begin() + index);
}

void Component::SendMessageAny(const MessageIdentifier& message, MessageData& data)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SendMessageAny(message, data);
}
}  // namespace Velto

void RegisterClass_GameObject()
{
    RegisterInitializeClassCallback(kGameObjectClassID, &RegisterClassWithSuper<Velto::GameObject>, nullptr, nullptr,
                                    &Velto::GameObject::CleanupMessageHandlers);
}

void RegisterClass_Component()
{
    RegisterInitializeClassCallback(kComponentClassID, &RegisterClassWithSuper<Velto::Component>, nullptr, nullptr,
                                    nullptr);
}

void RegisterClass_Behaviour()
{
    RegisterInitializeClassCallback(kBehaviourClassID, &RegisterClassWithSuper<Behaviour>, nullptr, nullptr, nullptr);
}
