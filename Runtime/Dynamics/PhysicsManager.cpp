// PhysicsManager: the kit's SDK and scenes, the class's initialisation and clean-up with the player-loop
// hooks, the stored settings, gravity and the layer matrix, and the scene rebuild after a level unload.
// The fixed step, write-back and interpolation are in PhysicsManagerStep.cpp.
#include "Runtime/Dynamics/PhysicsManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Containers/CallbackArray.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/DynamicsUtility.h"
#include "Runtime/Dynamics/NxWrapperUtility.h"
#include "Runtime/Dynamics/PhysXRaycast.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Serialize/NameConversion.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PlatformProcessorCount.h"

namespace
{
// Holds the physics SDK and its scenes as module-wide state, while the PhysicsManager object keeps
// the stored settings and pushes them into that state. InitializeClass has to create the SDK and
// scene before a manager is constructed, or the manager works from its stored values alone.
// Player-loop hooks look up the manager each time and run a step on it. After a level unload an
// empty scene is replaced, and materials, reports and settings are applied to the new one.
// CleanupClass takes things down in order of dependence, with the SDK last.
const int kLayerCount = 32;
const Vector3f kDefaultGravity(0, -9.81f, 0);

// The kit's own defaults for the settings the manager stores.
const float kDefaultBounceThreshold = 2.0f;
const float kDefaultSleepVelocity = 0.15f;
const float kDefaultSleepAngularVelocity = 0.14f;
const float kDefaultMaxAngularVelocity = 7.0f;
const float kDefaultMinPenetration = 0.01f;

// The kit's error output, routed to the engine log.
class ErrorStream : public NxUserOutputStream
{
public:
    void reportError(int code, const char* message, const char* file, int line) override
    {
        // Warnings are dropped; every other code is logged as an error.
        if (code == NXE_DB_WARNING)
            return;
        DebugStringToFile(message, 0, file ? file : "", line, kError, 0);
    }
    int reportAssertViolation(const char* message, const char* file, int line) override
    {
        DebugStringToFile(message, 0, file ? file : "", line, kAssert, 0);
        return 0;
    }
    void print(const char* message) override { DebugStringToFile(message, 0, "", 0, kLog, 0); }
};

// The SDK and the cooker both receive its address, so it must outlive them; static storage ensures
// that.
ErrorStream s_ErrorStream;
// Null means physics is unavailable, and the functions below test for it before touching the kit.
NxPhysicsSDK* s_SDK = nullptr;
NxScene* s_Scene = nullptr;
// Made once and kept across scene rebuilds, which replace only s_Scene.
NxScene* s_InactiveScene = nullptr;
// Remembers that cooking started, so that it is closed only after a successful start.
bool s_CookingInitialized = false;
bool s_SDKCreationFailsForTests = false;
// A slot is null until a cloth scene is put in it; releasing the scenes empties the slots but
// keeps their number.
std::vector<NxScene*> s_ClothScenes;

// Each hook fetches the manager from the context and runs one step on it.
template<void (PhysicsManager::*Step)()>
void RunOnManager()
{
    // The step is a template argument, so each instance is a plain function without parameters, as
    // the hook table needs. Without a manager the hook does nothing.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        (manager->*Step)();
}

void UpdateSkinnedClothHook()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
    {
        // Two steps in a fixed order, start and then finish, which is why this hook does not use
        // RunOnManager.
        manager->UpdateSkinnedClothes();
        manager->FinishUpdatingSkinnedClothes();
    }
}

// A named function, so that clean-up can unregister the same address that was registered.
void RecreateSceneCallback()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RecreateScene();
}

// Runs parallel to kHooks: entry i of one belongs to entry i of the other, so a change to the
// order or the length must be made in both, and in the loops that count to 5.
const PlayerLoopHookSlot kHookSlots[5] = {kPlayerLoopHookPhysicsFixedUpdate, kPlayerLoopHookPhysicsUpdate,
                                          kPlayerLoopHookPhysicsRefreshWhenPaused,
                                          kPlayerLoopHookPhysicsSkinnedClothUpdate,
                                          kPlayerLoopHookPhysicsResetInterpolatedTransformPosition};
