// The calendar identifier maps.
#include "Platform/iOS/Calendar.h"

namespace ios
{
namespace
{
// Every supported system is 4.0 or newer, so the later calendars (7-10) are always there.
const char* const kCalendarIdentifiers[] = {
    "gregorian", "buddhist", "chinese", "hebrew", "islamic", "islamic-civil", "japanese",
    "roc", "persian", "indian", "iso8601",
};
const int kCalendarCount = static_cast<int>(sizeof(kCalendarIdentifiers) / sizeof(kCalendarIdentifiers[0]));
} // namespace

std::string CalendarIdentifierOfNumber(int number)
{
    return number >= 0 && number < kCalendarCount ? kCalendarIdentifiers[number] : "";
}

int CalendarNumberOfIdentifier(const std::string& identifier)
{
    for (int i = 0; i < kCalendarCount; ++i)
        if (identifier == kCalendarIdentifiers[i])
            return i;
    return -1;
}
} // namespace ios
