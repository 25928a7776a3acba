// GarbageCollectSharedAssets: candidates, roots, the identifier lookup, marking with direct paths for the
// common classes, the sweep and the summary.
#include "Runtime/Misc/UnusedAssets/GarbageCollectSharedAssets.h"

#include <google/dense_hash_map>

#include <map>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Timing.h"

// Finds loaded objects that nothing live refers to and deletes them in one batch.
// GarbageCollectorState carries a single pass: an array of candidates, a stack of marked ones
// whose references are still to be visited, and a map from instance identifier to array index.
// Roots are marked first, then the stack is drained; game objects, transforms, script behaviours,
// registered paths and the generic reference transfer all report what they find through
// MarkInstanceIDAsRoot. The order is fixed: the candidate array must be final before the map is
// built, and the map must exist before anything is marked by identifier.
struct GarbageCollectorState
{
    // Identifiers at or above this go through the hash map instead of the flat array.
    static const int kDirectLookupLimit = 64000;

    GarbageCollectorState(bool track, size_t objectCount)
        : candidates(kMemTempAlloc), stack(kMemTempAlloc), direct(kMemTempAlloc), trackScripts(track),
          remap(0x2002000, false), functor(this)
    {
        // Both arrays are sized for the whole pass up front. A candidate enters the stack at most
        // once, so the stack does not need to grow during marking, when allocations on this thread
        // are disallowed.
        candidates.reserve(objectCount);
        stack.reserve(objectCount);
        // dense_hash_map needs its empty key before the first insertion, and neither of these two
        // values can serve as a real key afterwards.
        lookup.set_empty_key(-1);
        lookup.set_deleted_key(-2);
        remap.SetGenerateIDFunctor(&functor);
    }
    // A pass left by an exception must not leave the script collector paused.
    ~GarbageCollectorState()
    {
        // A non-null liveness means that the scan was begun and not yet ended. The normal path
        // clears the pointer after ending it, so the scan is not ended twice.
        if (liveness != nullptr)
        {
            GetMemoryManager().ReallowAllocationsOnThisThread();
            scripting_liveness_calculation_end(liveness);
        }
    }
    // The functor points back at this state and the transfer points at the functor, so a copy
    // would mark into the wrong object.
    GarbageCollectorState(const GarbageCollectorState&) = delete;
    GarbageCollectorState& operator=(const GarbageCollectorState&) = delete;

    dynamic_array<ObjectState> candidates;
    dynamic_array<int> stack;
    google::dense_hash_map<int32_t, int32_t> lookup;
    // Indexed by instance identifier; -1 means that no unmarked candidate had that identifier when
    // the map was built. Used only when hasDirect is set.
    dynamic_array<int32_t> direct;
    bool hasDirect = false;
    bool trackScripts;
    ZentrixLivenessState* liveness = nullptr;
    RemapPPtrTransfer remap;
    GenericSlowGarbageCollector functor;
};

