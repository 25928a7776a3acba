// The platform piece record.
#include "Game/Move.h"

#include "Game/Play/CameraCtrl.h"

namespace game
{

// Describes a platform piece's record to the script runtime, gives it its starting values and
// finds the piece that a game object belongs to. Contact code can therefore start from whichever
// object was touched and still reach the record to mark.
void Move::Describe(zx::ClassBuilder<Move>& b)
{
    b.Field("height", &Move::height).Public();
    b.Field("heightToNext", &Move::heightToNext).Public();
    b.Field("camHeight", &Move::camHeight).Public();
    b.Field("points", &Move::points).Public();
    b.Field("delayToNext", &Move::delayToNext).Public();
    b.Field("main", &Move::main).Public();
    b.Field("trackThis", &Move::trackThis).Public();
    b.Field("deathSpeedMultiplier", &Move::deathSpeedMultiplier).Public();
    b.Field("followAvatar", &Move::followAvatar).Public();
    b.Field("avatarOffset", &Move::avatarOffset).Public();
    b.Field("normalizedDoneDistance", &Move::normalizedDoneDistance).Public().HideInInspector();
    b.Field("simpleContactEffect", &Move::simpleContactEffect).Public();
    b.Field("scored", &Move::scored).Public().HideInInspector();
    b.Field("touched", &Move::touched).Public().HideInInspector();
    b.Field("startPoint", &Move::startPoint).Public().HideInInspector();
    b.Field("delay", &Move::delay).Public().HideInInspector();
    b.Field("allowSplash", &Move::allowSplash).Public().HideInInspector();
    b.Field("death", &Move::death).Public().HideInInspector();
    b.Field("forbidden", &Move::forbidden).Public();
    b.Field("hasDone", &Move::hasDone).Public().HideInInspector();
    b.Field("hasClosed", &Move::hasClosed).Public().HideInInspector();
    b.Method<&Move::FindMove>("FindMove");
    b.Method<&Move::OnPositionChanged>("OnPositionChanged").Virtual();
}

// Only values other than zero, false or null are set here; a new field that needs such a start
// must be added.
void Move::Ctor()
{
    points = 1;
    main = true;
    trackThis = true;
    deathSpeedMultiplier = 1.0f;
    avatarOffset = 2.0f;
    allowSplash = true;
}

// A null object gives null, as does one with no piece around it, so callers must test the result.
zx::Ref<Move> Move::FindMove(zx::Ref<api::GameObject> gameObject)
{
    if (!gameObject)
        return nullptr;
    if (zx::Ref<Move> own = gameObject->GetComponentInChildren<Move>())
        return own;
    // The object itself was covered by the search above, so the climb starts at its parent. It
    // ends at the first Move found, or past the root, where the parent is null.
    for (zx::Ref<api::Transform> up = gameObject->get_transform()->get_parent(); up; up = up->get_parent())
        if (zx::Ref<Move> found = up->GetComponent<Move>())
            return found;
    return nullptr;
}

} // namespace game
