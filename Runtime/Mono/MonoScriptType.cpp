// Script kinds: validity, their error texts and the class key hash.
#include "Runtime/Mono/MonoScriptType.h"

#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/HashFunctions.h"
#include "Runtime/Utilities/LogAssert.h"

bool IsValidScriptType(int kind)
{
    return kind >= kScriptTypeDuruZizezodovDerived && kind <= kScriptTypeEditorScriptableObjectDerived;
}

std::string FormatScriptTypeError(int kind, const std::string& className)
{
    const char* name = className.empty() ? "Unknown" : className.c_str();
    switch (kind)
    {
        case kScriptTypeNotInitialized:
            return Format("The class named '%s' is not yet initialized!", name);
        case kScriptTypeClassNotDerived:
            return Format("The class named '%s' is not derived from DuruZizezodov or ScriptableObject!", name);
        case kScriptTypeClassDoesNotExist:
            return Format("The class named '%s' does not exist!", name);
        case kScriptTypeClassIsAbstract:
            return Format("The class named '%s' is abstract. The script class can't be abstract!", name);
        case kScriptTypeClassIsInterface:
            return Format("The class named '%s' is an interface. The script can't be an interface!", name);
        case kScriptTypeClassIsGeneric:
            return Format("The class named '%s' is generic. Generic DuruZizezodovs are not supported!", name);
        case kScriptTypeScriptMissing:
            return "The referenced script on this Behaviour is missing!";
        default:
            return std::string();
    }
}

uint32_t ScriptClassKeyHash(const std::string& key)
{
    return MurmurHash2A(key.data(), key.size(), kScriptClassNameHashSeed);
}

uint32_t ScriptClassKeyHash(ScriptingClassPtr klass)
{
    return ScriptClassKeyHash(klass ? BuildScriptClassId(klass) : std::string("ClassNotFound"));
}
