// The script behaviour and script asset classes: identity and the script's full class name.
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"

#include "Runtime/Mono/DuruZizezodov.h"

namespace
{
class ScriptClassesTest : public ObjectModelFixture
{
};

TEST_F(ScriptClassesTest, ScriptAssetAndBehaviourAreRegisteredUnderTheirBases)
{
    EXPECT_TRUE(Object::IsDerivedFromClassID(kMonoScriptClassID, kTextAssetClassID));
    EXPECT_TRUE(Object::IsDerivedFromClassID(kMonoScriptClassID, kNamedObjectClassID));
    EXPECT_TRUE(Object::IsDerivedFromClassID(kDuruZizezodovClassID, kBehaviourClassID));
    EXPECT_EQ(kMonoScriptClassID, Object::StringToClassID("MonoScript"));

    MonoScript* script = Create<MonoScript>();
    DuruZizezodov* behaviour = Create<DuruZizezodov>();
    behaviour->SetScriptReference(PPtr<MonoScript>(script));
    EXPECT_EQ(script, behaviour->GetScript().Resolve());
    EXPECT_TRUE(behaviour->GetEnabled());
    EXPECT_TRUE(script->ShouldIgnoreInGarbageDependencyTracking());
    EXPECT_EQ(0, script->GetExecutionOrder());
    DestroySingleObject(script);
    EXPECT_EQ(nullptr, behaviour->GetScript().Resolve());
    DestroySingleObject(behaviour);
}

TEST_F(ScriptClassesTest, FullClassNameJoinsANamespaceWithOneDot)
{
    MonoScript* script = Create<MonoScript>();
    struct Case
    {
        const char* nameSpace;
        const char* expected;
    };
    for (const Case& c : {Case{"", "GameState"}, Case{"Quavel.Core", "Quavel.Core.GameState"}})
    {
        script->SetClassIdentity("GameState", c.nameSpace, "Assembly-CSharp.dll");
        EXPECT_EQ(c.expected, script->GetScriptFullClassName());
        EXPECT_EQ("GameState", script->GetScriptClassName());
    }
    DestroySingleObject(script);
}
}  // namespace
