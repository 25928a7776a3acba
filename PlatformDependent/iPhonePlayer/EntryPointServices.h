// EntryPointServices: what the entry points ask of the process and of subsystems beside them (runtime
// set-up and clean-up, ending the process, making the graphics device, input), behind one table so a
// host can run the entry points inside a test process and before each subsystem is built.
#pragma once

class GfxDevice;

struct EntryPointServices
{
    // The runtime's once-per-process set-up and its undoing.
    void (*runtimeInitialize)();
    void (*runtimeCleanup)();
    // Ends the process with the code. A replacement may return: the entry point then returns at once
    // and its caller is expected to stop.
    void (*exitProcess)(int code);

    // The graphics device for a rendering API number; null when it cannot be made. The default makes
    // the null device, which presents to the shell.
    GfxDevice* (*createGfxDevice)(int renderingAPI);
    void (*destroyGfxDevice)(GfxDevice* device);

    // Input set-up and the per-tick input step; the stand-ins succeed and do nothing.
    int (*inputInit)();
    void (*inputProcess)();
    void (*inputShutdown)();
};

EntryPointServices& GetEntryPointServices();
// Back to the defaults.
void ResetEntryPointServices();
