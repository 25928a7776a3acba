// The showroom's scene parts.
#include "Tests/Game/ShowroomFixture.h"

#include <filesystem>

#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Graphics/ParticleSystem/ScriptApi/ParticleSystemClasses.h"

// The layer is registered after the base set-up and before a test builds its objects, which are
// put in it by number and not by name.
void ShowroomFixture::SetUp()
{
    PlayFixture::SetUp();
    RegisterLayer(kHitLayer, "HitCollider");
}

// The references go before the base class tears down, so the fixture holds no object of the scene
// past its end. Tests with a table of cases call this and SetUp themselves between cases, so the
// pair must leave the fixture ready to be built again.
void ShowroomFixture::TearDown()
{
    m_Prefabs = nullptr;
    m_Skins = nullptr;
    m_Room = nullptr;
    m_Eye = nullptr;
    m_MixerPrefab = nullptr;
    PlayFixture::TearDown();
}

// Needs m_Prefabs to be set, since the machine is parented to it; the shake test creates that
// holder alone and calls this without a room. The result is the script on the prefab, not a
// running machine: the showroom gets its game object and works with its own clone.
zx::Ref<game::Crafter> ShowroomFixture::MakeMixerPrefab()
{
    Ref<api::GameObject> go = NewObject("Mixer");
    go->get_transform()->set_parent(m_Prefabs->get_transform());
    auto part = [&](const char* name, Vector3 at) {
        Ref<api::GameObject> child = NewObject(name, at);
        child->get_transform()->set_parent(go->get_transform());
        child->SetActive(true);
        return child;
    };
    Ref<game::Crafter> crafter = Script<game::Crafter>(go, "Crafter");
    crafter->fillUpEffect = part("Fill", Vector3(0, 0, 0));
    crafter->fillUpEffect->AddComponent<api::ParticleSystem>();
    crafter->craftingEffect = part("Craft", Vector3(0, 0, 0));
    crafter->craftingEffect->AddComponent<api::ParticleSystem>();
    crafter->rotaryPart = part("Rotary", Vector3(0, 1, 0))->get_transform();
    crafter->shakablePart = part("Shakable", Vector3(0, 2, 0))->get_transform();
    crafter->quavelSpawnPoint = part("Spawn Point", Vector3(0, 0.6f, 0))->get_transform();
    // The phase times add up to the moments the tests expect, counted from the machine's
    // activation: 0.8 down + 1.0 fill + 0.3 wait + 2.0 craft + 0.3 wait = 4.4 s to the reveal, and
    // 0.5 more makes 4.9 s to the completion. A change to one of them moves the limits written out
    // in the phase test.
    crafter->moveDownTime = 0.8f;
    crafter->startOffset = 6.0f;
    crafter->fillTime = 1.0f;
    crafter->beforeCraft = 0.3f;
    crafter->craftTime = 2.0f;
    crafter->beforeQuavelSpawn = 0.3f;
    crafter->beforeGoUp = 0.5f;
    crafter->moveUpAcceleration = 10.0f;
    crafter->startSpeed = 1.0f;
    crafter->destroyInTime = 1.0f;
    crafter->shake = zx::New<game::ShakeData>();
    crafter->shake->amplitudeMin = 0.05f;
    crafter->shake->amplitudeMax = 0.1f;
    crafter->shake->sensivity = 10.0f;
    crafter->shake->frequency = 20.0f;
    crafter->shake->rotationAmplitude = 0.05f;
    // A quarter of the 2 s crafting, so the shake weakens during the last 0.5 s.
    crafter->shake->fadeoutPercent = 0.25f;
    crafter->rotation = zx::New<game::RotationData>();
    crafter->rotation->maxSpeed = 720.0f;
    crafter->rotation->acceleration = 360.0f;
    crafter->rotation->fadeoutPercent = 0.25f;
    go->SetActive(true);
    return crafter;
}

// The script sits on the root and the collider and rigid body on its child, so the body has to be
// looked up among the children.
zx::Ref<api::GameObject> ShowroomFixture::MakeHiddenPrefab()
{
    Ref<api::GameObject> go = NewObject("Unknown");
    go->get_transform()->set_parent(m_Prefabs->get_transform());
    Script<game::UnknownAvatar>(go, "UnknownAvatar");
    Ref<api::GameObject> body = NewObject("Question Mark");
    body->get_transform()->set_parent(go->get_transform());
    body->set_layer(kHitLayer);
    body->AddComponent<api::BoxCollider>();
    Ref<api::Rigidbody> rigid = body->AddComponent<api::Rigidbody>();
    // Without gravity and with its constraints frozen, the placeholder hangs where it is put until
    // the game frees it, which the run start test checks.
    rigid->set_useGravity(false);
    rigid->set_constraints(api::RigidbodyConstraints::FreezeAll);
    body->SetActive(true);
    go->SetActive(true);
    return go;
}

