// VeltoHost: the null host and the installed one.
#include "Runtime/Modules/VeltoHost.h"

#include <cstdlib>

namespace
{
IVeltoHost s_NullHost;
IVeltoHost* s_Host = &s_NullHost;
} // namespace

void IVeltoHost::ExitProcess(int code)
{
    std::exit(code);
}

IVeltoHost& GetVeltoHost()
{
    return *s_Host;
}

void SetVeltoHost(IVeltoHost* host)
{
    s_Host = host != nullptr ? host : &s_NullHost;
}
