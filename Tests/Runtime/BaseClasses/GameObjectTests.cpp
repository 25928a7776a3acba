// Game objects: activity and the activation walk, component list queries, layer and tag changes, the
// active lists, the repair after loading and the unique-transform rule.
#include <gtest/gtest.h>

#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/UI/RectTransform.h"
#include "Tests/Runtime/BaseClasses/SceneFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Velto::Component;
using Velto::GameObject;

// Writes the receiver's object name and the class of the component that was added, which travels
// as the pointer in the message data. A null pointer is written out as text and not dereferenced.
void RecordAdd(Object* receiver, int, MessageData& data)
{
    Object* added = data.GetPointer<Object>();
    SceneEvents().push_back(std::string(static_cast<Component*>(receiver)->GetName()) + ":added " +
                            (added ? added->GetClassName() : "null"));
}

void RecordLayers(Object* receiver, int, MessageData&)
{
    SceneEvents().push_back(std::string(static_cast<Component*>(receiver)->GetName()) + ":layers");
}

// The list is a ring closed by its head node, which owns no game object. The walk starts behind
// the head and ends on reaching it again, so an empty list ends at once.
bool InList(const Velto::GameObjectList& list, const GameObject* go)
{
    for (const Velto::GameObjectListNode* n = list.head.next; n != &list.head; n = n->next)
        if (n->owner == go)
            return true;
    return false;
}

class GameObjectTest : public SceneFixture
{
protected:
    void RegisterHandlers() override
    {
        // The last argument is the class of the data carried by the message: a component for
        // kDidAddComponent, and 0 for kLayerChanged, whose handler ignores its data.
        GameObject::RegisterMessageHandler(kRecordingComponentClassID, kDidAddComponent, &RecordAdd, kComponentClassID);
        GameObject::RegisterMessageHandler(kRecordingComponentClassID, kLayerChanged, &RecordLayers, 0);
    }

    // root -> child -> grandchild, each with a recording component; root inactive, the others self-active.
    void MakeChain()
    {
        // All three start inactive. The flags of child and grandchild are set afterwards, while
        // the root above them is still inactive, so nothing in the chain is active yet.
        m_Root = MakeGameObject("R", nullptr, false);
        m_Child = MakeGameObject("C", &m_Root->GetTransform(), false);
        m_Grandchild = MakeGameObject("G", &m_Child->GetTransform(), false);
        m_Child->SetSelfActive(true);
        m_Grandchild->SetSelfActive(true);
        for (GameObject* go : {m_Root, m_Child, m_Grandchild})
            AddComponent<RecordingComponent>(go);
        // Clears anything recorded during the setup, so a test sees just the events of its own
        // calls.
        SceneEvents().clear();
    }

    // Filled in by MakeChain and null until then; tests that build their own objects leave these
    // unused.
    GameObject* m_Root = nullptr;
    GameObject* m_Child = nullptr;
    GameObject* m_Grandchild = nullptr;
};

TEST_F(GameObjectTest, ActivationAwakesChildrenFirstAndDeactivationReachesTheDeepestFirst)
{
    MakeChain();
    EXPECT_FALSE(m_Grandchild->IsActive());  // self-active under an inactive root

    m_Root->Activate();
    // Children are awoken before their parents, so a parent's awake can count on the objects below
    // it being ready.
    EXPECT_EQ((std::vector<std::string>{"G:awake8", "C:awake8", "R:awake8"}), SceneEvents());
    EXPECT_TRUE(m_Grandchild->IsActive());

    SceneEvents().clear();
    m_Root->Deactivate(Velto::kNormalDeactivate);
    EXPECT_EQ((std::vector<std::string>{"G:deactivate0", "C:deactivate0", "R:deactivate0"}), SceneEvents());
    EXPECT_FALSE(m_Child->IsActive());
    // Deactivating the root takes the child's activity but leaves the child's own flag alone. That
    // flag is what decides whether the child comes back with the root.
    EXPECT_TRUE(m_Child->IsSelfActive());

    // A self-inactive child stays inactive and is not awoken when its parent comes back.
    m_Child->SetSelfActive(false);
    SceneEvents().clear();
    m_Root->Activate();
    // The grandchild's own flag is still set, but the inactive child stands between it and the
    // root, so the walk stops there and awakes neither.
    EXPECT_EQ((std::vector<std::string>{"R:awake8"}), SceneEvents());
    EXPECT_FALSE(m_Grandchild->IsActive());
}

