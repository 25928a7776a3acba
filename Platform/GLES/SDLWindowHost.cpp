// SDLWindowHost: SDL's video subsystem, a window and a GLES context.
#include "Platform/GLES/SDLWindowHost.h"

#include <cstring>

#include <SDL2/SDL.h>

#include "Platform/GLES/EGLContextHost.h"

namespace gles
{
namespace
{
// Builds a window in stages (video subsystem, window, context, function table) and publishes the
// table through gGL only when all of them succeed. A failed stage records its reason and calls
// Destroy, which undoes just what was reached. Table loading comes after context creation because
// it queries the version of the current context. The table lives inside the host, so gGL must not
// outlast it.
void* SDLProcAddress(const char* name)
{
    return SDL_GL_GetProcAddress(name);
}
} // namespace

SDLWindowHost::~SDLWindowHost()
{
    Destroy();
}

bool SDLWindowHost::Create(const char* title, int width, int height, int esMajorVersion)
{
    // A repeated Create starts from nothing: the earlier window and context go first. Destroy
    // leaves m_LastError alone, so the messages set below survive the cleanup.
    Destroy();
    m_NoDisplay = false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        m_LastError = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    m_VideoInitialized = true;
    // SDL falls back to a video of its own that no one sees when the display named cannot be opened; that is a
    // window only when SDL_VIDEODRIVER asks for it.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // SDL_VIDEODRIVER can hold a comma-separated list, hence the substring search: "x11,offscreen"
    // accepts the offscreen driver, while "x11" or an unset variable makes it a failure.
    if (driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        (asked == nullptr || std::strstr(asked, driver) == nullptr))
    {
        const char* display = SDL_getenv("DISPLAY");
        if (display == nullptr || *display == '\0')
            display = SDL_getenv("WAYLAND_DISPLAY");
        m_LastError = std::string("cannot open display '") + (display != nullptr ? display : "") + "'";
        m_NoDisplay = true;
        Destroy();
        return false;
    }
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // before either.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, esMajorVersion);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_OPENGL);
    if (window == nullptr)
    {
        // SDL's error text is copied before Destroy, whose own SDL calls could replace it.
        m_LastError = std::string("SDL window: ") + SDL_GetError();
        Destroy();
        return false;
    }
    m_Window = window;
    m_Context = SDL_GL_CreateContext(window);
    if (m_Context == nullptr)
    {
        m_LastError = std::string("SDL GLES context: ") + SDL_GetError();
        Destroy();
        return false;
    }
    if (!LoadGLFunctions(m_Functions, &SDLProcAddress))
    {
        m_LastError = "OpenGL ES entry points missing";
        Destroy();
        return false;
    }
    gGL = &m_Functions;
    // SDL unloads the driver it loaded when its video subsystem quits, before the leak check could name it.
    PinDriverModulesForLeakCheck();
    return true;
}

void SDLWindowHost::Destroy()
{
    // gGL is cleared only if it points at this host's table; a different table stays installed.
    if (gGL == &m_Functions)
        gGL = nullptr;
    // Teardown runs in reverse of creation: context, window, then subsystem. The checks let it run
    // on a half-built host, and the resets below make a second call do nothing.
    if (m_Context != nullptr)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_Context));
    if (m_Window != nullptr)
        SDL_DestroyWindow(static_cast<SDL_Window*>(m_Window));
    if (m_VideoInitialized)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_Context = nullptr;
    m_Window = nullptr;
    m_VideoInitialized = false;
}

bool SDLWindowHost::MakeCurrent()
{
    if (m_Window == nullptr || m_Context == nullptr)
        return false;
    // SDL returns 0 for success, which becomes true here.
    return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(m_Window), static_cast<SDL_GLContext>(m_Context)) == 0;
}

void SDLWindowHost::SwapBuffers()
{
    if (m_Window != nullptr)
        SDL_GL_SwapWindow(static_cast<SDL_Window*>(m_Window));
}
} // namespace gles
