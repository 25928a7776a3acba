// Shared by the benchmark programs that build scenes: the engine's classes and message tables brought up
// once, with the log silenced, and a null graphics device for those that draw.
#pragma once

#include <cstdarg>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Utilities/LogAssert.h"

namespace bench
{
inline bool DropLogEntry(LogType, const char*, va_list)
{
    return false;
}

// Runtime, every class with its initialisation, message numbering then handler tables (in the engine's
// order) and no log output. Call once per program.
inline void StartQuietEngine()
{
    RuntimeInitialize();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    Velto::GameObject::InitializeMessageIdentifiers();
    Object::CallInitializeClass();
    Velto::GameObject::InitializeMessageHandlers();
    SetLogEntryHandler(&DropLogEntry);
}

// The quiet engine with a null device as the current graphics device, returned for benchmarks that read
// its call log. Call once per program.
inline NullGfxDevice* StartQuietEngineOnNullDevice()
{
    StartQuietEngine();
    NullGfxDevice* device = new NullGfxDevice();
    SetGfxDevice(device);
    return device;
}
} // namespace bench