TEST_F(GameObjectTest, PersistentGameObjectsAreNeverActive)
{
    GameObject* go = MakeGameObject("asset", nullptr, false);
    go->SetSelfActive(true);
    // Shows that the object would be active by its flag alone, so the result at the end is due to
    // persistence.
    ASSERT_TRUE(go->IsActive());
    go->SetIsPersistent(true);
    go->Deactivate(Velto::kNormalDeactivate);
    go->Activate();
    // The object's own flag reads true after the pair of calls, but a persistent object does not
    // count as active whatever the flag says.
    EXPECT_TRUE(go->IsSelfActive());
    EXPECT_FALSE(go->IsActive());
}

TEST_F(GameObjectTest, ActivatingFromADeactivateHandlerIsRefusedDuringTheWalk)
{
    GameObject* go = MakeGameObject("N");
    RecordingComponent* recorder = AddComponent<RecordingComponent>(go);
    // Runs in the middle of the Deactivate walk below, so this Activate is a nested call on an
    // object whose state is just being changed.
    recorder->onDeactivate = [](RecordingComponent& self) { self.GetGameObject().Activate(); };
    LogCapture cap;
    go->Deactivate(Velto::kNormalDeactivate);
    // Exactly one refusal is logged. Afterwards the two states disagree: the object is self-active
    // but not active, because the nested Activate did not run a walk of its own.
    EXPECT_EQ(1u, cap.CountContaining("GameObject is already being activated or deactivated."));
    EXPECT_TRUE(go->IsSelfActive());
    EXPECT_FALSE(go->IsActive());
}

TEST_F(GameObjectTest, AddedComponentsAreAnnouncedOnlyToComponentsThatHandleIt)
{
    GameObject* go = MakeGameObject("A");
    AddComponent<RecordingComponent>(go);
    // The awake comes before the announcement, and the new component is itself among the
    // receivers: it already sits in the list when the message goes out.
    EXPECT_EQ((std::vector<std::string>{"A:awake8", "A:added RecordingComponent"}), SceneEvents());
    SceneEvents().clear();
    Component* plain = AddComponent<Component>(go);
    // The plain component has no handler and writes nothing, so the single entry comes from the
    // recorder added earlier.
    EXPECT_EQ((std::vector<std::string>{"A:added Component"}), SceneEvents());
    EXPECT_EQ(go, plain->GetGameObjectPtr());
    // The list is transform, recorder, plain component. A query that accepts derived classes stops
    // at the transform in entry 0, while the exact query passes both derived entries and returns
    // the plain one. All three count as derived from Component.
    EXPECT_EQ(go->GetComponentPtrAtIndex(0), go->QueryComponentImplementation(kComponentClassID));
    EXPECT_EQ(plain, go->QueryComponentExactTypeImplementation(kComponentClassID));
    EXPECT_EQ(3, go->CountDerivedComponents(kComponentClassID));
    EXPECT_EQ(&go->GetTransform(), go->QueryComponentTransform());
}

