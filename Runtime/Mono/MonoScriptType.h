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
