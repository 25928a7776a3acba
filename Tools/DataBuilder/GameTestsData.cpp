// The game's test level recipe.
#include "Tools/DataBuilder/GameTestsData.h"
#include "Tools/DataBuilder/GameSettingsData.h"

#include <algorithm>
#include <vector>

#include "Game/GameImage.h"
#include "Game/GameState.h"
#include "Game/Generator.h"
#include "Game/Screens/IngameUI.h"
#include "Game/Move.h"
#include "Game/Play/Avatar.h"
#include "Game/Play/CameraCtrl.h"
#include "Game/Play/Music.h"
#include "Game/Play/Pickups.h"
#include "Game/Play/Scores.h"
#include "Game/Play/PlatformMoves.h"
#include "Game/Play/StartPlatform.h"
#include "Game/Screens/Crafter.h"
#include "Game/Screens/Screenshot.h"
#include "Game/Screens/Skins.h"
#include "Game/Scenery/BackgroundGenerator.h"
#include "Game/Showroom.h"
#include "Game/SoftBody/QuavelMesh.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Math/MathUtility.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/Game/IngameScreensData.h"
#include "Tools/DataBuilder/KitButtonData.h"
#include "Tools/DataBuilder/KitTestData.h"
#include "Tools/DataBuilder/Game/GameRecipes.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/DataBuilder/ShaderData.h"
#include "Tools/SampleScripts/MiniLevelDriver.h"
#include "Tools/SampleScripts/Riser.h"
#include "Tools/SampleScripts/SampleScripts.h"
#include "Tools/SampleScripts/ShowroomLevelDriver.h"
#include "WidgetKit/Widgets/UIAtlas.h"
#include "WidgetKit/Widgets/UIFont.h"
#include "WidgetKit/Widgets/UILabel.h"

namespace
{
namespace gr = gamerecipe;

// The drop level: a camera looking at the box from the front, the box (a collider only, so that the picture
// shows the quavel alone), and the quavel above it.
struct QuavelLook
{
    // DescribeQuavelLook adds the mesh to the shared assets once. The levels only point at it, so
    // a change to it shows in each level that uses the look.
    Mesh* mesh = nullptr;
    Velto::Material* material = nullptr;
};

// The rounded cube and its orange material, shared by the levels.
QuavelLook DescribeQuavelLook(DataFileBuilder& builder)
{
    DescribeSampleShaders(builder, "sharedassets0.assets");
    QuavelLook look;
    look.mesh = recipe::Make<Mesh>("Rounded Cube");
    // ShowroomSkinMesh builds its copies with the same quad count, so the showroom's skins have
    // the shape of this cube.
    gr::BuildRoundedCubeMesh(*look.mesh, kQuavelDropQuads);
    builder.AddObject("sharedassets0.assets", *look.mesh);
    look.material = gr::FlatMaterial(builder, "Quavel", ColorRGBAf(1.0f, 0.5f, 0.1f, 1.0f));
    return look;
}

// Describes the level in order of camera, box and quavel. The soft body class is tested last, so
// when it is missing the objects stay in the level, without the body's settings, and the error is
// logged.
void DescribeQuavelDropLevel(DataFileBuilder& builder, MonoScript* quavelScript, const char* level, const QuavelLook& look)
{
    Mesh* mesh = look.mesh;
    Velto::Material* material = look.material;
    Transform* cameraObject = recipe::AddGameObject(builder, level, "Drop Camera", nullptr);
    // Nothing turns this camera, so it looks straight along z, from 6 units in front of the box at
    // the origin and 1.5 units up.
    cameraObject->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 1.5f, -6));
    Camera* camera = recipe::AddComponent<Camera>(builder, level, *cameraObject);
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    camera->SetFov(40.0f);

    Transform* box = recipe::AddGameObject(builder, level, "Box", nullptr);
    // The collider is 1 unit high and centred on its object, so lowering the object by half a unit
    // puts the top face exactly at kQuavelDropBoxTop.
    box->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, kQuavelDropBoxTop - 0.5f, 0));
    recipe::AddComponent<BoxCollider>(builder, level, *box)->SetSize(Vector3f(4, 1, 4));

    Transform* quavel = recipe::AddGameObject(builder, level, "Quavel", nullptr);
    // The extra 0.5 is half the height of a one-unit cube: the position is the cube's centre, so
    // its underside starts kQuavelDropHeight above the box's top.
    quavel->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, kQuavelDropBoxTop + kQuavelDropHeight + 0.5f, 0));
    recipe::AddComponent<MeshFilter>(builder, level, *quavel)->SetSharedMesh(mesh);
    MeshRenderer* renderer = recipe::AddComponent<MeshRenderer>(builder, level, *quavel);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Velto::Material>(material), 0);
    // The result is null when the script class cannot be found, hence the test before any field is
    // written.
    auto* body = gr::Instance<game::QuavelMesh>(AddScriptBehaviour(builder, level, *quavel, *quavelScript));
    if (body == nullptr)
    {
        ErrorString("The game's soft body class could not be found");
        return;
    }
    // Script fields hold script objects, so the native mesh goes in through its wrapper. It is the
    // same mesh the MeshFilter above was given.
    body->m_SourceMesh = zx::Ref<api::Mesh>(static_cast<api::Mesh*>(Scripting::ScriptingWrapperFor(mesh)));
    body->m_Stiffness = kQuavelDropStiffness;
    body->m_DampingRatio = kQuavelDropDamper;
    body->m_Drag = kQuavelDropDrag;
    // The default locks all three translations, which would hold the body in the air.
    body->m_LockTranslationY = false;
}

// The sound component over its three sources (avatar, common, music), each on an object of its own;
// every clip is the synthesized tone. The music is null when its class is missing.
struct LevelMusic
{
    game::Music* music = nullptr;
    // Set whether or not the music class exists. The mini level reuses it for the jump and landing
    // sounds, the screens level for the slow-motion pickup and the tap sounds.
    AudioClip* tone = nullptr;
};
// Runs once per level that has sound and adds a tone of its own to the shared assets each time. A
// missing music class is not reported here: the caller finds the null and logs it along with the
// other classes it needs.
LevelMusic DescribeLevelMusic(DataFileBuilder& builder, PreloadData& preload, const char* level)
{
    MonoScript* musicScript = gr::Script(builder, preload, "Music");
    AudioClip* tone = recipe::Make<AudioClip>("Mini Tone");
    tone->SetEncodedAudio(MakeSampleToneWav(), 20, AudioClip::kDecompressOnLoad, false);
    builder.AddObject("sharedassets0.assets", *tone);
    Transform* musicObject = recipe::AddGameObject(builder, level, "Music", nullptr);
    auto* music = gr::Instance<game::Music>(AddScriptBehaviour(builder, level, *musicObject, *musicScript));
    AudioSource* sources[3] = {};
    // The order is fixed by the assignments below: 0 becomes the avatar's source, 1 the common one
    // and 2 the music's.
    const char* const sourceNames[] = {"Avatar Sound", "Common Sound", "Theme"};
    for (int i = 0; i < 3; ++i)
    {
        Transform* holder = recipe::AddGameObject(builder, level, sourceNames[i], musicObject);
        sources[i] = recipe::AddComponent<AudioSource>(builder, level, *holder);
        // Otherwise a source could start by itself as the level loads, before the music component
        // decides what to play.
        sources[i]->SetPlayOnAwake(false);
    }
    // The three sources exist in the level either way; only the references to them need the class.
    if (music)
    {
        const zx::Ref<api::AudioClip> toneRef = gr::Ref<api::AudioClip>(tone);
        music->avatar = gr::Ref<api::AudioSource>(sources[0]);
        music->commonSource = gr::Ref<api::AudioSource>(sources[1]);
        music->music = gr::Ref<api::AudioSource>(sources[2]);
        music->intro = toneRef;
        music->mainTheme = toneRef;
        music->fadeInTime = 0.5f;
    }
    return {music, tone};
}

