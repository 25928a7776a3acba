// A small game scene for the play components, run over player-loop frames: the game state on a save table
// in a temporary home, the showroom's effect bundle (each effect prefab counts its clones), a running
// screen controller (its run flags only), the sound component on three audio sources of a capture audio output, the camera rig,
// the hazard, a platform piece to land on and the soft-body quavel with its avatar.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Game/GameImage.h"
#include "Game/GameState.h"
#include "Game/Screens/IngameUI.h"
#include "Game/Move.h"
#include "Game/Play/Avatar.h"
#include "Game/Play/CameraCtrl.h"
#include "Game/Play/Music.h"
#include "Game/Showroom.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/ScriptApi/AudioClasses.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/ScriptApi/MeshClasses.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Filters/ScriptApi/RendererClasses.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Tests/Runtime/Audio/AudioSourceFixture.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Runtime/Mono/ScriptFrameFixture.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UIPanel.h"

namespace playtest
{
// Clones made of each effect prefab, by prefab name.
std::map<std::string, int>& Spawned();
// Calls of the death event's test subscriber.
int& DeathsHeard();

// A unit cube's eight corners and twelve triangles, then `extra` vertices that no triangle uses.
zx::Ref<api::Mesh> CubeMesh(const std::vector<api::Vector3>& extra = {});

// The manager context's classes, then the 3D physics manager and the 2D physics settings entered in it as
// the player's start-up makes them (colliders and bodies join the manager as they are made).
struct Physics
{
    PhysicsManager* manager;
    Physics2DSettings* settings2D;
};
Physics StartPhysics();
} // namespace playtest

class PlayFixture : public ScriptFrameFixture
{
protected:
    using Vector3 = api::Vector3;
    template <class T> using Ref = zx::Ref<T>;

    void SetUp() override;
    void TearDown() override;

    Ref<api::GameObject> Handle(Velto::GameObject* go)
    {
        return Ref<api::GameObject>(static_cast<api::GameObject*>(Scripting::ScriptingWrapperFor(go)));
    }
    // A new object, inactive until `Activate`, so its scripts wake with their configuration.
    Ref<api::GameObject> NewObject(const char* name, Vector3 position = Vector3(0, 0, 0));
    // A game script of the class with its defaults, on an object made by `NewObject`.
    template <class T> Ref<T> Script(const Ref<api::GameObject>& go, const char* className)
    {
        auto* native = static_cast<Velto::GameObject*>(Scripting::GetCachedPtrFromScriptingWrapper(go.GetObject()));
        DuruZizezodov* script = AddScript(native, GameClass("", className));
        Scripting::RuntimeObjectInitLogException(script->GetInstance());
        return Ref<T>(static_cast<T*>(script->GetInstance()));
    }
    // One game script on its own new object, active at once.
    template <class T> Ref<T> Lone(const char* className, Vector3 position = Vector3(0, 0, 0))
    {
        Ref<api::GameObject> go = NewObject(className, position);
        Ref<T> script = Script<T>(go, className);
        go->SetActive(true);
        return script;
    }

    // An active label under the scene's panel.
    Ref<kit::UILabel> NewLabel(const char* name);
    Ref<api::AudioClip> Clip(float seconds = 0.5f);
    Ref<zx::Array<Ref<api::AudioClip>>> Clips(int count);
    static ::AudioSource& Native(const Ref<api::AudioSource>& source)
    {
        return *static_cast<::AudioSource*>(Scripting::GetCachedPtrFromScriptingWrapper(source.GetObject()));
    }

    // The scene parts; `MakeScene` makes them all, the quavel last.
    void MakeGameState();
    void MakeShowroom();
    void MakeScreenController(bool running);
    void MakeMusic(bool shareOneObject = false);
    void MakeCameraRig(float height);
    void MakeHazard(float height);
    Ref<game::Move> MakeGround(float top);
    // Left inactive with `activate` false (a prefab's template).
    Ref<game::Avatar> MakeAvatar(Vector3 position, const std::function<void(game::Avatar&)>& configure = nullptr,
                                 bool activate = true);
    void MakeScene();

    // A contact of the quavel with the ground, as a point forwards it.
    Ref<game::QuavelCollision> Contact(Vector3 normal, Vector3 relativeVelocity, Vector3 point = Vector3(0, 0, 0));
    Vector3 CentralVelocity() { return m_Avatar->mesh->get_CentralPoint()->get_Body3D()->get_velocity(); }
    float GameTime();
    void SetFrameRate(int framesPerSecond) { m_Time->SetCaptureFramerate(framesPerSecond); }

    TemporaryFolder m_Home;
    PhysicsManager* m_Physics = nullptr;
    Physics2DSettings* m_Settings2D = nullptr;
    AudioManager* m_Audio = nullptr;
    InputManager* m_Input = nullptr;
    bool m_WasPlaying = false;
    Ref<game::GameState> m_State;
    Ref<game::IngameUI> m_Screen;
    Ref<game::Music> m_Music;
    Ref<game::CameraCtrl> m_Camera;
    Ref<game::DeathSomething> m_Hazard;
    Ref<game::Move> m_Ground;
    Ref<game::Avatar> m_Avatar;
    Ref<api::AudioClip> m_Theme;
    Ref<kit::UIPanel> m_Panel;
};
