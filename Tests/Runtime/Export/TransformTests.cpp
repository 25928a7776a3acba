// `VeltoEngine.Transform`'s hierarchy as scripts use it: parent, children by index, the enumerator,
// parenting with world or local values kept, and the has-changed flag.
#include <gtest/gtest.h>

#include "Tests/Runtime/Export/ScriptApiFixture.h"

namespace
{
using TransformRef = zx::Ref<api::Transform>;

class TransformScriptTest : public ScriptApiFixture
{
protected:
    std::vector<std::string> ChildNames(TransformRef transform)
    {
        std::vector<std::string> names;
        zx::Ref<api::Transform::Enumerator> children = transform->GetEnumerator();
        while (children->MoveNext())
            names.push_back(zx::ToUtf8(zx::Cast<api::Transform>(children->GetCurrent())->get_gameObject()->get_name()));
        return names;
    }
};

TEST_F(TransformScriptTest, ChildrenByIndexAndTheParentOfEach)
{
    Velto::GameObject* root = MakeGameObject("Root");
    for (const char* name : {"A", "B", "C"})
        MakeGameObject(name, &root->GetTransform());
    TransformRef transform = Handle<api::Transform>(&root->GetTransform());
    EXPECT_EQ(3, transform->get_childCount());
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), ChildNames(transform));
    EXPECT_TRUE(api::Object::op_Equality(transform, transform->GetChild(1)->get_parent()));
    EXPECT_TRUE(transform->get_parent() == nullptr);
    for (int32_t bad : {-1, 3})
        EXPECT_EQ("VeltoEngine.VeltoException: Transform child out of bounds", ScriptExceptionOf([&] { transform->GetChild(bad); }));
}

TEST_F(TransformScriptTest, TheEnumeratorReadsTheCountAtEveryStep)
{
    Velto::GameObject* root = MakeGameObject("Root");
    MakeGameObject("A", &root->GetTransform());
    MakeGameObject("B", &root->GetTransform());
    TransformRef transform = Handle<api::Transform>(&root->GetTransform());
    zx::Ref<api::Transform::Enumerator> children = transform->GetEnumerator();
    EXPECT_EQ(-1, children->currentIndex);
    ASSERT_TRUE(children->MoveNext());
    MakeGameObject("Added", &root->GetTransform()); // lands behind the current index: visited
    std::vector<int32_t> visited{children->currentIndex};
    while (children->MoveNext())
        visited.push_back(children->currentIndex);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2}), visited);
}

TEST_F(TransformScriptTest, ParentingKeepsWorldOrLocalValuesAndADestroyedParentMeansNone)
{
    Velto::GameObject* parentObject = MakeGameObject("Parent");
    Transform& parent = parentObject->GetTransform();
    parent.SetLocalPosition(Vector3f(10, 0, 0));
    Velto::GameObject* childObject = MakeGameObject("Child");
    Transform& child = childObject->GetTransform();
    child.SetLocalPosition(Vector3f(1, 2, 3));
    TransformRef childHandle = Handle<api::Transform>(&child);
    TransformRef parentHandle = Handle<api::Transform>(&parent);

    childHandle->SetParent(parentHandle, false);
    EXPECT_EQ(Vector3f(1, 2, 3), child.GetLocalPosition());
    childHandle->SetParent(nullptr);
    EXPECT_EQ(Vector3f(11, 2, 3), child.GetPosition());
    childHandle->set_parentInternal(parentHandle); // world values stay
    EXPECT_EQ(Vector3f(11, 2, 3), child.GetPosition());
    EXPECT_EQ(Vector3f(1, 2, 3), child.GetLocalPosition());

    Velto::GameObject* doomed = MakeGameObject("Doomed");
    TransformRef doomedHandle = Handle<api::Transform>(&doomed->GetTransform());
    api::Object::DestroyImmediate(Handle(doomed));
    childHandle->SetParent(doomedHandle); // destroyed: becomes a root
    EXPECT_EQ(nullptr, child.GetParent());
    EXPECT_TRUE(childHandle->get_parent() == nullptr);
}

TEST_F(TransformScriptTest, HasChangedIsStoredAsGivenAndSetAgainByAMove)
{
    Velto::GameObject* go = MakeGameObject("Mover");
    TransformRef transform = Handle<api::Transform>(&go->GetTransform());
    transform->set_hasChanged(false);
    EXPECT_FALSE(transform->get_hasChanged());
    go->GetTransform().SetLocalPosition(Vector3f(0, 1, 0));
    EXPECT_TRUE(transform->get_hasChanged());
}

TEST_F(TransformScriptTest, SetAsFirstSiblingMovesToTheFront)
{
    Velto::GameObject* root = MakeGameObject("Root");
    MakeGameObject("A", &root->GetTransform());
    Velto::GameObject* b = MakeGameObject("B", &root->GetTransform());
    Handle<api::Transform>(&b->GetTransform())->SetAsFirstSibling();
    EXPECT_EQ((std::vector<std::string>{"B", "A"}), ChildNames(Handle<api::Transform>(&root->GetTransform())));
}
} // namespace
