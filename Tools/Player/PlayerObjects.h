// PlayerObjects: where a script's named objects lie on the screen, for `tap object` and `locate`.
#pragma once

#include "Runtime/Math/Vector3.h"

namespace UI
{
class Canvas;
class RectTransform;
} // namespace UI

// A rect transform under `canvas`: its rectangle's centre in the canvas's own screen space (pixels from the
// bottom left; z the depth). `projects` is false when a corner has no place there (behind the camera or in its
// plane). Null when found, else why not.
const char* CanvasScreenCentre(UI::RectTransform& rect, UI::Canvas& canvas, Vector3f& screen, bool& projects);
