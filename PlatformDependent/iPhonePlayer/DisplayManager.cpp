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
    // Never read; only the object's address matters.
    int unused;
};
HostDisplay s_HostDisplay;
// Its function pointers may be called only while s_HasDisplayServices is true; otherwise they are
// null.
iphone::DisplayServices s_DisplayServices;
bool s_HasDisplayServices = false;

// Decides for the three per-display functions below whether the shell's services or the host's
// view answers. Without services every pointer counts as the main display, even one the host does
// not know.
bool IsExternalDisplay(void* nativeDisplay)
{
    // The start-up placeholder (0) and the host's view are the main display.
    return s_HasDisplayServices && nativeDisplay != nullptr && nativeDisplay != iphone::GetHostDisplay();
}
} // namespace

extern "C" {
int VeltoDisplayManager_DisplayCount()
{
    // The host's view is always counted, so the result is at least 1 as long as the services
    // report no negative count.
    return 1 + (s_HasDisplayServices ? s_DisplayServices.externalCount() : 0);
}

void VeltoDisplayManager_DisplaySystemResolution(void* nativeDisplay, int* width, int* height)
{
    if (IsExternalDisplay(nativeDisplay))
        return s_DisplayServices.systemResolution(nativeDisplay, width, height);
    // Either out pointer may be null and is then skipped. The cast cuts off any fraction of the
    // view's size.
    if (width != nullptr)
        *width = static_cast<int>(g_ViewInfo.viewWidth);
    if (height != nullptr)
        *height = static_cast<int>(g_ViewInfo.viewHeight);
}

void VeltoDisplayManager_DisplayRenderingBuffers(void* nativeDisplay, void** colorBuffer, void** depthBuffer)
{
    if (IsExternalDisplay(nativeDisplay))
        return s_DisplayServices.renderingBuffers(nativeDisplay, colorBuffer, depthBuffer);
    if (colorBuffer != nullptr)
        *colorBuffer = GetDefaultColorSurface();
    if (depthBuffer != nullptr)
        *depthBuffer = GetDefaultDepthSurface();
}

void VeltoDisplayManager_SetRenderingResolution(void* nativeDisplay, int width, int height)
{
    if (IsExternalDisplay(nativeDisplay))
        return s_DisplayServices.setRenderingResolution(nativeDisplay, width, height);
    // The test must precede the casts, as a negative size would turn into a huge unsigned one. A
    // request that is not positive in both directions is ignored for the main display, whereas an
    // external screen receives the numbers unchecked.
    if (width > 0 && height > 0)
        VeltoRequestRenderingResolution(static_cast<unsigned>(width), static_cast<unsigned>(height));
}

void VeltoUpdateDisplayList(void*)
{
    // Marked before the early return, so the event is still pending when the script side cannot
    // take a list yet.
    iphone::ShouldFireDisplaysUpdated();
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr || !manager->GetCommonClasses().recreateDisplayList.IsValid())
        return;
    // Read once, so the array size and the loop bound agree.
    const int count = VeltoDisplayManager_DisplayCount();
    ScriptingArrayPtr screens =
        scripting_array_new(manager->GetCommonClasses().systemIntPtr, sizeof(void*), static_cast<uintptr_t>(count));
    // Slot 0 is the host's view and the external screens follow, shifted by one. With two external
    // screens the count is 3, and slots 1 and 2 hold externalAt(0) and externalAt(1).
    for (int i = 0; i < count; ++i)
        *static_cast<void**>(scripting_array_element_ptr(screens, i, sizeof(void*))) =
            i == 0 ? iphone::GetHostDisplay() : s_DisplayServices.externalAt(i - 1);
    ScriptingInvocation invocation(manager->GetCommonClasses().recreateDisplayList);
    invocation.arguments.AddArray(screens);
    invocation.Invoke();
}
}

namespace iphone
{
// Takes the services only as a complete set: null, or a table with one of the five functions
// missing, counts as having none. This lets the other functions test one flag and not each
// pointer. The table is copied, so the caller need not keep it.
void SetDisplayServices(const DisplayServices* services)
{
    s_HasDisplayServices = services != nullptr && services->externalCount != nullptr &&
                           services->externalAt != nullptr && services->systemResolution != nullptr &&
                           services->renderingBuffers != nullptr && services->setRenderingResolution != nullptr;
    s_DisplayServices = s_HasDisplayServices ? *services : DisplayServices();
}

void* GetHostDisplay()
{
    // The address of a static object, so it stays the same for the whole run and can be compared
    // as an identity.
    return &s_HostDisplay;
}
} // namespace iphone