TEST_F(GameObjectTest, LayerIsRangeCheckedAndLayerOrTagChangesAreAnnounced)
{
    GameObject* go = MakeGameObject("L");
    AddComponent<RecordingComponent>(go);
    // The cases run in order on one game object, so a refused value must leave the previous layer
    // in place: 32 and 0xFFFFFFFF are both expected to read back as 31. Reordering the rows
    // changes what they should expect.
    struct Case
    {
        uint32_t layer;
        uint32_t expected;
        bool refused;
    } const cases[] = {{31, 31, false}, {32, 31, true}, {0xFFFFFFFFu, 31, true}, {0, 0, false}};
    for (const Case& c : cases)
    {
        LogCapture cap;
        SceneEvents().clear();
        go->SetLayer(c.layer);
        EXPECT_EQ(c.expected, go->GetLayer()) << c.layer;
        EXPECT_EQ(c.refused, cap.Contains("A game object can only be in one layer. The layer needs to be in the "
                                          "range [0...31]"))
            << c.layer;
        // A refused layer sends no message; an accepted change sends exactly one. The last row
        // goes from 31 to 0, so it is a real change as well.
        EXPECT_EQ(c.refused ? 0u : 1u, SceneEvents().size()) << c.layer;
    }
    SceneEvents().clear();
    go->SetTag(5);
    EXPECT_EQ((std::vector<std::string>{"L:layers"}), SceneEvents());
}

TEST_F(GameObjectTest, ActiveGameObjectsSitInTheTaggedOrUntaggedList)
{
    Velto::GameObjectManager& manager = Velto::GetGameObjectManager();
    GameObject* go = MakeGameObject("T");
    EXPECT_TRUE(InList(manager.m_ActiveNodes, go));
    // A change of tag on an active object moves it between the lists: tag 3 puts it among the
    // tagged nodes, and tag 0 brings it back among the untagged ones.
    go->SetTag(3);
    EXPECT_TRUE(InList(manager.m_TaggedNodes, go));
    EXPECT_FALSE(InList(manager.m_ActiveNodes, go));
    go->SetTag(0);
    EXPECT_TRUE(InList(manager.m_ActiveNodes, go));
    go->Deactivate(Velto::kNormalDeactivate);
    // Setting a tag on an inactive object must not link it into a list, or walks over active
    // objects would meet it.
    go->SetTag(3);
    EXPECT_FALSE(InList(manager.m_ActiveNodes, go));
    EXPECT_FALSE(InList(manager.m_TaggedNodes, go));
}

TEST_F(GameObjectTest, RemovingAnEntryKeepsTheOrderAndDetachesTheComponent)
{
    GameObject* go = MakeGameObject("O");
    GameObject* other = MakeGameObject("P");
    Component* second = AddComponent<Component>(go);
    Component* third = AddComponent<RecordingComponent>(go);
    // Entry 0 is the transform, so index 1 is the plain component. The recorder moves up from 2 to
    // 1, and the removed component loses its reference to the game object.
    go->RemoveComponentAtIndex(1);
    ASSERT_EQ(2, go->GetComponentCount());
    EXPECT_EQ(third, go->GetComponentPtrAtIndex(1));
    EXPECT_EQ(nullptr, second->GetGameObjectPtr());
    // A component that sits on another game object is reported as -1, not as an error.
    EXPECT_EQ(-1, go->GetComponentIndex(&other->GetTransform()));
    EXPECT_STREQ("Component", second->GetName());  // without a game object: the class name
    EXPECT_STREQ("O", third->GetName());
}

