// The trigger and condition types shared by the animation and tween triggers (script namespace
// "AnimationOrTween"); their direction type is the tweens' `Direction`.
#pragma once

#include <cstdint>

#include "WidgetKit/Tweens/UITweener.h"

namespace kit
{
// Which widget event starts a play.
enum class Trigger : int32_t
{
    OnClick = 0,
    OnHover = 1,
    OnPress = 2,
    OnHoverTrue = 3,
    OnHoverFalse = 4,
    OnPressTrue = 5,
    OnPressFalse = 6,
    OnActivate = 7,
    OnActivateTrue = 8,
    OnActivateFalse = 9,
    OnDoubleClick = 10,
    OnSelect = 11,
    OnSelectTrue = 12,
    OnSelectFalse = 13,
};

// What a play does with a target whose object is inactive.
enum class EnableCondition : int32_t
{
    DoNothing = 0,
    EnableThenPlay = 1,
    IgnoreDisabledState = 2,
};

// After which direction's play the target is deactivated; shares -1 and 1 with `Direction`.
enum class DisableCondition : int32_t
{
    DisableAfterReverse = -1,
    DoNotDisable = 0,
    DisableAfterForward = 1,
};

// `playDirection` when forward, else its negation (Toggle stays Toggle).
inline Direction DirectionFor(Direction playDirection, bool forward)
{
    return forward ? playDirection : static_cast<Direction>(-static_cast<int32_t>(playDirection));
}

// Whether a trigger fires when an event family's state changes to `state`: `either` fires on both changes,
// `onTrue` and `onFalse` on one each.
inline bool TriggerFires(Trigger trigger, Trigger either, Trigger onTrue, Trigger onFalse, bool state)
{
    return trigger == either || (trigger == onTrue && state) || (trigger == onFalse && !state);
}
} // namespace kit
