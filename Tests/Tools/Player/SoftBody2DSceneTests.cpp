// The 2D soft body end to end: velto-data's sixth level run by the player host in-process, headless, with
// the sample's behaviours the level carries (Tools/SampleScripts/SoftBody2D.h): they join the bodies with
// springs, test the grounding and note the landing through the script-facing 2D classes.
#include "Tests/Tools/Player/LevelRunFixture.h"

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics2D/ScriptApi/Physics2DClasses.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/DataBuilder/SoftBody2DData.h"
#include "Tools/SampleScripts/SoftBody2D.h"

namespace
{
class SoftBody2DSceneTest : public LevelRunFixture
{
protected:
    SoftBody2DSceneTest() : LevelRunFixture("SoftBody2D") {}

    void WatchLevelPass() override
    {
        Velto::GameObject* quavel = FindGameObject("Quavel");
        if (quavel == nullptr)
            return;
        if (m_PassesInLevel == 1)
        {
            m_IgnoresItself = api::Physics2D::GetIgnoreLayerCollision(kSoftBodyLayer, kSoftBodyLayer);
            m_IgnoresDefault = api::Physics2D::GetIgnoreLayerCollision(kSoftBodyLayer, 0);
        }
        // What the level's behaviours saw, kept past the run's end.
        if (zx::Ref<sample::SoftBody2D> body = ScriptHandleOf(*quavel)->GetComponent<sample::SoftBody2D>())
        {
            m_Springs = body->springs;
            m_GroundedAtStep = body->groundedAtStep;
        }
        m_Touched.clear();
        for (int i = 0; i < kSoftBodyRingCount; ++i)
            if (Velto::GameObject* point = FindGameObject("Point" + std::to_string(i)))
                if (zx::Ref<sample::SoftBodyPoint2D> seen = ScriptHandleOf(*point)->GetComponent<sample::SoftBodyPoint2D>())
                    for (int32_t t = 0; t < seen->touched->Count(); ++t)
                        m_Touched.push_back(zx::ToUtf8((*seen->touched)[t]));
        m_LastPositions.clear();
        Transform& root = quavel->GetTransform();
        for (int i = 0; i < root.GetChildrenCount(); ++i)
        {
            const Vector3f p = root.GetChild(i).GetPosition();
            m_AllFinite = m_AllFinite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
            m_LastPositions.push_back(p);
        }
    }

    // What the frames saw of the bodies once the level was in.
    bool m_IgnoresItself = true;
    bool m_IgnoresDefault = true;
    int m_Springs = 0;
    int m_GroundedAtStep = -1;
    std::vector<std::string> m_Touched;  // what each ring point touched, point by point
    bool m_AllFinite = true;
    std::vector<Vector3f> m_LastPositions;  // the centre, then the ring, in hierarchy order
};

TEST_F(SoftBody2DSceneTest, TheQuavelLandsOnThePlatformGroundsAndKeepsItsShapeOver600Frames)
{
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_DataFolder, "--frames", "600"}));
    // The game view's two first frames, then the ticks'.
    EXPECT_EQ(2 + 600, m_Passes);
    ASSERT_GT(m_PassesInLevel, 500) << "the level did not load";

    // No script class is missing: the level's behaviours are the sample's.
    EXPECT_EQ(0u, cap.CountContaining("could not be found")) << cap.All();
    // Two springs per ring point, made through the script API; the soft body's layer collides with
    // itself and the default layer.
    EXPECT_EQ(2 * kSoftBodyRingCount, m_Springs);
    EXPECT_FALSE(m_IgnoresItself);
    EXPECT_FALSE(m_IgnoresDefault);

    EXPECT_TRUE(m_AllFinite);
    // The ring's lowest points land on the platform, never on the floor below it (its other points touch
    // each other).
    int onPlatform = 0;
    for (const std::string& touched : m_Touched)
    {
        onPlatform += touched == "Platform";
        EXPECT_NE("Floor", touched);
    }
    EXPECT_GT(onPlatform, 0);
    EXPECT_GT(m_GroundedAtStep, 0);

    // At rest the ring is back in shape: every point near its rest distance from the centre, which sits
    // above the platform.
    ASSERT_EQ(static_cast<size_t>(1 + kSoftBodyRingCount), m_LastPositions.size());
    const Vector3f centre = m_LastPositions[0];
    EXPECT_GT(centre.y, 0.25f + kSoftBodyRingRadius * 0.7f);
    EXPECT_LT(centre.y, 0.25f + kSoftBodyRingRadius + 0.6f);
    for (int i = 1; i <= kSoftBodyRingCount; ++i)
    {
        const Vector3f& p = m_LastPositions[static_cast<size_t>(i)];
        EXPECT_NEAR(kSoftBodyRingRadius, std::hypot(p.x - centre.x, p.y - centre.y), 0.2f * kSoftBodyRingRadius)
            << "point " << i - 1;
    }
}
} // namespace
