// What the game-object and component bindings share.
#include "Runtime/Export/ScriptBindings/GameObjectBindingHelpers.h"

#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"

// Does the lookups that both binding files need: a component by class ID, returned as its script
// wrapper, and the tag table in both directions. Unknown tags end in a script exception, not in an
// empty name or an invalid number.
ScriptingObjectPtr FirstComponentWrapper(Velto::GameObject& gameObject, int classID, bool exactClass)
{
    Velto::Component* component = exactClass ? gameObject.QueryComponentExactTypeImplementation(classID)
                                             : gameObject.QueryComponentImplementation(classID);
    return Scripting::ScriptingWrapperFor(component);
}

ScriptingStringPtr TagNameOrThrow(uint32_t tag)
{
    const std::string& name = TagToString(tag);
    if (name.empty())
        Scripting::RaiseMonoException("GameObject has undefined tag!");
    return scripting_string_new(name);
}

uint32_t ExtractTagThrowing(ICallString name)
{
    const std::string text = name.AsUTF8();
    const uint32_t tag = StringToTag(text);
    // All bits set is how StringToTag reports a name it does not know.
    if (tag == 0xFFFFFFFFu)
        Scripting::RaiseMonoException("Tag: %s is not defined!", text.c_str());
    return tag;
}
