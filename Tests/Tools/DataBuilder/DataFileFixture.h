// Fixture for tests that write data files with the builder and load them through the persistent manager:
// the test asset classes registered, a temporary Data folder as the current directory, one manager.
#pragma once

#include <string>
#include <vector>

#include "Runtime/File/File.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Runtime/Serialize/SerializeTestTypes.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/SampleData.h"

class DataFileFixture : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        StartRegistry([this] {
            RegisterSampleDataClasses();
            RegisterTestAssetClasses();
        });
        m_PreviousDirectory = File::GetCurrentDirectory();
        File::SetCurrentDirectory(m_Folder.Path());
        InitPathNamePersistentManager();
    }

    void TearDown() override
    {
        DestroyAllObjects();
        CleanupPersistentManager();
        File::SetCurrentDirectory(m_PreviousDirectory);
        ObjectModelFixture::TearDown();
    }

    // The test asset classes have identifiers of their own; fixtures that need no test classes register
    // nothing.
    virtual void RegisterTestAssetClasses()
    {
        RegisterClassWithSuper<AllFieldsAsset>();
        RegisterClassWithSuper<OtherAsset>();
    }

    // For tests that run loaded scenes: as the engine starts, messages are numbered before the classes
    // register their handlers.
    static void StartGameObjectMessages()
    {
        Velto::GameObject::InitializeMessageIdentifiers();
        Object::CallInitializeClass();
        Velto::GameObject::InitializeMessageHandlers();
    }

    static void DestroyAllObjects()
    {
        std::vector<Object*> all;
        Object::FindObjectsOfType(kObjectClassID, &all, false);
        for (Object* object : all)
            DestroySingleObject(object);
    }

    // Writes every file the builder holds, then destroys the run-time originals.
    void WriteAndForget(DataFileBuilder& builder)
    {
        ASSERT_TRUE(builder.WriteAll(m_Folder.Path()));
        DestroyAllObjects();
    }

    template<class T>
    T* Load(const std::string& path, int localIdentifier)
    {
        const int id = GetPersistentManager().GetInstanceIDFromPathAndFileID(path, localIdentifier);
        return static_cast<T*>(PPtrToObject(id));
    }

    TemporaryFolder m_Folder;
    std::string m_PreviousDirectory;
};
