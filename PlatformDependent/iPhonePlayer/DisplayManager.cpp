// The display list: the host's one display, the update entry point and the displays-updated event.
#include "PlatformDependent/iPhonePlayer/DisplayManager.h"

#include "PlatformDependent/iPhonePlayer/RenderingEntryPoints.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace
{
// The host's view stands for the main screen; its address is the display's native pointer.
struct HostDisplay
{
    int unused;
};
HostDisplay s_HostDisplay;
bool s_DisplaysUpdatedPending = false;
} // namespace

extern "C" {
int VeltoDisplayManager_DisplayCount()
{
    return 1;
}

void VeltoDisplayManager_DisplaySystemResolution(void*, int* width, int* height)
{
    if (width != nullptr)
        *width = static_cast<int>(g_ViewInfo.viewWidth);
    if (height != nullptr)
        *height = static_cast<int>(g_ViewInfo.viewHeight);
}

void VeltoDisplayManager_DisplayRenderingBuffers(void*, void** colorBuffer, void** depthBuffer)
{
    if (colorBuffer != nullptr)
        *colorBuffer = GetDefaultColorSurface();
    if (depthBuffer != nullptr)
        *depthBuffer = GetDefaultDepthSurface();
}

void VeltoDisplayManager_SetRenderingResolution(void*, int width, int height)
{
    if (width > 0 && height > 0)
        VeltoRequestRenderingResolution(static_cast<unsigned>(width), static_cast<unsigned>(height));
}

void VeltoUpdateDisplayList(void*)
{
    iphone::ShouldFireDisplaysUpdated();
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr || !manager->GetCommonClasses().recreateDisplayList.IsValid())
        return;
    const int count = VeltoDisplayManager_DisplayCount();
    ScriptingArrayPtr screens =
        scripting_array_new(manager->GetCommonClasses().systemIntPtr, sizeof(void*), static_cast<uintptr_t>(count));
    for (int i = 0; i < count; ++i)
        *static_cast<void**>(scripting_array_element_ptr(screens, i, sizeof(void*))) = iphone::GetHostDisplay();
    ScriptingInvocation invocation(manager->GetCommonClasses().recreateDisplayList);
    invocation.arguments.AddArray(screens);
    invocation.Invoke();
}
}

namespace iphone
{
void* GetHostDisplay()
{
    return &s_HostDisplay;
}

void ShouldFireDisplaysUpdated()
{
    s_DisplaysUpdatedPending = true;
}

bool IsDisplaysUpdatedPending()
{
    return s_DisplaysUpdatedPending;
}

void DeliverPlatformEvents()
{
    if (!s_DisplaysUpdatedPending)
        return;
    s_DisplaysUpdatedPending = false;
    MonoManager* manager = GetMonoManagerPtr();
    if (manager != nullptr && manager->GetCommonClasses().fireDisplaysUpdated.IsValid())
    {
        ScriptingInvocation invocation(manager->GetCommonClasses().fireDisplaysUpdated);
        invocation.Invoke();
    }
}
} // namespace iphone
