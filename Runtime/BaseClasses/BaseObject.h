// Object, the base of every engine object: instance identifiers and the identifier map, the header word,
// the class registry with its derivation matrix, factories, the creation lock and the low-level destroy.
//
// Sections: Object (fields, virtual operations) · class registry · creation and identifiers · lookup ·
// destruction and batch deletion.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/EventManager.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/BaseClasses/PersistentObjectAccess.h"

// The transfer passes (Runtime/Serialize) reach an object through four virtual entry points.
class StreamedBinaryWrite;
class StreamedBinaryRead;
class RemapPPtrTransfer;
class ProxyTransfer;

// In the public section of every stored class: its one Transfer routine and the four entry points
// (defined by IMPLEMENT_OBJECT_SERIALIZE in Runtime/Serialize/SerializeUtility.h).
#define DECLARE_OBJECT_SERIALIZE()                                       \
    template<class TransferFunction>                                     \
    void Transfer(TransferFunction& transfer);                           \
    void VirtualRedirectTransfer(StreamedBinaryWrite& transfer) override; \
    void VirtualRedirectTransfer(StreamedBinaryRead& transfer) override;  \
    void VirtualRedirectTransfer(RemapPPtrTransfer& transfer) override;   \
    void VirtualRedirectTransfer(ProxyTransfer& transfer) override;

class Object
{
public:
    typedef Object* FactoryFunction(MemLabelId label, ObjectCreationMode mode);
    typedef Object Super;  // Object has no super class; the registration helper stops here.

    struct RTTI
    {
        RTTI* base;                // null when the super class was not registered at the time
        FactoryFunction* factory;  // null for Object; abstract classes produce nothing
        int classID;
        std::string className;
        int size;
        bool isAbstract;
    };

    // Callbacks a class records before engine start; any of them may be null.
    struct RegisterClassCallbackStruct
    {
        void (*registerClass)() = nullptr;
        void (*initializeClass)() = nullptr;
        void (*postInitializeClass)() = nullptr;
        void (*cleanupClass)() = nullptr;
    };