const PlayerLoopCallback kHooks[5] = {&RunOnManager<&PhysicsManager::FixedUpdate>,
                                      &RunOnManager<&PhysicsManager::Update>,
                                      &RunOnManager<&PhysicsManager::RefreshWhenPaused>, &UpdateSkinnedClothHook,
                                      &RunOnManager<&PhysicsManager::ResetInterpolatedTransformPosition>};

void ReleaseClothScenes()
{
    for (NxScene*& scene : s_ClothScenes)
        if (scene)
        {
            // Needs a live SDK, so this has to run before the SDK is released.
            s_SDK->releaseScene(*scene);
            scene = nullptr;
        }
}

template<class T>
std::vector<T*> FindLoaded()
{
    // The cast below is unchecked and relies on the search returning only objects of class T. The
    // pointers are borrowed, not owned.
    std::vector<Object*> objects;
    Object::FindObjectsOfType(T::GetClassIDStatic(), &objects, true);
    std::vector<T*> out;
    for (Object* object : objects)
        out.push_back(static_cast<T*>(object));
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Module state

NxPhysicsSDK* GetDynamicsSDK() { return s_SDK; }
NxScene* GetDynamicsScene() { return s_Scene; }
NxScene* GetInactiveDynamicsScene() { return s_InactiveScene; }
void SetPhysicsSDKCreationFailsForTests(bool fails) { s_SDKCreationFailsForTests = fails; }
const std::vector<NxScene*>& GetClothScenes() { return s_ClothScenes; }
std::vector<NxScene*>& ClothSceneSlots() { return s_ClothScenes; }

int GetClothSceneSlotCount(int processorCount)
{
    // One processor gives 1 slot, 4 give 16, 8 give 32, and 16 would give 64 but are capped at 32.
    return processorCount < 2 ? 1 : std::min(4 * processorCount, 32);
}

// Builds the active scene with everything that does not depend on a manager: timing, cloth slots,
// contact reporting and two fixed materials. It overwrites s_Scene, so a scene already there must
// be released first.
void CreateDynamicsScene()
{
    if (!s_SDK)
        return;
    NxSceneDesc desc;
    desc.maxTimestep = 1.0f / 60.0f;
    desc.maxIter = 8;
    desc.timeStepMethod = NX_TIMESTEP_FIXED;
    // Created only when missing, so a rebuild leaves the inactive scene alone.
    if (!s_InactiveScene)
        s_InactiveScene = s_SDK->createScene(desc);
    s_Scene = s_SDK->createScene(desc);
    // On failure s_Scene is null, and the manager's functions treat that as having no scene.
    if (!s_Scene)
        return;
    // A starting value; the manager's AwakeFromLoad replaces it with the stored gravity.
    s_Scene->setGravity(Vec3ToNx(kDefaultGravity));
    // The manager does its own fixed stepping: each simulate advances by exactly the time it is given.
    s_Scene->setTiming(1.0f, 8, NX_TIMESTEP_VARIABLE);

    // Overwrites the slots without releasing anything, so cloth scenes must already have been
    // released.
    s_ClothScenes.assign(GetClothSceneSlotCount(systeminfo::GetProcessorCount()), nullptr);

    // Actor groups: 0 no reports, 1 enter and exit, 2 enter, exit and stay.
    const NxU32 kGroupFlags[3] = {0, NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_END_TOUCH, NX_NOTIFY_ALL};
    // A pair reports what either side asks for: groups 0 and 1 give enter and exit, 0 and 2 give
    // everything, and only 0 with 0 stays silent.
    for (NxActorGroup i = 0; i < 3; ++i)
        for (NxActorGroup j = 0; j < 3; ++j)
            s_Scene->setActorGroupPairFlags(i, j, kGroupFlags[i] | kGroupFlags[j]);
    // Holds only until SetupCollisionLayerMatrix writes every pair from the stored matrix, this
    // one included.
    s_Scene->setGroupCollisionFlag(3, 3, false);

    NxMaterialDesc material;
    material.dynamicFriction = material.staticFriction = material.restitution = 0;
    material.dirOfAnisotropy = NxVec3(1, 0, 0);
    // Made before any PhysicMaterial joins this scene, so these two come ahead of the assets'
    // materials.
    s_Scene->createMaterial(material);
    // The description is reused, so the second material differs from the first only by this flag.
    material.flags = NX_MF_DISABLE_FRICTION;
    s_Scene->createMaterial(material);
}

// ---------------------------------------------------------------------------------------------------
// Body lists

void RigidbodyListNode::RemoveFromList()
{
    // A null next marks a node that is in no list, so removing it twice is harmless.
    if (!next)
        return;
    // The lists are circular with a head node, so both neighbours exist and no end has to be
    // handled.
    previous->next = next;
    next->previous = previous;
    previous = next = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Class initialisation and clean-up

void PhysicsManager::InitializeClass()
{
    // Settings stored under m_BounceTreshold are read into m_BounceThreshold.
    RegisterAllowNameConversion("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    PhysXRaycast::InitializeClass();
    InitializePhysicsModule();

    // A second initialisation without a clean-up keeps the world it has.
    const bool created = s_SDK == nullptr;
    if (created)
        s_SDK = s_SDKCreationFailsForTests ? nullptr : NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, &s_ErrorStream);
    // Failure is only logged: the hooks are still installed and the rest of the module runs
    // without a kit.
    if (!s_SDK)
        ErrorString("Couldn't load physics");
    if (s_SDK && created)
    {
        s_CookingInitialized = NxInitCooking(&s_ErrorStream);
        // A cooking failure does not stop the set-up; the scene is still created.
        if (!s_CookingInitialized)
            ErrorString("Couldn't load physics ");
        // Kit meshes are built during the create call itself and not in the background.
        s_SDK->setParameter(NX_ASYNCHRONOUS_MESH_CREATION, 0);
        CreateDynamicsScene();
        CharacterController::CreateControllerManager();
    }

    ModuleHooks& hooks = GetModuleHooks();
    // Installed whether or not the SDK exists, so clean-up removes them before it tests for the
    // SDK.
    for (int i = 0; i < 5; ++i)
        hooks.playerLoop[kHookSlots[i]] = kHooks[i];
    GlobalCallbacks::Get().didUnloadScene.Register(&RecreateSceneCallback);
}

void PhysicsManager::CleanupClass()
{
    // Cleanup runs for every registered class, initialised or not.
    ModuleHooks& hooks = GetModuleHooks();
    // A slot is cleared only if it still holds this module's function, so a hook installed by
    // someone else survives.
    for (int i = 0; i < 5; ++i)
        if (hooks.playerLoop[kHookSlots[i]] == kHooks[i])
            hooks.playerLoop[kHookSlots[i]] = nullptr;
    GlobalCallbacks::Get().didUnloadScene.Unregister(&RecreateSceneCallback);
    PhysXRaycast::CleanupClass();
    CleanupPhysicsModule();
    if (!s_SDK)
        return;

    for (PhysicMaterial* material : FindLoaded<PhysicMaterial>())
    {
        // The returned description is ignored; the call is made for its release, which needs the
        // scene still alive. Forgetting then sets the index back to -1.
        material->SaveAndReleaseKitMaterial();
        material->ForgetKitMaterial();
    }
    // Bodies that outlive the kit keep no pointer into it.
    for (Rigidbody* body : FindLoaded<Rigidbody>())
        body->ForgetActor();
    // Detaches the report objects while the scene that points at them still exists.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->CleanupReports();
    // Controllers go with their manager, before the scene that holds their actors.
    for (CharacterController* controller : FindLoaded<CharacterController>())
        controller->Cleanup();
    CharacterController::CleanupControllerManager();
    // Releases through the SDK first; only then are the emptied slots dropped.
    ReleaseClothScenes();
    s_ClothScenes.clear();
    if (s_Scene)
        s_SDK->releaseScene(*s_Scene);
    if (s_InactiveScene)
        s_SDK->releaseScene(*s_InactiveScene);
    // Cleared so that the accessors report no scene from here on.
    s_Scene = s_InactiveScene = nullptr;
    if (s_CookingInitialized)
        NxCloseCooking();
    s_CookingInitialized = false;
    // Last, because the scenes above are released through this SDK.
    NxReleasePhysicsSDK(s_SDK);
    s_SDK = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Construction and stored settings

PhysicsManager::PhysicsManager(ObjectMemLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Gravity(kDefaultGravity), m_SolverIterationCount(6),
      m_RaycastsHitTriggers(true), m_LayerCollisionMatrix(kLayerCount, 0xFFFFFFFFu),
      m_BounceThreshold(kDefaultBounceThreshold), m_SleepVelocity(kDefaultSleepVelocity),
      m_SleepAngularVelocity(kDefaultSleepAngularVelocity), m_MaxAngularVelocity(kDefaultMaxAngularVelocity),
      m_MinPenetrationForPenalty(kDefaultMinPenetration), m_CachedDefaultMaterial(nullptr),
      m_TransformMessageEnabled(true), m_SmoothedClothTime(0)
{
    // An empty bucket is a head linked to itself, which is also how the destructor recognises the
    // end of a list.
    for (RigidbodyListNode& bucket : m_Buckets)
        bucket.previous = bucket.next = &bucket;
    // Without the SDK the object still holds its settings, but it has no reports and no list of
    // collider classes.
    if (!s_SDK)
        return;
    // Matches the initial m_MinPenetrationForPenalty, so the getter, which reads the kit, and the
    // field agree from the start.
    s_SDK->setParameter(NX_SKIN_WIDTH, kDefaultMinPenetration);
    s_SDK->setParameter(NX_CONTINUOUS_CD, 1.0f);
    s_SDK->setParameter(NX_CCD_EPSILON, 0.01f);
    // Gives index 0 usable values at once; AwakeFromLoad repeats this after m_DefaultMaterial has
    // been read.
    SetupDefaultMaterial();
    CreateReports();
    Object::FindAllDerivedClasses(kColliderClassID, m_ColliderClasses, true);
}

PhysicsManager::~PhysicsManager()
{
    // The scene holds plain pointers to the report objects, so they must be detached before this
    // object's members are destroyed.
    CleanupReports();
    // Bodies still filed here leave the buckets before the heads go.
    for (RigidbodyListNode& bucket : m_Buckets)
        while (bucket.next != &bucket)
            bucket.next->RemoveFromList();
    // Bodies drop their link to an interpolation entry before the entries are destroyed.
    for (RigidbodyInterpolationInfo& info : m_InterpolationInfos)
        if (info.body)
            info.body->ForgetInterpolationInfo();
}

template<class TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Gravity, "m_Gravity", kDynamicsSimpleMeta);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", kDynamicsSimpleMeta);

    // Locals are used because the kit holds the live values: writing stores what the kit currently
    // uses, and reading overwrites the locals before they go into the fields.
    float bounce = GetBounceThreshold();
    float sleepVelocity = GetSleepVelocity();
    float sleepAngular = GetSleepAngularVelocity();
    float maxAngular = GetMaxAngularVelocity();
    float penetration = GetMinPenetrationForPenalty();
    transfer.Transfer(bounce, "m_BounceThreshold");
    transfer.Transfer(sleepVelocity, "m_SleepVelocity");
    transfer.Transfer(sleepAngular, "m_SleepAngularVelocity");
    transfer.Transfer(maxAngular, "m_MaxAngularVelocity");
    transfer.Transfer(penetration, "m_MinPenetrationForPenalty");
    transfer.Transfer(m_SolverIterationCount, "m_SolverIterationCount");
    transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
    // The bool before this takes a single byte; aligning puts the following array back on a
    // boundary.
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", kMetaHidden);

    if (transfer.IsReading())
    {
        // One bad component replaces the whole vector.
        if (!std::isfinite(m_Gravity.x) || !std::isfinite(m_Gravity.y) || !std::isfinite(m_Gravity.z))
        {
            ErrorString("PhysicsManager: m_Gravity is not finite; using (0, -9.81, 0)");
            m_Gravity = kDefaultGravity;
        }
        // Repairs come before the fields are set, so a NaN never reaches the kit through
        // ApplyKitSettings.
        RepairNonFinite(bounce, kDefaultBounceThreshold, "PhysicsManager", "m_BounceThreshold");
        RepairNonFinite(sleepVelocity, kDefaultSleepVelocity, "PhysicsManager", "m_SleepVelocity");
        RepairNonFinite(sleepAngular, kDefaultSleepAngularVelocity, "PhysicsManager", "m_SleepAngularVelocity");
        RepairNonFinite(maxAngular, kDefaultMaxAngularVelocity, "PhysicsManager", "m_MaxAngularVelocity");
        RepairNonFinite(penetration, kDefaultMinPenetration, "PhysicsManager", "m_MinPenetrationForPenalty");
        m_BounceThreshold = bounce;
        m_SleepVelocity = sleepVelocity;
        m_SleepAngularVelocity = sleepAngular;
        m_MaxAngularVelocity = maxAngular;
        m_MinPenetrationForPenalty = penetration;
        // Reads the fields, so it has to follow the assignments above.
        ApplyKitSettings();
        // A stored 0 becomes 1 and 250 becomes 100.
        m_SolverIterationCount = std::clamp(m_SolverIterationCount, 1, 100);
        // A short matrix is padded with colliding rows instead of being read past its end.
        m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(PhysicsManager)

void PhysicsManager::ApplyKitSettings()
{
    if (!s_SDK)
        return;
    // The kit keeps this threshold as a negative number: 2 is sent as -2, and GetBounceThreshold
    // negates it back.
    s_SDK->setParameter(NX_BOUNCE_THRESHOLD, -m_BounceThreshold);
    // The kit compares squared speeds, so 0.15 is sent as 0.0225 and GetSleepVelocity takes the
    // root.
    s_SDK->setParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED, m_SleepVelocity * m_SleepVelocity);
    s_SDK->setParameter(NX_DEFAULT_SLEEP_ANG_VEL_SQUARED, m_SleepAngularVelocity * m_SleepAngularVelocity);
    s_SDK->setParameter(NX_MAX_ANGULAR_VELOCITY, m_MaxAngularVelocity);
    s_SDK->setParameter(NX_SKIN_WIDTH, m_MinPenetrationForPenalty);
}

// Like the four getters after it, prefers the kit's live value and uses the field only when there
// is no SDK. Each undoes the conversion made in ApplyKitSettings.
float PhysicsManager::GetBounceThreshold() const
{
    return s_SDK ? -s_SDK->getParameter(NX_BOUNCE_THRESHOLD) : m_BounceThreshold;
}
float PhysicsManager::GetSleepVelocity() const
{
    return s_SDK ? std::sqrt(s_SDK->getParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED)) : m_SleepVelocity;
}
float PhysicsManager::GetSleepAngularVelocity() const
{
    return s_SDK ? std::sqrt(s_SDK->getParameter(NX_DEFAULT_SLEEP_ANG_VEL_SQUARED)) : m_SleepAngularVelocity;
}
float PhysicsManager::GetMaxAngularVelocity() const
{
    return s_SDK ? s_SDK->getParameter(NX_MAX_ANGULAR_VELOCITY) : m_MaxAngularVelocity;
}
float PhysicsManager::GetMinPenetrationForPenalty() const
{
    return s_SDK ? s_SDK->getParameter(NX_SKIN_WIDTH) : m_MinPenetrationForPenalty;
}

void PhysicsManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (!s_SDK || !s_Scene)
        return;
    // Goes straight to the scene, because SetGravity would see an unchanged value and return
    // early.
    s_Scene->setGravity(Vec3ToNx(m_Gravity));
    SetupCollisionLayerMatrix();
    if (GetManagerPtrFromContext(kPhysicsManager))
        SetupDefaultMaterial();
}

void PhysicsManager::Reset()
{
    Super::Reset();
    if (!s_SDK)
        return;
    m_Gravity = kDefaultGravity;
    // Only the stored values change; the scene's gravity and layer flags follow at the next
    // AwakeFromLoad.
    m_LayerCollisionMatrix.assign(kLayerCount, 0xFFFFFFFFu);
    m_SolverIterationCount = 6;
    m_MinPenetrationForPenalty = kDefaultMinPenetration;
    // Set in the kit as well, since the getter would otherwise go on reporting the old value.
    s_SDK->setParameter(NX_SKIN_WIDTH, kDefaultMinPenetration);
}

void PhysicsManager::SetupDefaultMaterial()
{
    // Cached before the scene test, so that a PhysicMaterial waking later can recognise itself as
    // the default and copy itself to index 0.
    m_CachedDefaultMaterial = m_DefaultMaterial.Resolve();
    if (!s_Scene)
        return;
    if (m_CachedDefaultMaterial)
    {
        // Has no effect while the asset has no kit material; the asset's own AwakeFromLoad makes
        // the copy in that case.
        m_CachedDefaultMaterial->CopyMaterialToDefault();
        return;
    }
    // With no asset assigned, index 0 gets friction 0.6 and no bounce.
    NxMaterialDesc desc;
    desc.dynamicFriction = desc.staticFriction = 0.6f;
    desc.restitution = 0;
    desc.dirOfAnisotropy = NxVec3(1, 0, 0);
    if (NxMaterial* material = s_Scene->getMaterialFromIndex(0))
        material->loadFromDesc(desc);
}

// Sends the upper half of the matrix, diagonal included, to the scene. For layers 3 and 5, bit 5
// of row 3 decides, and bit 3 of row 5 is not read.
void PhysicsManager::SetupCollisionLayerMatrix()
{
    if (!s_Scene)
        return;
    // The kit's flag is symmetric: only row min(i, j) counts.
    for (int i = 0; i < kLayerCount; ++i)
        for (int j = i; j < kLayerCount; ++j)
            s_Scene->setGroupCollisionFlag(NxCollisionGroup(i), NxCollisionGroup(j),
                                           (m_LayerCollisionMatrix[i] >> j) & 1);
}

bool PhysicsManager::GetIgnoreLayerCollision(int layer1, int layer2) const
{
    if (!s_Scene || layer1 < 0 || layer2 < 0 || layer1 >= kLayerCount || layer2 >= kLayerCount)
        return false;
    // Answers from the scene and not from the stored matrix. The kit's flag says that groups
    // collide, hence the negation.
    return !s_Scene->getGroupCollisionFlag(NxCollisionGroup(layer1), NxCollisionGroup(layer2));
}

void PhysicsManager::SetIgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    if (layer1 < 0 || layer2 < 0 || layer1 >= kLayerCount || layer2 >= kLayerCount)
    {
        ErrorString("Layer numbers must be between 0 and 31");
        return;
    }
    // Both rows are written to keep the matrix symmetric: ignoring 5 and 3 clears bit 3 of row 5
    // and bit 5 of row 3. Equal layers just write the same bit twice.
    for (const auto& [row, column] : {std::make_pair(layer1, layer2), std::make_pair(layer2, layer1)})
    {
        if (ignore)
            m_LayerCollisionMatrix[row] &= ~(1u << column);
        else
            m_LayerCollisionMatrix[row] |= 1u << column;
    }
    // Sends the whole matrix again even for one pair. Without a scene the stored change waits for
    // AwakeFromLoad.
    SetupCollisionLayerMatrix();
}

