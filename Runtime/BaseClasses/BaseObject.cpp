// Object: header word, identifier map, class registry and derivation matrix, creation lock, destroy.
#include "Runtime/BaseClasses/BaseObject.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <map>
#include <unordered_set>

#include <sparsehash/dense_hash_map>

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ScriptingWrapperAccess.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Robert Jenkins' 32-bit integer hash.
struct InstanceIDHash
{
    // Storable identifiers are even, and dense_hash_map picks a bucket from the low bits of the
    // hash. Without mixing, the lowest bit would be 0 for each of them and half the buckets would
    // never be a first choice.
    size_t operator()(int id) const
    {
        uint32_t a = static_cast<uint32_t>(id);
        a = (a + 0x7ed55d16) + (a << 12);
        a = (a ^ 0xc761c23c) ^ (a >> 19);
        a = (a + 0x165667b1) + (a << 5);
        a = (a + 0xd3a2646c) ^ (a << 9);
        a = (a + 0xfd7046c5) + (a << 3);
        a = (a ^ 0xb55a4f09) ^ (a >> 16);
        return a;
    }
};

typedef google::dense_hash_map<int, Object*, InstanceIDHash> InstanceIdToObjectPtrHashMap;
typedef std::map<int, Object::RTTI> RTTIMap;

struct StringLess
{
    bool operator()(const std::string& a, const std::string& b) const { return std::strcmp(a.c_str(), b.c_str()) < 0; }
};
typedef std::map<std::string, int, StringLess> NameToClassIDMap;

const size_t kInitialIDMapSize = 0x20000;
// dense_hash_map sets aside two keys to mark free and erased buckets, so no object can be stored
// under them.
const int kEmptyKey = -1;
const int kDeletedKey = -2;

RTTIMap* s_RTTIMap = nullptr;
NameToClassIDMap* s_NameToClassID = nullptr;
InstanceIdToObjectPtrHashMap* s_IDToPointer = nullptr;
// Created by the first registration rather than by StaticInitialize, so callbacks can be
// registered before the registry exists. The index is the class identifier.
std::vector<Object::RegisterClassCallbackStruct>* s_ClassCallbacks = nullptr;

// Stays 0 until InitializeAllClasses builds the matrix, so IsDerivedFromClassID answers false
// before that.
int s_MaxClassID = 0;
// Bit (base + derived * kMaxClassID) is set when derived equals base or inherits from it.
std::vector<uint64_t> s_IsDerivedFromBitMap;
std::bitset<kMaxClassID> s_RegisteredClasses;

// The last identifier generated for a new object. Each one is 2 lower than the one before, so the
// first is -12, then -14, which keeps them even and clear of the reserved -2.
int gLowestInstanceID = -10;
// Taken by the locking creation, lookup and destroy paths around the identifier counter and the
// map. Functions marked NoLock or NoThreadCheck do not take it.
Mutex gCreateObjectMutex;
bool s_DisableImmediateDestruction = false;

IPersistentObjectAccess* s_PersistentAccess = nullptr;
IScriptingWrapperAccess* s_ScriptingAccess = nullptr;

const std::string& EmptyString()
{
    static const std::string s_Empty;
    return s_Empty;
}

bool IsClassIDInRange(int classID)
{
    return classID >= 0 && classID < kMaxClassID;
}

// Identifiers the map can hold: even and non-zero, never the map's reserved keys -1 and -2.
bool IsStorableInstanceID(int id)
{
    // -1 needs no test of its own because it is odd: in two's complement its lowest bit is 1. -2
    // is even and has to be named.
    return id != 0 && (id & 1) == 0 && id != kDeletedKey;
}

