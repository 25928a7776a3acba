// What every widget-kit benchmark starts from: the engine's classes and modules, the script runtime and a
// script manager over the engine, kit and game images, with the log quiet.
#pragma once

#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Platform/Zentrix/Runtime.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Utilities/LogAssert.h"

inline bool QuietKitBench(LogType, const char*, va_list)
{
    return false;
}

inline void StartKitBenchEngine()
{
    RuntimeInitialize();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    Object::CallInitializeClass();
    Velto::GameObject::InitializeMessageIdentifiers();
    Velto::GameObject::InitializeMessageHandlers();
    SetLogEntryHandler(&QuietKitBench);
    RegisterEngineModules();
    VeltoStartScripting();
    MonoManager* manager = VELTO_NEW(MonoManager, kMemBaseObject)(kMemBaseObject, kCreateOnMainThread);
    Object::AllocateAndAssignInstanceID(manager);
    manager->GetAssemblyNames() = {"VeltoEngine.dll", zx::kFirstpassImageName, zx::kGameImageName};
    manager->AwakeFromLoad(kDidLoadFromDisk);
}
