// Game objects and components: the component list and its queries, activity in the hierarchy and the
// activation walk, the consistency repair after loading, and the two lists of active game objects.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/ConstantString.h"

class Transform;
class AwakeFromLoadQueue;

namespace Velto
{
class Component;
class GameObject;

// Why a component is deactivated; passed unchanged from the game object to each component.
enum DeactivateOperation
{
    kNormalDeactivate = 0,
    kWillDestroySingleComponentDeactivate = 2,
    kWillDestroyGameObjectDeactivate = 3,
};

// A link of one of the two circular lists of active game objects.
struct GameObjectListNode
{
    GameObjectListNode* previous = nullptr;
    GameObjectListNode* next = nullptr;
    GameObject* owner = nullptr;

    bool IsInList() const { return next != nullptr; }
    void RemoveFromList();
    // Links this node in front of `before` (at the end when `before` is a list's head).
    void InsertBefore(GameObjectListNode& before);
};

// A circular list with a head that holds no game object.
struct GameObjectList
{
    GameObjectList() { head.previous = head.next = &head; }
    GameObjectList(const GameObjectList&) = delete;
    GameObjectList& operator=(const GameObjectList&) = delete;

    bool empty() const { return head.next == &head; }
    void push_back(GameObjectListNode& node) { node.InsertBefore(head); }
    // Unlinks every node.
    void clear();
    GameObjectListNode head;
};

// The active game objects: tagged (tag not 0) and untagged, so tag searches walk only the tagged ones.
struct GameObjectManager
{
    GameObjectList m_TaggedNodes;
    GameObjectList m_ActiveNodes;
};

GameObjectManager& GetGameObjectManager();
GameObjectManager* GetGameObjectManagerPtr();

class GameObject : public EditorExtension
{
public:
    typedef EditorExtension Super;

    struct ComponentPair
    {
        int classID;  // the class at the time of adding: indexes message bits without touching the component
        ImmediatePtr<Component> component;

        static const char* GetTypeString() { return "pair"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(classID, "first");
            transfer.Transfer(component, "second");
        }
    };
    typedef std::vector<ComponentPair> Container;

    GameObject(ObjectMemLabel label, ObjectCreationMode mode);
    ~GameObject() override;

    DECLARE_OBJECT_SERIALIZE()

    static constexpr int GetClassIDStatic() { return kGameObjectClassID; }
    int GetClassIDVirtualInternal() const override { return kGameObjectClassID; }

    // ---- Component list ----
    int GetComponentCount() const { return static_cast<int>(m_Component.size()); }
    int GetComponentClassIDAtIndex(int index) const { return m_Component[index].classID; }
    Component* GetComponentPtrAtIndex(int index) const { return m_Component[index].component.Resolve(); }
    int GetComponentIndex(const Component* component) const;
    Container& GetComponentContainerInternal() { return m_Component; }

    Component* QueryComponentExactTypeImplementation(int classID) const;
    Component* QueryComponentImplementation(int classID) const;
    Transform* QueryComponentTransform() const;
    Transform& GetTransform() const { return *QueryComponentTransform(); }
    int CountDerivedComponents(int classID) const;
    // The first component whose class derives from a class listed as conflicting with classID.
    Component* FindConflictingComponentPtr(int classID) const;

    // Full add: entry, hide flags, owner, awake, "OnDidAddComponent", message mask.
    void AddComponentInternal(Component* component);
    // Plain add for loaders and cloning: appends the entry and sets the owner only.
    static void AddComponentInternal(GameObject& gameObject, Component& component);
    // Removes an entry (later entries move forward) and detaches the component; it is not destroyed.
    void RemoveComponentAtIndex(int index);
    void SwapComponents(int index1, int index2);

    // Keeps one Transform or RectTransform, merging and destroying the others, and moves it to entry 0.
    void EnsureUniqueTransform(bool keepLater, bool fixPersistent);

    // ---- State ----
    bool IsActive() const;
    bool IsSelfActive() const { return m_IsActive; }
    void Activate();
    void Deactivate(DeactivateOperation operation);
    void SetSelfActive(bool state);
    void ActivateAwakeRecursively(DeactivateOperation operation = kNormalDeactivate);
    void TransformParentHasChanged();
    bool IsActivating() const { return m_IsActivating; }
    bool IsDestroying() const { return m_IsDestroying; }

    uint32_t GetLayer() const { return m_Layer; }
    uint32_t GetLayerMask() const { return 1u << m_Layer; }
    void SetLayer(uint32_t layer);
    uint16_t GetTag() const { return m_Tag; }
    void SetTag(uint32_t tag);
    void SetHideFlags(int flags) override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    void SetIsStaticDeprecated(bool) {}

