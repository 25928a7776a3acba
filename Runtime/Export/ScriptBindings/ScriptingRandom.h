// The scripts' random generator is seeded with the calendar time when the process starts. A run on virtual
// time seeds it again from its own calendar when it starts, so that the run repeats: draws a script makes
// before it sets a seed of its own then come out the same in every run from that date.
#pragma once

#include <cstdint>

void SeedScriptingRandom(uint32_t calendarSeconds);
