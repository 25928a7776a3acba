// The date the service stand-ins stamp on what they write.
#pragma once

#include <cstdint>

namespace services
{
// Seconds since 1970 from the platform clock's local date, so that a run on virtual time stamps the dates
// it plays (the dates the game itself reads), and a normal run the system's time.
int64_t PlatformClockSeconds();
} // namespace services
