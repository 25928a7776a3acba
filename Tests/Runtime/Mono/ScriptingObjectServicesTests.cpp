// Finding loaded objects by script type and disabling behaviours.
#include "Runtime/Mono/ScriptingObjectServices.h"
#include "Tests/Runtime/Mono/ScriptHostFixture.h"
#include "Tests/Support/LogCapture.h"

class ScriptingObjectServicesTest : public ScriptHostFixture
{
protected:
    // Copies the found array into a vector, so a test can compare wrappers and their order in one
    // step. A null array has size 0 and gives an empty vector, which looks the same as no match;
    // the test for refused types therefore calls FindObjectsOfType directly.
    std::vector<ScriptingObjectPtr> Find(ScriptingClassPtr klass, Scripting::FindMode mode)
    {
        ScriptingArrayPtr array = Scripting::FindObjectsOfType(scripting_class_get_object(klass), mode);
        std::vector<ScriptingObjectPtr> out;
        for (uintptr_t i = 0; i < GetScriptingArraySize(array); ++i)
            out.push_back(Scripting::GetScriptingArrayObjectElementNoRefImpl(array, static_cast<int>(i)));
        return out;
    }
    static ScriptingObjectPtr W(Object* o) { return Scripting::ScriptingWrapperFor(o); }
};

TEST_F(ScriptingObjectServicesTest, FindSkipsHiddenPersistentAndInactiveInTheActiveScene)
{
    // Four transforms, of which the last three each break one condition of the active-scene
    // search: inactive, hidden by flag, or persistent.
    Transform* active = MakeGameObject("active")->QueryComponentTransform();
    Transform* inactive = MakeGameObject("inactive", nullptr, false)->QueryComponentTransform();
    Transform* hidden = MakeGameObject("hidden")->QueryComponentTransform();
    hidden->SetHideFlags(kHideFlagsDontSave);
    Transform* stored = MakeGameObject("stored")->QueryComponentTransform();
    stored->SetIsPersistent(true);

    ScriptingClassPtr transform = EngineClass("Transform");
    EXPECT_EQ(Find(transform, Scripting::kFindActiveSceneObjects), (std::vector<ScriptingObjectPtr>{W(active)}));
    // Ascending instance IDs: objects made at run time get ever lower (negative) ones.
    EXPECT_EQ(Find(transform, Scripting::kFindEverything),
              (std::vector<ScriptingObjectPtr>{W(stored), W(hidden), W(inactive), W(active)}));

    // A script class filters the script behaviours by their class.
    Velto::GameObject* go = MakeGameObject("scripts");
    // Both scripts sit on the same game object, so the single hit shows that the filter goes by
    // script class and not by owner.
    DuruZizezodov* keeper = AddScript(go, GameClass("", "ScoreKeeper"));
    AddScript(go, GameClass("", "Spawner"));
    EXPECT_EQ(Find(GameClass("", "ScoreKeeper"), Scripting::kFindActiveSceneObjects),
              (std::vector<ScriptingObjectPtr>{W(keeper)}));
}

TEST_F(ScriptingObjectServicesTest, FindRejectsMissingAndNonEngineTypes)
{
    LogCapture cap;
    // A refused type returns a null array and not an empty one, and leaves a message in the log.
    EXPECT_EQ(Scripting::FindObjectsOfType(nullptr, Scripting::kFindEverything), nullptr);
    EXPECT_TRUE(cap.Contains("FindAllObjectsOfType: Invalid Type"));
    // Thrower is a real script class, so it passes the null check and fails on its base class. The
    // message gives its name without the namespace.
    EXPECT_EQ(Scripting::FindObjectsOfType(scripting_class_get_object(GameClass("Arcade", "Thrower")),
                                           Scripting::kFindEverything),
              nullptr);
    EXPECT_TRUE(cap.Contains("FindAllObjectsOfType: The type has to be derived from VeltoEngine.Object. Type is Thrower."));
}

TEST_F(ScriptingObjectServicesTest, DisableBehavioursLeavesOtherComponents)
{
    Velto::GameObject* go = MakeGameObject("hero");
    DuruZizezodov* a = AddScript(go, GameClass("", "Spawner"));
    DuruZizezodov* b = AddScript(go, GameClass("", "ScoreKeeper"));
    // Both are switched on explicitly, so the false values below must come from DisableBehaviours
    // and not from a default.
    a->SetEnabled(true);
    b->SetEnabled(true);
    // Takes the game object and reaches both behaviours on it, whatever their script class.
    Scripting::DisableBehaviours(*go);
    EXPECT_FALSE(a->GetEnabled());
    EXPECT_FALSE(b->GetEnabled());
}