void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    // Setting the same gravity repeatedly must not wake every sleeping body.
    if (gravity.x == m_Gravity.x && gravity.y == m_Gravity.y && gravity.z == m_Gravity.z)
        return;
    // Stored before the scene test, so a value set without a scene is still applied by a later
    // AwakeFromLoad.
    m_Gravity = gravity;
    if (!s_Scene)
        return;
    s_Scene->setGravity(Vec3ToNx(gravity));
    // Sleeping bodies are not simulated and would hang where they are despite the new gravity.
    WakeUpScene();
}

void PhysicsManager::IgnoreCollision(Collider& a, Collider& b, bool ignore)
{
    NxShape* shapeA = a.GetShape();
    NxShape* shapeB = b.GetShape();
    // The flag is set on a pair of kit shapes, so both colliders must have theirs already.
    if (!s_Scene || !shapeA || !shapeB)
    {
        ErrorString("Ignore collision failed. Both colliders need to be activated when calling this IgnoreCollision");
        return;
    }
    // Zero clears all flags of the pair, not just the ignore flag.
    s_Scene->setShapePairFlags(*shapeA, *shapeB, ignore ? NX_IGNORE_PAIR : 0);
}

void PhysicsManager::WakeUpScene()
{
    if (!s_Scene)
        return;
    NxActor** actors = s_Scene->getActors();
    // Only dynamic actors can sleep, so static ones are passed over.
    for (NxU32 i = 0, n = s_Scene->getNbActors(); i < n; ++i)
        if (actors[i]->isDynamic())
            actors[i]->wakeUp(0.4f);
}

