// EngineServices: the process-wide choice of services; the defaults do nothing.
#include "Runtime/Misc/EngineServices.h"

static EngineServices s_DefaultServices;
static EngineServices* s_Services = &s_DefaultServices;

EngineServices& GetEngineServices()
{
    return *s_Services;
}

void SetEngineServices(EngineServices* services)
{
    s_Services = services != nullptr ? services : &s_DefaultServices;
}
