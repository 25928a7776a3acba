// Cloning: the copied island, references redirected inside it and kept outside, names, placement,
// cleared hide flags and the awake of the clones.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Tests/Runtime/BaseClasses/ComponentRulesFixture.h"

using Velto::Component;
using Velto::GameObject;

namespace
{
// Clones game objects, components and assets and compares each copy with its source. The objects
// copied together form an island: references between them must lead to the copies, while
// references leaving it keep their old target. CloneObject returns the counterpart of the object
// it was given, and InstantiateObject also places the copied root. Several tests check the source
// again afterwards, since cloning must not change it. The helpers reach child game objects through
// the transforms, because the hierarchy is kept there.
class CloneObjectTest : public ComponentRulesFixture
{
protected:
    Component* Add(GameObject* go, int classID) { return ::AddComponent(*go, classID, nullptr, nullptr); }
    static GameObject* ChildObject(GameObject* go, int index)
    {
        return go->QueryComponentTransform()->GetChild(index).GetGameObjectPtr();
    }
    static std::vector<std::string> ChildNames(GameObject* go)
    {
        std::vector<std::string> names;
        Transform* transform = go->QueryComponentTransform();
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            names.push_back(transform->GetChild(i).GetGameObjectPtr()->GetName());
        return names;
    }
};

// Cloning one component copies its whole game object with the children and returns the matching
// component of the copy. The parent is not part of the copy, so the new game object is a root.
TEST_F(CloneObjectTest, ComponentCloneCopiesTheWholeHierarchyAsARoot)
{
    GameObject* parent = MakeGameObject("Parent");
    GameObject* enemy = MakeGameObject("Enemy", parent->QueryComponentTransform());
    for (const char* name : {"Gun", "Shield", "Legs"})
        MakeGameObject(name, enemy->QueryComponentTransform());
    Add(enemy, kAnimationClassID);
    ReferencingComponent* source = static_cast<ReferencingComponent*>(Add(enemy, kReferencingComponentClassID));
    source->m_Value = 42;
    // The source component sits between two others, so the comparison of class lists below also
    // checks the order of components.
    Add(enemy, kBoxColliderClassID);

    Object* clone = CloneObject(*source);
    ASSERT_NE(clone, nullptr);
    // Checked before the cast, which is static and would not notice a wrong class.
    ASSERT_EQ(clone->GetClassID(), kReferencingComponentClassID);
    ReferencingComponent* copy = static_cast<ReferencingComponent*>(clone);
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy->m_Value, 42);
    GameObject* copyObject = copy->GetGameObjectPtr();
    ASSERT_NE(copyObject, nullptr);
    EXPECT_NE(copyObject, enemy);
    // The suffix goes to the root alone; the children keep their plain names, as the list below
    // shows.
    EXPECT_STREQ(copyObject->GetName(), "Enemy(Clone)");
    EXPECT_EQ(copyObject->QueryComponentTransform()->GetParent(), nullptr);
    EXPECT_EQ(ClassIDsOf(*copyObject), ClassIDsOf(*enemy));
    EXPECT_EQ(ChildNames(copyObject), (std::vector<std::string>{"Gun", "Shield", "Legs"}));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NE(ChildObject(copyObject, i), ChildObject(enemy, i));
        EXPECT_EQ(ChildObject(copyObject, i)->QueryComponentTransform()->GetParent(),
                  copyObject->QueryComponentTransform());
    }
    // The source is untouched.
    EXPECT_EQ(enemy->QueryComponentTransform()->GetParent(), parent->QueryComponentTransform());
    // Still one child, so the copy was not hung beside its source.
    EXPECT_EQ(parent->QueryComponentTransform()->GetChildrenCount(), 1);
    EXPECT_STREQ(enemy->GetName(), "Enemy");

    GameObject* again = static_cast<GameObject*>(CloneObject(*copyObject));
    // The suffix is appended to whatever name is there, so a clone of a clone carries it twice.
    EXPECT_STREQ(again->GetName(), "Enemy(Clone)(Clone)");
}

