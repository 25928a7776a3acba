// PresentingNullGfxDevice: present counts the frame and tells the shell.
#include "PlatformDependent/iPhonePlayer/PresentingNullGfxDevice.h"

#include "PlatformDependent/iPhonePlayer/RenderingEntryPoints.h"

void PresentingNullGfxDevice::PresentFrame()
{
    NullGfxDevice::PresentFrame();
    PresentContextGLES();
}