void PhysicsManager::CreateReports()
{
    // Makes a repeated call harmless: old reports are detached before new ones replace them.
    CleanupReports();
    if (!s_Scene)
        return;
    m_TriggerReport = std::make_unique<TriggerMessage>(m_Triggers);
    m_ContactReport = std::make_unique<ContactMessage>(m_Contacts);
    m_JointReport = std::make_unique<BrokenJointMessage>(m_JointBreaks);
    // The scene gets plain pointers; ownership stays with the manager, which must detach them
    // before destroying them.
    s_Scene->setUserTriggerReport(m_TriggerReport.get());
    s_Scene->setUserContactReport(m_ContactReport.get());
    s_Scene->setUserNotify(m_JointReport.get());
}

void PhysicsManager::CleanupReports()
{
    // Only the callbacks this manager installed leave the scene.
    if (s_Scene && m_TriggerReport && s_Scene->getUserTriggerReport() == m_TriggerReport.get())
        s_Scene->setUserTriggerReport(nullptr);
    if (s_Scene && m_ContactReport && s_Scene->getUserContactReport() == m_ContactReport.get())
        s_Scene->setUserContactReport(nullptr);
    if (s_Scene && m_JointReport && s_Scene->getUserNotify() == m_JointReport.get())
        s_Scene->setUserNotify(nullptr);
    // Destroyed only after the scene has let go of them.
    m_TriggerReport.reset();
    m_ContactReport.reset();
    m_JointReport.reset();
}