// The island is Root and Child; Parent and the material lie outside. References run down from Root
// and up from Child, so redirecting must work whichever of the two objects is copied first.
TEST_F(CloneObjectTest, ReferencesInsideAreRedirectedAndOutsideKept)
{
    GameObject* parent = MakeGameObject("Parent");
    GameObject* root = MakeGameObject("Root", parent->QueryComponentTransform());
    GameObject* child = MakeGameObject("Child", root->QueryComponentTransform());
    TestMaterial* material = Create<TestMaterial>();
    ReferencingComponent* toChild = static_cast<ReferencingComponent*>(Add(root, kReferencingComponentClassID));
    toChild->m_Target = PPtr<Object>(child->QueryComponentTransform());
    toChild->m_Outside = PPtr<Object>(parent);
    ReferencingComponent* fromChild = static_cast<ReferencingComponent*>(Add(child, kReferencingComponentClassID));
    fromChild->m_Target = PPtr<Object>(root);
    fromChild->m_Outside = PPtr<Object>(material);

    GameObject* copy = static_cast<GameObject*>(CloneObject(*root));
    ASSERT_NE(copy, nullptr);
    GameObject* copyChild = ChildObject(copy, 0);
    // Index 0 is the transform that the game object was made with, so the component added by the
    // test is at index 1.
    ReferencingComponent* copyToChild = static_cast<ReferencingComponent*>(copy->GetComponentPtrAtIndex(1));
    ReferencingComponent* copyFromChild = static_cast<ReferencingComponent*>(copyChild->GetComponentPtrAtIndex(1));
    EXPECT_EQ(copyToChild->m_Target.Resolve(), copyChild->QueryComponentTransform());
    // Parent has no copy. Clearing the reference or pointing it into the island would both be
    // wrong.
    EXPECT_EQ(copyToChild->m_Outside.Resolve(), parent);
    EXPECT_EQ(copyFromChild->m_Target.Resolve(), copy);
    EXPECT_EQ(copyFromChild->m_Outside.Resolve(), material);
    // The sources still point where they did.
    EXPECT_EQ(toChild->m_Target.Resolve(), child->QueryComponentTransform());
    // Redirecting must write to the copy; done on the source, it would leave Root's child pointing
    // into the clone.
    EXPECT_EQ(fromChild->m_Target.Resolve(), root);
}

TEST_F(CloneObjectTest, AssetCloneCopiesOnlyTheAsset)
{
    TestMaterial* material = Create<TestMaterial>();
    material->SetName("Metal");
    material->m_Shininess = 7;
    // Set to a non-zero value so that the 0 read from the copy proves the flags were cleared.
    material->SetHideFlags(1);
    // Taken after the source exists, so a difference of one means that nothing besides the asset
    // was copied.
    const size_t before = Object::GetLoadedObjectCount();
    TestMaterial* copy = static_cast<TestMaterial*>(CloneObject(*material));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, material);
    EXPECT_STREQ(copy->GetName(), "Metal(Clone)");
    EXPECT_EQ(copy->m_Shininess, 7);
    EXPECT_EQ(copy->GetHideFlags(), 0);
    EXPECT_EQ(Object::GetLoadedObjectCount(), before + 1);
}

TEST_F(CloneObjectTest, ClonesStartWithoutHideFlagsAndAreAwokenAndActivated)
{
    GameObject* root = MakeGameObject("Root");
    // Inactive by its own flag. The copy must keep that state, although the copied root is
    // activated.
    GameObject* off = MakeGameObject("Off", root->QueryComponentTransform(), false);
    Add(root, kReferencingComponentClassID);
    root->SetHideFlags(1);
    // Drops the events from building the source, so what is found below was caused by the clone.
    SceneEvents().clear();
    GameObject* copy = static_cast<GameObject*>(CloneObject(*root));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetHideFlags(), 0);
    // The clearing is checked on the components too, not just on the game object.
    for (int i = 0; i < copy->GetComponentCount(); ++i)
        EXPECT_EQ(copy->GetComponentPtrAtIndex(i)->GetHideFlags(), 0);
    EXPECT_TRUE(copy->IsActive());
    EXPECT_FALSE(ChildObject(copy, 0)->IsActive());
    EXPECT_FALSE(off->IsActive());
    // The clone's light was awoken as created at run time.
    EXPECT_NE(std::find(SceneEvents().begin(), SceneEvents().end(), "Root(Clone):light-awake4"), SceneEvents().end());
}

