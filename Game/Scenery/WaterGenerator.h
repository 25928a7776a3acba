// A row of water pieces along the depth axis moving at one velocity: a piece that passes the camera is
// destroyed and a new one joins the far end. After the avatar's death the water slows to a stop.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"

namespace game
{
class WaterGenerator : public api::DuruZizezodov
{
public:
    using Pieces = zx::Array<zx::Ref<api::GameObject>>;
    static void Describe(zx::ClassBuilder<WaterGenerator>& b);
    void Ctor();

    void Start();
    void Update();
    void OnDestroy();
    void OnDeath() { avatarIsDead = true; }

    int32_t maxObjectsAhead;
    api::Vector3 velocity;
    float slowdownSpeed;
    zx::Ref<Pieces> prefabs;
    zx::Ref<Pieces> currentObjects;
    bool avatarIsDead;
    float slowdown;
};
} // namespace game
