// Test fixture: a fresh manager context whose "file" global managers come from s_FileManagers.
#pragma once

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/PersistentObjectAccess.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"

class ManagerContextFixture : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        ObjectModelFixture::SetUp();
        ManagerContextInitializeClasses();
        for (int slot = 0; slot < kManagerCount; ++slot)
            SetManagerPtrInContext(slot, nullptr);
        s_FileManagers.clear();
        SetPersistentObjectAccess(&m_TestFile);
    }
    void TearDown() override
    {
        SetPersistentObjectAccess(nullptr);
        std::vector<Object*> all;
        Object::FindObjectsOfType(kObjectClassID, &all, true);
        for (Object* o : all)
            DestroySingleObject(o);
        ObjectModelFixture::TearDown();
    }

    // What the start-up reads as the global managers of the main data file.
    static inline GlobalManagerMap s_FileManagers;

private:
    // A persistent manager stand-in whose one file holds s_FileManagers and nothing else.
    class TestFileAccess : public IPersistentObjectAccess
    {
    public:
        Object* ReadObject(int) override { return nullptr; }
        Object* ReadObjectThreaded(int) override { return nullptr; }
        bool IsObjectAvailable(int) override { return false; }
        void MakeObjectUnpersistent(int, UnpersistMode) override {}
        void InstanceIDToLocalSerializedObjectIdentifier(int, LocalSerializedObjectIdentifier& out) override
        {
            out = LocalSerializedObjectIdentifier();
        }
        int LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier&) override { return 0; }
        GlobalManagerMap ExtractGlobalManagers(const std::string&) override { return s_FileManagers; }
    };
    TestFileAccess m_TestFile;
};
