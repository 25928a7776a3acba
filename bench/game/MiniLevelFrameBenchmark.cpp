// The mini level's frame: the physics fixed step and the soft body's update with the game's components on
// top (the avatar, the rising hazard, the camera rig's follow and the score label counting every tenth
// frame with its pulse, laid out in its bitmap font and its draw call refilled when it changed), against the same frame with the game's components removed (the fixed step and the
// soft body only). Built in code like the level velto-data writes, without its platform and with gravity off:
// the quavel floats with the hazard below and the camera above; the game runs, and nothing dies.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "Game/GameImage.h"
#include "Game/GameState.h"
#include "Game/Screens/IngameUI.h"
#include "Game/Kits/iTween.h"
#include "Game/Play/Avatar.h"
#include "Game/Play/CameraCtrl.h"
#include "Game/Play/Scores.h"
#include "Game/Showroom.h"
#include "Game/SoftBody/QuavelMesh.h"
#include "Platform/Zentrix/Exception.h"
#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Filters/ScriptApi/MeshClasses.h"
#include "Runtime/Filters/ScriptApi/RendererClasses.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "WidgetKit/Widgets/UIDrawCall.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "bench/BenchParts.h"
#include "bench/RatioRounds.h"
#include "bench/game/GameBenchSupport.h"
#include "bench/widgetkit/KitBenchSupport.h"

