// The vertical chase: `CameraCtrl` moves the camera rig up after the action, and `DeathSomething`, the
// rising hazard, climbs after it below the quavel.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"

namespace game
{

class CameraCtrl : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<CameraCtrl>& b);
    void Ctor();

    static inline zx::Ref<CameraCtrl> This;
    // Raises the target height to the point's, never lowers it.
    static void MoveUp(api::Vector3 point);
    // Sets the target height to the point's, up or down.
    static void MoveTo(api::Vector3 point);
    static void HeadStart(bool value);
    void OnDeath();

    void OnEnable();
    void Start();
    void Update();
    void OnDestroy();

    float blendSpeed;
    float offset;
    float maxOffsetFromAvatar;
    float maxOffsetFromAvatarWhenDead;
    float blendSpeedWhenDead;
    float headUpBlendSpeed;
    float shakeAmplitudeZ;
    float shakeAmplitudeY;
    float shakeDuration;
    api::Vector3 target;
    bool finished;
    bool headStart;
    float maxHeight;
};

class DeathSomething : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<DeathSomething>& b);
    void Ctor();

    static inline zx::Ref<DeathSomething> This;
    // Raises the chased point; a lower one is ignored.
    void SetTarget(api::Vector3 point);
    static void HeadStart(bool value);
    void OnDeath();

    void OnEnable();
    void Start();
    void Update();
    void OnDestroy();

    float minDistance;
    float maxDistance;
    float minSpeed;
    float maxSpeed;
    float cameraOffsetMin;
    float cameraOffsetMax;
    float slowdownSpeed;
    float speedMultiplier;
    bool headStart;
    float actualSpeed;
    bool avatarIsDead;
    api::Vector3 activeTarget;
    float slowdown;
};

void RegisterChaseClasses(const char* image);

} // namespace game
