// Placeholder managers: the list of identifiers and their registration.
#include "Runtime/Misc/Placeholders/PlaceholderManagers.h"

// Every manager slot has its real class now; the list stays for the slots a later module may add.
const std::array<int, 0> kPlaceholderLevelManagerClassIDs = {};

void RegisterClass_PlaceholderManagers()
{
}
