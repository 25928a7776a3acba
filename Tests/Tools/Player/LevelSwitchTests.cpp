// Levels switched one after another by the player's control script, on a Data folder the data builder
// writes: each switch leaves only the new level's objects and the kept ones, and logs nothing wrong. The
// levels name prefabs of the shared assets; a prefab that the previous switch unloaded as unused is read
// again on demand while its level loads, as an asset beside the level's own objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Runtime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Misc/Player/LevelLoading.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/Player/PlayerHostFixture.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/ScriptData.h"

namespace levelswitch
{
// What the behaviours said, in order.
std::vector<std::string>& Said()
{
    static std::vector<std::string> s_Said;
    return s_Said;
}

// Asks for its game object to survive level changes, as a game's singletons do.
class Keeper : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<Keeper>& b) { b.Method<&Keeper::Awake>("Awake"); }
    void Awake() { api::Object::DontDestroyOnLoad(zx::Ref<api::Object>(get_gameObject())); }
};

// Names a prefab of the shared assets and says, once started, whether the reference came through.
class Holder : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<Holder>& b)
    {
        b.Field("prefab", &Holder::prefab).Public();
        b.Method<&Holder::Start>("Start");
    }
    void Start()
    {
        const std::string prefabName = prefab ? zx::ToUtf8(prefab->get_name()) : std::string("null");
        Said().push_back(zx::ToUtf8(get_gameObject()->get_name()) + " holds " + prefabName);
    }

    zx::Ref<api::GameObject> prefab;
};

void RegisterLevelSwitchClasses()
{
    zx::RegisterClass<Keeper, api::DuruZizezodov>(zx::kGameImageName, "LevelSwitch", "Keeper");
    zx::RegisterClass<Holder, api::DuruZizezodov>(zx::kGameImageName, "LevelSwitch", "Holder");
}
zx::ScriptImageRegistration s_LevelSwitchImage(zx::kGameImageName, &RegisterLevelSwitchClasses);

// Level 0 (the main data): "Start Object" and "Kept" (a keeper) with its child "Kept Child". Levels 1 and 2
// ("level0", "level1"): "First Object" and "Second Object", each holding its own prefab, "First Prop" and
// "Second Prop", which only that level names.
void DescribeLevelSwitchData(DataFileBuilder& builder)
{
    DescribeMainDataManagers(builder, "Level Switch",
                             {"Assets/Start.scene", "Assets/First.scene", "Assets/Second.scene"});
    DescribeBuiltinResources(builder);
    PreloadData* preload = recipe::Make<PreloadData>("");
    builder.AddObject("sharedassets0.assets", *preload, 1);
    MonoScript* keeperScript =
        AddScriptAsset(builder, "sharedassets0.assets", "Keeper", "LevelSwitch", zx::kGameImageName);
    MonoScript* holderScript =
        AddScriptAsset(builder, "sharedassets0.assets", "Holder", "LevelSwitch", zx::kGameImageName);
    preload->m_Assets.push_back(PPtr<Object>(keeperScript));
    preload->m_Assets.push_back(PPtr<Object>(holderScript));

    recipe::AddGameObject(builder, "mainData", "Start Object", nullptr);
    Transform* kept = recipe::AddGameObject(builder, "mainData", "Kept", nullptr);
    recipe::AddGameObject(builder, "mainData", "Kept Child", kept);
    AddScriptBehaviour(builder, "mainData", *kept, *keeperScript);

    const char* const levels[] = {"level0", "level1"};
    const char* const holders[] = {"First Object", "Second Object"};
    const char* const props[] = {"First Prop", "Second Prop"};
    for (int i = 0; i < 2; ++i)
    {
        Transform* prop = recipe::AddGameObject(builder, "sharedassets0.assets", props[i], nullptr);
        Transform* holderObject = recipe::AddGameObject(builder, levels[i], holders[i], nullptr);
        auto* holder = static_cast<Holder*>(AddScriptInstance(builder, levels[i], *holderObject, *holderScript, "level switch"));
        holder->prefab = zx::Ref<api::GameObject>(
            static_cast<api::GameObject*>(Scripting::ScriptingWrapperFor(&prop->GetGameObject())));
    }
}

// The scene's game objects (not the prefabs) as a behaviour-update pass finds them, sorted, each marked
// when it still carries the DontSave flag.
std::vector<std::string> SceneGameObjects()
{
    std::vector<Object*> all;
    Object::FindObjectsOfType(kGameObjectClassID, &all, false);
    std::vector<std::string> names;
    for (Object* object : all)
        if (!object->IsPersistent())
            names.push_back(std::string(object->GetName()) +
                            ((object->GetHideFlags() & kHideFlagsDontSave) != 0 ? " (DontSave)" : ""));
    std::sort(names.begin(), names.end());
    return names;
}

