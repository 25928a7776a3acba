// The script behaviour and script asset classes: identity and the script's full class name.
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"

#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/DuruZizezodovComponentHost.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/MonoScriptManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
class ScriptClassesTest : public ObjectModelFixture
{
};

// Checks the class registration first, then that a behaviour reaches its script through a
// reference which can outlive the script.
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
    // The script goes first on purpose: the behaviour's reference must then resolve to null and
    // not to the destroyed object.
    DestroySingleObject(script);
    EXPECT_EQ(nullptr, behaviour->GetScript().Resolve());
    DestroySingleObject(behaviour);
}

// With the script host installed but no script manager running, a name that is no class finds no script:
// the component is refused with its error, nothing else happens.
TEST_F(ScriptClassesTest, AddingAComponentByAnUnknownNameWithoutAScriptManagerIsRefused)
{
    // The test depends on there being no script manager. If one were running, the name would be
    // looked up among its classes and a different path tested.
    ASSERT_EQ(nullptr, GetMonoManagerPtr());
    InstallDuruZizezodovComponentHost();
    Velto::GameObject* gameObject = Create<Velto::GameObject>();
    std::string error;
    EXPECT_EQ(nullptr, AddComponent(*gameObject, "NoSuchBehaviour", &error));
    EXPECT_EQ("Can't add component because class 'NoSuchBehaviour' doesn't exist!", error);
    // The refusal must leave the game object as it was, with no half-added component.
    EXPECT_EQ(0, gameObject->GetComponentCount());
    // Undoes the installation above, so that later tests do not start with the script host in
    // place.
    RemoveDuruZizezodovComponentHost();
    DestroySingleObject(gameObject);
}

// An empty namespace adds no leading dot, and the dots inside a namespace are kept: "Quavel.Core"
// and "GameState" give "Quavel.Core.GameState". The plain class name stays the same in both cases.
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

// The asset is written, read into a fresh object and compared, then its type tree is checked. The
// field list fixes names and order, so a change to the stored layout shows up here.
TEST_F(ScriptClassesTest, ScriptAssetStoresItsIdentityButNotTheTextAndEndsWithTheEditorFlag)
{
    MonoScript* script = Create<MonoScript>();
    script->SetName("Mover");
    script->SetScript("class Mover {}");
    script->SetExecutionOrder(-20);
    script->SetClassIdentity("Mover", "Game", "Assembly-CSharp.dll");
    script->SetIsEditorScript(true);
    std::vector<uint8_t> data;
    WriteObjectToVector(*script, &data);
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(1, data.back());  // no padding after the one-byte flag
    // Without the flag byte the size is a multiple of four, so the data before the flag ends on a
    // four-byte boundary.
    EXPECT_EQ(0u, (data.size() - 1) % 4);

    MonoScript* copy = Create<MonoScript>();
    ReadObjectFromVector(copy, data);
    EXPECT_STREQ("Mover", copy->GetName());
    EXPECT_EQ(-20, copy->GetExecutionOrder());
    EXPECT_EQ("Game.Mover", copy->GetScriptFullClassName());
    EXPECT_EQ("Assembly-CSharp.dll", copy->GetAssemblyName());
    EXPECT_TRUE(copy->IsEditorScript());
    // The source had the text "class Mover {}", but the copy has none, because the text is not
    // written.
    EXPECT_EQ("", copy->GetScript());

    TypeTree tree;
    GenerateTypeTree(*script, &tree);
    EXPECT_EQ("MonoScript", tree.m_TypeName);
    EXPECT_EQ(4, tree.m_Version);
    std::vector<std::string> fields;
    for (const TypeTree& child : tree.m_Children)
        fields.push_back(child.m_FieldName);
    // The order here is the order of the stored data: the name comes first and the editor flag
    // last, which agrees with the last byte checked above. There is no field for the script text.
    EXPECT_EQ((std::vector<std::string>{"m_Name", "m_ExecutionOrder", "m_PropertiesHash", "m_ClassName", "m_Namespace",
                                        "m_AssemblyName", "m_IsEditorScript"}),
              fields);
    DestroySingleObject(script);
    DestroySingleObject(copy);
}

TEST_F(ScriptClassesTest, TextAssetRoundTripsArbitraryBytesAndNamesNoScriptClass)
{
    TextAsset* text = Create<TextAsset>();
    // The length is given because the text contains a zero byte; without it the string would end
    // after the nine characters of the first line. The 17 bytes are the 16 written ones and the
    // literal's own closing zero. The byte 0xff is not valid in UTF-8, so the bytes must pass
    // through unchanged.
    const std::string bytes("line one\n\0\xff tail", 17);
    EXPECT_TRUE(text->SetScript(bytes, true));
    text->SetPathName("Assets/Levels/one.txt");
    std::vector<uint8_t> data;
    WriteObjectToVector(*text, &data);
    TextAsset* copy = Create<TextAsset>();
    ReadObjectFromVector(copy, data);
    EXPECT_EQ(bytes, copy->GetScript());
    EXPECT_EQ("Assets/Levels/one.txt", copy->GetPathName());
    // A plain text asset answers the class name query with an empty string; a script asset gives
    // its class.
    EXPECT_EQ("", copy->GetScriptClassName());
    DestroySingleObject(text);
    DestroySingleObject(copy);
}

// Two assets with the same class name are registered, and the first one found is destroyed. The
// lookup must then skip it and return the other.
TEST_F(ScriptClassesTest, RuntimeScriptLookupDropsDestroyedAssetsAndFindsALaterLiveOne)
{
    MonoScriptManager manager;
    MonoScript* gone = Create<MonoScript>();
    MonoScript* live = Create<MonoScript>();
    if (live->GetInstanceID() < gone->GetInstanceID())
        std::swap(gone, live);  // the destroyed asset must come first in the walk
    gone->SetClassIdentity("Player", "", "Assembly-CSharp.dll");
    live->SetClassIdentity("Player", "", "Assembly-CSharp.dll");
    manager.RegisterRuntimeScript(gone);
    manager.RegisterRuntimeScript(live);
    // Registering the same asset again adds nothing: three calls leave two entries.
    manager.RegisterRuntimeScript(live);
    EXPECT_EQ(2u, manager.GetRuntimeScripts().size());
    EXPECT_EQ(gone, manager.FindRuntimeScript("Player"));
    DestroySingleObject(gone);
    // This lookup meets the destroyed asset first, removes its entry and goes on to the live one.
    // The size is therefore checked after it, when one entry is left.
    EXPECT_EQ(live, manager.FindRuntimeScript("Player"));
    EXPECT_EQ(1u, manager.GetRuntimeScripts().size());
    // Names are compared with case, so "player" does not find "Player".
    EXPECT_EQ(nullptr, manager.FindRuntimeScript("player"));
    DestroySingleObject(live);
}

// Both colons stay when the namespace is empty, giving "Assembly-CSharp::Mover", so each part
// keeps its place in the ID.
TEST(ScriptClassIdTest, JoinsAssemblyNamespaceAndClassWithColons)
{
    EXPECT_EQ("Assembly-CSharp:Game:Mover", BuildScriptClassId("Assembly-CSharp", "Game", "Mover"));
    EXPECT_EQ("Assembly-CSharp::Mover", BuildScriptClassId("Assembly-CSharp", "", "Mover"));
}
}  // namespace
