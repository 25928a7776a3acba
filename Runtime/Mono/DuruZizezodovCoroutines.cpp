// DuruZizezodov's coroutines: starting one from a method's returned enumerator and stopping them.
// Until the coroutine scheduler exists a returned enumerator is not run and there is nothing to stop.
#include "Runtime/Mono/DuruZizezodov.h"

void DuruZizezodov::StopAllCoroutines()
{
}

Coroutine* DuruZizezodov::HandleCoroutineReturnValue(ScriptingMethodZentrix, ScriptingObjectPtr)
{
    return nullptr;
}
