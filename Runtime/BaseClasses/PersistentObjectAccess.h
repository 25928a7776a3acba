// What the object model asks of the persistent manager: reading objects that are not in memory,
// availability, unpersisting on destroy and the file-local identifier conversion. The persistent
// manager installs itself here; without one, nothing can be loaded.
#pragma once

#include <map>
#include <string>

class Object;

struct LocalSerializedObjectIdentifier
{
    int localSerializedFileIndex = 0;
    int localIdentifierInFile = 0;
};

enum UnpersistMode
{
    kDontDestroyFromFile = 0,
    kDestroyFromFile = 1,  // mark the object destroyed in its data file (destroy path)
};

class IPersistentObjectAccess
{
public:
    virtual ~IPersistentObjectAccess() = default;
    // Main-thread read of an object from its data file; null when it cannot be loaded.
    virtual Object* ReadObject(int instanceID) = 0;
    // Read from any thread (the loading thread's form).
    virtual Object* ReadObjectThreaded(int instanceID) = 0;
    virtual bool IsObjectAvailable(int instanceID) = 0;
    // Drops the object's file mapping and clears its persistent bit.
    virtual void MakeObjectUnpersistent(int instanceID, UnpersistMode mode) = 0;
    virtual void InstanceIDToLocalSerializedObjectIdentifier(int instanceID, LocalSerializedObjectIdentifier& out) = 0;
    virtual int LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier) = 0;
    // The global managers a data file holds: class identifier to instance identifier (none by default).
    virtual std::map<int, int> ExtractGlobalManagers(const std::string&) { return {}; }
    // Told once the project-settings managers are in the manager context.
    virtual void ManagersDoneLoading() {}
};

// Installing replaces; null removes.
void SetPersistentObjectAccess(IPersistentObjectAccess* access);
IPersistentObjectAccess* GetPersistentObjectAccess();
