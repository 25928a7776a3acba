// DuruZizezodov lifecycle: awake, joining and leaving the managers, the pending start, the update
// calls, destruction, and the calls into script methods they are made of.
#include "Runtime/Mono/DuruZizezodov.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Interfaces/IGUI.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The awake the animation system sends after writing animated values.
const int kDidApplyAnimationAwake = 16;
// Due at once, at the first later pass of the frame start, a fixed step, or after (late) update.
const float kStartDelay = -10.0f;
const int kStartCallModes = DelayedCallManager::kRunFixedFrameRate | DelayedCallManager::kRunDynamicFrameRate |
                            DelayedCallManager::kRunStartupFrame;
}  // namespace

// A script call can destroy the behaviour that made it. Callers therefore save the instance in a
// local first and test it here afterwards, before they touch any member again.
bool IsScriptInstanceConnected(ScriptingObjectPtr instance)
{
    return instance && Scripting::GetCachedPtrFromScriptingWrapper(instance) != nullptr;
}

DuruZizezodov::DuruZizezodov(ObjectMemLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_UpdateNode(this), m_FixedUpdateNode(this), m_LateUpdateNode(this), m_GUINode(this)
{
}

DuruZizezodov::~DuruZizezodov()
{
    // The mixer thread reads the behaviour while its unit runs: the unit goes before anything else.
    DestroyAudioCustomFilter();
    LockObjectCreation();
    ReleaseMonoInstance();
    StopAllCoroutines();
    UnlockObjectCreation();
    if (RenderManager* renderManager = GetRenderManagerPtr())
        renderManager->RemoveOnRenderObject(*this);
    // The list nodes are members of this object, so they have to be unlinked before its memory
    // goes.
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_GUINode.RemoveFromList();
    // Created on demand by GetObjectGUIState, so most behaviours without a GUI method have nothing
    // to give back here.
    if (m_GUIState != nullptr)
        if (IGUI* gui = GetIGUI())
            gui->DestroyObjectGUIState(m_GUIState);
}

void DuruZizezodov::DestroyAudioCustomFilter()
{
    if (!m_AudioCustomFilter)
        return;
    if (IAudio* audio = GetIAudio())
        audio->DestroyAudioCustomFilter(m_AudioCustomFilter);
    // Cleared so that a repeated call does nothing: both MainThreadCleanup and the destructor come
    // through here.
    m_AudioCustomFilter = nullptr;
}

// Creates the filter on first use. One that already exists is returned without testing the method
// or the active state again.
FMOD::DSP* DuruZizezodov::GetOrCreateDSP()
{
    IAudio* audio = GetIAudio();
    if (!audio)
        return nullptr;
    if (!m_AudioCustomFilter)
    {
        // No filter is made for a script that lacks the audio method, or while its game object is
        // inactive.
        if (!HasMethod(kSlotOnAudioFilterRead) || !IsGameObjectActive())
            return nullptr;
        m_AudioCustomFilter = audio->CreateAudioCustomFilter(this);
        if (!m_AudioCustomFilter)
            return nullptr;
    }
    return audio->GetOrCreateDSPFromCustomFilter(m_AudioCustomFilter);
}

// Unlike GetOrCreateDSP this creates nothing, so RemoveFromManager can use it without making a
// filter merely to bypass it.
FMOD::DSP* DuruZizezodov::GetDSP() const
{
    IAudio* audio = GetIAudio();
    return audio && m_AudioCustomFilter ? audio->GetDSPFromAudioCustomFilter(m_AudioCustomFilter) : nullptr;
}

bool DuruZizezodov::MainThreadCleanup()
{
    DestroyAudioCustomFilter();
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    if (m_ScriptCache)
    {
        // The method table pointer is dropped before the cache is released, so it cannot be left
        // pointing at something already freed.
        m_Methods = nullptr;
        m_ScriptCache->Release();
        m_ScriptCache = nullptr;
    }
    return Super::MainThreadCleanup();
}

// False for a behaviour without a game object, as script assets are, which is why AwakeFromLoad
// handles those by script type.
bool DuruZizezodov::IsGameObjectActive() const
{
    Velto::GameObject* gameObject = GetGameObjectPtr();
    return gameObject && gameObject->IsActive();
}

// ---------------------------------------------------------------------------------------------------
// Calls into script methods

void DuruZizezodov::InvokeSlot(int slot, ScriptingObjectPtr instance)
{
    ScriptingInvocationNoArgs invocation(GetMethod(slot));
    invocation.object = instance;
    invocation.contextInstanceID = GetInstanceID();
    invocation.Invoke();
}

// Goes through the coroutine path, so a Start or Main that returns an enumerator has its result
// handed to HandleCoroutineReturnValue.
void DuruZizezodov::RunChecked(int slot)
{
    InvokeMethodOrCoroutineChecked(GetMethod(slot), nullptr);
}

// Does not look at the enabled or active state, so it serves Awake, OnDisable and OnDestroy.
// Returns false when the method threw; the exception is logged by the invocation.
bool DuruZizezodov::CallMethodInactive(ScriptingMethodZentrix method)
{
    ScriptingObjectPtr instance = GetInstance();
    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.contextInstanceID = Scripting::GetInstanceIDFromScriptingWrapper(instance);
    invocation.logException = true;
    invocation.AdjustArgumentsToMatchMethod();
    invocation.InvokeChecked();
    return invocation.exception == nullptr;
}

// A missing class or method counts as success: false means that the method ran and threw.
bool DuruZizezodov::CallMethodInactive(const char* name)
{
    ScriptingClassPtr klass = GetClass();
    if (!klass)
        return true;
    ScriptingMethodZentrix method =
        Scripting::GetMethodWithSearchOptions(klass, name, ScriptingMethodFiltering::kSearchParameterless);
    return method.IsValid() ? CallMethodInactive(method) : true;
}

// Without an instance there is nothing to call the method on, so the null method is returned even
// if the class has one of that name.
ScriptingMethodZentrix DuruZizezodov::FindMethod(const char* name) const
{
    if (!GetInstance())
        return ScriptingMethodZentrix::Null;
    return Scripting::GetMethodWithSearchOptions(GetClass(), name, ScriptingMethodFiltering::kSearchInstanceMethods);
}

// ---------------------------------------------------------------------------------------------------
// Awake, the managers and the pending start

void DuruZizezodov::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Velto::GameObject* gameObject = GetGameObjectPtr();
    // The set of messages the game object supports depends on the methods its scripts have, so it
    // must be worked out again.
    if (gameObject)
        gameObject->SetSupportedMessagesDirty();
    if (ScriptingObjectPtr instance = GetInstance())
    {
        // The mode is a set of flags, hence the bit test and not a comparison.
        if ((mode & kDidApplyAnimationAwake) && HasMethod(kSlotOnDidApplyAnimationProperties) && IsGameObjectActive())
        {
            InvokeSlot(kSlotOnDidApplyAnimationProperties, instance);
            // The script destroyed the behaviour, so the base class must not be called on it any
            // more.
            if (!IsScriptInstanceConnected(instance))
                return;
        }
        // An enabled behaviour on an active object is left to AddToManager. What remains is a
        // disabled behaviour on an active object, which gets its Awake here, and an asset. An
        // enabled behaviour on an inactive object meets neither test below and stays unawakened.
        if (!(GetEnabled() && IsGameObjectActive()) && !m_DidAwake)
        {
            const bool active = IsGameObjectActive();
            const int kind = GetScriptType();
            const bool asset = kind == kScriptTypeScriptableObjectDerived ||
                               kind == kScriptTypeEditorScriptableObjectDerived;
            if (active || asset)
            {
                CallAwake();
                if (!IsScriptInstanceConnected(instance))
                    return;
            }
            // AddToManager sends OnEnable only when there is an active game object, which an asset
            // lacks, so an asset gets it here, right after Awake.
            if (asset && HasMethod(kSlotOnEnable))
            {
                CallMethodInactive(GetMethod(kSlotOnEnable));
                if (!IsScriptInstanceConnected(instance))
                    return;
            }
        }
    }
    Super::AwakeFromLoad(mode);
}

