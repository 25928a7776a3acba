// Test fixture that brings the object registry up with the build's class list (plus any extra classes a
// test records) and empties it again, so every test starts from identifier -10 and an empty map.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScriptingWrapperAccess.h"
#include "Tests/Support/LogCapture.h"

class ObjectModelFixture : public ::testing::Test
{
protected:
    void SetUp() override { StartRegistry({}); }
    void TearDown() override { StopRegistry(); }

    // Restarts with extra registration calls recorded after the build's class list.
    void StartRegistry(const std::function<void()>& extraClasses)
    {
        BaseObjectManager::StaticInitialize();
        RegisterAllClasses();
        if (extraClasses)
            extraClasses();
        Object::InitializeAllClasses();
        SetLowestInstanceIDForTests(-10);
    }

    void StopRegistry()
    {
        Object::CleanupAllClasses();
        Velto::GameObject::CleanupMessageHandlers();
        // Back to the empty registry that runtime initialization left, for the tests that follow.
        BaseObjectManager::StaticDestroy();
        BaseObjectManager::StaticInitialize();
        SetPersistentObjectAccess(nullptr);
        SetScriptingWrapperAccess(nullptr);
        SetLowestInstanceIDForTests(-10);
    }

    // Records a test double under the identifier of a class the build's list has already recorded. The
    // registry reports a second recording as an error, since in a build it means two classes claim one
    // identifier; here the replacement is the point, so its one report is kept out of the log, and must
    // be there: a stand-in that replaces nothing no longer stands in for anything.
    template<class T>
    static void RecordStandIn()
    {
        LogCapture cap;
        RegisterInitializeClassCallback(T::GetClassIDStatic(), &RegisterClassWithSuper<T>, nullptr, nullptr, nullptr);
        const std::string expected = "ClassID: " + std::to_string(T::GetClassIDStatic()) + " is already registered.";
        EXPECT_EQ(1u, cap.Count()) << cap.All();
        EXPECT_EQ(1u, cap.CountContaining(expected)) << cap.All();
    }

    template<class T>
    T* Create()
    {
        return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
    }
};

// A persistent manager stand-in: a table of objects "in data files" and a record of what was asked.
class FakePersistentObjects : public IPersistentObjectAccess
{
public:
    Object* ReadObject(int instanceID) override
    {
        ++reads;
        lastRead = instanceID;
        return onRead ? onRead(instanceID) : nullptr;
    }
    Object* ReadObjectThreaded(int instanceID) override
    {
        ++threadedReads;
        lastRead = instanceID;
        return onRead ? onRead(instanceID) : nullptr;
    }
    bool IsObjectAvailable(int instanceID) override { return instanceID == availableID; }
    void MakeObjectUnpersistent(int instanceID, UnpersistMode mode) override
    {
        unpersisted.push_back(instanceID);
        lastUnpersistMode = mode;
    }
    void InstanceIDToLocalSerializedObjectIdentifier(int instanceID, LocalSerializedObjectIdentifier& out) override
    {
        out.localSerializedFileIndex = 1;
        out.localIdentifierInFile = instanceID / 2;
    }
    int LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier) override
    {
        return identifier.localIdentifierInFile * 2;
    }

    std::function<Object*(int)> onRead;
    int reads = 0;
    int threadedReads = 0;
    int lastRead = 0;
    int availableID = 0;
    std::vector<int> unpersisted;
    UnpersistMode lastUnpersistMode = kDontDestroyFromFile;
};