// The score counter and the frame-rate label, each referring to its label. The labels wait inactive
// under a holder, where no interface root draws them. Each is null when its class is missing.
std::pair<game::Scores*, game::HUDFPS*> DescribeLevelScores(DataFileBuilder& builder, PreloadData& preload, const char* level)
{
    MonoScript* scoresScript = gr::Script(builder, preload, "Scores");
    MonoScript* fpsScript = gr::Script(builder, preload, "HUDFPS");
    MonoScript* labelScript = AddScriptAsset(builder, "sharedassets0.assets", "UILabel", "", zx::kFirstpassImageName);
    // One parent for both labels, so deactivating this single object keeps the two of them
    // inactive in the hierarchy.
    Transform* labels = recipe::AddGameObject(builder, level, "Labels", nullptr);
    labels->GetGameObject().Deactivate(Velto::kNormalDeactivate);
    Transform* scoreLabel = recipe::AddGameObject(builder, level, "Score Label", labels);
    Transform* fpsLabel = recipe::AddGameObject(builder, level, "FPS Label", labels);
    auto* scoreText = gr::Instance<kit::UILabel>(AddScriptBehaviour(builder, level, *scoreLabel, *labelScript));
    auto* fpsText = gr::Instance<kit::UILabel>(AddScriptBehaviour(builder, level, *fpsLabel, *labelScript));
    Transform* scoresObject = recipe::AddGameObject(builder, level, "Scores", nullptr);
    auto* scores = gr::Instance<game::Scores>(AddScriptBehaviour(builder, level, *scoresObject, *scoresScript));
    // The frame-rate component shares the score counter's object, so the level gets one object
    // with two script components.
    auto* fps = gr::Instance<game::HUDFPS>(AddScriptBehaviour(builder, level, *scoresObject, *fpsScript));
    // The references can still end up null here, when the label class is the one missing. The mini
    // level therefore tests scores->label and fps->fpsLabel as well as the two components.
    if (scores && fps)
    {
        scores->label = zx::Ref<kit::UILabel>(scoreText);
        fps->fpsLabel = zx::Ref<kit::UILabel>(fpsText);
    }
    return {scores, fps};
}

// The mini level: the start platform, the quavel with its avatar on it, the hazard below, the camera rig
// above, the screen controller with the sample's driver that sets its run flags to running and hands taps
// to the avatar, and the showroom with the effect prefabs, which wait far below. Gives the parts later levels
// adjust.
struct MiniLevelParts
{
    // The three are set together or not at all: on failure DescribeMiniLevel returns this struct
    // with its nulls. Testing one of them is therefore enough, as the caller does with `follow`
    // before it uses the other two.
    Transform* rig = nullptr;
    game::CameraCtrl* follow = nullptr;
    game::DeathSomething* hazard = nullptr;
};
MiniLevelParts DescribeMiniLevel(DataFileBuilder& builder, PreloadData& preload, MonoScript* quavelScript,
                       MonoScript* showroomScript, const char* level, const QuavelLook& look)
{
    MonoScript* screenScript = gr::Script(builder, preload, "IngameUI");
    MonoScript* platformScript = gr::Script(builder, preload, "StartPlatform");
    MonoScript* avatarScript = gr::Script(builder, preload, "Avatar");
    MonoScript* cameraScript = gr::Script(builder, preload, "CameraCtrl");
    MonoScript* hazardScript = gr::Script(builder, preload, "DeathSomething");

    Transform* rig = recipe::AddGameObject(builder, level, "Mini Camera", nullptr);
    rig->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, kMiniCameraHeight, -7));
    // The angles are written in degrees and converted, because EulerToQuaternion takes radians: 8
    // degrees about the x axis are about 0.14.
    rig->SetLocalRotationOnCompareWithoutNotification(EulerToQuaternion(Vector3f(8.0f, 0, 0) * kDeg2Rad));
    rig->GetGameObject().SetTag(kMainCameraTag);
    Camera* camera = recipe::AddComponent<Camera>(builder, level, *rig);
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    camera->SetFov(40.0f);
    auto* follow = gr::Instance<game::CameraCtrl>(AddScriptBehaviour(builder, level, *rig, *cameraScript));
    recipe::AddComponent<AudioListener>(builder, level, *rig);

    // The music parts come from a helper that the screens level uses too. The tone is kept in a
    // variable because the avatar's sounds need it further down.
    const LevelMusic sound = DescribeLevelMusic(builder, preload, level);
    game::Music* music = sound.music;
    AudioClip* tone = sound.tone;

    Transform* hazardObject = recipe::AddGameObject(builder, level, "Hazard", nullptr);
    hazardObject->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, kMiniHazardStart, 0));
    auto* hazard = gr::Instance<game::DeathSomething>(AddScriptBehaviour(builder, level, *hazardObject, *hazardScript));

    auto [scores, fps] = DescribeLevelScores(builder, preload, level);

    Transform* screen = recipe::AddGameObject(builder, level, "IngameUI", nullptr);
    AddScriptBehaviour(builder, level, *screen, *screenScript);
    // The sample's stand-in for the screen controller's running state and its taps.
    MonoScript* driverScript = AddScriptAsset(builder, "sharedassets0.assets", sample::kMiniLevelDriverClass,
                                              sample::kSampleScriptNamespace, zx::kGameImageName);
    // gr::Script is handed the preload table, but AddScriptAsset is not, so the driver's script
    // has to be listed there by hand.
    preload.m_Assets.push_back(PPtr<Object>(driverScript));
    AddScriptBehaviour(builder, level, *screen, *driverScript);

    zx::Ref<game::AvatarSettings> effects = zx::New<game::AvatarSettings>();
    const char* const effectNames[] = {"death01", "death03", "death03_middle", "splash", "splash_middle", "tail"};
    // Runs parallel to effectNames: entry i of both belongs to one effect. A further effect needs
    // a name, a slot and a higher loop bound, or it is left out or lands in the wrong slot.
    zx::Ref<api::GameObject>* const effectSlots[] = {&effects->death01, &effects->death03, &effects->death03_middle,
                                                     &effects->splash,  &effects->splash_middle, &effects->tail};
    for (int i = 0; i < 6; ++i)
    {
        Transform* prefab = recipe::AddGameObject(builder, level, effectNames[i], nullptr);
        // These prefabs are ordinary objects of the level and not assets, so they are parked 100
        // units down, away from the play field.
        prefab->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, -100, 0));
        *effectSlots[i] = gr::Handle(*prefab);
    }
    // The quavel's renderer below gets a slot but no material. The look's material is handed over
    // through these settings, which go to the showroom.
    effects->material = gr::Ref<api::Material>(look.material);
    Transform* showroomObject = recipe::AddGameObject(builder, level, "Showroom", nullptr);
    auto* showroom = gr::Instance<game::Showroom>(AddScriptBehaviour(builder, level, *showroomObject, *showroomScript));

    Transform* platformObject = recipe::AddGameObject(builder, level, "Start Platform", nullptr);
    // The slab is 0.5 high, so a centre at -0.25 puts its top face at y = 0, which makes heights
    // in this level count from the platform's surface.
    platformObject->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, -0.25f, 0));
    platformObject->SetLocalScaleOnCompareWithoutNotification(Vector3f(3, 0.5f, 2));
    recipe::AddComponent<MeshFilter>(builder, level, *platformObject)->SetSharedMesh(look.mesh);
    MeshRenderer* platformRenderer = recipe::AddComponent<MeshRenderer>(builder, level, *platformObject);
    // A slot without a material: the platform's colour is given to the showroom as
    // platformMaterial instead.
    platformRenderer->SetMaterialCount(1);
    recipe::AddComponent<BoxCollider>(builder, level, *platformObject);
    auto* platform = gr::Instance<game::StartPlatform>(AddScriptBehaviour(builder, level, *platformObject, *platformScript));
    Transform* pivot = recipe::AddGameObject(builder, level, "Pivot", platformObject);
    // The pivot is a child of the scaled platform, so its local height is scaled too: 4 * 0.5 = 2
    // units above the platform's centre, which is y = 1.75 in the world. Changing the platform's
    // height moves the pivot.
    pivot->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 4, 0));

    // Component order: MeshFilter, MeshRenderer, QuavelMesh, Avatar.
    Transform* quavel = recipe::AddGameObject(builder, level, "Quavel", nullptr);
    quavel->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, kMiniQuavelStart, 0));
    // The filter, the body's set-up below and the platform use the same mesh asset, so the level
    // needs no further copy of the cube.
    recipe::AddComponent<MeshFilter>(builder, level, *quavel)->SetSharedMesh(look.mesh);
    MeshRenderer* renderer = recipe::AddComponent<MeshRenderer>(builder, level, *quavel);
    renderer->SetMaterialCount(1);
    auto* body = gr::Instance<game::QuavelMesh>(AddScriptBehaviour(builder, level, *quavel, *quavelScript));
    auto* avatar = gr::Instance<game::Avatar>(AddScriptBehaviour(builder, level, *quavel, *avatarScript));
    // One test covers the classes whose fields are filled below, and it stands ahead of the first
    // write through any of these pointers. On failure the objects described so far stay in the
    // level with their scripts' fields unfilled, and the empty result tells the caller to add
    // nothing more.
    if (!follow || !hazard || !showroom || !platform || !body || !avatar || !music || !scores || !fps ||
        !scores->label || !fps->fpsLabel)
    {
        ErrorString("The game's play classes could not be found");
        return {};
    }
    showroom->avatarSettings = effects;
    showroom->platformMaterial = gr::Ref<api::Material>(gr::FlatMaterial(builder, "Platform", ColorRGBAf(0.3f, 0.6f, 1.0f, 1.0f)));

    follow->blendSpeed = 1.0f;
    follow->maxOffsetFromAvatar = 5.0f;
    follow->maxOffsetFromAvatarWhenDead = 20.0f;
    follow->blendSpeedWhenDead = 1.0f;
    follow->headUpBlendSpeed = 2.0f;

    hazard->minDistance = 0.0f;
    hazard->maxDistance = 4.0f;
    // The lowest and the highest speed are the same value, which leaves no range between them and
    // makes the hazard's pace easy to predict in a test.
    hazard->minSpeed = kMiniHazardSpeed;
    hazard->maxSpeed = kMiniHazardSpeed;
    hazard->slowdownSpeed = 1.0f;

    platform->pivot = gr::Ref<api::Transform>(pivot);
    platform->moveUpTime = 1.0f;
    platform->startSpeed = 2.0f;
    platform->maxSpeed = 4.0f;
    platform->speedOver = 1.0f;
    platform->acceleration = 4.0f;
    platform->points = 10;

    // The showroom's skins go through the same call, so a change to the jumping set-up reaches
    // both kinds of quavel.
    gr::SetUpJumpingQuavel(*body, look.mesh);

    // The avatar and its soft body sit on the same object. The link is still made by hand here, as
    // the showroom's skins do it.
    avatar->mesh = zx::Ref<game::QuavelMesh>(body);
    avatar->strength = kMiniJumpStrength;
    avatar->height = 1.0f;
    avatar->jumpAttemptDelay = 0.15f;
    const zx::Ref<api::AudioClip> toneRef = gr::Ref<api::AudioClip>(tone);
    // One jump sound and two landing sounds, filled with the same tone, so the arrays have entries
    // to pick from without further clips.
    avatar->jumpSounds = game::Avatar::Clips::New(1);
    (*avatar->jumpSounds)[0] = toneRef;
    avatar->landingSounds = game::Avatar::Clips::New(2);
    (*avatar->landingSounds)[0] = (*avatar->landingSounds)[1] = toneRef;
    // Left empty: the death plays nothing, quietly.
    avatar->deathSounds = game::Avatar::Clips::New(0);

    return {rig, follow, hazard};
}