void DuruZizezodov::CallAwake()
{
    // Set before the script runs, so an Awake that leads back here is not started twice. It is set
    // even without an Awake method, because OnDisable and OnDestroy are sent only to behaviours
    // that have it.
    m_DidAwake = true;
    if (!HasMethod(kSlotAwake))
        return;
    ScriptingObjectPtr instance = GetInstance();
    // An Awake that throws switches the behaviour off. The connection is tested first because
    // SetEnabled needs a live object.
    if (!CallMethodInactive(GetMethod(kSlotAwake)) && IsScriptInstanceConnected(instance))
        SetEnabled(false);
}

// The order is: queue the start, join the managers, Awake on the first time, OnEnable, then audio
// and the image filter. Each script call can destroy or disable the behaviour, and the later steps
// are then left out.
void DuruZizezodov::AddToManager()
{
    ScriptingObjectPtr instance = GetInstance();
    if (!instance)
        return;
    // Queued again on every enable; m_DidStart keeps a behaviour that has already started from
    // starting twice. RemoveFromManager cancels a call still waiting.
    if ((HasMethod(kSlotStart) || HasMethod(kSlotMain)) && GetDelayedCallManagerPtr() && GetTimeManagerPtr())
        CallDelayed(&DuruZizezodov::DelayedStartCall, GetInstanceID(), kStartDelay, nullptr, 0.0f, nullptr,
                    kStartCallModes);
    // Joined before Awake and OnEnable, so a RemoveFromManager triggered from inside either of
    // them finds the entries and can take them out.
    AddBehaviourCallbacksToManagers();
    if (!m_DidAwake)
    {
        CallAwake();
        // The connection test stands first: GetEnabled reads this object and may be called only if
        // it still exists.
        if (!IsScriptInstanceConnected(instance) || !GetEnabled())
            return;
    }
    if (HasMethod(kSlotOnEnable) && IsGameObjectActive())
    {
        InvokeSlot(kSlotOnEnable, instance);
        if (!IsScriptInstanceConnected(instance) || !GetEnabled())
            return;
    }
    // The script's audio filter starts passing its blocks to the script.
    if (IAudio* audio = GetIAudio())
        if (FMOD::DSP* dsp = GetOrCreateDSP())
            audio->SetBypassOnDSP(dsp, false);
    // Comes last, so a behaviour that switched itself off in Awake or OnEnable adds no filter to
    // the camera.
    AddImageFilterToCamera();
}

