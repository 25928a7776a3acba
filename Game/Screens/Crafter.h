// The crafting machine: it comes down at the end of the showroom row, fills, shakes and spins while it
// crafts, reveals the new avatar, reports completion and flies away.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace game
{

// Shake tuning (a stored record).
class ShakeData : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<ShakeData>& b);

    float amplitudeMin;
    float amplitudeMax;
    float sensivity;         // approach rate toward the shake target, per second
    float frequency;         // shake targets per second
    float rotationAmplitude; // range of each rotation component
    float fadeoutPercent;    // share of the crafting time over which the shake fades out at its end
};

// Spin tuning (a stored record).
class RotationData : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<RotationData>& b);

    float maxSpeed;       // degrees per second
    float acceleration;   // degrees per second squared
    float fadeoutPercent; // share of the crafting time over which the spin fades out at its end
};

class Crafter : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<Crafter>& b);
    void Ctor();

    // Completion was reported.
    bool get_finished() const { return beforeGoUp < 0.0f; }
    // 1 until the fill starts, falling to 0 at its end, negative after it.
    float get_fillProgress() const { return currentFillTime / fillTime; }
    // From activation to completion, and to the reveal; read before the countdowns run.
    float get_duration() const { return get_quavelAppearIn() + beforeGoUp; }
    float get_quavelAppearIn() const { return moveDownTime + fillTime + craftTime + beforeCraft + beforeQuavelSpawn; }

    void Activate();
    void OnEnable();
    void Start();
    void Update();
    void Rotate();
    void Shake();

    // Tuning, stored with the prefab.
    float moveDownTime;
    float startOffset;
    float fillTime;
    zx::Ref<api::GameObject> fillUpEffect;
    float craftTime;
    zx::Ref<api::GameObject> craftingEffect;
    float beforeCraft;
    float beforeQuavelSpawn;
    float beforeGoUp;
    float readyToPlayTime;
    zx::Ref<api::Transform> rotaryPart;
    zx::Ref<api::Transform> shakablePart;
    zx::Ref<api::GameObject> quavel;
    zx::Ref<api::Transform> quavelSpawnPoint;
    float moveUpAcceleration;
    float destroyInTime;
    float startSpeed;
    zx::Ref<ShakeData> shake;
    zx::Ref<RotationData> rotation;
    // Run-time state.
    float shakeTime;
    float currentCraftTime;
    float currentFillTime;
    float currentMoveDownTime;
    api::Vector3 shakeOffset;
    api::Vector4 shakeRotation;
    api::Vector3 shakeTarget;
    api::Vector4 shakeRotationTarget;
    float shakeAmplitude;
    float rotationSpeed;
    api::Vector3 currentRotation;
    api::Vector3 startPos;
    api::Vector3 destinationPos;
    float destroyAt;
    float moveUpSpeed;
    bool soundStarted;
    api::Vector3 initialPos;

private:
    // The phases in order; each returns false when its phase is over.
    bool Descend(float dt);
    bool Fill(float dt);
    bool PauseBeforeCraft(float dt);
    bool Craft(float dt);
    bool Reveal(float dt);
    bool Complete(float dt);
    void Depart(float dt);
};

void RegisterCrafterClasses(const char* image);

} // namespace game
