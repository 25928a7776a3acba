// High-level destruction: refusals that destroy nothing, component dependencies, the order of a
// hierarchy's callbacks before its one batch delete, and destroys re-entered from callbacks.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Tests/Runtime/BaseClasses/ComponentRulesFixture.h"
#include "Tests/Support/LogCapture.h"

using Velto::Component;
using Velto::GameObject;

namespace
{
// The callbacks in these tests capture nothing and reach their objects through these two pointers,
// which TearDown sets back to null.
GameObject* s_Target = nullptr;
Object* s_ComponentTarget = nullptr;

class DestroyTest : public ComponentRulesFixture
{
protected:
    void TearDown() override
    {
        // These settings outlive a test. They are undone before the base teardown, so that a
        // destroy made there is neither refused nor reported to a callback of this test.
        Velto::GameObject::RegisterDestroyedCallback(nullptr);
        SetDisableImmediateDestruction(false);
        s_Target = nullptr;
        s_ComponentTarget = nullptr;
        ComponentRulesFixture::TearDown();
    }
    Component* Add(GameObject* go, int classID)
    {
        // Goes through the component rules, so requirements come along: adding a Canvas leaves a
        // RectTransform at index 0, which the first test relies on. AddComponentUnchecked is used
        // below where the rules must be bypassed.
        Component* component = ::AddComponent(*go, classID, nullptr, nullptr);
        EXPECT_NE(component, nullptr) << Object::ClassIDToString(classID);
        return component;
    }
    // Looks up by identifier, so no pointer to a deleted object is touched; tests must take the
    // identifier before they destroy.
    static bool Exists(int instanceID) { return Object::IDToPointerNoThreadCheck(instanceID) != nullptr; }
};

TEST_F(DestroyTest, TransformsAndDependedOnComponentsAreRefused)
{
    GameObject* go = MakeGameObject("Ship");
    Component* body = Add(go, kRigidbodyClassID);
    Add(go, kHingeJointClassID);
    GameObject* ui = MakeGameObject("Panel");
    Component* rect = Add(ui, kRectTransformClassID);
    // The RectTransform has taken the place of the plain Transform at index 0.
    ASSERT_EQ(ui->GetComponentPtrAtIndex(0), rect);
    GameObject* canvas = MakeGameObject("Canvas");
    Add(canvas, kCanvasClassID);
    Component* canvasRect = canvas->GetComponentPtrAtIndex(0);

    // The two RectTransforms are refused for different reasons: the one under a Canvas reports the
    // dependent component, the one on "Panel" has no dependent and reports the transform rule. A
    // dependency is therefore reported in preference to the transform refusal.
    struct Case
    {
        Object* target;
        std::string error;
    } cases[] = {
        {go->QueryComponentTransform(),
         "Can't destroy Transform component of 'Ship'. If you want to destroy the game object, please call 'Destroy' "
         "on the game object instead. Destroying the transform component is not allowed."},
        {body, "Can't remove Rigidbody because HingeJoint depends on it"},
        {canvasRect, "Can't remove RectTransform because Canvas depends on it"},
        {rect, "Can't destroy RectTransform component of 'Panel'. If you want to destroy the game object, please call "
               "'Destroy' on the game object instead. Destroying the RectTransform component is not allowed."},
    };
    for (const Case& c : cases)
    {
        const size_t before = Object::GetLoadedObjectCount();
        LogCapture cap;
        DestroyObjectHighLevel(c.target, false);
        EXPECT_TRUE(cap.Contains(c.error)) << cap.All();
        EXPECT_EQ(Object::GetLoadedObjectCount(), before);
    }
    // Transform, Rigidbody and HingeJoint are all still there after the refusals.
    EXPECT_EQ(go->GetComponentCount(), 3);

    // Forced, the dependency check is skipped.
    const int bodyID = body->GetInstanceID();
    DestroyObjectHighLevel(body, true);
    EXPECT_FALSE(Exists(bodyID));
    EXPECT_EQ(go->GetComponentCount(), 2);
}

TEST_F(DestroyTest, ASecondRigidbodySatisfiesTheDependents)
{
    GameObject* go = MakeGameObject("Ship");
    Component* body = Add(go, kRigidbodyClassID);
    Add(go, kHingeJointClassID);
    // Rigidbody does not allow multiple inclusion, so the second one has to be added by the
    // unchecked call.
    ASSERT_NE(AddComponentUnchecked(*go, kRigidbodyClassID, nullptr, nullptr), nullptr);
    // Filled beforehand to show that a successful check clears the message.
    std::string error = "stale";
    EXPECT_TRUE(CanReplaceComponent(*body, &error));
    EXPECT_TRUE(error.empty());
    const int bodyID = body->GetInstanceID();
    DestroyObjectHighLevel(body, false);
    EXPECT_FALSE(Exists(bodyID));
    EXPECT_EQ(go->CountDerivedComponents(kRigidbodyClassID), 1);
}

TEST_F(DestroyTest, AComponentIsDisabledToldAndRemovedBeforeItGoes)
{
    GameObject* go = MakeGameObject("Holder");
    RecordingComponent* recording = AddComponent<RecordingComponent>(go);
    Component* animation = Add(go, kAnimationClassID);
    // Discards the events of the setup, so that the lists below hold only what the destroy causes.
    SceneEvents().clear();
    const int id = recording->GetInstanceID();
    DestroyObjectHighLevel(recording, false);
    EXPECT_FALSE(Exists(id));
    EXPECT_EQ(SceneEvents(), (std::vector<std::string>{"Holder:deactivate2"}));
    EXPECT_EQ(ClassIDsOf(*go), (std::vector<int>{kTransformClassID, kAnimationClassID}));

    SceneEvents().clear();
    DestroyObjectHighLevel(animation, false);
    EXPECT_EQ(SceneEvents(), (std::vector<std::string>{"Animation:willDestroy"}));
    EXPECT_EQ(go->GetComponentCount(), 1);
}

TEST_F(DestroyTest, HierarchyCallbacksAllRunBeforeOneBatchDelete)
{
    // Stays alive, so that the last check can see that the destroyed root was unlinked from its
    // parent.
    GameObject* parent = MakeGameObject("Parent");
    GameObject* root = MakeGameObject("Root", parent->QueryComponentTransform());
    GameObject* child = MakeGameObject("Child", root->QueryComponentTransform());
    GameObject* grandChild = MakeGameObject("GrandChild", child->QueryComponentTransform());
    GameObject* sibling = MakeGameObject("Sibling", root->QueryComponentTransform());
    // With the three components added here the tree under "Root" holds 4 game objects, 4
    // transforms, 2 animations and 1 camera: 11 objects, the drop in the loaded count expected at
    // the end.
    Add(root, kAnimationClassID);
    Add(grandChild, kAnimationClassID);
    Add(sibling, kCameraClassID);
    const std::vector<int> ids = {root->GetInstanceID(), child->GetInstanceID(), grandChild->GetInstanceID(),
                                  sibling->GetInstanceID(), grandChild->GetComponentPtrAtIndex(1)->GetInstanceID()};

    // Static, so that the lambda without captures can use them, and reset by hand because they
    // keep their values when the test is repeated in one process.
    static std::vector<std::string> s_Order;
    static size_t s_LoadedAtCallback;
    s_Order.clear();
    s_LoadedAtCallback = 0;
    // Taken once the tree is complete, as the starting point for the counts below.
    const size_t loaded = Object::GetLoadedObjectCount();
    Velto::GameObject::RegisterDestroyedCallback([](GameObject& go) {
        s_Order.push_back(go.GetName());
        s_LoadedAtCallback = std::max(s_LoadedAtCallback, Object::GetLoadedObjectCount());
    });
    OnWillDestroyHook() = [](Component&) {
        // Nothing is deleted while callbacks still run.
        s_LoadedAtCallback = std::max(s_LoadedAtCallback, Object::GetLoadedObjectCount());
    };
    SceneEvents().clear();
    DestroyObjectHighLevel(root, false);

    // Depth first, a parent before its children: "GrandChild" comes before "Sibling", although
    // "Sibling" is nearer to the root.
    EXPECT_EQ(s_Order, (std::vector<std::string>{"Root", "Child", "GrandChild", "Sibling"}));
    EXPECT_EQ(s_LoadedAtCallback, loaded);
    // The events carry class names only. In the order above they belong to "Root", "GrandChild"
    // and "Sibling"; "Child" has just a transform and adds none.
    EXPECT_EQ(SceneEvents(),
              (std::vector<std::string>{"Animation:willDestroy", "Animation:willDestroy", "Camera:willDestroy"}));
    for (int id : ids)
        EXPECT_FALSE(Exists(id));
    // Four game objects with nine components between them.
    EXPECT_EQ(Object::GetLoadedObjectCount(), loaded - 11);
    EXPECT_EQ(parent->QueryComponentTransform()->GetChildrenCount(), 0);
}

TEST_F(DestroyTest, ComponentsAddedByCallbacksAfterCountingAreStillDestroyed)
{
    GameObject* root = MakeGameObject("Root");
    MakeGameObject("Child", root->QueryComponentTransform());
    // Two game objects and two transforms are counted here; the camera does not exist yet.
    const size_t before = Object::GetLoadedObjectCount();
    s_Target = root;
    // The root is counted before its child's callback adds to it: the batch has no slot for the camera.
    Velto::GameObject::RegisterDestroyedCallback([](GameObject& go) {
        if (std::string(go.GetName()) == "Child")
            AddComponentUnchecked(*s_Target, kCameraClassID, nullptr, nullptr);
    });
    DestroyObjectHighLevel(root, false);
    // The camera came after the count and went again, so only the original 4 objects are missing.
    // Had it survived, the difference would be 3.
    EXPECT_EQ(Object::GetLoadedObjectCount(), before - 4);
}

TEST_F(DestroyTest, DestroyingAgainFromACallbackIsRefused)
{
    GameObject* go = MakeGameObject("Doomed");
    Add(go, kAnimationClassID);
    s_Target = go;
    // Runs while the game object is already being destroyed. The inner call must be refused with a
    // message while the outer one carries on to the end.
    OnWillDestroyHook() = [](Component&) { DestroyObjectHighLevel(s_Target, false); };
    LogCapture cap;
    const int id = go->GetInstanceID();
    DestroyObjectHighLevel(go, false);
    EXPECT_FALSE(Exists(id));
    // Exactly one message, because the Animation is the only component here that runs the hook.
    EXPECT_EQ(cap.CountContaining("Destroying object multiple times. Don't use DestroyImmediate on the same object in "
                                  "OnDisable or OnDestroy."),
              1u);
}

TEST_F(DestroyTest, DestroyingDuringActivationIsRefused)
{
    GameObject* go = MakeGameObject("Switching");
    RecordingComponent* recording = AddComponent<RecordingComponent>(go);
    Component* animation = Add(go, kAnimationClassID);
    s_Target = go;
    s_ComponentTarget = animation;
    // Called in the middle of Deactivate, where both the game object and one of its components
    // must be refused, each with its own message.
    recording->onDeactivate = [](RecordingComponent&) {
        DestroyObjectHighLevel(s_Target, false);
        DestroyObjectHighLevel(s_ComponentTarget, false);
    };
    LogCapture cap;
    go->Deactivate(Velto::kNormalDeactivate);
    EXPECT_TRUE(cap.Contains("Cannot destroy GameObject while it is being activated or deactivated."));
    EXPECT_TRUE(cap.Contains("Cannot destroy Component while GameObject is being activated or deactivated."));
    // Transform, RecordingComponent and Animation have all survived.
    EXPECT_EQ(go->GetComponentCount(), 3);
    // Must not run again on a later deactivation, when TearDown has already set both pointers to
    // null.
    recording->onDeactivate = nullptr;
}

TEST_F(DestroyTest, ImmediateDestructionCanBeDisabled)
{
    GameObject* go = MakeGameObject("Hit");
    Component* animation = Add(go, kAnimationClassID);
    // Left on at the end of the test; TearDown switches it back.
    SetDisableImmediateDestruction(true);
    LogCapture cap;
    DestroyObjectHighLevel(animation, false);
    DestroyObjectHighLevel(go, false);
    EXPECT_TRUE(cap.Contains("Destroying components immediately is not permitted during physics trigger/contact, "
                             "animation event callbacks or OnValidate. You must use Destroy instead."));
    EXPECT_TRUE(cap.Contains("Destroying GameObjects immediately is not permitted during physics trigger/contact, "
                             "animation event callbacks or OnValidate. You must use Destroy instead."));
    // Transform and Animation: neither the component nor the game object was destroyed.
    EXPECT_EQ(go->GetComponentCount(), 2);
}

TEST_F(DestroyTest, PersistentObjectsAreDroppedFromTheirFile)
{
    FakePersistentObjects files;
    SetPersistentObjectAccess(&files);
    GameObject* go = MakeGameObject("Saved", nullptr, false);
    go->SetIsPersistent(true);
    const int id = go->GetInstanceID();
    DestroyObjectHighLevel(go, false);
    EXPECT_FALSE(Exists(id));
    // Only the game object was marked persistent, so its identifier is the single entry and its
    // transform does not appear.
    EXPECT_EQ(files.unpersisted, (std::vector<int>{id}));
    EXPECT_EQ(files.lastUnpersistMode, kDestroyFromFile);
}
}  // namespace
