// `VeltoEngine.GameObject` as scripts use it: creation, layer and tag rules, component queries and the
// searches in children and parents, messages.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Filters/Renderer.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using GameObjectRef = zx::Ref<api::GameObject>;

// Stands in for the light class, which the rendering subsystem brings.
class StandInLight : public Behaviour
{
public:
    typedef Behaviour Super;
    StandInLight(ObjectMemLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    static constexpr int GetClassIDStatic() { return kLightClassID; }
    int GetClassIDVirtualInternal() const override { return kLightClassID; }
};

class DerivedLight : public StandInLight
{
public:
    typedef StandInLight Super;
    static constexpr ClassIDTableEntry kClassEntry{kDerivedLightClassID, "DerivedLight", kLightClassID, false};
    DerivedLight(ObjectMemLabel label, ObjectCreationMode mode) : StandInLight(label, mode) {}
    static constexpr int GetClassIDStatic() { return kDerivedLightClassID; }
    int GetClassIDVirtualInternal() const override { return kDerivedLightClassID; }
};

class DerivedRenderer : public Renderer
{
public:
    typedef Renderer Super;
    static constexpr ClassIDTableEntry kClassEntry{kDerivedRendererClassID, "DerivedRenderer", kRendererClassID, false};
    DerivedRenderer(ObjectMemLabel label, ObjectCreationMode mode) : Renderer(label, mode) {}
    static constexpr int GetClassIDStatic() { return kDerivedRendererClassID; }
    int GetClassIDVirtualInternal() const override { return kDerivedRendererClassID; }
};

class GameObjectTest : public ScriptApiFixture
{
protected:
    void RegisterExtraClasses() override
    {
        ScriptApiFixture::RegisterExtraClasses();
        RecordStandIn<StandInLight>();
        RegisterInitializeClassCallback(kDerivedLightClassID, &RegisterClassWithSuper<DerivedLight>, nullptr, nullptr, nullptr);
        RegisterInitializeClassCallback(kDerivedRendererClassID, &RegisterClassWithSuper<DerivedRenderer>, nullptr, nullptr,
                                        nullptr);
    }
    zx::Ref<zx::SystemType> ListenerType() { return TypeOf(ApiTestClass("Listener")); }
    // The game object a found component sits on, by name ("null" for none).
    std::string OwnerOf(zx::Ref<api::Component> component)
    {
        return component == nullptr ? "null" : zx::ToUtf8(component->get_gameObject()->get_name());
    }
};

TEST_F(GameObjectTest, NewGameObjectsAreNamedWithATransformAndANullTypeListThrowsAfterCreation)
{
    GameObjectRef plain = zx::New<api::GameObject>();
    EXPECT_EQ("New Game Object", zx::ToUtf8(plain->get_name()));
    Velto::GameObject* native = static_cast<Velto::GameObject*>(Scripting::GetCachedPtrFromScriptingWrapper(plain.Get()));
    ASSERT_NE(nullptr, native);
    ASSERT_EQ(1, native->GetComponentCount());
    EXPECT_EQ(kTransformClassID, native->GetComponentClassIDAtIndex(0));
    EXPECT_TRUE(plain->get_activeSelf());

    auto types = zx::Array<zx::Ref<zx::SystemType>>::From({ListenerType()});
    GameObjectRef withTypes = zx::New<api::GameObject>(zx::Str("Typed"), types);
    EXPECT_EQ("Typed", OwnerOf(withTypes->GetComponent(ListenerType())));

    GameObjectRef half;
    EXPECT_EQ("System.NullReferenceException: Object reference not set to an instance of an object.", ScriptExceptionOf([&] {
                  half = zx::Ref<api::GameObject>(static_cast<api::GameObject*>(zx::Heap::AllocateObject(zx::ClassOf<api::GameObject>())));
                  half->Ctor(zx::Str("Half"), nullptr);
              }));
    EXPECT_TRUE(api::Object::op_Implicit(half)); // the object stays in the scene
    EXPECT_EQ("Half", zx::ToUtf8(half->get_name()));
}

TEST_F(GameObjectTest, OutOfRangeLayersAreRefusedWithALoggedErrorAndUndefinedTagsThrow)
{
    RegisterDefaultTagsAndLayerMasks();
    GameObjectRef go = Handle<api::GameObject>(MakeGameObject("Layered"));
    go->set_layer(5);
    for (int32_t bad : {32, -1})
    {
        LogCapture log;
        go->set_layer(bad);
        EXPECT_TRUE(log.Contains("A game object can only be in one layer. The layer needs to be in the range [0...31]"));
        EXPECT_EQ(5, go->get_layer());
    }
    EXPECT_EQ("VeltoEngine.VeltoException: Tag: Foo is not defined!", ScriptExceptionOf([&] { go->set_tag(zx::Str("Foo")); }));
    go->set_tag(zx::Str("Player"));
    EXPECT_EQ("Player", zx::ToUtf8(go->get_tag()));
    static_cast<Velto::GameObject*>(Scripting::GetCachedPtrFromScriptingWrapper(go.Get()))->SetTag(12345);
    EXPECT_EQ("VeltoEngine.VeltoException: GameObject has undefined tag!", ScriptExceptionOf([&] { go->get_tag(); }));
}

TEST_F(GameObjectTest, ComponentQueriesRefuseANullTypeAndShortcutsMatchByTheirRule)
{
    Velto::GameObject* native = MakeGameObject("Lamp");
    GameObjectRef go = Handle<api::GameObject>(native);
    EXPECT_EQ("System.ArgumentException: Type cannot be null.", ScriptExceptionOf([&] { go->GetComponent(nullptr); }));

    AddComponent<DerivedLight>(native);
    DerivedRenderer* renderer = AddComponent<DerivedRenderer>(native);
    EXPECT_TRUE(go->get_light() == nullptr); // exact class only
    ASSERT_FALSE(go->get_renderer() == nullptr); // derived classes too
    EXPECT_EQ(renderer->GetInstanceID(), go->get_renderer()->GetInstanceID());
    StandInLight* light = AddComponent<StandInLight>(native);
    EXPECT_EQ(light->GetInstanceID(), go->get_light()->GetInstanceID());
    EXPECT_TRUE(go->get_collider() == nullptr);
    EXPECT_EQ(native->QueryComponentTransform()->GetInstanceID(), go->get_transform()->GetInstanceID());
}

TEST_F(GameObjectTest, GetComponentInChildrenSearchesDepthFirstPreOrderSkippingInactiveObjects)
{
    Velto::GameObject* root = MakeGameObject("Root");
    Velto::GameObject* sleeping = MakeGameObject("Sleeping", &root->GetTransform(), false);
    Velto::GameObject* branch = MakeGameObject("Branch", &root->GetTransform());
    Velto::GameObject* leaf = MakeGameObject("Leaf", &branch->GetTransform());
    Velto::GameObject* later = MakeGameObject("Later", &root->GetTransform());
    for (Velto::GameObject* go : {sleeping, leaf, later})
        AddListener(go);

    EXPECT_EQ("Leaf", OwnerOf(Handle<api::GameObject>(root)->GetComponentInChildren(ListenerType())));
    AddListener(branch);
    EXPECT_EQ("Branch", OwnerOf(Handle<api::GameObject>(root)->GetComponentInChildren(ListenerType())));
    // An object that is not active in the hierarchy finds nothing, not even below it.
    EXPECT_EQ("null", OwnerOf(Handle<api::GameObject>(sleeping)->GetComponentInChildren(ListenerType())));
    // A component asks through its game object.
    EXPECT_EQ("Branch", OwnerOf(Handle<api::Component>(&root->GetTransform())->GetComponentInChildren(ListenerType())));
}

TEST_F(GameObjectTest, ComponentListsCoverChildrenAndFillAScriptList)
{
    Velto::GameObject* root = MakeGameObject("Root");
    Velto::GameObject* awake = MakeGameObject("Awake", &root->GetTransform());
    Velto::GameObject* sleeping = MakeGameObject("Sleeping", &root->GetTransform(), false);
    for (Velto::GameObject* go : {root, awake, sleeping})
        AddListener(go);
    GameObjectRef handle = Handle<api::GameObject>(root);
    EXPECT_EQ(2, handle->GetComponentsInChildren(ListenerType())->GetLength());
    zx::Ref<api::ComponentArray> all = handle->GetComponentsInChildren(ListenerType(), true);
    ASSERT_EQ(3, all->GetLength());
    EXPECT_EQ("Sleeping", OwnerOf((*all)[2]));

    auto results = zx::New<zx::List<zx::Ref<api::Component>>>();
    Handle<api::Component>(&root->GetTransform())->GetComponents(TypeOf(EngineClass("Component")), results);
    EXPECT_EQ(2, results->Count()); // the transform and the script of Root itself
    EXPECT_EQ("System.ArgumentException: The results list cannot be null", ScriptExceptionOf([&] {
                  Handle<api::Component>(&root->GetTransform())->GetComponents(ListenerType(), nullptr);
              }));
}

TEST_F(GameObjectTest, GetComponentInParentWalksPastInactiveAncestors)
{
    Velto::GameObject* top = MakeGameObject("Top");
    Velto::GameObject* middle = MakeGameObject("Middle", &top->GetTransform());
    Velto::GameObject* bottom = MakeGameObject("Bottom", &middle->GetTransform());
    AddListener(top);
    AddListener(middle);
    middle->SetSelfActive(false);
    // Bottom and Middle are inactive in the hierarchy; Middle's component is never looked at.
    EXPECT_EQ("Top", OwnerOf(Handle<api::GameObject>(bottom)->GetComponentInParent(ListenerType())));
    middle->SetSelfActive(true);
    EXPECT_EQ("Middle", OwnerOf(Handle<api::GameObject>(bottom)->GetComponentInParent(ListenerType())));
    EXPECT_EQ("null", OwnerOf(Handle<api::GameObject>(top)->GetComponentInParent(TypeOf(ApiTestClass("Marker")))));
}

TEST_F(GameObjectTest, SendMessageSkipsInactiveObjectsButReachesDisabledBehaviours)
{
    Velto::GameObject* go = MakeGameObject("Target");
    DuruZizezodov* script = AddListener(go);
    TakeCalls();
    GameObjectRef handle = Handle<api::GameObject>(go);

    go->SetSelfActive(false);
    TakeCalls();
    EXPECT_EQ("none", ScriptExceptionOf([&] { handle->SendMessage(zx::Str("Ping")); }));
    EXPECT_TRUE(TakeCalls().empty());

    go->SetSelfActive(true);
    script->SetEnabled(false);
    TakeCalls();
    handle->SendMessage(zx::Str("Ping"), api::SendMessageOptions::DontRequireReceiver);
    handle->SendMessage(zx::Str("Take"), zx::Box(2.5f), api::SendMessageOptions::RequireReceiver);
    handle->SendMessage(zx::Str("NoSuchMethod")); // dropped silently whatever the option
    EXPECT_EQ((std::vector<std::string>{"Target:Ping", "Target:Take 2.500000"}), TakeCalls());
}

TEST_F(GameObjectTest, MembersOfADestroyedGameObjectThrowAnEmptyNullReference)
{
    GameObjectRef go = Handle<api::GameObject>(MakeGameObject("Gone"));
    api::Object::DestroyImmediate(go);
    for (auto member : std::vector<std::function<void()>>{[&] { go->get_activeSelf(); }, [&] { go->set_isStatic(true); },
                                                          [&] { go->get_transform(); }, [&] { go->SetActive(true); }})
        EXPECT_EQ("System.NullReferenceException: ", ScriptExceptionOf(member));
}
} // namespace