// Builds the save state first, then the catalogue, then the showroom that refers to both. Calling
// it again replaces the room, but only a TearDown and SetUp in between clears the old scene.
void ShowroomFixture::MakeRoom(int skins, const std::vector<std::string>* owned, int selection)
{
    // A fresh home: a table of cases makes one room after another.
    for (const auto& entry : std::filesystem::directory_iterator(m_Home.Path()))
        std::filesystem::remove_all(entry.path());
    MakeGameState();
    // Balance and price are equal, so a new room can pay for exactly one unlock. Tests that unlock
    // more often set the balance again.
    game::GameState::set_collectables(kCoins);
    m_State->quavelCost = kCoins;
    // A null list leaves the owned skins unset, while an empty one stores an array of length zero.
    // Both are cases of a first launch and are tested apart.
    if (owned)
    {
        Ref<zx::Array<Ref<zx::String>>> names = zx::Array<Ref<zx::String>>::New(int32_t(owned->size()));
        for (size_t i = 0; i < owned->size(); ++i)
            (*names)[int32_t(i)] = zx::Str((*owned)[i]);
        game::GameState::set_availableSkins(names);
    }
    game::GameState::set_selectedSkin(selection);
    zx::New<game::Analytics>();
    MakeScreenController(false);
    MakeMusic();
    MakeHazard(-50.0f);

    m_Prefabs = NewObject("Prefabs");
    m_Skins = Lone<game::Skins>("Skins");
    m_Skins->offset = kOffset;
    // Upper bounds, exclusive: indices 0 to 2 form the first tier, 3 to 5 the second, and 6
    // onwards the last.
    m_Skins->firstUpTo = 3;
    m_Skins->secondUpTo = 6;
    m_Skins->quavel = game::Skins::Prefabs::New(skins);
    for (int i = 0; i < skins; ++i)
    {
        Ref<game::Avatar> avatar = MakeAvatar(Vector3(0, 0, 0), nullptr, false);
        Ref<api::GameObject> go = avatar->get_gameObject();
        // One letter for each index, 0 giving "a" and 3 giving "d". These are the names the save
        // lists, and a clone in the row reads "a(Clone)".
        go->set_name(zx::Str(std::string(1, char('a' + i))));
        go->get_transform()->set_parent(m_Prefabs->get_transform());
        Ref<api::GameObject> hit = NewObject("Hit");
        hit->get_transform()->set_parent(go->get_transform());
        hit->set_layer(kHitLayer);
        hit->AddComponent<api::BoxCollider>();
        hit->SetActive(true);
        go->SetActive(true);
        (*m_Skins->quavel)[i] = go;
    }
    m_Avatar = nullptr;
    m_MixerPrefab = MakeMixerPrefab();

    MakeShowroom();
    // The fields below must be filled before the first frame runs, because the showroom starts in
    // it and builds its row from them.
    m_Room = game::Showroom::This;
    m_Room->mixer = m_MixerPrefab->get_gameObject();
    m_Room->hiddenAvatar = MakeHiddenPrefab();
    m_Room->hiddenAvatarHeight = kHiddenHeight;
    Ref<api::GameObject> start = NewObject("Start Point", Vector3(0, 0, 0));
    start->SetActive(true);
    m_Room->startPoint = start->get_transform();
    Ref<api::GameObject> eye = NewObject("Main Camera", Vector3(0, 1, -10));
    // Being a child of the showroom, the camera travels with it when the view moves along the row.
    eye->get_transform()->set_parent(m_Room->get_transform());
    eye->set_tag(zx::Str("MainCamera"));
    m_Eye = eye->AddComponent<api::Camera>();
    eye->SetActive(true);
}

// The projection is taken at the moment of the call. Once the view has moved, the same world
// position lies under another screen point and the finger must be placed again.
void ShowroomFixture::FingerOver(Vector3 world)
{
    const Vector3 screen = m_Eye->WorldToScreenPoint(world);
    FingerAt(screen.x, screen.y);
}

// Loads a second GameInfo from the home, so a change the game holds only in memory does not show
// up. A save without the list gives an empty vector.
std::vector<std::string> ShowroomFixture::SavedSkins()
{
    Ref<game::GameInfo> saved = zx::New<game::GameInfo>(zx::Str(m_Home.Path()));
    saved->Load();
    std::vector<std::string> names;
    if (Ref<zx::Array<Ref<zx::String>>> stored = saved->GetStrings(zx::Str("avlsk")))
        for (int32_t i = 0; i < stored->GetLength(); ++i)
            names.push_back(zx::ToUtf8((*stored)[i]));
    return names;
}

int ShowroomFixture::SavedCoins()
{
    Ref<game::GameInfo> saved = zx::New<game::GameInfo>(zx::Str(m_Home.Path()));
    saved->Load();
    return saved->GetInt(zx::Str("clkt"));
}