// ---- The generator level ----

// The generator's pieces, as prefabs in the shared assets: a root placed by the generator over one piece.
struct GeneratorPieceScripts
{
    // The order must stay Move, LinearMove, AngularMove, because DescribeGeneratorLevel fills the
    // struct by position, and a swap between fields of one type would compile without a warning.
    MonoScript* move = nullptr;
    MonoScript* linear = nullptr;
    MonoScript* angular = nullptr;
};

// A prefab root with its piece: a flat slab of the rounded cube at `offset` from the root, with a box
// collider, and a rigid body when it slides.
Transform* GeneratorPiece(DataFileBuilder& builder, const char* name, Vector3f offset, const QuavelLook& look,
                          bool slides, Transform** piece)
{
    const char* file = "sharedassets0.assets";
    // There are two results. The returned root is what a generator set lists and the generator
    // places; `piece` is the child below it, which the caller gives its move component and, for
    // the flap, a rotation.
    Transform* root = recipe::AddGameObject(builder, file, name, nullptr);
    *piece = recipe::AddGameObject(builder, file, "Piece", root);
    (*piece)->SetLocalPositionOnCompareWithoutNotification(offset);
    (*piece)->SetLocalScaleOnCompareWithoutNotification(Vector3f(kGeneratorPieceWidth, kGeneratorPieceHeight, 1.5f));
    recipe::AddComponent<MeshFilter>(builder, file, **piece)->SetSharedMesh(look.mesh);
    MeshRenderer* renderer = recipe::AddComponent<MeshRenderer>(builder, file, **piece);
    renderer->SetMaterialCount(1);
    recipe::AddComponent<BoxCollider>(builder, file, **piece);
    if (slides)
    {
        Rigidbody* body = recipe::AddComponent<Rigidbody>(builder, file, **piece);
        // A sliding piece moves under its script's control, so gravity must not pull it down on
        // the way.
        body->SetUseGravity(false);
        body->SetMass(50.0f);
        // No turning and no drifting off the column's plane; the vertical stays free for a rise.
        body->SetConstraints(8 | 112);
    }
    // The child's offset and scale stay relative to this root, which keeps its own unscaled
    // transform, so wherever the root is placed the piece starts at the same offset from it.
    return root;
}

void GeneratorPieceCommon(game::Move& move)
{
    // The same constant scales the slab's height in GeneratorPiece, so the height the script
    // reports matches the piece that is drawn and hit.
    move.height = kGeneratorPieceHeight;
    move.heightToNext = 0.4f;
    move.camHeight = 1.0f;
    move.points = 1;
}

// T is Move or a class derived from it, since the result goes to GeneratorPieceCommon as a Move.
// When the class is missing the result is null, and the callers then skip the settings of their
// own.
template <class T> T* GeneratorPieceMove(DataFileBuilder& builder, Transform& piece, MonoScript& script)
{
    // The component goes on the child piece and not on the root, which is why CheckGeneratorTable
    // has to search a prefab's children for it.
    T* move = gr::Instance<T>(AddScriptBehaviour(builder, "sharedassets0.assets", piece, script));
    if (move)
        GeneratorPieceCommon(*move);
    return move;
}

// The capture camera with the share capture on it, and the overlay camera drawing the score quad of its own
// layer, far off to the side where no other camera looks.
game::Screenshot* DescribeGeneratorCapture(DataFileBuilder& builder, PreloadData& preload, const char* level,
                                           const QuavelLook& look, Transform& rig)
{
    MonoScript* screenshotScript = gr::Script(builder, preload, "Screenshot");
    Transform* overlayObject = recipe::AddGameObject(builder, level, "Overlay Camera", nullptr);
    // The quad below has the same x of 1000 and stands at z = 0, so it is 5 units in front of this
    // camera.
    overlayObject->SetLocalPositionOnCompareWithoutNotification(Vector3f(1000, 0, -5));
    Camera* overlay = recipe::AddComponent<Camera>(builder, level, *overlayObject);
    // Only the depth is cleared, so colours already in the target stay and the quad is drawn over
    // them.
    overlay->SetClearFlags(Camera::kDepthOnly);
    // Here the overlay's layer alone is visible, and the capture camera below masks out exactly
    // that layer. The two masks are complements, so both must follow a change of the layer.
    overlay->SetCullingMask(1u << kGeneratorOverlayLayer);
    // Before the capture camera: its finished frame switches the overlay off.
    overlay->SetDepth(-2.0f);
    overlay->SetFov(40.0f);
    Transform* quad = recipe::AddGameObject(builder, level, "Score Quad", nullptr);
    quad->GetGameObject().SetLayer(kGeneratorOverlayLayer);
    // At a distance of 5 with a 40 degree field of view, the camera sees about 1.82 units up and
    // down (5 * tan 20). The quad reaches from -1.55 to -1.25 and so lies just inside the lower
    // edge of the picture.
    quad->SetLocalPositionOnCompareWithoutNotification(Vector3f(1000, -1.4f, 0));
    quad->SetLocalScaleOnCompareWithoutNotification(Vector3f(1.2f, 0.3f, 0.1f));
    recipe::AddComponent<MeshFilter>(builder, level, *quad)->SetSharedMesh(look.mesh);
    MeshRenderer* quadRenderer = recipe::AddComponent<MeshRenderer>(builder, level, *quad);
    quadRenderer->SetMaterialCount(1);
    quadRenderer->SetMaterial(PPtr<Velto::Material>(gr::FlatMaterial(builder, "Score", ColorRGBAf(1, 1, 1, 1))), 0);

    // On the rig, further back: the column around the camera target.
    Transform* captureObject = recipe::AddGameObject(builder, level, "Capture Camera", &rig);
    captureObject->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 0, -6));
    Camera* capture = recipe::AddComponent<Camera>(builder, level, *captureObject);
    capture->SetClearFlags(Camera::kSolidColor);
    capture->SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.15f, 1));
    capture->SetCullingMask(~(1u << kGeneratorOverlayLayer));
    // Higher than the overlay's -2, so this camera renders after the overlay camera.
    capture->SetDepth(-1.0f);
    capture->SetFov(40.0f);
    auto* shot = gr::Instance<game::Screenshot>(AddScriptBehaviour(builder, level, *captureObject, *screenshotScript));
    // The two cameras and the quad are already in the level at this point. The null travels on in
    // GeneratorLevelParts, where the screens level tests it.
    if (!shot)
        return nullptr;
    shot->uiCamera = gr::Ref<api::Camera>(overlay);
    // Two separate targets of the same size, so the capture can hold two pictures at once.
    shot->rt1 = gr::Ref<api::RenderTexture>(gr::CaptureTarget(builder, "Capture 1", kGeneratorCaptureWidth, kGeneratorCaptureHeight));
    shot->rt2 = gr::Ref<api::RenderTexture>(gr::CaptureTarget(builder, "Capture 2", kGeneratorCaptureWidth, kGeneratorCaptureHeight));
    // A plain white material for this level. The screens level replaces it with the one its finish
    // screen shows.
    shot->material = gr::Ref<api::Material>(gr::FlatMaterial(builder, "Share", ColorRGBAf(1, 1, 1, 1)));
    return shot;
}

