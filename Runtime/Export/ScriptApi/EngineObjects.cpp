// The registration list of the engine image's script classes.
#include "Runtime/Export/ScriptApi/CoroutineClasses.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Export/ScriptApi/CoroutineClasses.h"
#include "Runtime/Export/ScriptApi/ScriptUtilities.h"
#include "Runtime/Export/ScriptApi/StackTraceUtility.h"

namespace api
{
#define SCRIPT_CLASS_MODULE(name) void RegisterScriptClasses_##name();
#include "Runtime/Export/ScriptApi/ScriptClassModules.inc"
#undef SCRIPT_CLASS_MODULE

void RegisterScriptClasses_Export()
{
    RegisterObjectClasses();
    RegisterComponentClasses();
    RegisterTransformClasses();
    RegisterGameObjectClasses();
    RegisterCoroutineClasses();
    // Members name each other's classes, so they are described once every class exists.
    DescribeMembersOf<Object>();
    DescribeMembersOf<GameObject>();
    DescribeMembersOf<Component>();
    DescribeMembersOf<Behaviour>();
    DescribeMembersOf<DuruZizezodov>();
    DescribeMembersOf<Transform>();
    RegisterStackTraceClasses();
    RegisterScriptUtilityClasses();
    RegisterCommonPlaceholders();
}

void RegisterEngineScriptClasses()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
#define SCRIPT_CLASS_MODULE(name) RegisterScriptClasses_##name();
#include "Runtime/Export/ScriptApi/ScriptClassModules.inc"
#undef SCRIPT_CLASS_MODULE
    MarkWrapperlessInternalCalls();
}

namespace
{
// The engine image's classes are registered when the script host starts, without the engine naming them.
zx::ScriptImageRegistration s_EngineImage(zx::kEngineImageName, &RegisterEngineScriptClasses);
} // namespace
} // namespace api