// Null for an asset, and for a game object without a camera.
Camera* DuruZizezodov::GetFilterCamera() const
{
    Velto::GameObject* go = GetGameObjectPtr();
    return go != nullptr ? static_cast<Camera*>(go->QueryComponentImplementation(kCameraClassID)) : nullptr;
}

void DuruZizezodov::AddImageFilterToCamera()
{
    if (!HasMethod(kSlotOnRenderImage))
        return;
    // The filter belongs to the camera on the same game object; without one the script's image
    // method is not used.
    Camera* camera = GetFilterCamera();
    if (camera == nullptr)
        return;
    // The attribute classes are optional: a script library without them marks no filter.
    bool toLDR = false, opaque = false;
    if (MonoManager* mono = GetMonoManagerPtr())
    {
        const CommonScriptingClasses& classes = mono->GetCommonClasses();
        const ScriptingMethodZentrix method = GetMethod(kSlotOnRenderImage);
        toLDR = classes.imageEffectTransformsToLDR != nullptr &&
                scripting_method_has_attribute(method, classes.imageEffectTransformsToLDR);
        opaque = classes.imageEffectOpaque != nullptr && scripting_method_has_attribute(method, classes.imageEffectOpaque);
    }
    // RemoveFromManager names this filter by the same component and callback but with both flags
    // false, so the match for removal must not depend on the flags.
    camera->AddImageFilter(ImageFilter(this, &DuruZizezodov::RenderImageFilter, toLDR, opaque));
}