namespace
{
// The map is a function-local static, so it is constructed on first use and modules can register
// paths during their own static initialisation.
std::map<int, GarbageCollectorFastPath>& FastPaths()
{
    static std::map<int, GarbageCollectorFastPath> s_Paths;
    return s_Paths;
}

// Followed by nobody: marked when reached but their own references are never visited.
bool IsNoFollowClass(int classID)
{
    // An asset bundle is a root and a resource manager may be one, yet neither keeps the assets it
    // lists, because their references are not visited. A fast path registered for a class listed
    // here is never called.
    switch (classID)
    {
    case kTextureClassID:
    case kTexture2DClassID:
    case kMeshClassID:
    case kTagManagerClassID:
    case kRenderTextureClassID:
    case kCubemapClassID:
    case kScriptMapperClassID:
    case kMonoScriptClassID:
    case kTexture3DClassID:
    case kAssetBundleClassID:
    case kResourceManagerClassID:
    case kPreloadDataClassID:
    case kWebCamTextureClassID:
        return true;
    default:
        return false;
    }
}

// Sets the mark and queues the candidate's references unless its class is never followed.
void MarkCandidate(GarbageCollectorState& state, int index)
{
    ObjectState& candidate = state.candidates[index];
    // Stopping at a marked candidate is what ends cycles: a game object names its transform and
    // the transform names the game object, but each is queued once.
    if (candidate.IsMarked())
        return;
    candidate.bits |= ObjectState::kMarkedBit;
    if (!IsNoFollowClass(candidate.GetClassID()))
        state.stack.push_back(index);
}

int FindCandidate(const GarbageCollectorState& state, int instanceID)
{
    if (instanceID == 0)
        return -1;
    // A reference may name an identifier above the largest one mapped, so the bound is checked
    // before indexing. Negative identifiers always take the hash map.
    if (instanceID > 0 && state.hasDirect)
        return static_cast<size_t>(instanceID) < state.direct.size() ? state.direct[instanceID] : -1;
    google::dense_hash_map<int32_t, int32_t>::const_iterator it = state.lookup.find(instanceID);
    return it != state.lookup.end() ? it->second : -1;
}

ObjectState MakeState(Object* object)
{
    ObjectState state;
    state.object = object;
    // The mask keeps the class identifier out of bits 29 and 30, which hold the flags. Class and
    // persistence are read once here, so later steps can test them without touching the object.
    state.bits = static_cast<uint32_t>(object->GetClassID()) & ObjectState::kClassIDMask;
    if (object->IsPersistent())
        state.bits |= ObjectState::kPersistentBit;
    return state;
}

// The root rules in their order; false for the objects that are only kept when something reaches them.
bool IsRoot(const ObjectState& candidate)
{
    Object& object = *candidate.object;
    const int classID = candidate.GetClassID();
    if (!candidate.IsPersistent())
    {
        // Tested before the component rule on purpose: a behaviour without a game object is no
        // scene component and must fall through to the hide flag test, so that it can be
        // collected.
        if (classID == kDuruZizezodovClassID)
        {
            if (static_cast<DuruZizezodov&>(object).GetGameObjectInstanceID() != 0)
                return true;
        }
        else if (Object::IsDerivedFromClassID(classID, kComponentClassID))
            return true;
        else if (classID == kAssetBundleClassID)
            return true;
    }
    else if (classID == kAssetBundleClassID)
        return true;
    // Reached by persistent objects other than asset bundles and by run-time objects that no rule
    // above accepted.
    return (object.GetHideFlags() & kHideFlagsDontSave) != 0;
}

// Step 2: one candidate per loaded object; run-time game objects and transforms leave the array.
void FindLiveObjects(GarbageCollectorState& state)
{
    std::vector<Object*> all;
    Object::FindObjectsOfType(kObjectClassID, &all, false);
    for (Object* object : all)
        state.candidates.push_back(MakeState(object));

    size_t i = 0;
    while (i < state.candidates.size())
    {
        const ObjectState& candidate = state.candidates[i];
        const int classID = candidate.GetClassID();
        // Run-time game objects and transforms are neither marked nor deleted by this pass.
        // Persistent ones stay in the array and are kept only if something reaches them.
        if (!candidate.IsPersistent() && (classID == kGameObjectClassID || classID == kTransformClassID))
        {
            // The last candidate fills the gap, and i is not advanced so that the moved one is
            // examined too. Indices already on the stack stay valid, because they are all below i.
            state.candidates[i] = state.candidates[state.candidates.size() - 1];
            state.candidates.resize_uninitialized(state.candidates.size() - 1);
            continue;
        }
        if (IsRoot(candidate))
            MarkCandidate(state, static_cast<int>(i));
        ++i;
    }
}

// Step 3: only unmarked candidates can still be reached for the first time.
void CreateObjectMapping(GarbageCollectorState& state)
{
    // Starting at 0 covers the case where all unmarked identifiers are negative; the flat array
    // then has one unused entry.
    int largest = 0;
    for (const ObjectState& candidate : state.candidates)
        if (!candidate.IsMarked())
            largest = std::max(largest, candidate.object->GetInstanceID());

    // The choice is made for the whole pass, not per identifier: if the largest one is 64000, even
    // identifier 5 goes to the hash map. A largest one of 63999 gives a flat array of 64000
    // entries.
    state.hasDirect = largest < GarbageCollectorState::kDirectLookupLimit;
    if (state.hasDirect)
        state.direct.resize_initialized(static_cast<size_t>(largest) + 1, -1);

    for (size_t i = 0; i < state.candidates.size(); ++i)
    {
        const ObjectState& candidate = state.candidates[i];
        // Marked candidates stay out of the map. A later reference to one finds nothing, which is
        // harmless since its mark is already set.
        if (candidate.IsMarked())
            continue;
        const int id = candidate.object->GetInstanceID();
        if (id > 0 && state.hasDirect)
            state.direct[id] = static_cast<int32_t>(i);
        else
            state.lookup[id] = static_cast<int32_t>(i);
    }
}

// Reaching a game object keeps all its components, which in turn lead on to whatever they refer
// to.
void MarkGameObject(Velto::GameObject& gameObject, GarbageCollectorState& state)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        MarkInstanceIDAsRoot(gameObject.GetComponentContainerInternal()[i].component.GetInstanceID(), state);
}

