// ShellWindow: the window or headless context the frames draw into, and what the window shows of them.
#include "Tools/Player/ShellWindow.h"

#include <algorithm>
#include <cstdint>

#include <SDL2/SDL.h>

#include "Classes/App/VeltoAppController.h"
#include "Classes/Movie/MoviePlayerContext.h"
#include "Classes/UI/SplashScreen.h"
#include "Classes/UI/ViewOverlay.h"
#include "PlatformDependent/iPhonePlayer/HardwareInfoReporter.h"
#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/Player/PlayerOverlay.h"

// Tries the window first and the headless context only when there is no window. m_Generation is
// written last, once a context exists and its entry points are checked, because IsValid() reads
// it.
bool ShellGLES::Create(int generation, unsigned width, unsigned height, float scale)
{
    // FitWindow changes these for a window; a headless run keeps 1, so view and window pixels are
    // the same.
    m_ScaleX = m_ScaleY = 1.0f;
    // DrawShellViews divides by the point scale, so zero or a negative value becomes 1.
    m_PointScale = scale > 0.0f ? scale : 1.0f;
    if (m_WantWindow && !m_Window.Create("velto-player", int(width), int(height), generation))
    {
        if (m_Window.NoDisplay())
            printf_console("velto-player: %s; running headless\n", m_Window.GetLastError().c_str());
        else
            printf_console("velto-player: no window (%s); running headless\n", m_Window.GetLastError().c_str());
        // The wish stays cleared, so a later Create goes straight to the headless context unless
        // SetWantWindow asks again.
        m_WantWindow = false;
    }
    // Functions(), MakeCurrent() and the context getters pick their host by this flag, so it is
    // settled before any of them is used.
    m_Windowed = m_WantWindow;
    // Someone sees a window: the run may report its hardware; a headless one counts as automation.
    HardwareInfoReporter::SetHeadless(!m_Windowed);
    // Game controllers come with the window's events.
    if (m_Windowed && !m_Controllers)
        m_Controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (m_Windowed)
    {
        // The fit may shrink the window, so the size logged below is asked from SDL rather than
        // taken from the arguments.
        FitWindow(int(width), int(height));
        int shownW = int(width), shownH = int(height);
        if (SDL_Window* window = SDL_GL_GetCurrentWindow())
            SDL_GetWindowSize(window, &shownW, &shownH);
        printf_console("velto-player: a %dx%d OpenGL ES %d window (%s video)\n", shownW, shownH, generation,
                       SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "no");
    }
    if (!m_Windowed && !m_Context.Create(generation, int(width), int(height)))
        return Fail(generation, m_Context.GetLastError());
    // A context can exist without the version 3 functions; the check runs on the chosen host's
    // table before it is published through gGL.
    if (generation == 3 && !gles::HasES3Functions(Functions()))
        return Fail(generation, "no OpenGL ES 3.0 entry points");
    gles::gGL = &Functions();
    m_Generation = generation;
    return true;
}

void ShellGLES::Destroy()
{
    // Balances the SDL_InitSubSystem in Create, and only when that call succeeded.
    if (m_Controllers)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    m_Controllers = false;
    m_Window.Destroy();
    m_Context.Destroy();
    m_Generation = 0;
    HardwareInfoReporter::SetHeadless(true);
}

void ShellGLES::DrawShellViews(int w, int h, int targetW, int targetH)
{
    if (!IsValid())
        return;
    // Layout is in points. Without view bounds the size comes from the pixels: 750 x 1334 at a
    // point scale of 2 gives 375 x 667 points. The overlay's scale is target pixels per point, so
    // a target 1334 high gives 2 and one 667 high gives 1.
    const VeltoView* view = VeltoGetGLView();
    const bool bounds = view != nullptr && view->GetRecord().boundsWidth > 0.0f;
    const float viewW = bounds ? view->GetRecord().boundsWidth : float(w) / m_PointScale;
    const float viewH = bounds ? view->GetRecord().boundsHeight : float(h) / m_PointScale;
    DrawOverlay(Functions(), CollectShellOverlay(m_ShownFrames, viewW, viewH, float(targetH) / viewH), viewW, viewH,
                targetW, targetH);
}