namespace
{
using api::Vector3;

// A unit cube's eight corners, the quavel's source mesh.
zx::Ref<api::Mesh> MiniBenchCube()
{
    std::vector<Vector3> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back(Vector3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
    return gamebench::MeshOf(corners, {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                       2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5});
}

struct MiniLevelBenchScene
{
    MiniLevelBenchScene()
    {
        gamebench::StartEngine(!getenv("MINI_BENCH_LOG"));
        InputManager* input = gamebench::MakeObject<InputManager>();
        input->Reset();
        SetManagerPtrInContext(kInputManager, input);
        physics = gamebench::StartScriptsAndPhysics({kEngineAssemblyName, zx::kFirstpassImageName, zx::kGameImageName});

        zx::Ref<game::AvatarSettings> effects = zx::New<game::AvatarSettings>();
        effects->death01 = effects->death03 = effects->splash = gamebench::Handle(CreateGameObject("Effect", "Transform", nullptr));
        Script<game::Showroom>(Object("Showroom"), "Showroom")->avatarSettings = effects;
        // The game state, for the best score the counts compare with; nothing is saved.
        Script<game::GameState>(Object("GameState"), "GameState")->info = zx::New<game::GameInfo>(zx::Str("/nonexistent"));
        screen = Script<game::IngameUI>(Object("IngameUI"), "IngameUI");
        screen->started = true;

        // Gravity off: the quavel floats where it starts, alive, with no ground contact to report.
        api::Physics::set_gravity(Vector3(0, 0, 0));

        zx::Ref<api::GameObject> hazardObject = Object("Hazard", Vector3(0, -3, 0));
        hazard = Script<game::DeathSomething>(hazardObject, "DeathSomething");
        hazard->maxDistance = 4.0f; // climbs at no speed: the quavel lives on

        zx::Ref<api::GameObject> rig = Object("Camera", Vector3(0, 3, -7));
        rig->AddComponent<api::Camera>();
        rig->set_tag(zx::Str("MainCamera"));
        camera = Script<game::CameraCtrl>(rig, "CameraCtrl");
        camera->blendSpeed = 1.0f;
        camera->maxOffsetFromAvatar = 5.0f;

        zx::Ref<api::GameObject> panelObject = Object("Panel");
        panel = panelObject->AddComponent<kit::UIPanel>();
        zx::Ref<api::GameObject> labelObject = Object("Score Label");
        labelObject->get_transform()->set_parent(panelObject->get_transform());
        zx::Ref<kit::UILabel> label = labelObject->AddComponent<kit::UILabel>();
        label->set_bitmapFont(MakeKitBenchFont(*Object("Font")));
        label->set_width(240);
        label->set_height(36);
        label->set_effectStyle(kit::UILabel::Effect::Outline);
        // The pulse's tween runner, made as the other scripts here are.
        Script<game::iTween>(labelObject, "iTween");
        scores = Script<game::Scores>(Object("Scores"), "Scores");
        scores->label = label;

        zx::Ref<api::GameObject> quavel = Object("Quavel", Vector3(0, 0.6f, 0));
        quavel->AddComponent<api::MeshFilter>();
        quavel->AddComponent<api::MeshRenderer>();
        body = Script<game::QuavelMesh>(quavel, "QuavelMesh");
        body->m_SourceMesh = MiniBenchCube();
        body->m_Stiffness = 500.0f;
        body->m_DampingRatio = 20.0f;
        body->m_Drag = 1.0f;
        body->m_LockTranslationY = false;
        avatar = Script<game::Avatar>(quavel, "Avatar");
        avatar->mesh = body;
        avatar->strength = 7.0f;
        avatar->jumpSounds = game::Avatar::Clips::New(0);

        for (zx::Ref<api::GameObject> go : objects)
            go->SetActive(true);
        scores->Start();
        // The label in its panel with its geometry and draw call, as the panel's first frame leaves it.
        label->panel = panel;
        label->UpdateVisibility(true, true);
        label->UpdateTransform(1);
        label->UpdateGeometry(1);
        if (!panel->widgets->Contains(zx::Ref<kit::UIWidget>(label)))
            panel->widgets->Add(zx::Ref<kit::UIWidget>(label));
        panel->FillAllDrawCalls();
        camera->Start();
        hazard->Start();
        avatar->Start();
        // Past the soft body's first frames.
        for (int i = 0; i < 30; ++i)
            PlainFrame();
    }

    zx::Ref<api::GameObject> Object(const char* name, Vector3 at = Vector3(0, 0, 0))
    {
        zx::Ref<api::GameObject> handle = gamebench::Handle(CreateGameObject(name, "Transform", nullptr));
        handle->SetActive(false);
        handle->get_transform()->set_position(at);
        objects.push_back(handle);
        return handle;
    }
    template<class T>
    zx::Ref<T> Script(zx::Ref<api::GameObject> handle, const char* className)
    {
        auto* go = static_cast<Velto::GameObject*>(Scripting::GetCachedPtrFromScriptingWrapper(handle.GetObject()));
        return gamebench::AddScript<T>(*go, className);
    }

    // The frame with the game's components removed.
    void PlainFrame()
    {
        physics->FixedUpdate();
        body->Update();
    }
    // The mini level's frame.
    void GameFrame()
    {
        physics->FixedUpdate();
        body->Update();
        avatar->Update();
        hazard->Update();
        camera->Update();
        if (++frame % 10 == 0)
            game::Scores::Count(1);
        if (zx::Ref<game::iTween> pulse = scores->label->GetComponent<game::iTween>())
            pulse->Update();
        // The label's share of the panel's frame: its new text or pulsed scale laid out again and its draw
        // call refilled when it changed.
        kit::UILabel& label = *scores->label;
        label.UpdateTransform(frame + 1);
        if (label.UpdateGeometry(frame + 1))
            if (zx::Ref<kit::UIDrawCall> dc = label.drawCall)
            {
                dc->isDirty = true;
                panel->FillDrawCall(dc);
            }
    }

    PhysicsManager* physics = nullptr;
    std::vector<zx::Ref<api::GameObject>> objects;
    zx::Ref<game::IngameUI> screen;
    zx::Ref<game::QuavelMesh> body;
    zx::Ref<game::Avatar> avatar;
    zx::Ref<game::DeathSomething> hazard;
    zx::Ref<game::CameraCtrl> camera;
    zx::Ref<game::Scores> scores;
    zx::Ref<kit::UIPanel> panel;
    int frame = 0;
};

MiniLevelBenchScene& GetMiniLevelBenchScene()
{
    static MiniLevelBenchScene s_Scene;
    return s_Scene;
}

constexpr int kMiniFramesPerRound = 200;

double MiniLevelFrames(bool game)
{
    MiniLevelBenchScene& scene = GetMiniLevelBenchScene();
    const double seconds = bench::Seconds([&] {
        for (int i = 0; i < kMiniFramesPerRound; ++i)
            game ? scene.GameFrame() : scene.PlainFrame();
    });
    bench::LastWallSeconds() /= kMiniFramesPerRound;
    return seconds / kMiniFramesPerRound;
}

void BM_MiniLevelGameFrame(benchmark::State& state)
{
    MiniLevelBenchScene& scene = GetMiniLevelBenchScene();
    for (auto _ : state)
        scene.GameFrame();
}
BENCHMARK(BM_MiniLevelGameFrame);

void BM_MiniLevelPlainFrame(benchmark::State& state)
{
    MiniLevelBenchScene& scene = GetMiniLevelBenchScene();
    for (auto _ : state)
        scene.PlainFrame();
}
BENCHMARK(BM_MiniLevelPlainFrame);
} // namespace

int main(int argc, char** argv)
{
    bench::StartMemoryManagerAsPlayer();
    try
    {
        // One frame of each kind first: a scene that cannot run is reported, not measured.
        GetMiniLevelBenchScene().PlainFrame();
        for (int i = 0; i < 20; ++i) // a count and its pulse included
            GetMiniLevelBenchScene().GameFrame();
    }
    catch (const zx::ScriptException& e)
    {
        std::fprintf(stderr, "the mini level could not run: %s\n", e.Message().c_str());
        return 1;
    }
    MiniLevelBenchScene& scene = GetMiniLevelBenchScene();
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();
    const int rounds = bench::RoundsArgument(argc, argv);
    bench::RatioRounds("The mini level's frame against the same frame without the game's components", rounds,
                       {{"without the game's components", [] { return MiniLevelFrames(false); }},
                        {"the mini level's frame", [] { return MiniLevelFrames(true); }}});
    zx::Ref<kit::UIDrawCall> labelCall = scene.scores->label->drawCall;
    std::printf("quavel %s at height %.3f, score %d, its label %d vertices%s\n", scene.avatar->get_isDead() ? "dead" : "alive",
                scene.avatar->get_transform()->get_position().y, game::Scores::get_current(),
                scene.scores->label->get_hasVertices() ? int(scene.scores->label->geometry->verts->size) : 0,
                labelCall ? " in a draw call" : ", no draw call");
    benchmark::Shutdown();
    return 0;
}