void RunCallbacks(void (*Object::RegisterClassCallbackStruct::*which)())
{
    if (!s_ClassCallbacks)
        return;
    // Indexing each time: a callback may register further callbacks and grow the array.
    for (size_t i = 0; i < s_ClassCallbacks->size(); ++i)
    {
        // Slots are visited in ascending class identifier. Gaps between registered identifiers
        // hold null pointers, and a class may leave out a stage, so the pointer is tested.
        void (*callback)() = (*s_ClassCallbacks)[i].*which;
        if (callback)
            callback();
    }
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// Lifetime of the registry and the identifier map

// Created and destroyed with the runtime, before any class registers.
static RegisterRuntimeInitializeAndCleanup s_BaseObjectManagerCallbacks(BaseObjectManager::StaticInitialize,
                                                                        BaseObjectManager::StaticDestroy, 0);

void BaseObjectManager::StaticInitialize()
{
    if (s_RTTIMap)
        return;
    s_RTTIMap = new RTTIMap();
    s_NameToClassID = new NameToClassIDMap();
    s_IDToPointer = new InstanceIdToObjectPtrHashMap(kInitialIDMapSize);
    // dense_hash_map requires the empty key before the first insertion and the deleted key before
    // the first erase, so both are set right after construction.
    s_IDToPointer->set_empty_key(kEmptyKey);
    s_IDToPointer->set_deleted_key(kDeletedKey);
}

void BaseObjectManager::StaticDestroy()
{
    // The objects themselves are not deleted, only the map that finds them. Setting the pointers
    // to null lets a late destructor or lookup see that the map is gone, and s_MaxClassID at 0
    // stops lookups in the emptied matrix.
    delete s_RTTIMap;
    delete s_NameToClassID;
    delete s_IDToPointer;
    s_RTTIMap = nullptr;
    s_NameToClassID = nullptr;
    s_IDToPointer = nullptr;
    s_IsDerivedFromBitMap.clear();
    s_RegisteredClasses.reset();
    s_MaxClassID = 0;
}

void LockObjectCreation()
{
    gCreateObjectMutex.Lock();
}

void UnlockObjectCreation()
{
    gCreateObjectMutex.Unlock();
}

void SetLowestInstanceIDForTests(int value)
{
    // Generated identifiers count down from here in steps of 2, so only an even start gives ones
    // the map accepts.
    gLowestInstanceID = value;
}

int GetLowestInstanceID()
{
    return gLowestInstanceID;
}

void SetPersistentObjectAccess(IPersistentObjectAccess* access)
{
    s_PersistentAccess = access;
}

IPersistentObjectAccess* GetPersistentObjectAccess()
{
    return s_PersistentAccess;
}

void SetScriptingWrapperAccess(IScriptingWrapperAccess* access)
{
    s_ScriptingAccess = access;
}

IScriptingWrapperAccess* GetScriptingWrapperAccess()
{
    return s_ScriptingAccess;
}

void* GetCachedPtrFromScriptingWrapper(void* wrapper)
{
    if (!wrapper || !s_ScriptingAccess)
        return nullptr;
    return s_ScriptingAccess->GetCachedPtr(wrapper);
}

int GetInstanceIDFromScriptingWrapper(void* wrapper)
{
    if (!wrapper || !s_ScriptingAccess)
        return 0;
    return s_ScriptingAccess->GetInstanceID(wrapper);
}

// ---------------------------------------------------------------------------------------------------
// Object

Object::Object(MemLabelId label, ObjectCreationMode)
    : m_InstanceID(0)
    , m_Bits(static_cast<uint32_t>(label.label) & kMemLabelMask)
    , m_EventIndex(nullptr)
    , m_ScriptingGCHandle(0)
    , m_CachedScriptingObject(nullptr)
{
    // Set when the label's allocator keeps a header for this address (the object is a block of its own).
    const BaseAllocator* allocator = GetMemoryManager().GetAllocator(label);
    if (allocator && allocator->GetProfilerHeader(this))
        m_Bits |= kOwnAllocationBit;
}

Object::~Object()
{
    // The wrapper is detached first, so scripts holding it no longer reach the memory about to be
    // released.
    SetCachedScriptingObject(nullptr);
    // Only objects that skipped the destroy path still hold listeners or a map entry here.
    if (m_EventIndex && GetEventManagerPtr())
        GetEventManagerPtr()->RemoveEvent(m_EventIndex);
    m_EventIndex = nullptr;
    if (m_InstanceID != 0 && s_IDToPointer && IsStorableInstanceID(m_InstanceID))
    {
        // The entry is erased only if it names this object, since a newer object may have been
        // entered under the same identifier.
        InstanceIdToObjectPtrHashMap::iterator it = s_IDToPointer->find(m_InstanceID);
        if (it != s_IDToPointer->end() && it->second == this)
            s_IDToPointer->erase(it);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Object)

void Object::SetHideFlags(int flags)
{
    // Only the low four bits of the argument are kept, so 0x13 is stored as 3. The other bits of
    // the header word stay as they are.
    m_Bits = (m_Bits & ~(0xFu << kHideFlagsShift)) | ((static_cast<uint32_t>(flags) & 0xF) << kHideFlagsShift);
}

void Object::SetIsPersistent(bool persistent)
{
    m_Bits = persistent ? (m_Bits | kPersistentBit) : (m_Bits & ~kPersistentBit);
}

void Object::SetTemporaryFlag(bool set)
{
    m_Bits = set ? (m_Bits | kTemporaryBit) : (m_Bits & ~kTemporaryBit);
}

const char* Object::GetClassName() const
{
    // The characters belong to the registry or to the shared empty string, so a registered name
    // stays valid until StaticDestroy.
    return ClassIDToString(GetClassID()).c_str();
}

void Object::WriteClassBits()
{
    // Cannot run in the Object constructor: the derived part does not exist there yet, so the
    // virtual call would not reach the derived class. It is called once the factory has returned.
    // Identifiers are cut to 12 bits, so the largest that fits is 4095.
    const uint32_t classID = static_cast<uint32_t>(GetClassIDVirtualInternal()) & 0xFFF;
    m_Bits = (m_Bits & ((1u << kClassIDShift) - 1)) | (classID << kClassIDShift);
}

void Object::AddEvent(EventEntry::Callback* callback, void* userData)
{
    m_EventIndex = GetEventManager().AddEvent(callback, userData, m_EventIndex);
}

void Object::RemoveEvent(EventEntry::Callback* callback, void* userData)
{
    m_EventIndex = GetEventManager().RemoveEvent(m_EventIndex, callback, userData);
}

bool Object::HasEvent(EventEntry::Callback* callback, void* userData) const
{
    return GetEventManager().HasEvent(m_EventIndex, callback, userData);
}

void Object::InvokeEvent(int eventType)
{
    GetEventManager().InvokeEvent(m_EventIndex, this, eventType);
}

void Object::SetCachedScriptingObject(void* wrapper)
{
    if (wrapper)
    {
        // A wrapper replacing another must not leave the old handle pinned.
        if (m_ScriptingGCHandle != 0 && s_ScriptingAccess)
            s_ScriptingAccess->GCHandleFree(m_ScriptingGCHandle);
        m_ScriptingGCHandle = s_ScriptingAccess ? s_ScriptingAccess->GCHandleNew(wrapper) : 0;
        m_CachedScriptingObject = wrapper;
        return;
    }
    if (!m_CachedScriptingObject)
        return;
    // The wrapper is written to before its handle is freed, because afterwards nothing here keeps
    // the collector from reclaiming it.
    if (s_ScriptingAccess)
        s_ScriptingAccess->SetCachedPtr(m_CachedScriptingObject, nullptr);
    if (m_ScriptingGCHandle != 0 && s_ScriptingAccess)
        s_ScriptingAccess->GCHandleFree(m_ScriptingGCHandle);
    m_ScriptingGCHandle = 0;
    m_CachedScriptingObject = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Class registry

void RegisterInitializeClassCallback(int classID, void (*registerClass)(), void (*initializeClass)(),
                                     void (*postInitializeClass)(), void (*cleanupClass)())
{
    if (!IsClassIDInRange(classID))
    {
        ErrorString(Format("ClassID: %d is out of range. ClassID's have to be below %d", classID, kMaxClassID));
        return;
    }
    if (!s_ClassCallbacks)
        s_ClassCallbacks = new std::vector<Object::RegisterClassCallbackStruct>();
    // Identifier 5 needs six slots. The reference below is taken after this step because growing
    // can move the array.
    if (s_ClassCallbacks->size() < static_cast<size_t>(classID) + 1)
        s_ClassCallbacks->resize(classID + 1);
    Object::RegisterClassCallbackStruct& slot = (*s_ClassCallbacks)[classID];
    // A clash is reported but not refused: the later registration replaces the earlier one.
    if (slot.registerClass || slot.initializeClass || slot.postInitializeClass || slot.cleanupClass)
        ErrorString(Format("ClassID: %d is already registered. ClassID's have to be unique", classID));
    slot.registerClass = registerClass;
    slot.initializeClass = initializeClass;
    slot.postInitializeClass = postInitializeClass;
    slot.cleanupClass = cleanupClass;
}

void RegisterClassFromTable(int classID, int size, Object::FactoryFunction* factory)
{
    const ClassIDTableEntry* entry = FindClassIDTableEntry(classID);
    if (!entry)
    {
        ErrorString(Format("ClassID: %d is not in the class-identifier table and cannot be registered", classID));
        return;
    }
    RegisterClassFromEntry(*entry, size, factory);
}

void RegisterClassFromEntry(const ClassIDTableEntry& entry, int size, Object::FactoryFunction* factory)
{
    // Object itself gets no factory, so Produce returns null for it.
    Object::RegisterClass(entry.classID, entry.superClassID, entry.name, size,
                          entry.classID == kObjectClassID ? nullptr : factory, entry.isAbstract);
}

void Object::RegisterClass(int classID, int superClassID, const std::string& name, int size, FactoryFunction* factory,
                           bool isAbstract)
{
    // The derivation matrix and the registered set are indexed by identifier: larger ones cannot be held.
    if (!IsClassIDInRange(classID))
    {
        ErrorString(Format("ClassID: %d is out of range. ClassID's have to be below %d", classID, kMaxClassID));
        return;
    }
    if (!s_RTTIMap)
    {
        ErrorString("Classes cannot be registered before the object registry is initialized");
        return;
    }
    if (s_RTTIMap->count(classID))
        return;
    // The base has to be registered first. If it is not found, base stays null and the ancestry
    // walk in InitializeAllClasses ends at this class. The pointer stays valid while other classes
    // are added because std::map does not move its entries.
    RTTI* base = ClassIDToRTTI(superClassID);
    RTTI& rtti = (*s_RTTIMap)[classID];
    rtti.base = base;
    rtti.factory = factory;
    rtti.classID = classID;
    rtti.className = name;
    rtti.size = size;
    rtti.isAbstract = isAbstract;
    (*s_NameToClassID)[name] = classID;
}

void Object::InitializeAllClasses()
{
    // Registration must be complete before the matrix is built, since classes registered later get
    // no bits in it.
    RunCallbacks(&RegisterClassCallbackStruct::registerClass);

    s_MaxClassID = kMaxClassID;
    const size_t bitCount = static_cast<size_t>(s_MaxClassID) * s_MaxClassID;
    // Rounds up to whole 64-bit words: 65 bits would need (65 + 63) / 64 = 2 words.
    s_IsDerivedFromBitMap.assign((bitCount + 63) / 64, 0);
    s_RegisteredClasses.reset();
    for (int k = 0; k < s_MaxClassID; ++k)
    {
        const RTTI* derived = ClassIDToRTTI(k);
        if (!derived)
            continue;
        s_RegisteredClasses.set(k);
        // Starts at the class itself, so a class counts as derived from itself, and follows base
        // up to the root. A later test then costs one bit lookup instead of a walk.
        for (const RTTI* walk = derived; walk; walk = walk->base)
        {
            // Each derived class owns a row of s_MaxClassID bits, with the base as the column. Bit
            // 130, for example, is bit 2 of word 2.
            const size_t bit = static_cast<size_t>(walk->classID) + static_cast<size_t>(k) * s_MaxClassID;
            s_IsDerivedFromBitMap[bit / 64] |= uint64_t(1) << (bit % 64);
        }
    }
}

void Object::CallInitializeClass()
{
    RunCallbacks(&RegisterClassCallbackStruct::initializeClass);
}

void Object::CallPostInitializeClass()
{
    RunCallbacks(&RegisterClassCallbackStruct::postInitializeClass);
}

void Object::CleanupAllClasses()
{
    // The array is freed only after the last callback has returned, because RunCallbacks reads it
    // again on each step.
    RunCallbacks(&RegisterClassCallbackStruct::cleanupClass);
    delete s_ClassCallbacks;
    s_ClassCallbacks = nullptr;
}

Object::RTTI* Object::ClassIDToRTTI(int classID)
{
    if (!s_RTTIMap)
        return nullptr;
    RTTIMap::iterator it = s_RTTIMap->find(classID);
    return it == s_RTTIMap->end() ? nullptr : &it->second;
}

const std::string& Object::ClassIDToString(int classID)
{
    const RTTI* rtti = ClassIDToRTTI(classID);
    return rtti ? rtti->className : EmptyString();
}

int Object::StringToClassID(const std::string& name)
{
    return StringToClassID(name.c_str());
}

int Object::StringToClassID(const char* name)
{
    if (!s_NameToClassID || !name)
        return -1;
    // -1 marks an unknown name, since 0 lies within the range of class identifiers.
    NameToClassIDMap::iterator it = s_NameToClassID->find(name);
    return it == s_NameToClassID->end() ? -1 : it->second;
}

int Object::GetSuperClassID(int classID)
{
    const RTTI* rtti = ClassIDToRTTI(classID);
    // 0 stands for both an unknown class and a class without a base, so the result alone cannot
    // tell them apart.
    return rtti && rtti->base ? rtti->base->classID : 0;
}

bool Object::IsDerivedFromClassID(int classID, int baseClassID)
{
    // Keeps the index inside the bitmap, and rejects all input while s_MaxClassID is 0 and the
    // bitmap is empty.
    if (classID < 0 || classID >= s_MaxClassID || baseClassID < 0 || baseClassID >= s_MaxClassID)
        return false;
    const size_t bit = static_cast<size_t>(baseClassID) + static_cast<size_t>(classID) * s_MaxClassID;
    return (s_IsDerivedFromBitMap[bit / 64] >> (bit % 64)) & 1;
}

bool Object::IsClassRegistered(int classID)
{
    return IsClassIDInRange(classID) && s_RegisteredClasses.test(classID);
}

void Object::FindAllDerivedClasses(int baseClassID, std::vector<int>& out, bool onlyNonAbstract)
{
    // Results are appended to `out` in ascending order and include the base class itself when it
    // is registered.
    for (int k = 0; k < s_MaxClassID; ++k)
    {
        if (!s_RegisteredClasses.test(k) || !IsDerivedFromClassID(k, baseClassID))
            continue;
        if (onlyNonAbstract && ClassIDToRTTI(k)->isAbstract)
            continue;
        out.push_back(k);
    }
}

// ---------------------------------------------------------------------------------------------------
// Creation and identifiers

Object* Object::Produce(int classID, int instanceID, MemLabelId label, ObjectCreationMode mode)
{
    const RTTI* rtti = ClassIDToRTTI(classID);
    if (!rtti || !rtti->factory)
        return nullptr;
    Object* object = rtti->factory(label, mode);
    if (!object)
        return nullptr;

    // The caller chose the identifier. Only the two modes tested below enter the object in the map
    // now; in another mode it stays out of lookups until RegisterInstanceID or
    // RegisterInstanceIDNoLock is called.
    if (instanceID != 0)
    {
        object->m_InstanceID = instanceID;
        object->WriteClassBits();
        if (mode == kCreateOnMainThread)
        {
            Mutex::AutoLock lock(gCreateObjectMutex);
            InsertObjectInMap(object);
        }
        else if (mode == kCreateWithoutLock)
            InsertObjectInMap(object);
        return object;
    }

    // In this mode the caller has to keep other threads out, for example with LockObjectCreation,
    // since both the counter and the map change. The other modes take the lock inside
    // AllocateAndAssignInstanceID.
    if (mode == kCreateWithoutLock)
    {
        gLowestInstanceID -= 2;
        object->m_InstanceID = gLowestInstanceID;
        object->WriteClassBits();
        InsertObjectInMap(object);
    }
    else
        AllocateAndAssignInstanceID(object);
    return object;
}

void Object::AllocateAndAssignInstanceID(Object* object)
{
    Mutex::AutoLock lock(gCreateObjectMutex);
    // The decrement and the insertion share one lock, so two threads coming through here cannot
    // get the same identifier.
    gLowestInstanceID -= 2;
    object->m_InstanceID = gLowestInstanceID;
    object->WriteClassBits();
    InsertObjectInMap(object);
}

void Object::RegisterInstanceID(Object* object)
{
    Mutex::AutoLock lock(gCreateObjectMutex);
    RegisterInstanceIDNoLock(object);
}

void Object::RegisterInstanceIDNoLock(Object* object)
{
    // Expects m_InstanceID to be set already.
    object->WriteClassBits();
    InsertObjectInMap(object);
}

void Object::InsertObjectInMap(Object* object)
{
    const int id = object->m_InstanceID;
    // Odd values and the reserved keys would corrupt the map; they come only from bad data.
    if (!IsStorableInstanceID(id))
    {
        ErrorString(Format("Instance ID %d cannot name an object; the object is not entered in the object map", id));
        return;
    }
    // Without a map the object exists but cannot be looked up. With one, an identifier already in
    // use passes to the new object.
    if (!s_IDToPointer)
        return;
    (*s_IDToPointer)[id] = object;
}

void Object::DoneLoadingManagers()
{
    // Moves the counter so that the next generated identifier is -10002, well apart from those
    // given out earlier. A counter already at -10000 or lower stays, since raising it would hand
    // out identifiers twice.
    if (gLowestInstanceID >= -9999)
        gLowestInstanceID = -10000;
}

// ---------------------------------------------------------------------------------------------------
// Lookup

Object* Object::IDToPointerNoThreadCheck(int instanceID)
{
    // dense_hash_map must not be searched for its empty or deleted key, so such identifiers are
    // turned away first and read as not found.
    if (!s_IDToPointer || !IsStorableInstanceID(instanceID))
        return nullptr;
    InstanceIdToObjectPtrHashMap::const_iterator it = s_IDToPointer->find(instanceID);
    return it == s_IDToPointer->end() ? nullptr : it->second;
}

Object* Object::IDToPointerThreadSafe(int instanceID)
{
    // The lock covers only the search, not the use of the returned object.
    Mutex::AutoLock lock(gCreateObjectMutex);
    return IDToPointerNoThreadCheck(instanceID);
}

size_t Object::GetLoadedObjectCount()
{
    return s_IDToPointer ? s_IDToPointer->size() : 0;
}

void Object::CheckInstanceIDsLoaded(int* instanceIDs, int count)
{
    // The array is changed in place: identifiers of objects in memory become 0, so what remains is
    // what is not loaded.
    for (int i = 0; i < count; ++i)
        if (IDToPointerNoThreadCheck(instanceIDs[i]))
            instanceIDs[i] = 0;
}

namespace
{
// Calls `visit(instanceID, object)` for every live object of `classID` or a class derived from it.
template <class Visit> int VisitDerivedObjects(const InstanceIdToObjectPtrHashMap* map, int classID, Visit visit)
{
    if (!map)
        return 0;
    int found = 0;
    // Entries come in hash order. The visitor must not create or destroy objects, because changing
    // the map can invalidate the iteration.
    for (const auto& entry : *map)
    {
        if (!entry.second || !Object::IsDerivedFromClassID(entry.second->GetClassID(), classID))
            continue;
        ++found;
        visit(entry.first, entry.second);
    }
    return found;
}
} // namespace

int Object::FindAllDerivedObjects(int classID, std::vector<int>* out, bool sorted)
{
    const int found = VisitDerivedObjects(s_IDToPointer, classID, [out](int id, Object*) {
        if (out)
            out->push_back(id);
    });
    // Only the entries just added are sorted. If `out` held 3 identifiers and 2 were found,
    // positions 3 and 4 are ordered and the first three stay put.
    if (out && sorted)
        std::sort(out->end() - found, out->end());
    return found;
}

int Object::FindObjectsOfType(int classID, std::vector<Object*>* out, bool sorted)
{
    const int found = VisitDerivedObjects(s_IDToPointer, classID, [out](int, Object* object) {
        if (out)
            out->push_back(object);
    });
    if (out && sorted)
        std::sort(out->end() - found, out->end(),
                  [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return found;
}

Object* ReadObjectFromPersistentManager(int instanceID)
{
    // Only positive identifiers are looked for in persistent storage; the generated ones are
    // negative and exist only in the map.
    if (instanceID <= 0 || !s_PersistentAccess)
        return nullptr;
    return s_PersistentAccess->ReadObject(instanceID);
}

Object* InstanceIDToObjectThreadSafe(int instanceID)
{
    // The main thread searches without the lock and may load the object on the spot. Other threads
    // search under the lock and load through ReadObjectThreaded instead.
    if (CurrentThreadIsMainThread())
    {
        if (instanceID == 0)
            return nullptr;
        if (Object* object = Object::IDToPointerNoThreadCheck(instanceID))
            return object;
        return instanceID > 0 ? ReadObjectFromPersistentManager(instanceID) : nullptr;
    }
    if (Object* object = Object::IDToPointerThreadSafe(instanceID))
        return object;
    if (instanceID <= 0 || !s_PersistentAccess)
        return nullptr;
    return s_PersistentAccess->ReadObjectThreaded(instanceID);
}

bool IsObjectAvailable(int instanceID)
{
    if (Object::IDToPointerNoThreadCheck(instanceID))
        return true;
    // An object that is not in memory still counts as available when the persistent access says
    // so.
    return s_PersistentAccess && instanceID != 0 ? s_PersistentAccess->IsObjectAvailable(instanceID) : false;
}

void InstanceIDToLocalSerializedObjectIdentifier(int instanceID, LocalSerializedObjectIdentifier& out)
{
    if (s_PersistentAccess)
        s_PersistentAccess->InstanceIDToLocalSerializedObjectIdentifier(instanceID, out);
    else
        out = LocalSerializedObjectIdentifier();
}

void LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier, int& out)
{
    out = s_PersistentAccess ? s_PersistentAccess->LocalSerializedObjectIdentifierToInstanceID(identifier) : 0;
}

// ---------------------------------------------------------------------------------------------------
// Destruction

void SetDisableImmediateDestruction(bool disable)
{
    // Only stores the setting. The destroy functions below do not consult it, so callers have to
    // ask GetDisableImmediateDestruction themselves.
    s_DisableImmediateDestruction = disable;
}

bool GetDisableImmediateDestruction()
{
    return s_DisableImmediateDestruction;
}

void delete_object_internal_step1(Object* object)
{
    if (object->m_EventIndex)
    {
        EventManager& events = GetEventManager();
        // Listeners run while the object still has its identifier and map entry, so they can look
        // it up.
        events.InvokeEvent(object->m_EventIndex, object, kWillDestroyEvent);
        // Read the head again: a listener may have removed its own entry while being called.
        events.RemoveEvent(object->m_EventIndex);
        object->m_EventIndex = nullptr;
    }
    if (s_IDToPointer && IsStorableInstanceID(object->m_InstanceID))
    {
        InstanceIdToObjectPtrHashMap::iterator it = s_IDToPointer->find(object->m_InstanceID);
        if (it != s_IDToPointer->end() && it->second == object)
            s_IDToPointer->erase(it);
    }
    // With the identifier at 0 and the listeners gone, the Object destructor finds no entry left
    // to remove.
    object->m_InstanceID = 0;
}

void delete_object_internal_step2(Object* object)
{
    // Read before the destructor runs: the memory goes back under the label it was allocated with.
    const MemLabelId label = object->GetMemoryLabel();
    VELTO_DELETE(object, label);
}

void delete_object_internal(Object* object)
{
    delete_object_internal_step1(object);
    delete_object_internal_step2(object);
}

void DestroySingleObject(Object* object)
{
    if (!object)
        return;
    // Detaching from the file needs the object's identifier, which step 1 clears, so it comes
    // first. It also runs before the lock is taken.
    if (object->IsPersistent())
    {
        if (s_PersistentAccess)
            s_PersistentAccess->MakeObjectUnpersistent(object->GetInstanceID(), kDestroyFromFile);
        object->SetIsPersistent(false);
    }
    Mutex::AutoLock lock(gCreateObjectMutex);
    delete_object_internal(object);
}

BatchDelete CreateBatchDelete(int count)
{
    BatchDelete batch;
    // Negative counts become 0, and at least one slot is allocated below so the request is never
    // for zero bytes.
    batch.reservedObjectCount = std::max(count, 0);
    batch.objectCount = 0;
    const size_t bytes = sizeof(Object*) * static_cast<size_t>(std::max(batch.reservedObjectCount, 1));
    batch.objects = static_cast<Object**>(VELTO_MALLOC(kMemGarbageCollector, bytes));
    // Unfilled slots must be null, because CommitBatchDelete walks all reserved slots and does not
    // look at objectCount.
    std::memset(static_cast<void*>(batch.objects), 0, bytes);
    return batch;
}

void CommitBatchDelete(BatchDelete& batch)
{
    {
        // An object listed twice is destroyed once; the second slot would name freed memory.
        std::unordered_set<Object*> seen;
        // One lock covers the whole batch instead of one per object.
        Mutex::AutoLock lock(gCreateObjectMutex);
        for (int i = 0; i < batch.reservedObjectCount; ++i)
        {
            Object* object = batch.objects[i];
            if (object && seen.insert(object).second)
                delete_object_internal(object);
        }
    }
    VELTO_FREE(kMemGarbageCollector, batch.objects);
    batch.objects = nullptr;
    batch.reservedObjectCount = 0;
    batch.objectCount = 0;
}

void BatchDeleteObjectInternal(const int* instanceIDs, int count)
{
    BatchDelete batch = CreateBatchDelete(count);
    // Identifiers with no loaded object give null slots, which the commit skips. Nothing is read
    // from storage for them.
    for (int i = 0; i < batch.reservedObjectCount; ++i)
        batch.objects[i] = Object::IDToPointerNoThreadCheck(instanceIDs[i]);
    batch.objectCount = batch.reservedObjectCount;
    CommitBatchDelete(batch);
}