// Expects the window's context to be current already. Without a blit function no drawing is done
// here, but the frame is still counted, the title updated and the buffers swapped.
void ShellGLES::Show(GLuint systemFB, int w, int h)
{
    if (!m_Windowed || !IsValid())
        return;
    const gles::GLFunctions& gl = Functions();
    if (gl.glBlitFramebuffer != nullptr)
    {
        // The window's drawable is as many pixels as the display gives its points.
        int drawableW = w;
        int drawableH = h;
        if (SDL_Window* window = SDL_GL_GetCurrentWindow())
            SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
        // Framebuffer 0 is the window's own. Read and draw are bound apart so the blit copies from
        // the system buffer into it.
        gl.glBindFramebuffer(kGLReadFramebuffer, systemFB);
        gl.glBindFramebuffer(kGLDrawFramebuffer, 0);
        // Equal sizes copy pixel for pixel; a shrunken or high-density window needs the linear
        // filter.
        gl.glBlitFramebuffer(0, 0, w, h, 0, 0, drawableW, drawableH, kGLColorBufferBit,
                             drawableW == w && drawableH == h ? kGLNearest : kGLLinear);
        // The platform's image and colour views lie over the frame.
        DrawOverlayViews(0, drawableW, drawableH, SplashOverlayViews(drawableW, drawableH));
        // The platform's own views lie over the game: a full-screen movie, the editor bar, the spinner.
        gl.glBindFramebuffer(kGLFramebuffer, 0);
        // Drawn after the splash views and before the shell's, so the shell's views end on top of
        // a movie.
        if (MoviePlayerContext* movie = MoviePlayerContext::CurrentPlayingContext())
            if (VeltoVideoViewController* controller = movie->GetMovieController())
                if (const std::shared_ptr<ios::MediaFrame>& frame = controller->CurrentFrame())
                    DrawMovieFrame(gl, *frame, controller->backgroundColor, drawableW, drawableH);
        DrawShellViews(w, h, drawableW, drawableH);
        // This target sets both read and draw bindings, so later drawing goes to the system buffer
        // and not the window.
        gl.glBindFramebuffer(kGLFramebuffer, systemFB);
    }
    ++m_ShownFrames;
    const std::string title = OverlayWindowTitle();
    // The title is compared first, so SDL is called only when the text changes.
    if (title != m_Title)
    {
        m_Title = title;
        if (SDL_Window* window = SDL_GL_GetCurrentWindow())
            SDL_SetWindowTitle(window, title.c_str());
    }
    m_Window.SwapBuffers();
}

void ShellGLES::ShowSplash()
{
    if (!m_Windowed || !IsValid())
        return;
    // Unlike Show, this makes the context current itself. It leaves m_ShownFrames alone, so the
    // splash does not count as a frame.
    MakeCurrent();
    int drawableW = 0, drawableH = 0;
    if (SDL_Window* window = SDL_GL_GetCurrentWindow())
        SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
    DrawOverlayViews(0, drawableW, drawableH, SplashOverlayViews(drawableW, drawableH));
    m_Window.SwapBuffers();
}

void ShellGLES::MakeCurrent()
{
    if (m_Windowed)
        m_Window.MakeCurrent();
    else
        m_Context.MakeCurrent();
    // The global table must follow the current context, or engine calls would go through another
    // host's functions.
    gles::gGL = &Functions();
}

void ShellGLES::ResizeWindow(int width, int height)
{
    if (m_Windowed)
        FitWindow(width, height);
}

