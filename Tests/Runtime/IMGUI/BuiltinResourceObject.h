// A built-in resource's object where the built-in table expects it (a persistent manager hands out the
// table's identifiers), as a loaded built-in resource file leaves it; gone with the scope, table and manager
// too.
#pragma once

#include <string>

#include "Runtime/BaseClasses/PersistentObjectAccess.h"
#include "Runtime/Misc/Resources/BuiltinResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"

class BuiltinResourceObject
{
public:
    BuiltinResourceObject(int classID, const char* name) : m_PreviousAccess(GetPersistentObjectAccess())
    {
        InitPathNamePersistentManager();
        BuiltinResourceManager& table = GetBuiltinResourceManager();
        table.InitializeResources();
        for (const BuiltinResourceManager::Resource& resource : table.GetResources())
            if (resource.classID == classID && std::string(resource.name) == name)
                m_InstanceID = resource.instanceID;
        m_Object = ::Object::Produce(classID, m_InstanceID, kMemBaseObjectLabel, kCreateOnMainThread);
    }
    ~BuiltinResourceObject()
    {
        DestroySingleObject(m_Object);
        BuiltinResourceManager::StaticDestroy();
        CleanupPersistentManager();
        SetPersistentObjectAccess(m_PreviousAccess);
    }
    BuiltinResourceObject(const BuiltinResourceObject&) = delete;
    BuiltinResourceObject& operator=(const BuiltinResourceObject&) = delete;

    ::Object* Get() const { return m_Object; }
    // 0 when the table has no such resource.
    int GetTableID() const { return m_InstanceID; }

private:
    IPersistentObjectAccess* m_PreviousAccess;
    int m_InstanceID = 0;
    ::Object* m_Object = nullptr;
};
