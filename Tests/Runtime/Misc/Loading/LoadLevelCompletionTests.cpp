// Scene unloading and the lightmap merge of an additive level, on scenes built in memory.
#include <gtest/gtest.h>

#include "Runtime/Containers/CallbackArray.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Misc/Loading/LoadLevelCompletion.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Tests/Runtime/Misc/Loading/PreloadFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Runs scene unloading, post-load clean-up, lightmap merging and the persistence check on small
// scenes built in memory. The fixture registers a callback that counts unload notifications in
// this global, because the callback is a plain function with no user data. Tests bind managers in
// the context or fill an AwakeFromLoadQueue by hand, call one completion function, then inspect
// the surviving objects, the context slots and the captured log.
int s_DidUnloadScene = 0;
void CountDidUnloadScene()
{
    ++s_DidUnloadScene;
}

class LoadLevelCompletionTest : public PreloadFixture
{
protected:
    void SetUp() override
    {
        PreloadFixture::SetUp();
        // The counter is static and would otherwise carry over from the test before.
        s_DidUnloadScene = 0;
        GlobalCallbacks::Get().didUnloadScene.Register(&CountDidUnloadScene);
    }
    void TearDown() override
    {
        // The callback list is global too, so an entry left behind would be registered again by
        // the next test.
        GlobalCallbacks::Get().didUnloadScene.Unregister(&CountDidUnloadScene);
        PreloadFixture::TearDown();
    }

    LightmapSettings* BindLightmaps(int count)
    {
        LightmapSettings* settings = Create<LightmapSettings>();
        settings->SetLightmaps(Lightmaps(count));
        // Puts the settings in the context slot, where the code under test finds the current
        // scene's lightmaps.
        SetManagerPtrInContext(kLightmapSettings, settings);
        return settings;
    }
};

TEST_F(LoadLevelCompletionTest, UnloadingAnEmptySceneStillDestroysTheLevelManagersAndReportsTheTime)
{
    BindLightmaps(1);
    // The ID is taken before unloading because the object is destroyed by it; looking the ID up
    // afterwards avoids touching a dead pointer.
    const int settingsID = GetManagerPtrFromContext(kLightmapSettings)->GetInstanceID();
    LogCapture log;
    UnloadGameScene();
    EXPECT_EQ(nullptr, Object::IDToPointerNoThreadCheck(settingsID));
    EXPECT_EQ(nullptr, GetManagerPtrFromContext(kLightmapSettings));
    EXPECT_EQ(1, s_DidUnloadScene);
    EXPECT_EQ(1u, log.CountContaining("UnloadTime: "));
    EXPECT_EQ(1u, log.CountContaining(" ms"));
}

TEST_F(LoadLevelCompletionTest, CleanupAfterALoadInvalidatesTheDevicesCachedState)
{
    NullGfxDevice device;
    GfxDevice* previous = GetUncheckedGfxDevice();
    SetGfxDevice(&device);
    // Cleared after the device is installed, so that only calls made by CleanupAfterLoad are
    // counted.
    device.ClearCallLog();
    CleanupAfterLoad();
    // The test device is a local, so the previous one must be back in place before it goes out of
    // scope.
    SetGfxDevice(previous);
    EXPECT_EQ(1, device.CountCalls("InvalidateState"));
}

TEST_F(LoadLevelCompletionTest, UnloadingKeepsObjectsMarkedToStayAndTakesEveryOtherGameObject)
{
    Velto::GameObject* root = MakeGameObject(nullptr, nullptr, "Root");
    MakeGameObject(nullptr, nullptr, "Child", &root->GetTransform());
    Velto::GameObject* kept = MakeGameObject(nullptr, nullptr, "Kept");
    kept->SetHideFlags(kHideFlagsDontSave);
    kept->GetTransform().SetHideFlags(kHideFlagsDontSave);
    // A child of a kept root that is not marked itself goes in the second pass.
    MakeGameObject(nullptr, nullptr, "Unmarked", &kept->GetTransform());
    // A walk over transforms would never reach this object.
    Velto::GameObject* orphan = Create<Velto::GameObject>();  // no transform at all
    orphan->Reset();
    orphan->SetName("Orphan");

    std::vector<int> collected;
    CollectSceneGameObjects(collected);
    // Five game objects are live here; the count matches the four that are gone after the unload
    // below.
    EXPECT_EQ(4u, collected.size());

    LogCapture log;
    UnloadGameScene();
    for (const char* gone : {"Root", "Child", "Unmarked", "Orphan"})
        EXPECT_EQ(nullptr, FindGameObject(gone)) << gone;
    EXPECT_EQ(kept, FindGameObject("Kept"));
    // The kept parent must also drop its entry for the destroyed child.
    EXPECT_TRUE(kept->GetTransform().GetChildrenInternal().empty());
}