    Object(MemLabelId label, ObjectCreationMode mode);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual bool MainThreadCleanup() { return false; }
    virtual void AwakeFromLoad(AwakeFromLoadMode) {}
    virtual void AwakeFromLoadThreaded() {}
    virtual void CheckConsistency() {}
    virtual void Reset() {}
    virtual void SmartReset() {}
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char*) {}
    virtual bool ShouldIgnoreInGarbageDependencyTracking() { return false; }
    virtual void SetHideFlags(int flags);
    virtual int GetRuntimeMemorySize() const { return 0; }
    virtual int GetClassIDVirtualInternal() const { return kObjectClassID; }
    virtual bool GetNeedsPerObjectTypeTree() const { return false; }
    virtual void VirtualRedirectTransfer(StreamedBinaryWrite& transfer);
    virtual void VirtualRedirectTransfer(StreamedBinaryRead& transfer);
    virtual void VirtualRedirectTransfer(RemapPPtrTransfer& transfer);
    virtual void VirtualRedirectTransfer(ProxyTransfer& transfer);
    // Object stores nothing of its own; a class's routine calls its super class's first.
    template<class TransferFunction>
    void Transfer(TransferFunction&) {}

    static constexpr int GetClassIDStatic() { return kObjectClassID; }

    int GetInstanceID() const { return m_InstanceID; }
    // The class identifier from the header word (written when the object got its identifier).
    int GetClassID() const { return static_cast<int>(m_Bits >> kClassIDShift); }
    const char* GetClassName() const;
    bool IsDerivedFrom(int baseClassID) const { return IsDerivedFromClassID(GetClassID(), baseClassID); }

    MemLabelId GetMemoryLabel() const { return MemLabelId{static_cast<MemLabelIdentifier>(m_Bits & kMemLabelMask)}; }
    bool HasOwnAllocationHeader() const { return (m_Bits & kOwnAllocationBit) != 0; }
    int GetHideFlags() const { return static_cast<int>((m_Bits >> kHideFlagsShift) & 0xF); }
    bool IsPersistent() const { return (m_Bits & kPersistentBit) != 0; }
    void SetIsPersistent(bool persistent);
    bool GetTemporaryFlag() const { return (m_Bits & kTemporaryBit) != 0; }
    void SetTemporaryFlag(bool set);
    uint32_t GetHeaderBits() const { return m_Bits; }

    // Listeners: callbacks receive (userData, sender, eventType).
    void AddEvent(EventEntry::Callback* callback, void* userData);
    void RemoveEvent(EventEntry::Callback* callback, void* userData);
    bool HasEvent(EventEntry::Callback* callback, void* userData) const;
    void InvokeEvent(int eventType);
    bool HasAnyEvent() const { return m_EventIndex != nullptr; }

    // With a wrapper: takes a handle on it and caches it. With null: detaches the current wrapper.
    void SetCachedScriptingObject(void* wrapper);
    void* GetCachedScriptingObject() const { return m_CachedScriptingObject; }

    // ---- Class registry ----
    static void RegisterClass(int classID, int superClassID, const std::string& name, int size,
                              FactoryFunction* factory, bool isAbstract);
    static void InitializeAllClasses();
    static void CallInitializeClass();
    static void CallPostInitializeClass();
    static void CleanupAllClasses();
    static RTTI* ClassIDToRTTI(int classID);
    static const std::string& ClassIDToString(int classID);
    static int StringToClassID(const std::string& name);
    static int StringToClassID(const char* name);
    static int GetSuperClassID(int classID);
    static bool IsDerivedFromClassID(int classID, int baseClassID);
    static void FindAllDerivedClasses(int baseClassID, std::vector<int>& out, bool onlyNonAbstract);
    static bool IsClassRegistered(int classID);

    // ---- Creation and identifiers ----
    static Object* Produce(int classID, int instanceID, MemLabelId label, ObjectCreationMode mode);
    static void AllocateAndAssignInstanceID(Object* object);
    static void RegisterInstanceID(Object* object);
    static void RegisterInstanceIDNoLock(Object* object);
    static void InsertObjectInMap(Object* object);
    static void DoneLoadingManagers();
    // Gives an object an identifier chosen by the caller (positive for loaded objects).
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }

    // ---- Lookup ----
    static Object* IDToPointerNoThreadCheck(int instanceID);
    static Object* IDToPointerThreadSafe(int instanceID);
    static void CheckInstanceIDsLoaded(int* instanceIDs, int count);
    static int FindAllDerivedObjects(int classID, std::vector<int>* out, bool sorted);
    static int FindObjectsOfType(int classID, std::vector<Object*>* out, bool sorted);
    static size_t GetLoadedObjectCount();

private:
    static const uint32_t kMemLabelMask = 0x1FFF;
    static const uint32_t kOwnAllocationBit = 1u << 13;
    static const uint32_t kTemporaryBit = 1u << 14;
    static const int kHideFlagsShift = 15;
    static const uint32_t kPersistentBit = 1u << 19;
    static const int kClassIDShift = 20;

    void WriteClassBits();

    int m_InstanceID;
    uint32_t m_Bits;
    EventManager::EventIndex m_EventIndex;
    uint32_t m_ScriptingGCHandle;
    void* m_CachedScriptingObject;

    friend void delete_object_internal_step1(Object* object);
};

// Registry and identifier map lifetime (runtime initialization and cleanup).
namespace BaseObjectManager
{
void StaticInitialize();
void StaticDestroy();
}

void LockObjectCreation();
void UnlockObjectCreation();

// Sets the last run-time identifier handed out; lets tests start from a known point.
void SetLowestInstanceIDForTests(int value);
int GetLowestInstanceID();

Object* InstanceIDToObjectThreadSafe(int instanceID);
bool IsObjectAvailable(int instanceID);
Object* ReadObjectFromPersistentManager(int instanceID);
void InstanceIDToLocalSerializedObjectIdentifier(int instanceID, LocalSerializedObjectIdentifier& out);
void LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier, int& out);

