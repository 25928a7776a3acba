// The navigation test level as velto-data writes it: loaded back through the persistent manager, its
// mesh builds the crowd and its agent walks around the hole.
#include <gtest/gtest.h>

#include <cmath>

#include "External/Recast/DetourCrowd/DetourCrowd.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Tests/Tools/DataBuilder/DataFileFixture.h"
#include "Tools/DataBuilder/NavMeshData.h"
#include "Tools/DataBuilder/SampleData.h"

namespace
{
// Writes the sample data, loads its navigation objects back by id and does by hand what a level
// load does with them. The order matters: the layers and settings enter the manager context before
// the settings awake, the scene objects leave their file before they are activated, and only then
// does the agent get a destination. The fixture takes both managers out of the context at the end.
class NavMeshDataTest : public DataFileFixture
{
protected:
    void SetUp() override
    {
        DataFileFixture::SetUp();
        StartGameObjectMessages();
    }
    void TearDown() override
    {
        // The context points at objects this test loaded, so both entries are cleared before the
        // base fixture tears down.
        SetManagerPtrInContext(kNavMeshSettings, nullptr);
        SetManagerPtrInContext(kNavMeshLayers, nullptr);
        DataFileFixture::TearDown();
    }
    void RegisterTestAssetClasses() override {}
};
} // namespace

TEST_F(NavMeshDataTest, SampleLevelLoadsAndItsAgentWalksAroundTheHole)
{
    {
        DataFileBuilder builder;
        DescribeSampleData(builder);
        WriteAndForget(builder);
    }
    // The main data's layers hold the table Reset gives them.
    NavMeshLayers* layers = nullptr;
    // The scan finds the layers by class, so the test does not depend on their exact id; an id
    // that loads nothing is passed over.
    for (int id = 1; id <= 21 && layers == nullptr; ++id)
        if (Object* object = Load<Object>("mainData", id); object && object->IsDerivedFrom(kNavMeshLayersClassID))
            layers = static_cast<NavMeshLayers*>(object);
    ASSERT_NE(layers, nullptr);
    EXPECT_EQ(layers->GetLayer(2).name, "Jump");
    EXPECT_FLOAT_EQ(layers->GetLayerCost(2), 2.0f);
    SetManagerPtrInContext(kNavMeshLayers, layers);

    NavMesh* mesh = Load<NavMesh>("level2", 1);
    NavMeshSettings* settings = Load<NavMeshSettings>("level2", 2);
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(settings, nullptr);
    // Pointer equality shows that the stored reference leads to the mesh loaded above and not to a
    // second copy.
    EXPECT_EQ(settings->GetNavMesh(), mesh);
    EXPECT_EQ(mesh->GetMeshData().size(), MakeHoleFloorTileSet().size());
    NavMeshAgent* agent = Load<NavMeshAgent>("level2", 5);
    NavMeshObstacle* obstacle = Load<NavMeshObstacle>("level2", 8);
    ASSERT_NE(agent, nullptr);
    ASSERT_NE(obstacle, nullptr);
    EXPECT_EQ(agent->m_BaseOffset, 1.0f);

    SetManagerPtrInContext(kNavMeshSettings, settings);
    settings->AwakeFromLoad(kDefaultAwakeFromLoad);
    // Loaded one by one, the scene objects stay persistent (and inactive) until a level load takes them
    // over; do its part here.
    for (int id = 3; id <= 8; ++id)
        GetPersistentManager().MakeObjectUnpersistent(Load<Object>("level2", id)->GetInstanceID(),
                                                      kDontDestroyFromFile);
    agent->GetGameObject().ActivateAwakeRecursively();
    obstacle->GetGameObject().ActivateAwakeRecursively();
    NavMeshManager& manager = GetNavMeshManager();
    ASSERT_NE(manager.GetCrowdSystem(), nullptr);
    ASSERT_TRUE(agent->InCrowdSystem());
    EXPECT_TRUE(obstacle->InCrowdSystem());

    ASSERT_TRUE(agent->SetDestination(Vector3f(15, 0, 15)));
    // 400 steps of 0.1 s give the agent 40 simulated seconds for the detour.
    for (int frame = 0; frame < 400; ++frame)
        manager.Step(0.1f);
    const Vector3f position = agent->GetGameObject().GetTransform().GetPosition();
    EXPECT_LT(std::hypot(position.x - 15.0f, position.z - 15.0f), 0.1f);
    // The destination lies at height 0, so a transform height of 1 is the agent's base offset.
    EXPECT_FLOAT_EQ(position.y, 1.0f);

    // A level whose settings name no mesh runs without a crowd.
    NavMeshSettings* plain = nullptr;
    for (int id = 1; id <= 64 && plain == nullptr; ++id)
        if (Object* object = Load<Object>("level0", id); object && object->IsDerivedFrom(kNavMeshSettingsClassID))
            plain = static_cast<NavMeshSettings*>(object);
    ASSERT_NE(plain, nullptr);
    SetManagerPtrInContext(kNavMeshSettings, plain);
    plain->AwakeFromLoad(kDefaultAwakeFromLoad);
    // The same manager must drop the crowd it had, and the agent, still alive, must no longer
    // count as part of it.
    EXPECT_EQ(manager.GetCrowdSystem(), nullptr);
    EXPECT_FALSE(agent->InCrowdSystem());
}
