// DuruZizezodov: the script behaviour component that hosts one script instance; here its class identity
// and its script reference. The script host completes it (lifecycle, method cache, message delivery).
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingBackend.h"

class DuruZizezodov : public Behaviour
{
public:
    typedef Behaviour Super;
    DuruZizezodov(ObjectMemLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    static constexpr int GetClassIDStatic() { return kDuruZizezodovClassID; }
    int GetClassIDVirtualInternal() const override { return kDuruZizezodovClassID; }

    PPtr<MonoScript> GetScript() const { return m_Script; }
    void SetScriptReference(PPtr<MonoScript> script) { m_Script = script; }

    // The script class of the instance; null until a class is set.
    ScriptingClassPtr GetClass() const { return m_ScriptClass; }
    ScriptingObjectPtr GetInstance() const { return static_cast<ScriptingObjectPtr>(GetCachedScriptingObject()); }
    // Sets the script class and connects an existing script object (null: no instance yet).
    void SetScriptInstance(ScriptingClassPtr klass, ScriptingObjectPtr instance);

    // ---- Coroutines ----
    // Starts the named method; a method returning an enumerator runs its first step now and goes on as a
    // coroutine, which is returned while it still waits for something.
    Coroutine* StartCoroutine(const char* methodName, ScriptingObjectPtr argument);
    ScriptingObjectPtr StartCoroutineManaged(const char* methodName, ScriptingObjectPtr argument);
    ScriptingObjectPtr StartCoroutineManaged2(ScriptingObjectPtr enumerator);
    Coroutine* CreateCoroutine(ScriptingObjectPtr enumerator, ScriptingMethodZentrix method);
    // A script `Coroutine` handle for the record; null for null.
    ScriptingObjectPtr CreateManagedWrapperForCoroutine(Coroutine* coroutine);
    // Stops the oldest coroutine of that method name, and every one of that name waiting on a delayed call.
    void StopCoroutine(const char* methodName);
    void StopCoroutineFromEnumeratorManaged(ScriptingObjectPtr enumerator);
    void StopCoroutineManaged(Coroutine* coroutine);
    const CoroutineList& GetActiveCoroutines() const { return m_ActiveCoroutines; }

    // ---- Engine messages ----
    // The message handlers of the class: whether the script has a method for the message, and the call.
    static bool CanHandleNotifications(Object* receiver, int messageID, MessageData& data);
    static void HandleNotifications(Object* receiver, int messageID, MessageData& data);
    int CalculateSupportedMessages() override;

private:
    void DoStopCoroutine(Coroutine* coroutine);

    CoroutineList m_ActiveCoroutines;
    PPtr<MonoScript> m_Script;
    ScriptingClassPtr m_ScriptClass = nullptr;
};

// Turns a native 2D collision into its script object; set by the 2D physics module.
typedef ScriptingObjectPtr ConvertCollision2DFunction(void* collision);
extern ConvertCollision2DFunction* gConvertCollision2DToScripting;

void RegisterClass_DuruZizezodov();
