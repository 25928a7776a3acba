// What the loops ask of the camera and the render manager while they draw; a loop without a camera (the
// tests of the loops alone) clears nothing and draws to the screen.
#pragma once

#include <cmath>
#include <cstdint>

#include "Runtime/Camera/RenderLoops/RenderLoop.h"

// Camera::ClearNoSkybox (false).
void RenderLoopClearCamera(RenderLoopContext& context);
// The camera draws to the screen or to an sRGB render texture.
bool RenderLoopTargetIsSRGB(RenderLoopContext& context);

// Walks the render manager's camera renderables (ordered by queue) along with the loop's queues.
class RenderLoopRenderablesCursor
{
public:
    explicit RenderLoopRenderablesCursor(RenderLoopContext& context) : m_Context(context) {}
    // Draws the renderables whose queue is at most `queue` (none below the loop's queue start).
    void RenderUpTo(int queue);
    // Skips those below the loop's queue start, then draws those below its end.
    void RenderRest();

private:
    RenderLoopContext& m_Context;
    int m_Cursor = 0;
};

// -1 when a sorts first, 1 when b does, 0 when the rule does not decide. A distance that is not a number
// sorts after every number, so the forward loops' comparators stay strict weak orders.
inline int CompareRenderDistance(float a, float b, bool largerFirst)
{
    const bool nanA = std::isnan(a), nanB = std::isnan(b);
    if (nanA || nanB)
        return nanA == nanB ? 0 : (nanA ? 1 : -1);
    if (a == b)
        return 0;
    return (largerFirst ? a > b : a < b) ? -1 : 1;
}

// Same sign convention: the sorting layer (low 16 bits, signed) decides first, then the order within it
// (high 16 bits, signed).
inline int CompareGlobalLayering(uint32_t a, uint32_t b)
{
    const int16_t layerA = int16_t(a & 0xFFFF), layerB = int16_t(b & 0xFFFF);
    if (layerA != layerB)
        return layerA < layerB ? -1 : 1;
    const int16_t orderA = int16_t(a >> 16), orderB = int16_t(b >> 16);
    if (orderA != orderB)
        return orderA < orderB ? -1 : 1;
    return 0;
}
