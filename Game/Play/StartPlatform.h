// The platform the quavel stands on before the game begins; bought head starts lift it with gravity off
// and award points per head start once the rise is over.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"

namespace game
{

class StartPlatform : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<StartPlatform>& b);
    void Ctor();

    static inline zx::Ref<StartPlatform> This;
    static void HeadStart();
    static bool get_hasDone();
    static int32_t get_ahead() { return This->count; }
    static api::Vector3 get_targetPos() { return This->pivot->get_position(); }
    static zx::Ref<api::Collider> get_collider();

    void OnEnable();
    void Start();
    void Update();
    // Hands the rise of the frames since the last physics step to the platform's kinematic body.
    void FixedUpdate();

    zx::Ref<api::Transform> pivot;
    float moveUpTime;
    float startSpeed;
    float maxSpeed;
    float speedOver;
    float acceleration;
    int32_t points;
    float delayAfter;
    float moveTime;
    int32_t targetPoints;
    float initialSpeed;
    float speed;
    api::Vector3 restoreGravity;
    int32_t count;
    // Rise not yet handed to the body: the body moves in physics steps, which frames do not match one to one.
    float pendingRise;
};

void RegisterStartPlatformClasses(const char* image);

} // namespace game
