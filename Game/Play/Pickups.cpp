// The coin and the slow-motion pickup.
#include "Game/Play/Pickups.h"

#include "Game/GameState.h"
#include "Game/Play/Avatar.h"
#include "Game/Play/Music.h"
#include "Game/Screens/IngameUI.h"
#include "Game/Showroom.h"
#include "Runtime/Export/ScriptApi/LayerMask.h"
#include "Runtime/Export/ScriptApi/Quaternion.h"
#include "Runtime/Graphics/ParticleSystem/ScriptApi/ParticleSystemClasses.h"

namespace game
{
namespace
{
// The effect prefab's copy at the pickup; none when the bundle lacks it.
zx::Ref<api::GameObject> SpawnAt(const zx::Ref<api::GameObject>& prefab, api::Vector3 position)
{
    // A null result is normal here: both pickups keep it as their effect, and the code that later
    // destroys or stops the effect tests for it first.
    if (!prefab)
        return nullptr;
    // The copy gets no parent, so it outlives the pickup. The waiting effect is therefore kept in
    // a field and has to be removed or stopped separately.
    return zx::As<api::GameObject>(api::Object::Instantiate(prefab, position, api::Quaternion::get_identity()));
}

// A point of the quavel: the only collider that takes a pickup.
bool IsQuavel(const zx::Ref<api::Collider>& other)
{
    return other && other->get_gameObject()->get_layer() == api::LayerMask::NameToLayer(zx::Str("Blob"));
}

// An effect left behind stops emitting and stays in the scene.
void StopParticles(const zx::Ref<api::GameObject>& effect)
{
    if (!effect)
        return;
    if (zx::Ref<api::ParticleSystem> particles = effect->GetComponent<api::ParticleSystem>())
        particles->Stop();
}
} // namespace

void Collectable::Describe(zx::ClassBuilder<Collectable>& b)
{
    b.Field("amount", &Collectable::amount).Public();
    b.Field("spawnedEffect", &Collectable::spawnedEffect).Private();
    b.Field("done", &Collectable::done).Private();
}

void Collectable::Start()
{
    const zx::Ref<AvatarSettings> bundle = Showroom::get_avatar();
    spawnedEffect = SpawnAt(bundle ? bundle->coin01 : nullptr, get_transform()->get_position());
}

void Collectable::OnTriggerEnter(zx::Ref<api::Collider> other)
{
    // More than one point of the quavel can enter the trigger before the coin is gone; done lets
    // the first one take it and turns the others away.
    if (done || !IsQuavel(other))
        return;
    const zx::Ref<Avatar> avatar = Avatar::This;
    // A missing avatar costs the coin its sound and nothing else: the amount is still added and
    // the effect below falls back to coin02.
    if (avatar)
        Music::PlayCommonSound(avatar->collectableSounds, 1.0f, 1.0f, false, 1.0f);
    done = true;
    // The total is stored before the screen is told, so a display that reads it back during the
    // call finds the new value.
    GameState::set_collectables(GameState::get_collectables() + amount);
    IngameUI::OnCollectablesUpdated();
    const zx::Ref<AvatarSettings> bundle = Showroom::get_avatar();
    if (bundle)
        SpawnAt(avatar && avatar->useSimpleCoinEffect ? bundle->coin02_middle : bundle->coin02, get_transform()->get_position());
    if (spawnedEffect)
        api::Object::Destroy(spawnedEffect);
    // Clearing the reference before the coin is destroyed leaves OnDestroy nothing to stop, since
    // the glow is already on its way out.
    spawnedEffect = nullptr;
    api::Object::Destroy(get_gameObject());
}

// A taken coin arrives here with a null effect. One removed untaken still holds its glow, which
// then stops emitting.
void Collectable::OnDestroy() { StopParticles(spawnedEffect); }

void MutatorSlowmo::Describe(zx::ClassBuilder<MutatorSlowmo>& b)
{
    b.Field("duration", &MutatorSlowmo::duration).Public();
    b.Field("slowdown", &MutatorSlowmo::slowdown).Public();
    b.Field("sounds", &MutatorSlowmo::sounds).Public();
    b.Field("effect", &MutatorSlowmo::effect).Private();
    b.Field("done", &MutatorSlowmo::done).Private();
}

void MutatorSlowmo::Ctor()
{
    // Defaults for a pickup whose fields are not set otherwise; they go to GameState::Slowmo in
    // this order, duration first.
    duration = 3.0f;
    slowdown = 0.5f;
}

void MutatorSlowmo::Start()
{
    const zx::Ref<AvatarSettings> bundle = Showroom::get_avatar();
    effect = SpawnAt(bundle ? bundle->slowMoMutator : nullptr, get_transform()->get_position());
}

void MutatorSlowmo::OnTriggerEnter(zx::Ref<api::Collider> other)
{
    if (done || !IsQuavel(other))
        return;
    GameState::Slowmo(duration, slowdown);
    Music::PlayCommonSound(sounds, 1.0f, 1.0f, false, 1.0f);
    done = true;
    const zx::Ref<AvatarSettings> bundle = Showroom::get_avatar();
    // This second effect is not stored, so nothing in this class stops or destroys it after the
    // pickup is gone.
    SpawnAt(bundle ? bundle->slowMoMutatorPick : nullptr, get_transform()->get_position());
    if (effect)
        api::Object::Destroy(effect);
    // As with the coin, the null keeps OnDestroy from touching an effect that has just been
    // destroyed.
    effect = nullptr;
    api::Object::Destroy(get_gameObject());
}

void MutatorSlowmo::OnDestroy() { StopParticles(effect); }

void RegisterPickupClasses(const char* image)
{
    zx::RegisterClass<Collectable, api::DuruZizezodov>(image, "", "Collectable");
    zx::RegisterClass<MutatorSlowmo, api::DuruZizezodov>(image, "", "MutatorSlowmo");
}

} // namespace game