// The generator and the share capture of the generator level.
struct GeneratorLevelParts
{
    game::Generator* generator = nullptr;
    // Can be null while the generator is set, when only the capture's class is missing, so the two
    // need separate tests.
    game::Screenshot* shot = nullptr;
};
GeneratorLevelParts DescribeGeneratorLevel(DataFileBuilder& builder, PreloadData& preload, const char* level,
                                           const QuavelLook& look, Transform& rig)
{
    GeneratorPieceScripts scripts{gr::Script(builder, preload, "Move"), gr::Script(builder, preload, "LinearMove"),
                                  gr::Script(builder, preload, "AngularMove")};
    MonoScript* generatorScript = gr::Script(builder, preload, "Generator");
    // Overwritten by each GeneratorPiece call below: it refers to the latest prefab's child, and a
    // piece must get its move and rotation before the next prefab is made.
    Transform* piece = nullptr;

    Transform* still = GeneratorPiece(builder, "Static", Vector3f(0, 0, 0), look, false, &piece);
    if (game::Move* move = GeneratorPieceMove<game::Move>(builder, *piece, *scripts.move))
        move->hasDone = move->hasClosed = true; // in place from the start

    Transform* sliders[2] = {};
    const char* sliderNames[2] = {"Slider Left", "Slider Right"};
    for (int side = 0; side < 2; ++side)
    {
        // The left slider starts 5 units to the left of its root and the right one 5 units to the
        // right, so the two come in from opposite sides.
        sliders[side] = GeneratorPiece(builder, sliderNames[side], Vector3f(side == 0 ? -5.0f : 5.0f, 0, 0), look, true, &piece);
        if (game::LinearMove* move = GeneratorPieceMove<game::LinearMove>(builder, *piece, *scripts.linear))
        {
            move->speed = 3.0f;
            move->allowNormalizedDoneDistance = true;
            // The right slider may not follow the left one directly.
            if (side == 0)
            {
                // The entry is the other prefab's name as text. Taking both from sliderNames keeps
                // the rule and the prefab's name equal, while a name typed twice could drift apart
                // and the rule would no longer match.
                move->forbidden = zx::Array<zx::Ref<zx::String>>::New(1);
                (*move->forbidden)[0] = zx::Str(sliderNames[1]);
            }
        }
    }
    // Starts 4 units to the right, so it slides in as the others do, and the settings below add a
    // rise of 1.5 units.
    Transform* riser = GeneratorPiece(builder, "Slider Rise", Vector3f(4, 0, 0), look, true, &piece);
    if (game::LinearMove* move = GeneratorPieceMove<game::LinearMove>(builder, *piece, *scripts.linear))
    {
        move->speed = 3.0f;
        move->moveUpDistance = 1.5f;
        move->upSpeed = 2.0f;
        move->heightToNextWhenMoveUp = 1.5f;
        move->delayToNextWhenMoveUp = 0.3f;
    }
    Transform* flap = GeneratorPiece(builder, "Flap", Vector3f(0, 0, 0), look, false, &piece);
    // The flap starts turned by 60 degrees about z, away from the targetAngle of 0 set below, and
    // has no rigid body. The turn is on the piece, so the root the generator places stays upright.
    piece->SetLocalRotationOnCompareWithoutNotification(EulerToQuaternion(Vector3f(0, 0, 60.0f) * kDeg2Rad));
    if (game::AngularMove* move = GeneratorPieceMove<game::AngularMove>(builder, *piece, *scripts.angular))
    {
        move->speed = 60.0f;
        move->targetAngle = 0.0f;
        move->doneAngle = 5.0f;
    }

    Transform* generatorObject = recipe::AddGameObject(builder, level, "Generator", nullptr);
    auto* generator = gr::Instance<game::Generator>(AddScriptBehaviour(builder, level, *generatorObject, *generatorScript));
    // The prefabs are in the shared assets by now and stay there. The empty result leaves both
    // parts null, and neither the capture nor the table check runs.
    if (!generator)
    {
        ErrorString("The game's generator class could not be found");
        return {};
    }
    generator->maxCnt = kGeneratorMaxAlive;
    // One interval: the first is drawn before the generator seeds the random numbers.
    generator->moveUpTimeMin = 3.0f;
    generator->moveUpTimeMax = 3.0f;
    generator->screenShotDelayMin = 2.0f;
    generator->screenShotDelayMax = 3.0f;
    generator->fadeInTime = 0.5f;
    // An empty array and not null, so there is no sound to play but still an array to read.
    generator->newRecord = game::Avatar::Clips::New(0);
    // Two levels over the five prefabs made above. The left slider is listed twice, in "Two" of
    // the first level and in "Pair" of the second, and both entries mean the same prefab, so a
    // change to it affects both levels.
    generator->difficulty = game::Generator::Levels::New(2);
    (*generator->difficulty)[0] = gr::GeneratorLevel(
        "Warm-up", 8.0f, {gr::GeneratorSet("One", {still}, true, 0, 0), gr::GeneratorSet("Two", {sliders[0], sliders[1]}, false, 1, 3)});
    (*generator->difficulty)[1] = gr::GeneratorLevel(
        "Turns", 1000.0f, {gr::GeneratorSet("Rise", {riser}, true, 0, 0), gr::GeneratorSet("Pair", {flap, sliders[0]}, true, 0, 0)});
    (*generator->difficulty)[1]->priority = 1;
    (*(*generator->difficulty)[1]->sets)[0]->recycleIn = 1;
    game::Screenshot* shot = DescribeGeneratorCapture(builder, preload, level, look, rig);
    // Has to come after the table is complete, since it walks through the levels, their sets and
    // the prefabs. The last argument is only the name its message shows.
    CheckGeneratorTable(builder, *generator, kGeneratorLevel);
    return {generator, shot};
}

// The scenery level: an orthographic camera climbing at kSceneryRise units a second through the background
// column of two alternating strip colours. The strips are wider than the view, so any gap in the column
// shows the black clear colour.
void DescribeSceneryLevel(DataFileBuilder& builder, PreloadData& preload, const char* level)
{
    MonoScript* backgroundScript = gr::Script(builder, preload, "BackgroundGenerator");
    MonoScript* riserScript = AddScriptAsset(builder, "sharedassets0.assets", sample::kRiserClass,
                                             sample::kSampleScriptNamespace, zx::kGameImageName);
    preload.m_Assets.push_back(PPtr<Object>(riserScript));

    Transform* cameraObject = recipe::AddGameObject(builder, level, "Scenery Camera", nullptr);
    cameraObject->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 1, -10));
    cameraObject->GetGameObject().SetTag(kMainCameraTag);
    Camera* camera = recipe::AddComponent<Camera>(builder, level, *cameraObject);
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    camera->SetOrthographic(true);
    // This is half the visible height: the view is 6 units tall, so with the camera at y = 1 it
    // covers y = -2 to 4 before the climb begins.
    camera->SetOrthographicSize(3.0f);
    auto* riser = gr::Instance<sample::Riser>(AddScriptBehaviour(builder, level, *cameraObject, *riserScript));

    // One mesh serves both strips. They differ only in their name and their flat material, whose
    // colour comes from the array below.
    Mesh* strip = gr::SceneryStripMesh(builder, "Scenery Strip");
    const ColorRGBAf colours[] = {ColorRGBAf(0.2f, 0.7f, 0.3f, 1), ColorRGBAf(0.8f, 0.8f, 0.2f, 1)};
    Transform* background = recipe::AddGameObject(builder, level, "Background", nullptr);
    auto* generator = gr::Instance<game::BackgroundGenerator>(AddScriptBehaviour(builder, level, *background, *backgroundScript));
    // Tested before the strips are made, so a failed level holds the camera and the empty
    // background object but no prefabs.
    if (!riser || !generator)
    {
        ErrorString("The scenery classes could not be found");
        return;
    }
    riser->speed = kSceneryRise;
    generator->maxObjectsAhead = 6;
    // Two entries for the two passes of the loop below, which also indexes the colours. A third
    // strip needs all three changed together.
    generator->prefabs = game::BackgroundGenerator::Pieces::New(2);
    for (int i = 0; i < 2; ++i)
    {
        // Far to the side, and turned so the strip's length runs up and its face looks at the camera.
        Transform* prefab = recipe::AddGameObject(builder, level, i == 0 ? "Strip A" : "Strip B", nullptr);
        prefab->SetLocalPositionOnCompareWithoutNotification(Vector3f(1000, 0, 0));
        prefab->SetLocalRotationOnCompareWithoutNotification(EulerToQuaternion(Vector3f(-90.0f, 0, 0) * kDeg2Rad));
        recipe::AddComponent<MeshFilter>(builder, level, *prefab)->SetSharedMesh(strip);
        MeshRenderer* renderer = recipe::AddComponent<MeshRenderer>(builder, level, *prefab);
        // The second strip would hide a gap if both had one colour, so each gets a material of its
        // own in this single slot.
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Velto::Material>(gr::FlatMaterial(builder, i == 0 ? "Strip A" : "Strip B", colours[i])), 0);
        (*generator->prefabs)[i] = gr::Handle(*prefab);
    }
}