    int GetSupportedMessages() const { return m_SupportedMessages; }
    void SetSupportedMessagesDirty();
    int GetSupportedMessagesRecalculate();

    void WillDestroyGameObject();
    // The destroyed callback, told of each game object of a hierarchy before it is marked as being
    // destroyed (the registry's observer, e.g. a tool's view of the scene); registering replaces it,
    // null removes it.
    typedef void DestroyedCallbackFunction(GameObject& gameObject);
    static void RegisterDestroyedCallback(DestroyedCallbackFunction* callback);
    void InvokeDestroyedCallback();
    void UpdateActiveGONode();
    const GameObjectListNode& GetActiveGONode() const { return m_ActiveGONode; }

    void CheckConsistency() override;
    // Stored component entries are outside data: entries that do not resolve, repeat or name a component
    // of another game object are removed, a component without a game object is given this one, and an
    // entry's class becomes its component's own, so lookups by class never cast a component to what it is
    // not. Each repair is logged as an error.
    void RepairLoadedComponentEntries();
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;

    // Calls every component whose class handles the message, in list order.
    void SendMessageAny(const MessageIdentifier& message, MessageData& data);
    // Whether some component will handle the message.
    bool WillHandleMessage(const MessageIdentifier& message);

    static void InitializeClass();
    static void CleanupClass();

    // ---- The message system ----
    static void InitializeMessageIdentifiers();
    static void RegisterMessageHandler(int classID, const MessageIdentifier& message, MessageCallback* callback,
                                       int parameterType);
    static void RegisterAllMessagesHandler(int classID, MessageCallback* callback, CanHandleMessageCallback* canHandle);
    static void InitializeMessageHandlers();
    static void CleanupMessageHandlers();
    static MessageHandler& GetMessageHandler();

private:
    void ActivateAwakeRecursivelyInternal(DeactivateOperation operation, AwakeFromLoadQueue& queue);
    void RemoveComponentEntry(int index);

    Container m_Component;
    uint32_t m_Layer;
    uint16_t m_Tag;
    uint8_t m_IsActive;
    mutable uint8_t m_IsActiveCached;  // 255: not computed
    uint8_t m_IsDestroying;
    uint8_t m_IsActivating;
    int m_SupportedMessages;
    ConstantString m_Name;
    GameObjectListNode m_ActiveGONode;
};

class Component : public EditorExtension
{
public:
    typedef EditorExtension Super;
    Component(ObjectMemLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

    DECLARE_OBJECT_SERIALIZE()

    static constexpr int GetClassIDStatic() { return kComponentClassID; }
    int GetClassIDVirtualInternal() const override { return kComponentClassID; }

    // Bits of the game object's supported-message mask this component contributes.
    virtual int CalculateSupportedMessages() { return 0; }
    virtual void SupportedMessagesDidChange(int) {}
    virtual void WillDestroyComponent() {}
    virtual void Deactivate(DeactivateOperation) {}

    GameObject* GetGameObjectPtr() const { return m_GameObject.Resolve(); }
    GameObject& GetGameObject() const { return *m_GameObject.Resolve(); }
    int GetGameObjectInstanceID() const { return m_GameObject.GetInstanceID(); }
    void SetGameObjectInternal(GameObject* gameObject) { m_GameObject = ImmediatePtr<GameObject>(gameObject); }
    // Keeps a loaded reference unresolved until first use.
    void SetGameObjectInstanceIDInternal(int instanceID) { m_GameObject.SetInstanceID(instanceID); }
    bool IsActive() const;

    const char* GetName() const override;
    void SetName(const char* name) override;
    void SendMessageAny(const MessageIdentifier& message, MessageData& data);
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    // A component read from a file whose game object does not list it is left without one (logged).
    void RepairLoadedGameObjectLink();

protected:
    ImmediatePtr<GameObject> m_GameObject;
};

// Merges the dropped transform's hierarchy (and with copyValues its local values) into the kept one.
void MergeTransformComponents(Transform& dropped, Transform& kept, bool copyValues);

// The largest class identifier among the classes derived from Component; computed once.
int GetHighestGOComponentClassID();
// Sends to one object, testing the bit of the object's own class.
void SendMessageDirect(Object& target, const MessageIdentifier& message, MessageData& data);
}  // namespace Velto

void RegisterClass_GameObject();
void RegisterClass_Component();
