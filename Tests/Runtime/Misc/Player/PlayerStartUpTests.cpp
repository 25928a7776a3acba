// Player start-up over a Data folder written by the data builder: both halves of engine start-up, the
// first level, a level switch by name, and shutdown.
#include "Tests/Runtime/Misc/Player/PlayerFixture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/File/File.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Player/PlayerLoop.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "External/Recast/Detour/DetourNavMesh.h"
#include "Tools/DataBuilder/NavMeshData.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Misc/Loading/PreloadLevelOperation.h"
#include "Runtime/Misc/Loading/PreloadManager.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Runtime/Misc/Loading/PreloadFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/SampleData.h"

namespace
{
class PlayerStartUpTest : public PlayerFixture
{
protected:
    void SetUp() override
    {
        SetPlatformClock(&m_Clock);
        PlayerFixture::SetUp();
        WriteData();
    }

    void RegisterExtraClasses() override
    {
        PlayerFixture::RegisterExtraClasses();
        RegisterSampleDataClasses();
    }

    // The sample scene with the settings managers the player preloads that the sample leaves out.
    void WriteData()
    {
        DataFileBuilder builder;
        DescribeSampleData(builder);
        for (int classID : {kInputManagerClassID, kGraphicsSettingsClassID})
            builder.AddObject("mainData", *Object::Produce(classID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        ASSERT_TRUE(builder.WriteAll(m_Folder.Path()));
        std::vector<Object*> all;
        Object::FindObjectsOfType(kObjectClassID, &all, false);
        for (Object* object : all)
            if (!object->IsDerivedFrom(kGameObjectClassID))
                DestroySingleObject(object);
        all.clear();
        Object::FindObjectsOfType(kObjectClassID, &all, false);
        for (Object* object : all)
            DestroySingleObject(object);
    }
    void TearDown() override
    {
        ReleasePreloadManager();
        CleanupPersistentManager();
        File::SetCurrentDirectory("");
        PlayerFixture::TearDown();
        SetPlatformClock(nullptr);
    }

    // Frames of the loading step until the operation reports at least `progress`; false when it never does
    // or when its progress ever went back.
    static bool StepUntilProgress(AsyncOperation& operation, float progress)
    {
        float last = operation.GetProgress();
        for (int frame = 0; frame < 100000 && last < progress; ++frame)
        {
            GetPreloadManager().UpdatePreloading();
            std::this_thread::yield();
            const float now = operation.GetProgress();
            if (now < last)
                return false;
            last = now;
        }
        return last >= progress;
    }

    // Starts the engine, loads the first level and then the named one over the loading step's frames.
    bool StartAndLoadLevel(const char* name)
    {
        if (!PlayerInitEngineNoGraphics(m_Folder.Path(), "/bundle") || !PlayerInitEngineGraphics(false))
            return false;
        PlayerLoadFirstLevel();
        std::string levelPath, assetPath;
        int index = -1;
        if (!GetLevelAndAssetPath(name, -1, &levelPath, &assetPath, &index))
            return false;
        PreloadLevelOperation* operation =
            PreloadLevelOperation::LoadLevel(levelPath, assetPath, index, PreloadLevelOperation::kLoadLevel, false);
        const bool done = StepUntilProgress(*operation, 1.0f);
        operation->Release();
        return done && PlayerGetLoadedLevelName() == name;
    }

    // Player-loop frames of a tenth of a second each (the time manager's capture rate), drawn on a device
    // that draws nothing; `afterFrame` runs after each. False when a frame was skipped.
    template <class AfterFrame>
    bool RunFrames(int count, AfterFrame afterFrame)
    {
        GetTimeManager().SetCaptureFramerate(10);
        NullGfxDevice device;
        GfxDevice* previousDevice = GetUncheckedGfxDevice();
        SetGfxDevice(&device);
        ResetPlayerLoopState();
        bool everyFrameRan = true;
        for (int frame = 0; frame < count; ++frame)
        {
            everyFrameRan = PlayerLoop() && everyFrameRan;
            afterFrame(frame);
        }
        ResetPlayerLoopState();
        SetGfxDevice(previousDevice);
        return everyFrameRan;
    }

    static NavMeshAgent* FindAgent(const char* name)
    {
        Velto::GameObject* go = FindGameObject(name);
        return go != nullptr ? static_cast<NavMeshAgent*>(go->QueryComponentImplementation(kNavMeshAgentClassID))
                             : nullptr;
    }

    TemporaryFolder m_Folder;
    MainThreadSteppingClock m_Clock;
};

TEST_F(PlayerStartUpTest, TheSampleStartsLoadsItsFirstLevelAndShutsDown)
{
    ASSERT_TRUE(PlayerInitEngineNoGraphics(m_Folder.Path(), "/bundle"));
    EXPECT_EQ(m_Folder.Path(), File::GetCurrentDirectory());
    ASSERT_NE(nullptr, GetBuildSettingsPtr());
    ASSERT_TRUE(PlayerInitEngineGraphics(false));
    ASSERT_NE(nullptr, GetTimeManagerPtr());

    EXPECT_EQ(-1, PlayerGetLoadedLevel());
    PlayerLoadFirstLevel();
    EXPECT_EQ(0, PlayerGetLoadedLevel());
    EXPECT_EQ("Main", PlayerGetLoadedLevelName());
    EXPECT_EQ(18, PlayerGetLevelCount());
    // Every slot whose class this build has is bound.
    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        if (GetManagerContext().m_ManagerClassIDs[slot] != -1)
        {
            EXPECT_NE(nullptr, GetManagerPtrFromContext(slot)) << ManagerContext::GetSlotClassName(slot);
        }
    }

    std::string levelPath, assetPath;
    int index = -1;
    ASSERT_TRUE(GetLevelAndAssetPath("Level", -1, &levelPath, &assetPath, &index));
    EXPECT_EQ("level0", levelPath);
    EXPECT_EQ("sharedassets1.assets", assetPath);
    AwakeFromLoadQueue queue;
    PlayerLoadLevelFromThread(index, levelPath, queue);
    EXPECT_EQ("Level", PlayerGetLoadedLevelName());

    // A level an asset bundle supplied is found by its name and keeps that name once loaded.
    std::ifstream in(m_Folder / "level0", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    uint8_t* blocks[] = {bytes.data()};
    EXPECT_FALSE(GetHasLateBoundLevelFromAssetBundle("Bonus"));
    ASSERT_TRUE(GetPersistentManager().LoadMemoryBlockStream("BuildPlayer-Bonus", blocks, 0, bytes.size()));
    EXPECT_TRUE(GetHasLateBoundLevelFromAssetBundle("Bonus"));
    ASSERT_TRUE(GetLevelAndAssetPath("Bonus", -1, &levelPath, &assetPath, &index));
    EXPECT_EQ("Bonus", levelPath);
    EXPECT_EQ("BuildPlayer-Bonus.sharedAssets", assetPath);
    EXPECT_EQ(-1, index);
    PlayerLoadLevelFromThread(index, levelPath, queue);
    EXPECT_EQ(-1, PlayerGetLoadedLevel());
    EXPECT_EQ("Bonus", PlayerGetLoadedLevelName());

    EXPECT_TRUE(PlayerCleanup(false, true));
    EXPECT_EQ(nullptr, GetPersistentManagerPtr());
}
// The sample's synthesized tone is read with the first level's shared assets and gets its sound on the
// loading thread, from the audio manager the settings started.
TEST_F(PlayerStartUpTest, TheSampleToneGetsItsSoundOnTheLoadingThread)
{
    ASSERT_TRUE(PlayerInitEngineNoGraphics(m_Folder.Path(), "/bundle"));
    ASSERT_TRUE(PlayerInitEngineGraphics(false));
    ASSERT_NE(nullptr, GetAudioManagerPtr());
    ASSERT_NE(nullptr, GetAudioManagerPtr()->GetFMODSystem());
    PlayerLoadFirstLevel();
    std::vector<Object*> clips;
    Object::FindObjectsOfType(kAudioClipClassID, &clips, false);
    AudioClip* tone = nullptr;
    for (Object* clip : clips)
        if (std::string(clip->GetName()) == "Tone")
            tone = static_cast<AudioClip*>(clip);
    ASSERT_NE(nullptr, tone);
    EXPECT_TRUE(tone->WasLoadedThreaded());
    ASSERT_NE(nullptr, tone->GetSound());
    EXPECT_EQ(22050u, tone->GetSampleCount());
    EXPECT_TRUE(tone->GetAudioData().empty()); // decoded whole: the bytes were let go
    EXPECT_NE(nullptr, tone->CreateChannel());
    EXPECT_TRUE(PlayerCleanup(false, true));
}

TEST_F(PlayerStartUpTest, ALevelLoadsOverFramesAndReplacesTheSceneButWhatIsKept)
{
    ASSERT_TRUE(PlayerInitEngineNoGraphics(m_Folder.Path(), "/bundle"));
    ASSERT_TRUE(PlayerInitEngineGraphics(false));
    PlayerLoadFirstLevel();
    Velto::GameObject* root = FindGameObject("Game Root");
    ASSERT_NE(nullptr, root);
    ASSERT_NE(nullptr, FindGameObject("Directional Light"));
    AddComponent<RecordingComponent>(root);
    DontDestroyOnLoad(root);

    std::string levelPath, assetPath;
    int index = -1;
    ASSERT_TRUE(GetLevelAndAssetPath("Level", -1, &levelPath, &assetPath, &index));
    PreloadLevelOperation* operation =
        PreloadLevelOperation::LoadLevel(levelPath, assetPath, index, PreloadLevelOperation::kLoadLevel, false);
    operation->SetAllowSceneActivation(false);

    // Read but held back: the old scene is still there.
    ASSERT_TRUE(StepUntilProgress(*operation, 0.9f));
    EXPECT_FLOAT_EQ(0.9f, operation->GetProgress());
    EXPECT_FALSE(operation->IsDone());
    EXPECT_NE(nullptr, FindGameObject("Directional Light"));
    EXPECT_EQ(0, PlayerGetLoadedLevel());

    LogCapture cap;
    cap.echo = false;
    operation->SetAllowSceneActivation(true);
    ASSERT_TRUE(StepUntilProgress(*operation, 1.0f));
    EXPECT_TRUE(operation->IsDone());
    operation->Release();

    EXPECT_EQ(1, PlayerGetLoadedLevel());
    EXPECT_EQ("Level", PlayerGetLoadedLevelName());
    EXPECT_EQ(nullptr, FindGameObject("Directional Light"));
    EXPECT_NE(nullptr, FindGameObject("Player"));
    EXPECT_NE(nullptr, FindGameObject("Ground"));
    EXPECT_EQ(root, FindGameObject("Game Root"));
    EXPECT_NE(nullptr, FindGameObject("Main Camera"));
    EXPECT_EQ(0, root->GetHideFlags() & kHideFlagsDontSave);
    EXPECT_EQ((std::vector<std::string>{"OnLevelWasLoaded(1)"}), Messages());
    // The load tidied up with the unused-asset pass.
    EXPECT_TRUE(cap.Contains("unused Assets to reduce memory usage. Loaded Objects now: "));

    EXPECT_TRUE(PlayerCleanup(false, true));
}

TEST_F(PlayerStartUpTest, TheAvatarLevelLoadsAGenericAndAHumanoidRig)
{
    ASSERT_TRUE(PlayerInitEngineNoGraphics(m_Folder.Path(), "/bundle"));
    ASSERT_TRUE(PlayerInitEngineGraphics(false));
    PlayerLoadFirstLevel();
    std::string levelPath, assetPath;
    int index = -1;
    ASSERT_TRUE(GetLevelAndAssetPath("Avatars", -1, &levelPath, &assetPath, &index));
    EXPECT_EQ("level1", levelPath);
    LogCapture cap;
    PreloadLevelOperation* operation =
        PreloadLevelOperation::LoadLevel(levelPath, assetPath, index, PreloadLevelOperation::kLoadLevel, false);
    ASSERT_TRUE(StepUntilProgress(*operation, 1.0f));
    operation->Release();
    EXPECT_EQ(2, PlayerGetLoadedLevel());
    EXPECT_NE(nullptr, FindGameObject("Avatar Stage"));
    EXPECT_FALSE(cap.Contains("corrupted")) << cap.All();

    // Nothing in the scene uses the avatars yet, so the unused-asset pass let them go; the level's file
    // gives them back on demand.
    std::map<std::string, const Avatar*> byName;
    for (int localIdentifier : {1, 2})
    {
        Object* object = PPtrToObject(GetPersistentManager().GetInstanceIDFromPathAndFileID("level1", localIdentifier));
        ASSERT_NE(nullptr, object);
        ASSERT_TRUE(object->IsDerivedFrom(kAvatarClassID));
        byName[object->GetName()] = static_cast<const Avatar*>(object);
    }
    ASSERT_EQ(2u, byName.size());
    const Avatar* generic = byName["Generic Rig"];
    const Avatar* humanoid = byName["Humanoid Rig"];
    ASSERT_TRUE(generic && humanoid);
    ASSERT_NE(nullptr, generic->GetAsset());
    EXPECT_FALSE(generic->IsHuman());
    EXPECT_EQ(6u, generic->GetAsset()->m_AvatarSkeleton->m_Count);
    EXPECT_TRUE(humanoid->IsHuman());
    EXPECT_EQ(56u, humanoid->GetAsset()->m_AvatarSkeleton->m_Count);
    EXPECT_TRUE(humanoid->GetAsset()->m_Human->m_HasRightHand);

    EXPECT_TRUE(PlayerCleanup(false, true));
}

TEST_F(PlayerStartUpTest, TheNavigationLevelsAgentWalksAroundTheHoleInThePlayerLoop)
{
    LogCapture cap;
    ASSERT_TRUE(StartAndLoadLevel("Navigation"));
    EXPECT_EQ(3, PlayerGetLoadedLevel());

    // The level's settings built the crowd from its mesh, and its agent joined it on activation.
    ASSERT_NE(nullptr, GetNavMeshManager().GetCrowdSystem());
    NavMeshAgent* agent = FindAgent("Walker");
    ASSERT_NE(nullptr, agent);
    ASSERT_TRUE(agent->InCrowdSystem());
    ASSERT_TRUE(agent->SetDestination(Vector3f(15, 0, 15)));

    const Transform& transform = agent->GetGameObject().GetTransform();
    float closestToCentre = 1e9f;
    EXPECT_TRUE(RunFrames(400, [&](int) {
        const Vector3f p = transform.GetPosition();
        closestToCentre = std::min(closestToCentre, std::max(std::fabs(p.x), std::fabs(p.z)));
    }));
    // It went around the 16-unit hole, never into it, and stopped on the far corner, carried 1 above the
    // floor by its base offset.
    EXPECT_GE(closestToCentre, 7.99f);
    const Vector3f position = transform.GetPosition();
    EXPECT_LT(std::hypot(position.x - 15.0f, position.z - 15.0f), agent->m_StoppingDistance + 0.1f);
    EXPECT_FLOAT_EQ(1.0f, position.y);
    EXPECT_FALSE(cap.Contains("NavMesh")) << cap.All();

    EXPECT_TRUE(PlayerCleanup(false, true));
}

TEST_F(PlayerStartUpTest, AnAgentCrossesFromPlatformToPlatformOverTheBakedLink)
{
    // Twice: on the level as loaded, and with the link's tile carved while the agent is on the link (its
    // reference is rebuilt from the tile and stored index, and it keeps crossing).
    for (const bool carveWhileCrossing : {false, true})
    {
        SCOPED_TRACE(carveWhileCrossing ? "carved while crossing" : "as loaded");
        LogCapture cap;
        ASSERT_TRUE(StartAndLoadLevel("NavigationLinks"));
        ASSERT_NE(nullptr, GetNavMeshManager().GetCrowdSystem());
        const dtNavMesh* store = GetNavMeshSettingsPtr()->GetInternalNavMesh();
        ASSERT_NE(nullptr, store);
        NavMeshAgent* agent = FindAgent("Jumper");
        ASSERT_NE(nullptr, agent);
        ASSERT_TRUE(agent->InCrowdSystem());
        Velto::GameObject* carver = FindGameObject("Carver");
        ASSERT_NE(nullptr, carver);
        // Replacing a tile bumps its reference's salt. Its data address is no witness: the carved tile can be
        // allocated where the freed one was.
        const dtMeshTile* platformsTile = store->getTile(kPlatformsTileSlot);
        const dtTileRef bakedRef = store->getTileRef(platformsTile);
        // The platforms touch only through the link: the path must take it.
        ASSERT_TRUE(agent->SetDestination(Vector3f(-1.5f, 2, 5)));

        bool crossed = false, carvedOnLink = false, leftLinkAfterCarving = false;
        Transform& agentTransform = agent->GetGameObject().GetTransform();
        EXPECT_TRUE(RunFrames(200, [&](int) {
            const bool onLink = agent->IsOnOffMeshLink();
            crossed = crossed || onLink;
            if (carvedOnLink && !onLink)
                leftLinkAfterCarving = true;
            if (onLink && carveWhileCrossing && !carvedOnLink && store->getTileRef(platformsTile) == bakedRef)
            {
                // Into the platforms' tile, clear of the platforms and the link.
                carver->GetTransform().SetPosition(Vector3f(-15, 0, 15));
            }
            if (onLink && carveWhileCrossing && store->getTileRef(platformsTile) != bakedRef)
                carvedOnLink = true;
        }));
        EXPECT_TRUE(crossed);
        // The baked link's component owns its connection (in the baked tile: a carved one is written
        // afresh, without the owner); the dynamic link joined its two transforms.
        Velto::GameObject* bakedObject = FindGameObject("Baked Link");
        Velto::GameObject* dynamicObject = FindGameObject("Dynamic Link");
        ASSERT_TRUE(bakedObject && dynamicObject);
        if (!carveWhileCrossing)
        {
            const dtPolyRef bakedLink = store->GetPolyRefFromStaticOffMeshLinkIndex(kPlatformsTileSlot, 0);
            int owner = 0;
            ASSERT_FALSE(dtStatusFailed(store->getOffMeshLinkInstanceIDByRef(bakedLink, &owner)));
            EXPECT_EQ(bakedObject->QueryComponentImplementation(kOffMeshLinkClassID)->GetInstanceID(), owner);
        }
        const OffMeshLink* dynamic =
            static_cast<OffMeshLink*>(dynamicObject->QueryComponentImplementation(kOffMeshLinkClassID));
        ASSERT_NE(0u, dynamic->GetDynamicLink());
        const dtDynamicOffMeshLinkData* dynamicData = store->GetDynamicOffMeshLinkData(dynamic->GetDynamicLink());
        ASSERT_NE(nullptr, dynamicData);
        EXPECT_EQ(-10.0f, dynamicData->con.pos[0]);
        EXPECT_EQ(10.0f, dynamicData->con.pos[3]);
        if (carveWhileCrossing)
        {
            EXPECT_TRUE(carvedOnLink) << "the tile was carved while the agent stood on the link";
            EXPECT_TRUE(leftLinkAfterCarving);
        }
        const Vector3f position = agentTransform.GetPosition();
        EXPECT_LT(std::hypot(position.x + 1.5f, position.z - 5.0f), agent->m_StoppingDistance + 0.1f);
        EXPECT_NEAR(2.0f, position.y, 0.01f);
        EXPECT_FALSE(cap.Contains("NavMesh")) << cap.All();
        EXPECT_TRUE(PlayerCleanup(false, true));
    }
}

TEST_F(PlayerStartUpTest, TheEngineItselfStartsAndStopsAroundTheFirstLevel)
{
    // In a child process: real engine set-up takes over the object registry for good. It starts from
    // the empty registry a process begins with, not the fixture's.
    EXPECT_EXIT(
        {
            StopRegistry();
            UseEngineItself();
            bool ok = PlayerInitEngineNoGraphics(m_Folder.Path(), "/bundle") && PlayerInitEngineGraphics(false);
            if (ok)
                PlayerLoadFirstLevel();
            ok = ok && PlayerGetLoadedLevel() == 0 && GetTimeManagerPtr() != nullptr;
            ok = ok && PlayerCleanup(true, true) && GetPersistentManagerPtr() == nullptr;
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
} // namespace