TEST_F(LoadLevelCompletionTest, MergingWithoutLoadedLightmapSettingsChangesNothing)
{
    LightmapSettings* current = BindLightmaps(3);
    // The queue stays empty, so the merge finds no loaded settings and the three current lightmaps
    // remain.
    AwakeFromLoadQueue queue;
    MergeLightmapData(queue);
    EXPECT_EQ(3u, current->GetLightmaps().size());
}

TEST_F(LoadLevelCompletionTest, RenderersKeepTheirIndicesWhenTheCurrentSceneHasNoLightmaps)
{
    LightmapSettings* current = BindLightmaps(0);
    LightmapSettings* loaded = Create<LightmapSettings>();
    loaded->SetLightmaps(Lightmaps(2));
    Velto::GameObject* go = MakeGameObject(nullptr, nullptr, "Lit");
    TestMeshRenderer* renderer = AddComponentTo<TestMeshRenderer>(go);
    renderer->SetLightmapIndexInt(1);
    AwakeFromLoadQueue queue;
    queue.Add(*loaded);
    queue.Add(*renderer);

    MergeLightmapData(queue);
    // Loaded lightmaps go after the current ones and indices shift by the current count: 1 + 0 = 1
    // here, where three current lightmaps would make it 4.
    EXPECT_EQ(1, renderer->GetLightmapIndexInt());
    EXPECT_EQ(2u, current->GetLightmaps().size());
    // The merge destroys the loaded settings, so the loaded pointer must not be used after it.
    EXPECT_EQ(1, CountLive(kLightmapSettingsClassID));
}

TEST_F(LoadLevelCompletionTest, OnlyPersistentObjectsOfTheLevelFileItselfAreReportedAfterALoad)
{
    DataFileBuilder builder;
    // Writes the transform next to its game object, so that the component can be read back with
    // it, and returns the game object's local ID in that file for Load.
    auto addTo = [&](const char* file, const char* name) {
        Velto::GameObject* go = MakeGameObject(nullptr, nullptr, name);
        const int local = builder.AddObject(file, *go);
        builder.AddObject(file, go->GetTransform());
        return local;
    };
    const int prefabLocal = addTo("sharedassets0.assets", "Prefab");
    const int strayLocal = addTo("level0", "Stray");
    // This also destroys the run-time originals, so the scene object is made only afterwards and
    // the other two are read back by local ID.
    WriteFiles(builder);

    // A scene object as a level load makes it, a prefab of the shared assets read beside the level (an
    // asset, persistent), and an object of the level file read as an asset: only the last is a fault.
    Velto::GameObject* scene = MakeGameObject(nullptr, nullptr, "Scene");
    Velto::GameObject* prefab = Load<Velto::GameObject>("sharedassets0.assets", prefabLocal);
    Velto::GameObject* stray = Load<Velto::GameObject>("level0", strayLocal);
    ASSERT_NE(nullptr, prefab);
    ASSERT_NE(nullptr, stray);
    // With both objects persistent, only the file they came from can explain why one is reported
    // and the other is not.
    ASSERT_TRUE(prefab->IsPersistent());
    ASSERT_TRUE(stray->IsPersistent());
    AwakeFromLoadQueue queue;
    for (Velto::GameObject* object : {scene, prefab, stray})
        queue.Add(*object);

    LogCapture log;
    VerifyNothingIsPersistentInLoadedScene("level0", queue);
    EXPECT_EQ(0u, log.CountContaining(Format("Scene object %d of", prefab->GetInstanceID()))) << log.All();
    EXPECT_EQ(1u, log.CountContaining(Format("Scene object %d of 'level0' is persistent after loading",
                                             stray->GetInstanceID())))
        << log.All();
    // The total of one also covers the scene object, which has no check of its own.
    EXPECT_EQ(1u, log.CountContaining("is persistent after loading")) << log.All();
}
} // namespace
