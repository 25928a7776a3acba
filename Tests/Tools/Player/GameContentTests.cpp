// The game's Data folder (velto-data game) run in-process through the player's own start-up, one run per
// scene of the build list on a fresh home: what the settings and the scene hold once the scene is up, the
// prefabs the scene refers to, and that the first launch plays without an error.
#include "Tests/Tools/Player/PlayerHostFixture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Game/GameImage.h"
#include "Game/GameState.h"
#include "Game/Screens/IngameUI.h"
#include "Game/Play/Avatar.h"
#include "Game/Play/CameraCtrl.h"
#include "Game/Play/Scores.h"
#include "Game/Play/StartPlatform.h"
#include "Game/Generator.h"
#include "Game/Move.h"
#include "Game/Play/Music.h"
#include "Game/Screens/Skins.h"
#include "Game/Showroom.h"
#include "Game/SoftBody/QuavelMesh.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Settings/BuildSettings.h"
#include "Runtime/Misc/Settings/PlayerSettings.h"
#include "Runtime/Filters/ScriptApi/MeshClasses.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/DataBuilder/Game/GameAssets.h"
#include "Tools/DataBuilder/Game/GameData.h"
#include "WidgetKit/Widgets/UILabel.h"

namespace gamecontent
{
// What one run saw in its scene.
struct Seen
{
    bool looked = false;
    std::string sceneError;
    std::map<std::string, int> layers;
    std::vector<int> hitLayerCollides;
    float gravityY = 0, fixedStep = 0;
    std::set<std::string> axes;
    int orientation = -1;
    bool upsideDownAllowed = true;
    int buildLevels = 0;
    bool linearFog = false;
    std::set<std::string> sceneComponents;
    bool fpsEnabled = true;
    int musicSources = 0;
    // Per skin: name, layer, component classes in order, cube style, locks, hit child layer, UV cell.
    struct Skin
    {
        std::string name;
        int layer = -1;
        std::vector<std::string> components;
        bool cube = false, rotationLocked = false, xzLockedOnly = false;
        int hitLayer = -1;
        int uvCell = -1;
    };
    std::vector<Skin> skins;
    std::vector<float> levelDurations;
    std::vector<int> levelPriorities;
    std::set<std::string> platformPrefabs;
    float headStartWaitTime = 0, finishDelay = 0;
    std::vector<std::string> coinComponents, slowmoComponents;
};

// What a started game did, left without a tap.
struct Played
{
    bool started = false;
    float startedAt = 0;
    int mostPieces = 0;
    int donePieces = 0;
    float highestPiece = -100;
    float diedAfter = -1;
    float hazardAtDeath = 0;
    // Seconds from the death to the finish screen's showing; -1: it never showed.
    float finishAfterDeath = -1;
    int finalScore = -1;
    std::string finishScoreText, finishBestText;
};

Played& Play()
{
    static Played s_Played;
    return s_Played;
}

void WatchGame()
{
    Played& played = Play();
    if (!played.started && game::IngameUI::This && game::IngameUI::This->started)
    {
        played.started = true;
        played.startedAt = api::Time::get_time();
    }
    if (!played.started)
        return;
    if (played.diedAfter >= 0)
    {
        game::IngameUI& ui = *game::IngameUI::This;
        if (played.finishAfterDeath < 0 && ui.finished)
        {
            played.finishAfterDeath = api::Time::get_time() - played.startedAt - played.diedAfter;
            played.finishScoreText = zx::ToUtf8(ui.finishScores->mText);
            played.finishBestText = zx::ToUtf8(ui.highScores->mText);
        }
        return;
    }
    zx::Ref<game::Generator::Objects> generated = game::Generator::This->generated;
    played.mostPieces = std::max(played.mostPieces, generated->Count());
    int done = 0;
    for (int32_t i = 0; i < generated->Count(); ++i)
        if (zx::Ref<game::Move> move = game::Move::FindMove((*generated)[i]))
        {
            done += move->hasDone ? 1 : 0;
            played.highestPiece = std::max(played.highestPiece, move->get_transform()->get_position().y);
        }
    played.donePieces = std::max(played.donePieces, done);
    if (game::Avatar::This->get_isDead())
    {
        played.diedAfter = api::Time::get_time() - played.startedAt;
        played.hazardAtDeath = game::DeathSomething::This->get_transform()->get_position().y;
        played.finalScore = game::Scores::get_current();
    }
}

Seen& See()
{
    static Seen s_Seen;
    return s_Seen;
}

template <class T> T* FindOne()
{
    std::vector<Object*> found;
    Object::FindObjectsOfType(T::GetClassIDStatic(), &found, false);
    return found.empty() ? nullptr : static_cast<T*>(found.front());
}

// The class names of a game object's components in their order, script classes by their script name.
std::vector<std::string> ComponentClasses(const zx::Ref<api::GameObject>& handle)
{
    std::vector<std::string> classes;
    auto* native = dynamic_cast<Velto::GameObject*>(Object::IDToPointerThreadSafe(handle->GetInstanceID()));
    if (!native)
        return classes;
    for (int i = 0; i < native->GetComponentCount(); ++i)
    {
        Velto::Component* component = native->GetComponentPtrAtIndex(i);
        if (auto* behaviour = dynamic_cast<DuruZizezodov*>(component))
            classes.push_back(behaviour->GetScriptClassName());
        else
            classes.push_back(component ? component->GetClassName() : "?");
    }
    return classes;
}

void LookAtSkins(Seen& seen)
{
    for (int32_t i = 0; i < game::Skins::get_count(); ++i)
    {
        zx::Ref<api::GameObject> prefab = game::Skins::Get(i);
        Seen::Skin skin;
        skin.name = zx::ToUtf8(prefab->get_name());
        skin.layer = prefab->get_layer();
        skin.components = ComponentClasses(prefab);
        if (zx::Ref<game::QuavelMesh> body = prefab->GetComponent<game::QuavelMesh>())
        {
            skin.cube = body->m_Style == game::QuavelMesh::PhysicsStyle::Cube;
            skin.rotationLocked = body->m_LockRotationX && body->m_LockRotationY && body->m_LockRotationZ;
            skin.xzLockedOnly = body->m_LockTranslationX && !body->m_LockTranslationY && body->m_LockTranslationZ;
        }
        // The skin atlas region holding every UV; -1 when none does.
        zx::Ref<zx::Array<api::Vector2>> uvs = prefab->GetComponent<api::MeshFilter>()->get_sharedMesh()->get_uv();
        for (int region = 0; region < kGameSkinCount && skin.uvCell < 0 && uvs->GetLength() > 0; ++region)
        {
            const GameUVRect r = GameSkinRegion(region);
            bool inside = true;
            for (int32_t v = 0; v < uvs->GetLength(); ++v)
            {
                const api::Vector2 uv = uvs->Data()[v];
                inside = inside && uv.x >= r.x - 1e-4f && uv.x <= r.x + r.width + 1e-4f && uv.y >= r.y - 1e-4f &&
                         uv.y <= r.y + r.height + 1e-4f;
            }
            if (inside)
                skin.uvCell = region;
        }
        zx::Ref<api::Transform> root = prefab->get_transform();
        for (int32_t c = 0; c < root->get_childCount(); ++c)
            if (zx::ToUtf8(root->GetChild(c)->get_name()) == "HitCollider")
                skin.hitLayer = root->GetChild(c)->get_gameObject()->get_layer();
        seen.skins.push_back(skin);
    }
}

void LookAtGenerator(Seen& seen)
{
    zx::Ref<game::Generator::Levels> levels = game::Generator::This->difficulty;
    for (int32_t l = 0; l < levels->GetLength(); ++l)
    {
        seen.levelDurations.push_back((*levels)[l]->duration);
        seen.levelPriorities.push_back((*levels)[l]->priority);
        zx::Ref<zx::Array<zx::Ref<game::Generator::Set>>> sets = (*levels)[l]->sets;
        for (int32_t s = 0; s < sets->GetLength(); ++s)
            for (int32_t p = 0; p < (*sets)[s]->prefabs->GetLength(); ++p)
                seen.platformPrefabs.insert(zx::ToUtf8((*(*sets)[s]->prefabs)[p]->get_name()));
    }
}

void LookAtScene(Seen& seen)
{
    for (const char* name : {"Blob", "HitCollider", "UI", "ShareOverlay"})
        seen.layers[name] = StringToLayer(name);
    if (auto* physics = FindOne<PhysicsManager>())
    {
        seen.gravityY = physics->GetGravity().y;
        for (int layer : {0, kGameBlobLayer, kGameHitLayer, 5})
            seen.hitLayerCollides.push_back(physics->GetIgnoreLayerCollision(kGameHitLayer, layer) ? 0 : 1);
    }
    if (auto* time = FindOne<TimeManager>())
        seen.fixedStep = time->GetFixedDeltaTime();
    if (auto* input = FindOne<InputManager>())
        for (const InputAxis& axis : input->GetAxes())
            seen.axes.insert(axis.m_Name);
    if (auto* player = FindOne<PlayerSettings>())
    {
        seen.orientation = player->defaultScreenOrientation;
        seen.upsideDownAllowed = player->allowedAutorotateToPortraitUpsideDown;
    }
    if (auto* build = FindOne<BuildSettings>())
        seen.buildLevels = build->GetLevelCount();
    if (auto* render = FindOne<RenderSettings>())
        seen.linearFog = render->GetUseFog() && render->GetFogMode() == 1;
    std::vector<Object*> behaviours;
    Object::FindObjectsOfType(kDuruZizezodovClassID, &behaviours, false);
    for (Object* object : behaviours)
    {
        auto* behaviour = static_cast<DuruZizezodov*>(object);
        if (!behaviour->GetGameObjectPtr() || !behaviour->GetInstance())
            continue;
        const std::string name = behaviour->GetScriptClassName();
        seen.sceneComponents.insert(name);
        if (name == "HUDFPS")
            seen.fpsEnabled = behaviour->GetEnabled();
    }
    if (game::Music::This)
        seen.musicSources = int(bool(game::Music::This->avatar)) + int(bool(game::Music::This->commonSource)) +
                            int(bool(game::Music::This->music));
    if (!game::Skins::This || !game::Generator::This)
    {
        seen.sceneError = "no catalogue or generator in the scene";
        return;
    }
    LookAtSkins(seen);
    LookAtGenerator(seen);
    if (game::IngameUI::This)
    {
        seen.headStartWaitTime = game::IngameUI::This->headStartWaitTime;
        seen.finishDelay = game::IngameUI::This->finishDelay;
    }
    seen.coinComponents = ComponentClasses(game::Generator::This->collectable);
    seen.slowmoComponents = ComponentClasses(game::Generator::This->mutatorSlowmo);
}

class GameContentTest : public PlayerHostFixture, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        PlayerHostFixture::SetUp();
        m_GameData = m_GameBundle.Path() + "/Data";
        ASSERT_TRUE(BuildGameFolder(m_GameData));
        game::ResetGameStatics();
        See() = Seen();
        Play() = Played();
    }
    void TearDown() override
    {
        PlayerHostFixture::TearDown();
        game::ResetGameStatics();
        s_BehaviourUpdate = nullptr;
        s_Passes = 0;
    }
    void InstallHooks(ModuleHooks& hooks) override
    {
        s_BehaviourUpdate = hooks.playerLoop[kPlayerLoopHookBehaviourUpdate];
        hooks.playerLoop[kPlayerLoopHookBehaviourUpdate] = &WatchedBehaviourUpdate;
    }
    static void WatchedBehaviourUpdate()
    {
        if (s_BehaviourUpdate)
            s_BehaviourUpdate();
        // Past the level switch of --level and the scene's first frames.
        if (++s_Passes == 30)
        {
            See().looked = true;
            LookAtScene(See());
        }
        WatchGame();
    }

    static inline PlayerLoopCallback s_BehaviourUpdate = nullptr;
    static inline int s_Passes = 0;
    TemporaryFolder m_GameBundle;
    std::string m_GameData;
};

