// Shared by the benchmark programs that build scenes: the engine's classes and message tables brought up
// once, with the log silenced, a null graphics device for those that draw, and the modules and script
// runtime for those that run scripts.
#pragma once

#include <cstdarg>

#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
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

// For scenes that run scripts: runtime, every class with its initialisation and the manager context's
// classes, message numbering then handler tables, the log dropped when `quiet`, then the engine's modules
// and the script runtime. Call once per program.
inline void StartScriptingEngine(bool quiet = true)
{
    RuntimeInitialize();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    Object::CallInitializeClass();
    ManagerContextInitializeClasses();
    Velto::GameObject::InitializeMessageIdentifiers();
    Velto::GameObject::InitializeMessageHandlers();
    if (quiet)
        SetLogEntryHandler(&DropLogEntry);
    RegisterEngineModules();
    VeltoStartScripting();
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
