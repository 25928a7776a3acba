// What the object model asks of the script host about script-side wrappers of engine objects: the
// cached native pointer, the stored instance identifier and garbage-collector handles. The script host
// installs its functions; without them an object simply has no wrapper.
#pragma once

#include <cstdint>

struct ScriptingWrapperAccess
{
    void* (*getCachedPtr)(void* wrapper) = nullptr;
    void (*setCachedPtr)(void* wrapper, void* native) = nullptr;
    int (*getInstanceID)(void* wrapper) = nullptr;
    uint32_t (*gchandleNew)(void* wrapper) = nullptr;
    void (*gchandleFree)(uint32_t handle) = nullptr;
};

// Installing replaces the whole set; a default-constructed set removes it.
void SetScriptingWrapperAccess(const ScriptingWrapperAccess& access);
const ScriptingWrapperAccess& GetScriptingWrapperAccess();

void* GetCachedPtrFromScriptingWrapper(void* wrapper);
int GetInstanceIDFromScriptingWrapper(void* wrapper);
