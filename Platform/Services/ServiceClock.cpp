// The date the service stand-ins stamp on what they write.
#include "Platform/Services/ServiceClock.h"

#include <ctime>

#include "Runtime/Utilities/PlatformClock.h"

namespace services
{
int64_t PlatformClockSeconds()
{
    const int64_t micros = GetPlatformClock().GetLocalWallMicroseconds();
    std::time_t local = static_cast<std::time_t>(micros / 1000000 - (micros % 1000000 < 0 ? 1 : 0));
    std::tm fields{};
    gmtime_r(&local, &fields);
    fields.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&fields));
}
} // namespace services