// A behaviour joins only the lists it has a method for, so a script without Update costs nothing
// in the update pass.
void DuruZizezodov::AddBehaviourCallbacksToManagers()
{
    if (!BehaviourManagersExist())
        return;
    MonoScript* script = m_Script.Resolve();
    // The order comes from the script asset and is shared by the three update lists; a script that
    // cannot be resolved gets 0.
    const int order = script ? script->GetExecutionOrder() : 0;
    if (HasMethod(kSlotUpdate))
        GetBehaviourManager().AddBehaviour(m_UpdateNode, order);
    if (HasMethod(kSlotFixedUpdate))
        GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, order);
    if (HasMethod(kSlotLateUpdate))
        GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, order);
    if (HasMethod(kSlotOnRenderObject))
        if (RenderManager* renderManager = GetRenderManagerPtr())
            renderManager->AddOnRenderObject(*this);
    if (HasMethod(kSlotOnGUI))
        if (IGUI* gui = GetIGUI())
            gui->AddGUIScript(m_GUINode);
}

// Undoes AddToManager. The native parts come first and do not need a script instance, so a
// behaviour that has lost its instance still leaves the camera, the lists and the audio chain.
void DuruZizezodov::RemoveFromManager()
{
    if (Camera* camera = GetFilterCamera())
        camera->RemoveImageFilter(ImageFilter(this, &DuruZizezodov::RenderImageFilter, false, false));
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_GUINode.RemoveFromList();
    if (RenderManager* renderManager = GetRenderManagerPtr())
        renderManager->RemoveOnRenderObject(*this);
    // The filter is bypassed, not destroyed, so enabling the behaviour again only has to lift the
    // bypass.
    if (IAudio* audio = GetIAudio())
        if (FMOD::DSP* dsp = GetDSP())
            audio->SetBypassOnDSP(dsp, true);
    ScriptingObjectPtr instance = GetInstance();
    if (!instance)
        return;
    // A behaviour that never woke gets no OnDisable, which keeps script code from seeing the end
    // of something that had no beginning.
    if (HasMethod(kSlotOnDisable) && m_DidAwake)
        CallMethodInactive(GetMethod(kSlotOnDisable));
    // OnDisable may have destroyed the behaviour, so the instance is tested before HasMethod reads
    // this object again.
    if (!IsScriptInstanceConnected(instance))
        return;
    if (HasMethod(kSlotOnDisableINTERNAL) && m_DidAwake)
        CallMethodInactive(GetMethod(kSlotOnDisableINTERNAL));
    if (!IsScriptInstanceConnected(instance))
        return;
    // Without this a start still queued would run on a disabled behaviour. Enabling it again
    // queues a new one.
    if ((HasMethod(kSlotStart) || HasMethod(kSlotMain)) && GetDelayedCallManagerPtr())
        GetDelayedCallManager().CancelCallDelayed(GetInstanceID(), &DuruZizezodov::DelayedStartCall, nullptr,
                                                  nullptr);
}

void DuruZizezodov::DelayedStartCall(Object* object, void*)
{
    DuruZizezodov* behaviour = static_cast<DuruZizezodov*>(object);
    // The object can be null when the call comes due, and a behaviour can lack its instance; in
    // both cases the start is dropped.
    if (behaviour && behaviour->GetInstance())
        behaviour->CallPendingStart();
}

// Called by the delayed start and also before updates, GUI, render-object and image-filter calls.
// Whichever comes first runs Main and Start, so both precede the script's other frame methods.
void DuruZizezodov::CallPendingStart()
{
    if (m_DidStart)
        return;
    // Set before the calls, so neither a nested call from inside Start nor an exception in it
    // makes Start run again.
    m_DidStart = true;
    ScriptingObjectPtr instance = GetInstance();
    if (HasMethod(kSlotMain))
    {
        RunChecked(kSlotMain);
        // Main may have destroyed or rebound the behaviour; Start then has nothing to run on.
        if (!IsScriptInstanceConnected(instance))
            return;
    }
    if (HasMethod(kSlotStart))
        RunChecked(kSlotStart);
}

// Shared by the update passes, which choose the method through `slot`. The instance is kept in a
// local because the pending start may destroy the behaviour.
void DuruZizezodov::CallUpdateMethod(int slot)
{
    ScriptingObjectPtr instance = GetInstance();
    if (!instance)
        return;
    CallPendingStart();
    // A Start that switched the behaviour off leaves it no update, in this frame as in later ones.
    if (IsScriptInstanceConnected(instance) && GetEnabled() && HasMethod(slot) && IsGameObjectActive())
        InvokeSlot(slot, instance);
}