class LevelSwitchTest : public PlayerHostFixture
{
protected:
    void SetUp() override
    {
        PlayerHostFixture::SetUp();
        m_Levels = m_LevelBundle.Path() + "/Data";
        ASSERT_TRUE(BuildDataFolder(m_Levels, &DescribeLevelSwitchData));
        ForgetObservations();
    }

    void InstallHooks(ModuleHooks& hooks) override
    {
        Current() = this;
        m_BehaviourUpdate = hooks.playerLoop[kPlayerLoopHookBehaviourUpdate];
        hooks.playerLoop[kPlayerLoopHookBehaviourUpdate] = &WatchedBehaviourUpdate;
    }

    void ForgetObservations() override
    {
        Said().clear();
        m_Visits.clear();
    }

    void TearDown() override
    {
        PlayerHostFixture::TearDown();
        Current() = nullptr;
    }

    // Each stay in a level, in order: its index and the scene as its first pass finds it.
    struct Visit
    {
        int level;
        std::vector<std::string> scene;
    };
    std::vector<Visit> m_Visits;
    TemporaryFolder m_LevelBundle;
    std::string m_Levels;

private:
    static LevelSwitchTest*& Current()
    {
        static LevelSwitchTest* s_Current = nullptr;
        return s_Current;
    }

    static void WatchedBehaviourUpdate()
    {
        LevelSwitchTest& test = *Current();
        if (test.m_BehaviourUpdate)
            test.m_BehaviourUpdate();
        // A switch to the level already loaded is a new stay too: the objects are new.
        const int level = PlayerGetLoadedLevel();
        const std::vector<std::string> scene = SceneGameObjects();
        if (test.m_Visits.empty() || test.m_Visits.back().level != level || test.m_Visits.back().scene != scene)
            test.m_Visits.push_back({level, scene});
    }

    PlayerLoopCallback m_BehaviourUpdate = nullptr;
};

const std::vector<std::string> kStart = {"Kept", "Kept Child", "Start Object"};
const std::vector<std::string> kFirst = {"First Object", "Kept", "Kept Child"};
const std::vector<std::string> kSecond = {"Kept", "Kept Child", "Second Object"};

struct SwitchCase
{
    const char* name;
    const char* controls;
    std::vector<int> levels;
    std::vector<std::vector<std::string>> scenes;
    std::vector<std::string> said;
};
void PrintTo(const SwitchCase& sequence, std::ostream* out)
{
    *out << sequence.name;
}

class LevelSwitchSequenceTest : public LevelSwitchTest, public ::testing::WithParamInterface<SwitchCase>
{
};

TEST_P(LevelSwitchSequenceTest, EachSwitchLeavesTheNewLevelAndTheKeptObjectsAndLogsNoError)
{
    const SwitchCase& sequence = GetParam();
    LogCapture log;
    ASSERT_EQ(0, Run({"--data", m_Levels, "--frames", "14", "--size", "320x240", "--script",
                      WriteScript(sequence.controls)}))
        << log.All();
    size_t problems = 0;
    for (const LogCapture::Entry& entry : log.Entries())
        problems += entry.type == LogType_Error || entry.type == LogType_Exception || entry.type == LogType_Assert;
    EXPECT_EQ(0u, problems) << log.All();

    std::vector<int> levels;
    std::vector<std::vector<std::string>> scenes;
    for (const Visit& visit : m_Visits)
    {
        levels.push_back(visit.level);
        scenes.push_back(visit.scene);
    }
    EXPECT_EQ(sequence.levels, levels) << log.All();
    EXPECT_EQ(sequence.scenes, scenes) << log.All();
    // The prefab each level names is there when its holder starts, also when it was unloaded in between.
    EXPECT_EQ(sequence.said, Said()) << log.All();
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, LevelSwitchSequenceTest,
    ::testing::Values(
        // The second switch reads the second prop again: the first switch unloaded it as unused.
        SwitchCase{"FirstThenSecond", "3 level 1\n6 level 2\n", {0, 1, 2}, {kStart, kFirst, kSecond},
                   {"First Object holds First Prop", "Second Object holds Second Prop"}},
        // As the game rotates: the first level again, whose keeper keeps a second copy of its object.
        SwitchCase{"StartAgainThenFirstThenSecond",
                   "3 level 0\n6 level 1\n9 level 2\n",
                   {0, 0, 1, 2},
                   {kStart,
                    {"Kept", "Kept", "Kept Child", "Kept Child", "Start Object"},
                    {"First Object", "Kept", "Kept", "Kept Child", "Kept Child"},
                    {"Kept", "Kept", "Kept Child", "Kept Child", "Second Object"}},
                   {"First Object holds First Prop", "Second Object holds Second Prop"}},
        // Back to a level left before: its prop comes back too.
        SwitchCase{"SecondThenFirstThenSecond", "3 level 2\n6 level 1\n9 level 2\n", {0, 2, 1, 2},
                   {kStart, kSecond, kFirst, kSecond},
                   {"Second Object holds Second Prop", "First Object holds First Prop",
                    "Second Object holds Second Prop"}}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });
} // namespace levelswitch
