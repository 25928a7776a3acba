// The play scene's parts.
#include "Tests/Game/PlayFixture.h"

#include <vector>

#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "WidgetKit/WidgetKitImage.h"

namespace playtest
{
// One map shared by all tests, built on first use. It is handed out by reference so that SetUp()
// can clear it; reading a missing name with [] adds it with a count of zero.
std::map<std::string, int>& Spawned()
{
    static std::map<std::string, int> s_Spawned;
    return s_Spawned;
}
// Returns a reference to a single counter, which is what lets SetUp() assign zero to the call.
int& DeathsHeard()
{
    static int s_Heard = 0;
    return s_Heard;
}

// On every effect prefab: a clone counts itself when it wakes.
class SpawnCounter : public api::DuruZizezodov
{
public:
    // A clone named "splash(Clone)" has 13 characters; cutting the 7 of the suffix leaves "splash"
    // as the key. The prefab wakes too, but has no suffix and isn't counted. The size test must
    // come first, since the unsigned subtraction would wrap on shorter names.
    void Awake()
    {
        const std::string name = zx::ToUtf8(get_gameObject()->get_name());
        const std::string suffix = "(Clone)";
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            ++Spawned()[name.substr(0, name.size() - suffix.size())];
    }
};

// Builds a unit cube around the origin. The points in `extra` follow the eight corners, so the
// face indices stay valid and no triangle uses the added points.
zx::Ref<api::Mesh> CubeMesh(const std::vector<api::Vector3>& extra)
{
    std::vector<api::Vector3> v;
    // The bits of i pick the corner: bit 0 is x, bit 1 is y and bit 2 is z. For example i = 5
    // gives (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i)
        v.push_back(api::Vector3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
    v.insert(v.end(), extra.begin(), extra.end());
    zx::Ref<zx::Array<api::Vector3>> vertices = zx::Array<api::Vector3>::New(static_cast<int32_t>(v.size()));
    for (size_t i = 0; i < v.size(); ++i)
        (*vertices)[static_cast<int32_t>(i)] = v[i];
    // Two triangles for each of the six sides, 12 x 3 = 36 indices into the corners above.
    const int32_t faces[] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                             2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    zx::Ref<zx::Array<int32_t>> triangles = zx::Array<int32_t>::New(36);
    for (int i = 0; i < 36; ++i)
        (*triangles)[i] = faces[i];
    zx::Ref<api::Mesh> mesh = zx::New<api::Mesh>();
    // The vertices go in before the triangles that index them.
    mesh->set_vertices(vertices);
    mesh->set_triangles(triangles);
    mesh->RecalculateBounds();
    return mesh;
}

// Creates the 3D physics manager and the 2D settings and enters both in the manager context. The
// entries stay there until TearDown() clears them.
Physics StartPhysics()
{
    ManagerContextInitializeClasses();
    Physics made;
    made.manager = static_cast<PhysicsManager*>(
        Object::Produce(PhysicsManager::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
    made.manager->Reset();
    // Entered before AwakeFromLoad(), so a lookup during the wake-up finds this manager.
    SetManagerPtrInContext(kPhysicsManager, made.manager);
    made.manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    made.settings2D = static_cast<Physics2DSettings*>(
        Object::Produce(Physics2DSettings::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
    SetManagerPtrInContext(kPhysics2DSettings, made.settings2D);
    return made;
}

void RegisterPlayTestScripts()
{
    // MakeShowroom() looks the class up by these same two names, so they must match.
    zx::RegisterClass<SpawnCounter, api::DuruZizezodov>(zx::kGameImageName, "PlayTest", "SpawnCounter");
}
// Constructed during static initialisation, so the registration function is known before a test
// starts.
zx::ScriptImageRegistration s_PlayTestScripts(zx::kGameImageName, &RegisterPlayTestScripts);
} // namespace playtest

// Prepares the engine side: managers, play mode and clean statics. It creates no scene objects;
// tests add those with the Make functions, or all at once with MakeScene().
void PlayFixture::SetUp()
{
    ScriptFrameFixture::SetUp();
    // The widget kit's image joins the script manager's assemblies, for the labels.
    m_Manager->GetAssemblyNames().insert(m_Manager->GetAssemblyNames().begin() + 1, zx::kFirstpassImageName);
    // Runs after the insertion, so the manager wakes with the extended list of assemblies.
    m_Manager->AwakeFromLoad(kDidLoadFromDisk);
    const playtest::Physics physics = playtest::StartPhysics();
    m_Physics = physics.manager;
    m_Settings2D = physics.settings2D;
    m_Audio = audiotest::StartCaptureManager(Create<AudioManager>(), false);
    m_Input = Create<InputManager>();
    SetManagerPtrInContext(kInputManager, m_Input);
    RegisterDefaultTagsAndLayerMasks();
    // Remembered before it is overwritten, so that TearDown() can restore it.
    m_WasPlaying = IsWorldPlaying();
    SetIsWorldPlaying(true);
    // With no gravity a body stays where a test puts it unless something moves it.
    api::Physics::set_gravity(Vector3(0, 0, 0));
    game::ResetGameStatics();
    // The objects of the last test went without their disable messages: the kit's class-wide lists
    // (panels, cameras) would still name them.
    kit::ResetWidgetKitStatics();
    playtest::Spawned().clear();
    playtest::DeathsHeard() = 0;
}

// Undoes SetUp() roughly in reverse: references first, then the sounds, then the world, and the
// manager pointers last, because objects may still need their managers while they are destroyed.
void PlayFixture::TearDown()
{
    game::ResetGameStatics();
    m_State = nullptr;
    m_Screen = nullptr;
    m_Music = nullptr;
    m_Camera = nullptr;
    m_Hazard = nullptr;
    m_Ground = nullptr;
    m_Avatar = nullptr;
    m_Theme = nullptr;
    m_Panel = nullptr;
    // Sounds go while their audio system is still there.
    std::vector<Object*> clips;
    // The clips are collected first and destroyed afterwards, so the search never runs over
    // objects that are being removed.
    Object::FindObjectsOfType(kAudioClipClassID, &clips, false);
    for (Object* clip : clips)
        DestroySingleObject(clip);
    SetIsWorldPlaying(m_WasPlaying);
    ScriptFrameFixture::TearDown();
    kit::ResetWidgetKitStatics();
    // Cleared so that the next test can't pick up a manager belonging to this one.
    SetManagerPtrInContext(kAudioManager, nullptr);
    SetManagerPtrInContext(kInputManager, nullptr);
    SetManagerPtrInContext(kPhysics2DSettings, nullptr);
    SetManagerPtrInContext(kPhysicsManager, nullptr);
}

// The object is created inactive. Callers add components, fill in fields and then call
// SetActive(true), so that scripts wake with their data in place.
zx::Ref<api::GameObject> PlayFixture::NewObject(const char* name, Vector3 position)
{
    Ref<api::GameObject> go = Handle(MakeGameObject(name, nullptr, false));
    go->get_transform()->set_position(position);
    return go;
}

zx::Ref<kit::UILabel> PlayFixture::NewLabel(const char* name)
{
    // The first label creates the panel and later ones share it. TearDown() drops the reference,
    // so each test gets its own panel.
    if (!m_Panel)
    {
        Ref<api::GameObject> panel = NewObject("Panel");
        m_Panel = panel->AddComponent<kit::UIPanel>();
        panel->SetActive(true);
    }
    Ref<api::GameObject> go = NewObject(name);
    // Parented before the label is added and activated, so the label wakes under its panel.
    go->get_transform()->set_parent(m_Panel->get_transform());
    Ref<kit::UILabel> label = go->AddComponent<kit::UILabel>();
    go->SetActive(true);
    return label;
}

zx::Ref<api::AudioClip> PlayFixture::Clip(float seconds)
{
    // The length is given in samples: 2 seconds make 88200. A fraction of a sample is cut off.
    const std::vector<uint8_t> wav = audiotest::SourceWav(unsigned(44100 * seconds), 440.0f);
    AudioClip* clip = Create<AudioClip>();
    // A failed load marks the test as failed but doesn't stop it, so the clip is still returned.
    EXPECT_TRUE(clip->SetAudioData(wav.data(), wav.size(), false, false, 0, false, 0, 0));
    return Ref<api::AudioClip>(static_cast<api::AudioClip*>(Scripting::ScriptingWrapperFor(clip)));
}

// Each element is a separate clip of default length, so tests can tell them apart; a count of zero
// gives an empty array.
zx::Ref<zx::Array<zx::Ref<api::AudioClip>>> PlayFixture::Clips(int count)
{
    Ref<zx::Array<Ref<api::AudioClip>>> clips = zx::Array<Ref<api::AudioClip>>::New(count);
    for (int i = 0; i < count; ++i)
        (*clips)[i] = Clip();
    return clips;
}

float PlayFixture::GameTime() { return api::Time::get_time(); }

void PlayFixture::MakeGameState()
{
    m_State = Lone<game::GameState>("GameState");
    // The info works on the fixture's own home path.
    m_State->info = zx::New<game::GameInfo>(zx::Str(m_Home.Path()));
}

void PlayFixture::MakeShowroom()
{
    Ref<game::AvatarSettings> effects = zx::New<game::AvatarSettings>();
    auto prefab = [&](const char* name) {
        // Parked far below the scene, so the prefabs don't get mixed up with what a test observes.
        Ref<api::GameObject> go = NewObject(name, Vector3(0, -100, 0));
        // AddScript() works on the native object, so the scripting handle has to be unwrapped
        // first.
        auto* native = static_cast<Velto::GameObject*>(Scripting::GetCachedPtrFromScriptingWrapper(go.GetObject()));
        AddScript(native, GameClass("PlayTest", "SpawnCounter"));
        go->SetActive(true);
        return go;
    };
    effects->splash = prefab("splash");
    effects->splash_middle = prefab("splash_middle");
    effects->death01 = prefab("death01");
    effects->death03 = prefab("death03");
    effects->death03_middle = prefab("death03_middle");
    effects->tail = prefab("tail");
    Ref<api::GameObject> go = NewObject("Showroom");
    Ref<game::Showroom> showroom = Script<game::Showroom>(go, "Showroom");
    showroom->avatarSettings = effects;
    go->SetActive(true);
}

// `running` sets the started flag. Tests can change the paused flag through m_Screen later, as
// nothing in its own frames will overwrite it.
void PlayFixture::MakeScreenController(bool running)
{
    m_Screen = Lone<game::IngameUI>("IngameUI");
    // Only its run flags: the play tests set them, and its own frames stay out of the way.
    m_Screen->set_enabled(false);
    m_Screen->started = running;
}

void PlayFixture::MakeMusic(bool shareOneObject)
{
    Ref<api::GameObject> go = NewObject("Music");
    m_Music = Script<game::Music>(go, "Music");
    auto source = [&](const char* name) {
        // With shareOneObject all three sources sit on the music object itself, which is still
        // inactive here. Otherwise each gets an active object of its own.
        Ref<api::GameObject> holder = go;
        if (!shareOneObject)
        {
            holder = NewObject(name);
            holder->SetActive(true);
        }
        return holder->AddComponent<api::AudioSource>();
    };
    m_Music->music = source("Theme");
    m_Music->avatar = source("Avatar Sounds");
    m_Music->commonSource = source("Common Sounds");
    // Kept in m_Theme as well, so a test can recognise the main theme among the other clips.
    m_Theme = Clip(2.0f);
    m_Music->mainTheme = m_Theme;
    m_Music->intro = Clip();
    m_Music->fadeInTime = 1.0f;
    go->SetActive(true);
}

void PlayFixture::MakeCameraRig(float height)
{
    Ref<api::GameObject> go = NewObject("Rig", Vector3(0, height, 0));
    // Camera and tag are in place before the controller script wakes.
    go->AddComponent<api::Camera>();
    go->set_tag(zx::Str("MainCamera"));
    m_Camera = Script<game::CameraCtrl>(go, "CameraCtrl");
    go->SetActive(true);
}

void PlayFixture::MakeHazard(float height)
{
    m_Hazard = Lone<game::DeathSomething>("DeathSomething", Vector3(0, height, 0));
}

// `top` is the height of the upper surface. The box is one unit high, so its centre lies half a
// unit lower: a top of -3 puts it at -3.5. The result also becomes the ground that Contact() uses.
zx::Ref<game::Move> PlayFixture::MakeGround(float top)
{
    Ref<api::GameObject> go = NewObject("Ground", Vector3(0, top - 0.5f, 0));
    go->AddComponent<api::BoxCollider>();
    m_Ground = Script<game::Move>(go, "Move");
    go->SetActive(true);
    return m_Ground;
}

// Puts the mesh script and the avatar on one object. `configure` runs after the defaults, so it
// can override them, and before activation. With `activate` false the caller must activate the
// object later.
zx::Ref<game::Avatar> PlayFixture::MakeAvatar(Vector3 position, const std::function<void(game::Avatar&)>& configure,
                                             bool activate)
{
    Ref<api::Mesh> mesh = playtest::CubeMesh();
    Ref<api::GameObject> go = NewObject("Quavel", position);
    go->AddComponent<api::MeshFilter>();
    go->AddComponent<api::MeshRenderer>();
    Ref<game::QuavelMesh> body = Script<game::QuavelMesh>(go, "QuavelMesh");
    body->m_SourceMesh = mesh;
    // As the game's quavels: the central body moves only up and down.
    body->m_LockTranslationY = false;
    m_Avatar = Script<game::Avatar>(go, "Avatar");
    m_Avatar->mesh = body;
    m_Avatar->strength = 10.0f;
    m_Avatar->height = 1.0f;
    m_Avatar->jumpAttemptDelay = 0.15f;
    m_Avatar->landingSounds = Clips(2);
    m_Avatar->jumpSounds = Clips(1);
    m_Avatar->deathSounds = Clips(1);
    if (configure)
        configure(*m_Avatar);
    go->SetActive(activate);
    return m_Avatar;
}

// The avatar comes last, so that the state, effects, music, camera and ground already exist when
// it wakes.
void PlayFixture::MakeScene()
{
    MakeGameState();
    MakeShowroom();
    MakeScreenController(true);
    MakeMusic();
    MakeCameraRig(4.0f);
    MakeHazard(-5.0f);
    // Below the floating quavel, out of reach: the tests hand over the contacts themselves.
    MakeGround(-3.0f);
    MakeAvatar(Vector3(0, 0, 0));
}

// Builds a collision message with a single contact point, for tests to pass straight to the
// avatar. m_Ground must be set beforehand, because its collider is the one reported as hit.
zx::Ref<game::QuavelCollision> PlayFixture::Contact(Vector3 normal, Vector3 relativeVelocity, Vector3 point)
{
    Ref<api::Collision> collision = zx::New<api::Collision>();
    collision->m_RelativeVelocity = relativeVelocity;
    collision->m_Collider = m_Ground->get_gameObject()->GetComponent<api::Collider>();
    collision->m_Contacts = zx::Array<api::ContactPoint>::New(1);
    (*collision->m_Contacts)[0].m_Point = point;
    (*collision->m_Contacts)[0].m_Normal = normal;
    Ref<game::QuavelCollision> message = zx::New<game::QuavelCollision>();
    message->m_Collision = collision;
    return message;
}