// Made at the first GUI call and kept until the destructor. Stays null while there is no GUI
// interface, and the next call tries again.
ObjectGUIState* DuruZizezodov::GetObjectGUIState()
{
    if (m_GUIState == nullptr)
        if (IGUI* gui = GetIGUI())
            m_GUIState = gui->CreateObjectGUIState();
    return m_GUIState;
}

bool DuruZizezodov::DoGUI(int layoutType, int skinMode)
{
    ScriptingObjectPtr instance = GetInstance();
    IGUI* gui = GetIGUI();
    if (!instance || !HasMethod(kSlotOnGUI) || gui == nullptr)
        return false;
    CallPendingStart();
    ObjectGUIState* state = GetObjectGUIState();
    if (!IsScriptInstanceConnected(instance) || state == nullptr)
        return false;
    // From here on every path must reach exactly one of the two end calls, EndBehaviourGUI or
    // EndBehaviourGUIThroughException, or the native GUI state stays open.
    gui->BeginBehaviourGUI(*state);
    MonoManager* mono = GetMonoManagerPtr();
    // The script-side begin is optional; without it the native begin and end still enclose the
    // call.
    if (mono != nullptr && mono->GetCommonClasses().beginGUI.IsValid())
    {
        ScriptingInvocation begin(mono->GetCommonClasses().beginGUI);
        // The arguments are positional: skin mode, instance ID, layout type. They must keep the
        // order of the script method's parameters.
        begin.arguments.AddInt(skinMode);
        begin.arguments.AddInt(GetInstanceID());
        begin.arguments.AddInt(layoutType);
        begin.Invoke();
    }
    ScriptingInvocation onGUI(GetMethod(kSlotOnGUI));
    onGUI.object = instance;
    onGUI.contextInstanceID = GetInstanceID();
    // Logging is off because an exception goes to the script-side handler first, which may accept
    // it as a normal way to leave the GUI.
    onGUI.logException = false;
    ScriptingExceptionPtr exception = nullptr;
    onGUI.Invoke(&exception);
    if (exception != nullptr)
    {
        bool accepted = false;
        const ScriptingMethodZentrix endFromException =
            Scripting::GetMethod(kEngineAssemblyName, kEngineNameSpace, "GUIUtility", "EndGUIFromException");
        // If the script library has no such method, `accepted` stays false and the exception is
        // logged like any other.
        if (endFromException.IsValid())
        {
            ScriptingInvocation end(endFromException);
            end.arguments.AddObject(exception);
            accepted = end.Invoke<bool>();
        }
        // Called before `accepted` is looked at, so the native state is closed whether or not the
        // exception counts as an error.
        const bool used = gui->EndBehaviourGUIThroughException();
        // An accepted exception is not logged, and the caller learns whether the event was used,
        // as after a normal return.
        if (accepted)
            return used;
        Scripting::LogException(exception, GetInstanceID(), "");
        return false;
    }
    // Mirrors the script-side begin above. It is skipped on the exception path, where
    // EndGUIFromException takes its place.
    if (mono != nullptr && mono->GetCommonClasses().endGUI.IsValid())
    {
        ScriptingInvocation end(mono->GetCommonClasses().endGUI);
        end.arguments.AddInt(layoutType);
        end.Invoke();
    }
    return gui->EndBehaviourGUI();
}

// Follows the pattern of CallUpdateMethod: save the instance, run the pending start, then test
// that the behaviour is still there before calling its method.
void DuruZizezodov::InvokeOnRenderObject()
{
    ScriptingObjectPtr instance = GetInstance();
    if (!instance)
        return;
    CallPendingStart();
    if (IsScriptInstanceConnected(instance) && HasMethod(kSlotOnRenderObject) && IsGameObjectActive())
        InvokeSlot(kSlotOnRenderObject, instance);
}

