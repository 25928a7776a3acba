// LightingServices: the installed answer, or the null one.
#include "Runtime/Camera/LightingServices.h"

namespace
{
LightingServices s_NullLightingServices;
LightingServices* s_LightingServices = nullptr;
} // namespace

LightingServices& GetLightingServices()
{
    return s_LightingServices != nullptr ? *s_LightingServices : s_NullLightingServices;
}

void SetLightingServices(LightingServices* services)
{
    // Only the pointer is kept, so the services object must outlive its installation. Passing null
    // brings the null services back for every caller from then on.
    s_LightingServices = services;
}

bool IsLinearColorSpaceActive()
{
    return GetLightingServices().GetActiveColorSpace() == 1;
}
