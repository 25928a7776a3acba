// The player's character: the soft-body quavel that jumps on a tap (buffered when it is in the air),
// splashes and sounds on landing, dies when the rising hazard passes above it and is pushed away when it
// strays sideways. The same prefab serves as a display piece in the showroom.
#pragma once

#include "Game/SoftBody/QuavelMesh.h"
#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Delegate.h"
#include "Runtime/Audio/ScriptApi/AudioClasses.h"
#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace game
{

class DeathSomething;

class Avatar : public api::DuruZizezodov
{
public:
    // Subscribers of the death event; each removes itself (by the same binding) when it is destroyed.
    using OnDeathDlg = zx::Callback<void()>;
    using Clips = zx::Array<zx::Ref<api::AudioClip>>;

    static void Describe(zx::ClassBuilder<Avatar>& b);
    void Ctor();

    static inline zx::Ref<Avatar> This;
    static inline zx::Ref<OnDeathDlg> onDeath;

    bool get_isDead() const { return dead; }
    static void OnPress(bool pressed);
    void Jump(bool force);
    void JumpItself(float jumpStrength);
    void MarkMain(bool hop);
    void ResetMain();
    static void OnGameStarted();
    void Kill();
    void Kill2();
    void UpdateInShowRoom() {}

    void OnEnable();
    void Start();
    void Update();
    void OnQuavelCollisionEnter(zx::Ref<QuavelCollision> collision);
    void OnQuavelCollisionStay(zx::Ref<QuavelCollision> collision);
    void OnQuavelCollisionExit(zx::Ref<QuavelCollision> collision);

    bool showRoom;
    zx::Ref<QuavelMesh> mesh;
    float strength;
    float jumpRotation;
    float stabilization;
    float deathSpeed;
    float splashDelay;
    float landingSoundDelay;
    float minAngle;
    float stabilizationRotationMin;
    float stabilizationRotationMax;
    float height;
    float jumpAttemptDelay;
    float splashMinVelocity;
    float splashSoundMinVelocity;
    bool useSimpleSplashEffect;
    bool useSimpleDeathEffect;
    bool useSimpleCoinEffect;
    bool useJumpEffect;
    zx::Ref<Clips> landingSounds;
    zx::Ref<Clips> jumpSounds;
    zx::Ref<Clips> collectableSounds;
    zx::Ref<Clips> deathSounds;
    float autoDeathOffset;
    zx::Ref<DeathSomething> death;
    api::Vector3 deathDirection;
    api::Vector3 startPos;
    int32_t contactCnt;
    bool hasContacts;
    int32_t frame;
    bool dead;
    float jumpNotEarlierThan;
    float splashNotEarlierThan;
    float splashSoundNotEarlierThan;
    float jumpAttemptTime;
    float jumpEffectTime;
    api::Vector3 lastPosition;
    zx::Ref<api::GameObject> jumpEffect;
    api::RigidbodyConstraints initialConstraint;

private:
    zx::Ref<api::Rigidbody> CentralBody();
};

void RegisterAvatarClasses(const char* image);

} // namespace game
