// What the object model asks of the script host about script-side wrappers of engine objects: the
// cached native pointer, the stored instance identifier and garbage-collector handles. The script host
// installs its answers; without them an object simply has no wrapper.
#pragma once

#include <cstdint>

class IScriptingWrapperAccess
{
public:
    virtual ~IScriptingWrapperAccess() = default;
    virtual void* GetCachedPtr(void* wrapper) = 0;
    virtual void SetCachedPtr(void* wrapper, void* native) = 0;
    virtual int GetInstanceID(void* wrapper) = 0;
    virtual uint32_t GCHandleNew(void* wrapper) = 0;
    virtual void GCHandleFree(uint32_t handle) = 0;
};

// Installing replaces; null removes. The caller keeps ownership.
void SetScriptingWrapperAccess(IScriptingWrapperAccess* access);
IScriptingWrapperAccess* GetScriptingWrapperAccess();

void* GetCachedPtrFromScriptingWrapper(void* wrapper);
int GetInstanceIDFromScriptingWrapper(void* wrapper);
