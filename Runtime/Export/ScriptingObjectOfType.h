// How native bindings receive their script arguments: engine-object wrappers that resolve to native
// objects on use, script objects that keep a native pointer in their first field, and booleans.
// Every form is one pointer (or one byte) wide and trivially copyable, so a script stub calls the
// binding through a function type written in script terms (a plain object reference in its place).
#pragma once

#include <cstdint>
#include <type_traits>

#include "Platform/Zentrix/Metadata.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/ScriptingObjectEquality.h"
#include "Runtime/Mono/ScriptingBackend.h"

// A script bool as a binding receives it: any non-zero value is true.
typedef uint8_t ScriptingBool;

// The reference data of a wrapper (`m_VeltoRuntimeReferenceData`, the first field of the script-side
// `Object`, so right after the object header; a test holds the field table to this).
struct ScriptingWrapperReferenceData
{
    int32_t instanceID;
    intptr_t cachedPtr;
};
constexpr size_t kScriptingWrapperReferenceDataOffset = zx::kObjectHeaderSize;

inline const ScriptingWrapperReferenceData& ReferenceDataOfWrapper(ScriptingObjectPtr wrapper)
{
    return *reinterpret_cast<const ScriptingWrapperReferenceData*>(reinterpret_cast<const char*>(wrapper) +
                                                                   kScriptingWrapperReferenceDataOffset);
}

// The object of an instance ID (loaded from its stored file when it is not in memory) when it is of
// class `classID` or derived from it; null otherwise.
Object* ResolveInstanceIDOfClass(int instanceID, int classID);

// The native object a wrapper stands for, when it is of class `classID` or derived from it: null for a
// null or unconnected wrapper; the cached pointer as it is (only a connection writes it); else the
// object of the instance ID, tested against the class.
inline Object* ResolveScriptingWrapper(ScriptingObjectPtr wrapper, int classID)
{
    if (!wrapper)
        return nullptr;
    const ScriptingWrapperReferenceData& data = ReferenceDataOfWrapper(wrapper);
    if (data.instanceID == 0)
        return nullptr;
    if (data.cachedPtr)
        return reinterpret_cast<Object*>(data.cachedPtr);
    return ResolveInstanceIDOfClass(data.instanceID, classID);
}

// `Object` equality for scripts: a null reference, a destroyed or an unconnected wrapper counts as null;
// two that count as null are equal; otherwise the instance IDs decide.
bool CompareScriptingWrappers(ScriptingObjectPtr left, ScriptingObjectPtr right);

// The instance or an engine-object argument of a binding.
template<class T>
class ReadOnlyScriptingObjectOfType
{
public:
    T* GetPtr() const { return static_cast<T*>(ResolveScriptingWrapper(m_Object, T::GetClassIDStatic())); }
    // The object, or the script NullReferenceException with an empty message.
    T& GetReference() const
    {
        T* object = GetPtr();
        if (!object)
            Scripting::RaiseNullExceptionObject(m_Object);
        return *object;
    }
    T* operator->() const { return &GetReference(); }
    T& operator*() const { return GetReference(); }
    // A persistent pointer with the wrapper's instance ID (0 for a null reference).
    operator PPtr<T>() const { return PPtr<T>::FromInstanceID(GetInstanceID()); }
    int GetInstanceID() const { return m_Object ? ReferenceDataOfWrapper(m_Object).instanceID : 0; }
    bool IsNull() const { return m_Object == nullptr; }
    ScriptingObjectPtr GetScriptingObject() const { return m_Object; }

private:
    ScriptingObjectPtr m_Object;
};

// An engine-object argument that may be unconnected, or whose validity is tested.
template<class T>
class ScriptingObjectOfType
{
public:
    T* GetPtr() const { return static_cast<T*>(ResolveScriptingWrapper(m_Object, T::GetClassIDStatic())); }
    bool IsValidObjectReference() const
    {
        return m_Object && (ReferenceDataOfWrapper(m_Object).cachedPtr || Scripting::IsValidObjectReference(m_Object));
    }
    int GetInstanceID() const { return m_Object ? ReferenceDataOfWrapper(m_Object).instanceID : 0; }
    bool IsNull() const { return m_Object == nullptr; }
    ScriptingObjectPtr GetScriptingObject() const { return m_Object; }

private:
    ScriptingObjectPtr m_Object;
};

// A script object whose first field, `m_Ptr`, holds a native pointer (`Coroutine`, `AsyncOperation`, ...).
template<class T>
class ScriptingObjectWithIntPtrField
{
public:
    T* GetPtr() const { return m_Object ? *PtrField() : nullptr; }
    // The pointer, or the script NullReferenceException "GetRef" for a null object or pointer.
    T& GetReference() const
    {
        T* native = GetPtr();
        if (!native)
            Scripting::RaiseNullException("GetRef");
        return *native;
    }
    void SetPtr(T* native) const { *PtrField() = native; }
    bool IsNull() const { return m_Object == nullptr; }
    ScriptingObjectPtr GetScriptingObject() const { return m_Object; }

private:
    // The first field follows the object header.
    T** PtrField() const { return reinterpret_cast<T**>(reinterpret_cast<char*>(m_Object) + zx::kObjectHeaderSize); }
    ScriptingObjectPtr m_Object;
};

// What a binding's argument form must be for a stub to pass a plain script reference in its place.
template<class W>
constexpr bool kIsSinglePointerArgument = sizeof(W) == sizeof(void*) && alignof(W) == alignof(void*) &&
                                          std::is_trivially_copyable_v<W> && std::is_standard_layout_v<W>;
