// The terrain drop level end to end: velto-data's ninth level run by the player host in-process, headless.
// The valley's collider carries capsules for its trees (the player knows the capsule collider), its terrain
// component drives a native terrain over the valley asset, and the ball rolls down the slope.
#include "Tests/Tools/Player/LevelRunFixture.h"

#include <string>

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Terrain/ScriptApi/TerrainClasses.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Tests/Support/LogCapture.h"

namespace terraindrop
{
class TerrainDropSceneTest : public LevelRunFixture
{
protected:
    TerrainDropSceneTest() : LevelRunFixture("TerrainDrop") {}

    void WatchLevelPass() override
    {
        Velto::GameObject* valley = FindGameObject("Valley");
        Velto::GameObject* ball = FindGameObject("Ball");
        if (valley == nullptr || ball == nullptr)
            return;
        if (const TerrainCollider* collider =
                static_cast<const TerrainCollider*>(valley->QueryComponentImplementation(kTerrainColliderClassID)))
            m_TreeShapes = collider->GetTreeShapes().size();
        if (const DuruZizezodov* behaviour =
                static_cast<const DuruZizezodov*>(valley->QueryComponentImplementation(kDuruZizezodovClassID)))
            if (const api::Terrain* terrain = static_cast<const api::Terrain*>(behaviour->GetInstance()))
                if (const TerrainInstance* native = static_cast<const TerrainInstance*>(terrain->m_TerrainInstance))
                {
                    const TerrainData* asset = native->GetTerrainData().Resolve();
                    m_TerrainOnValley = asset != nullptr && std::string(asset->GetName()) == "Valley";
                }
        m_Ball = ball->GetTransform().GetPosition();
    }

    // What the frames saw of the level once it was in.
    size_t m_TreeShapes = 0;
    bool m_TerrainOnValley = false;
    Vector3f m_Ball;
};

TEST_F(TerrainDropSceneTest, TheBallRollsDownAValleyWhoseTreesCollideAndWhoseTerrainIsDriven)
{
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_DataFolder, "--frames", "300", "--skip-draw"}));
    ASSERT_GT(m_PassesInLevel, 200) << "the level did not load";
    EXPECT_EQ(4u, m_TreeShapes);
    EXPECT_TRUE(m_TerrainOnValley);
    // From (10.5, 8, 16) down the slope towards the valley floor at x = 16.
    EXPECT_GT(m_Ball.x, 12.0f);
    EXPECT_LT(m_Ball.y, 7.0f);
    EXPECT_FALSE(cap.Contains("Could not produce class")) << cap.All();
}
} // namespace terraindrop
