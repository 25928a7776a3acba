// ContextGLES: the shell's contexts through its callbacks.
#include "PlatformDependent/iPhonePlayer/ContextGLES.h"

#include "PlatformDependent/iPhonePlayer/RenderingEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/ShellCallbacks.h"
#include "Runtime/GfxDevice/opengles/ContextServicesGLES.h"
#include "Runtime/Camera/RenderManager.h"

namespace
{
void* s_DataContext = nullptr;
// Kept from Create or the first Acquire until Reset; null means the shell has to be asked again.
void* s_MainContext = nullptr;

// The shell may create the main context lazily: ask once more when the first answer is null.
void* FetchMainContext()
{
    void* context = VeltoGetMainScreenContextGLES();
    if (context == nullptr)
        context = VeltoGetMainScreenContextGLES();
    return context;
}
} // namespace

namespace ContextGLES
{
// Ignores the API level. Main-screen rendering is started before the main context is fetched. The
// result depends on the data context alone: a null main context does not fail here, because
// Acquire asks for it again later.
bool Create(int)
{
    s_DataContext = VeltoGetDataContextEAGL();
    int width = 0, height = 0;
    VeltoInitMainScreenRenderingCallback(&width, &height);
    s_MainContext = FetchMainContext();
    VeltoMakeCurrentContextEAGL(s_MainContext);
    // The window covers the size the shell reported, from the origin; it stays 0 by 0 if the
    // callback writes nothing.
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetWindowRect(Rectf(0.0f, 0.0f, float(width), float(height)));
    return s_DataContext != nullptr;
}

void Acquire()
{
    if (s_MainContext == nullptr)
        s_MainContext = FetchMainContext();
    VeltoMakeCurrentContextEAGL(s_MainContext);
}

bool IsValid()
{
    return true;
}

// Reports the state as handled with no reset needed; the out pointer may be null.
bool HandleInvalidState(bool* needReset)
{
    if (needReset != nullptr)
        *needReset = false;
    return true;
}

// Only drops the pointers; no context is destroyed or made non-current. The next Acquire fetches
// the main context again, while the data context returns only through Create.
void Reset()
{
    s_DataContext = nullptr;
    s_MainContext = nullptr;
}
} // namespace ContextGLES

void RegisterContextGLESServices()
{
    ContextServicesGLES services;
    services.create = &ContextGLES::Create;
    services.acquire = &ContextGLES::Acquire;
    // One release function serves both API versions, since the ES 2.0 and ES 3.0 ones do the same
    // thing: they make no context current.
    services.release = &ReleaseGLES20Context;
    services.isValid = &ContextGLES::IsValid;
    services.handleInvalidState = &ContextGLES::HandleInvalidState;
    services.present = &PresentContextGLES;
    SetContextServicesGLES(services);
}

void AcquireGLES20Context()
{
    ContextGLES::Acquire();
}

void ReleaseGLES20Context()
{
    VeltoMakeCurrentContextEAGL(nullptr);
}

void AcquireGLES30Context()
{
    ContextGLES::Acquire();
}

void ReleaseGLES30Context()
{
    VeltoMakeCurrentContextEAGL(nullptr);
}

void ShutdownGLES30() {}
