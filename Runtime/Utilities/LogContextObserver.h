// The observer of log entries' objects: every entry the console gets, with the instance id of the object it
// names (0 for none), which is what a console that selects the entry's object would be given.
#pragma once

#include "Runtime/Utilities/LogAssert.h"

typedef void (*LogContextObserver)(LogType type, const char* message, int objectInstanceID);
// A single pointer: installing replaces, null removes.
void SetLogContextObserver(LogContextObserver func);
