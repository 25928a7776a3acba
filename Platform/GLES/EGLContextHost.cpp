// EGLContextHost: surfaceless display, pbuffer and two sharing contexts.
#include "Platform/GLES/EGLContextHost.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>
#include <map>

#if defined(VELTO_SANITIZER_BUILD)
#include <dlfcn.h>
#include <link.h>
#endif

namespace gles
{
#if defined(VELTO_SANITIZER_BUILD)
namespace
{
// The Mesa driver keeps a few allocations until the process ends and is unloaded before the leak check
// runs, which then cannot tell whose they were. Pinned, its leaks carry its name, and the leak check's
// suppression list can name the driver.
int PinMesaDriverModule(dl_phdr_info* info, size_t, void*)
{
    // The loader calls this once per loaded module. Handles from dlopen are never closed, and
    // RTLD_NODELETE keeps the module mapped even if the driver loader closes its own.
    const char* name = info->dlpi_name;
    // RTLD_NOLOAD makes dlopen act only on a module that is already in memory, so a name match
    // adds the no-unload flag and never loads anything new. Several modules can match in one walk.
    if (name != nullptr && (std::strstr(name, "_dri.so") != nullptr || std::strstr(name, "libgallium") != nullptr ||
                            std::strstr(name, "libEGL_mesa") != nullptr || std::strstr(name, "libglapi") != nullptr))
        dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    // Zero keeps dl_iterate_phdr going; any other value would end the walk at this module.
    return 0;
}
} // namespace
#endif

void PinDriverModulesForLeakCheck()
{
#if defined(VELTO_SANITIZER_BUILD)
    dl_iterate_phdr(&PinMesaDriverModule, nullptr);
#endif
}

namespace
{
// Hosts that initialised each display. The surfaceless display is one handle for the whole process, so a
// host going away (a player shell shutting down) must not terminate it under another host's live contexts.
std::map<const EGLContextHost*, EGLDisplay>& InitialisedHosts()
{
    // Built on first use and keyed by host address. A host has an entry only between a successful
    // eglInitialize and its Destroy, so the entries work as a reference count per display.
    static std::map<const EGLContextHost*, EGLDisplay> s_Hosts;
    return s_Hosts;
}
} // namespace

EGLContextHost::~EGLContextHost()
{
    Destroy();
}

// Shared exit for each failing step of Create: it records the message, tears down whatever was
// built so far and returns false, so the caller can write "return Fail(...)". Destroy leaves
// m_LastError alone, so the message outlives the cleanup.
bool EGLContextHost::Fail(const char* what)
{
    char buffer[128];
    // eglGetError reports on the latest EGL call of this thread, so it has to be read before
    // Destroy makes further EGL calls.
    std::snprintf(buffer, sizeof(buffer), "%s failed (EGL error 0x%x)", what, unsigned(eglGetError()));
    m_LastError = buffer;
    Destroy();
    return false;
}

bool EGLContextHost::Create(int esMajorVersion, int width, int height)
{
    // Calling Create on a live host starts over: the old contexts go first, then the old error
    // text.
    Destroy();
    m_LastError.clear();
    PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display = EGL_NO_DISPLAY;
    if (getPlatformDisplay != nullptr)
        display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
        return Fail("eglGetPlatformDisplayEXT(surfaceless)");
    // Stored before eglInitialize because Destroy returns early on a null display. If
    // initialisation fails, the host is not yet in InitialisedHosts, so Destroy clears the fields
    // without terminating the display.
    m_Display = display;
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor))
        return Fail("eglInitialize");
    InitialisedHosts()[this] = display;
    // Has to follow eglInitialize, since only modules already loaded can be pinned.
    PinDriverModulesForLeakCheck();
    if (!eglBindAPI(EGL_OPENGL_ES_API))
        return Fail("eglBindAPI");

    const EGLint renderable = esMajorVersion >= 3 ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_ES2_BIT;
    // The sizes are minimums, and EGL_NONE ends the list.
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, renderable,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                    EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig also succeeds when nothing matches, leaving count at 0, hence the second
    // test.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1)
        return Fail("eglChooseConfig(RGBA8, D24S8, pbuffer)");
    m_Config = config;
    const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    m_Surface = eglCreatePbufferSurface(display, config, surfaceAttribs);
    if (m_Surface == EGL_NO_SURFACE)
        return Fail("eglCreatePbufferSurface");
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, esMajorVersion, EGL_NONE};
    m_Context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (m_Context == EGL_NO_CONTEXT)
        return Fail("eglCreateContext");
    // Passing m_Context as the share context puts both in one share group, so textures and buffers
    // made in one are visible in the other.
    m_DataContext = eglCreateContext(display, config, m_Context, contextAttribs);
    if (m_DataContext == EGL_NO_CONTEXT)
        return Fail("eglCreateContext(shared)");
    if (!MakeCurrent())
        return Fail("eglMakeCurrent");
    if (!LoadGLFunctions(m_Functions, &EGLProcAddress))
        return Fail("loading the OpenGL ES entry points");
    m_ESVersion = esMajorVersion;
    // The global table pointer refers to a member of this host, so it must not outlive the host;
    // Destroy resets it.
    gGL = &m_Functions;
    return true;
}

