// Registration of the serialization callback interface.
#include "Runtime/Export/ScriptApi/SerializationCallbacks.h"

#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
void RegisterScriptClasses_SerializationCallbacks()
{
    // The interface is registered first, and the builder then adds the methods to the result of
    // that registration.
    zx::ClassBuilder<ISerializationCallbackReceiver> b(
        zx::RegisterInterface<ISerializationCallbackReceiver>(zx::kEngineImageName, kEngineNamespace,
                                                              "ISerializationCallbackReceiver"),
        0);
    // Both methods are pure virtual in C++, so the bodies come from the implementing class.
    b.Method<&ISerializationCallbackReceiver::OnBeforeSerialize>("OnBeforeSerialize").Virtual();
    b.Method<&ISerializationCallbackReceiver::OnAfterDeserialize>("OnAfterDeserialize").Virtual();
}
} // namespace api