TEST_F(CloneObjectTest, InstantiatePlacesTheRootAndKeepsChildLocals)
{
    GameObject* parent = MakeGameObject("Parent");
    // The offset of 100 separates local from world position. Had the copy stayed under this
    // parent, a local position of (-4, 8, 16) would give a world x of 96.
    parent->QueryComponentTransform()->SetLocalPosition(Vector3f(100, 0, 0));
    GameObject* root = MakeGameObject("Root", parent->QueryComponentTransform());
    root->QueryComponentTransform()->SetLocalPosition(Vector3f(1, 2, 3));
    GameObject* child = MakeGameObject("Child", root->QueryComponentTransform());
    child->QueryComponentTransform()->SetLocalPosition(Vector3f(0, 5, 0));
    child->QueryComponentTransform()->SetLocalScale(Vector3f(2, 2, 2));

    // With s about 0.7071 the quaternion (0, s, 0, s) has unit length and turns by 90 degrees
    // around the y axis.
    const float s = std::sqrt(0.5f);
    const Quaternionf rotation(0, s, 0, s);
    GameObject* copy = static_cast<GameObject*>(InstantiateObject(*root, Vector3f(-4, 8, 16), rotation));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "Root(Clone)");
    Transform* placed = copy->QueryComponentTransform();
    EXPECT_TRUE(CompareApproximately(placed->GetPosition(), Vector3f(-4, 8, 16)));
    const Quaternionf actual = placed->GetRotation();
    EXPECT_NEAR(actual.y, s, 1e-5f);
    EXPECT_NEAR(actual.w, s, 1e-5f);
    Transform* childCopy = ChildObject(copy, 0)->QueryComponentTransform();
    // Placement writes to the root alone. The child's local position and scale stay as they were,
    // so it moves along with the root.
    EXPECT_TRUE(CompareApproximately(childCopy->GetLocalPosition(), Vector3f(0, 5, 0)));
    EXPECT_TRUE(CompareApproximately(childCopy->GetLocalScale(), Vector3f(2, 2, 2)));
}

// Instantiating a component places the copy of its game object and names it once; an asset has nothing to place.
TEST_F(CloneObjectTest, InstantiatingAComponentPlacesItsGameObjectAndAnAssetIsOnlyCopied)
{
    GameObject* enemy = MakeGameObject("Enemy");
    // Differs from the requested position, so the copy cannot pass by merely keeping the stored
    // one, and a move of the source would show.
    enemy->QueryComponentTransform()->SetLocalPosition(Vector3f(9, 9, 9));
    ReferencingComponent* source = static_cast<ReferencingComponent*>(Add(enemy, kReferencingComponentClassID));
    source->m_Value = 5;
    Object* clone = InstantiateObject(*source, Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1));
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(kReferencingComponentClassID, clone->GetClassID());
    EXPECT_EQ(5, static_cast<ReferencingComponent*>(clone)->m_Value);
    GameObject* copyObject = static_cast<Component*>(clone)->GetGameObjectPtr();
    ASSERT_NE(nullptr, copyObject);
    EXPECT_NE(enemy, copyObject);
    // The name carries a single suffix, though cloning and placing both go through the game
    // object.
    EXPECT_STREQ("Enemy(Clone)", copyObject->GetName());
    EXPECT_TRUE(CompareApproximately(copyObject->QueryComponentTransform()->GetPosition(), Vector3f(1, 2, 3)));
    EXPECT_TRUE(CompareApproximately(enemy->QueryComponentTransform()->GetPosition(), Vector3f(9, 9, 9)));

    TestMaterial* material = Create<TestMaterial>();
    material->SetName("Metal");
    // An asset has no transform, so position and rotation have no effect; the call still returns a
    // renamed copy.
    Object* copy = InstantiateObject(*material, Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(material, copy);
    EXPECT_STREQ("Metal(Clone)", copy->GetName());
}

