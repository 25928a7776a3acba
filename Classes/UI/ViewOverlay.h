// Image and colour views drawn over a presented frame: what the window shows above the engine's picture
// (the splash screen while the game starts). Frames are in pixels of the target with the origin at the
// top left, as views place them.
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <vector>

struct SplashImage;

struct OverlayView
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // A colour view fills its frame; an image view scales its image (top row first) over it.
    uint8_t color[4] = {0, 0, 0, 255};
    const SplashImage* image = nullptr;
};

// Draws the views in order into the frame buffer of `targetW` x `targetH` pixels. Images need the
// OpenGL ES 3 blit; without it only colour views are drawn. Leaves the frame buffer bound.
void DrawOverlayViews(GLuint framebuffer, int targetW, int targetH, const std::vector<OverlayView>& views);

// The splash's views for a target of that size: black, and the image scaled to fill it; none when the
// splash is not shown.
std::vector<OverlayView> SplashOverlayViews(int targetW, int targetH);
