// The pickups the generator places above new platforms: a coin (`Collectable`) and the slow-motion pickup
// (`MutatorSlowmo`). Each shows a glowing effect from the showroom's bundle; a point of the quavel entering
// its trigger takes it once: a sound, the effect of the pick-up, and the pickup goes.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Audio/ScriptApi/AudioClasses.h"
#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace game
{

class Collectable : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<Collectable>& b);

    void Start();
    void OnTriggerEnter(zx::Ref<api::Collider> other);
    void OnDestroy();

    int32_t amount;
    zx::Ref<api::GameObject> spawnedEffect;
    bool done;
};

class MutatorSlowmo : public api::DuruZizezodov
{
public:
    using Clips = zx::Array<zx::Ref<api::AudioClip>>;
    static void Describe(zx::ClassBuilder<MutatorSlowmo>& b);
    void Ctor();

    void Start();
    void OnTriggerEnter(zx::Ref<api::Collider> other);
    void OnDestroy();

    float duration;
    float slowdown;
    zx::Ref<Clips> sounds;
    zx::Ref<api::GameObject> effect;
    bool done;
};

void RegisterPickupClasses(const char* image);

} // namespace game
