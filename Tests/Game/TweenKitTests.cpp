// The tween kit: eased moves reach their ends, shakes decay and restore the original, a new tween of a
// running kind replaces it, and everything runs in scaled game time.
#include "Tests/Game/PlayFixture.h"

#include <cmath>

#include "Game/Kits/iTween.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"

namespace
{
using game::iTween;

class TweenKitTest : public PlayFixture
{
protected:
    Ref<api::GameObject> Target()
    {
        Ref<api::GameObject> go = NewObject("Target", Vector3(1, 2, 3));
        go->SetActive(true);
        return go;
    }
    static void ExpectNear(Vector3 expected, Vector3 actual, float tolerance = 1e-4f)
    {
        EXPECT_NEAR(expected.x, actual.x, tolerance);
        EXPECT_NEAR(expected.y, actual.y, tolerance);
        EXPECT_NEAR(expected.z, actual.z, tolerance);
    }
};

TEST_F(TweenKitTest, MovesEaseOutAndEndOnTheirTargets)
{
    struct Case
    {
        const char* what;
        void (*launch)(Ref<api::GameObject>, Vector3, float);
        Vector3 (*read)(api::Transform&);
        Vector3 to;
    } cases[] = {
        {"MoveTo", &iTween::MoveTo, [](api::Transform& t) { return t.get_position(); }, Vector3(5, 2, -1)},
        {"ScaleTo", &iTween::ScaleTo, [](api::Transform& t) { return t.get_localScale(); }, Vector3(3, 3, 0.5f)},
        {"RotateTo", &iTween::RotateTo, [](api::Transform& t) { return t.get_eulerAngles(); }, Vector3(0, 90, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Ref<api::GameObject> go = Target();
        api::Transform& t = *go->get_transform();
        const Vector3 from = c.read(t);
        c.launch(go, c.to, 1.0f);
        RunFrames(2); // half the time
        const Vector3 half = c.read(t);
        // Eased out: more than half the way at half the time.
        const float along = (half - from).get_magnitude() / (c.to - from).get_magnitude();
        EXPECT_NEAR(0.75f, along, 1e-3f);
        RunFrames(2);
        ExpectNear(c.to, c.read(t), 1e-3f);
        EXPECT_EQ(0, go->GetComponent<iTween>()->get_count());
    }
}

// A rotation turns the short way round; half a turn exactly goes the way its sign says.
TEST_F(TweenKitTest, RotationsTurnTheShortWayAndHalfATurnTheWayItsSignSays)
{
    struct Case
    {
        float to, halfway; // degrees about y; halfway eased out: three quarters of the turn
    } cases[] = {{90, 67.5f}, {180, 135}, {270, -67.5f}, {-180, -135}, {-90, -67.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.to);
        Ref<api::GameObject> go = Target();
        api::Transform& t = *go->get_transform();
        iTween::RotateTo(go, Vector3(0, c.to, 0), 1.0f);
        RunFrames(2);
        const float rad = c.halfway * 3.14159265f / 180.0f;
        ExpectNear(Vector3(std::sin(rad), 0, std::cos(rad)), t.get_forward(), 2e-3f);
    }
}

TEST_F(TweenKitTest, ShakesDecayAndRestoreAndANewOneKeepsTheFirstOriginal)
{
    Ref<api::GameObject> go = Target();
    api::Transform& t = *go->get_transform();
    iTween::ShakeScale(go, Vector3(0.5f, 0.5f, 0.5f), 1.0f);
    RunFrames(1);
    const Vector3 shaken = t.get_localScale();
    EXPECT_LE(std::fabs(shaken.x - 1.0f), 0.5f * 0.75f);
    // A second shake while the first runs: one tween, settling on the scale before the first.
    iTween::ShakeScale(go, Vector3(0.5f, 0.5f, 0.5f), 0.5f);
    EXPECT_EQ(1, go->GetComponent<iTween>()->get_count());
    RunFrames(2);
    EXPECT_EQ(Vector3(1, 1, 1), t.get_localScale());
    EXPECT_EQ(0, go->GetComponent<iTween>()->get_count());

    // A rotation shake and a scale shake run side by side.
    iTween::ShakeRotation(go, Vector3(0, 10, 0), 0.5f);
    iTween::ShakeScale(go, Vector3(0.1f, 0.1f, 0.1f), 0.5f);
    EXPECT_EQ(2, go->GetComponent<iTween>()->get_count());
    RunFrames(2);
    ExpectNear(Vector3(0, 0, 0), t.get_localEulerAngles());
    EXPECT_EQ(Vector3(1, 1, 1), t.get_localScale());
}

TEST_F(TweenKitTest, TweensRunInScaledTime)
{
    Ref<api::GameObject> go = Target();
    api::Time::set_timeScale(0.5f);
    iTween::MoveTo(go, Vector3(1, 6, 3), 0.5f);
    RunFrames(2); // 0.5 s of real time, 0.25 s of game time
    EXPECT_NEAR(2 + 4 * 0.75f, go->get_transform()->get_position().y, 1e-4f);
    RunFrames(2);
    EXPECT_FLOAT_EQ(6.0f, go->get_transform()->get_position().y);
    api::Time::set_timeScale(1.0f);
    // Paused time holds a tween where it is.
    iTween::MoveTo(go, Vector3(1, 0, 3), 0.5f);
    api::Time::set_timeScale(0.0f);
    RunFrames(3);
    EXPECT_FLOAT_EQ(6.0f, go->get_transform()->get_position().y);
    api::Time::set_timeScale(1.0f);
}
} // namespace