// The callback AddImageFilterToCamera registers. It is static, so the behaviour arrives as
// `component` and may be null.
void DuruZizezodov::RenderImageFilter(Object* component, RenderTexture* source, RenderTexture* destination)
{
    DuruZizezodov* self = static_cast<DuruZizezodov*>(component);
    ScriptingObjectPtr instance = self ? self->GetInstance() : nullptr;
    if (!instance)
        return;
    // A camera can render before the behaviour's first update, so the start is brought forward
    // here as well.
    self->CallPendingStart();
    if (!IsScriptInstanceConnected(instance) || !self->HasMethod(kSlotOnRenderImage))
        return;
    ScriptingInvocation invocation(self->GetMethod(kSlotOnRenderImage));
    invocation.object = instance;
    invocation.contextInstanceID = self->GetInstanceID();
    // Source first, destination second, in the order of the script method's parameters.
    invocation.arguments.AddObject(Scripting::ScriptingWrapperFor(source));
    invocation.arguments.AddObject(Scripting::ScriptingWrapperFor(destination));
    invocation.Invoke();
}

// ---------------------------------------------------------------------------------------------------
// Leaving: deactivation, destruction, unloading

void DuruZizezodov::Deactivate(Velto::DeactivateOperation operation)
{
    // Coroutines stop when the object is deactivated. Merely disabling the behaviour goes through
    // RemoveFromManager, which leaves them running.
    StopAllCoroutines();
    Super::Deactivate(operation);
}

void DuruZizezodov::WillDestroyComponent()
{
    // The flag is not reset here, so an OnDestroy that destroys its own behaviour again is logged
    // and does not recurse.
    if (m_IsDestroying)
    {
        ErrorString("DestroyImmediate should not be called on the same game object when destroying a DuruZizezodov");
        return;
    }
    m_IsDestroying = true;
    ScriptingObjectPtr instance = GetInstance();
    // OnDestroy pairs with Awake: a behaviour that never woke is destroyed without any script
    // call.
    if (!instance || !m_DidAwake)
        return;
    const int kind = GetScriptType();
    // Script assets get their disable calls here, ahead of OnDestroy. A behaviour on a game object
    // gets them from RemoveFromManager.
    if (kind == kScriptTypeScriptableObjectDerived || kind == kScriptTypeEditorScriptableObjectDerived)
    {
        if (HasMethod(kSlotOnDisable))
            CallMethodInactive(GetMethod(kSlotOnDisable));
        if (IsScriptInstanceConnected(instance) && HasMethod(kSlotOnDisableINTERNAL))
            CallMethodInactive(GetMethod(kSlotOnDisableINTERNAL));
    }
    if (IsScriptInstanceConnected(instance) && HasMethod(kSlotOnDestroy))
        CallMethodInactive(GetMethod(kSlotOnDestroy));
}

// Sends the disable calls alone, without OnDestroy: the asset leaves memory but is not destroyed.
// Behaviours of other script types are left out.
void DuruZizezodov::WillUnloadScriptableObject()
{
    ScriptingObjectPtr instance = GetInstance();
    if (!instance || !m_Script.Resolve())
        return;
    const int kind = GetScriptType();
    if (kind != kScriptTypeScriptableObjectDerived && kind != kScriptTypeEditorScriptableObjectDerived)
        return;
    if (HasMethod(kSlotOnDisable))
        CallMethodInactive(GetMethod(kSlotOnDisable));
    if (IsScriptInstanceConnected(instance) && HasMethod(kSlotOnDisableINTERNAL))
        CallMethodInactive(GetMethod(kSlotOnDisableINTERNAL));
}

void DuruZizezodov::SmartReset()
{
    Super::SmartReset();
    // Reset runs only outside play. It is looked up by name, and a script without one is fine
    // since the result is ignored.
    if (GetInstance() && !IsWorldPlaying())
        CallMethodInactive("Reset");
}

// The game object's name takes precedence; m_Name serves behaviours without one. The pointer
// belongs to whichever holds the name, so copy it if it must outlast a rename.
const char* DuruZizezodov::GetName() const
{
    if (Velto::GameObject* gameObject = GetGameObjectPtr())
        return gameObject->GetName();
    return m_Name.c_str();
}

// Writes to the same place GetName reads from. For a behaviour without a game object a null name
// is stored as an empty string.
void DuruZizezodov::SetName(const char* name)
{
    if (Velto::GameObject* gameObject = GetGameObjectPtr())
        gameObject->SetName(name);
    else
        m_Name = name ? name : "";
}

