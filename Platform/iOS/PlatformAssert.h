// The platform's assertion: the text goes to the log (standard error), then the process aborts.
#pragma once

#include <string>

namespace ios
{
[[noreturn]] void AssertionFailure(const std::string& text);
} // namespace ios
