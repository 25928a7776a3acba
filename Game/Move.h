// The record every platform piece carries: what the level generator learns of the piece and what the
// avatar marks on it. A plain Move does not move; the movements extend it.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"

namespace game
{

class DeathSomething;

class Move : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<Move>& b);
    void Ctor();

    // The piece a game object belongs to: a Move on it or below it, else on its nearest ancestor.
    static zx::Ref<Move> FindMove(zx::Ref<api::GameObject> gameObject);
    // Called by the generator once it has placed the piece's prefab and set its start point.
    virtual void OnPositionChanged() {}

    float height;
    float heightToNext;
    float camHeight;
    int32_t points;
    float delayToNext;
    bool main;
    bool trackThis;
    float deathSpeedMultiplier;
    bool followAvatar;
    float avatarOffset;
    float normalizedDoneDistance;
    bool simpleContactEffect;
    bool scored;
    bool touched;
    api::Vector3 startPoint;
    float delay;
    bool allowSplash;
    zx::Ref<DeathSomething> death;
    zx::Ref<zx::Array<zx::Ref<zx::String>>> forbidden;
    bool hasDone;
    bool hasClosed;
};

} // namespace game
