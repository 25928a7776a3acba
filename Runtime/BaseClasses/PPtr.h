// Persistent references: PPtr holds an instance identifier and resolves it on every use; ImmediatePtr
// caches the resolved pointer in place of the marked identifier (identifier | 1).
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/BaseObject.h"

// Resolves an identifier as references do: 0 is null; otherwise the object in the map; a positive
// identifier that is not in memory is read through the persistent manager; a negative one is gone.
Object* PPtrToObject(int instanceID);

// The object if it is of class `classID` or derived; otherwise logs the failed cast and gives null.
Object* PPtrToObjectOfClass(int instanceID, int classID);

template<class T>
class PPtr
{
public:
    PPtr() : m_InstanceID(0) {}
    PPtr(const T* object) : m_InstanceID(object ? object->GetInstanceID() : 0) {}
    static PPtr FromInstanceID(int instanceID)
    {
        PPtr p;
        p.m_InstanceID = instanceID;
        return p;
    }

    int GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }
    bool IsNull() const { return Resolve() == nullptr; }

    T* Resolve() const { return static_cast<T*>(PPtrToObjectOfClass(m_InstanceID, T::GetClassIDStatic())); }
    operator T*() const { return Resolve(); }
    T* operator->() const { return Resolve(); }
    T& operator*() const { return *Resolve(); }

    bool operator==(const PPtr& o) const { return m_InstanceID == o.m_InstanceID; }
    bool operator!=(const PPtr& o) const { return m_InstanceID != o.m_InstanceID; }
    bool operator<(const PPtr& o) const { return m_InstanceID < o.m_InstanceID; }

private:
    int m_InstanceID;
};

template<class T>
class ImmediatePtr
{
public:
    ImmediatePtr() : m_Target(0) {}
    ImmediatePtr(T* object) : m_Target(reinterpret_cast<uintptr_t>(object)) {}

    // Stores an identifier unresolved (marked with the low bit); 0 is null.
    void SetInstanceID(int instanceID)
    {
        m_Target = instanceID == 0 ? 0 : (static_cast<uintptr_t>(static_cast<uint32_t>(instanceID)) | 1);
    }
    int GetInstanceID() const
    {
        if (IsMarkedID())
            return static_cast<int>(static_cast<uint32_t>(m_Target & ~uintptr_t(1)));
        return m_Target ? reinterpret_cast<T*>(m_Target)->GetInstanceID() : 0;
    }
    bool IsResolved() const { return !IsMarkedID(); }

    // Resolves on first use and writes the pointer back; a reference that cannot be resolved stays marked.
    T* Resolve() const
    {
        if (!IsMarkedID())
            return reinterpret_cast<T*>(m_Target);
        T* object = static_cast<T*>(PPtrToObjectOfClass(GetInstanceID(), T::GetClassIDStatic()));
        if (object)
            m_Target = reinterpret_cast<uintptr_t>(object);
        return object;
    }
    operator T*() const { return Resolve(); }
    T* operator->() const { return Resolve(); }

private:
    bool IsMarkedID() const { return (m_Target & 1) != 0; }
    mutable uintptr_t m_Target;
};
