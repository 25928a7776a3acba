// VeltoShell: the installed shell and the callback functions that reach it.
#include "PlatformDependent/iPhonePlayer/VeltoShell.h"

#include "Runtime/Graphics/ScreenManager.h"

namespace
{
// Routes the engine's callbacks through one shell pointer that is never null. It starts at a
// default shell and returns there when null is installed, so the callbacks need no check and may
// run before a shell is set. The pointer does not own the shell: an installed one must outlive its
// use here or be replaced first.
VeltoShell s_NullShell;
VeltoShell* s_Shell = &s_NullShell;

void ForwardAutoOrientationChange()
{
    // The pointer is read when the change arrives, so swapping one shell for another also
    // redirects this callback.
    s_Shell->NotifyAutoOrientationChange();
}
} // namespace

void SetVeltoShell(VeltoShell* shell)
{
    // Installing null also removes the screen manager's callback, so the default shell is not told
    // of orientation changes that way.
    s_Shell = shell != nullptr ? shell : &s_NullShell;
    // The screen manager tells the shell when the enabled orientations change.
    SetAutoOrientationChangeCallback(shell != nullptr ? &ForwardAutoOrientationChange : nullptr);
}

VeltoShell& GetVeltoShell()
{
    return *s_Shell;
}

extern "C" {
void GfxInited_VeltoCallback()
{
    s_Shell->GfxInited();
}

void PresentContext_VeltoCallback(VeltoFrameStats* stats)
{
    // The shell takes a reference, so null statistics end the call here.
    if (stats != nullptr)
        s_Shell->PresentContext(*stats);
}

void FramerateChange_VeltoCallback(int framesPerSecond)
{
    s_Shell->FramerateChange(framesPerSecond);
}

void NotifyAutoOrientationChange()
{
    s_Shell->NotifyAutoOrientationChange();
}

void VeltoStartActivityIndicator()
{
    s_Shell->StartActivityIndicator();
}

void VeltoStopActivityIndicator()
{
    s_Shell->StopActivityIndicator();
}

void VeltoCoreMotionStart()
{
    s_Shell->CoreMotionStart();
}

void VeltoUpdateGyroData()
{
    s_Shell->UpdateGyroData();
}

int VeltoSelectedRenderingAPI()
{
    return s_Shell->SelectedRenderingAPI();
}

float VeltoDeviceDPI()
{
    return s_Shell->DeviceDPI();
}

void* VeltoGetDataContextEAGL()
{
    return s_Shell->GetDataContextEAGL();
}

void VeltoInitMainScreenRenderingCallback(int* width, int* height)
{
    s_Shell->InitMainScreenRendering(width, height);
}

void* VeltoGetMainScreenContextGLES()
{
    return s_Shell->GetMainScreenContextGLES();
}

void VeltoMakeCurrentContextEAGL(void* context)
{
    s_Shell->MakeCurrentContextEAGL(context);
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
