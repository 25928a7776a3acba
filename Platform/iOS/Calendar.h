// The calendar numbers scripts use and the platform's calendar identifiers, both directions.
#pragma once

#include <string>

namespace ios
{
// The identifier of a number 0-10; empty for any other number.
std::string CalendarIdentifierOfNumber(int number);
// The number of an identifier; -1 when it is none of them.
int CalendarNumberOfIdentifier(const std::string& identifier);
} // namespace ios
