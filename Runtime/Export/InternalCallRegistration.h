// The one list of internal calls: every module's list gathered, registered with the script runtime
// before it starts, classes in case-insensitive order of their names.
#pragma once

#include <string>
#include <vector>

// The registrations of all modules' lists, then the module records' own (which add nothing here).
void RegisterAllInternalCalls();
void RegisterAllStrippedInternalCalls();
// The registered names ("VeltoEngine.<class>::<member>") in registration order.
std::vector<std::string> GetInternalCallNames();