// ---- The showroom level ----

// The catalogue in its order, and the colours of the level's parts.
const std::vector<const char*> kShowroomSkinNames = {"Red", "Green", "Blue", "Yellow"};
// Indexed with the same i as kShowroomSkinNames, so the order pairs "Red" with the red value and
// so on. A fifth name without a fifth colour would read past the end of this array.
const ColorRGBAf kShowroomSkinColours[] = {ColorRGBAf(0.9f, 0.15f, 0.1f, 1), ColorRGBAf(0.1f, 0.8f, 0.2f, 1),
                                           ColorRGBAf(0.15f, 0.3f, 0.95f, 1), ColorRGBAf(0.95f, 0.85f, 0.1f, 1)};
const ColorRGBAf kShowroomMixerColour(0.6f, 0.6f, 0.6f, 1);
const ColorRGBAf kShowroomHiddenColour(0.95f, 0.95f, 0.95f, 1);
const ColorRGBAf kShowroomPlatformColour(0.45f, 0.25f, 0.5f, 1);

// A copy of the rounded cube in one vertex colour: the skins share the avatars' one material, so their
// colours are the meshes'.
Mesh* ShowroomSkinMesh(DataFileBuilder& builder, const char* name, const ColorRGBAf& colour)
{
    Mesh* mesh = recipe::Make<Mesh>(name);
    gr::BuildRoundedCubeMesh(*mesh, kQuavelDropQuads);
    // One entry per vertex. The count is known only once the cube has been built, so the colours
    // have to follow BuildRoundedCubeMesh.
    const std::vector<ColorRGBAf> colours(mesh->GetVertexCount(), colour);
    mesh->SetColorsConverting(colours.data(), colours.size());
    builder.AddObject("sharedassets0.assets", *mesh);
    return mesh;
}

// The skin prefabs: quavels as the mini level's, each over its coloured mesh, with a hit box.
zx::Ref<game::Skins::Prefabs> ShowroomSkins(DataFileBuilder& builder, PreloadData& preload, MonoScript* quavelScript)
{
    MonoScript* avatarScript = gr::Script(builder, preload, "Avatar");
    const char* file = "sharedassets0.assets";
    // Sized from the catalogue, so the array always has a place for each name, and the index of a
    // skin is its place in the catalogue.
    zx::Ref<game::Skins::Prefabs> prefabs = game::Skins::Prefabs::New(int32_t(kShowroomSkinNames.size()));
    for (size_t i = 0; i < kShowroomSkinNames.size(); ++i)
    {
        const char* name = kShowroomSkinNames[i];
        Mesh* mesh = ShowroomSkinMesh(builder, name, kShowroomSkinColours[i]);
        Transform* skin = recipe::AddGameObject(builder, file, name, nullptr);
        recipe::AddComponent<MeshFilter>(builder, file, *skin)->SetSharedMesh(mesh);
        // The renderer gets a slot but no material, because the one material shared by the skins
        // is set on the showroom's avatarSettings.
        recipe::AddComponent<MeshRenderer>(builder, file, *skin)->SetMaterialCount(1);
        auto* body = gr::Instance<game::QuavelMesh>(AddScriptBehaviour(builder, file, *skin, *quavelScript));
        auto* avatar = gr::Instance<game::Avatar>(AddScriptBehaviour(builder, file, *skin, *avatarScript));
        // The box is a child object, so it can be on the hit layer while the skin itself keeps its
        // own layer.
        gr::HitBox(builder, *recipe::AddGameObject(builder, file, "Hit", skin), Vector3f(1, 1, 1), kShowroomHitLayer);
        // The first skin without its classes ends the work and the array is dropped.
        // DescribeShowroomLevel sees the null and logs the failure.
        if (!body || !avatar)
            return nullptr;
        gr::SetUpJumpingQuavel(*body, mesh);
        avatar->mesh = zx::Ref<game::QuavelMesh>(body);
        avatar->strength = kMiniJumpStrength;
        avatar->height = 1.0f;
        // The skins make no sounds: empty arrays leave nothing to play, where the mini level's
        // avatar has the tone for jumping and landing.
        avatar->jumpSounds = game::Avatar::Clips::New(0);
        avatar->landingSounds = game::Avatar::Clips::New(0);
        avatar->deathSounds = game::Avatar::Clips::New(0);
        (*prefabs)[int32_t(i)] = gr::Handle(*skin);
    }
    return prefabs;
}

