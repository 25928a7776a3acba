// One process-wide count of changes to what a component query can see: a component added to, removed from or
// moved within any game object's list, a list read from data, and a behaviour's enabled flag or enrolment
// changed (which is how activation and deactivation reach behaviours). Script code that keeps what it asked of
// an object's components may trust it while the count stays the same.
#pragma once

#include <cstdint>

namespace Velto
{
uint32_t GetComponentStateVersion();
void ComponentStateChanged();
} // namespace Velto
