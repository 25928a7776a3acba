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

// Marks a script behaviour's instance as having its fields read on this thread, for the scope's life. On the
// loading thread a behaviour is registered under its instance identifier only once its read is over, so a
// reference met meanwhile that names it (itself, or a cycle through behaviours read on demand while it is
// read) resolves to the instance marked here, which its script reference has already made and connected.
class ScriptInstanceReadScope
{
public:
    ScriptInstanceReadScope(int instanceID, ScriptingObjectPtr instance);
    ~ScriptInstanceReadScope();
    ScriptInstanceReadScope(const ScriptInstanceReadScope&) = delete;
    ScriptInstanceReadScope& operator=(const ScriptInstanceReadScope&) = delete;

    // The instance of a behaviour being read on this thread under that identifier, or null.
    static ScriptingObjectPtr Find(int instanceID);

private:
    int m_InstanceID;
    ScriptingObjectPtr m_Instance;
    const ScriptInstanceReadScope* m_Outer;
};
