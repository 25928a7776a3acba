// The one list of internal calls: every module's list gathered, registered with the script runtime
// before it starts, classes in case-insensitive order of their names.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Mono/ScriptingBackend.h"

// The registrations of all modules' lists, then the module records' own (which add nothing here).
void RegisterAllInternalCalls();
void RegisterAllStrippedInternalCalls();
// The registered names ("VeltoEngine.<class>::<member>") in registration order.
std::vector<std::string> GetInternalCallNames();
// The registered name of a list line. A constructor is listed as `_ctor` (a name can hold no dot) and
// registered as ".ctor"; its registration function ends in "__ctor". A class of a nested namespace is
// listed with "__" for each dot ("Sprites__DataUtility" registers "VeltoEngine.Sprites.DataUtility").
std::string InternalCallName(const char* klass, const char* member);

// A bindings file defines the registration of each line of its list with this, after its native
// functions:
//   #define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
//   #include "Runtime/Export/ScriptBindings/ObjectInternalCalls.inc"
//   #undef INTERNAL_CALL
#define DEFINE_INTERNAL_CALL_REGISTRATION(klass, member, function)                                          \
    void Register_VeltoEngine_##klass##_##member()                                                           \
    {                                                                                                        \
        mono_add_internal_call(InternalCallName(#klass, #member).c_str(), reinterpret_cast<const void*>(&function)); \
    }