// ---------------------------------------------------------------------------------------------------
// Scene rebuild

void PhysicsManager::RecreateScene()
{
    if (!s_SDK || !s_Scene)
        return;
    // Anything still living in the scene would be lost with it, so a single surviving actor,
    // static shape or joint keeps the old scene.
    if (s_Scene->getNbActors() != 0 || s_Scene->getNbStaticShapes() != 0 || s_Scene->getNbJoints() != 0)
        return;

    // This list is kept for the whole rebuild, because saved descriptions are matched to materials
    // by position.
    std::vector<PhysicMaterial*> materials = FindLoaded<PhysicMaterial>();
    std::vector<NxMaterialDesc> saved;
    for (PhysicMaterial* material : materials)
        saved.push_back(material->SaveAndReleaseKitMaterial());

    // Reports and cloth scenes go while the old scene exists; CreateDynamicsScene would overwrite
    // the cloth slots without releasing them.
    CleanupReports();
    ReleaseClothScenes();
    s_SDK->releaseScene(*s_Scene);
    s_Scene = nullptr;
    CreateDynamicsScene();
    // Attaches new reports to the new scene; if creating the scene failed, this does nothing.
    CreateReports();

    for (size_t i = 0; i < materials.size(); ++i)
    {
        materials[i]->RecreateKitMaterial(saved[i]);
        // Finds the material just recreated and refreshes it from the stored fields. If recreating
        // failed, it tries to create it once more.
        materials[i]->AwakeFromLoad(kDefaultAwakeFromLoad);
    }
    // The new scene has default gravity and layer flags, so the stored ones are pushed again. It
    // comes after the materials, so the default asset has a kit material to copy from.
    AwakeFromLoad(kDefaultAwakeFromLoad);
}

// ---------------------------------------------------------------------------------------------------
// Registration

PhysicsManager* GetPhysicsManagerPtr()
{
    Object* manager = GetManagerPtrFromContext(kPhysicsManager);
    // The class ID is compared before the cast, so an object of another class in the manager's
    // place gives null.
    return manager && manager->GetClassID() == kPhysicsManagerClassID ? static_cast<PhysicsManager*>(manager)
                                                                      : nullptr;
}

PhysicsManager& GetPhysicsManager()
{
    // Dereferences without a test, so it may be called only where a manager is known to exist.
    return *GetPhysicsManagerPtr();
}

void RegisterClass_PhysicsManager()
{
    // CleanupClass is registered here, so the kit is torn down together with this class.
    RegisterInitializeClassCallback(kPhysicsManagerClassID, &RegisterClassWithSuper<PhysicsManager>,
                                    &PhysicsManager::InitializeClass, nullptr, &PhysicsManager::CleanupClass);
}