// Pure arithmetic, with no SDL calls. A 1170 x 2532 view on a 1920 x 1080 area with a 30 pixel
// title bar has 1920 x 1050 of room: the height meets first, the width is 1170 * 1050 / 2532 =
// 485, and a centred window goes to 717, 30. Width and height must be positive, which FitWindow
// ensures.
WindowPlace PlaceWindow(int width, int height, const WindowArea& usable, const WindowArea& current,
                        const WindowBorders& borders)
{
    // The room inside the usable area once the window manager's frame is round the window.
    const int roomW = std::max(1, usable.w - borders.left - borders.right);
    // At least 1, so borders larger than the usable area cannot give a zero or negative size.
    const int roomH = std::max(1, usable.h - borders.top - borders.bottom);
    WindowPlace place;
    place.area.w = width;
    place.area.h = height;
    // In whole pixels: the side that meets the room takes all of it, the other its share, rounded down.
    if (width > roomW || height > roomH)
    {
        // Compares roomH / height with roomW / width by cross multiplication, which avoids
        // rounding; 64 bits keep the products from overflowing.
        const bool heightMeets = int64_t(roomH) * width <= int64_t(roomW) * height;
        place.area.w = heightMeets ? std::max(1, int(int64_t(width) * roomH / height)) : roomW;
        place.area.h = heightMeets ? roomH : std::max(1, int(int64_t(height) * roomW / width));
        place.fit = float(place.area.w) / float(width);
    }
    // Where it is, while it lies wholly in the room; else centred in it.
    const int left = usable.x + borders.left, top = usable.y + borders.top;
    // Tested with the new size, so a window that grows past an edge is moved. If either axis
    // fails, both are centred.
    const bool inside = current.x >= left && current.y >= top && current.x + place.area.w <= left + roomW &&
                        current.y + place.area.h <= top + roomH;
    place.area.x = inside ? current.x : left + (roomW - place.area.w) / 2;
    place.area.y = inside ? current.y : top + (roomH - place.area.h) / 2;
    return place;
}

// Gathers the display's usable area, borders and current position from SDL, lets PlaceWindow
// decide, then applies the result and records the scales.
void ShellGLES::FitWindow(int width, int height)
{
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (window == nullptr || width <= 0 || height <= 0)
        return;
    SDL_Rect usable{0, 0, width, height};
    const int display = SDL_GetWindowDisplayIndex(window);
    // When SDL cannot tell the area, the requested size stands in for it, so a window without
    // borders keeps its full size.
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        usable = SDL_Rect{0, 0, width, height};
    WindowBorders borders;
    // Some platforms cannot report borders; they then count as zero.
    if (SDL_GetWindowBordersSize(window, &borders.top, &borders.left, &borders.bottom, &borders.right) != 0)
        borders = WindowBorders();
    WindowArea current;
    SDL_GetWindowPosition(window, &current.x, &current.y);
    const WindowPlace place =
        PlaceWindow(width, height, WindowArea{usable.x, usable.y, usable.w, usable.h}, current, borders);
    if (place.fit < 1.0f && !m_SaidShrunk)
    {
        printf_console("velto-player: a %dx%d window does not fit the display's %dx%d; it is shown at %dx%d\n",
                       width, height, usable.w, usable.h, place.area.w, place.area.h);
        m_SaidShrunk = true;
    }
    SDL_SetWindowSize(window, place.area.w, place.area.h);
    SDL_SetWindowPosition(window, place.area.x, place.area.y);
    // Kept per axis because rounding differs: 1170 / 485 is about 2.412, 2532 / 1050 about 2.411.
    m_ScaleX = float(width) / float(place.area.w);
    m_ScaleY = float(height) / float(place.area.h);
}

// Tears down both hosts, whichever was in use, and returns false so Create can return the call
// directly.
bool ShellGLES::Fail(int generation, const std::string& why)
{
    printf_console("velto-player: no OpenGL ES %d.0 context (%s)\n", generation, why.c_str());
    m_Window.Destroy();
    m_Context.Destroy();
    return false;
}
