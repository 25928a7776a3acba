// Hierarchy component queries, tags and the main camera, the message to everyone, and object text.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Tests/Runtime/BaseClasses/ComponentRulesFixture.h"

using Velto::Component;
using Velto::GameObject;

namespace
{
// One-shot request to the handler below: the first receiver of the message deactivates this object
// and clears the pointer, so later receivers leave activity alone. Null means the handler just
// records.
GameObject* s_DeactivateOnMessage = nullptr;

void RecordLayerMessage(Object* receiver, int, MessageData&)
{
    Component* component = static_cast<Component*>(receiver);
    // Recorded before the deactivation, so the receiver's own entry stands ahead of any event that
    // the deactivation adds to the same list.
    SceneEvents().push_back(std::string(component->GetName()) + ":message");
    if (s_DeactivateOnMessage)
    {
        s_DeactivateOnMessage->Deactivate(Velto::kNormalDeactivate);
        s_DeactivateOnMessage = nullptr;
    }
}

class GameObjectQueriesTest : public ComponentRulesFixture
{
protected:
    void RegisterHandlers() override
    {
        GameObject::RegisterMessageHandler(kRecordingComponentClassID, kLayerChanged, &RecordLayerMessage, 0);
    }
    void TearDown() override
    {
        // The pointer is file-level and would outlive the test's game objects if no handler had
        // consumed it, so it is dropped before the fixture tears the scene down.
        s_DeactivateOnMessage = nullptr;
        ComponentRulesFixture::TearDown();
    }
    // The leading :: selects the free function that takes a class ID; the fixture also offers an
    // AddComponent template for C++ types.
    Component* Add(GameObject* go, int classID) { return ::AddComponent(*go, classID, nullptr, nullptr); }
    // Turns found components into the names of their game objects, since a component attached to
    // one reports that object's name. The order is kept, so the tests can compare the order of the
    // walk too.
    static std::vector<std::string> OwnerNames(const std::vector<Component*>& components)
    {
        std::vector<std::string> names;
        for (Component* c : components)
            names.push_back(c->GetName());
        return names;
    }
};

TEST_F(GameObjectQueriesTest, ComponentsInChildrenFollowActivityAndDerivation)
{
    GameObject* root = MakeGameObject("Root");
    GameObject* a = MakeGameObject("A", root->QueryComponentTransform());
    GameObject* off = MakeGameObject("Off", root->QueryComponentTransform(), false);
    GameObject* underOff = MakeGameObject("UnderOff", off->QueryComponentTransform());
    Add(root, kBoxColliderClassID);
    Add(a, kSphereColliderClassID);
    Add(off, kBoxColliderClassID);
    Add(underOff, kBoxColliderClassID);

    std::vector<Component*> found;
    // With false, inactive objects are left out: Off and, through its parent, UnderOff. The class
    // asked for is the base Collider, so Root's box and A's sphere both match.
    GetComponentsInChildren(*root, false, kColliderClassID, found);
    EXPECT_EQ(OwnerNames(found), (std::vector<std::string>{"Root", "A"}));
    found.clear();
    GetComponentsInChildren(*root, true, kColliderClassID, found);
    EXPECT_EQ(OwnerNames(found), (std::vector<std::string>{"Root", "A", "Off", "UnderOff"}));
    found.clear();
    // This walk takes no activity flag and does visit inactive objects, but it compares exact
    // classes, so A's sphere collider is missing from the result.
    GetComponentsInChildrenImpl(*root, kBoxColliderClassID, found);
    EXPECT_EQ(OwnerNames(found), (std::vector<std::string>{"Root", "Off", "UnderOff"}));
    // Every object's first component, its transform, is found too: all of them derive from Component.
    found.clear();
    GetComponentsInChildren(*root, true, kComponentClassID, found);
    // Four objects with two components apiece, a transform and a collider, make 8. The root is
    // visited first and its transform is its first entry, hence found[0].
    ASSERT_EQ(8u, found.size());
    EXPECT_EQ(root->QueryComponentTransform(), found[0]);
    found.clear();
    GetComponentsInChildrenImpl(*root, kTransformClassID, found);
    EXPECT_EQ(OwnerNames(found), (std::vector<std::string>{"Root", "A", "Off", "UnderOff"}));
}

// The exact-class walk leaves out components only derived from the class asked for.
TEST_F(GameObjectQueriesTest, ExactMatchLeavesOutDerivedClasses)
{
    GameObject* root = MakeGameObject("Root");
    GameObject* child = MakeGameObject("Child", root->QueryComponentTransform());
    Add(root, kBoxColliderClassID);
    Add(child, kSphereColliderClassID);
    std::vector<Component*> found;
    GetComponentsInChildrenImpl(*root, kColliderClassID, found);
    // The box and the sphere both derive from Collider, but neither is exactly a Collider, so
    // nothing is found.
    EXPECT_TRUE(found.empty());
    GetComponentsInChildrenImpl(*root, kSphereColliderClassID, found);
    EXPECT_EQ(OwnerNames(found), (std::vector<std::string>{"Child"}));
}

TEST_F(GameObjectQueriesTest, AncestorComponentOfExactClass)
{
    GameObject* top = MakeGameObject("Top");
    GameObject* middle = MakeGameObject("Middle", top->QueryComponentTransform());
    GameObject* leaf = MakeGameObject("Leaf", middle->QueryComponentTransform());
    Component* canvas = Add(top, kCanvasClassID);
    Add(middle, kBoxColliderClassID);
    // The search climbs from Leaf past Middle, which has no canvas, to Top.
    EXPECT_EQ(FindAncestorComponentExactTypeImpl(*leaf, kCanvasClassID), canvas);
    EXPECT_EQ(FindAncestorComponentExactTypeImpl(*leaf, kColliderClassID), nullptr);  // exact class only
    EXPECT_EQ(FindAncestorComponentExactTypeImpl(*top, kBoxColliderClassID), nullptr);  // never downwards
}

TEST_F(GameObjectQueriesTest, TaggedGameObjectsAndTheMainCamera)
{
    GameObject* first = MakeGameObject("First");
    GameObject* second = MakeGameObject("Second");
    GameObject* inactive = MakeGameObject("Inactive", nullptr, false);
    GameObject* untagged = MakeGameObject("Untagged");
    for (GameObject* go : {first, second, inactive})
        go->SetTag(kMainCameraTag);
    // First comes before Second among the tagged objects, so a search that ignored the enabled
    // state would return this camera instead of the one on Second.
    Behaviour* disabled = static_cast<Behaviour*>(Add(first, kCameraClassID));
    disabled->SetEnabled(false);
    Component* enabled = Add(second, kCameraClassID);
    Add(untagged, kCameraClassID);
    Add(inactive, kCameraClassID);

    std::vector<GameObject*> tagged;
    FindGameObjectsWithTag(kMainCameraTag, tagged);
    // Inactive carries the tag as well but is not reported, because the query covers active game
    // objects.
    EXPECT_EQ(tagged, (std::vector<GameObject*>{first, second}));
    EXPECT_EQ(FindMainCamera(), enabled);
    static_cast<Behaviour*>(enabled)->SetEnabled(false);
    // Enabled cameras still exist on Untagged and Inactive. Null shows that neither is a fallback:
    // the main camera needs the tag and an active object.
    EXPECT_EQ(FindMainCamera(), nullptr);
}

// A tag query leaves out active game objects carrying another tag.
TEST_F(GameObjectQueriesTest, TaggedGameObjectsWithAnotherTagAreLeftOut)
{
    const uint32_t kOtherTag = 20000;
    GameObject* camera = MakeGameObject("Camera");
    GameObject* other = MakeGameObject("Other");
    camera->SetTag(kMainCameraTag);
    other->SetTag(kOtherTag);
    Component* lens = Add(camera, kCameraClassID);
    Add(other, kCameraClassID);
    std::vector<GameObject*> tagged;
    FindGameObjectsWithTag(kMainCameraTag, tagged);
    EXPECT_EQ(tagged, (std::vector<GameObject*>{camera}));
    tagged.clear();
    FindGameObjectsWithTag(kOtherTag, tagged);
    EXPECT_EQ(tagged, (std::vector<GameObject*>{other}));
    // With the tagged camera disabled, the one on Other is the only enabled camera left in the
    // scene.
    static_cast<Behaviour*>(lens)->SetEnabled(false);
    EXPECT_EQ(FindMainCamera(), nullptr); // the other tag's camera is no main camera
}

TEST_F(GameObjectQueriesTest, MessageToEveryoneSkipsWhatAHandlerDeactivated)
{
    // Sent in ascending instance identifier order: the latest created first.
    GameObject* last = MakeGameObject("Last");
    GameObject* middle = MakeGameObject("Middle");
    GameObject* first = MakeGameObject("First");
    MakeGameObject("Asleep", nullptr, false);
    for (GameObject* go : {last, middle, first})
        AddComponent<RecordingComponent>(go);
    // Drops whatever was recorded while the components were being added.
    SceneEvents().clear();
    // Last is third in the sending order, so First's handler deactivates it before its turn comes.
    // The send therefore has to check activity at delivery and not rely on a list of receivers
    // gathered beforehand.
    s_DeactivateOnMessage = last;
    MessageData data;
    SendMessageToEveryone(kLayerChanged, data);
    // Other events can be recorded during the send, such as the deactivation of Last, so the
    // comparison keeps message entries alone.
    std::vector<std::string> messages;
    for (const std::string& e : SceneEvents())
        if (e.find(":message") != std::string::npos)
            messages.push_back(e);
    EXPECT_EQ(messages, (std::vector<std::string>{"First:message", "Middle:message"}));
}

TEST_F(GameObjectQueriesTest, ComponentWithScriptMatchesTheInstanceClassOrItsBases)
{
    FakeScriptHost host;
    SetComponentScriptHost(&host);
    // Boss derives from Enemy and gets no script of its own, so a search for Enemy's script can
    // succeed only by going up from the instance's class to its base.
    FakeScriptHost::Class* enemy = host.AddClass("Enemy");
    FakeScriptHost::Class* boss = host.AddClass("Boss", enemy);
    FakeScriptHost::Class* pickup = host.AddClass("Pickup");
    MonoScript* enemyScript = Create<MonoScript>();
    MonoScript* pickupScript = Create<MonoScript>();
    enemy->script = enemyScript;
    pickup->script = pickupScript;

    GameObject* go = MakeGameObject("Holder");
    Component* animation = Add(go, kAnimationClassID);
    Component* withoutInstance = AddComponentUnchecked(*go, kDuruZizezodovClassID, nullptr, nullptr);
    // Makes sure this component has no script instance in the host. It sits ahead of the Boss
    // behaviour in the component list, so the search has to pass over it and carry on.
    host.instances.erase(static_cast<DuruZizezodov*>(withoutInstance));
    Component* bossBehaviour = ::AddComponent(*go, kDuruZizezodovClassID, FakeScriptHost::Handle(boss), nullptr);
    ASSERT_NE(bossBehaviour, nullptr);

    EXPECT_EQ(GetComponentWithScript(*go, kDuruZizezodovClassID, enemyScript), bossBehaviour);
    EXPECT_EQ(GetComponentWithScript(*go, kDuruZizezodovClassID, pickupScript), nullptr);
    // A null script finds nothing among script behaviours, yet for the Behaviour class the next
    // line gets the first component derived from it, the animation.
    EXPECT_EQ(GetComponentWithScript(*go, kDuruZizezodovClassID, nullptr), nullptr);
    EXPECT_EQ(GetComponentWithScript(*go, kBehaviourClassID, nullptr), animation);
}

TEST_F(GameObjectQueriesTest, ObjectToString)
{
    GameObject* go = MakeGameObject("Eye");
    Component* camera = Add(go, kCameraClassID);
    MonoScript* script = Create<MonoScript>();
    // The text shows namespace and class name, Game.Player; the assembly name does not appear in
    // it. Native objects are shown with the VeltoEngine prefix instead.
    script->SetClassIdentity("Player", "Game", "Assembly-CSharp.dll");
    Component* behaviour = AddComponentUnchecked(*go, kDuruZizezodovClassID, nullptr, nullptr);
    static_cast<DuruZizezodov*>(behaviour)->SetScriptReference(PPtr<MonoScript>(script));
    EXPECT_EQ(VeltoObjectToString(nullptr), "null");
    EXPECT_EQ(VeltoObjectToString(camera), "Eye (VeltoEngine.Camera)");
    EXPECT_EQ(VeltoObjectToString(go), "Eye (VeltoEngine.GameObject)");
    EXPECT_EQ(VeltoObjectToString(behaviour), "Eye (Game.Player)");
}
}  // namespace
