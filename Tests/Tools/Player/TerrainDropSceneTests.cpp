// The terrain drop level end to end: velto-data's ninth level run by the player host in-process, headless.
// The valley's collider carries capsules for its trees (the player knows the capsule collider), its terrain
// component drives a native terrain over the valley asset, and the ball rolls down the slope.
#include "Tests/Tools/Player/PlayerHostFixture.h"

#include <string>
#include <vector>

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Misc/Loading/PreloadLevelOperation.h"
#include "Runtime/Misc/Player/LevelLoading.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Terrain/ScriptApi/TerrainClasses.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Tests/Support/LogCapture.h"

namespace terraindrop
{
// What the frames saw of the level once it was in.
struct Watch
{
    static Watch*& Current()
    {
        static Watch* s_Current = nullptr;
        return s_Current;
    }
    PlayerLoopCallback behaviourUpdate = nullptr;
    int passes = 0;
    int passesInLevel = 0;
    size_t treeShapes = 0;
    bool terrainOnValley = false;
    Vector3f ball;
};

Velto::GameObject* FindGameObject(const char* name)
{
    std::vector<Object*> all;
    Object::FindObjectsOfType(kGameObjectClassID, &all, false);
    for (Object* object : all)
        if (std::string(object->GetName()) == name)
            return static_cast<Velto::GameObject*>(object);
    return nullptr;
}

void WatchedBehaviourUpdate()
{
    Watch& watch = *Watch::Current();
    if (watch.behaviourUpdate)
        watch.behaviourUpdate();
    if (++watch.passes == 1)
    {
        std::string levelPath, assetPath;
        int index = -1;
        if (GetLevelAndAssetPath("TerrainDrop", -1, &levelPath, &assetPath, &index))
            PreloadLevelOperation::LoadLevel(levelPath, assetPath, index, PreloadLevelOperation::kLoadLevel, true)
                ->Release();
        return;
    }
    if (PlayerGetLoadedLevelName() != "TerrainDrop")
        return;
    ++watch.passesInLevel;
    Velto::GameObject* valley = FindGameObject("Valley");
    Velto::GameObject* ball = FindGameObject("Ball");
    if (valley == nullptr || ball == nullptr)
        return;
    if (const TerrainCollider* collider =
            static_cast<const TerrainCollider*>(valley->QueryComponentImplementation(kTerrainColliderClassID)))
        watch.treeShapes = collider->GetTreeShapes().size();
    if (const DuruZizezodov* behaviour =
            static_cast<const DuruZizezodov*>(valley->QueryComponentImplementation(kDuruZizezodovClassID)))
        if (const api::Terrain* terrain = static_cast<const api::Terrain*>(behaviour->GetInstance()))
            if (const TerrainInstance* native = static_cast<const TerrainInstance*>(terrain->m_TerrainInstance))
            {
                const TerrainData* asset = native->GetTerrainData().Resolve();
                watch.terrainOnValley = asset != nullptr && std::string(asset->GetName()) == "Valley";
            }
    watch.ball = ball->GetTransform().GetPosition();
}

class TerrainDropSceneTest : public PlayerHostFixture
{
protected:
    void SetUp() override
    {
        PlayerHostFixture::SetUp();
        InitializeScriptingBackend();
        api::RegisterEngineScriptClasses();
        RegisterAllInternalCalls();
    }

    void TearDown() override
    {
        RegisterLogPreprocessor(nullptr);
        PlayerHostFixture::TearDown();
        Watch::Current() = nullptr;
    }

    void InstallHooks(ModuleHooks& hooks) override
    {
        Watch::Current() = &m_Watch;
        m_Watch.behaviourUpdate = hooks.playerLoop[kPlayerLoopHookBehaviourUpdate];
        hooks.playerLoop[kPlayerLoopHookBehaviourUpdate] = &WatchedBehaviourUpdate;
    }

    Watch m_Watch;
};

TEST_F(TerrainDropSceneTest, TheBallRollsDownAValleyWhoseTreesCollideAndWhoseTerrainIsDriven)
{
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_DataFolder, "--frames", "300"}));
    ASSERT_GT(m_Watch.passesInLevel, 200) << "the level did not load";
    EXPECT_EQ(4u, m_Watch.treeShapes);
    EXPECT_TRUE(m_Watch.terrainOnValley);
    // From (10.5, 8, 16) down the slope towards the valley floor at x = 16.
    EXPECT_GT(m_Watch.ball.x, 12.0f);
    EXPECT_LT(m_Watch.ball.y, 7.0f);
    EXPECT_FALSE(cap.Contains("Could not produce class")) << cap.All();
}
} // namespace terraindrop
