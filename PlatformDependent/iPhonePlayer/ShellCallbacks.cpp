// ShellCallbacks: the callback functions, each reaching the installed host.
#include "PlatformDependent/iPhonePlayer/ShellCallbacks.h"

extern "C" {
// Gives the engine plain C functions that pass each call on to the host object. The host is looked
// up anew at every call and nothing is kept here, so a call reaches whichever host is current at
// that moment. Arguments and results pass through unchanged, apart from the frame statistics,
// which go on as a reference.
void GfxInited_VeltoCallback()
{
    GetVeltoHost().GfxInited();
}

void PresentContext_VeltoCallback(VeltoFrameStats* stats)
{
    // The host takes a reference, so a call with null statistics is dropped and the host hears
    // nothing of that frame.
    if (stats != nullptr)
        GetVeltoHost().PresentContext(*stats);
}

void FramerateChange_VeltoCallback(int framesPerSecond)
{
    GetVeltoHost().FramerateChange(framesPerSecond);
}

void NotifyAutoOrientationChange()
{
    GetVeltoHost().NotifyAutoOrientationChange();
}

void VeltoStartActivityIndicator()
{
    GetVeltoHost().StartActivityIndicator();
}

void VeltoStopActivityIndicator()
{
    GetVeltoHost().StopActivityIndicator();
}

void VeltoCoreMotionStart()
{
    GetVeltoHost().CoreMotionStart();
}

void VeltoUpdateGyroData()
{
    GetVeltoHost().UpdateGyroData();
}

int VeltoSelectedRenderingAPI()
{
    return GetVeltoHost().SelectedRenderingAPI();
}

float VeltoDeviceDPI()
{
    return GetVeltoHost().DeviceDPI();
}

void* VeltoGetDataContextEAGL()
{
    return GetVeltoHost().GetDataContextEAGL();
}

void VeltoInitMainScreenRenderingCallback(int* width, int* height)
{
    GetVeltoHost().InitMainScreenRendering(width, height);
}

void* VeltoGetMainScreenContextGLES()
{
    return GetVeltoHost().GetMainScreenContextGLES();
}

void VeltoMakeCurrentContextEAGL(void* context)
{
    GetVeltoHost().MakeCurrentContextEAGL(context);
}
}

void StartActivityIndicator()
{
    VeltoStartActivityIndicator();
}

void StopActivityIndicator()
{
    VeltoStopActivityIndicator();
}