// The showroom level: the catalogue, the showroom with the main camera under it, the start platform under
// the row, the screen controller with the sample's driver (left out without `standIn`), and the hazard far
// below (the avatars look for it). Gives the parts later levels adjust.
struct ShowroomLevelParts
{
    Transform* platform = nullptr;
    Transform* eye = nullptr;
    Camera* camera = nullptr;
    Transform* hazardObject = nullptr;
    // Not part of the failure test in DescribeShowroomLevel, so it can be null even when
    // `showroom` is set. The screens level tests it separately before using it.
    game::DeathSomething* hazard = nullptr;
    game::Showroom* showroom = nullptr;
};
ShowroomLevelParts DescribeShowroomLevel(DataFileBuilder& builder, PreloadData& preload, const char* level,
                                         const QuavelLook& look, MonoScript* quavelScript, MonoScript* showroomScript,
                                         bool standIn = true)
{
    // The tag tables are the process's: an earlier build in one process may have named the layer already.
    if (StringToLayer("HitCollider") != kShowroomHitLayer)
        RegisterLayer(kShowroomHitLayer, "HitCollider");
    Transform* skinsObject = recipe::AddGameObject(builder, level, "Skins", nullptr);
    auto* skins = gr::Instance<game::Skins>(AddScriptBehaviour(builder, level, *skinsObject, *gr::Script(builder, preload, "Skins")));
    Transform* showroomObject = recipe::AddGameObject(builder, level, "Showroom", nullptr);
    auto* showroom = gr::Instance<game::Showroom>(AddScriptBehaviour(builder, level, *showroomObject, *showroomScript));
    Transform* start = recipe::AddGameObject(builder, level, "Start Point", nullptr);
    // The height at which the mini level's quavel starts, here used for the point where the
    // showroom's avatar begins.
    start->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, kMiniQuavelStart, 0));

    Transform* eye = recipe::AddGameObject(builder, level, "Showroom Camera", showroomObject);
    // A local position, because the camera is a child of the showroom's object: when the showroom
    // moves, the view moves along with it.
    eye->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, kShowroomCameraHeight, -kShowroomCameraDistance));
    eye->GetGameObject().SetTag(kMainCameraTag);
    Camera* camera = recipe::AddComponent<Camera>(builder, level, *eye);
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    camera->SetFov(kShowroomCameraFov);

    Velto::Material* platformMaterial = gr::FlatMaterial(builder, "Showroom Platform", kShowroomPlatformColour);
    // The distance from the first skin to the last: four skins have three gaps, so this is 3 *
    // kShowroomOffset.
    const float rowLength = kShowroomOffset * float(kShowroomSkinNames.size() - 1);
    Transform* platform = recipe::AddGameObject(builder, level, "Start Platform", nullptr);
    // Centred under the row and 2 units longer at either end. For a row of length L the slab is L
    // + 4 wide around L / 2, so it reaches from -2 to L + 2. As in the mini level, its top is at y
    // = 0.
    platform->SetLocalPositionOnCompareWithoutNotification(Vector3f(rowLength / 2, -0.25f, 0));
    platform->SetLocalScaleOnCompareWithoutNotification(Vector3f(rowLength + 4, 0.5f, 2));
    recipe::AddComponent<MeshFilter>(builder, level, *platform)->SetSharedMesh(look.mesh);
    MeshRenderer* platformRenderer = recipe::AddComponent<MeshRenderer>(builder, level, *platform);
    platformRenderer->SetMaterialCount(1);
    platformRenderer->SetMaterial(PPtr<Velto::Material>(platformMaterial), 0);
    recipe::AddComponent<BoxCollider>(builder, level, *platform);

    if (standIn)
    {
        Transform* screen = recipe::AddGameObject(builder, level, "IngameUI", nullptr);
        AddScriptBehaviour(builder, level, *screen, *gr::Script(builder, preload, "IngameUI"));
        MonoScript* driverScript = AddScriptAsset(builder, "sharedassets0.assets", sample::kShowroomLevelDriverClass,
                                                  sample::kSampleScriptNamespace, zx::kGameImageName);
        preload.m_Assets.push_back(PPtr<Object>(driverScript));
        AddScriptBehaviour(builder, level, *screen, *driverScript);
    }
    Transform* hazardObject = recipe::AddGameObject(builder, level, "Hazard", nullptr);
    hazardObject->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, -50, 0));
    auto* hazard = gr::Instance<game::DeathSomething>(
        AddScriptBehaviour(builder, level, *hazardObject, *gr::Script(builder, preload, "DeathSomething")));

    // The prefabs are made before the test below, so they remain in the shared assets even when
    // the level is then refused.
    zx::Ref<game::Skins::Prefabs> prefabs = ShowroomSkins(builder, preload, quavelScript);
    Transform* hidden = gr::PlaceholderPrefab(builder, preload, kShowroomHiddenColour, kShowroomHitLayer);
    Transform* mixer = gr::CrafterPrefab(builder, preload, look.mesh, gr::FlatMaterial(builder, "Mixer", kShowroomMixerColour));
    // The returned struct is empty on failure, and callers take a null `showroom` as the sign that
    // the error is already logged.
    if (!skins || !showroom || !prefabs || !mixer)
    {
        ErrorString("The game's showroom classes could not be found");
        return {};
    }
    skins->quavel = prefabs;
    skins->firstUpTo = 2;
    skins->secondUpTo = 3;
    // The same constant gave the platform its length above, so the skins stand over the platform
    // for any spacing.
    skins->offset = kShowroomOffset;

    // Only the material is filled in here. The screens level reaches this object through
    // showroom->avatarSettings and adds the effect prefabs afterwards.
    zx::Ref<game::AvatarSettings> effects = zx::New<game::AvatarSettings>();
    Shader* vertexColour = recipe::Make<Shader>("");
    // The sprite shader multiplies the texture by the vertex colour. With the white texture below,
    // the result is the mesh's own colour, which lets skins of different colours share one
    // material.
    vertexColour->SetShaderScript(builtinshaders::GetSpriteShaderText());
    builder.AddObject("sharedassets0.assets", *vertexColour);
    Velto::Material* skinMaterial = recipe::Make<Velto::Material>("Showroom Skins");
    skinMaterial->SetShader(vertexColour);
    Texture2D* white = recipe::Make<Texture2D>("Showroom White");
    white->InitTexture(2, 2, kTexFormatRGBA32, 0, 1);
    // 2 x 2 texels of 4 bytes are 16 bytes, set to 255 for opaque white. The length has to follow
    // a change of the texture's size or format.
    std::fill(white->GetRawImageData(), white->GetRawImageData() + 16, uint8_t(255));
    builder.AddObject("sharedassets0.assets", *white);
    skinMaterial->SetTexture(Velto::Material::PropertyName("_MainTex"), white);
    builder.AddObject("sharedassets0.assets", *skinMaterial);
    effects->material = gr::Ref<api::Material>(skinMaterial);
    showroom->avatarSettings = effects;
    showroom->platformMaterial = gr::Ref<api::Material>(platformMaterial);
    showroom->mixer = gr::Handle(*mixer);
    showroom->hiddenAvatar = gr::Handle(*hidden);
    showroom->hiddenAvatarHeight = kShowroomHiddenHeight;
    // The reference is to the separate object made above, so the starting point can be moved
    // without touching the showroom or its camera.
    showroom->startPoint = gr::Ref<api::Transform>(start);
    showroom->moveSpeedCloser = 2.0f;
    showroom->moveSpeedFarther = 4.0f;
    showroom->moveSpeedWhenDrag = 10.0f;
    return {platform, eye, camera, hazardObject, hazard, showroom};
}

// ---- The screens level ----

// The screens' flat atlas: a white cell and a grey one, 16 x 16 each; the panels and buttons are the white
// cell drawn sliced, the "off" icons the grey one.
kit::UIAtlas* ScreensAtlas(DataFileBuilder& builder, PreloadData& preload, Shader* kitDefault)
{
    const char* file = "sharedassets0.assets";
    Texture2D* texels = recipe::Make<Texture2D>("Screens Atlas Texels");
    texels->InitTexture(32, 16, kTexFormatRGBA32, 0, 1);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
        {
            // Rows follow one another with 4 bytes per texel: in the first row x = 16, the first
            // grey texel, is at byte (0 * 32 + 16) * 4 = 64.
            uint8_t* texel = texels->GetRawImageData() + (y * 32 + x) * 4;
            const uint8_t level = x < 16 ? 255 : 96;
            texel[0] = texel[1] = texel[2] = level;
            texel[3] = 255;
        }
    texels->SetFilterMode(0);
    builder.AddObject(file, *texels);
    Velto::Material* material = recipe::Make<Velto::Material>("Screens Atlas");
    material->SetShader(kitDefault);
    material->SetTexture(Velto::Material::PropertyName("_MainTex"), texels);
    builder.AddObject(file, *material);
    Transform* atlasObject = recipe::AddGameObject(builder, file, "Screens Atlas", nullptr);
    MonoScript* atlasScript = PreloadedScript(builder, preload, "UIAtlas", zx::kFirstpassImageName);
    auto* atlas = gr::Instance<kit::UIAtlas>(AddScriptBehaviour(builder, file, *atlasObject, *atlasScript));
    // Returned without a message; the null is reported by the one test in DescribeScreensLevel.
    if (!atlas)
        return nullptr;
    atlas->material = gr::Ref<api::Material>(material);
    // The number is the left edge of the sprite's cell: 0 picks the white half and 16 the grey
    // one. Several names share a cell, so sprites can be told apart by name although they look
    // alike.
    const std::pair<const char*, int> entries[] = {
        {kIngamePanelSprite, 0},     {kIngameButtonSprite, 0},    {kIngameMarkerSprite, 0},   {kIngameSoundOnSprite, 0},
        {kIngameMusicOnSprite, 0},   {kIngameSoundOffSprite, 16}, {kIngameMusicOffSprite, 16}};
    for (const auto& [name, x] : entries)
    {
        zx::Ref<kit::UISpriteData> entry = zx::New<kit::UISpriteData>();
        entry->name = zx::Str(name);
        entry->SetRect(x, 0, 16, 16);
        // A border of 4 on each side of a 16 texel cell leaves 8 x 8 in the middle to stretch when
        // the sprite is drawn sliced.
        entry->borderLeft = entry->borderRight = entry->borderTop = entry->borderBottom = 4;
        atlas->get_spriteList()->Add(entry);
    }
    return atlas;
}

// The built-in font through a dynamic-font wrapper of the level, drawn with the kit's text shader.
kit::UIFont* ScreensFont(DataFileBuilder& builder, PreloadData& preload, const char* level)
{
    Font* builtinFont = nullptr;
    // The font is taken from what the builder already holds, so DescribeBuiltinResources has to
    // run before this. Without a break the last font found wins.
    for (Object* object : builder.GetObjects(kBuiltinResourcesFileName))
        if (object->GetClassID() == kFontClassID)
            builtinFont = static_cast<Font*>(object);
    Shader* textShader = nullptr;
    // Searched by shader name among the shared assets, so the kit's shaders must have been added
    // there first. Otherwise the pointer stays null and the function fails below.
    for (Object* object : builder.GetObjects("sharedassets0.assets"))
        if (object->GetClassID() == kShaderClassID && static_cast<Shader*>(object)->GetScriptClassName() == "Unlit/Text")
            textShader = static_cast<Shader*>(object);
    Transform* wrapperObject = recipe::AddGameObject(builder, level, "Screens Font", nullptr);
    MonoScript* fontScript = PreloadedScript(builder, preload, "UIFont", zx::kFirstpassImageName);
    auto* font = gr::Instance<kit::UIFont>(AddScriptBehaviour(builder, level, *wrapperObject, *fontScript));
    // One message for three possible causes: the script class, the font or the shader. The wrapper
    // object is already in the level by then, without a font or material.
    if (!font || !builtinFont || !textShader)
    {
        ErrorString("The screens level's font needs the built-in font and the kit's text shader");
        return nullptr;
    }
    Velto::Material* textMaterial = recipe::Make<Velto::Material>("Screens Text");
    textMaterial->SetShader(textShader);
    builder.AddObject("sharedassets0.assets", *textMaterial);
    font->set_dynamicFont(gr::Ref<api::Font>(builtinFont));
    font->set_material(gr::Ref<api::Material>(textMaterial));
    return font;
}