// Follows the links both up and down, so reaching any one transform of a stored hierarchy keeps
// the whole hierarchy together with its game objects.
void MarkTransform(Transform& transform, GarbageCollectorState& state)
{
    MarkInstanceIDAsRoot(transform.GetGameObjectInstanceID(), state);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        MarkInstanceIDAsRoot(transform.GetChildrenInternal()[i].GetInstanceID(), state);
    if (Transform* parent = transform.GetParent())
        MarkInstanceIDAsRoot(parent->GetInstanceID(), state);
}

// With script tracking a behaviour keeps what its script object and running coroutines reach.
void MarkBehaviour(DuruZizezodov& behaviour, GarbageCollectorState& state)
{
    MarkInstanceIDAsRoot(behaviour.GetGameObjectInstanceID(), state);
    MarkInstanceIDAsRoot(behaviour.GetScript().GetInstanceID(), state);
    if (state.liveness == nullptr)
        return;
    // The scan reports the engine objects it meets to RegisterFilteredObjectCallback, which marks
    // them and may push more work on the stack that is being drained.
    if (ScriptingObjectPtr instance = behaviour.GetInstance())
        scripting_liveness_calculation_from_root(instance, state.liveness);
    // A suspended coroutine can hold references in its enumerator that no field of the script
    // object shows, so each enumerator is scanned as a root of its own.
    for (Coroutine* coroutine = behaviour.GetActiveCoroutines().m_First; coroutine; coroutine = coroutine->m_Next)
        if (coroutine->m_Enumerator != nullptr)
            scripting_liveness_calculation_from_root(coroutine->m_Enumerator, state.liveness);
}

void MarkDependencies(GarbageCollectorState& state, int index)
{
    // Game objects, transforms and, with script tracking, behaviours are handled before the
    // registered paths are looked up, so a path registered for one of them has no effect in that
    // case.
    Object& object = *state.candidates[index].object;
    const int classID = state.candidates[index].GetClassID();
    if (classID == kGameObjectClassID)
        MarkGameObject(static_cast<Velto::GameObject&>(object), state);
    else if (classID == kTransformClassID)
        MarkTransform(static_cast<Transform&>(object), state);
    else if (classID == kDuruZizezodovClassID && state.trackScripts)
        MarkBehaviour(static_cast<DuruZizezodov&>(object), state);
    else
    {
        std::map<int, GarbageCollectorFastPath>::const_iterator path = FastPaths().find(classID);
        if (path != FastPaths().end())
            path->second(object, state);
        else
            object.VirtualRedirectTransfer(state.remap);
    }
}

// Subtracts in ticks before converting; a GetProfileTime result of 2500000 comes out as 2.5.
double Milliseconds(uint64_t startTicks, uint64_t endTicks)
{
    return static_cast<double>(GetProfileTime(endTicks - startTicks)) / 1.0e6;
}
} // namespace

// The transfer visits each reference expecting a replacement identifier. Returning the same one
// leaves the object unchanged, so the visit acts as a pure read.
int GenericSlowGarbageCollector::GenerateInstanceID(int instanceID, TransferMetaFlags)
{
    MarkInstanceIDAsRoot(instanceID, *m_State);
    return instanceID;
}

// Identifiers without a mapped candidate are ignored: 0, run-time game objects and transforms,
// objects that are not loaded, and roots marked before the map was built.
void MarkInstanceIDAsRoot(int instanceID, GarbageCollectorState& state)
{
    const int index = FindCandidate(state, instanceID);
    if (index >= 0)
        MarkCandidate(state, index);
}

void MarkObjectAsRootUnknownMarkState(Object* object, GarbageCollectorState& state)
{
    if (object != nullptr)
        MarkInstanceIDAsRoot(object->GetInstanceID(), state);
}

// userData is the state handed over when the scan began. Wrappers whose identifier is 0 are
// skipped by the lookup.
void RegisterFilteredObjectCallback(ScriptingObjectPtr* objects, int count, void* userData)
{
    GarbageCollectorState& state = *static_cast<GarbageCollectorState*>(userData);
    for (int i = 0; i < count; ++i)
        MarkInstanceIDAsRoot(Scripting::GetInstanceIDFromScriptingWrapper(objects[i]), state);
}

