// The showroom's scene: the play scene's game state, screen controller (not started), sound and hazard, a
// catalogue of quavel skins named "a", "b", … whose hit boxes sit in the "HitCollider" layer, the
// placeholder and crafting-machine prefabs, and the showroom with the main camera under it. The prefabs
// wait under an inactive holder, so that only their clones wake.
#pragma once

#include <string>
#include <vector>

#include "Game/Screens/Crafter.h"
#include "Game/Screens/Skins.h"
#include "Game/Services/Analytics.h"
#include "Tests/Game/PlayFixture.h"

class ShowroomFixture : public PlayFixture
{
protected:
    static constexpr int kHitLayer = 9;
    static constexpr float kOffset = 2.5f;
    static constexpr float kHiddenHeight = 3.0f;
    static constexpr int kCoins = 100;

    void SetUp() override;
    void TearDown() override;

    // The scene with a catalogue of `skins`; `owned` (null: a fresh home) and `selection` as the save holds
    // them. Frames are not run: the showroom starts in the first one.
    void MakeRoom(int skins, const std::vector<std::string>* owned = nullptr, int selection = 0);
    Ref<game::Crafter> MakeMixerPrefab();
    Ref<api::GameObject> MakeHiddenPrefab();

    static std::string Name(const Ref<api::GameObject>& go) { return zx::ToUtf8(go->get_name()); }
    float ViewX() { return m_Room->get_transform()->get_position().x; }
    // The finger on the screen point over a world position.
    void FingerOver(Vector3 world);
    void FingerAt(float x, float y) { m_Input->SetMousePosition(Vector2f(x, y)); }
    // The owned skins' names in the save file as it stands on disk.
    std::vector<std::string> SavedSkins();
    int SavedCoins();

    Ref<api::GameObject> m_Prefabs;
    Ref<game::Skins> m_Skins;
    Ref<game::Showroom> m_Room;
    Ref<api::Camera> m_Eye;
    Ref<game::Crafter> m_MixerPrefab;
};
