// IAudio: the registered audio module interface.
#include "Runtime/Interfaces/IAudio.h"

static IAudio* s_IAudio = nullptr;

IAudio* GetIAudio()
{
    return s_IAudio;
}

void SetIAudio(IAudio* audio)
{
    s_IAudio = audio;
}