// ---- Destruction ----
void DestroySingleObject(Object* object);
void delete_object_internal(Object* object);
void delete_object_internal_step1(Object* object);
void delete_object_internal_step2(Object* object);
void SetDisableImmediateDestruction(bool disable);
bool GetDisableImmediateDestruction();

struct BatchDelete
{
    int reservedObjectCount;  // capacity: number of slots
    int objectCount;          // slots the caller filled
    Object** objects;
};
BatchDelete CreateBatchDelete(int count);
void CommitBatchDelete(BatchDelete& batch);
void BatchDeleteObjectInternal(const int* instanceIDs, int count);

// ---- Registration helpers ----
// The class-identifier entry of T: its entry in the engine's table, or, for a class outside the table
// (test classes), the entry it declares itself as `static constexpr ClassIDTableEntry kClassEntry`
// under an identifier no engine class uses.
template<class T>
constexpr bool HasOwnClassEntry()
{
    if constexpr (requires { T::kClassEntry; })
        return T::kClassEntry.classID == T::GetClassIDStatic();
    else
        return false;
}

template<class T>
constexpr bool HasClassEntry()
{
    if constexpr (HasOwnClassEntry<T>())
    {
        static_assert(FindClassIDTableEntry(T::GetClassIDStatic()) == nullptr,
                      "a class with an entry of its own needs an identifier the class table does not use");
        return true;
    }
    else
        return FindClassIDTableEntry(T::GetClassIDStatic()) != nullptr;
}

template<class T>
constexpr int SuperClassIDOfEntry()
{
    if constexpr (HasOwnClassEntry<T>())
        return T::kClassEntry.superClassID;
    else
        return FindClassIDTableEntry(T::GetClassIDStatic())->superClassID;
}

template<class T>
constexpr const ClassIDTableEntry* ClassEntryOf()
{
    if constexpr (HasOwnClassEntry<T>())
        return &T::kClassEntry;
    else
        return FindClassIDTableEntry(T::GetClassIDStatic());
}

// The factory of a class: a new object for a concrete class, nothing for an abstract one. The object's
// memory comes from the label's allocator; destruction releases it under the label in its header.
template<class T>
Object* ProduceHelper(MemLabelId label, ObjectCreationMode mode)
{
    if constexpr (std::is_abstract_v<T>)
        return nullptr;
    else
    {
        const ClassIDTableEntry* entry = ClassEntryOf<T>();
        if (entry == nullptr || entry->isAbstract)
            return nullptr;
        return VELTO_NEW(T, label)(label, mode);
    }
}

// Registers a class under its entry of the class-identifier table; an identifier that the table does
// not hold, or one of kMaxClassID or more, is refused with an error.
void RegisterClassFromTable(int classID, int size, Object::FactoryFunction* factory);
// Registers a class under the given entry (name, super class, abstract flag).
void RegisterClassFromEntry(const ClassIDTableEntry& entry, int size, Object::FactoryFunction* factory);

// Registers T under its entry (ClassEntryOf), registering its super class first when it is missing.
template<class T>
void RegisterClassWithSuper()
{
    static_assert(HasClassEntry<T>(), "class missing from ClassIDs.inc");
    if constexpr (!std::is_same_v<T, Object>)
    {
        typedef typename T::Super SuperType;
        static_assert(SuperClassIDOfEntry<T>() == SuperType::GetClassIDStatic(),
                      "the class's Super differs from its super class in ClassIDs.inc");
        if (Object::ClassIDToRTTI(SuperType::GetClassIDStatic()) == nullptr)
            RegisterClassWithSuper<SuperType>();
    }
    RegisterClassFromEntry(*ClassEntryOf<T>(), static_cast<int>(sizeof(T)), &ProduceHelper<T>);
}

// Records a class's callbacks; logs when the slot is already used and overwrites it.
void RegisterInitializeClassCallback(int classID, void (*registerClass)(), void (*initializeClass)(),
                                     void (*postInitializeClass)(), void (*cleanupClass)());
