// QuitRequest: one main-thread flag.
#include "Runtime/Input/QuitRequest.h"

namespace
{
bool s_QuitRequested = false;
}

bool GetQuitRequested() { return s_QuitRequested; }

void SetQuitRequested(bool requested) { s_QuitRequested = requested; }