void EGLContextHost::Destroy()
{
    // A null display means nothing was created or all is already gone, which makes repeated calls
    // and the destructor after a failed Create harmless.
    if (m_Display == nullptr)
        return;
    EGLDisplay display = m_Display;
    // EGL puts off deleting a context while it is current, so it is released before the destroy
    // calls.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_DataContext != nullptr)
        eglDestroyContext(display, m_DataContext);
    if (m_Context != nullptr)
        eglDestroyContext(display, m_Context);
    if (m_Surface != nullptr)
        eglDestroySurface(display, m_Surface);
    std::map<const EGLContextHost*, EGLDisplay>& hosts = InitialisedHosts();
    // With hosts A and B on one display, destroying A removes its entry, finds B's with the same
    // display and skips eglTerminate; destroying B then finds no other entry and terminates it.
    if (hosts.erase(this) != 0)
    {
        bool shared = false;
        for (const auto& entry : hosts)
            shared = shared || entry.second == display;
        if (!shared)
            eglTerminate(display);
    }
    // Another table may have been installed since Create; only this host's own is withdrawn.
    if (gGL == &m_Functions)
        gGL = nullptr;
    m_Display = m_Config = m_Surface = m_Context = m_DataContext = nullptr;
    m_ESVersion = 0;
}

bool EGLContextHost::MakeCurrent()
{
    return m_Display != nullptr && eglMakeCurrent(m_Display, m_Surface, m_Surface, m_Context) == EGL_TRUE;
}

bool EGLContextHost::MakeDataContextCurrent()
{
    // Uses the same pbuffer as MakeCurrent. EGL allows a surface to be current on one thread at a
    // time, so the two contexts cannot be current on different threads together.
    return m_Display != nullptr && eglMakeCurrent(m_Display, m_Surface, m_Surface, m_DataContext) == EGL_TRUE;
}

void* EGLContextHost::CreateSharedContext()
{
    if (m_Display == nullptr)
        return nullptr;
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, m_ESVersion, EGL_NONE};
    // Sharing is transitive: joining the data context's group also shares objects with the main
    // context.
    EGLContext context = eglCreateContext(m_Display, m_Config, m_DataContext, contextAttribs);
    return context == EGL_NO_CONTEXT ? nullptr : context;
}

void EGLContextHost::DestroySharedContext(void* context)
{
    // After Destroy this does nothing, so shared contexts have to be handed back while the host is
    // alive.
    if (m_Display == nullptr || context == nullptr)
        return;
    // Releases it first if it is current on this thread, as otherwise the deletion would be
    // deferred.
    if (eglGetCurrentContext() == context)
        eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(m_Display, context);
}

bool EGLContextHost::MakeContextCurrent(void* context)
{
    if (m_Display == nullptr)
        return false;
    // EGL rejects surfaces given without a context, so releasing needs its own call with no
    // surfaces.
    if (context == nullptr)
        return eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT) == EGL_TRUE;
    return eglMakeCurrent(m_Display, m_Surface, m_Surface, context) == EGL_TRUE;
}

void* EGLContextHost::GetCurrentContext()
{
    EGLContext context = eglGetCurrentContext();
    return context == EGL_NO_CONTEXT ? nullptr : context;
}

void EGLContextHost::ReleaseCurrent()
{
    // Static, so it asks EGL for the display; with no context current on this thread there is
    // none, and nothing happens.
    EGLDisplay display = eglGetCurrentDisplay();
    if (display != EGL_NO_DISPLAY)
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}
} // namespace gles
