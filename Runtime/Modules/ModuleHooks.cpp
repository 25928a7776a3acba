// ModuleHooks: the process's slot table, zero-initialized static storage so it exists before any
// static constructor runs.
#include "Runtime/Modules/ModuleHooks.h"

namespace
{
ModuleHooks s_Hooks;
} // namespace

ModuleHooks& GetModuleHooks()
{
    return s_Hooks;
}
