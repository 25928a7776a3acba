// The occlusion level end to end: velto-data's level with its portal closed, run by the player host
// in-process and headless. Its camera's culls come from the occlusion data; opening the portal brings the
// far room back at the next cull, closing it hides the room again.
#include "Tests/Tools/Player/LevelRunFixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/OcclusionPortal.h"
#include "Runtime/Camera/Scene.h"
#include "Tests/Support/LogCapture.h"

namespace occlusionlevel
{
class OcclusionLevelTest : public LevelRunFixture
{
protected:
    OcclusionLevelTest() : LevelRunFixture("OcclusionClosed") {}

    // The names of the renderers the level's camera culls to now.
    std::vector<std::string> Culled()
    {
        std::vector<std::string> names;
        Velto::GameObject* cameraObject = FindGameObject("Occlusion Camera");
        Camera* camera = cameraObject ? static_cast<Camera*>(cameraObject->QueryComponentImplementation(kCameraClassID)) : nullptr;
        if (camera == nullptr)
            return names;
        Velto::GetScene().BeginCameraRender();
        CullResults results;
        camera->Cull(results);
        Velto::GetScene().EndCameraRender();
        for (size_t i = 0; i < results.nodes.size(); ++i)
            if (Velto::Component* component = dynamic_cast<Velto::Component*>(results.nodes[i].renderer))
                names.push_back(component->GetName());
        std::sort(names.begin(), names.end());
        return names;
    }

    OcclusionPortal* Portal()
    {
        Velto::GameObject* door = FindGameObject("Doorway");
        return door ? static_cast<OcclusionPortal*>(door->QueryComponentImplementation(kOcclusionPortalClassID)) : nullptr;
    }

    void WatchLevelPass() override
    {
        OcclusionPortal* portal = Portal();
        if (portal == nullptr)
            return;
        if (m_PassesInLevel == 3)
        {
            m_Statics = Velto::GetScene().GetStaticObjectCount();
            m_Closed = Culled();
            portal->SetIsOpen(true);
            m_Opened = Culled();
            portal->SetIsOpen(false);
            m_ClosedAgain = Culled();
        }
    }

    int m_Statics = 0;
    std::vector<std::string> m_Closed, m_Opened, m_ClosedAgain;
};

TEST_F(OcclusionLevelTest, OpeningThePortalBringsTheFarRoomBackAndClosingItHidesItAgain)
{
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_DataFolder, "--frames", "8", "--size", "320x240"}));
    ASSERT_GT(m_PassesInLevel, 3) << "the level did not load";
    EXPECT_EQ(10, m_Statics);
    const std::vector<std::string> near = {"Crate A", "Floor A", "Lintel", "Wall Left", "Wall Right"};
    const std::vector<std::string> open = {"Crate A", "Crate B", "Floor A", "Floor B", "Lintel", "Wall Left", "Wall Right"};
    EXPECT_EQ(near, m_Closed);
    EXPECT_EQ(open, m_Opened);
    EXPECT_EQ(near, m_ClosedAgain);
    EXPECT_FALSE(cap.Contains("Occlusion Culling")) << cap.All();
}
} // namespace occlusionlevel
