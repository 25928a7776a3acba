// DuruZizezodov: the script behaviour component that hosts one script instance: its script class and
// instance, the shared method table of that class, and the lifecycle the object model drives.
//
// Sections: lifecycle (DuruZizezodov.cpp) · script class and instance (DuruZizezodovInstance.cpp) ·
// coroutines (DuruZizezodovCoroutines.cpp) · engine messages (DuruZizezodovMessages.cpp) · stored data
// (DuruZizezodovSerialization.cpp).
#pragma once

#include <string>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptType.h"
#include "Runtime/Mono/ScriptingBackend.h"

// Declared only: the cache's registry and locks stay out of every file that names the behaviour.
struct MonoScriptCache;
struct ObjectGUIState;
class AudioCustomFilter;
class Camera;
class RenderTexture;
namespace FMOD
{
class DSP;
}

class DuruZizezodov : public Behaviour
{
public:
    typedef Behaviour Super;
    DuruZizezodov(ObjectMemLabel label, ObjectCreationMode mode);
    // Releases the instance and stops the coroutines; calls no script method.
    ~DuruZizezodov() override;

    DECLARE_OBJECT_SERIALIZE()
    // The stored engine part (behaviour, script reference, name); returns the script reference as stored.
    template<class TransferFunction>
    PPtr<MonoScript> TransferEngineData(TransferFunction& transfer);

    static constexpr int GetClassIDStatic() { return kDuruZizezodovClassID; }
    int GetClassIDVirtualInternal() const override { return kDuruZizezodovClassID; }
    bool GetNeedsPerObjectTypeTree() const override { return true; }

    // ---- Lifecycle (driven by the object model) ----
    bool MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void SmartReset() override;
    void WillDestroyComponent() override;
    void Deactivate(Velto::DeactivateOperation operation) override;
    void Update() override { CallUpdateMethod(kSlotUpdate); }
    void LateUpdate() override { CallUpdateMethod(kSlotLateUpdate); }
    void FixedUpdate() override { CallUpdateMethod(kSlotFixedUpdate); }
    void AddToManager() override;
    void RemoveFromManager() override;

    // The game object's name when there is one, else the behaviour's own.
    const char* GetName() const override;
    void SetName(const char* name) override;

    // Runs Awake once; an Awake that throws disables the behaviour.
    void CallAwake();
    // The delayed call that runs the pending Main and Start of the behaviour given as object.
    static void DelayedStartCall(Object* object, void* userData);
    // Called for each behaviour of the render manager's OnRenderObject list.
    void InvokeOnRenderObject();
    // The image-filter callback a camera calls with the source and destination render textures.
    static void RenderImageFilter(Object* component, RenderTexture* source, RenderTexture* destination);
    // Called before unused script-defined assets are unloaded.
    void WillUnloadScriptableObject();
    // Joins the update managers for the filled update slots, with the script asset's execution order.
    void AddBehaviourCallbacksToManagers();

    // ---- Script methods ----
    // An instance method of the script class or a base class; Null without an instance.
    ScriptingMethodZentrix FindMethod(const char* name) const;
    // Calls whatever the enabled and active state; true unless the call threw.
    bool CallMethodInactive(ScriptingMethodZentrix method);
    bool CallMethodInactive(const char* name);
    // Calls a method with at most one argument; a returned enumerator becomes a coroutine.
    Coroutine* InvokeMethodOrCoroutineChecked(ScriptingMethodZentrix method, ScriptingObjectPtr argument);
    ScriptingObjectPtr InvokeMethodOrCoroutineChecked(ScriptingMethodZentrix method, ScriptingObjectPtr argument,
                                                      ScriptingExceptionPtr* exception);

    // ---- Script audio filter (through the audio module; null without it) ----
    // The filter's unit; the filter is made first when the script has "OnAudioFilterRead" and the game
    // object is active.
    FMOD::DSP* GetOrCreateDSP();
    // The unit when the filter and its unit exist; makes nothing.
    FMOD::DSP* GetDSP() const;
    AudioCustomFilter* GetAudioCustomFilter() const { return m_AudioCustomFilter; }

    // ---- Coroutines ----
    void StopAllCoroutines();
    // Starts a coroutine when `method` is declared to return an enumerator; null otherwise.
    Coroutine* HandleCoroutineReturnValue(ScriptingMethodZentrix method, ScriptingObjectPtr returnValue);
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
    // Registers the message handlers of the class.
    static void InitializeClass();
    static void CleanupClass();

