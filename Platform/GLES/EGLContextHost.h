// EGLContextHost: a headless OpenGL ES context on EGL's surfaceless platform (Mesa), with an RGBA8,
// 24-bit depth, 8-bit stencil pbuffer as framebuffer 0 and a second context sharing its objects (the
// shell's data context). OpenGL ES 3 by default, 2 on request.
#pragma once

#include <string>

#include "Platform/GLES/GLFunctions.h"

namespace gles
{
// Sanitizer builds: the Mesa driver modules loaded so far stay loaded until the process ends, so the leak
// check at exit can still name the allocations they keep (and its suppression list can match them). A
// no-op in other builds.
void PinDriverModulesForLeakCheck();

class EGLContextHost
{
public:
    EGLContextHost() = default;
    ~EGLContextHost();
    EGLContextHost(const EGLContextHost&) = delete;
    EGLContextHost& operator=(const EGLContextHost&) = delete;

    // Creates both contexts, makes the main one current and installs its function table.
    bool Create(int esMajorVersion, int width, int height);
    void Destroy();

    bool MakeCurrent();
    bool MakeDataContextCurrent();
    static void ReleaseCurrent();

    // A further context sharing the data context's objects, on the same pbuffer (a display's own
    // context); null when none can be made. The caller destroys it before the host goes.
    void* CreateSharedContext();
    void DestroySharedContext(void* context);
    // Makes one of this host's contexts (or one it shared) current; null releases the current one.
    bool MakeContextCurrent(void* context);
    static void* GetCurrentContext();

    void* GetMainContext() const { return m_Context; }
    void* GetDataContext() const { return m_DataContext; }
    GLFunctions& GetFunctions() { return m_Functions; }
    int GetESVersion() const { return m_ESVersion; }
    const std::string& GetLastError() const { return m_LastError; }

private:
    bool Fail(const char* what);

    void* m_Display = nullptr;
    void* m_Config = nullptr;
    void* m_Surface = nullptr;
    void* m_Context = nullptr;
    void* m_DataContext = nullptr;
    int m_ESVersion = 0;
    GLFunctions m_Functions;
    std::string m_LastError;
};
} // namespace gles