// A pickup prefab: a small trigger sphere with the pickup's component.
template <class T>
std::pair<Transform*, T*> ScreensPickup(DataFileBuilder& builder, PreloadData& preload, const char* name, const char* className)
{
    const char* file = "sharedassets0.assets";
    Transform* root = recipe::AddGameObject(builder, file, name, nullptr);
    // Serves only to notice contact: as a trigger it sends events without pushing bodies away, so
    // a quavel can pass through the pickup.
    SphereCollider* trigger = recipe::AddComponent<SphereCollider>(builder, file, *root);
    trigger->SetIsTrigger(true);
    trigger->SetRadius(0.3f);
    // The root is always set, and the component is null when its class is missing. The caller
    // tests the component before it hands the root to the generator.
    return {root, gr::Instance<T>(AddScriptBehaviour(builder, file, *root, *gr::Script(builder, preload, className)))};
}

// Joins the parts of the earlier levels into one: the showroom level is the base, then come the
// camera script, start platform, sound, scores, generator with its share capture, pickups and last
// the screens. The helpers are called first, one test covers what they return, and only then are
// the references between them filled.
void DescribeScreensLevel(DataFileBuilder& builder, PreloadData& preload, const char* level, const QuavelLook& look,
                          MonoScript* quavelScript, MonoScript* showroomScript, Shader* kitDefault)
{
    const ShowroomLevelParts room = DescribeShowroomLevel(builder, preload, level, look, quavelScript, showroomScript, false);
    // The cause was already logged by DescribeShowroomLevel, so this returns quietly.
    if (!room.showroom)
        return;
    // The screens' layers stay out of the play field's view.
    room.camera->SetCullingMask(~((1u << kIngameScreensLayer) | (1u << kIngameShareLayer)));
    auto* follow = gr::Instance<game::CameraCtrl>(AddScriptBehaviour(builder, level, *room.eye, *gr::Script(builder, preload, "CameraCtrl")));
    auto* platform = gr::Instance<game::StartPlatform>(
        AddScriptBehaviour(builder, level, *room.platform, *gr::Script(builder, preload, "StartPlatform")));
    Transform* pivot = recipe::AddGameObject(builder, level, "Pivot", room.platform);
    // This platform has the mini level's vertical scale and height, so the pivot ends up at the
    // same world height, y = 1.75.
    pivot->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 4, 0));
    recipe::AddComponent<AudioListener>(builder, level, *room.eye);
    const LevelMusic sound = DescribeLevelMusic(builder, preload, level);
    const auto [scores, fps] = DescribeLevelScores(builder, preload, level);
    // The showroom's camera takes the place of the rig, so the capture camera becomes its child
    // and follows the same view.
    const GeneratorLevelParts column = DescribeGeneratorLevel(builder, preload, level, look, *room.eye);
    game::Generator* generator = column.generator;
    kit::UIAtlas* atlas = ScreensAtlas(builder, preload, kitDefault);
    kit::UIFont* font = ScreensFont(builder, preload, level);
    const auto [coinPrefab, coin] = ScreensPickup<game::Collectable>(builder, preload, "Coin", "Collectable");
    const auto [slowmoPrefab, slowmo] = ScreensPickup<game::MutatorSlowmo>(builder, preload, "Slow Motion", "MutatorSlowmo");
    // Gathers the nulls that the helpers returned without a message of their own. Nothing below
    // may use these pointers before this test, and the showroom itself was tested further up.
    if (!follow || !platform || !room.hazard || !sound.music || !scores || !fps || !generator || !column.shot || !atlas ||
        !font || !coin || !slowmo)
    {
        ErrorString("The screens level's classes could not be found");
        return;
    }
    // These follow the values of the mini level's camera and platform, so that play feels the same
    // in both. They are written out twice and do not follow each other's changes.
    follow->blendSpeed = 1.0f;
    follow->maxOffsetFromAvatar = 5.0f;
    follow->maxOffsetFromAvatarWhenDead = 20.0f;
    follow->blendSpeedWhenDead = 1.0f;
    follow->headUpBlendSpeed = 2.0f;
    platform->pivot = gr::Ref<api::Transform>(pivot);
    platform->moveUpTime = 1.0f;
    platform->startSpeed = 2.0f;
    platform->maxSpeed = 4.0f;
    platform->speedOver = 1.0f;
    platform->acceleration = 4.0f;
    platform->points = 10;
    // The effect prefabs wait far below; the pickups' glows emit particles.
    game::AvatarSettings& effects = *room.showroom->avatarSettings;
    // Name and slot sit in one entry here, so they cannot get out of step. The slot's address also
    // serves as the key below, where two of the effects are picked out to get a particle system.
    const std::pair<const char*, zx::Ref<api::GameObject>*> effectSlots[] = {
        {"death01", &effects.death01}, {"death03", &effects.death03}, {"death03_middle", &effects.death03_middle},
        {"splash", &effects.splash}, {"splash_middle", &effects.splash_middle}, {"tail", &effects.tail},
        {"coin01", &effects.coin01}, {"coin02", &effects.coin02}, {"coin02_middle", &effects.coin02_middle},
        {"slowMoMutator", &effects.slowMoMutator}, {"slowMoMutatorPick", &effects.slowMoMutatorPick}};
    for (const auto& [name, slot] : effectSlots)
    {
        Transform* prefab = recipe::AddGameObject(builder, level, name, nullptr);
        prefab->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, -100, 0));
        if (slot == &effects.coin01 || slot == &effects.slowMoMutator)
            recipe::AddComponent<ParticleSystem>(builder, level, *prefab);
        *slot = gr::Handle(*prefab);
    }
    // The hazard climbs from just below the platform: a quavel that never jumps is caught a few seconds
    // into the game.
    room.hazardObject->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, kScreensHazardStart, 0));
    room.hazard->maxDistance = 4.0f;
    // One value for both limits gives the hazard a steady pace, which the timing of the catch
    // depends on.
    room.hazard->minSpeed = room.hazard->maxSpeed = kScreensHazardSpeed;
    room.hazard->slowdownSpeed = 1.0f;
    // Written to the component on the prefab, so coins made from it carry this amount.
    coin->amount = kScreensCoinAmount;
    slowmo->slowdown = kScreensSlowdown;
    slowmo->sounds = game::MutatorSlowmo::Clips::New(1);
    (*slowmo->sounds)[0] = gr::Ref<api::AudioClip>(sound.tone);
    // Filled in only here, because the generator's own level has no pickups and
    // DescribeGeneratorLevel leaves both fields unset.
    generator->collectable = gr::Handle(*coinPrefab);
    generator->mutatorSlowmo = gr::Handle(*slowmoPrefab);

    IngameScreensLook screensLook;
    screensLook.atlas = atlas;
    screensLook.font = font;
    // The share picture shows on the finish screen through the kit's shader.
    Velto::Material* thumbnail = recipe::Make<Velto::Material>("Share Thumbnail");
    // The atlas material uses this shader as well, so the picture is drawn in the same way as the
    // sprites around it.
    thumbnail->SetShader(kitDefault);
    builder.AddObject("sharedassets0.assets", *thumbnail);
    column.shot->material = gr::Ref<api::Material>(thumbnail);
    // The capture's material and the screen's are the same object. What the capture sets on it
    // therefore shows on the finish screen without any copying.
    screensLook.shareMaterial = thumbnail;
    screensLook.tapSounds = {sound.tone};
    screensLook.finishDelay = kScreensFinishDelay;
    screensLook.headStartWaitTime = kScreensHeadStartWindow;
    const IngameScreens screens = DescribeIngameScreens(builder, preload, level, screensLook);
    // Without a controller there is no share camera, so the capture keeps the overlay camera it
    // already has.
    if (!screens.controller)
        return;
    // The screens' overlay draws the score into the share picture in place of the generator level's quad.
    if (auto* quadCamera = static_cast<Camera*>(Scripting::GetCachedPtrFromScriptingWrapper(column.shot->uiCamera.GetObject())))
        quadCamera->SetEnabled(false);
    // Has to follow the lookup above, which reads the old camera from this same field. The other
    // way round, the new share camera would be the one switched off.
    column.shot->uiCamera = gr::Ref<api::Camera>(screens.shareCamera);
}
} // namespace

