// The spring: thresholds, snapping and notifying, redirection, long and short frames, and stopping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/WidgetKit/KitEventScripts.h"
#include "Tests/WidgetKit/KitFixture.h"
#include "WidgetKit/Tweens/SpringPosition.h"
#include "WidgetKit/Tweens/UITweener.h"

namespace
{
using kit::SpringPosition;
using kit::UITweener;
using kittest::Calls;

// Each arrival appends one entry to the shared call list, so a test that compares the whole list
// also catches a second notification.
void NoteSpringFinish() { Calls().push_back("arrived"); }

class SpringPositionTest : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        kittest::RegisterKitEventScripts();
        // The list is shared between tests, so entries left by an earlier one would break the
        // exact comparisons below.
        Calls().clear();
        UITweener::Clock().active = true;
    }
    // Plays one frame by hand. A disabled spring gets no Update, so calls made after it has
    // arrived or been stopped leave it as it is.
    static void Advance(const zx::Ref<SpringPosition>& spring, float seconds)
    {
        UITweener::TestClock& clock = UITweener::Clock();
        // Both times get the same value, so the step doesn't depend on which of them the spring
        // reads.
        clock.deltaTime = clock.unscaledDeltaTime = seconds;
        if (spring->get_enabled())
            spring->Update();
    }
    // Begin starts the spring and the listener is bound afterwards, which is early enough because
    // nothing moves or finishes until the first Advance.
    static zx::Ref<SpringPosition> Spring(zx::Ref<api::GameObject> go, api::Vector3 to, float strength)
    {
        zx::Ref<SpringPosition> sp = SpringPosition::Begin(go, to, strength);
        sp->onFinished = SpringPosition::OnFinished::Bind<&NoteSpringFinish>();
        return sp;
    }
};

TEST_F(SpringPositionTest, StartedAtItsTargetSnapsAtOnce)
{
    zx::Ref<api::GameObject> go = NewObject("Spring");
    go->get_transform()->set_localPosition(api::Vector3(5.0f, 0.0f, 0.0f));
    zx::Ref<SpringPosition> sp = Spring(go, api::Vector3(5.0f, 0.0f, 0.0f), 10.0f);
    Advance(sp, 0.016f);
    EXPECT_FALSE(sp->get_enabled());
    EXPECT_EQ((std::vector<std::string>{"arrived"}), Calls());
}

TEST_F(SpringPositionTest, ThresholdsFollowTheSpace)
{
    for (bool world : {true, false})
    {
        zx::Ref<api::GameObject> go = NewObject("Spring");
        zx::Ref<SpringPosition> sp = Spring(go, api::Vector3(100.0f, 0.0f, 0.0f), 10.0f);
        // Set before the first Advance, because the threshold is worked out in the first update.
        // Over a distance of 100 it is 10 in world space and 0.1 in local space.
        sp->worldSpace = world;
        Advance(sp, 0.016f);
        EXPECT_NEAR(world ? 10.0f : 0.1f, sp->GetThreshold(), 1e-5f);

        // Redirected while running, it keeps the threshold it has.
        SpringPosition::Begin(go, api::Vector3(300.0f, 0.0f, 0.0f), 10.0f);
        // About 285 units remain here, so a threshold worked out afresh would no longer match the
        // one from the first 100.
        Advance(sp, 0.016f);
        EXPECT_NEAR(world ? 10.0f : 0.1f, sp->GetThreshold(), 1e-5f);
    }
}

TEST_F(SpringPositionTest, FrameLengthsTable)
{
    struct Case
    {
        float strength, frame;
        float expectedX; // from 0 toward 100
        bool arrived;
    };
    const Case cases[] = {
        {1.0f, 3.0f, 0.0f, false},       // a frame over a second moves as far as one second
        {1000.0f, 0.0005f, 100.0f, true}, // a whole millisecond step reaches the target
        {1000.0f, 0.0004f, 0.0f, false},  // shorter than half a millisecond: no movement
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frame);
        Calls().clear();
        zx::Ref<SpringPosition> sp = Spring(NewObject("Spring"), api::Vector3(100.0f, 0.0f, 0.0f), c.strength);
        Advance(sp, c.frame);
        float expected = c.expectedX;
        // The 0 in the long frame's row is only a placeholder: the expected position comes from a
        // second spring given exactly one second.
        if (c.frame > 1.0f)
        {
            zx::Ref<SpringPosition> second = Spring(NewObject("Second"), api::Vector3(100.0f, 0.0f, 0.0f), c.strength);
            Advance(second, 1.0f);
            expected = second->get_transform()->get_localPosition().x;
            // At strength 1 a second leaves about 1/e of the gap, 36.8 of 100, hence 63.2.
            EXPECT_NEAR(63.2f, expected, 0.1f);
        }
        EXPECT_FLOAT_EQ(expected, sp->get_transform()->get_localPosition().x);
        EXPECT_EQ(c.arrived, !sp->get_enabled());
    }
}

TEST_F(SpringPositionTest, DisablingStopsWithoutNotifying)
{
    zx::Ref<SpringPosition> sp = Spring(NewObject("Spring"), api::Vector3(100.0f, 0.0f, 0.0f), 10.0f);
    // At strength 10 this covers about 15 of the 100 units, so the spring is stopped well short of
    // its target.
    Advance(sp, 0.016f);
    const float x = sp->get_transform()->get_localPosition().x;
    EXPECT_GT(x, 0.0f);
    sp->set_enabled(false);
    Advance(sp, 0.016f);
    EXPECT_FLOAT_EQ(x, sp->get_transform()->get_localPosition().x);
    EXPECT_TRUE(Calls().empty());
}
} // namespace