TEST_F(GameObjectTest, LoadedComponentListIsRepairedAndGetsATransformAtEntryZero)
{
    FakePersistentObjects persistent;
    persistent.availableID = 2000;  // available in its file, but reading it fails
    // Installed before the check runs, because the check asks through this access whether the
    // references it cannot resolve are available in a file.
    SetPersistentObjectAccess(&persistent);

    // Created bare, unlike the objects from MakeGameObject, so it has no transform and the check
    // has to supply one.
    GameObject* go = Create<GameObject>();
    GameObject* other = MakeGameObject("other");
    RecordingComponent* kept = Create<RecordingComponent>();
    RecordingComponent* broken = Create<RecordingComponent>();
    RecordingComponent* foreign = Create<RecordingComponent>();
    GameObject::AddComponentInternal(*go, *kept);
    GameObject::AddComponentInternal(*go, *broken);
    // Half a link: the list names the component but the component names no owner. This can be
    // restored, so the entry stays and its back reference is set again.
    broken->SetGameObjectInternal(nullptr);
    GameObject::AddComponentInternal(*go, *foreign);
    // Here the component names a different owner, so the entry is dropped from this list instead
    // of taking the component away from the other object.
    foreign->SetGameObjectInternal(other);
    for (int id : {1234, 2000})
    {
        GameObject::ComponentPair pair{kRecordingComponentClassID, ImmediatePtr<Component>()};
        // Just the identifier is stored, as after reading a file: the reference has not been
        // resolved to an object yet.
        pair.component.SetInstanceID(id);
        go->GetComponentContainerInternal().push_back(pair);
    }
    // An entry of a class this player does not register is named from the class table.
    GameObject::ComponentPair unregistered{kEdgeCollider2DClassID, ImmediatePtr<Component>()};
    unregistered.component.SetInstanceID(1235);
    go->GetComponentContainerInternal().push_back(unregistered);

    LogCapture cap;
    go->CheckConsistency();
    EXPECT_TRUE(cap.Contains("Component RecordingComponent could not be loaded when loading game object. Cleaning up!"));
    EXPECT_TRUE(cap.Contains("Component EdgeCollider2D could not be loaded when loading game object. Cleaning up!"))
        << cap.All();
    EXPECT_TRUE(cap.Contains("Failed to load component (RecordingComponent)! Removing it!"));
    EXPECT_TRUE(cap.Contains("Component (RecordingComponent) has a broken GameObject reference. Fixing!"));
    EXPECT_EQ(2u, cap.CountContaining("Failed to load component (RecordingComponent)! Removing it!"));
    EXPECT_TRUE(cap.Contains("Transform component could not be found on game object. Adding one!"));

    // Six entries went in: kept, broken, foreign and three that do not load. Two survive, and the
    // transform added at the end makes three.
    ASSERT_EQ(3, go->GetComponentCount());
    EXPECT_EQ(kTransformClassID, go->GetComponentClassIDAtIndex(0));
    EXPECT_EQ(broken, go->GetComponentPtrAtIndex(1));
    EXPECT_EQ(kept, go->GetComponentPtrAtIndex(2));  // the former first entry takes the transform's place
    EXPECT_EQ(go, broken->GetGameObjectPtr());
    EXPECT_EQ(13, foreign->GetHideFlags());
    // Removal from this list leaves the component's link to its real owner untouched.
    EXPECT_EQ(other, foreign->GetGameObjectPtr());
}

// A file written by a build that registers more classes: the entries this player cannot load are named by
// the class table, or by number outside it, never left blank.
TEST_F(GameObjectTest, AStoredEntryOfAClassThisPlayerLacksIsNamedWhenRemoved)
{
    // Precondition of the test: if the class were registered, its name would no longer have to
    // come from the class table.
    ASSERT_FALSE(Object::IsClassRegistered(kEdgeCollider2DClassID));
    GameObject* go = MakeGameObject("Valley");
    for (int classID : {int(kEdgeCollider2DClassID), int(kRecordingComponentClassID), 9999})
    {
        GameObject::ComponentPair pair{classID, ImmediatePtr<Component>()};
        // All three entries share one missing identifier, so the names in the log can come only
        // from the class ID stored beside it.
        pair.component.SetInstanceID(4242);  // no such object
        go->GetComponentContainerInternal().push_back(pair);
    }

    LogCapture cap;
    go->RepairLoadedComponentEntries();
    for (const char* named : {"Component EdgeCollider2D of", "Component RecordingComponent of",
                              "Component with class ID 9999 of"})
        EXPECT_TRUE(cap.Contains(std::string(named) + " a game object read from a file can't be loaded; the entry is "
                                                      "removed."))
            << named << "\n" << cap.All();
    // Two spaces in a row are what an empty class name would leave in the text.
    EXPECT_EQ(0u, cap.CountContaining("Component  of"));
    // Just the transform that MakeGameObject added is left.
    EXPECT_EQ(1, go->GetComponentCount());
}

