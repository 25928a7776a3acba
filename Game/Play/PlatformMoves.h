// The two movements of platform pieces: `LinearMove` slides a piece in from the side through its rigid
// body's velocity, optionally followed by a rise; `AngularMove` turns a piece about z through its transform.
#pragma once

#include "Game/Move.h"
#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"

namespace game
{

class LinearMove : public Move
{
public:
    static void Describe(zx::ClassBuilder<LinearMove>& b);
    void Ctor();

    // The target column: the generator's start point x, on the side `direction` names.
    void OnPositionChanged() override;
    void Start();
    void FixedUpdate();

    float speed;
    float upSpeed;
    float deathSpeedWhenUp;
    float acceleration;
    float accelerationDistance;
    float minSpeed;
    float distance;
    float doneDistane;
    bool allowNormalizedDoneDistance;
    float direction;
    float minNormalizedDoneDistance;
    float moveUpDistance;
    float cameraOffsetWhenMoveUp;
    float delayToNextWhenMoveUp;
    float heightToNextWhenMoveUp;
    float currentSpeed;
    api::Vector3 targetPoint;
    float initialDistance;
    float time;
};

class AngularMove : public Move
{
public:
    static void Describe(zx::ClassBuilder<AngularMove>& b);
    void Ctor();

    void Start();
    void Update();

    float speed;
    float acceleration;
    float accelerationDistance;
    float minSpeed;
    float doneAngle;
    float targetAngle;
    bool allowNormalizedDoneDistance;
    float minNormalizedDoneDistance;
    api::Vector3 angles;
    float time;
    api::Vector3 initialPos;
    float currentSpeed;
    float initialDistance;
};

void RegisterPlatformMoveClasses(const char* image);

} // namespace game