    // ---- Script class and instance ----
    PPtr<MonoScript> GetScript() const { return m_Script; }
    // Stores the reference only (loaders, cloning before the data is read).
    void SetScriptReference(PPtr<MonoScript> script) { m_Script = script; }
    bool GetScriptAssetInfo(ScriptAssetInfo& info) const override;
    void CopyScriptReferenceFrom(const Behaviour& source) override
    {
        SetScriptReference(static_cast<const DuruZizezodov&>(source).GetScript());
    }
    void SetScript(const PPtr<MonoScript>& script, ScriptingObjectPtr instance = nullptr);
    void SetClass(ScriptingClassPtr klass, ScriptingObjectPtr instance = nullptr);
    // Binds a clone to the same script as `other`, with a fresh instance.
    void SetScriptingDataFrom(DuruZizezodov& other);
    void RebuildMonoInstance(ScriptingClassPtr klass, ScriptingObjectPtr instance, MonoScript* script);
    void RebuildMonoInstanceFromScriptChange(ScriptingClassPtr klass, ScriptingObjectPtr instance);
    void ReleaseMonoInstance();
    void SetupScriptingCache(ScriptingClassPtr klass, MonoScript* script);

    // The cache's script class; null without a cache.
    ScriptingClassPtr GetClass() const;
    // The cache's script kind; -1 without a cache.
    int GetScriptType() const;
    std::string GetScriptClassName() const;
    std::string GetScriptFullClassName() const;
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    ScriptingObjectPtr GetInstance() const { return static_cast<ScriptingObjectPtr>(GetCachedScriptingObject()); }
    // The method of a slot of the table; Null while no instance is connected.
    ScriptingMethodZentrix GetMethod(int slot) const
    {
        return m_Methods && slot >= 0 && slot < static_cast<int>(m_Methods->size()) ? (*m_Methods)[slot]
                                                                                   : ScriptingMethodZentrix::Null;
    }
    bool HasMethod(int slot) const { return GetMethod(slot).IsValid(); }

    // The classes the script-side attribute helper names as required for `klass`, as a script array.
    static ScriptingArrayPtr RequiredComponentsOf(ScriptingClassPtr klass);
    // Reset, SmartReset, then the awake of objects created from code.
    static void ResetAndApplyDefaultReferencesOnNewDuruZizezodov(DuruZizezodov& behaviour);

    bool GetDidAwake() const { return m_DidAwake; }
    bool GetDidStart() const { return m_DidStart; }
    bool IsDestroying() const { return m_IsDestroying; }
    bool GetUseGUILayout() const { return m_UseGUILayout; }
    void SetUseGUILayout(bool use) { m_UseGUILayout = use; }
    // Runs OnGUI for the current GUI event (the GUI manager's call); whether the event was used.
    bool DoGUI(int layoutType, int skinMode);
    // The behaviour's immediate-mode GUI state, made on first use; null without the GUI module.
    ObjectGUIState* GetObjectGUIState();
    ListNode& GetGUINode() { return m_GUINode; }

private:
    // The camera on this behaviour's game object, whose chain takes the script's "OnRenderImage".
    Camera* GetFilterCamera() const;
    void AddImageFilterToCamera();

    // Ends the script audio filter and its unit (through the audio module).
    void DestroyAudioCustomFilter();
    void DoStopCoroutine(Coroutine* coroutine);
    void CallUpdateMethod(int slot);
    // Main, then Start, once, at the first of the triggers that reaches the behaviour.
    void CallPendingStart();
    // A no-argument call of a filled slot on the instance; exceptions are logged and the caller goes on.
    void InvokeSlot(int slot, ScriptingObjectPtr instance);
    void RunChecked(int slot);
    void DoScriptRebuildWarning();
    bool IsGameObjectActive() const;

    PPtr<MonoScript> m_Script;
    std::string m_Name;
    MonoScriptCache* m_ScriptCache = nullptr;
    const std::vector<ScriptingMethodZentrix>* m_Methods = nullptr;
    CoroutineList m_ActiveCoroutines;
    AudioCustomFilter* m_AudioCustomFilter = nullptr;
    ListNode m_UpdateNode;
    ListNode m_FixedUpdateNode;
    ListNode m_LateUpdateNode;
    ListNode m_GUINode;
    ObjectGUIState* m_GUIState = nullptr;
    bool m_DidAwake = false;
    bool m_DidStart = false;
    bool m_UseGUILayout = true;
    bool m_IsDestroying = false;
};

// Whether a script instance still stands for its behaviour: a script callback that destroys or rebinds
// the behaviour disconnects it, and callers re-check this before touching the behaviour again.
bool IsScriptInstanceConnected(ScriptingObjectPtr instance);


void RegisterClass_DuruZizezodov();
