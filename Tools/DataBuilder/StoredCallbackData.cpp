// Stored kit callbacks for data recipes.
#include "Tools/DataBuilder/StoredCallbackData.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"

// Wraps the target for the scripting side, builds an entry from that wrapper and the method name,
// fills in the parameters and appends the entry last, so a failed check leaves the list as it was.
// A target whose wrapper is not a script behaviour casts to null and is logged, as is a null list.
// The method name is stored as text and not looked up here.
kit::EventDelegate* AddStoredCallback(const zx::Ref<kit::EventDelegate::List>& list, Object& target, const char* method,
                                      const std::vector<StoredCallbackParameter>& parameters)
{
    zx::Ref<api::DuruZizezodov> component =
        zx::As<api::DuruZizezodov>(zx::Ref<zx::Object>(static_cast<zx::Object*>(Scripting::ScriptingWrapperFor(&target))));
    if (component.IsNull() || list.IsNull())
    {
        ErrorString(std::string("A stored callback to '") + method + "' needs a script behaviour as its target and a list");
        return nullptr;
    }
    zx::Ref<kit::EventDelegate> entry = zx::New<kit::EventDelegate>(component, zx::Str(method));
    if (!parameters.empty())
    {
        entry->mParameters = kit::EventDelegate::ParameterArray::New(static_cast<int32_t>(parameters.size()));
        for (size_t i = 0; i < parameters.size(); ++i)
        {
            // A parameter without an object keeps its slot with a null source, so the positions
            // still match `parameters`.
            auto* source = parameters[i].object ? static_cast<api::Object*>(Scripting::ScriptingWrapperFor(parameters[i].object))
                                                : nullptr;
            entry->mParameters->Data()[i] =
                zx::New<kit::EventDelegate::Parameter>(zx::Ref<api::Object>(source), zx::Str(parameters[i].field));
        }
    }
    list->Add(entry);
    return entry.Get();
}
