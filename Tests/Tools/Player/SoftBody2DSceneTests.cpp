// The 2D soft body end to end: velto-data's sixth level run by the player host in-process, headless. Two
// script behaviours of this test's game image, added through the script API once the level is in, join
// the bodies with springs, test the grounding and note the landing through the script-facing 2D classes.
#include "Tests/Tools/Player/LevelRunFixture.h"

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/ScriptApi/Physics2DClasses.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/DataBuilder/SoftBody2DData.h"

namespace
{
// What the scripts saw, for the test to read.
struct SceneLog
{
    int springs = 0;
    bool ignoresItself = true;
    bool ignoresDefault = true;
    int fixedSteps = 0;
    int groundedAtStep = -1;
    std::vector<std::string> collisionEnters;  // "<point>:<other object>"
};
SceneLog& Log()
{
    static SceneLog s_Log;
    return s_Log;
}

std::string NameOf(api::Component& component) { return zx::ToUtf8(component.get_gameObject()->get_name()); }

// On the root: springs from every ring point to the centre and to the next point, made in Start from the
// bodies under it (the centre first); each fixed step tests for ground just under the ring.
class SoftBody2D : public api::DuruZizezodov
{
public:
    void Start()
    {
        zx::Ref<zx::Array<zx::Ref<api::Rigidbody2D>>> bodies = GetComponentsInChildren<api::Rigidbody2D>();
        const int32_t count = bodies->GetLength();
        if (count < 3)
            return;
        m_Centre = (*bodies)[0];
        const int32_t layer = m_Centre->get_gameObject()->get_layer();
        Log().ignoresItself = api::Physics2D::GetIgnoreLayerCollision(layer, layer);
        Log().ignoresDefault = api::Physics2D::GetIgnoreLayerCollision(layer, 0);
        const api::Vector3 centre = m_Centre->get_transform()->get_position();
        for (int32_t i = 1; i < count; ++i)
        {
            zx::Ref<api::Rigidbody2D> point = (*bodies)[i];
            zx::Ref<api::Rigidbody2D> next = (*bodies)[i + 1 < count ? i + 1 : 1];
            Join(point, m_Centre, Distance(point->get_transform()->get_position(), centre));
            Join(point, next, Distance(point->get_transform()->get_position(), next->get_transform()->get_position()));
        }
    }

    void FixedUpdate()
    {
        if (!m_Centre)
            return;
        ++Log().fixedSteps;
        const api::Vector3 centre = m_Centre->get_transform()->get_position();
        const api::Vector2 below(centre.x, centre.y - kSoftBodyRingRadius - 0.45f);
        const int32_t mask = api::Physics2D::kDefaultRaycastLayers & ~(1 << kSoftBodyLayer);
        if (Log().groundedAtStep < 0 && api::Physics2D::OverlapCircle(below, 0.2f, mask))
            Log().groundedAtStep = Log().fixedSteps;
    }

private:
    static float Distance(const api::Vector3& a, const api::Vector3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

    void Join(zx::Ref<api::Rigidbody2D> from, zx::Ref<api::Rigidbody2D> to, float distance)
    {
        zx::Ref<api::SpringJoint2D> spring = from->get_gameObject()->AddComponent<api::SpringJoint2D>();
        if (!spring)
            return;
        spring->set_connectedBody(to);
        spring->set_distance(distance);
        spring->set_frequency(6.0f);
        spring->set_dampingRatio(0.6f);
        ++Log().springs;
    }

    zx::Ref<api::Rigidbody2D> m_Centre;
};

// On every ring point: notes what it lands on.
class SoftBodyPoint2D : public api::DuruZizezodov
{
public:
    void OnCollisionEnter2D(zx::Ref<api::Collision2D> collision)
    {
        Log().collisionEnters.push_back(NameOf(*this) + ":" + NameOf(*collision->m_Collider));
    }
};

// The test's behaviours join the game's image when the player starts the script runtime.
void RegisterSoftBody2DScripts()
{
    zx::RegisterClass<SoftBody2D, api::DuruZizezodov>(zx::kGameImageName, "SoftBodyScene", "SoftBody2D");
    zx::RegisterClass<SoftBodyPoint2D, api::DuruZizezodov>(zx::kGameImageName, "SoftBodyScene",
                                                           "SoftBodyPoint2D");
}
zx::ScriptImageRegistration s_SoftBody2DScripts(zx::kGameImageName, &RegisterSoftBody2DScripts);

class SoftBody2DSceneTest : public LevelRunFixture
{
protected:
    SoftBody2DSceneTest() : LevelRunFixture("SoftBody2D") {}

    void SetUp() override
    {
        LevelRunFixture::SetUp();
        Log() = SceneLog();
    }

    void WatchLevelPass() override
    {
        Velto::GameObject* quavel = FindGameObject("Quavel");
        if (quavel == nullptr)
            return;
        if (m_PassesInLevel == 1)
        {
            ScriptHandleOf(*quavel)->AddComponent<SoftBody2D>();
            for (int i = 0; i < kSoftBodyRingCount; ++i)
                if (Velto::GameObject* point = FindGameObject("Point" + std::to_string(i)))
                    ScriptHandleOf(*point)->AddComponent<SoftBodyPoint2D>();
        }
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

    // Two springs per ring point, made through the script API; the soft body's layer collides with
    // itself and the default layer.
    EXPECT_EQ(2 * kSoftBodyRingCount, Log().springs);
    EXPECT_FALSE(Log().ignoresItself);
    EXPECT_FALSE(Log().ignoresDefault);

    EXPECT_TRUE(m_AllFinite);
    // The ring's lowest points land on the platform, never on the floor below it.
    int platformEnters = 0;
    for (const std::string& enter : Log().collisionEnters)
    {
        platformEnters += enter.find(":Platform") != std::string::npos;
        EXPECT_EQ(std::string::npos, enter.find(":Floor")) << enter;
    }
    EXPECT_GT(platformEnters, 0);
    EXPECT_GT(Log().groundedAtStep, 0);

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
