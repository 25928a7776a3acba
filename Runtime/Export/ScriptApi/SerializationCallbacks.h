// `VeltoEngine.ISerializationCallbackReceiver`: a class implementing it is told before its fields are
// stored and after they are read back.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"

namespace api
{
class ISerializationCallbackReceiver
{
public:
    virtual void OnBeforeSerialize() = 0;
    virtual void OnAfterDeserialize() = 0;

protected:
    ~ISerializationCallbackReceiver() = default;
};

void RegisterScriptClasses_SerializationCallbacks();
} // namespace api
