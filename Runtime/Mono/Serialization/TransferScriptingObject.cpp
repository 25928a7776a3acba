// Running a class's binary queue over a script object, and resolving stored references on either thread.
#include "Runtime/Mono/Serialization/TransferScriptingObject.h"

#include "Platform/Zentrix/Collector.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PersistentObjectAccess.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Serialization/SerializationCommandQueue.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"

namespace
{
// The innermost behaviour being read on this thread; reads nest when references are loaded on demand.
thread_local const ScriptInstanceReadScope* t_InnermostRead = nullptr;

// Takes the class's cached queue, or builds one for this call alone when there is no cache to keep
// it. The signature has to belong to T: the commands receive the transfer as void* and treat it as
// their own pass type, so a mismatch would misread memory.
template<class T>
void TransferWithQueue(T& transfer, TransferRequestSignature signature, ScriptingObjectPtr instance,
                       ScriptingClassPtr klass, MonoScriptCache* cache)
{
    if (!instance || !klass)
        return;
    bool depthErrorReported = false;
    const SerializationCommandQueue* queue = FindCommandsInCache(cache, signature, depthErrorReported);
    // Declared outside the branch because queue may point to it until the run below has finished.
    SerializationCommandQueue temporary;
    if (!queue)
    {
        BuildSerializationCommandQueue(klass, signature, temporary, depthErrorReported);
        queue = &temporary;
    }
    // Objects made while reading are reachable only through the instance once stored; no collection may
    // run in between, on the loading thread too.
    zx::RuntimeScope scope;
    ExecuteSerializationCommands(*queue, &transfer, GeneralMonoObject{true, instance, klass});
}
} // namespace

void TransferScriptingObject(StreamedBinaryRead& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                             MonoScriptCache* cache)
{
    TransferWithQueue(transfer, kStreamedBinaryReadSignature, instance, klass, cache);
}

void TransferScriptingObject(StreamedBinaryWrite& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                             MonoScriptCache* cache)
{
    TransferWithQueue(transfer, kStreamedBinaryWriteSignature, instance, klass, cache);
}

void TransferScriptingObject(ProxyTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                             MonoScriptCache* cache)
{
    TransferWithQueue(transfer, kProxyTransferSignature, instance, klass, cache);
}

// This signature is references-only, so plain values such as numbers and strings have no commands
// in its queue.
void TransferScriptingObject(RemapPPtrTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                             MonoScriptCache* cache)
{
    TransferWithQueue(transfer, kRemapPPtrTransferSignature, instance, klass, cache);
}

ScriptingObjectPtr TransferPPtrToMonoObject(int instanceID, ScriptingClassPtr, uint32_t transferFlags)
{
    if (!(transferFlags & kLoadingThreadRead))
        return Scripting::GetScriptingWrapperForInstanceID(instanceID);
    if (instanceID == 0)
        return nullptr;
    // The lock covers just the lookup and is released before the read below, which can load
    // further objects and come back to this function.
    LockObjectCreation();
    Object* object = Object::IDToPointerNoThreadCheck(instanceID);
    UnlockObjectCreation();
    if (!object)
    {
        // Not registered yet because its own read is still going on further up this thread.
        if (ScriptingObjectPtr reading = ScriptInstanceReadScope::Find(instanceID))
            return reading;
        // Without a persistent access object nothing is loaded, and object is still null when it
        // reaches the wrapper call.
        if (IPersistentObjectAccess* access = GetPersistentObjectAccess())
            object = access->ReadObjectThreaded(instanceID);
    }
    return Scripting::ScriptingWrapperFor(object);
}

// The scopes form a linked list through the stack. m_Outer takes the old head before the body
// replaces it; in the other order the scope would point to itself and Find would not end.
ScriptInstanceReadScope::ScriptInstanceReadScope(int instanceID, ScriptingObjectPtr instance)
    : m_InstanceID(instanceID), m_Instance(instance), m_Outer(t_InnermostRead)
{
    t_InnermostRead = this;
}

ScriptInstanceReadScope::~ScriptInstanceReadScope()
{
    // Restoring the saved head is correct only if scopes end in reverse order on the thread that
    // made them, as local variables do.
    t_InnermostRead = m_Outer;
}

ScriptingObjectPtr ScriptInstanceReadScope::Find(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    // Walks from the innermost read outwards. If object 5 is being read and loads object 9, which
    // refers back to 5, the list is 9 then 5. The second step returns the unfinished instance of
    // 5, and the cycle closes without a second read.
    for (const ScriptInstanceReadScope* scope = t_InnermostRead; scope; scope = scope->m_Outer)
        if (scope->m_InstanceID == instanceID)
            return scope->m_Instance;
    return nullptr;
}
