// The typed component queries: arrays of the element type asked for, the search flags each form passes,
// list forms that replace the caller's contents in its own storage, and the typed creation and lookups.
#include <gtest/gtest.h>

#include "Runtime/Export/ScriptApi/AssetClasses.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using apitest::Listener;
using ListenerList = zx::List<zx::Ref<Listener>>;

class GenericQueryTest : public ScriptApiFixture
{
protected:
    // Owners of the found components, by game-object name.
    template<class Range>
    std::vector<std::string> Owners(Range& found)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < found.Count(); ++i)
            names.push_back(zx::ToUtf8(found[i]->get_gameObject()->get_name()));
        return names;
    }
    std::vector<std::string> Owners(zx::Ref<zx::Array<zx::Ref<Listener>>> found)
    {
        std::vector<std::string> names;
        for (zx::Ref<Listener>& listener : *found)
            names.push_back(zx::ToUtf8(listener->get_gameObject()->get_name()));
        return names;
    }
};

using Names = std::vector<std::string>;

TEST_F(GenericQueryTest, ArraysHaveTheAskedElementTypeAndInactiveObjectsAnswerOnlyWhenAskedTo)
{
    Velto::GameObject* root = MakeGameObject("Root", nullptr, false);
    Velto::GameObject* first = MakeGameObject("First", &root->GetTransform());
    Velto::GameObject* deep = MakeGameObject("Deep", &first->GetTransform());
    Velto::GameObject* second = MakeGameObject("Second", &root->GetTransform());
    for (Velto::GameObject* go : {root, root, deep, second, first})
        AddListener(go);
    AddScript(root, ApiTestClass("Marker"));
    zx::Ref<api::GameObject> handle = Handle<api::GameObject>(root);

    zx::Ref<zx::Array<zx::Ref<Listener>>> own = handle->GetComponents<Listener>();
    EXPECT_EQ(zx::ClassOf<Listener>(), own->GetClass()->m_ElementClass);
    EXPECT_EQ((Names{"Root", "Root"}), Owners(own));
    EXPECT_EQ(0, handle->GetComponentsInChildren<Listener>()->GetLength());
    EXPECT_EQ((Names{"Root", "Root", "First", "Deep", "Second"}), Owners(handle->GetComponentsInChildren<Listener>(true)));
    // A component's forms search its game object alike.
    zx::Ref<api::Component> transform = Handle<api::Component>(&root->GetTransform());
    EXPECT_EQ((Names{"Root", "Root"}), Owners(transform->GetComponents<Listener>()));
    EXPECT_EQ(0, transform->GetComponentsInChildren<Listener>()->GetLength());
    EXPECT_TRUE(handle->GetComponent<apitest::Listener>() != nullptr);
    EXPECT_TRUE(transform->GetComponent<api::Behaviour>() != nullptr);
    EXPECT_TRUE(Handle<api::GameObject>(deep)->GetComponent<apitest::Marker>().IsNull());
    root->SetSelfActive(true);
    EXPECT_EQ((Names{"Root", "Root", "First", "Deep", "Second"}), Owners(transform->GetComponentsInChildren<Listener>()));
    EXPECT_EQ("First", zx::ToUtf8(Handle<api::Component>(&first->GetTransform())->GetComponentInChildren<Listener>()->get_gameObject()->get_name()));
    EXPECT_EQ("Root", zx::ToUtf8(Handle<api::Component>(&deep->GetTransform())->GetComponentInParent<apitest::Marker>()->get_gameObject()->get_name()));
}

TEST_F(GenericQueryTest, ListFormsReplaceTheContentsInTheCallersStorage)
{
    Velto::GameObject* top = MakeGameObject("Top");
    Velto::GameObject* middle = MakeGameObject("Middle", &top->GetTransform());
    Velto::GameObject* bottom = MakeGameObject("Bottom", &middle->GetTransform());
    for (Velto::GameObject* go : {top, middle, bottom})
        AddListener(go);
    zx::Ref<ListenerList> results = zx::New<ListenerList>();
    for (int i = 0; i < 8; ++i)
        results->Add(nullptr);
    zx::ArrayBase* storage = results->_items.Get();

    Handle<api::GameObject>(top)->GetComponentsInChildren<Listener>(false, results);
    EXPECT_EQ((Names{"Top", "Middle", "Bottom"}), Owners(*results));
    EXPECT_EQ(storage, results->_items.Get());

    middle->SetSelfActive(false);
    // Upwards from the bottom: inactive objects are passed over, the walk goes on to the root.
    Handle<api::GameObject>(bottom)->GetComponentsInParent<Listener>(false, results);
    EXPECT_EQ((Names{"Top"}), Owners(*results));
    Handle<api::GameObject>(bottom)->GetComponentsInParent<Listener>(true, results);
    EXPECT_EQ((Names{"Bottom", "Middle", "Top"}), Owners(*results));
    Handle<api::Component>(&top->GetTransform())->GetComponents<Listener>(results);
    EXPECT_EQ((Names{"Top"}), Owners(*results));
    Handle<api::Component>(&top->GetTransform())->GetComponentsInChildren<Listener>(results);
    EXPECT_EQ((Names{"Top"}), Owners(*results));
    Handle<api::GameObject>(middle)->GetComponents<Listener>(results);
    EXPECT_EQ((Names{"Middle"}), Owners(*results));
    EXPECT_EQ(storage, results->_items.Get());
    EXPECT_EQ("System.ArgumentException: The results list cannot be null",
              ScriptExceptionOf([&] { Handle<api::GameObject>(top)->GetComponents<Listener>(zx::Ref<ListenerList>()); }));
}

TEST_F(GenericQueryTest, DetachedComponentsAndTypedCreationAndLookups)
{
    zx::Ref<api::Component> loose = Handle<api::Component>(Create<Transform>());
    EXPECT_EQ("VeltoEngine.VeltoException: The component is not attached to any game object!",
              ScriptExceptionOf([&] { loose->GetComponents<Listener>(); }));
    EXPECT_EQ("System.NullReferenceException: Object reference not set to an instance of an object.",
              ScriptExceptionOf([&] { loose->GetComponentsInChildren<Listener>(); }));

    zx::Ref<api::GameObject> go = Handle<api::GameObject>(MakeGameObject("Maker"));
    zx::Ref<Listener> added = go->AddComponent<Listener>();
    ASSERT_FALSE(added.IsNull());
    EXPECT_EQ(added.Get(), go->GetComponent<Listener>().Get());
    // A refused add: null after the logged refusal.
    LogCapture log;
    EXPECT_TRUE(go->AddComponent<api::Behaviour>().IsNull());
    EXPECT_EQ(1u, log.Count());
    zx::Ref<api::GameObject> found = api::Object::FindObjectOfType<api::GameObject>();
    EXPECT_FALSE(found.IsNull());
}
} // namespace
