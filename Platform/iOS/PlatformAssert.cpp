// Platform assertions end the process after logging, as the platform's own do.
#include "Platform/iOS/PlatformAssert.h"

#include <cstdio>
#include <cstdlib>

namespace ios
{
void AssertionFailure(const std::string& text)
{
    std::fprintf(stderr, "*** Assertion failure: %s\n", text.c_str());
    std::fflush(stderr);
    std::abort();
}
} // namespace ios
