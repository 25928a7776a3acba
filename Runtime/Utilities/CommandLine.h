// The command-line arguments the shell passed at start-up, with switch and value lookup.
#pragma once

#include <string>
#include <vector>

// Stores the vector (not copied: the shell keeps it alive) and reads the batch-mode and automated
// switches.
void SetupArgv(int argc, const char* const* argv);
int GetArgc();
const char* const* GetArgv();

// Whether "-name" (any case) is among the arguments, the program path included.
bool HasARGV(const std::string& name);
// The arguments after the first "-name" up to the next argument starting with '-'.
std::vector<std::string> GetValuesForARGV(const std::string& name);
// The first of those values, or an empty string.
std::string GetFirstValueForARGV(const std::string& name);

// False when run with -batchmode or -automated.
bool IsHumanControllingUs();
