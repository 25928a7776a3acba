// AsyncOperation now sits with the object model, so the script host's coroutines can wait on it.
#pragma once

#include "Runtime/BaseClasses/AsyncOperation.h"
