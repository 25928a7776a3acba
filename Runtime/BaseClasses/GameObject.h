// Game objects, components and behaviours as far as the object model and message dispatch need them:
// the component list with each entry's class, the component's game object and the enabled flag.
#pragma once

#include <vector>

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/PPtr.h"

namespace Velto
{
class Component;

class GameObject : public EditorExtension
{
public:
    typedef EditorExtension Super;

    struct ComponentPair
    {
        int classID;  // indexes the message bit without touching the component
        ImmediatePtr<Component> component;
    };

    GameObject(ObjectMemLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

    static constexpr int GetClassIDStatic() { return kGameObjectClassID; }
    int GetClassIDVirtualInternal() const override { return kGameObjectClassID; }

    int GetComponentCount() const { return static_cast<int>(m_Component.size()); }
    int GetComponentClassIDAtIndex(int index) const { return m_Component[index].classID; }
    Component* GetComponentPtrAtIndex(int index) const { return m_Component[index].component.Resolve(); }
    // Appends a component and makes this its game object.
    void AddComponentInternal(Component* component);
    // Removes an entry; later entries move forward.
    void RemoveComponentAtIndex(int index);

    // Calls every component whose class handles the message, in list order.
    void SendMessageAny(const MessageIdentifier& message, MessageData& data);
    // Whether some component will handle the message.
    bool WillHandleMessage(const MessageIdentifier& message);

    // ---- The message system ----
    static void InitializeMessageIdentifiers();
    static void RegisterMessageHandler(int classID, const MessageIdentifier& message, MessageCallback* callback,
                                       int parameterType);
    static void RegisterAllMessagesHandler(int classID, MessageCallback* callback, CanHandleMessageCallback* canHandle);
    static void InitializeMessageHandlers();
    static void CleanupMessageHandlers();
    static MessageHandler& GetMessageHandler();

private:
    std::vector<ComponentPair> m_Component;
};

class Component : public EditorExtension
{
public:
    typedef EditorExtension Super;
    Component(ObjectMemLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

    static constexpr int GetClassIDStatic() { return kComponentClassID; }
    int GetClassIDVirtualInternal() const override { return kComponentClassID; }

    GameObject* GetGameObjectPtr() const { return m_GameObject.Resolve(); }
    void SetGameObjectInternal(GameObject* gameObject) { m_GameObject = ImmediatePtr<GameObject>(gameObject); }
    // Sends to the component's game object; nothing without one.
    void SendMessageAny(const MessageIdentifier& message, MessageData& data);

private:
    ImmediatePtr<GameObject> m_GameObject;
};

// The largest class identifier among the classes derived from Component; computed once.
int GetHighestGOComponentClassID();
// Sends to one object, testing the bit of the object's own class.
void SendMessageDirect(Object& target, const MessageIdentifier& message, MessageData& data);
}  // namespace Velto

class Behaviour : public Velto::Component
{
public:
    typedef Velto::Component Super;
    Behaviour(ObjectMemLabel label, ObjectCreationMode mode) : Velto::Component(label, mode) {}

    static constexpr int GetClassIDStatic() { return kBehaviourClassID; }
    int GetClassIDVirtualInternal() const override { return kBehaviourClassID; }

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }

private:
    bool m_Enabled = true;
};

void RegisterClass_GameObject();
void RegisterClass_Component();
void RegisterClass_Behaviour();
