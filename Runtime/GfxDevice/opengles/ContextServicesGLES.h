// ContextServicesGLES: what the OpenGL ES devices need of the shell's context (creating and making it
// current, validity, recovery, present). The shell's side registers them; until it has, the context
// current on the calling thread is taken as it is and present does nothing (tests, tools).
#pragma once

struct ContextServicesGLES
{
    bool (*create)(int apiLevel) = nullptr; // makes the main context current; false without one
    void (*acquire)() = nullptr;
    void (*release)() = nullptr;
    bool (*isValid)() = nullptr;
    bool (*handleInvalidState)(bool* needReset) = nullptr;
    void (*present)() = nullptr;
};

void SetContextServicesGLES(const ContextServicesGLES& services);
void ResetContextServicesGLES();

namespace contextgles
{
bool Create(int apiLevel);
void Acquire();
void Release();
bool IsValid();
bool HandleInvalidState(bool* needReset);
void Present();
} // namespace contextgles
