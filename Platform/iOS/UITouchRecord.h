// The least of UIKit's touch and view objects that the touch table reads, as plain records. The shell
// fills them from its UITouch and UIView objects; tests and the desktop player build them directly.
#pragma once

#include <cstddef>

struct UIViewRecord
{
    // The view's bounds size in points.
    float boundsWidth = 0.0f;
    float boundsHeight = 0.0f;
};

// UIKit's phase numbers.
enum UITouchPhase
{
    kUITouchPhaseBegan = 0,
    kUITouchPhaseMoved = 1,
    kUITouchPhaseStationary = 2,
    kUITouchPhaseEnded = 3,
    kUITouchPhaseCancelled = 4,
};

struct UITouchRecord
{
    // Finger identity: the same value for every event of one finger.
    const void* identity = nullptr;
    const UIViewRecord* view = nullptr;
    int phase = kUITouchPhaseBegan;
    double timestamp = 0.0;
    int tapCount = 0;
    // Locations in the touch's own view, points, origin at the top left.
    float x = 0.0f, y = 0.0f;
    float previousX = 0.0f, previousY = 0.0f;
    // The same locations measured in the engine's view (what locationInView: of that view gives).
    float glX = 0.0f, glY = 0.0f;
    float glPreviousX = 0.0f, glPreviousY = 0.0f;
};

// A touch set: records in the event's enumeration order.
struct UITouchSet
{
    const UITouchRecord* touches = nullptr;
    size_t count = 0;
};