// Describes the whole test folder. The managers come first, then the built-in resources and
// settings, then the state level in the main data, and after that the numbered levels, which share
// one preload table, one quavel look and the script assets fetched here.
void DescribeGameTestsData(DataFileBuilder& builder)
{
    // The order of the scenes decides their files: the first is mainData and the following ones
    // are level0 to level5. "Assets/MiniLevel.scene" is third and so belongs to "level1". The
    // Describe calls below must use the matching file names.
    DescribeMainDataManagers(builder, "Game Tests", {"Assets/GameTests.scene", "Assets/QuavelDrop.scene", "Assets/MiniLevel.scene", "Assets/GeneratorLevel.scene",
                                                        "Assets/Scenery.scene", "Assets/Showroom.scene", "Assets/Screens.scene"});
    DescribeBuiltinResources(builder);
    // Must follow the managers, since it looks for the Resources table they create. No default
    // text is passed, so the asset is empty unless a settings text was set earlier.
    DescribeGameSettingsAsset(builder);

    // No camera: the level is about state, and the player runs headless.
    PreloadData* preload = recipe::Make<PreloadData>("");
    builder.AddObject("sharedassets0.assets", *preload, 1);
    MonoScript* stateScript = gr::Script(builder, *preload, "GameState");
    MonoScript* showroomScript = gr::Script(builder, *preload, "Showroom");
    MonoScript* moveScript = gr::Script(builder, *preload, "Move");

    Transform* stateObject = recipe::AddGameObject(builder, "mainData", "GameState", nullptr);
    auto* state = gr::Instance<game::GameState>(AddScriptBehaviour(builder, "mainData", *stateObject, *stateScript));
    // A bare object without components, used for both the coin01 and the tail effect, because the
    // level only needs something to refer to.
    Transform* coin = recipe::AddGameObject(builder, "mainData", "Coin", nullptr);
    Transform* showroomObject = recipe::AddGameObject(builder, "mainData", "Showroom", nullptr);
    auto* showroom = gr::Instance<game::Showroom>(AddScriptBehaviour(builder, "mainData", *showroomObject, *showroomScript));
    Transform* piece = recipe::AddGameObject(builder, "mainData", "Piece", nullptr);
    // The collider is on a child while the move is on the parent, the same split between parent
    // and child objects that the generator's prefabs use in reverse.
    Transform* pieceCollider = recipe::AddGameObject(builder, "mainData", "PieceCollider", piece);
    recipe::AddComponent<BoxCollider>(builder, "mainData", *pieceCollider)->SetSize(Vector3f(4, 1, 1));
    auto* move = gr::Instance<game::Move>(AddScriptBehaviour(builder, "mainData", *piece, *moveScript));
    // Ends the description altogether: without these classes none of the numbered levels is
    // described.
    if (state == nullptr || showroom == nullptr || move == nullptr)
    {
        ErrorString("The game's script classes could not be found");
        return;
    }
    state->quavelCost = kGameTestsQuavelCost;
    state->headStartCost = kGameTestsHeadStartCost;
    showroom->avatarSettings = zx::New<game::AvatarSettings>();
    showroom->avatarSettings->coin01 = gr::Handle(*coin);
    showroom->avatarSettings->tail = gr::Handle(*coin);
    move->height = 1.5f;
    // Made once and passed to the levels, so the cube, its material and the sample shaders are not
    // added again for each of them.
    const QuavelLook look = DescribeQuavelLook(builder);
    MonoScript* quavelScript = gr::Script(builder, *preload, "QuavelMesh");
    DescribeQuavelDropLevel(builder, quavelScript, "level0", look);
    DescribeMiniLevel(builder, *preload, quavelScript, showroomScript, "level1", look);
    // The generator level is a second mini level, changed afterwards: same platform, quavel and
    // camera, with the generator added on top. A change to DescribeMiniLevel therefore reaches
    // level1 and level2.
    const MiniLevelParts parts = DescribeMiniLevel(builder, *preload, quavelScript, showroomScript, "level2", look);
    // When set, the rig and the hazard are set too, so the block can use them without further
    // tests. When it is null, the failure is already logged and level2 gets no generator.
    if (parts.follow)
    {
        // The rig follows the column however far it climbs above the quavel, and the hazard creeps.
        parts.follow->maxOffsetFromAvatar = 1000.0f;
        parts.follow->maxOffsetFromAvatarWhenDead = 1000.0f;
        parts.hazard->minSpeed = parts.hazard->maxSpeed = kGeneratorHazardSpeed;
        DescribeGeneratorLevel(builder, *preload, "level2", look, *parts.rig);
    }
    DescribeSceneryLevel(builder, *preload, "level3");
    DescribeShowroomLevel(builder, *preload, "level4", look, quavelScript, showroomScript);
    // The last argument is worked out before the call begins. That puts the kit's shaders into the
    // shared assets in time for ScreensFont, which searches for the text shader there.
    DescribeScreensLevel(builder, *preload, "level5", look, quavelScript, showroomScript,
                         DescribeKitShaders(builder, "sharedassets0.assets"));
    DescribeKitLocalization(builder, "sharedassets0.assets");
}

// Walks from the levels through their sets to the prefabs and stops at the first problem, so one
// run reports one cause. It needs live script objects, because it looks for the move components in
// the prefabs themselves.
bool CheckGeneratorTable(DataFileBuilder& builder, game::Generator& generator, const char* recipe)
{
    // Always gives false, so a failed test can refuse the build and leave the function in one
    // statement.
    auto refuse = [&](const std::string& why) {
        builder.Refuse(std::string("velto-data: the level table of '") + recipe + "' cannot be used: " + why);
        return false;
    };
    // A missing array counts as an empty one, so both are refused with the same message.
    const int32_t levels = generator.difficulty ? generator.difficulty->GetLength() : 0;
    if (levels == 0)
        return refuse("'difficulty' holds no level");
    for (int32_t l = 0; l < levels; ++l)
    {
        zx::Ref<game::Generator::DifficultyLevel> level = (*generator.difficulty)[l];
        // Put together before the null test, so the message can name the place even when the entry
        // is missing: "level 0 ('Warm-up')", or an empty name in the quotes for a missing level.
        const std::string levelName = "level " + std::to_string(l) + " ('" + (level ? zx::ToUtf8(level->name) : "") + "')";
        if (!level)
            return refuse(levelName + " is missing");
        // A level without sets passes: the count is 0 and the loop below does not run. Only the
        // sets that exist have to be complete.
        const int32_t sets = level->sets ? level->sets->GetLength() : 0;
        for (int32_t i = 0; i < sets; ++i)
        {
            zx::Ref<game::Generator::Set> set = (*level->sets)[i];
            // Extends the level's name, so a message leads to the exact entry, as in "level 0
            // ('Warm-up'), set 1 ('Two')".
            const std::string setName = levelName + ", set " + std::to_string(i) + " ('" + (set ? zx::ToUtf8(set->name) : "") + "')";
            // A missing set, a missing array and an empty array all give 0 here and share the one
            // message below.
            const int32_t prefabs = set && set->prefabs ? set->prefabs->GetLength() : 0;
            if (prefabs == 0)
                return refuse(setName + " has no prefabs");
            for (int32_t p = 0; p < prefabs; ++p)
            {
                zx::Ref<api::GameObject> prefab = (*set->prefabs)[p];
                if (!prefab)
                    return refuse(setName + ", prefab " + std::to_string(p) + " is missing");
                bool tracked = false;
                // The argument includes inactive children, so a piece that starts switched off is
                // still found.
                zx::Ref<zx::Array<zx::Ref<game::Move>>> moves = prefab->GetComponentsInChildren<game::Move>(true);
                // Both flags have to be on the same move: one piece that is main and another that
                // is tracked do not add up. The search ends at the first move that has both.
                for (int32_t m = 0; m < moves->GetLength() && !tracked; ++m)
                    tracked = (*moves)[m]->main && (*moves)[m]->trackThis;
                if (!tracked)
                    return refuse(setName + ", prefab '" + zx::ToUtf8(prefab->get_name()) + "' has no tracked main piece");
            }
        }
    }
    return true;
}

// Hands over the description as a callback, so the folder's creation and writing stay in
// BuildDataFolder, and its result is passed on unchanged.
bool BuildGameTestsFolder(const std::string& folder) { return BuildDataFolder(folder, &DescribeGameTestsData); }
