// The nine pivots of a widget ("UIWidget/Pivot"), used by widgets, labels, scroll views, anchors and drag
// components; declared apart so the kit's math can use it before the widget class exists.
#pragma once

#include <cstdint>

namespace kit
{
enum class Pivot : int32_t
{
    TopLeft = 0,
    Top = 1,
    TopRight = 2,
    Left = 3,
    Center = 4,
    Right = 5,
    BottomLeft = 6,
    Bottom = 7,
    BottomRight = 8,
};
} // namespace kit
