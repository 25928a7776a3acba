// The game's Data folder (velto-data game) run in-process through the player's own start-up, one run per
// scene of the build list on a fresh home: what the settings and the scene hold once the scene is up, the
// prefabs the scene refers to, and that the first launch plays without an error.
#include "Tests/Tools/Player/LevelRunFixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Game/GameImage.h"
#include "Game/GameInfo.h"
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
#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Settings/BuildSettings.h"
#include "Runtime/Misc/Settings/PlayerSettings.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/ScriptApi/MeshClasses.h"
#include "Runtime/Filters/ScriptApi/RendererClasses.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PictureCompare.h"
#include "Tests/Tools/Player/ScreenshotReader.h"
#include "Tools/DataBuilder/Game/GameAssets.h"
#include "Tools/DataBuilder/Game/GameData.h"
#include "WidgetKit/Interaction/UIButton.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UIWidget.h"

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
        // Vertices whose UV lies in the region's face half, on the front (normal toward -z) and elsewhere.
        int frontFace = 0, faceElsewhere = 0;
        // The red of the vertex colours: on the flat of the front face by grid point (x and y in eighths of
        // the cube), and the lowest anywhere else.
        std::map<std::pair<int, int>, float> frontRed;
        float lowestRedElsewhere = 1;
    };
    std::vector<Skin> skins;
    std::vector<float> levelDurations;
    std::vector<int> levelPriorities;
    std::set<std::string> platformPrefabs;
    // The double sliders: each child's name and its local x.
    std::map<std::string, std::map<std::string, float>> sliderHalves;
    // The scenery's flat strips by name: their triangles.
    std::map<std::string, std::vector<uint32_t>> stripTriangles;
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
    // The colours (thousandths of each channel) the generated pieces' own renderers draw with.
    std::set<std::array<int, 3>> pieceColours;
};

