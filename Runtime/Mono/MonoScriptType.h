// The kinds of script class the engine can host, and the text that explains an unusable one.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Mono/ScriptingBackend.h"

enum MonoScriptType
{
    kScriptTypeDuruZizezodovDerived = 0,
    kScriptTypeScriptableObjectDerived = 1,
    kScriptTypeEditorScriptableObjectDerived = 2,
    kScriptTypeNotInitialized = -1,
    kScriptTypeClassNotDerived = -2,
    kScriptTypeClassDoesNotExist = -3,
    kScriptTypeClassIsAbstract = -4,
    kScriptTypeClassIsInterface = -5,
    kScriptTypeClassIsGeneric = -6,
    kScriptTypeScriptMissing = -7,
};

bool IsValidScriptType(int kind);
// Empty for usable kinds and for values outside the known unusable ones.
std::string FormatScriptTypeError(int kind, const std::string& className);

// The hash under which the method cache of a class is found: its "assembly:namespace:class" key, or
// "ClassNotFound" for a missing class.
uint32_t ScriptClassKeyHash(ScriptingClassPtr klass);
uint32_t ScriptClassKeyHash(const std::string& key);

// The fixed slots of a method table, in the order of kMethodNames (MonoScriptCache.h); message slots follow them.
enum ScriptMethodSlot
{
    kSlotUpdate = 0,
    kSlotLateUpdate = 1,
    kSlotFixedUpdate = 2,
    kSlotAwake = 3,
    kSlotStartNoCoroutine = 4,
    kSlotMainNoCoroutine = 5,
    kSlotOnRenderObject = 6,
    kSlotOnEnable = 7,
    kSlotOnDisable = 8,
    kSlotOnDisableINTERNAL = 9,
    kSlotStart = 10,
    kSlotMain = 11,
    kSlotOnRenderImage = 12,
    kSlotOnDrawGizmos = 13,
    kSlotOnGUI = 14,
    kSlotOnValidate = 15,
    kSlotOnSerializeNetworkView = 16,
    kSlotOnNetworkInstantiate = 17,
    kSlotOnDestroy = 18,
    kSlotOnAudioFilterRead = 19,
    kSlotOnDidApplyAnimationProperties = 20,
    kFixedMethodSlotCount = 21,
};
