// Level loads through the loading thread over builder-made files: progress, the preload list, the
// objects each mode takes from a level file, the per-frame integration budget and the level hand-over.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Placeholders/PlaceholderManagers.h"
#include "Runtime/Misc/Loading/PreloadLevelOperation.h"
#include "Tests/Runtime/Misc/Loading/PreloadFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class PreloadLevelOperationTest : public PreloadFixture
{
protected:
    // "extra.assets": `assetCount` assets. "sharedassets1.assets": a preload list naming them, plus one
    // asset of its own. "level1": Root (with a wake-up probe) > Child (renderer on lightmap 1), Plain (an
    // unlightmapped renderer), lightmap settings with `lightmaps` entries in `mode`, scene settings and a
    // stray time manager.
    void WriteLevel(int assetCount, int lightmaps, int mode)
    {
        DataFileBuilder builder;
        PreloadData* preload = Create<PreloadData>();
        builder.AddObject("sharedassets1.assets", *preload, 1);
        for (int i = 0; i < assetCount; ++i)
        {
            OtherAsset* asset = Create<OtherAsset>();
            asset->m_Count = 100 + i;
            builder.AddObject("extra.assets", *asset);
            preload->m_Assets.push_back(PPtr<Object>(asset));
        }
        OtherAsset* shared = Create<OtherAsset>();
        shared->m_Count = 1;
        builder.AddObject("sharedassets1.assets", *shared);

        Velto::GameObject* root = MakeGameObject(&builder, "level1", "Root");
        builder.AddObject("level1", *AddComponentTo<AwakeProbe>(root));
        Velto::GameObject* child = MakeGameObject(&builder, "level1", "Child", &root->GetTransform());
        TestMeshRenderer* lit = AddComponentTo<TestMeshRenderer>(child);
        lit->SetLightmapIndexInt(1);
        builder.AddObject("level1", *lit);
        Velto::GameObject* plain = MakeGameObject(&builder, "level1", "Plain");
        builder.AddObject("level1", *AddComponentTo<TestMeshRenderer>(plain));
        LightmapSettings* settings = Create<LightmapSettings>();
        settings->SetLightmaps(Lightmaps(lightmaps));
        settings->SetLightmapsMode(mode);
        builder.AddObject("level1", *settings);
        builder.AddObject("level1", *Object::Produce(kSceneSettingsClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        builder.AddObject("level1", *Create<TimeManager>());
        WriteFiles(builder);
    }

    // The scene before the load: a root with a child, lightmap settings holding three dual lightmaps and
    // scene settings, both bound in the manager context.
    void MakeCurrentScene()
    {
        Velto::GameObject* old = MakeGameObject(nullptr, nullptr, "Old");
        MakeGameObject(nullptr, nullptr, "OldChild", &old->GetTransform());
        m_CurrentLightmaps = Create<LightmapSettings>();
        m_CurrentLightmaps->SetLightmaps(Lightmaps(3));
        m_CurrentLightmaps->SetLightmapsMode(LightmapSettings::kDualLightmapsMode);
        SetManagerPtrInContext(kLightmapSettings, m_CurrentLightmaps);
        m_CurrentSceneSettings = Object::Produce(kSceneSettingsClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread);
        SetManagerPtrInContext(kSceneSettings, m_CurrentSceneSettings);
    }

    static TestMeshRenderer* RendererOf(const char* name)
    {
        Velto::GameObject* go = FindGameObject(name);
        return go ? static_cast<TestMeshRenderer*>(go->QueryComponentImplementation(kRendererClassID)) : nullptr;
    }

    LightmapSettings* m_CurrentLightmaps = nullptr;
    Object* m_CurrentSceneSettings = nullptr;
};

TEST_F(PreloadLevelOperationTest, AnAdditiveLevelReportsProgressAndWaitsForTheMainThreadToActivate)
{
    WriteLevel(2, 2, LightmapSettings::kSingleLightmapsMode);
    MakeCurrentScene();
    LogCapture log;

    PreloadLevelOperation* operation = PreloadLevelOperation::LoadLevel(
        "level1", "sharedassets1.assets", 1, PreloadLevelOperation::kLoadAdditiveLevel, false);
    EXPECT_EQ(2, operation->GetRetainCount());
    EXPECT_EQ(0.0f, operation->GetProgress());
    operation->SetAllowSceneActivation(false);

    // Everything is read but the level waits for activation at 0.9.
    float previous = 0.0f;
    for (int frame = 0; frame < 100000 && operation->GetProgress() < 0.9f; ++frame)
    {
        GetPreloadManager().UpdatePreloading();
        const float progress = operation->GetProgress();
        EXPECT_GE(progress, previous);
        previous = progress;
        std::this_thread::yield();
    }
    EXPECT_FLOAT_EQ(0.9f, operation->GetProgress());
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(nullptr, FindGameObject("Root"));

    operation->SetAllowSceneActivation(true);
    ASSERT_TRUE(StepUntilDone(*operation));
    EXPECT_EQ(1.0f, operation->GetProgress());

    // The current scene stays; the level's objects joined it.
    EXPECT_NE(nullptr, FindGameObject("Old"));
    ASSERT_NE(nullptr, FindGameObject("Root"));
    EXPECT_EQ(FindGameObject("Root"), RendererOf("Child")->GetGameObjectPtr()->GetTransform().GetParent()->GetGameObjectPtr());
    // Preloaded and shared assets are in memory.
    EXPECT_EQ(3, CountLive(kOtherAssetClassID));
    // Only the lightmap settings came along, and went once merged; global managers never load from a level.
    EXPECT_EQ(1, CountLive(kLightmapSettingsClassID));
    EXPECT_EQ(1, CountLive(kSceneSettingsClassID));
    EXPECT_EQ(0, CountLive(kTimeManagerClassID));
    EXPECT_EQ(m_CurrentLightmaps, GetManagerPtrFromContext(kLightmapSettings));
    EXPECT_EQ(m_CurrentSceneSettings, GetManagerPtrFromContext(kSceneSettings));

    // Two lightmaps joined three: lightmapped renderers shift by three.
    EXPECT_EQ(5u, m_CurrentLightmaps->GetLightmaps().size());
    EXPECT_EQ(4, RendererOf("Child")->GetLightmapIndexInt());
    EXPECT_EQ(-1, RendererOf("Plain")->GetLightmapIndexInt()); // no lightmap reads as -1
    EXPECT_EQ(LightmapSettings::kDualLightmapsMode, m_CurrentLightmaps->GetLightmapsMode());
    EXPECT_TRUE(log.Contains("The loaded level has a different lightmaps mode than the current one. Current: Dual "
                             "Lightmaps. Loaded: Single Lightmaps. Will use: Dual Lightmaps."));
    operation->Release();
}

TEST_F(PreloadLevelOperationTest, AnAdditiveLevelWithoutLightmapsLeavesTheCurrentOnesAlone)
{
    WriteLevel(0, 0, LightmapSettings::kSingleLightmapsMode);
    MakeCurrentScene();
    LogCapture log;
    PreloadLevelOperation* operation = PreloadLevelOperation::LoadLevel(
        "level1", "sharedassets1.assets", 1, PreloadLevelOperation::kLoadEditorAdditiveLevel, false);
    ASSERT_TRUE(StepUntilDone(*operation));
    EXPECT_EQ(3u, m_CurrentLightmaps->GetLightmaps().size());
    EXPECT_EQ(1, RendererOf("Child")->GetLightmapIndexInt());
    EXPECT_EQ(1, CountLive(kLightmapSettingsClassID));
    EXPECT_FALSE(log.Contains("different lightmaps mode"));
    operation->Release();
}

TEST_F(PreloadLevelOperationTest, AReplacingLevelUnloadsTheSceneBeforeWakingAndKeepsWhatIsMarkedToStay)
{
    WriteLevel(1, 2, LightmapSettings::kDualLightmapsMode);
    MakeCurrentScene();
    Velto::GameObject* kept = MakeGameObject(nullptr, nullptr, "Kept");
    Velto::GameObject* keptChild = MakeGameObject(nullptr, nullptr, "KeptChild", &kept->GetTransform());
    for (Object* object : {static_cast<Object*>(kept), static_cast<Object*>(keptChild),
                           static_cast<Object*>(&kept->GetTransform()), static_cast<Object*>(&keptChild->GetTransform())})
        object->SetHideFlags(kHideFlagsDontSave);
    const int oldID = FindGameObject("Old")->GetInstanceID();
    bool oldGoneAtWake = false;
    AwakeProbe::Hook() = [&](AwakeProbe&) { oldGoneAtWake = Object::IDToPointerNoThreadCheck(oldID) == nullptr; };
    LogCapture log;

    PreloadLevelOperation* operation = PreloadLevelOperation::LoadLevel(
        "level1", "sharedassets1.assets", 1, PreloadLevelOperation::kLoadLevel, false);
    ASSERT_TRUE(StepUntilDone(*operation));

    EXPECT_TRUE(oldGoneAtWake);
    EXPECT_EQ(nullptr, FindGameObject("Old"));
    EXPECT_EQ(nullptr, FindGameObject("OldChild"));
    EXPECT_EQ(kept, FindGameObject("Kept"));
    EXPECT_EQ(keptChild, FindGameObject("KeptChild"));
    EXPECT_EQ(&kept->GetTransform(), keptChild->GetTransform().GetParent());
    EXPECT_NE(nullptr, FindGameObject("Root"));
    EXPECT_TRUE(log.Contains("UnloadTime: "));

    // The level's managers replace the old ones; its lightmaps are taken as they are.
    LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    ASSERT_NE(nullptr, lightmaps);
    EXPECT_NE(m_CurrentLightmaps, static_cast<Object*>(lightmaps));
    EXPECT_EQ(2u, lightmaps->GetLightmaps().size());
    EXPECT_EQ(1, RendererOf("Child")->GetLightmapIndexInt());
    EXPECT_EQ(1, CountLive(kLightmapSettingsClassID));
    EXPECT_EQ(1, CountLive(kSceneSettingsClassID));
    ASSERT_NE(nullptr, GetManagerPtrFromContext(kSceneSettings));
    EXPECT_NE(m_CurrentSceneSettings, GetManagerPtrFromContext(kSceneSettings));
    operation->Release();
}

TEST_F(PreloadLevelOperationTest, AMissingLevelFileStillHandsOverAndCompletes)
{
    MakeCurrentScene();
    LogCapture log;
    PreloadLevelOperation* operation =
        PreloadLevelOperation::LoadLevel("nosuchlevel", "nosuchassets", 4, PreloadLevelOperation::kLoadLevel, false);
    ASSERT_TRUE(StepUntilDone(*operation));
    EXPECT_EQ(1.0f, operation->GetProgress());
    EXPECT_EQ(nullptr, FindGameObject("Old"));
    operation->Release();
}

TEST_F(PreloadLevelOperationTest, AnAssetsOnlyLoadFinishesOnTheLoadingThreadWithinTheFrameBudget)
{
    WriteLevel(12, 0, 0);
    const size_t before = Object::GetLoadedObjectCount();
    m_Clock.m_Step = 1000000;  // 1 ms per reading of the main thread

    PreloadLevelOperation* operation =
        PreloadLevelOperation::LoadLevel("", "sharedassets1.assets", -1, PreloadLevelOperation::kLoadLevel, false);
    std::vector<size_t> integratedPerFrame;
    size_t last = before;
    for (int frame = 0; frame < 100000 && !operation->IsDone(); ++frame)
    {
        GetPreloadManager().UpdatePreloading();
        const size_t now = Object::GetLoadedObjectCount();
        if (now != last)
            integratedPerFrame.push_back(now - last);
        last = now;
        std::this_thread::yield();
    }
    ASSERT_TRUE(operation->IsDone());
    EXPECT_EQ(1.0f, operation->GetProgress());
    // The preload list and its twelve assets at 4 ms a frame, one millisecond per object: at most five a
    // frame (fewer when the loading thread holds the integration lock at that moment).
    size_t total = 0;
    for (size_t count : integratedPerFrame)
    {
        EXPECT_LE(count, 5u);
        total += count;
    }
    EXPECT_EQ(13u, total);
    EXPECT_GE(integratedPerFrame.size(), 3u);
    EXPECT_EQ(12, CountLive(kOtherAssetClassID));
    EXPECT_EQ(nullptr, FindGameObject("Root"));
    operation->Release();
}

TEST_F(PreloadLevelOperationTest, TheMainDataLoadsAtStartUpInOneBlockingFrame)
{
    WriteLevel(1, 2, LightmapSettings::kDualLightmapsMode);
    // Level managers made from code before the first level give way to the loaded ones.
    Object* fromCode = Object::Produce(kSceneSettingsClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread);
    SetManagerPtrInContext(kSceneSettings, fromCode);
    const int fromCodeID = fromCode->GetInstanceID();

    PreloadLevelOperation* operation = PreloadLevelOperation::LoadLevel(
        "level1", "sharedassets1.assets", 0, PreloadLevelOperation::kLoadMainData, true);
    GetPreloadManager().UpdatePreloading();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
    EXPECT_EQ(nullptr, Object::IDToPointerNoThreadCheck(fromCodeID));
    EXPECT_NE(nullptr, GetManagerPtrFromContext(kSceneSettings));
    EXPECT_NE(nullptr, FindGameObject("Root"));
    ASSERT_NE(nullptr, GetLightmapSettingsPtr());
    EXPECT_EQ(2u, GetLightmapSettingsPtr()->GetLightmaps().size());
    operation->Release();
}
} // namespace

namespace
{
Transform* TransformOf(const char* name)
{
    Velto::GameObject* go = FindGameObject(name);
    return go ? &go->GetTransform() : nullptr;
}
} // namespace

// Transform links are outside data: a level whose hierarchy is not a tree loads as one, each repair logged.
TEST_F(PreloadLevelOperationTest, ADamagedTransformHierarchyLoadsAsATree)
{
    {
        DataFileBuilder builder;
        // A and B list each other as child and father; C lists itself; D names E as father, unlisted.
        Transform* a = &MakeGameObject(&builder, "level1", "A")->GetTransform();
        Transform* b = &MakeGameObject(&builder, "level1", "B", a)->GetTransform();
        a->GetChildrenInternal().push_back(ImmediatePtr<Transform>(a));
        b->GetChildrenInternal().push_back(ImmediatePtr<Transform>(a));
        a->SetParentInternal(b);
        Transform* c = &MakeGameObject(&builder, "level1", "C")->GetTransform();
        c->GetChildrenInternal().push_back(ImmediatePtr<Transform>(c));
        c->SetParentInternal(c);
        Transform* e = &MakeGameObject(&builder, "level1", "E")->GetTransform();
        Transform* d = &MakeGameObject(&builder, "level1", "D")->GetTransform();
        d->SetParentInternal(e);
        // F lists its renderer first, as its transform, and a component that was never written.
        Velto::GameObject* f = MakeGameObject(&builder, "level1", "F");
        TestMeshRenderer* renderer = AddComponentTo<TestMeshRenderer>(f);
        builder.AddObject("level1", *renderer);
        AwakeProbe* unwritten = AddComponentTo<AwakeProbe>(f);
        Velto::GameObject::Container& entries = f->GetComponentContainerInternal();
        ASSERT_EQ(3u, entries.size());
        entries[2].component = ImmediatePtr<Velto::Component>(renderer);
        entries[1].component = ImmediatePtr<Velto::Component>(unwritten);
        std::swap(entries[0], entries[2]);
        entries[0].classID = kTransformClassID;  // renderer, unwritten probe, transform
        // Z's transform, Y's father, names X as its game object; X does not list it.
        Velto::GameObject* x = MakeGameObject(&builder, "level1", "X");
        Velto::GameObject* z = MakeGameObject(&builder, "level1", "Z");
        MakeGameObject(&builder, "level1", "Y", &z->GetTransform());
        z->GetTransform().SetGameObjectInternal(x);
        WriteFiles(builder);
    }
    LogCapture log;
    PreloadLevelOperation* operation =
        PreloadLevelOperation::LoadLevel("level1", "nosuchassets", 1, PreloadLevelOperation::kLoadAdditiveLevel, false);
    ASSERT_TRUE(StepUntilDone(*operation));
    operation->Release();

    Transform* a = TransformOf("A");
    Transform* b = TransformOf("B");
    Transform* c = TransformOf("C");
    Transform* d = TransformOf("D");
    Transform* e = TransformOf("E");
    ASSERT_TRUE(a && b && c && d && e);
    // Every child's father lists it exactly once and no ancestor chain comes back.
    for (Transform* t : {a, b, c, d, e})
    {
        int depth = 0;
        for (Transform* up = t->GetParent(); up != nullptr && depth < 10; up = up->GetParent())
            ++depth;
        EXPECT_LT(depth, 10) << t->GetName();
        if (Transform* father = t->GetParent())
        {
            EXPECT_EQ(1, std::count_if(father->GetChildrenInternal().begin(), father->GetChildrenInternal().end(),
                                       [t](const ImmediatePtr<Transform>& p) { return p.Resolve() == t; }));
        }
        for (int i = 0; i < t->GetChildrenCount(); ++i)
            EXPECT_EQ(t, t->GetChild(i).GetParent()) << t->GetName();
    }
    EXPECT_EQ(nullptr, c->GetParent());
    EXPECT_EQ(0, c->GetChildrenCount());
    EXPECT_EQ(e, d->GetParent());
    EXPECT_EQ(d, &e->GetChild(0));
    EXPECT_TRUE(log.Contains("is its own ancestor; it is detached from its parent."));
    EXPECT_TRUE(log.Contains("lists itself as its child; the entry is removed."));
    EXPECT_TRUE(log.Contains("is not listed by its parent; it is added to the parent's children."));

    // The renderer is no longer taken for F's transform, and the missing component's entry is gone.
    Velto::GameObject* f = FindGameObject("F");
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(kTransformClassID, f->GetTransform().GetClassID());
    ASSERT_EQ(2u, f->GetComponentContainerInternal().size());
    EXPECT_EQ(kSpriteRendererClassID, f->GetComponentContainerInternal()[0].classID);
    EXPECT_TRUE(log.Contains("lists its SpriteRenderer as Transform; the entry is corrected."));
    EXPECT_TRUE(log.Contains("can't be loaded; the entry is removed."));

    // The transform X never listed is nobody's: destroying X and then Y never reads X again.
    Transform* yFather = TransformOf("Y")->GetParent();
    ASSERT_NE(nullptr, yFather);
    EXPECT_EQ(nullptr, yFather->GetGameObjectPtr());
    EXPECT_TRUE(log.Contains("Transform read from a file names a game object that does not list it; it is left "
                             "without one."));
    EXPECT_TRUE(log.Contains("Component Transform of a game object read from a file belongs to another game "
                             "object; the entry is removed."));
    DestroyObjectHighLevel(FindGameObject("X"));
    DestroyObjectHighLevel(FindGameObject("Y"));
    EXPECT_EQ(nullptr, FindGameObject("Y"));
}
