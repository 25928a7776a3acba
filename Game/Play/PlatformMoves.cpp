// The linear and angular platform movements.
#include "Game/Play/PlatformMoves.h"

#include <cmath>
#include <limits>

#include "Game/Generator.h"
#include "Game/Screens/IngameUI.h"
#include "Game/Play/CameraCtrl.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"

namespace game
{
namespace
{
using api::Mathf;
using api::Vector3;

// Only vertical motion: x and z positions and all three rotations frozen.
constexpr int32_t kRisingConstraints = 122;

// The covered fraction of an approach; a piece with nothing to cover has covered it all.
float MoveProgress(float remaining, float initialDistance)
{
    // Written as a negated test so that NaN also takes this branch, as do zero and negative
    // distances; the division below then has a positive divisor. With an initial distance of 4 and
    // 1 remaining, the result is 0.75.
    if (!(initialDistance > 0.0f))
        return 1.0f;
    return 1.0f - Mathf::Clamp01(remaining / initialDistance);
}

// The speed that would cover the rest within one step; a step of no length covers nothing.
float MoveReach(float rest, float step)
{
    // Infinity never compares below the current speed, so a step of zero length cannot close a
    // move, and the smaller of the two is then the plain speed. A rest of 0.1 with a step of 0.02
    // gives 5 units per second.
    return step > 0.0f ? rest / step : std::numeric_limits<float>::infinity();
}
} // namespace

void LinearMove::Describe(zx::ClassBuilder<LinearMove>& b)
{
    b.Field("speed", &LinearMove::speed).Public();
    b.Field("upSpeed", &LinearMove::upSpeed).Public();
    b.Field("deathSpeedWhenUp", &LinearMove::deathSpeedWhenUp).Public();
    b.Field("acceleration", &LinearMove::acceleration).Public();
    b.Field("accelerationDistance", &LinearMove::accelerationDistance).Public();
    b.Field("minSpeed", &LinearMove::minSpeed).Public();
    b.Field("distance", &LinearMove::distance).Public();
    b.Field("doneDistane", &LinearMove::doneDistane).Public();
    b.Field("allowNormalizedDoneDistance", &LinearMove::allowNormalizedDoneDistance).Public();
    b.Field("direction", &LinearMove::direction).Public();
    b.Field("minNormalizedDoneDistance", &LinearMove::minNormalizedDoneDistance).Public();
    b.Field("moveUpDistance", &LinearMove::moveUpDistance).Public();
    b.Field("cameraOffsetWhenMoveUp", &LinearMove::cameraOffsetWhenMoveUp).Public();
    b.Field("delayToNextWhenMoveUp", &LinearMove::delayToNextWhenMoveUp).Public();
    b.Field("heightToNextWhenMoveUp", &LinearMove::heightToNextWhenMoveUp).Public();
    b.Field("currentSpeed", &LinearMove::currentSpeed).Private();
    b.Field("targetPoint", &LinearMove::targetPoint).Private();
    b.Field("initialDistance", &LinearMove::initialDistance).Private();
    b.Field("time", &LinearMove::time).Private();
    b.Method<&LinearMove::OnPositionChanged>("OnPositionChanged").Virtual();
}

void LinearMove::Ctor()
{
    // The base sets its own defaults first, so values given here are the ones that stay.
    Move::Ctor();
    speed = 2.0f;
    upSpeed = 5.0f;
    deathSpeedWhenUp = 2.0f;
    minSpeed = 0.1f;
    doneDistane = 1.0f;
    direction = 1.0f;
    // A negative distance means that no rise is pending. FixedUpdate puts the same value back once
    // it has started the rise.
    moveUpDistance = -1.0f;
    cameraOffsetWhenMoveUp = 2.0f;
}

// Must run after the piece has been placed, because the target takes its height and depth from the
// current position and the initial distance is measured from there. Only the sign of direction
// counts: with a start x of 0, a distance of 3 and direction 1, the target x is -3, and a piece at
// x 5 has 8 to cover.
void LinearMove::OnPositionChanged()
{
    const Vector3 position = get_transform()->get_position();
    targetPoint = position;
    targetPoint.x = Generator::get_startPosition().x - distance * Mathf::Sign(direction);
    initialDistance = std::fabs(position.x - targetPoint.x);
}

void LinearMove::Start()
{
    allowSplash = true;
    currentSpeed = speed;
    if (moveUpDistance > 0.0f)
    {
        // A rising piece brings its own spacing for the piece that follows, replacing the values
        // held by the base.
        delayToNext = delayToNextWhenMoveUp;
        heightToNext = heightToNextWhenMoveUp;
        // The progress test can then never mark the piece done before its rise.
        minNormalizedDoneDistance = 1.0f;
    }
    time = api::Time::get_time() + delay;
}

void LinearMove::FixedUpdate()
{
    if (api::Time::get_time() < time)
        return;
    zx::Ref<api::Rigidbody> body = GetComponent<api::Rigidbody>();
    // A piece that has not closed yet finishes its slide even when the game is no longer running.
    // One that has closed is held still, which also halts a rise in progress.
    if (hasClosed && !IngameUI::get_isRunning())
    {
        body->set_velocity(Vector3::get_zero());
        return;
    }
    const Vector3 position = get_transform()->get_position();
    const Vector3 delta = targetPoint - position;
    const float dist = delta.get_magnitude();
    const Vector3 dir = Vector3::Normalize(delta);
    const float remaining = std::fabs(position.x - targetPoint.x);
    const float step = api::Time::get_fixedDeltaTime();
    // The highest speed that does not overshoot in this step. With 0.05 left and a step of 0.02 it
    // is 2.5, so a piece moving at 5 closes now and is slowed to 2.5 to land on the target.
    const float reach = MoveReach(dist, step);
    // Kept from before the tests below, so that the rise can start on the one step in which the
    // piece closes.
    const bool wasClosed = hasClosed;
    // Progress looks at x alone, so it stays near 1 throughout a rise. The end of the rise is
    // therefore found by dist and reach, not by this fraction.
    const float progress = MoveProgress(remaining, initialDistance);
    const float doneFraction = Mathf::Max(minNormalizedDoneDistance, normalizedDoneDistance);

    const bool done = dist < doneDistane || reach < currentSpeed || (allowNormalizedDoneDistance && progress > doneFraction);
    // While a rise is pending the piece may close but does not count as done; that waits until the
    // rise has begun and its own target is near.
    if (done && moveUpDistance < 0.0f)
        hasDone = allowSplash = true;
    if (reach < currentSpeed)
        hasClosed = true;
    body->set_velocity(dir * Mathf::Min(reach, currentSpeed));

    // Zero is let in as well: the done test needs a negative value, which is set in here. The
    // velocity written above still belongs to the slide, and the new target steers from the next
    // step on.
    if (hasClosed && !wasClosed && moveUpDistance >= 0.0f)
    {
        targetPoint = position + Vector3::get_up() * moveUpDistance;
        moveUpDistance = -1.0f;
        currentSpeed = upSpeed;
        // Splashing is off during the rise and comes back together with hasDone.
        allowSplash = false;
        death->speedMultiplier = deathSpeedWhenUp;
    }
    // The slide's target lies at the height the piece was placed at, so a clear upward speed marks
    // the rise. The camera is then given a new point on every such step, offset above the piece.
    if (body->get_velocity().y > 0.5f)
    {
        body->set_constraints(static_cast<api::RigidbodyConstraints>(kRisingConstraints));
        CameraCtrl::MoveUp(position + Vector3::get_up() * cameraOffsetWhenMoveUp);
    }
    // accelerationDistance is a fraction of the way, not a length: 0.5 begins the change of speed
    // at the halfway point.
    if (progress >= accelerationDistance && !hasDone)
        currentSpeed += acceleration * step;
    // A negative acceleration brakes the piece; without this floor the speed could fall to zero
    // and the piece would never reach its target.
    currentSpeed = Mathf::Max(currentSpeed, minSpeed);
}

void AngularMove::Describe(zx::ClassBuilder<AngularMove>& b)
{
    b.Field("speed", &AngularMove::speed).Public();
    b.Field("acceleration", &AngularMove::acceleration).Public();
    b.Field("accelerationDistance", &AngularMove::accelerationDistance).Public();
    b.Field("minSpeed", &AngularMove::minSpeed).Public();
    b.Field("doneAngle", &AngularMove::doneAngle).Public();
    b.Field("targetAngle", &AngularMove::targetAngle).Public();
    b.Field("allowNormalizedDoneDistance", &AngularMove::allowNormalizedDoneDistance).Public();
    b.Field("minNormalizedDoneDistance", &AngularMove::minNormalizedDoneDistance).Public();
    b.Field("angles", &AngularMove::angles).Private();
    b.Field("time", &AngularMove::time).Private();
    b.Field("initialPos", &AngularMove::initialPos).Private();
    b.Field("currentSpeed", &AngularMove::currentSpeed).Private();
    b.Field("initialDistance", &AngularMove::initialDistance).Private();
}

void AngularMove::Ctor()
{
    Move::Ctor();
    speed = 2.0f;
    minSpeed = 0.1f;
    doneAngle = 10.0f;
    targetAngle = 10.0f;
}

// The angle is read from the transform once and afterwards kept in angles, which Update advances
// and writes back. Differences are plain numbers without wrapping: from 350 to a target of 10 the
// piece turns back through 340 degrees.
void AngularMove::Start()
{
    allowSplash = true;
    zx::Ref<api::Transform> piece = get_transform();
    angles = piece->get_rotation().get_eulerAngles();
    initialPos = piece->get_localPosition();
    initialDistance = std::fabs(angles.z - targetAngle);
    currentSpeed = speed;
    time = api::Time::get_time() + delay;
}

void AngularMove::Update()
{
    if (api::Time::get_time() < time)
        return;
    if (hasClosed && !IngameUI::get_isRunning())
        return;
    // This move works through the transform and so counts in frames, while LinearMove drives a
    // body and counts in physics steps.
    const float frame = api::Time::get_deltaTime();
    const float diff = targetAngle - angles.z;
    const float a = std::fabs(diff);
    const float reach = MoveReach(a, frame);
    const float progress = MoveProgress(a, initialDistance);
    const float doneFraction = Mathf::Max(minNormalizedDoneDistance, normalizedDoneDistance);
    if (a < doneAngle || (allowNormalizedDoneDistance && progress > doneFraction) || reach < currentSpeed)
        hasDone = true;
    if (reach < currentSpeed)
        hasClosed = true;
    // The sign picks the way round and the smaller speed prevents overshoot. With 0.1 degrees left
    // and a frame of 0.02, reach is 5, and 5 times 0.02 covers exactly the rest. Once on target
    // reach is 0 and the angle stays put.
    angles.z += Mathf::Sign(diff) * Mathf::Min(reach, currentSpeed) * frame;
    // The turn keeps accelerating after it counts as done.
    if (progress >= accelerationDistance)
        currentSpeed += acceleration * frame;
    currentSpeed = Mathf::Max(currentSpeed, minSpeed);
    zx::Ref<api::Transform> piece = get_transform();
    piece->set_rotation(api::Quaternion::Euler(angles));
    // The starting local position is written back each frame, so the piece turns in place;
    // anything else that moves it meanwhile is overwritten.
    piece->set_localPosition(initialPos);
}

void RegisterPlatformMoveClasses(const char* image)
{
    zx::RegisterClass<LinearMove, Move>(image, "", "LinearMove");
    zx::RegisterClass<AngularMove, Move>(image, "", "AngularMove");
}

} // namespace game
