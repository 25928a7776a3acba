// ShellWindow: the shell's OpenGL ES side: an SDL2 window's context when there is a display and the run
// asks for one, else a headless EGL context; the window's size on the display, the shell's views over the
// shown frame and the window title.
#pragma once

#include <string>

#include "Platform/GLES/EGLContextHost.h"
#include "Platform/GLES/SDLWindowHost.h"

// A rectangle of the display in pixels, and the frame a window manager puts round a window.
struct WindowArea
{
    int x = 0, y = 0, w = 0, h = 0;
};
struct WindowBorders
{
    int top = 0, left = 0, bottom = 0, right = 0;
};
// Where a window of `width` x `height` view pixels goes on a display whose usable area is `usable`: its
// size (the largest of the same shape that fits with its frame, `fit` <= 1 of the view's) and its place,
// where it is (`current`, its top left) while it lies wholly on the usable area, else centred there.
struct WindowPlace
{
    WindowArea area;
    float fit = 1.0f;
};
WindowPlace PlaceWindow(int width, int height, const WindowArea& usable, const WindowArea& current,
                        const WindowBorders& borders);

// In both the engine draws into the main display's surface, whose system buffer the window shows at each
// present.
class ShellGLES
{
public:
    // A context of exactly this generation; false when none can be made.
    // A window that cannot be made leaves the run headless.
    // The window has the view's pixels, or the largest size of the same shape that fits the display (said
    // once); the framebuffer the engine draws into keeps its pixels and the window shows it scaled.
    bool Create(int generation, unsigned width, unsigned height, float scale);

    void Destroy();

    // The shell's own views over a system buffer of w x h pixels, filled into the bound draw framebuffer of
    // targetW x targetH pixels.
    void DrawShellViews(int w, int h, int targetW, int targetH);

    // The system buffer of the frame, shown in the window (OpenGL ES 3 copies it; 2 has no blit).
    void Show(GLuint systemFB, int w, int h);

    // The splash alone in the window, until the first frame replaces it.
    void ShowSplash();

    void SetWantWindow(bool want) { m_WantWindow = want; }
    bool IsWindowed() const { return m_Windowed && IsValid(); }
    bool IsValid() const { return m_Generation != 0; }
    // View pixels per window pixel across and down (above 1 when the window had to shrink to fit).
    float ScaleX() const { return m_ScaleX; }
    float ScaleY() const { return m_ScaleY; }
    void* DataContext() { return m_Windowed ? m_Window.GetContext() : m_Context.GetDataContext(); }
    void* MainContext() { return m_Windowed ? m_Window.GetContext() : m_Context.GetMainContext(); }
    void MakeCurrent();
    gles::GLFunctions& Functions() { return m_Windowed ? m_Window.GetFunctions() : m_Context.GetFunctions(); }
    // The headless host's contexts (null when windowed: the window has one context).
    gles::EGLContextHost* Headless() { return m_Windowed ? nullptr : &m_Context; }
    // Turns the window to the view's new pixel size after a rotation.
    void ResizeWindow(int width, int height);

private:
    // Sizes the window to `width` x `height` pixels, or smaller with the same shape when the display's
    // usable area is smaller, and places it wholly on that area; window clicks then scale back to view
    // pixels.
    void FitWindow(int width, int height);

    static constexpr unsigned kGLReadFramebuffer = 0x8CA8;
    static constexpr unsigned kGLDrawFramebuffer = 0x8CA9;
    static constexpr unsigned kGLFramebuffer = 0x8D40;
    static constexpr unsigned kGLColorBufferBit = 0x4000;
    static constexpr unsigned kGLNearest = 0x2600;
    static constexpr unsigned kGLLinear = 0x2601;

    bool Fail(int generation, const std::string& why);

    gles::SDLWindowHost m_Window;
    gles::EGLContextHost m_Context;
    bool m_WantWindow = false;
    bool m_Windowed = false;
    bool m_Controllers = false;
    int m_Generation = 0;
    float m_ScaleX = 1.0f, m_ScaleY = 1.0f;
    float m_PointScale = 1.0f;  // view pixels per point, of the device profile
    bool m_SaidShrunk = false;
    int m_ShownFrames = 0;
    std::string m_Title = "velto-player";
};
