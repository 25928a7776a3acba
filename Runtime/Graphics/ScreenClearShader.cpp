// ScreenClearShader: the installed shader.
#include "Runtime/Graphics/ScreenClearShader.h"

namespace
{
// Keeps one non-owning pointer that the setter replaces and the getter returns, null until first
// set.
ScreenClearShader* s_ScreenClearShader = nullptr;
}

ScreenClearShader* GetScreenClearShader()
{
    return s_ScreenClearShader;
}

void SetScreenClearShader(ScreenClearShader* shader)
{
    s_ScreenClearShader = shader;
}