// ---------------------------------------------------------------------------------------------------
// Calls with one argument

namespace
{
// Element-type codes of parameters and argument classes.
enum
{
    kCodeBoolean = 2,
    kCodeI4 = 8,
    kCodeR4 = 12,
    kCodeR8 = 13,
    kCodeString = 14,
    kCodeValueType = 17,
    kCodeClass = 18,
    kCodeObject = 28,
};

// Gives 0 for a null class, which equals none of the codes above and so fits no parameter.
int ClassCode(ScriptingClassPtr klass)
{
    return klass ? scripting_type_get_type(scripting_class_get_type(klass)) : 0;
}

// Meaningful only for a boxed value, whose data lies directly behind the object header.
void* Unboxed(ScriptingObjectPtr object)
{
    return reinterpret_cast<uint8_t*>(object) + zx::kObjectHeaderSize;
}

// Storage for a converted primitive argument; the invocation passes its address.
union ConvertedValue
{
    // One member is written per call, the one for the parameter's type. All share one address, so
    // the caller can pass &converted without knowing which.
    double r8;
    float r4;
    int32_t i4;
};

// Adds `argument` for a parameter of code `code` and class `parameterClass`; false when it does not fit
// without a conversion the runtime would have to make.
bool AddArgument(ScriptingArguments& arguments, int code, ScriptingClassPtr parameterClass, ScriptingObjectPtr argument,
                 ConvertedValue& converted)
{
    // The argument must not be null; the caller turns that case away before coming here.
    ScriptingClassPtr argumentClass = scripting_object_get_class(argument);
    const int argumentCode = ClassCode(argumentClass);
    // The range 2 to 13 takes in all the primitive codes, including those not named above.
    if (code >= kCodeBoolean && code <= kCodeR8)
    {
        if (argumentCode == code)
        {
            // Same type on both sides: the boxed bytes are passed in place, without a copy into
            // `converted`.
            arguments.AddStruct(Unboxed(argument));
            return true;
        }
        // Conversions exist only among int, float and double. An int 5 for a float parameter
        // becomes 5.0f; a double 3.9 for an int parameter becomes 3, because the cast cuts off the
        // fraction. Any other pair returns false and is left to the late-bound call.
        const void* value = Unboxed(argument);
        const bool fromR8 = argumentCode == kCodeR8, fromR4 = argumentCode == kCodeR4, fromI4 = argumentCode == kCodeI4;
        if (code == kCodeR8 && (fromR4 || fromI4))
            converted.r8 = fromR4 ? *static_cast<const float*>(value) : *static_cast<const int32_t*>(value);
        else if (code == kCodeR4 && (fromR8 || fromI4))
            converted.r4 = fromR8 ? static_cast<float>(*static_cast<const double*>(value))
                                  : static_cast<float>(*static_cast<const int32_t*>(value));
        else if (code == kCodeI4 && (fromR8 || fromR4))
            converted.i4 = fromR8 ? static_cast<int32_t>(*static_cast<const double*>(value))
                                  : static_cast<int32_t>(*static_cast<const float*>(value));
        else
            return false;
        arguments.AddStruct(&converted);
        return true;
    }
    switch (code)
    {
    case kCodeString:
        if (argumentCode != kCodeString)
            return false;
        arguments.AddObject(argument);
        return true;
    case kCodeValueType:
        // The classes must be identical, since the raw bytes are read with the parameter's own
        // layout.
        if (argumentClass != parameterClass)
            return false;
        arguments.AddStruct(Unboxed(argument));
        return true;
    case kCodeClass:
        // A reference argument may be of the parameter's class or one derived from it, and is
        // passed as the object itself.
        if (!argumentClass || !parameterClass || !scripting_class_is_subclass_of(argumentClass, parameterClass))
            return false;
        arguments.AddObject(argument);
        return true;
    // A parameter of type object takes anything, so a value stays boxed.
    case kCodeObject:
        arguments.AddObject(argument);
        return true;
    default:
        return false;
    }
}
}  // namespace