// Registering again for the same class replaces the earlier path; passing null removes it and
// returns the class to the generic transfer.
void RegisterGarbageCollectorFastPath(int classID, GarbageCollectorFastPath path)
{
    if (path != nullptr)
        FastPaths()[classID] = path;
    else
        FastPaths().erase(classID);
}

void GarbageCollectSharedAssets(bool trackScripts)
{
    const uint64_t start = GetProfileTicks();
    const size_t loadedBefore = Object::GetLoadedObjectCount();
    GarbageCollectorState state(trackScripts, loadedBefore);

    FindLiveObjects(state);
    const uint64_t liveDone = GetProfileTicks();
    CreateObjectMapping(state);
    const uint64_t mappingDone = GetProfileTicks();

    // Managers are marked by identifier, so this has to follow CreateObjectMapping. Empty slots
    // give null and are ignored.
    for (int slot = 0; slot < kManagerCount; ++slot)
        MarkObjectAsRootUnknownMarkState(GetManagerPtrFromContext(slot), state);

    // Without an engine-object script class the scan would report objects that have no native twin.
    MonoManager* mono = trackScripts ? GetMonoManagerPtr() : nullptr;
    ScriptingClassPtr engineObjectClass = mono != nullptr ? mono->ClassIDToScriptingClass(kObjectClassID) : nullptr;
    if (engineObjectClass != nullptr)
    {
        state.liveness = scripting_liveness_calculation_begin(engineObjectClass,
                                                              static_cast<int>(2 * state.candidates.size()),
                                                              &RegisterFilteredObjectCallback, &state);
    }
    // A scan that could not begin has logged why; the pass then keeps what stored references reach.
    if (state.liveness != nullptr)
    {
        // Allocations stay disallowed from here until the stack is empty, so code that runs during
        // marking, fast paths included, must not allocate on this thread.
        GetMemoryManager().DisallowAllocationsOnThisThread();
        scripting_liveness_calculation_from_statics(state.liveness);
    }
    // Marking one candidate may push others, so the loop ends only when no marked candidate has
    // unvisited references. Whatever is still unmarked then is unused.
    while (!state.stack.empty())
    {
        const int index = state.stack.back();
        state.stack.pop_back();
        MarkDependencies(state, index);
    }
    // The scan can only end once the stack is empty, because visiting behaviours still uses it.
    if (state.liveness != nullptr)
    {
        GetMemoryManager().ReallowAllocationsOnThisThread();
        scripting_liveness_calculation_end(state.liveness);
        state.liveness = nullptr;
    }
    const uint64_t markDone = GetProfileTicks();

    // Marking is meant to read references without loading what they name. A changed object count
    // shows that this was broken; it is logged and the pass carries on.
    if (Object::GetLoadedObjectCount() != loadedBefore)
        ErrorString("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes.");

    const uint64_t deleteStart = GetProfileTicks();
    dynamic_array<int> unused(kMemTempAlloc);
    for (const ObjectState& candidate : state.candidates)
    {
        if (candidate.IsMarked())
            continue;
        // The behaviour is told while its object still exists. Deletion waits until the loop is
        // done, because the loop still reads the objects.
        if (candidate.GetClassID() == kDuruZizezodovClassID)
            static_cast<DuruZizezodov&>(*candidate.object).WillUnloadScriptableObject();
        // Collects identifiers rather than pointers, since that is what the batch delete takes.
        unused.push_back(candidate.object->GetInstanceID());
    }
    BatchDeleteObjectInternal(unused.data(), static_cast<int>(unused.size()));
    const uint64_t deleteDone = GetProfileTicks();

    if (PersistentManager* persistent = GetPersistentManagerPtr())
        persistent->UnloadNonDirtyStreams();
    const uint64_t end = GetProfileTicks();

    const size_t loadedNow = Object::GetLoadedObjectCount();
    // The first number is the net drop in loaded objects, not the length of the unused list. Both
    // counts are cast to int before subtracting, so a rise shows as a negative number instead of
    // wrapping.
    printf_console("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n",
                   static_cast<int>(loadedBefore) - static_cast<int>(loadedNow), static_cast<int>(loadedNow));
    // The total also covers the load check and the stream unloading, so it can exceed the sum of
    // the four phases. Marking managers and scanning script statics count as MarkObjects.
    printf_console("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  DeleteObjects: %f ms)\n\n",
                   Milliseconds(start, end), Milliseconds(start, liveDone), Milliseconds(liveDone, mappingDone),
                   Milliseconds(mappingDone, markDone), Milliseconds(deleteStart, deleteDone));
}