TEST_P(GameContentTest, TheSceneHoldsTheGameWithItsSettingsAndPrefabsAndPlaysItsFirstLaunch)
{
    LogCapture cap;
    std::vector<std::string> args = {"--data", m_GameData, "--frames", "240", "--size", "160x284"};
    if (GetParam() > 0)
        args.insert(args.end(), {"--level", std::to_string(GetParam())});
    ASSERT_EQ(0, Run(args)) << cap.All();
    const Seen& seen = See();
    ASSERT_TRUE(seen.looked);
    ASSERT_EQ(seen.sceneError, "");
    size_t problems = 0;
    for (const LogCapture::Entry& entry : cap.Entries())
        problems += entry.type == LogType_Error || entry.type == LogType_Exception || entry.type == LogType_Assert;
    EXPECT_EQ(problems, 0u) << cap.All();

    // Settings.
    EXPECT_EQ(seen.layers, (std::map<std::string, int>{{"Blob", kGameBlobLayer}, {"HitCollider", kGameHitLayer},
                                                         {"ShareOverlay", kGameShareOverlayLayer}, {"UI", 5}}));
    EXPECT_EQ(seen.hitLayerCollides, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_FLOAT_EQ(seen.gravityY, -20.0f);
    EXPECT_FLOAT_EQ(seen.fixedStep, 0.02f);
    EXPECT_EQ(seen.axes, (std::set<std::string>{"Horizontal", "Vertical", "Submit", "Cancel"}));
    EXPECT_EQ(seen.orientation, 0);
    EXPECT_FALSE(seen.upsideDownAllowed);
    EXPECT_EQ(seen.buildLevels, kGameSceneCount);

    // The scene.
    EXPECT_TRUE(seen.linearFog);
    for (const char* name : {"GameState", "EveryplayState", "Music", "Scores", "Showroom", "Skins", "CameraCtrl",
                             "Screenshot", "StartPlatform", "Generator", "DeathSomething", "BackgroundGenerator",
                             "WaterGenerator", "IngameUI", "HUDFPS", "UIRoot", "UICamera"})
        EXPECT_EQ(seen.sceneComponents.count(name), 1u) << name;
    EXPECT_FALSE(seen.fpsEnabled);
    EXPECT_EQ(seen.musicSources, 3);

    // The skins: one atlas cell each, the avatar's component order, on "Blob" with a "HitCollider" child.
    ASSERT_EQ(seen.skins.size(), size_t(kGameSkinCount));
    std::set<std::string> names;
    std::set<int> cells;
    for (const Seen::Skin& skin : seen.skins)
    {
        names.insert(skin.name);
        cells.insert(skin.uvCell);
        EXPECT_EQ(skin.layer, kGameBlobLayer) << skin.name;
        EXPECT_EQ(skin.components,
                  (std::vector<std::string>{"Transform", "MeshFilter", "MeshRenderer", "QuavelMesh", "Avatar"}))
            << skin.name;
        EXPECT_TRUE(skin.cube && skin.rotationLocked && skin.xzLockedOnly) << skin.name;
        EXPECT_EQ(skin.hitLayer, kGameHitLayer) << skin.name;
    }
    EXPECT_EQ(names.size(), size_t(kGameSkinCount));
    EXPECT_EQ(cells.size(), size_t(kGameSkinCount));
    EXPECT_EQ(cells.count(-1), 0u);
    for (size_t i = 0; i < seen.skins.size(); ++i)
        EXPECT_EQ(seen.skins[i].uvCell, int(i)) << seen.skins[i].name;

    // The screens' timing and the pickups' components.
    EXPECT_FLOAT_EQ(seen.headStartWaitTime, 3.0f);
    EXPECT_FLOAT_EQ(seen.finishDelay, 1.2f);
    EXPECT_EQ(seen.coinComponents, (std::vector<std::string>{"Transform", "Collectable", "SphereCollider"}));
    EXPECT_EQ(seen.slowmoComponents, (std::vector<std::string>{"Transform", "MutatorSlowmo", "SphereCollider"}));

    // The level table: windows of 15 to 40 seconds at priorities 0 to 5 over the platform prefabs.
    EXPECT_EQ(seen.levelDurations, (std::vector<float>{15, 20, 25, 30, 35, 40}));
    EXPECT_EQ(seen.levelPriorities, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_GE(seen.platformPrefabs.size(), 15u);
}

// Once the first skin is crafted, a tap on the field starts a game: the generator builds the column from the
// level table, each piece arriving in place above the last, the quavel, never tapped again, is taken by the
// rising hazard, and the finish screen follows.
TEST_P(GameContentTest, AStartedGameBuildsTheColumnAndTheHazardTakesTheIdleQuavel)
{
    LogCapture cap;
    // The crafting is over after about 5 s; the tap falls on the field below the row.
    const std::string controls = m_GameBundle.Path() + "/controls.txt";
    {
        std::ofstream file(controls);
        file << "400 tap 80 200\n";
    }
    std::vector<std::string> args = {"--data", m_GameData, "--frames", "1400", "--size", "160x284", "--script", controls};
    if (GetParam() > 0)
        args.insert(args.end(), {"--level", std::to_string(GetParam())});
    ASSERT_EQ(0, Run(args)) << cap.All();
    const Played& played = Play();
    ASSERT_TRUE(played.started);
    size_t problems = 0;
    for (const LogCapture::Entry& entry : cap.Entries())
        problems += entry.type == LogType_Error || entry.type == LogType_Exception || entry.type == LogType_Assert;
    EXPECT_EQ(problems, 0u) << cap.All();
    EXPECT_GE(played.mostPieces, 3);
    EXPECT_GE(played.donePieces, 2);
    EXPECT_GT(played.highestPiece, 2.0f);
    // The hazard climbs from 10 below and catches the idle quavel on the platform within 10 s.
    EXPECT_GT(played.diedAfter, 2.0f);
    EXPECT_LT(played.diedAfter, 10.0f);
    EXPECT_NEAR(played.finishAfterDeath, 1.2f, 0.2f);
    EXPECT_GE(played.finalScore, 0);
    // A first game's score is its best.
    EXPECT_EQ(played.finishScoreText, std::to_string(played.finalScore));
    EXPECT_EQ(played.finishBestText, std::to_string(played.finalScore));
}

INSTANTIATE_TEST_SUITE_P(EachScene, GameContentTest, ::testing::Values(0, 1, 2));

// The crafted quavel in a run: each frame's height, upward speed and contact count.
struct Flight
{
    struct Sample
    {
        float time, y, speed;
        int contacts;
    };
    std::vector<Sample> samples;
};

Flight& Fly()
{
    static Flight s_Flight;
    return s_Flight;
}

class GameJumpTest : public GameContentTest
{
protected:
    void SetUp() override
    {
        GameContentTest::SetUp();
        Fly() = Flight();
    }
    void InstallHooks(ModuleHooks& hooks) override
    {
        GameContentTest::InstallHooks(hooks);
        hooks.playerLoop[kPlayerLoopHookBehaviourUpdate] = &RecordedBehaviourUpdate;
    }
    static void RecordedBehaviourUpdate()
    {
        WatchedBehaviourUpdate();
        if (!Play().started || Play().diedAfter >= 0 || !game::Avatar::This)
            return;
        game::Avatar& avatar = *game::Avatar::This;
        const float speed = avatar.mesh->get_CentralPoint()->get_Body3D()->get_velocity().y;
        Fly().samples.push_back({api::Time::get_time() - Play().startedAt, avatar.get_transform()->get_position().y,
                                 speed, avatar.contactCnt});
    }
};

// The quavel crafted in the machine lands there while it is still hidden. Once it stands on the start
// platform in a run, a tap makes it jump and it lands again; a tap in the air does nothing.
TEST_P(GameJumpTest, ATapInARunJumpsTheGroundedQuavelAndATapInTheAirDoesNothing)
{
    LogCapture cap;
    // The start (frame 400), a jump off the start platform, and a tap in the air well before any landing;
    // the jelly settles from its landing's rebound before the last frame.
    const std::string controls = m_GameBundle.Path() + "/controls.txt";
    {
        std::ofstream file(controls);
        file << "400 tap 80 200\n412 tap 80 200\n424 tap 80 200\n";
    }
    std::vector<std::string> args = {"--data", m_GameData, "--frames", "600", "--size", "160x284", "--script", controls};
    ASSERT_EQ(0, Run(args)) << cap.All();
    const std::vector<Flight::Sample>& samples = Fly().samples;
    ASSERT_GT(samples.size(), 30u);
    std::string trace;
    for (const Flight::Sample& s : samples)
        trace += std::to_string(s.time) + " y " + std::to_string(s.y) + " v " + std::to_string(s.speed) + " c " +
                 std::to_string(s.contacts) + "\n";
    // Standing on the platform, its contacts counted, before the jump.
    EXPECT_GT(samples.front().contacts, 0) << trace;
    // A take-off shows as the upward speed leaping by more than half the jump's strength in one frame.
    std::vector<size_t> takeOffs;
    for (size_t i = 1; i < samples.size(); ++i)
        if (samples[i].speed - samples[i - 1].speed > 6.0f)
            takeOffs.push_back(i);
    ASSERT_EQ(takeOffs.size(), 1u) << trace;
    const Flight::Sample& ground = samples[takeOffs[0] - 1];
    float highest = ground.y;
    for (size_t i = takeOffs[0]; i < samples.size() && samples[i].time - ground.time <= 0.5f; ++i)
        highest = std::max(highest, samples[i].y);
    EXPECT_GT(highest - ground.y, 1.0f) << trace;
    // It lands again: touching, at rest, before the samples end.
    const Flight::Sample& last = samples.back();
    EXPECT_GT(last.contacts, 0) << trace;
    EXPECT_LT(std::fabs(last.speed), 0.5f) << trace;
    EXPECT_LT(last.y, highest - 0.5f) << trace;
}

INSTANTIATE_TEST_SUITE_P(FirstScene, GameJumpTest, ::testing::Values(0));
} // namespace gamecontent