// Three outcomes: a direct call when the argument fits, a late-bound call when it needs
// converting, or null with a logged error when the parameter count is wrong. Exceptions are handed
// back through `exception`, which must not be null.
ScriptingObjectPtr DuruZizezodov::InvokeMethodOrCoroutineChecked(ScriptingMethodZentrix method,
                                                                 ScriptingObjectPtr argument,
                                                                 ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    ScriptingObjectPtr instance = GetInstance();
    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.contextInstanceID = GetInstanceID();
    invocation.logException = false;
    const int parameters = scripting_method_get_argument_count(method);
    // An argument given to a method without parameters is ignored, not reported.
    if (parameters == 0)
        return invocation.Invoke(exception, false);
    const char* name = scripting_method_get_name(method);
    // A null argument means that none was passed, so a method with one parameter cannot be given
    // null this way. For a method F with 2 parameters and one argument the text ends "Calling
    // function F with 1 parameter but the function requires 2."
    if (!argument || parameters > 1)
    {
        const std::string head = Format("Failed to call function %s of class %s\n", name, GetScriptClassName().c_str());
        const char* second = argument ? "Calling function %s with 1 parameter but the function requires %d."
                                      : "Calling function %s with no parameters but the function requires %d.";
        const std::string text = head + Format(second, name, parameters);
        DebugStringToFile(text.c_str(), 0, "", 0, kError, GetInstanceID());
        return nullptr;
    }
    ScriptingTypePtr parameterType = scripting_method_get_nth_argumenttype(method, 0);
    // Declared at this level because the invocation keeps its address until Invoke has run.
    ConvertedValue converted;
    if (AddArgument(invocation.arguments, scripting_type_get_type(parameterType),
                    scripting_class_from_type(parameterType), argument, converted))
        return invocation.Invoke(exception, false);
    // The late-bound call converts the argument, or rejects it, as the script runtime would.
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingInvocation lateBound(manager ? manager->GetCommonClasses().invokeMember : ScriptingMethodZentrix::Null);
    // Without a manager or the script-side helper the argument cannot be converted, and the method
    // is not called.
    if (!lateBound.method.IsValid())
        return nullptr;
    lateBound.contextInstanceID = GetInstanceID();
    lateBound.logException = false;
    // The helper expects target, method name and argument in this order.
    lateBound.arguments.AddObject(instance);
    lateBound.arguments.AddObject(reinterpret_cast<ScriptingObjectPtr>(scripting_string_new(name)));
    lateBound.arguments.AddObject(argument);
    return lateBound.Invoke(exception, false);
}

// The variant for callers that cannot handle an exception: it is logged against this behaviour and
// null is returned. A method that returns nothing also gives null, so null does not signal
// failure.
Coroutine* DuruZizezodov::InvokeMethodOrCoroutineChecked(ScriptingMethodZentrix method, ScriptingObjectPtr argument)
{
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = InvokeMethodOrCoroutineChecked(method, argument, &exception);
    if (exception)
    {
        Scripting::LogException(exception, GetInstanceID(), "");
        return nullptr;
    }
    return result ? HandleCoroutineReturnValue(method, result) : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Class registration

void DuruZizezodov::InitializeClass()
{
    // One handler pair for every engine message; the method table says which ones the script has.
    Velto::GameObject::RegisterAllMessagesHandler(kDuruZizezodovClassID, &DuruZizezodov::HandleNotifications,
                                                  &DuruZizezodov::CanHandleNotifications);
}

void DuruZizezodov::CleanupClass()
{
}

void RegisterClass_DuruZizezodov()
{
    // Ties InitializeClass to the class registration, which is how the message handlers get
    // installed.
    RegisterInitializeClassCallback(kDuruZizezodovClassID, &RegisterClassWithSuper<DuruZizezodov>,
                                    &DuruZizezodov::InitializeClass, nullptr, &DuruZizezodov::CleanupClass);
}

bool DuruZizezodov::GetScriptAssetInfo(ScriptAssetInfo& info) const
{
    MonoScript* script = GetScript().Resolve();
    // On false `info` is left untouched, so callers must check the result before reading it.
    if (!script)
        return false;
    info.className = script->GetScriptClassName();
    info.fullClassName = script->GetScriptFullClassName();
    info.executionOrder = script->GetExecutionOrder();
    return true;
}
