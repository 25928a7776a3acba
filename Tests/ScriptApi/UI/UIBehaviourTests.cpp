// The base behaviour's two queries and the destroy helper.
#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "ScriptApi/UI/Utilities.h"
#include "Tests/ScriptApi/UI/UIFixture.h"

using namespace api::ui;

using UIBehaviourTest = UIFixture;

TEST_F(UIBehaviourTest, ActiveNeedsTheComponentEnabledAndItsObjectActive)
{
    zx::Ref<api::GameObject> go = NewObject("Events");
    zx::Ref<EventSystem> system = Add<EventSystem>(go);
    EXPECT_TRUE(system->IsActive());
    system->set_enabled(false);
    EXPECT_FALSE(system->IsActive());
    system->set_enabled(true);
    go->SetActive(false);
    EXPECT_FALSE(system->IsActive());
    EXPECT_FALSE(system->IsDestroyed());

    api::Object::DestroyImmediate(system);
    EXPECT_TRUE(system->IsDestroyed());
}

TEST_F(UIBehaviourTest, MiscDestroyDetachesAGameObjectThenDestroysIt)
{
    zx::Ref<api::GameObject> parent = NewObject("Parent");
    zx::Ref<api::GameObject> go = NewObject("Doomed", parent);
    Misc::Destroy(go);
    if (api::Application::get_isPlaying())
    {
        // Deferred: detached at once, gone after the frame.
        EXPECT_FALSE(go->get_transform()->get_parent());
        RunFrames(1);
    }
    EXPECT_FALSE(go);
    Misc::Destroy(go); // already destroyed: nothing
    Misc::DestroyImmediate(nullptr);
}