TEST_F(GameObjectTest, AComponentMissingFromItsGameObjectsListIsAddedBack)
{
    GameObject* go = MakeGameObject("K");
    RecordingComponent* lost = Create<RecordingComponent>();
    // Sets one side of the link: the component names its owner, but the owner's list does not
    // contain it. The check on the component adds the entry at the end, behind the transform at 0.
    lost->SetGameObjectInternal(go);
    LogCapture cap;
    lost->CheckConsistency();
    EXPECT_TRUE(cap.Contains("CheckConsistency: GameObject does not reference component RecordingComponent. Fixing."));
    EXPECT_EQ(1, go->GetComponentIndex(lost));
}

TEST_F(GameObjectTest, EnsureUniqueTransformPrefersTheRectTransformUnlessAskedToKeepTheLaterOne)
{
    // The flag matters only when the RectTransform comes first. With the plain transform first,
    // the later one is the RectTransform, so both rules pick it; with the RectTransform first,
    // keepLater decides between them.
    struct Case
    {
        bool rectFirst;
        bool keepLater;
        int keptClass;
    } const cases[] = {
        {false, false, kRectTransformClassID},
        {false, true, kRectTransformClassID},
        {true, false, kRectTransformClassID},
        {true, true, kTransformClassID},
    };
    for (const Case& c : cases)
    {
        GameObject* go = Create<GameObject>();
        Transform* plain = Create<Transform>();
        Transform* rect = Create<UI::RectTransform>();
        Transform* child = Create<Transform>();
        for (Transform* t : {plain, rect, child})
            t->Reset();
        Transform* first = c.rectFirst ? rect : plain;
        Transform* later = c.rectFirst ? plain : rect;
        // Different positions mark whose values end up in the kept transform: 5 belongs to the
        // first one, 7 to the later one. The child hangs under the first alone and marks the
        // hierarchy in the same way.
        first->SetLocalPosition(Vector3f(5, 0, 0));
        later->SetLocalPosition(Vector3f(7, 0, 0));
        child->SetParent(first, Transform::kLocalPositionStays);

        GameObject::AddComponentInternal(*go, *first);
        // An unrelated component between the two transforms shows that the others keep their place
        // when one transform is removed and the kept one goes to entry 0.
        GameObject::AddComponentInternal(*go, *Create<RecordingComponent>());
        GameObject::AddComponentInternal(*go, *later);
        go->EnsureUniqueTransform(c.keepLater, false);

        ASSERT_EQ(2, go->GetComponentCount());
        Transform* kept = go->QueryComponentTransform();
        EXPECT_EQ(kept, go->GetComponentPtrAtIndex(0));
        EXPECT_EQ(c.keptClass, kept->GetClassID()) << c.rectFirst << c.keepLater;
        EXPECT_EQ(kRecordingComponentClassID, go->GetComponentClassIDAtIndex(1));
        // The kept transform holds the first one's hierarchy and the dropped one's values.
        EXPECT_EQ(kept, child->GetParent());
        ASSERT_EQ(1, kept->GetChildrenCount());
        // If the first transform is kept it takes the later one's 7; if the later one is kept it
        // takes the first one's 5.
        EXPECT_EQ(kept == first ? 7.0f : 5.0f, kept->GetLocalPosition().x);
    }
}
TEST_F(GameObjectTest, StoredFormRoundTripsAndACopyKeepsTheComponentList)
{
    GameObject* go = MakeGameObject("Hero");
    go->SetLayer(5);
    go->SetTag(7);
    RecordingComponent* recorder = AddComponent<RecordingComponent>(go);
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*go, &bytes);

    // count, {class, reference} per entry, layer, name, tag, active flag
    ASSERT_EQ(43u, bytes.size());
    // Nine words fill bytes 0 to 35: the count 2, three words per entry (class, instance
    // identifier, a zero word), layer 5 and the name length 4. With 4 bytes of name, 2 of tag and
    // 1 of flag that makes the 43 bytes above.
    const uint32_t expected[] = {2,
                                 kTransformClassID,
                                 static_cast<uint32_t>(go->GetTransform().GetInstanceID()),
                                 0,
                                 kRecordingComponentClassID,
                                 static_cast<uint32_t>(recorder->GetInstanceID()),
                                 0,
                                 5,
                                 4};
    for (size_t i = 0; i < sizeof(expected) / sizeof(expected[0]); ++i)
        EXPECT_EQ(expected[i], StoredWord(bytes, 4 * i)) << i;
    EXPECT_EQ(0, std::memcmp(bytes.data() + 36, "Hero", 4));
    // The tag takes two bytes, low byte first, directly behind the name; no padding separates it
    // from the flag at 42.
    EXPECT_EQ(7, bytes[40] | (bytes[41] << 8));
    EXPECT_EQ(1, bytes[42]);

    GameObject* read = Create<GameObject>();
    ReadObjectFromVector(read, bytes);
    EXPECT_STREQ("Hero", read->GetName());
    EXPECT_EQ(5u, read->GetLayer());
    EXPECT_EQ(7, read->GetTag());
    EXPECT_TRUE(read->IsSelfActive());
    ASSERT_EQ(2, read->GetComponentCount());
    // Reading restores references, not components: the entry resolves to the very recorder that
    // sits on the first game object.
    EXPECT_EQ(recorder, read->GetComponentPtrAtIndex(1));
    std::vector<uint8_t> again;
    WriteObjectToVector(*read, &again);
    EXPECT_EQ(bytes, again);

    // An in-memory copy leaves the destination's own components alone.
    std::vector<uint8_t> copy;
    WriteObjectToVector(*go, &copy, kObjectCopy);
    // The missing 28 bytes are the component list: 4 for the count and 2 * 12 for the entries.
    // Layer, name, tag and flag remain, 15 bytes in all.
    EXPECT_EQ(bytes.size() - 28, copy.size());
    GameObject* target = MakeGameObject("target");
    ReadObjectFromVector(target, copy, kObjectCopy);
    EXPECT_STREQ("Hero", target->GetName());
    // The target still has its own transform and did not gain the recorder.
    ASSERT_EQ(1, target->GetComponentCount());

    TypeTree tree;
    GenerateTypeTree(*go, &tree);
    EXPECT_EQ("GameObject", tree.m_TypeName);
    std::vector<std::string> fields;
    for (const TypeTree& child : tree.m_Children)
        fields.push_back(child.m_FieldName + " " + child.m_TypeName);
    // The fields come in the order in which they are stored, so a reordering in the transfer code
    // shows up here as well as in the bytes.
    EXPECT_EQ((std::vector<std::string>{"m_Component vector", "m_Layer unsigned int", "m_Name string", "m_Tag UInt16",
                                        "m_IsActive bool"}),
              fields);
    EXPECT_EQ(4, tree.m_Version);
    // Masking first makes this a test that all the bits of the constant are set; other bits may be
    // set too.
    EXPECT_EQ(0x10041, tree.m_Children.front().m_MetaFlags & 0x10041);
}

TEST_F(GameObjectTest, AComponentStoresItsGameObjectUnlessCopied)
{
    GameObject* go = MakeGameObject("owner");
    RecordingComponent* recorder = AddComponent<RecordingComponent>(go);
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*recorder, &bytes);
    ASSERT_EQ(8u, bytes.size());
    // The 8 bytes are one reference, and its first word is the owner's instance identifier. The
    // recording component adds no data of its own.
    EXPECT_EQ(static_cast<uint32_t>(go->GetInstanceID()), StoredWord(bytes, 0));

    RecordingComponent* read = Create<RecordingComponent>();
    ReadObjectFromVector(read, bytes);
    EXPECT_EQ(go, read->GetGameObjectPtr());
    std::vector<uint8_t> copy;
    WriteObjectToVector(*recorder, &copy, kObjectCopy);
    // In a copy the owner is left out, so nothing remains to be written for this component.
    EXPECT_TRUE(copy.empty());
}
}  // namespace
