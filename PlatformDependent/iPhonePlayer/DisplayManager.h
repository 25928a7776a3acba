// DisplayManager: the shell's display list as the engine sees it. Until the shell's display manager
// exists, the host's view is the one display: its size is the view's, its buffers are the default
// surfaces, and a rendering-resolution request is the main screen's. A rebuilt list reaches the script
// display class at once; its displays-updated event waits for the next platform-event delivery.
#pragma once

extern "C" {
int VeltoDisplayManager_DisplayCount();
// Any native display (the start-up placeholder 0 included) answers as the host's view.
void VeltoDisplayManager_DisplaySystemResolution(void* nativeDisplay, int* width, int* height);
void VeltoDisplayManager_DisplayRenderingBuffers(void* nativeDisplay, void** colorBuffer, void** depthBuffer);
void VeltoDisplayManager_SetRenderingResolution(void* nativeDisplay, int width, int height);
}

namespace iphone
{
// The shell's display manager as the engine reaches it. Screens other than the host's view go to it; the
// host's view stays the main display. Without services the host's view is the only display.
struct DisplayServices
{
    // External screens, in the shell's order.
    int (*externalCount)() = nullptr;
    void* (*externalAt)(int index) = nullptr;
    // Answers for a screen the shell may not know: 0 and null then.
    void (*systemResolution)(void* screen, int* width, int* height) = nullptr;
    void (*renderingBuffers)(void* screen, void** color, void** depth) = nullptr;
    void (*setRenderingResolution)(void* screen, int width, int height) = nullptr;
};
void SetDisplayServices(const DisplayServices* services);

// The native pointer the display list hands to scripts for the host's view.
void* GetHostDisplay();
// Marks the displays-updated event for the next platform-event delivery.
void ShouldFireDisplaysUpdated();
bool IsDisplaysUpdatedPending();
// The player loop's platform-event step: a marked displays-updated event reaches the scripts once.
void DeliverPlatformEvents();
} // namespace iphone
