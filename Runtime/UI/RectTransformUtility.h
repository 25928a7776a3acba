// The native half of the rect transform utility: hit-testing a screen point against a rect transform's
// rectangle, and snapping points and rectangles under a screen-space canvas to the screen's pixel grid.
#pragma once

#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

class Camera;
class Transform;

namespace UI
{
class Canvas;
class RectTransform;

// Whether the screen point falls on the rectangle: by the world x and y without a camera, by the camera's
// ray through the point with one. A null rect transform contains every point.
bool PointInRectangle(const Vector2f& screenPoint, RectTransform* rect, Camera* camera);
// 0 inside the quadrilateral (x and y only), else the distance to its nearest edge.
float DistanceToRectangle(const Vector3f corners[4], const Vector2f& point);
float DistancePointToLineSegment(const Vector3f& point, const Vector3f& a, const Vector3f& b);
// The sub-pixel offsets of the ancestors of `transform` below `stop`, at scale `scale`, in local units.
Vector3f GetInheritedPixelAdjustment(Transform* transform, Transform* stop, float scale);
// The point of `transform`'s space snapped to the canvas's pixel grid; unchanged when snapping is off
// (no transform or canvas, a world-space canvas, a zero scale factor, a canvas without a rect transform).
Vector2f PixelAdjustPoint(const Vector2f& point, Transform* transform, Canvas* canvas);
// The rectangle snapped by its edge midpoints; (0, 0, 0, 0) without a rect transform.
Rectf PixelAdjustRect(RectTransform* rect, Canvas* canvas);
} // namespace UI