std::array<int, 3> Thousandths(const api::Color& c)
{
    return {int(std::lround(c.r * 1000)), int(std::lround(c.g * 1000)), int(std::lround(c.b * 1000))};
}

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
            if (zx::Ref<api::Renderer> renderer = move->GetComponent<api::Renderer>())
                played.pieceColours.insert(Thousandths(renderer->get_sharedMaterial()->get_color()));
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
        if (skin.uvCell >= 0)
        {
            const float faceFrom = GameSkinRegion(skin.uvCell).y + GameSkinRegion(skin.uvCell).height * 0.5f + 1e-4f;
            zx::Ref<zx::Array<api::Vector3>> normals =
                prefab->GetComponent<api::MeshFilter>()->get_sharedMesh()->get_normals();
            for (int32_t v = 0; v < uvs->GetLength() && v < normals->GetLength(); ++v)
                if (uvs->Data()[v].y > faceFrom)
                    ++(normals->Data()[v].z < -0.5f ? skin.frontFace : skin.faceElsewhere);
        }
        zx::Ref<api::Mesh> mesh = prefab->GetComponent<api::MeshFilter>()->get_sharedMesh();
        zx::Ref<zx::Array<api::Vector3>> points = mesh->get_vertices(), normals = mesh->get_normals();
        zx::Ref<zx::Array<api::Color>> colours = mesh->get_colors();
        for (int32_t v = 0; v < colours->GetLength() && v < points->GetLength() && v < normals->GetLength(); ++v)
        {
            const api::Vector3 p = points->Data()[v];
            if (normals->Data()[v].z < -0.999f)
                skin.frontRed[{int(std::lround(p.x * 8)), int(std::lround(p.y * 8))}] = colours->Data()[v].r;
            else
                skin.lowestRedElsewhere = std::min(skin.lowestRedElsewhere, colours->Data()[v].r);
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
            {
                zx::Ref<api::GameObject> prefab = (*(*sets)[s]->prefabs)[p];
                const std::string name = zx::ToUtf8(prefab->get_name());
                seen.platformPrefabs.insert(name);
                if (name.rfind("Double Sliders", 0) != 0)
                    continue;
                zx::Ref<api::Transform> root = prefab->get_transform();
                for (int32_t c = 0; c < root->get_childCount(); ++c)
                    seen.sliderHalves[name][zx::ToUtf8(root->GetChild(c)->get_name())] =
                        root->GetChild(c)->get_localPosition().x;
            }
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
    std::vector<Object*> meshes;
    Object::FindObjectsOfType(Mesh::GetClassIDStatic(), &meshes, false);
    for (Object* object : meshes)
    {
        const std::string name = object->GetName();
        if (name == "Background Strip" || name == "Water Strip" || name == "Backdrop Fill" || name == "Flat Quad")
            static_cast<Mesh*>(object)->GetTriangles(seen.stripTriangles[name]);
    }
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
    std::vector<std::string> args = {"--data", m_GameData, "--frames", "240", "--size", "160x284", "--skip-draw"};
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
        // One face, on the front: no other side maps the face half of the skin's region.
        EXPECT_GT(skin.frontFace, 0) << skin.name;
        EXPECT_EQ(skin.faceElsewhere, 0) << skin.name;
    }
    EXPECT_EQ(names.size(), size_t(kGameSkinCount));
    EXPECT_EQ(cells.size(), size_t(kGameSkinCount));
    EXPECT_EQ(cells.count(-1), 0u);
    for (size_t i = 0; i < seen.skins.size(); ++i)
        EXPECT_EQ(seen.skins[i].uvCell, int(i)) << seen.skins[i].name;
    // The Smiley's vertex colours draw its face: two dark eyes above the middle and a dark mouth below it,
    // the rest of the cube yellow (a red of 0.6 and more in any light, the dark below 0.2).
    const Seen::Skin& smiley = seen.skins[1];
    ASSERT_EQ(smiley.name, "Smiley");
    struct FacePoint
    {
        int x, y;  // eighths
        bool dark;
    };
    const FacePoint face[] = {
        {-2, 2, true},   {-1, 1, true},   {1, 1, true},   {2, 2, true},    // the eyes
        {0, 1, false},   {0, 2, false},   {-3, 1, false}, {3, 2, false},   // between and beside them
        {0, 3, false},   {1, 0, false},   {0, 0, false},                   // above, and the middle
        {-1, -1, true},  {0, -1, true},   {1, -1, true},                   // the mouth
        {-2, -1, false}, {2, -1, false},  {0, -2, false}, {0, -3, false},  // past its ends and below it
    };
    for (const FacePoint& point : face)
    {
        const auto found = smiley.frontRed.find({point.x, point.y});
        ASSERT_NE(found, smiley.frontRed.end()) << point.x << "," << point.y;
        if (point.dark)
            EXPECT_LT(found->second, 0.25f) << point.x << "," << point.y;
        else
            EXPECT_GT(found->second, 0.55f) << point.x << "," << point.y;
    }
    EXPECT_GT(smiley.lowestRedElsewhere, 0.55f);

    // The screens' timing and the pickups' components.
    EXPECT_FLOAT_EQ(seen.headStartWaitTime, 3.0f);
    EXPECT_FLOAT_EQ(seen.finishDelay, 1.2f);
    EXPECT_EQ(seen.coinComponents, (std::vector<std::string>{"Transform", "Collectable", "SphereCollider"}));
    EXPECT_EQ(seen.slowmoComponents, (std::vector<std::string>{"Transform", "MutatorSlowmo", "SphereCollider"}));

    // The level table: windows of 15 to 40 seconds at priorities 0 to 5 over the platform prefabs.
    EXPECT_EQ(seen.levelDurations, (std::vector<float>{15, 20, 25, 30, 35, 40}));
    EXPECT_EQ(seen.levelPriorities, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_GE(seen.platformPrefabs.size(), 15u);
    // The half the generator follows starts on the kind's own side, the other half across the column.
    EXPECT_EQ(seen.sliderHalves, (std::map<std::string, std::map<std::string, float>>{
                                     {"Double Sliders", {{"Piece", -5.0f}, {"Other Half", 5.0f}}},
                                     {"Double Sliders Rise", {{"Piece", 5.0f}, {"Other Half", -5.0f}}}}));

    // The scenery's strips are two triangles each over their four corners.
    const std::vector<uint32_t> quad = {0, 2, 1, 1, 2, 3};
    EXPECT_EQ(seen.stripTriangles, (std::map<std::string, std::vector<uint32_t>>{
                                       {"Background Strip", quad}, {"Water Strip", quad}, {"Backdrop Fill", quad},
                                       {"Flat Quad", quad}}));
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
    std::vector<std::string> args = {"--data", m_GameData, "--frames", "1400", "--size", "160x284", "--script", controls, "--skip-draw"};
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
    // The shared pieces wear this scene's platform colour, which no other scene's platforms share.
    const GameScenePalette& palette = kGameScenePalettes[size_t(GetParam())];
    const std::array<int, 3> own = Thousandths(api::Color(palette.platform[0], palette.platform[1], palette.platform[2], 1));
    EXPECT_EQ(played.pieceColours, (std::set<std::array<int, 3>>{own}));
    for (int other = 0; other < kGameSceneCount; ++other)
        if (other != GetParam())
        {
            const float(&rgb)[3] = kGameScenePalettes[size_t(other)].platform;
            EXPECT_NE(Thousandths(api::Color(rgb[0], rgb[1], rgb[2], 1)), own) << "scene " << other;
        }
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
    std::vector<std::string> args = {"--data", m_GameData, "--frames", "600", "--size", "160x284", "--script", controls, "--skip-draw"};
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

// The showroom's row at the start tap on a seeded home: the selected quavel's near neighbours, the placeholder
// and the avatar too far off to be seen, followed from the last menu frame through the first seconds of the run.
struct RowAtStart
{
    struct Entry
    {
        int id = 0;
        // Where it stood in the last menu frame, and where it was once the run had lasted about a second.
        api::Vector3 before, afterSecond;
        float highestY = -1e9f;
        // Seconds into the run when it was first seen gone; -1: never.
        float goneAfter = -1;
    };
    // Owned avatars in row order, then the placeholder's falling body.
    std::vector<Entry> entries;
    bool hadPlaceholder = false;
    // How far the start platform rose (a head start lifts it).
    float platformRise = 0;
    float platformY = 0;
};

RowAtStart& Row()
{
    static RowAtStart s_Row;
    return s_Row;
}

bool Alive(int id) { return id != 0 && Object::IDToPointerThreadSafe(id) != nullptr; }

// The avatar's own central point, which carries the soft body; the placeholder's body child.
zx::Ref<api::Transform> RowBody(const zx::Ref<api::GameObject>& entry)
{
    if (zx::Ref<game::Avatar> avatar = entry->GetComponent<game::Avatar>())
        return avatar->mesh->get_CentralPoint()->get_GameObject()->get_transform();
    return entry->GetComponentInChildren<api::Rigidbody>()->get_transform();
}

class GameRowStartTest : public GameContentTest
{
protected:
    void SetUp() override
    {
        GameContentTest::SetUp();
        Row() = RowAtStart();
        s_Objects.clear();
    }
    void TearDown() override
    {
        s_Objects.clear();
        GameContentTest::TearDown();
    }
    void InstallHooks(ModuleHooks& hooks) override
    {
        GameContentTest::InstallHooks(hooks);
        hooks.playerLoop[kPlayerLoopHookBehaviourUpdate] = &RowBehaviourUpdate;
    }
    static void RowBehaviourUpdate()
    {
        WatchedBehaviourUpdate();
        game::Showroom* showroom = game::Showroom::This.Get();
        if (!showroom || !game::IngameUI::This)
            return;
        RowAtStart& row = Row();
        if (!Play().started)
        {
            // The row as it stands in the menu, taken anew each frame until the start.
            row.entries.clear();
            s_Objects.clear();
            for (int32_t i = 0; i < showroom->availableAvatars->Count(); ++i)
                s_Objects.push_back((*showroom->availableAvatars)[i]);
            row.hadPlaceholder = showroom->spawnedHidden->Count() > 0;
            row.platformY = game::StartPlatform::This->get_transform()->get_position().y;
            if (row.hadPlaceholder)
                s_Objects.push_back((*showroom->spawnedHidden)[0]);
            for (const zx::Ref<api::GameObject>& object : s_Objects)
            {
                RowAtStart::Entry entry;
                entry.id = object->GetInstanceID();
                entry.before = RowBody(object)->get_position();
                row.entries.push_back(entry);
            }
            return;
        }
        const float into = api::Time::get_time() - Play().startedAt;
        row.platformRise =
            std::max(row.platformRise, game::StartPlatform::This->get_transform()->get_position().y - row.platformY);
        for (size_t i = 0; i < row.entries.size(); ++i)
        {
            RowAtStart::Entry& entry = row.entries[i];
            if (entry.goneAfter >= 0)
                continue;
            if (!Alive(entry.id))
            {
                entry.goneAfter = into;
                continue;
            }
            const api::Vector3 at = RowBody(s_Objects[i])->get_position();
            entry.highestY = std::max(entry.highestY, at.y);
            if (into <= 1.0f)
                entry.afterSecond = at;
        }
    }
    static inline std::vector<zx::Ref<api::GameObject>> s_Objects;
};

// Four owned skins, the first selected, and a placeholder for the fifth. At the start tap the two near
// neighbours are pushed off forward: within a second they have left their slots away from the view, and they
// never rise, not even with the platform when a head start lifts it; the fourth avatar is gone at once; the
// placeholder falls away and is gone three seconds later. The selected quavel stays in its place.
TEST_P(GameRowStartTest, TheStartTapPushesTheNeighboursOffDropsTheFarOneAndLetsThePlaceholderFall)
{
    LogCapture cap;
    {
        zx::Ref<game::GameInfo> save = zx::New<game::GameInfo>(zx::Str(m_Home.Path() + "/Documents"));
        zx::Ref<zx::Array<zx::Ref<zx::String>>> skins = zx::Array<zx::Ref<zx::String>>::New(4);
        const char* const names[] = {"Quavel", "Smiley", "Pyramid", "Capsule"};
        for (int32_t i = 0; i < 4; ++i)
            (*skins)[i] = zx::Str(names[i]);
        save->SetStrings(zx::Str("avlsk"), skins);
        save->SetInt(zx::Str("clkt"), 300);
        save->SetBool(zx::Str("rklm"), true);
        // A best of 20 and the coins make one head start on offer.
        save->SetInt(zx::Str("highscore"), 20);
        std::filesystem::create_directories(m_Home.Path() + "/Documents");
        save->Save();
    }
    const bool headStart = GetParam() == 1;
    // The start tap on the field below the row; with a head start, the offer's button half a second later.
    std::string script = "250 tap 160 300\n";
    if (headStart)
        script += "280 tap object Head Start\n";
    const std::string controls = WriteScript(script);
    std::vector<std::string> args = {"--data", m_GameData, "--frames", "520", "--size", "320x568", "--script", controls, "--skip-draw"};
    ASSERT_EQ(0, Run(args)) << cap.All();
    ASSERT_TRUE(Play().started) << cap.All();
    size_t problems = 0;
    for (const LogCapture::Entry& entry : cap.Entries())
        problems += entry.type == LogType_Error || entry.type == LogType_Exception || entry.type == LogType_Assert;
    EXPECT_EQ(problems, 0u) << cap.All();

    const RowAtStart& row = Row();
    if (headStart)
        EXPECT_GT(row.platformRise, 2.0f);
    else
        EXPECT_EQ(row.platformRise, 0.0f);
    ASSERT_TRUE(row.hadPlaceholder);
    ASSERT_EQ(row.entries.size(), 5u);
    // The selected quavel stays where it stood: held in x and z, it does not slide on the platform either.
    EXPECT_LT(row.entries[0].goneAfter, 0.0f);
    EXPECT_NEAR(row.entries[0].afterSecond.x, row.entries[0].before.x, 0.05f);
    EXPECT_NEAR(row.entries[0].afterSecond.z, row.entries[0].before.z, 0.05f);
    for (size_t i : {size_t(1), size_t(2)})
    {
        const RowAtStart::Entry& neighbour = row.entries[i];
        SCOPED_TRACE("neighbour " + std::to_string(i));
        // Forward (away from the view) off the platform, which ends one unit behind the row, in its own column.
        EXPECT_GT(neighbour.afterSecond.z - neighbour.before.z, 1.0f);
        EXPECT_NEAR(neighbour.afterSecond.x, neighbour.before.x, 0.5f);
        EXPECT_LT(neighbour.highestY, neighbour.before.y + 0.3f);
    }
    // Slot 3 is more than two slots away: gone in the start's own frame or the next.
    EXPECT_GE(row.entries[3].goneAfter, 0.0f);
    EXPECT_LT(row.entries[3].goneAfter, 0.05f);
    // The placeholder falls (pushed forward; without a head start, down) and is gone after its three seconds.
    const RowAtStart::Entry& placeholder = row.entries[4];
    EXPECT_GT(placeholder.afterSecond.z - placeholder.before.z, 0.3f);
    if (!headStart)
    {
        EXPECT_LT(placeholder.afterSecond.y, placeholder.before.y - 2.0f);
    }
    EXPECT_NEAR(placeholder.goneAfter, 3.0f, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(WithoutAndWithAHeadStart, GameRowStartTest, ::testing::Values(0, 1));

// The screens as a player sees them: each button of the menu, the running overlay and the finish screen, where
// its widget's corners fall on the screen, and whether the kit's ray at its centre finds it.
struct ScreenButton
{
    std::string name;
    bool active = false, visible = false, hit = false;
    float left = 0, bottom = 0, right = 0, top = 0;
};
struct ScreensSeen
{
    // Per screen ("menu", "running", "finish"), when it was fully shown.
    std::map<std::string, std::vector<ScreenButton>> screens;
    // The coin counter's rectangle, shown on every screen.
    std::map<std::string, ScreenButton> coins;
};

ScreensSeen& Screens()
{
    static ScreensSeen s_Screens;
    return s_Screens;
}

// The widget's rectangle in screen pixels, from its world corners through the camera that draws its layer.
ScreenButton WidgetRect(const zx::Ref<kit::UIWidget>& widget)
{
    ScreenButton box;
    box.name = zx::ToUtf8(widget->get_gameObject()->get_name());
    box.active = widget->get_gameObject()->get_activeInHierarchy();
    box.visible = box.active && widget->get_alpha() > 0.5f;
    zx::Ref<api::Camera> camera = kit::ZUDATools::FindCameraForLayer(widget->get_gameObject()->get_layer());
    zx::Ref<zx::Array<api::Vector3>> corners = widget->get_worldCorners();
    box.left = box.bottom = 1e9f;
    box.right = box.top = -1e9f;
    for (int32_t i = 0; i < corners->GetLength(); ++i)
    {
        const api::Vector3 p = camera->WorldToScreenPoint((*corners)[i]);
        box.left = std::min(box.left, p.x);
        box.right = std::max(box.right, p.x);
        box.bottom = std::min(box.bottom, p.y);
        box.top = std::max(box.top, p.y);
    }
    return box;
}

void LookAtButtons(const char* screen, const zx::Ref<api::GameObject>& root)
{
    // Only the coin counter's own rectangle counts, once per screen.
    if (Screens().screens.count(screen) == 0)
        Screens().coins[screen] = WidgetRect(game::IngameUI::This->collectables);
    std::vector<ScreenButton>& seen = Screens().screens[screen];
    zx::Ref<zx::Array<zx::Ref<kit::UIButton>>> buttons = root->GetComponentsInChildren<kit::UIButton>(true);
    for (int32_t i = 0; i < buttons->GetLength(); ++i)
    {
        zx::Ref<kit::UIButton> button = (*buttons)[i];
        ScreenButton box = WidgetRect(button->GetComponent<kit::UIWidget>());
        if (box.visible && button->get_isEnabled())
        {
            const api::Vector3 centre((box.left + box.right) / 2, (box.bottom + box.top) / 2, 0);
            box.hit = kit::UICamera::Raycast(centre) && kit::UICamera::hoveredObject == button->get_gameObject();
        }
        seen.push_back(box);
    }
}

class GameScreensTest : public GameContentTest
{
protected:
    void SetUp() override
    {
        GameContentTest::SetUp();
        Screens() = ScreensSeen();
        s_Shown = 0;
    }
    void InstallHooks(ModuleHooks& hooks) override
    {
        GameContentTest::InstallHooks(hooks);
        hooks.playerLoop[kPlayerLoopHookBehaviourUpdate] = &ScreensBehaviourUpdate;
    }
    // Each screen is looked at half a second after it began to show, its fade long over.
    static void ScreensBehaviourUpdate()
    {
        WatchedBehaviourUpdate();
        game::IngameUI* ui = game::IngameUI::This.Get();
        if (!ui)
            return;
        const char* screen = !ui->started ? (s_Passes > 420 ? "menu" : nullptr)
                             : ui->finished ? "finish"
                             : game::IngameUI::get_isRunning() ? "running"
                                                               : nullptr;
        if (!screen || Screens().screens.count(screen))
        {
            s_Shown = 0;
            return;
        }
        if (++s_Shown < 30)
            return;
        const zx::Ref<api::GameObject> roots[] = {ui->preStartUI, ui->runningUI, ui->finishUI};
        LookAtButtons(screen, roots[std::string(screen) == "menu" ? 0 : std::string(screen) == "running" ? 1 : 2]);
        // The unlock hint a death may bring shows with the finish screen.
        if (std::string(screen) == "finish" && ui->unlockQuavelHelp->get_activeInHierarchy())
            LookAtButtons(screen, ui->unlockQuavelHelp);
        s_Shown = 0;
    }
    static inline int s_Shown = 0;
};

// At 320 x 568 (the home scene) and at 640 x 1136 (the night scene, whose fresh home has the coins for a skin,
// so that the unlock hint comes with the finish screen) every button of the menu, the running overlay and the
// finish screen lies on the screen, those shown are where the kit's ray finds them, and no two shown buttons,
// nor a button and the coin counter, overlap.
TEST_P(GameScreensTest, EveryButtonOfTheScreensLiesOnThePortraitScreenAndAnswersATapThere)
{
    LogCapture cap;
    const bool large = GetParam() == 1;
    const std::string size = large ? "640x1136" : "320x568";
    const float width = large ? 640.0f : 320.0f, height = large ? 1136.0f : 568.0f;
    // The start tap on the field below the row, in the menu's last second; the idle quavel dies in the run.
    const std::string controls = m_GameBundle.Path() + "/controls.txt";
    {
        std::ofstream file(controls);
        file << "480 tap " << int(width / 2) << " " << int(height * 0.7f) << "\n";
    }
    std::vector<std::string> args = {"--data", m_GameData, "--frames", "1300", "--size", size, "--script", controls, "--skip-draw"};
    if (large)
        args.insert(args.end(), {"--level", "2"});
    ASSERT_EQ(0, Run(args)) << cap.All();
    const ScreensSeen& seen = Screens();
    std::map<std::string, std::set<std::string>> shown = {
        {"menu", {"Sound", "Music", "Leaderboards", "Levels", "No Ads", "Restore"}},
        {"running", {"Pause"}},
        {"finish", {"Home", "Restart", "Share", "Share Picture"}}};
    if (large)
        shown["finish"].insert({"Yes", "Later"});
    for (const auto& [screen, expected] : shown)
    {
        ASSERT_EQ(seen.screens.count(screen), 1u) << screen << " never showed\n" << cap.All();
        const std::vector<ScreenButton>& buttons = seen.screens.at(screen);
        std::set<std::string> tappable;
        std::vector<ScreenButton> visible = {seen.coins.at(screen)};
        // The edge buttons keep to their sides of the screen: the left ones in its left half, the right ones in
        // its right half, Restore across the middle.
        const std::map<std::string, int> sides = {{"Sound", -1}, {"Music", -1}, {"No Ads", -1}, {"Rate", -1},
                                                  {"Leaderboards", 1}, {"Levels", 1}, {"Pause", 1}, {"Restore", 0}};
        for (const ScreenButton& b : buttons)
        {
            EXPECT_TRUE(b.left >= 0 && b.bottom >= 0 && b.right <= width && b.top <= height)
                << screen << ": " << b.name << " spans (" << b.left << ", " << b.bottom << ") to (" << b.right << ", "
                << b.top << ")";
            if (const auto side = sides.find(b.name); side != sides.end()) {
                EXPECT_TRUE(side->second < 0   ? b.right <= width / 2.0f
                            : side->second > 0 ? b.left >= width / 2.0f
                                               : b.left < width / 2.0f && b.right > width / 2.0f)
                    << screen << ": " << b.name << " spans " << b.left << " to " << b.right << " across " << width;
            }
            if (b.hit)
                tappable.insert(b.name);
            if (b.visible)
                visible.push_back(b);
        }
        EXPECT_EQ(tappable, expected) << screen;
        for (size_t i = 0; i < visible.size(); ++i)
            for (size_t j = i + 1; j < visible.size(); ++j)
            {
                const ScreenButton &a = visible[i], &b = visible[j];
                EXPECT_FALSE(a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top)
                    << screen << ": " << a.name << " overlaps " << b.name;
            }
    }
    // The menu's hidden buttons lie on the screen too: the unlock prompt and Rate, which replaces the
    // purchases once the ads are off.
    std::set<std::string> menu;
    for (const ScreenButton& b : seen.screens.at("menu"))
        menu.insert(b.name);
    EXPECT_EQ(menu.count("Unlock") + menu.count("Rate"), 2u);
}

INSTANTIATE_TEST_SUITE_P(IPhone5AtOneAndTwoPixelsAPoint, GameScreensTest, ::testing::Values(0, 1));
// The menu's quavel close up from below and in front, as a jump shows it to the game's camera: a camera of the
// test's own, drawing the quavel's layer alone over grey, looks up at it once it stands in the menu.
class GameQuavelCloseUpTest : public GameContentTest
{
protected:
    static constexpr int kShotTick = 330, kSize = 128;
    void InstallHooks(ModuleHooks& hooks) override
    {
        GameContentTest::InstallHooks(hooks);
        hooks.playerLoop[kPlayerLoopHookBehaviourUpdate] = &CloseUpBehaviourUpdate;
    }
    static void CloseUpBehaviourUpdate()
    {
        WatchedBehaviourUpdate();
        if (s_Passes < kShotTick - 30 || !game::Avatar::This)
            return;
        zx::Ref<api::Camera> camera;
        if (Velto::GameObject* holder = FindGameObject("Close-up Camera"))
            camera = ScriptHandleOf(*holder)->GetComponent<api::Camera>();
        else
        {
            camera = zx::New<api::GameObject>(zx::Str("Close-up Camera"))->AddComponent<api::Camera>();
            camera->set_depth(100.0f);
            camera->set_clearFlags(api::CameraClearFlags::SolidColor);
            camera->set_backgroundColor(api::Color(0.5f, 0.5f, 0.5f, 1.0f));
            camera->set_cullingMask(1 << kGameBlobLayer);
            camera->set_fieldOfView(45.0f);
        }
        // Following the quavel as it settles or sways.
        const api::Vector3 quavel = game::Avatar::This->get_transform()->get_position();
        zx::Ref<api::Transform> eye = camera->get_transform();
        eye->set_position(api::Vector3(quavel.x, quavel.y - 1.4f, quavel.z - 1.6f));
        eye->LookAt(api::Vector3(quavel.x, quavel.y + 0.2f, quavel.z));
    }
};

TEST_P(GameQuavelCloseUpTest, TheMenusQuavelSeenFromBelowHasOneFaceOnItsFront)
{
    LogCapture cap;
    const std::string shot = m_GameBundle.Path() + "/quavel-below.png";
    {
        std::ofstream controls(m_GameBundle.Path() + "/controls.txt");
        controls << kShotTick << " screenshot " << shot << "\n";
    }
    const std::string size = std::to_string(kSize) + "x" + std::to_string(kSize);
    ASSERT_EQ(0, Run({"--data", m_GameData, "--frames", std::to_string(kShotTick + 2), "--size", size, "--script",
                      m_GameBundle.Path() + "/controls.txt", "--draw-shots-only"}))
        << cap.All();
    const picture::Image actual = ReadScreenshotPNG(shot);
    ASSERT_EQ(kSize, actual.width) << cap.All();
    const std::string reviewed = std::string(VELTO_SOURCE_DIR) + "/Tests/Tools/Player/Game/quavel-below.png";
    const picture::Image expected = ReadScreenshotPNG(reviewed);
    ASSERT_EQ(kSize, expected.width) << "no reviewed picture at " << reviewed;
    const picture::Result match = picture::Compare("quavel-below", expected, actual, 8, 0.01);
    EXPECT_TRUE(match.matches) << match.message;
}

INSTANTIATE_TEST_SUITE_P(FirstSkin, GameQuavelCloseUpTest, ::testing::Values(0));
} // namespace gamecontent
