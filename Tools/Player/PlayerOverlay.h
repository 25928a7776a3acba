// PlayerOverlay: what the platform's own views would show over the game in a window (the keyboard's
// editor bar, the loading spinner, the shell's native views, the alerts, the Game Center screen and the share
// sheet), as flat rectangles and pictures in points drawn scaled after the frame is blitted, and the window
// title that carries the editor's text.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Classes/UI/NativeView.h"
#include "Tools/Player/OverlayText.h"

namespace gles
{
struct GLFunctions;
}
namespace ios
{
struct MediaFrame;
}

// A rectangle in the main view's points (origin top left) and its colour, with the words it carries (set
// inside it over its colour; `style.pixelSize` in points).
struct OverlayRect
{
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    float r = 0.0f, g = 0.0f, b = 0.0f;
    std::string text;
    OverlayTextStyle style;
    // A picture shown scaled to fill the rectangle in place of its colour and words.
    std::shared_ptr<const NativeImage> image;
};

// The platform views up now over a view of that size (points); `frame` turns the spinner. `pixelsPerPoint` is
// the scale DrawOverlay will draw them at: wrapped words take the lines they take at that size.
std::vector<OverlayRect> CollectShellOverlay(int frame, float viewWidth, float viewHeight, float pixelsPerPoint = 1.0f);
// What a touch beginning at a view point does to the shell's views over the game.
enum class ShellTouch
{
    kPasses,       // it reaches what lies under the shell's views
    kSwallowed,    // a modal view or a banner of the game's ad networks takes it, and nothing happens
    kClosesPopUp,  // it lands on one of the alert's buttons
    kClosesScreen, // a Game Center screen is up: the touch closes it
    kClosesShare,  // it lands on the share sheet's Close button
};
// The answer for a touch at (x, y) (points, top left) over a view of that size; window clicks and
// scripted taps alike ask it. On the alert, `button` is set to the index of the button it lands on.
ShellTouch ShellOverlayTouch(float x, float y, float viewWidth, float viewHeight, size_t* button = nullptr);
// Whether a touch at (x, y) (points) lands on a shown interstitial's close mark, the one place that closes it.
bool InterstitialCloseMarkAt(float x, float y);
// Fills the rectangles into the bound draw framebuffer of `targetWidth` x `targetHeight` pixels showing a
// view of `viewWidth` x `viewHeight` points; the scissor and colour-mask state the engine caches is put back.
void DrawOverlay(const gles::GLFunctions& gl, const std::vector<OverlayRect>& rects, float viewWidth,
                 float viewHeight, int targetWidth, int targetHeight);
// The full-screen movie's frame (BGRA, top row first), fitted into the bound draw framebuffer over its
// background colour; the frame buffers and texture bound stay bound. OpenGL ES 3 only (a blit).
void DrawMovieFrame(const gles::GLFunctions& gl, const ios::MediaFrame& frame, const float background[4],
                    int targetWidth, int targetHeight);
// "velto-player", with the editor's text while a keyboard request is up (secure text as dots).
std::string OverlayWindowTitle();
