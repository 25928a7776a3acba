// The showroom: the row of owned skins, drag and tap selection, the placeholder, the run start and
// crafting; and the effect bundle with the platform material.
//
// Sections: stored layout · properties · start-up and the row · frame update · drag and tap · run start ·
// crafting.
#include "Game/Showroom.h"

#include <algorithm>
#include <cmath>

#include "Game/GameState.h"
#include "Game/Screens/IngameUI.h"
#include "Game/Play/Avatar.h"
#include "Game/Screens/Skins.h"
#include "Game/Services/Analytics.h"
#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Export/ScriptApi/LayerMask.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Runtime/Input/ScriptApi/InputClasses.h"

namespace game
{
namespace
{
using api::Vector3;

// Presses shorter than this are flicks: the view aims where the flick's speed would take it in a second.
const float kFlickTime = 0.3f;
// The machine starts once the view is this close to the end of the row.
const float kCrafterArrival = 2.0f;
// A placeholder higher than this above the main avatar is off screen at the run start.
const float kHiddenVisibleAbove = 5.0f;

// Instantiate takes a rotation along with the position, so the prefab's own is passed on to keep
// its orientation.
zx::Ref<api::GameObject> ShowroomSpawn(const zx::Ref<api::GameObject>& prefab, Vector3 position)
{
    return zx::As<api::GameObject>(api::Object::Instantiate(prefab, position, prefab->get_transform()->get_rotation()));
}

zx::Ref<Avatar> ShowroomAvatar(const zx::Ref<api::GameObject>& go) { return go->GetComponent<Avatar>(); }

float ShowroomX(const zx::Ref<api::GameObject>& go) { return go->get_transform()->get_position().x; }
} // namespace

// ---- Stored layout ----

void AvatarSettings::Describe(zx::ClassBuilder<AvatarSettings>& b)
{
    b.Serializable();
    b.Field("coin01", &AvatarSettings::coin01).Public();
    b.Field("coin02", &AvatarSettings::coin02).Public();
    b.Field("coin02_middle", &AvatarSettings::coin02_middle).Public();
    b.Field("slowMoMutator", &AvatarSettings::slowMoMutator).Public();
    b.Field("slowMoMutatorPick", &AvatarSettings::slowMoMutatorPick).Public();
    b.Field("death01", &AvatarSettings::death01).Public();
    b.Field("death03", &AvatarSettings::death03).Public();
    b.Field("death03_middle", &AvatarSettings::death03_middle).Public();
    b.Field("splash", &AvatarSettings::splash).Public();
    b.Field("splash_middle", &AvatarSettings::splash_middle).Public();
    b.Field("tail", &AvatarSettings::tail).Public();
    b.Field("material", &AvatarSettings::material).Public();
}

// The public fields are the values stored with the scene; the private ones are run-time state that
// Ctor, Start and the later calls fill in.
void Showroom::Describe(zx::ClassBuilder<Showroom>& b)
{
    b.Static("This", &Showroom::This).Public();
    b.Field("avatarSettings", &Showroom::avatarSettings).Public();
    b.Field("platformMaterial", &Showroom::platformMaterial).Public();
    b.Field("mixer", &Showroom::mixer).Public();
    b.Field("hiddenAvatar", &Showroom::hiddenAvatar).Public();
    b.Field("hiddenAvatarHeight", &Showroom::hiddenAvatarHeight).Public();
    b.Field("startPoint", &Showroom::startPoint).Public();
    b.Field("moveSpeedCloser", &Showroom::moveSpeedCloser).Public();
    b.Field("moveSpeedFarther", &Showroom::moveSpeedFarther).Public();
    b.Field("distance", &Showroom::distance).Public();
    b.Field("moveSpeedWhenDrag", &Showroom::moveSpeedWhenDrag).Public();
    b.Field("delta", &Showroom::delta).Public();
    b.Field("selected", &Showroom::selected).Private();
    b.Field("posWhenDragStarted", &Showroom::posWhenDragStarted).Private();
    b.Field("timeWhenDragStarted", &Showroom::timeWhenDragStarted).Private();
    b.Field("posOnPlane", &Showroom::posOnPlane).Private();
    b.Field("target", &Showroom::target).Private();
    b.Field("hasDrag", &Showroom::hasDrag).Private();
    b.Field("initialPos", &Showroom::initialPos).Private();
    b.Field("availableSkins", &Showroom::availableSkins).Private();
    b.Field("availableAvatars", &Showroom::availableAvatars).Private();
    b.Field("spawnedHidden", &Showroom::spawnedHidden).Private();
    b.Field("allSpawned", &Showroom::allSpawned).Private();
    b.Field("currentCrafter", &Showroom::currentCrafter).Private();
    b.Field("spawnUnknownIn", &Showroom::spawnUnknownIn).Private();
    b.Method<&Showroom::get_avatar>("get_avatar");
    b.Method<&Showroom::get_platform>("get_platform");
    b.Method<&Showroom::get_craftedSmth>("get_craftedSmth");
    b.Method<&Showroom::get_hasSmthToCraft>("get_hasSmthToCraft");
    b.Method<&Showroom::get_canUnlockNow>("get_canUnlockNow");
    b.Method<&Showroom::get_canPlay>("get_canPlay");
    b.Method<&Showroom::get_crafting>("get_crafting");
    b.Method<&Showroom::get_fillProgress>("get_fillProgress");
    b.Method<&Showroom::get_fillingIsGoing>("get_fillingIsGoing");
    b.Method<&Showroom::get_randomNew>("get_randomNew");
    b.Method<&Showroom::StartDrag>("StartDrag");
    b.Method<&Showroom::OnDrag>("OnDrag");
    b.Method<&Showroom::EndDrag>("EndDrag");
    b.Method<&Showroom::OnGameStarted>("OnGameStarted");
    b.Method<&Showroom::SelectCraftQuavel>("SelectCraftQuavel");
    b.Method<&Showroom::MarkCurrentAsSelected>("MarkCurrentAsSelected");
    b.Method<&Showroom::SpawnNew>("SpawnNew");
    b.Method<&Showroom::SpawnRandom>("SpawnRandom");
    b.Method<&Showroom::OnCrafterDone>("OnCrafterDone");
    b.Method<&Showroom::ParentObject>("ParentObject");
    b.Method<&Showroom::SpawnNewImpl>("SpawnNewImpl");
    b.Method<&Showroom::UpdateHidden>("UpdateHidden");
    b.Method<&Showroom::ChangeSelected>("ChangeSelected");
    b.Method<&Showroom::RaycastAvailables>("RaycastAvailables");
    b.Method<&Showroom::PlaneRayIntersection>("PlaneRayIntersection");
}

// availableSkins is left null on purpose of use: Start creates it when there is a row, and Update
// takes null as the sign that there is none.
void Showroom::Ctor()
{
    moveSpeedCloser = 1.0f;
    moveSpeedFarther = 1.0f;
    distance = 4.0f;
    moveSpeedWhenDrag = 3.0f;
    delta = 0.5f;
    // -1 means that nothing is selected; the range tests on selected fail until Start or
    // SpawnNewImpl picks an avatar.
    selected = -1;
    // A negative value means that no placeholder is due. Update looks for a value above zero and
    // OnCrafterDone for one below it.
    spawnUnknownIn = -1.0f;
    availableAvatars = zx::New<Objects>();
    spawnedHidden = zx::New<Objects>();
    allSpawned = zx::New<Objects>();
}

// The static methods reach the instance through This, so a showroom has to be enabled before they
// are called.
void Showroom::OnEnable() { This = zx::Ref<Showroom>(this); }

// ---- Properties ----

bool Showroom::get_craftedSmth() { return This->availableAvatars->Count() > 1; }
bool Showroom::get_hasSmthToCraft() { return This->availableAvatars->Count() < Skins::get_count(); }
// This compares coins with the cost and nothing else; whether a skin is left to craft is a
// separate question, answered by get_hasSmthToCraft.
bool Showroom::get_canUnlockNow() { return GameState::get_collectables() >= GameState::This->quavelCost; }

bool Showroom::get_canPlay()
{
    const Showroom& self = *This;
    // The placeholder's index equals the number of owned avatars, so selecting it fails the upper
    // bound: with three owned, index 3 cannot be played.
    return self.selected >= 0 && self.selected < self.availableAvatars->Count() && !get_crafting();
}

bool Showroom::get_crafting()
{
    zx::Ref<Crafter> crafter = This->currentCrafter;
    // currentCrafter keeps its reference after the crafting ends, so the finished flag decides and
    // not the reference alone.
    return crafter && !crafter->get_finished();
}

// There is no null test here, unlike in get_fillingIsGoing: call it only once a crafter has been
// spawned.
float Showroom::get_fillProgress() { return This->currentCrafter->get_fillProgress(); }

bool Showroom::get_fillingIsGoing()
{
    zx::Ref<Crafter> crafter = This->currentCrafter;
    return crafter && crafter->fillTime > 0.0f;
}

// The owned indices are handed over for the choice. The result can be null, which SpawnRandom
// tests for.
zx::Ref<api::GameObject> Showroom::get_randomNew() { return Skins::GetRandom(This->availableSkins); }

// ---- Start-up and the row ----

Vector3 Showroom::Slot(int32_t k)
{
    // Slots count from 0 at startPoint. With an offset of 2, slot 3 lies 6 units to its right.
    // Slot(owned count) is the first free place, used by both the machine and the placeholder.
    return startPoint->get_position() + Vector3::get_right() * (Skins::get_quavelOffset() * float(k));
}

// Builds the row from the saved skins, or crafts the first skin when none is usable, then centres
// the view on the selection. Both branches leave a valid selected index, which the code after them
// relies on.
void Showroom::Start()
{
    // The levels that hold the showroom only for its effect bundle have no catalogue, and so no row.
    if (!Skins::This)
        return;
    if (zx::Ref<zx::Array<zx::Ref<zx::String>>> names = GameState::get_availableSkins())
    {
        availableSkins = zx::New<Indices>();
        for (int32_t i = 0; i < names->GetLength(); ++i)
        {
            // A saved name that the catalogue does not know gives a negative index and is dropped.
            // If no name survives, the list is empty and the first-launch branch runs.
            const int32_t index = Skins::NameToIndex((*names)[i]);
            if (index >= 0)
                availableSkins->Add(index);
        }
    }
    if (availableSkins && availableSkins->Count() > 0)
    {
        for (int32_t i = 0; i < availableSkins->Count(); ++i)
        {
            zx::Ref<api::GameObject> avatar = ShowroomSpawn(Skins::Get((*availableSkins)[i]), Slot(i));
            // Each avatar starts as not main; the chosen one is marked further down, once selected
            // is known. Avatars are added in the order of availableSkins, so one index serves both
            // lists.
            ShowroomAvatar(avatar)->ResetMain();
            avatar->SetActive(true);
            availableAvatars->Add(avatar);
        }
        // The saved index can lie outside the row, for instance after unknown names were dropped:
        // with two avatars, a saved 5 becomes 0.
        selected = GameState::get_selectedSkin();
        if (selected < 0 || selected >= availableAvatars->Count())
            selected = 0;
        UpdateHidden(false);
    }
    else
    {
        // A first launch: the first catalogue skin is crafted as a bought one is.
        availableSkins = zx::New<Indices>();
        // SpawnNew appends to availableSkins, so the empty list has to exist first. It also sets
        // selected to 0.
        SpawnNew(Skins::Get(0));
        // No placeholder yet, since the machine stands at the start of the row; OnCrafterDone adds
        // it afterwards.
        UpdateHidden(true);
    }
    zx::Ref<api::Transform> self = get_transform();
    zx::Ref<api::GameObject> chosen = (*availableAvatars)[selected];
    // Only x is taken from the chosen avatar; the height and depth of the view stay as the scene
    // placed them.
    target = self->get_position();
    target.x = ShowroomX(chosen);
    self->set_position(target);
    ShowroomAvatar(chosen)->MarkMain(false);
    // Recorded after the move. Update reads its y to keep the view at this height.
    initialPos = self->get_position();
    if (GameState::inMenu)
    {
        IngameUI::OnSelectAvatar();
        return;
    }
    // Loaded to play at once: only the selected avatar stays.
    Vector3 on = self->get_position();
    on.x = ShowroomX(chosen);
    self->set_position(on);
    // The objects go but their list entries stay, so selected still points at the same avatar.
    for (int32_t i = 0; i < availableAvatars->Count(); ++i)
        if (i != selected)
            api::Object::Destroy((*availableAvatars)[i]);
    for (int32_t i = 0; i < spawnedHidden->Count(); ++i)
        api::Object::Destroy((*spawnedHidden)[i]);
}

void Showroom::UpdateHidden(bool availableOnly)
{
    // Owned avatars come first and the placeholder last, so an index below the owned count means
    // the same avatar in allSpawned and availableAvatars.
    allSpawned = zx::New<Objects>();
    allSpawned->AddRange(availableAvatars);
    // With availableOnly the row lists owned avatars alone, and spawnedHidden is left untouched.
    if (availableOnly)
        return;
    for (int32_t i = 0; i < spawnedHidden->Count(); ++i)
        api::Object::Destroy((*spawnedHidden)[i]);
    spawnedHidden->Clear();
    const int32_t n = availableAvatars->Count();
    // With the whole catalogue owned there is no next skin, so the old placeholder goes and none
    // replaces it.
    if (n >= Skins::get_count())
        return;
    // The placeholder takes the first free slot, raised by hiddenAvatarHeight. With three owned it
    // stands over slot 3 and allSpawned holds four objects.
    zx::Ref<api::GameObject> hidden = ShowroomSpawn(hiddenAvatar, Slot(n) + Vector3::get_up() * hiddenAvatarHeight);
    spawnedHidden->Add(hidden);
    allSpawned->Add(hidden);
}

// newSelected is an index into allSpawned and may be the placeholder's. In that case the old
// avatar is reset, no avatar is marked main and get_canPlay turns false.
void Showroom::ChangeSelected(int32_t newSelected)
{
    const int32_t old = selected;
    const int32_t owned = availableAvatars->Count();
    if (old >= 0 && old < owned)
        ShowroomAvatar((*availableAvatars)[old])->ResetMain();
    selected = newSelected;
    // MarkMain receives true only when the selection really changes, so choosing the same avatar
    // again is told apart from a new choice.
    if (newSelected >= 0 && newSelected < owned)
        ShowroomAvatar((*availableAvatars)[newSelected])->MarkMain(newSelected != old);
    IngameUI::OnSelectAvatar();
}

// The last row entry is the placeholder while there is one; otherwise it is the last owned avatar.
void Showroom::SelectCraftQuavel() { This->ChangeSelected(This->allSpawned->Count() - 1); }

void Showroom::MarkCurrentAsSelected()
{
    const Showroom& self = *This;
    // A selected placeholder is not saved, so the stored index keeps naming an owned avatar.
    if (self.selected >= 0 && self.selected < self.availableAvatars->Count())
        GameState::set_selectedSkin(self.selected);
}

void Showroom::ParentObject(zx::Ref<api::GameObject> obj) { obj->get_transform()->set_parent(This->get_transform()); }

// ---- Frame update ----

void Showroom::Update()
{
    // A showroom without a row has nothing to move and no timer to serve.
    if (!availableSkins)
        return;
    zx::Ref<api::Transform> self = get_transform();
    if (!IngameUI::get_hasStarted())
    {
        // The drag target comes from points on the row plane and may carry another height; this
        // holds the view at its starting one.
        target.y = initialPos.y;
        Vector3 position = self->get_position();
        // A second unlock before the placeholder came back selects past the row's end: the view stays.
        if (!hasDrag && selected >= 0 && selected < allSpawned->Count())
        {
            // Outside a drag the target differs from the current position in x alone, so the view
            // slides sideways.
            target = position;
            target.x = ShowroomX((*allSpawned)[selected]);
        }
        const float away = std::fabs(position.x - target.x);
        // Outside a drag the rate blends from moveSpeedCloser to moveSpeedFarther by how far the
        // view still has to go. With a distance of 4, being 1 away is a quarter of the blend, and
        // 4 or more gives moveSpeedFarther.
        const float rate = hasDrag ? moveSpeedWhenDrag
                                   : api::Mathf::Lerp(moveSpeedCloser, moveSpeedFarther, api::Mathf::Clamp01(away / distance));
        // Each frame covers a fraction of the remaining way, so the view slows down as it gets
        // near. At a rate of 3 and a frame of 0.02 seconds it moves 6 percent of the gap.
        self->set_position(Vector3::Lerp(position, target, rate * api::Time::get_deltaTime()));
        // The machine waits until the view has nearly arrived, so its start can be seen. The
        // enabled test keeps Activate from being repeated on a crafter that is already enabled.
        if (currentCrafter && std::fabs(self->get_position().x - target.x) < kCrafterArrival && !currentCrafter->get_enabled())
            currentCrafter->Activate();
    }
    // spawnUnknownIn holds a point in game time, not a remaining span. It is cleared before
    // UpdateHidden, so the placeholder is spawned once.
    if (spawnUnknownIn > 0.0f && api::Time::get_time() > spawnUnknownIn)
    {
        spawnUnknownIn = -1.0f;
        This->UpdateHidden(false);
    }
}

// ---- Drag and tap ----

api::Vector3 Showroom::PlaneRayIntersection(api::Plane plane, api::Ray ray)
{
    // A ray parallel to the plane leaves the distance at 0, and the result is then the ray's
    // origin.
    float enter = 0.0f;
    plane.Raycast(ray, enter);
    return ray.GetPoint(enter);
}

Vector3 Showroom::FingerPoint()
{
    // The plane faces back and passes through the first avatar, so callers must make sure with
    // HasRow that there is one.
    const api::Plane row(Vector3::get_back(), (*availableAvatars)[0]->get_transform()->get_position());
    return PlaneRayIntersection(row, api::Camera::get_main()->ScreenPointToRay(api::Input::get_mousePosition()));
}

void Showroom::StartDrag() { This->StartDragImpl(); }
void Showroom::OnDrag() { This->OnDragImpl(); }
bool Showroom::EndDrag() { return This->EndDragImpl(); }

void Showroom::StartDragImpl()
{
    if (!HasRow())
        return;
    // A press counts as a tap until OnDrag raises this, and EndDrag chooses between the two by it.
    hasDrag = false;
    posWhenDragStarted = get_transform()->get_position();
    timeWhenDragStarted = api::Time::get_time();
    // Taken with the view where the press began; OnDrag measures from that same place, so the two
    // points can be compared.
    posOnPlane = FingerPoint();
}

void Showroom::OnDragImpl()
{
    // During crafting hasDrag stays down, so the view does not follow the finger and the release
    // is treated as a tap.
    if (get_crafting() || !HasRow())
        return;
    hasDrag = true;
    zx::Ref<api::Transform> self = get_transform();
    const Vector3 was = self->get_position();
    // The ray is cast from where the press began, so the row follows the finger one to one.
    self->set_position(posWhenDragStarted);
    // The view moves against the finger: if it starts at x 10 and the finger goes from 4 to 6, the
    // target is 8, and the row appears to move right with the finger.
    target = posWhenDragStarted - (FingerPoint() - posOnPlane);
    const float first = ShowroomX((*allSpawned)[0]), last = ShowroomX((*allSpawned)[allSpawned->Count() - 1]);
    // The view may pass either end of the row by delta. A row from 0 to 6 with a delta of 0.5
    // allows -0.5 to 6.5.
    target.x = std::fmin(std::fmax(target.x, first - delta), last + delta);
    // The position was changed only for the measurement. Putting it back lets Update ease towards
    // target at moveSpeedWhenDrag instead of jumping.
    self->set_position(was);
}

bool Showroom::EndDragImpl()
{
    if (!HasRow())
        return false;
    if (hasDrag)
    {
        hasDrag = false;
        Vector3 p = get_transform()->get_position();
        // This is the way the view has really gone, which can lag behind the finger. A move of 0.5
        // in 0.2 seconds is a flick at 2.5 per second, so the aim lies 2.5 beyond the present
        // position.
        const Vector3 moved = p - posWhenDragStarted;
        const float pressed = api::Time::get_time() - timeWhenDragStarted;
        // A release in the frame of its press has no speed to speak of: no flick.
        if (pressed < kFlickTime && pressed > 0.0f)
            p.x += moved.x / pressed;
        // Looks for the row object closest to the aimed x, the placeholder included. The strict
        // comparison lets the lower index win a tie.
        int32_t nearest = 0;
        for (int32_t i = 1; i < allSpawned->Count(); ++i)
            if (std::fabs(p.x - ShowroomX((*allSpawned)[i])) < std::fabs(p.x - ShowroomX((*allSpawned)[nearest])))
                nearest = i;
        // This runs even when the nearest object is already selected, and a finished drag reports
        // true either way.
        ChangeSelected(std::clamp(nearest, 0, allSpawned->Count() - 1));
        return true;
    }
    const Vector3 eye = api::Camera::get_main()->get_transform()->get_position();
    // The ray runs from the camera through the finger's point on the row plane, so it goes on to
    // objects behind that plane as well.
    const int32_t hit = RaycastAvailables(api::Ray(eye, FingerPoint() - eye));
    // A tap on nothing, or on the avatar already selected, returns false, which lets the caller
    // tell it from a new selection.
    if (hit < 0 || hit == selected)
        return false;
    ChangeSelected(hit);
    return true;
}

int32_t Showroom::RaycastAvailables(api::Ray ray)
{
    zx::Ref<zx::Array<api::RaycastHit>> hits = api::Physics::RaycastAll(ray);
    const int32_t layer = api::LayerMask::NameToLayer(zx::Str("HitCollider"));
    // Hits are tried in the order RaycastAll returns them, and the first one that belongs to the
    // row decides.
    for (int32_t h = 0; h < hits->GetLength(); ++h)
    {
        zx::Ref<api::Collider> collider = (*hits)[h].get_collider();
        if (collider->get_gameObject()->get_layer() != layer)
            continue;
        // The collider may sit on a child, so the search climbs to the topmost transform. Row
        // objects must therefore stay without a parent: under another object, the climb would end
        // there and IndexOf would not find them.
        zx::Ref<api::Transform> top = collider->get_transform();
        while (zx::Ref<api::Transform> parent = top->get_parent())
            top = parent;
        const int32_t index = allSpawned->IndexOf(top->get_gameObject());
        if (index >= 0)
            return index;
    }
    return -1;
}

// ---- Run start ----

void Showroom::OnGameStarted() { This->OnGameStartedImpl(); }

void Showroom::OnGameStartedImpl()
{
    const int32_t owned = availableAvatars->Count();
    // With the placeholder selected there is no avatar to run with, so the row is left alone and
    // nothing is saved.
    if (selected < 0 || selected >= owned)
        return;
    zx::Ref<api::Transform> self = get_transform();
    Vector3 on = self->get_position();
    // Update no longer slides the view once the run has started, so any distance still left is
    // closed here at once.
    on.x = ShowroomX((*availableAvatars)[selected]);
    self->set_position(on);
    GameState::set_selectedSkin(selected);
    Avatar::OnGameStarted();
    for (int32_t i = 0; i < owned; ++i)
    {
        if (i == selected)
            continue;
        // Only the near neighbours can be on screen: they are pushed off, the rest go at once.
        if (std::abs(i - selected) > 2)
            api::Object::Destroy((*availableAvatars)[i]);
        else
            ShowroomAvatar((*availableAvatars)[i])->Kill2();
    }
    if (spawnedHidden->Count() > 0)
    {
        zx::Ref<api::GameObject> hidden = (*spawnedHidden)[0];
        // The height decides how the placeholder leaves. With the main avatar at y 0, one at 5 or
        // lower goes through its own Delete, and one higher up is destroyed directly.
        if (hidden->get_transform()->get_position().y <= Avatar::This->get_transform()->get_position().y + kHiddenVisibleAbove)
            hidden->GetComponent<UnknownAvatar>()->Delete(3.0f, true);
        else
            api::Object::Destroy(hidden);
    }
    // The placeholder is already on its way out, so the list lets go of it and a later
    // UpdateHidden will not destroy it again.
    spawnedHidden->Clear();
}

// ---- Crafting ----

zx::Ref<api::GameObject> Showroom::SpawnNew(zx::Ref<api::GameObject> obj) { return This->SpawnNewImpl(obj); }

zx::Ref<api::GameObject> Showroom::SpawnNewImpl(zx::Ref<api::GameObject> obj)
{
    // Taken before the new avatar is added, so n is both the free slot for the machine and the new
    // avatar's index.
    const int32_t n = availableAvatars->Count();
    currentCrafter = ShowroomSpawn(mixer, Slot(n))->GetComponent<Crafter>();
    // The avatar appears at the machine's spawn point, not at the slot itself, and stays inactive
    // while it is handed to the crafter.
    zx::Ref<api::GameObject> avatar = zx::As<api::GameObject>(api::Object::Instantiate(
        obj, currentCrafter->quavelSpawnPoint->get_position(), obj->get_transform()->get_rotation()));
    availableAvatars->Add(avatar);
    avatar->SetActive(false);
    currentCrafter->quavel = avatar;
    // The name is looked up on obj and not on the new instance, so obj must be a prefab from the
    // catalogue. The index is added in step with availableAvatars.
    availableSkins->Add(Skins::NameToIndex(obj->get_name()));
    // The former selection stops being main. If the placeholder was selected, its index now
    // belongs to the new avatar, which is reset here and marked main just below.
    if (selected >= 0 && selected < availableAvatars->Count())
        ShowroomAvatar((*availableAvatars)[selected])->ResetMain();
    selected = n;
    ShowroomAvatar(avatar)->MarkMain(false);
    // Owned from now on; the file is written when the crafting completes.
    zx::Ref<zx::Array<zx::Ref<zx::String>>> names = zx::Array<zx::Ref<zx::String>>::New(availableSkins->Count());
    // The whole list is written again in row order, so Start can rebuild the row in the same
    // order.
    for (int32_t i = 0; i < availableSkins->Count(); ++i)
        (*names)[i] = Skins::IndexToName((*availableSkins)[i]);
    GameState::set_availableSkins(names);
    return avatar;
}

void Showroom::SpawnRandom()
{
    Showroom& self = *This;
    if (!get_canUnlockNow())
        return;
    // A null prefab ends the call before anything is reported or spawned.
    zx::Ref<api::GameObject> prefab = get_randomNew();
    if (!prefab)
        return;
    // Counted before SpawnNew adds to the row, so the reports give the number owned before this
    // craft. Exactly one owned means that this is the first skin crafted after the starting one.
    const int32_t owned = self.availableAvatars->Count();
    if (owned == 1)
        Analytics::OnFirstCraft();
    else
        Analytics::OnCraft(owned);
    SpawnNew(prefab);
    if (self.spawnedHidden->Count() > 0)
    {
        // It falls away behind the machine; it stays in the row until the next placeholder replaces it.
        (*self.spawnedHidden)[0]->GetComponent<UnknownAvatar>()->Delete(self.currentCrafter->get_duration() + 5.0f, false);
        // Taken off the list so that the next UpdateHidden does not destroy it a second time.
        self.spawnedHidden->RemoveAt(0);
    }
    // Turned into a point in game time for Update: at time 20 with a delay of 3, the next
    // placeholder comes once the clock passes 23.
    self.spawnUnknownIn = api::Time::get_time() + self.currentCrafter->get_quavelAppearIn();
}

void Showroom::OnCrafterDone()
{
    IngameUI::OnCraftingDone();
    // A first launch crafts with no placeholder timer set: its placeholder comes with the completion.
    Showroom& self = *This;
    // If a timer is still running, Update brings the placeholder instead; testing both conditions
    // keeps this from replacing one that is present or due.
    if (self.spawnedHidden->Count() == 0 && self.spawnUnknownIn < 0.0f)
        self.UpdateHidden(false);
    IngameUI::OnSelectAvatar();
}

} // namespace game
