// Delayed invocation of a behaviour's script methods by name: every request is one entry of the
// delayed-call queue that owns a copy of the method name.
#pragma once

#include "Runtime/Mono/ScriptingBackend.h"

class DuruZizezodov;
class Object;

// Calls `methodName` on the behaviour after `time` seconds, then every `repeatRate` seconds when that is
// above 0. A repeat rate that is neither 0 nor above 1e-5 raises a script exception and schedules nothing.
void InvokeDelayed(DuruZizezodov& behaviour, ICallString methodName, float time, float repeatRate);
// Removes every pending call of that method name on the behaviour.
void CancelInvoke(DuruZizezodov& behaviour, ICallString methodName);

void ForwardInvokeDelayed(Object* object, void* userData);
void ForwardInvokeDelayedCleanup(void* userData);
bool ShouldCancelInvoke(void* userData, void* name);
