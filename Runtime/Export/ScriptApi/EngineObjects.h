// The engine image's script-facing classes ("VeltoEngine.dll"): the object handle and the classes
// scripts derive from, and the one list that registers every module's script classes.
#pragma once

#include "Runtime/Export/ScriptApi/AssetClasses.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Component.h"
#include "Runtime/Export/ScriptApi/CoroutineClasses.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "Runtime/Export/ScriptApi/Object.h"
#include "Runtime/Export/ScriptApi/Transform.h"

namespace api
{
// Registers every module's script classes, parents first; runs once.
void RegisterEngineScriptClasses();
// Marks every member a script stub calls as a bare internal call (`WrapperlessIcall`).
void MarkWrapperlessInternalCalls();
// The placeholder classes and methods of the engine image that start-up looks up by name.
void RegisterCommonPlaceholders();
// Puts the engine image's class-wide values back to their start state: the GUI's (current event, skin,
// layout caches, content and state caches, keyboard focus), the mouse-event and display caches, the
// canvas and rect-transform events, the social platform's callbacks and the banner events. The runtime's
// clean-up runs it; tests that drive the GUI by hand start from it too.
void ResetEngineScriptStatics();
} // namespace api