// Layer, tag and the local transform are plain values and carry over. Parent, child and component
// links must name the new objects, because a copied link would leave the source's objects in two
// hierarchies.
TEST_F(CloneObjectTest, StoredValuesCarryOverButLinksAreRebuiltNotCopied)
{
    GameObject* parent = MakeGameObject("Parent");
    GameObject* root = MakeGameObject("Root", parent->QueryComponentTransform());
    GameObject* child = MakeGameObject("Child", root->QueryComponentTransform());
    root->SetLayer(5);
    root->SetTag(7);
    child->SetLayer(9);
    Transform* rootTransform = root->QueryComponentTransform();
    rootTransform->SetLocalPosition(Vector3f(1, 2, 3));
    // Already of unit length, as 0.36 + 0.64 = 1, so normalizing keeps 0.6 and 0.8 and the copy
    // can be compared with them.
    rootTransform->SetLocalRotationSafe(Quaternionf(0, 0.6f, 0, 0.8f));
    rootTransform->SetLocalScale(Vector3f(-1, 2, 3));  // mirrored, non-uniform

    GameObject* copy = static_cast<GameObject*>(CloneObject(*root));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(5u, copy->GetLayer());
    EXPECT_EQ(7, copy->GetTag());
    Transform* copyTransform = copy->QueryComponentTransform();
    ASSERT_NE(copyTransform, rootTransform);
    EXPECT_EQ(Vector3f(1, 2, 3), copyTransform->GetLocalPosition());
    EXPECT_EQ(Vector3f(-1, 2, 3), copyTransform->GetLocalScale());
    EXPECT_NEAR(0.6f, copyTransform->GetLocalRotation().y, 1e-6f);
    EXPECT_NEAR(0.8f, copyTransform->GetLocalRotation().w, 1e-6f);
    // The mirrored, uneven scale gives the transform a type other than that of a plain one, and
    // the copy must end up with the same type.
    EXPECT_EQ(rootTransform->GetLocalTransformType(), copyTransform->GetLocalTransformType());

    // One list entry per source component, each owned by the copy; the copy is a root with its own child.
    ASSERT_EQ(root->GetComponentCount(), copy->GetComponentCount());
    for (int i = 0; i < copy->GetComponentCount(); ++i)
        EXPECT_EQ(copy, copy->GetComponentPtrAtIndex(i)->GetGameObjectPtr());
    EXPECT_EQ(nullptr, copyTransform->GetParent());
    // Exactly one child: a stored link kept beside the rebuilt one would make two.
    ASSERT_EQ(1, copyTransform->GetChildrenCount());
    GameObject* childCopy = ChildObject(copy, 0);
    EXPECT_NE(child, childCopy);
    EXPECT_EQ(9u, childCopy->GetLayer());
    EXPECT_EQ(copyTransform, childCopy->QueryComponentTransform()->GetParent());
    // The sources keep their own links.
    EXPECT_EQ(parent->QueryComponentTransform(), rootTransform->GetParent());
    // The parent has not gained the copy as a second child.
    EXPECT_EQ(1, parent->QueryComponentTransform()->GetChildrenCount());
    ASSERT_EQ(1, rootTransform->GetChildrenCount());
    EXPECT_EQ(child, ChildObject(root, 0));
}

// The functor looks an identifier up in the table and gives its partner, so -20 becomes -40 and 4
// becomes 8. One that is not listed, such as -12, comes back unchanged, which is what keeps
// outside references alive. The null reference 0 stays 0.
TEST_F(CloneObjectTest, RemapFunctorChangesOnlyIslandIdentifiers)
{
    TempRemapTable remap = {{-20, -40}, {-10, -30}, {4, 8}};
    RemapFunctorTempRemapTable functor(remap);
    EXPECT_EQ(functor.GenerateInstanceID(-20, kNoTransferFlags), -40);
    EXPECT_EQ(functor.GenerateInstanceID(4, kNoTransferFlags), 8);
    EXPECT_EQ(functor.GenerateInstanceID(-12, kNoTransferFlags), -12);
    EXPECT_EQ(functor.GenerateInstanceID(0, kNoTransferFlags), 0);
}
}  // namespace
