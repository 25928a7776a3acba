// Content far past the sample's size, end to end in the player host: a level whose 100,000 game objects form
// one parent chain loads, plays (its root moved, the move reaching the last link) and is destroyed at clean-up
// without a walk that recurses on the chain's depth.
#include "Tests/Tools/Player/LevelRunFixture.h"

#include <string>

#include "Runtime/BaseClasses/Transform.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/DataBuilder/DeepContentData.h"

namespace deepcontent
{
const int kDepth = 100000;

class DeepChainTest : public LevelRunFixture
{
protected:
    DeepChainTest() : LevelRunFixture("Deep") {}

    void SetUp() override
    {
        LevelRunFixture::SetUp();
        m_Data = m_Bundle.Path() + "/Data";
        ASSERT_TRUE(BuildDeepContentFolder(m_Data, DeepContentShape::Chain, kDepth));
    }

    void WatchLevelPass() override
    {
        if (m_PassesInLevel == 1)
        {
            m_Root = FindGameObject("Link 0");
            m_Deepest = FindGameObject("Link " + std::to_string(kDepth - 1));
            // The last link, counted up to its root.
            if (m_Deepest != nullptr)
                for (Transform* t = &m_Deepest->GetTransform(); t != nullptr; t = t->GetParent())
                    ++m_Depth;
            if (m_Root != nullptr)
                m_Root->GetTransform().SetPosition(Vector3f(1, 2, 3));
        }
        if (m_PassesInLevel == 2 && m_Deepest != nullptr)
            m_DeepestAt = m_Deepest->GetTransform().GetPosition();
    }

    TemporaryFolder m_Bundle;
    std::string m_Data;
    int m_Depth = 0;
    Velto::GameObject* m_Root = nullptr;
    Velto::GameObject* m_Deepest = nullptr;
    Vector3f m_DeepestAt;
};

TEST_F(DeepChainTest, LoadsPlaysAndIsDestroyed)
{
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_Data, "--frames", "5", "--skip-draw"})) << cap.All();
    EXPECT_GT(m_PassesInLevel, 1) << "the level did not play";
    EXPECT_EQ(kDepth, m_Depth);
    EXPECT_EQ(Vector3f(1, 2, 3), m_DeepestAt) << "the root's move reaches the last link";
    EXPECT_EQ(nullptr, FindGameObject("Link 0")) << "the chain outlived the player";
}
} // namespace deepcontent
