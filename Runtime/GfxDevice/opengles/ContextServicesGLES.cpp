// ContextServicesGLES: the registered services, or the neutral answers.
#include "Runtime/GfxDevice/opengles/ContextServicesGLES.h"

namespace
{
// Forwards each context call through one table of function pointers shared by the whole process.
// Registering copies the caller's table over the old one, and resetting restores the null entries.
// Every entry is tested before use, so a table may be partly filled.
ContextServicesGLES s_Services;
}

void SetContextServicesGLES(const ContextServicesGLES& services)
{
    s_Services = services;
}

void ResetContextServicesGLES()
{
    s_Services = ContextServicesGLES();
}

namespace contextgles
{
bool Create(int apiLevel)
{
    return s_Services.create != nullptr ? s_Services.create(apiLevel) : true;
}

void Acquire()
{
    if (s_Services.acquire != nullptr)
        s_Services.acquire();
}

void Release()
{
    if (s_Services.release != nullptr)
        s_Services.release();
}

bool IsValid()
{
    return s_Services.isValid != nullptr ? s_Services.isValid() : true;
}

bool HandleInvalidState(bool* needReset)
{
    if (s_Services.handleInvalidState != nullptr)
        return s_Services.handleInvalidState(needReset);
    // The flag is optional; when given, it is cleared so the caller reads a definite value.
    if (needReset != nullptr)
        *needReset = false;
    return true;
}

void Present()
{
    if (s_Services.present != nullptr)
        s_Services.present();
}
} // namespace contextgles
