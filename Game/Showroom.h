// The showroom: every owned skin stands as an avatar in one row, the view slides to the selected one, drags
// and taps select, a placeholder stands for the next skin and a crafting machine makes new ones. Also the
// scene data that gameplay reads: the skin effect bundle and the platform material.
#pragma once

#include "Game/Screens/Crafter.h"
#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/List.h"
#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"

namespace game
{

// The effect prefabs and the skin material the avatar and the pickups spawn (a stored record).
class AvatarSettings : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<AvatarSettings>& b);

    zx::Ref<api::GameObject> coin01;
    zx::Ref<api::GameObject> coin02;
    zx::Ref<api::GameObject> coin02_middle;
    zx::Ref<api::GameObject> slowMoMutator;
    zx::Ref<api::GameObject> slowMoMutatorPick;
    zx::Ref<api::GameObject> death01;
    zx::Ref<api::GameObject> death03;
    zx::Ref<api::GameObject> death03_middle;
    zx::Ref<api::GameObject> splash;
    zx::Ref<api::GameObject> splash_middle;
    zx::Ref<api::GameObject> tail;
    zx::Ref<api::Material> material;
};

class Showroom : public api::DuruZizezodov
{
public:
    using Objects = zx::List<zx::Ref<api::GameObject>>;
    using Indices = zx::List<int32_t>;

    static void Describe(zx::ClassBuilder<Showroom>& b);
    void Ctor();

    // The showroom of the current scene, set when it is enabled.
    static inline zx::Ref<Showroom> This;
    static zx::Ref<AvatarSettings> get_avatar() { return This->avatarSettings; }
    static zx::Ref<api::Material> get_platform() { return This->platformMaterial; }

    // More than one avatar is owned.
    static bool get_craftedSmth();
    // Fewer avatars are owned than the catalogue holds.
    static bool get_hasSmthToCraft();
    // The coins pay for a skin.
    static bool get_canUnlockNow();
    // An owned avatar is selected and no crafting runs.
    static bool get_canPlay();
    static bool get_crafting();
    static float get_fillProgress();
    static bool get_fillingIsGoing();
    static zx::Ref<api::GameObject> get_randomNew();

    // Presses on the play field before the run starts; EndDrag tells whether a selection was made.
    static void StartDrag();
    static void OnDrag();
    static bool EndDrag();
    // The run starts: only the selected avatar stays, its near neighbours are pushed off.
    static void OnGameStarted();
    static void SelectCraftQuavel();
    static void MarkCurrentAsSelected();
    // A crafting machine at the end of the row with the new skin's avatar in it; the new avatar.
    static zx::Ref<api::GameObject> SpawnNew(zx::Ref<api::GameObject> obj);
    static void SpawnRandom();
    static void OnCrafterDone();
    static void ParentObject(zx::Ref<api::GameObject> obj);

    zx::Ref<api::GameObject> SpawnNewImpl(zx::Ref<api::GameObject> obj);
    void UpdateHidden(bool availableOnly);
    void ChangeSelected(int32_t newSelected);
    // The lowest row index whose object a "HitCollider" collider on the ray belongs to; -1 when none.
    int32_t RaycastAvailables(api::Ray ray);
    api::Vector3 PlaneRayIntersection(api::Plane plane, api::Ray ray);

    void OnEnable();
    void Start();
    void Update();

    // Stored with the scene.
    zx::Ref<AvatarSettings> avatarSettings;
    zx::Ref<api::Material> platformMaterial;
    zx::Ref<api::GameObject> mixer;
    zx::Ref<api::GameObject> hiddenAvatar;
    float hiddenAvatarHeight;
    zx::Ref<api::Transform> startPoint;
    float moveSpeedCloser;
    float moveSpeedFarther;
    float distance;
    float moveSpeedWhenDrag;
    float delta;
    // Run-time state.
    int32_t selected;
    api::Vector3 posWhenDragStarted;
    float timeWhenDragStarted;
    api::Vector3 posOnPlane;
    api::Vector3 target;
    bool hasDrag;
    api::Vector3 initialPos;
    zx::Ref<Indices> availableSkins;
    zx::Ref<Objects> availableAvatars;
    zx::Ref<Objects> spawnedHidden;
    zx::Ref<Objects> allSpawned;
    zx::Ref<Crafter> currentCrafter;
    float spawnUnknownIn;

private:
    api::Vector3 Slot(int32_t k);
    // Where the finger's ray meets the row plane.
    api::Vector3 FingerPoint();
    bool HasRow() { return availableAvatars->Count() > 0; }
    void StartDragImpl();
    void OnDragImpl();
    bool EndDragImpl();
    void OnGameStartedImpl();
};

} // namespace game
