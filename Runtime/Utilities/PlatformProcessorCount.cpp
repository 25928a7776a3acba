// The number of processors the device offers.
#include "Runtime/Utilities/PlatformProcessorCount.h"

#include <unistd.h>

namespace iphone
{
int GetProcessorCount()
{
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<int>(count) : 1;
}
} // namespace iphone

namespace systeminfo
{
int GetProcessorCount() { return iphone::GetProcessorCount(); }
} // namespace systeminfo
