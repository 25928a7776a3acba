// Native bindings of the script-side coroutine classes.
#pragma once

#include "Runtime/Mono/ScriptingBackend.h"

// Registers the internal calls of the `Coroutine` handle and of the `Object` wrapper; before the runtime
// starts.
void RegisterCoroutineBindings();
