// Transferring a script object's stored fields through its class's command queue, and turning a stored
// engine-object reference back into a script object.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Mono/ScriptingBackend.h"

struct MonoScriptCache;
class ProxyTransfer;
class RemapPPtrTransfer;
class StreamedBinaryRead;
class StreamedBinaryWrite;

// A script field's engine-object reference as the reference pass visits it.
struct MonoPPtr
{
    int32_t instanceID = 0;
    const char* typeString = nullptr;
    ScriptingClassPtr klass = nullptr;
};

// The layout type name of a reference to `klass`: "PPtr<$" + its unqualified name + ">".
const char* CalculateMonoPPtrTypeString(std::string& buffer, ScriptingClassPtr klass);

// Runs the pass's queue of `klass` over `instance`; without a script cache the queue is built for this
// call only.
void TransferScriptingObject(StreamedBinaryRead& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                             MonoScriptCache* cache);
void TransferScriptingObject(StreamedBinaryWrite& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                             MonoScriptCache* cache);
void TransferScriptingObject(ProxyTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                             MonoScriptCache* cache);
void TransferScriptingObject(RemapPPtrTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                             MonoScriptCache* cache);

// The script object of an instance identifier, or null. On the loading thread (flag kLoadingThreadRead) an
// object not in memory is read there; elsewhere it is loaded the usual way.
ScriptingObjectPtr TransferPPtrToMonoObject(int instanceID, ScriptingClassPtr klass, uint32_t transferFlags);
