// The Resources table: its stored form, path lookup by lower-case path in stored order, and dependency
// preloading through cycles and unloadable assets, over data files written by the builder.
#include <gtest/gtest.h>

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/Resources/ResourceManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/BaseClasses/SceneFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/DataBuilder/DataFileFixture.h"

namespace
{
const char* const kAssets = "sharedassets0.assets";

class ResourceManagerTest : public DataFileFixture
{
protected:
    void RegisterTestAssetClasses() override {}

    template<class T>
    T* Add(DataFileBuilder& builder, const char* name, int localIdentifier)
    {
        T* object = Create<T>();
        object->SetName(name);
        builder.AddObject(kAssets, *object, localIdentifier);
        return object;
    }

    // Assets: hero texture (5) and hero material (3) under one path, a font stored under a path with
    // capitals (1), and a mesh (2) that only the material needs. The texture needs the material and
    // the material needs the texture and the mesh.
    void WriteProject()
    {
        DataFileBuilder builder;
        Texture2D* texture = Add<Texture2D>(builder, "hero texture", 5);
        Velto::Material* material = Add<Velto::Material>(builder, "hero material", 3);
        Font* font = Add<Font>(builder, "caps", 1);
        Mesh* mesh = Add<Mesh>(builder, "mesh", 2);
        ResourceManager* manager = Create<ResourceManager>();
        manager->AddAsset("sprites/hero", texture);
        manager->AddAsset("sprites/hero", material);
        manager->AddAsset("Sprites/Caps", font);
        manager->SetDependencies(texture, {material});
        manager->SetDependencies(material, {texture, mesh});
        builder.AddObject("mainData", *manager, 1);
        WriteAndForget(builder);
    }

    static int AssetID(int localIdentifier)
    {
        return GetPersistentManager().GetInstanceIDFromPathAndFileID(kAssets, localIdentifier);
    }
    static bool Loaded(int localIdentifier) { return Object::IDToPointerNoThreadCheck(AssetID(localIdentifier)); }
};

TEST_F(ResourceManagerTest, StoredFormIsContainerThenDependencies)
{
    ResourceManager* manager = Create<ResourceManager>();
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*manager, &bytes);
    EXPECT_EQ(std::vector<uint8_t>(8, 0), bytes);

    manager->AddAsset("abc", nullptr);
    WriteObjectToVector(*manager, &bytes);
    ASSERT_EQ(24u, bytes.size());
    EXPECT_EQ(1u, StoredWord(bytes, 0));
    EXPECT_EQ(3u, StoredWord(bytes, 4));
    EXPECT_EQ(0, std::memcmp("abc", &bytes[8], 3));
    EXPECT_EQ(0u, bytes[11]);            // padding to 4
    EXPECT_EQ(0u, StoredWord(bytes, 12));  // m_FileID
    EXPECT_EQ(0u, StoredWord(bytes, 16));  // m_PathID
    EXPECT_EQ(0u, StoredWord(bytes, 20));  // no dependent assets
}

TEST_F(ResourceManagerTest, PathsAreLowerCasedAndEntriesKeepStoredOrder)
{
    WriteProject();
    ResourceManager* manager = Load<ResourceManager>("mainData", 1);
    ASSERT_NE(nullptr, manager);

    std::vector<std::string> names;
    for (ResourceManager::Range range = manager->GetPathRange("SPRITES/Hero"); range.first != range.second;
         ++range.first)
        names.push_back(range.first->second->GetName());
    EXPECT_EQ((std::vector<std::string>{"hero texture", "hero material"}), names);

    // Stored with capitals: the lower-cased question never matches it.
    for (const char* path : {"Sprites/Caps", "sprites/caps", "sprites", "unknown"})
    {
        ResourceManager::Range range = manager->GetPathRange(path);
        EXPECT_TRUE(range.first == range.second) << path;
    }
}

TEST_F(ResourceManagerTest, DependentAssetsAreSortedAfterReadingAndPreloadOnceThroughACycle)
{
    WriteProject();
    // The texture's identifier is handed out first; the builder stored the material's entry first.
    AssetID(5);
    AssetID(3);
    ResourceManager* manager = Load<ResourceManager>("mainData", 1);
    ASSERT_NE(nullptr, manager);
    const std::vector<ResourceManager::Dependency>& dependencies = manager->GetDependentAssets();
    ASSERT_EQ(2u, dependencies.size());
    EXPECT_LT(dependencies[0].m_Object.GetInstanceID(), dependencies[1].m_Object.GetInstanceID());
    EXPECT_FALSE(Loaded(5) || Loaded(3) || Loaded(2) || Loaded(1));

    manager->PreloadDependencies(AssetID(5));

    EXPECT_TRUE(Loaded(3));
    EXPECT_TRUE(Loaded(2));
    EXPECT_TRUE(Loaded(5));   // listed by the material
    EXPECT_FALSE(Loaded(1));  // needed by nobody
}

TEST_F(ResourceManagerTest, UnloadableDependencyIsPassedOverAndItsOwnListFollowed)
{
    WriteProject();
    ResourceManager* manager = Create<ResourceManager>();
    const PPtr<Object> missing = PPtr<Object>::FromInstanceID(AssetID(99));
    manager->SetDependencies(PPtr<Object>::FromInstanceID(AssetID(2)), {missing});
    manager->SetDependencies(missing, {PPtr<Object>::FromInstanceID(AssetID(1))});

    LogCapture capture;
    manager->PreloadDependencies(AssetID(2));
    EXPECT_TRUE(Loaded(1));
    // An object with no entry has nothing to preload.
    manager->PreloadDependencies(AssetID(3));
    EXPECT_FALSE(Loaded(3));
}
}  // namespace
