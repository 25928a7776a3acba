// SDLWindowHost: the windowed path: an SDL2 window with an OpenGL ES context (3 by default, 2 on
// request) whose entry points fill the function table.
#pragma once

#include <string>

#include "Platform/GLES/GLFunctions.h"

namespace gles
{
class SDLWindowHost
{
public:
    SDLWindowHost() = default;
    ~SDLWindowHost();
    SDLWindowHost(const SDLWindowHost&) = delete;
    SDLWindowHost& operator=(const SDLWindowHost&) = delete;

    // False, with the reason in GetLastError, when no display or no GLES context is available.
    bool Create(const char* title, int width, int height, int esMajorVersion);
    void Destroy();
    void SwapBuffers();
    // The window's context (one context: it is also the one that shares resources); null without one.
    void* GetContext() const { return m_Context; }
    bool MakeCurrent();

    const std::string& GetLastError() const { return m_LastError; }
    // The last Create failed because the display could not be opened (GetLastError names it).
    bool NoDisplay() const { return m_NoDisplay; }
    GLFunctions& GetFunctions() { return m_Functions; }

private:
    void* m_Window = nullptr;
    void* m_Context = nullptr;
    bool m_VideoInitialized = false;
    bool m_NoDisplay = false;
    GLFunctions m_Functions;
    std::string m_LastError;
};
} // namespace gles
