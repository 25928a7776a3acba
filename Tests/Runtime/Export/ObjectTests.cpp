// `VeltoEngine.Object` as scripts use it: equality with destroyed objects, identity, text form, flags,
// names, instantiation and destroying.
#include <gtest/gtest.h>

#include "Platform/Zentrix/InternalCalls.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"

namespace
{
using ApiObject = api::Object;
using ObjectRef = zx::Ref<api::Object>;

class ObjectTest : public ScriptApiFixture
{
protected:
    ObjectRef WrapperOf(::Object* object) { return ObjectRef(static_cast<api::Object*>(Scripting::ScriptingWrapperFor(object))); }
    // A second wrapper carrying the same native object.
    ObjectRef SecondWrapperOf(::Object* object)
    {
        ScriptingObjectPtr wrapper = scripting_object_new(EngineClass("GameObject"));
        Scripting::SetInstanceIDOnScriptingWrapper(wrapper, object->GetInstanceID());
        Scripting::SetCachedPtrOnScriptingWrapper(wrapper, object);
        return ObjectRef(static_cast<api::Object*>(wrapper));
    }
};

TEST_F(ObjectTest, MembersResolveThroughTheirSignatures)
{
    EXPECT_EQ(zx::ResolveInternalCall("VeltoEngine.Object::get_name"), zx::ResolveInternalCall("VeltoEngine.Object::get_name()"));
    EXPECT_NE(nullptr, zx::ResolveInternalCall("VeltoEngine.Object::get_name()"));
}

TEST_F(ObjectTest, DestroyedObjectsEqualNullAndEachOtherButNeverALiveOne)
{
    ObjectRef live = WrapperOf(MakeGameObject("Live"));
    Velto::GameObject* a = MakeGameObject("A");
    Velto::GameObject* b = MakeGameObject("B");
    ObjectRef goneA = WrapperOf(a);
    ObjectRef goneB = WrapperOf(b);
    EXPECT_TRUE(ApiObject::op_Implicit(goneA));
    ApiObject::DestroyImmediate(goneA);
    ApiObject::DestroyImmediate(goneB);

    EXPECT_TRUE(ApiObject::op_Equality(goneA, nullptr));
    EXPECT_TRUE(goneA == nullptr); // script references use the same rule
    EXPECT_FALSE(ApiObject::op_Implicit(goneA));
    EXPECT_TRUE(ApiObject::op_Equality(goneA, goneB));
    EXPECT_FALSE(ApiObject::op_Equality(live, goneA));
    EXPECT_FALSE(ApiObject::op_Equality(goneA, live));
    EXPECT_TRUE(ApiObject::op_Inequality(live, nullptr));
    EXPECT_TRUE(ApiObject::op_Implicit(live));
    // A script behaviour made with `new` is an unconnected wrapper: null as well.
    EXPECT_TRUE(ApiObject::op_Equality(ObjectRef(static_cast<api::Object*>(scripting_object_new(GameClass("", "Spawner")))), nullptr));
}

TEST_F(ObjectTest, TwoWrappersOfOneObjectAreEqualWithEqualHashes)
{
    Velto::GameObject* go = MakeGameObject("Twin");
    ObjectRef first = WrapperOf(go);
    ObjectRef second = SecondWrapperOf(go);
    ASSERT_NE(first.Get(), second.Get());
    EXPECT_TRUE(ApiObject::op_Equality(first, second));
    EXPECT_TRUE(first->Equals(second));
    EXPECT_EQ(first->GetHashCode(), second->GetHashCode());
    EXPECT_EQ(go->GetInstanceID(), first->GetHashCode());
}

TEST_F(ObjectTest, EqualsWithANonEngineObjectIsTrueOnlyWhenDestroyed)
{
    ObjectRef live = WrapperOf(MakeGameObject("Live"));
    EXPECT_FALSE(live->Equals(zx::Str("text")));
    ApiObject::DestroyImmediate(live);
    EXPECT_TRUE(live->Equals(zx::Str("text")));
}

TEST_F(ObjectTest, ADestroyedWrapperKeepsItsIDPrintsNullAndThrowsOnMembers)
{
    Velto::GameObject* go = MakeGameObject("Player");
    const int id = go->GetInstanceID();
    ObjectRef player = WrapperOf(go);
    EXPECT_EQ("Player (VeltoEngine.GameObject)", zx::ToUtf8(player->ToString()));
    ApiObject::DestroyImmediate(player);
    EXPECT_EQ(id, player->GetInstanceID());
    EXPECT_EQ("null", zx::ToUtf8(player->ToString()));
    EXPECT_EQ("System.NullReferenceException: ", ScriptExceptionOf([&] { player->get_name(); }));
    EXPECT_EQ("System.NullReferenceException: ", ScriptExceptionOf([&] { player->set_hideFlags(api::HideFlags::DontSave); }));
    // Destroying, keeping or destroying again a dead object does nothing.
    EXPECT_EQ("none", ScriptExceptionOf([&] {
                  ApiObject::Destroy(player);
                  ApiObject::DestroyImmediate(player);
                  ApiObject::DontDestroyOnLoad(player);
              }));
}

TEST_F(ObjectTest, NamesAndHideFlagsReachTheNativeObject)
{
    Velto::GameObject* go = MakeGameObject("Old");
    ObjectRef wrapper = WrapperOf(go);
    wrapper->set_name(zx::Str("New"));
    EXPECT_STREQ("New", go->GetName());
    EXPECT_EQ("New", zx::ToUtf8(wrapper->get_name()));
    wrapper->set_name(nullptr);
    EXPECT_STREQ("", go->GetName());

    wrapper->set_hideFlags(api::HideFlags::HideAndDontSave);
    EXPECT_EQ(13, go->GetHideFlags());
    wrapper->set_hideFlags(static_cast<api::HideFlags>(16)); // only the four low bits are stored
    EXPECT_EQ(0, go->GetHideFlags());
}

TEST_F(ObjectTest, InstantiateRefusesANullReferenceAndClonesALiveObject)
{
    EXPECT_EQ("System.ArgumentException: The thing you want to instantiate is null.",
              ScriptExceptionOf([] { ApiObject::Instantiate(nullptr); }));
    Velto::GameObject* go = MakeGameObject("Hero");
    ObjectRef clone = ApiObject::Instantiate(WrapperOf(go));
    ASSERT_TRUE(ApiObject::op_Implicit(clone));
    EXPECT_EQ("Hero(Clone)", zx::ToUtf8(clone->get_name()));
    ObjectRef gone = WrapperOf(MakeGameObject("Gone"));
    ApiObject::DestroyImmediate(gone);
    EXPECT_EQ("System.NullReferenceException: ", ScriptExceptionOf([&] { ApiObject::Instantiate(gone); }));
}

TEST_F(ObjectTest, DestroyWithoutDelayDisablesBehavioursAtOnceAndWithADelayLeavesThem)
{
    Velto::GameObject* root = MakeGameObject("Root");
    Velto::GameObject* child = MakeGameObject("Child", &root->GetTransform());
    Velto::GameObject* grandchild = MakeGameObject("Grandchild", &child->GetTransform());
    DuruZizezodov* own = AddScript(root, GameClass("", "Spawner"));
    DuruZizezodov* childs = AddScript(child, GameClass("", "Spawner"));
    DuruZizezodov* grandchilds = AddScript(grandchild, GameClass("", "Spawner"));

    ApiObject::Destroy(WrapperOf(root), 2.0f);
    EXPECT_TRUE(own->GetEnabled());
    EXPECT_TRUE(childs->GetEnabled());

    ApiObject::Destroy(WrapperOf(root));
    EXPECT_FALSE(own->GetEnabled());
    EXPECT_FALSE(childs->GetEnabled());
    EXPECT_TRUE(grandchilds->GetEnabled());
    const int rootID = root->GetInstanceID();
    EXPECT_NE(nullptr, ::Object::IDToPointerNoThreadCheck(rootID)); // destroyed later, by the delayed call
    RunFrames(1);
    EXPECT_EQ(nullptr, ::Object::IDToPointerNoThreadCheck(rootID));
}

TEST_F(ObjectTest, FindObjectOfTypeGivesTheLowestInstanceIDOrNull)
{
    zx::Ref<zx::SystemType> transformType(zx::SystemType::For(EngineClass("Transform")));
    EXPECT_TRUE(ApiObject::FindObjectOfType(transformType).IsNull());
    Velto::GameObject* first = MakeGameObject("First");
    MakeGameObject("Second");
    ObjectRef found = ApiObject::FindObjectOfType(transformType);
    ASSERT_FALSE(found.IsNull());
    const int lowest = std::min(first->GetTransform().GetInstanceID(), found->GetInstanceID());
    EXPECT_EQ(lowest, found->GetInstanceID());
    EXPECT_EQ(2, ApiObject::FindObjectsOfType(transformType)->GetLength());
}
} // namespace
