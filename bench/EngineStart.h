// Shared by the benchmark programs that build scenes: the engine's classes and message tables brought up
// once, with the log silenced and a null graphics device.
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
// order), no log output, and a null device as the current graphics device. Call once per program.
inline void StartQuietEngineOnNullDevice()
{
    RuntimeInitialize();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    Velto::GameObject::InitializeMessageIdentifiers();
    Object::CallInitializeClass();
    Velto::GameObject::InitializeMessageHandlers();
    SetLogEntryHandler(&DropLogEntry);
    SetGfxDevice(new NullGfxDevice());
}
} // namespace bench
