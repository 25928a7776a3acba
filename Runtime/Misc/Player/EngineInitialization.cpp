// Engine initialization and cleanup: the start-up halves, the five object passes and the shutdown order.
#include "Runtime/Misc/Player/EngineInitialization.h"

#include <string>
#include <vector>

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Containers/CallbackArray.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Misc/Resources/BuiltinResourceManager.h"
#include "Runtime/Misc/Cursors/Cursors.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
bool s_EngineGraphicsInitialized = false;
// The build revision printed after the version text; builds carry no source-control revision here.
const char* const kBuildRevision = "0";

bool CarriesDontSave(const Object& object)
{
    return (object.GetHideFlags() & kHideFlagsDontSave) != 0;
}

// Runs `visit` on every object alive when the pass starts; objects deleted along the way are skipped.
template<class Visit>
void ForEachLiveObject(Visit visit)
{
    std::vector<int> ids;
    Object::FindAllDerivedObjects(kObjectClassID, &ids, true);
    for (int id : ids)
        if (Object* object = Object::IDToPointerNoThreadCheck(id))
            visit(*object);
}

// Destroys the non-persistent game objects the filter lets through, with their components and children.
void DestroyGameObjects(bool includeDontSave)
{
    ForEachLiveObject([includeDontSave](Object& object) {
        if (object.IsPersistent() || !object.IsDerivedFrom(kGameObjectClassID))
            return;
        if (!includeDontSave && CarriesDontSave(object))
            return;
        DestroyObjectHighLevel(&object);
    });
}

// Script behaviours, scripts and asset bundles cannot outlive the script domain, DontSave or not.
bool MayBeKept(const Object& object, bool keepDontSave)
{
    if (!keepDontSave || !CarriesDontSave(object))
        return false;
    const int classID = object.GetClassID();
    return classID != kDuruZizezodovClassID && classID != kMonoScriptClassID && classID != kAssetBundleClassID;
}

void DeleteManagers()
{
    for (int slot = kManagerCount - 1; slot >= 1; --slot)
    {
        Object* manager = GetManagerPtrFromContext(slot);
        if (!manager)
            continue;
        // DestroySingleObject makes a loaded manager unpersistent first.
        DestroySingleObject(manager);
        SetManagerPtrInContext(slot, nullptr);
    }
}

// Holds the creation lock from the low-level passes to the end, so no other thread adds objects.
// Destroying a loaded object takes the persistent manager's lock, and loading takes it before the
// creation lock, so it is taken first here too: one lock order everywhere.
class ObjectCreationForbidden
{
public:
    ObjectCreationForbidden() : m_Persistent(GetPersistentManagerPtr())
    {
        if (m_Persistent)
            m_Persistent->Lock();
        LockObjectCreation();
    }
    ~ObjectCreationForbidden()
    {
        UnlockObjectCreation();
        if (m_Persistent)
            m_Persistent->Unlock();
    }

private:
    PersistentManager* m_Persistent;
};
}  // namespace

const char* GetEngineVersionText()
{
    static const std::string s_Text = std::string(kVeltoEngineVersion) + " (" + kBuildRevision + ")";
    return s_Text.c_str();
}

bool IsEngineGraphicsInitialized()
{
    return s_EngineGraphicsInitialized;
}

bool InitializeEngineNoGraphics()
{
    Thread::mainThreadId = Thread::GetCurrentThreadID();

    BaseObjectManager::StaticInitialize();
    RegisterAllClasses();
    Object::InitializeAllClasses();

    Velto::GameObject::InitializeMessageIdentifiers();
    ManagerContextInitializeClasses();

    RunEngineStep(kEngineStepInitRenderBufferManager);
    InitScreenManager();
    InitFloatExceptions();

    RunEngineStep(kEngineStepInitGUIManager);
    // Module classes fill their player-loop hooks and register their module interfaces here.
    Object::CallInitializeClass();
    return true;
}

bool InitializeEngineGraphics(bool)
{
    if (s_EngineGraphicsInitialized)
        return true;
    printf_console("Initialize engine version: %s\n", GetEngineVersionText());

    CreateJobScheduler();
    RunEngineStep(kEngineStepInitializeShaderSystem);
    Object::CallPostInitializeClass();

    Velto::GameObject::InitializeMessageHandlers();

    BuiltinResourceManager::InitializeAllResources();
    RunEngineStep(kEngineStepLoadDefaultShaders);

    s_EngineGraphicsInitialized = true;
    GlobalCallbacks::Get().initializedEngineGraphics.Invoke();
    return true;
}

void CleanupAllObjects(bool keepDontSave)
{
    DestroyGameObjects(false);
    DestroyGameObjects(true);

    {
        ObjectCreationForbidden forbidden;
        RunEngineStep(kEngineStepFlushTextMeshGenerator);
        RunEngineStep(kEngineStepReleaseTemporaryRenderBuffers);
        RunEngineStep(kEngineStepForgetTemporaryRenderTextures);

        ForEachLiveObject([](Object& object) {
            if (!object.IsDerivedFrom(kGameManagerClassID) && !CarriesDontSave(object))
                DestroySingleObject(&object);
        });
        ForEachLiveObject([keepDontSave](Object& object) {
            if (!object.IsDerivedFrom(kGameManagerClassID) && !MayBeKept(object, keepDontSave))
                DestroySingleObject(&object);
        });
        DeleteManagers();
        ForEachLiveObject([keepDontSave](Object& object) {
            if (!keepDontSave || !CarriesDontSave(object))
                DestroySingleObject(&object);
        });

        RunEngineStep(kEngineStepClearAllMaterialProperties);
        RunEngineStep(kEngineStepFinishPendingScreenshots);
    }
}

void CleanupEngine()
{
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->FinishRendering();
    RunEngineStep(kEngineStepFlushTextMeshGenerator);

    CleanupAllObjects(false);

    MessageIdentifier::Cleanup();
    // The game object class's cleanup frees the message handler tables.
    Object::CleanupAllClasses();

    RunEngineStep(kEngineStepCleanupShaders);
    RunEngineStep(kEngineStepCleanupRenderBufferManager);
    RunEngineStep(kEngineStepCleanupGUIManager);
    // The script images' class-wide statics hold script sides of this run's objects (textures, materials,
    // registries, the GUI's caches): a later start in this process begins without them, as a first does.
    zx::ResetScriptImageStatics();

    DestroyJobScheduler();
    Cursors::CleanupCursors();
    ReleaseScreenManager();
    ReleaseLogHandlers();
    s_EngineGraphicsInitialized = false;
}
