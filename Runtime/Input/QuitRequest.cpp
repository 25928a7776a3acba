// QuitRequest: the flag lives on the input manager; before the managers exist a process-wide flag stands in.
#include "Runtime/Input/QuitRequest.h"

#include "Runtime/Input/InputManager.h"

namespace
{
bool s_QuitRequested = false;
}

bool GetQuitRequested()
{
    if (InputManager* input = GetInputManagerPtr())
        return input->GetShouldQuit() || s_QuitRequested;
    return s_QuitRequested;
}

void SetQuitRequested(bool requested)
{
    s_QuitRequested = requested;
    if (InputManager* input = GetInputManagerPtr())
        input->SetShouldQuit(requested);
}
