// The platform movements in the play scene over quarter-second frames: the linear piece's target, its
// exact landing, the rise (kept or dropped), pausing after arrival, and the angular piece's turn.
#include "Tests/Game/PlayFixture.h"

#include <cmath>

#include "Game/Generator.h"
#include "Game/Play/PlatformMoves.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"

namespace
{
using game::AngularMove;
using game::LinearMove;

// Builds platform pieces inside the full play scene and steps them frame by frame. Each test makes
// its pieces with Linear() or Angular(), which configure them before activation, then advances
// time with RunFrames() or RunUntilClosed() and reads the public state back. SetUp() has to come
// first, because Linear() writes to m_Generator and hands over m_Hazard. A frame lasts a quarter
// of a second, so a speed of 2 gives steps of 0.5.
class PlatformMoveTest : public PlayFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the scene objects need its managers and its freshly
        // reset statics.
        PlayFixture::SetUp();
        MakeScene();
        // The generator only lends its start point; it never starts.
        m_Generator = Script<game::Generator>(NewObject("Generator"), "Generator");
        // Set after the base SetUp(), which resets the game's statics.
        game::Generator::This = m_Generator;
        RunFrames(1);
    }
    void TearDown() override
    {
        // Released before the base fixture takes down the world this object lives in.
        m_Generator = nullptr;
        PlayFixture::TearDown();
    }
    // A linear piece at `position`, placed by the generator with its start point at `start`.
    Ref<LinearMove> Linear(Vector3 position, Vector3 start, const std::function<void(LinearMove&)>& configure = nullptr)
    {
        // The object stays inactive until every component and field is in place, so the piece
        // wakes fully configured.
        Ref<api::GameObject> go = NewObject("Slider", position);
        go->AddComponent<api::BoxCollider>();
        Ref<api::Rigidbody> body = go->AddComponent<api::Rigidbody>();
        body->set_useGravity(false);
        Ref<LinearMove> piece = Script<LinearMove>(go, "LinearMove");
        // The kept-rise test reads the hazard's speedMultiplier to see what the piece passes on.
        piece->death = m_Hazard;
        if (configure)
            configure(*piece);
        // Both start points get the same value before OnPositionChanged(), so the target can't
        // depend on which of the two is read.
        m_Generator->startPoint = start;
        piece->startPoint = start;
        piece->OnPositionChanged();
        go->SetActive(true);
        return piece;
    }
    Ref<AngularMove> Angular(const std::function<void(AngularMove&)>& configure = nullptr)
    {
        Ref<api::GameObject> go = NewObject("Flap", Vector3(1, 2, 0));
        Ref<AngularMove> piece = Script<AngularMove>(go, "AngularMove");
        if (configure)
            configure(*piece);
        go->SetActive(true);
        return piece;
    }
    static Vector3 At(const Ref<LinearMove>& piece) { return piece->get_transform()->get_position(); }
    static Ref<api::Rigidbody> Body(const Ref<LinearMove>& piece) { return piece->GetComponent<api::Rigidbody>(); }
    static float Angle(const Ref<AngularMove>& piece) { return piece->get_transform()->get_rotation().get_eulerAngles().z; }
    // Runs frames until the piece has arrived, at most `limit`.
    template <class T> int RunUntilClosed(const Ref<T>& piece, int limit = 40)
    {
        // Returns 0 for a piece that has already arrived and `limit` for one that never does. It
        // doesn't fail by itself, so callers must check the state afterwards. The default of 40
        // frames covers ten seconds.
        int frames = 0;
        while (!piece->hasClosed && frames < limit)
        {
            RunFrames(1);
            ++frames;
        }
        return frames;
    }

    Ref<game::Generator> m_Generator;
};

TEST_F(PlatformMoveTest, TheTargetColumnLiesOnTheSideTheDirectionsSignNames)
{
    // A direction of zero or more puts the target at start minus distance, 1.5 - 3 = -1.5, and a
    // negative one at start plus distance, 1.5 + 3 = 4.5. Only the sign matters: 5 gives the same
    // column as 1. With no distance the target is the start column itself.
    struct Case
    {
        float direction;
        float distance;
        float targetX;
    } cases[] = {{1.0f, 3.0f, -1.5f}, {5.0f, 3.0f, -1.5f}, {0.0f, 3.0f, -1.5f}, {-1.0f, 3.0f, 4.5f}, {-1.0f, 0.0f, 1.5f},
                 {0.0f, 0.0f, 1.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.direction << " " << c.distance);
        Ref<LinearMove> piece = Linear(Vector3(6, 2, 0), Vector3(1.5f, 2, 0), [&](LinearMove& m) {
            m.direction = c.direction;
            m.distance = c.distance;
        });
        EXPECT_FLOAT_EQ(c.targetX, piece->targetPoint.x);
        EXPECT_FLOAT_EQ(2.0f, piece->targetPoint.y);
        // Measured from where the piece was placed, not from the start point: 6 - (-1.5) = 7.5 in
        // the first case.
        EXPECT_FLOAT_EQ(std::fabs(6.0f - c.targetX), piece->initialDistance);
    }
}

TEST_F(PlatformMoveTest, ALinearPieceLandsExactlyOnItsTargetWithoutOvershooting)
{
    // 0.5 units a step at speed 2; the third step would overshoot by 0.4.
    Ref<LinearMove> piece = Linear(Vector3(1.1f, 2, 0), Vector3(0, 2, 0), [](LinearMove& m) { m.doneDistane = 0.0f; });
    EXPECT_TRUE(piece->allowSplash);
    RunFrames(2);
    // Two steps lead from 1.1 through 0.6 to 0.1. With doneDistane at zero even this small gap
    // keeps hasDone false, so done and closed come together on the third frame.
    EXPECT_NEAR(0.1f, At(piece).x, 1e-4f);
    EXPECT_FALSE(piece->hasClosed);
    EXPECT_FALSE(piece->hasDone);
    RunFrames(1);
    EXPECT_TRUE(piece->hasClosed);
    EXPECT_TRUE(piece->hasDone);
    EXPECT_NEAR(0.0f, At(piece).x, 1e-4f);
    // Further frames must neither push the piece past its column nor let it sink.
    RunFrames(3);
    EXPECT_NEAR(0.0f, At(piece).x, 1e-4f);
    EXPECT_NEAR(2.0f, At(piece).y, 1e-4f);
}

TEST_F(PlatformMoveTest, ADelayedPieceWaitsAndSpeedGrowsOnlyPastTheAccelerationFraction)
{
    Ref<LinearMove> piece = Linear(Vector3(10, 2, 0), Vector3(0, 2, 0), [](LinearMove& m) {
        m.delay = 0.5f;
        m.acceleration = 4.0f;
        m.accelerationDistance = 0.1f;
    });
    // Half a second of waiting: two frames.
    RunFrames(2);
    EXPECT_FLOAT_EQ(10.0f, At(piece).x);
    int frames = 0;
    // Allows up to four more frames for the first step to show, so the test doesn't depend on the
    // exact frame in which the delay runs out.
    while (At(piece).x > 9.99f && frames++ < 4)
        RunFrames(1);
    ASSERT_NEAR(9.5f, At(piece).x, 1e-4f);
    EXPECT_FLOAT_EQ(2.0f, piece->currentSpeed);
    // The second step starts 5% of the way in: no gain yet.
    RunFrames(1);
    EXPECT_NEAR(9.0f, At(piece).x, 1e-4f);
    EXPECT_FLOAT_EQ(2.0f, piece->currentSpeed);
    // From 10% on the speed grows by 1 a step.
    RunFrames(1);
    // This step still covers 0.5, so it used the old speed of 2. The gain, 4 x 0.25 = 1, is
    // applied for the next step.
    EXPECT_NEAR(8.5f, At(piece).x, 1e-4f);
    EXPECT_FLOAT_EQ(3.0f, piece->currentSpeed);
}

TEST_F(PlatformMoveTest, ARiseClearedByTheGeneratorArrivesDoneWithoutRising)
{
    Ref<LinearMove> piece = Linear(Vector3(1, 2, 0), Vector3(0, 2, 0), [](LinearMove& m) {
        m.moveUpDistance = 3.0f;
        m.delayToNextWhenMoveUp = 1.5f;
    });
    // Changed after activation but before the first frame. The delayToNext of 0 below shows that
    // the rise's delay is not taken over at activation.
    piece->moveUpDistance = -1.0f; // as the generator drops it
    RunUntilClosed(piece);
    RunFrames(2);
    EXPECT_TRUE(piece->hasDone);
    EXPECT_TRUE(piece->allowSplash);
    EXPECT_NEAR(2.0f, At(piece).y, 1e-4f);
    EXPECT_FLOAT_EQ(0.0f, piece->delayToNext);
    EXPECT_EQ(api::RigidbodyConstraints::None, Body(piece)->get_constraints());
}

TEST_F(PlatformMoveTest, AKeptRiseLiftsThePieceWithNoSplashUntilItIsDone)
{
    m_Hazard->speedMultiplier = 1.0f;
    Ref<LinearMove> piece = Linear(Vector3(1, 2, 0), Vector3(0, 2, 0), [](LinearMove& m) {
        m.moveUpDistance = 3.0f;
        m.upSpeed = 4.0f;
        m.deathSpeedWhenUp = 2.5f;
        m.normalizedDoneDistance = 0.2f;
        m.allowNormalizedDoneDistance = true;
        m.delayToNextWhenMoveUp = 1.5f;
        m.heightToNextWhenMoveUp = 0.75f;
    });
    // One frame is enough for the piece to take over the rise's delay and height, and to raise its
    // done fraction to 1 in spite of the 0.2 configured above.
    RunFrames(1);
    EXPECT_FLOAT_EQ(1.5f, piece->delayToNext);
    EXPECT_FLOAT_EQ(0.75f, piece->heightToNext);
    EXPECT_FLOAT_EQ(1.0f, piece->minNormalizedDoneDistance);
    RunUntilClosed(piece);
    // Arrived at the column: the rise begins, nothing counts as done yet.
    EXPECT_FALSE(piece->hasDone);
    EXPECT_FALSE(piece->allowSplash);
    // The distance is used up on arrival: it moves into the target, 2 + 3 = 5, and the field drops
    // to -1.
    EXPECT_FLOAT_EQ(-1.0f, piece->moveUpDistance);
    EXPECT_FLOAT_EQ(2.5f, m_Hazard->speedMultiplier);
    EXPECT_NEAR(5.0f, piece->targetPoint.y, 1e-4f);

    RunFrames(1);
    EXPECT_GT(At(piece).y, 2.5f);
    EXPECT_EQ(static_cast<api::RigidbodyConstraints>(122), Body(piece)->get_constraints());
    // The tolerance is just over one frame of rise, 4 x 0.25 = 1, so the camera's target may be a
    // step apart from the piece.
    EXPECT_NEAR(At(piece).y - 1.0f + 2.0f, m_Camera->target.y, 1.01f);
    // The quavel landing on the rising piece marks it but makes no splash.
    const int splashes = playtest::Spawned()["splash"];
    // Contact() takes its collider from m_Ground, so this makes the piece the thing that was hit.
    m_Ground = piece;
    m_Avatar->OnQuavelCollisionEnter(Contact(Vector3(0, 1, 0), Vector3(0, 5, 0)));
    EXPECT_TRUE(piece->touched);
    RunFrames(1);
    EXPECT_EQ(splashes, playtest::Spawned()["splash"]);
    EXPECT_FALSE(piece->hasDone);

    // A rise of 3 at one unit a frame needs about three frames; the bound of eight ends the loop
    // if the piece never finishes.
    for (int i = 0; i < 8 && !piece->hasDone; ++i)
        RunFrames(1);
    EXPECT_TRUE(piece->hasDone);
    EXPECT_TRUE(piece->allowSplash);
    RunFrames(2);
    EXPECT_NEAR(5.0f, At(piece).y, 0.05f);
    EXPECT_NEAR(0.0f, At(piece).x, 1e-4f);
}

TEST_F(PlatformMoveTest, PausingStopsAnArrivedLinearPieceButNotOneUnderWay)
{
    Ref<LinearMove> arrived = Linear(Vector3(0.5f, 2, 0), Vector3(0, 2, 0));
    Ref<LinearMove> moving = Linear(Vector3(10, 4, 0), Vector3(0, 4, 0));
    RunUntilClosed(arrived);
    // The rest of the test means nothing unless one piece has arrived and the other hasn't.
    ASSERT_FALSE(moving->hasClosed);
    m_Screen->paused = true;
    // Without the stop, this velocity would carry the piece 0.75 units in the next frame.
    Body(arrived)->set_velocity(Vector3(3, 0, 0));
    const float movingX = At(moving).x;
    RunFrames(1);
    EXPECT_EQ(Vector3(0, 0, 0), Body(arrived)->get_velocity());
    EXPECT_NEAR(0.0f, At(arrived).x, 1e-4f);
    // A full step is 0.5, so a margin of 0.4 proves the piece moved on at normal pace during the
    // pause.
    EXPECT_LT(At(moving).x, movingX - 0.4f);
}

TEST_F(PlatformMoveTest, AnAngularPieceTurnsToItsAngleAndFreezesWhenPausedAfterArrival)
{
    // 90 degrees a second: 22.5 a frame, the fourth frame lands on 90.
    Ref<AngularMove> flap = Angular([](AngularMove& m) {
        m.speed = 90.0f;
        m.targetAngle = 90.0f;
        m.doneAngle = 0.0f;
    });
    Ref<AngularMove> slow = Angular([](AngularMove& m) {
        m.speed = 10.0f;
        m.targetAngle = 80.0f;
    });
    RunFrames(1);
    EXPECT_NEAR(22.5f, Angle(flap), 1e-3f);
    EXPECT_FALSE(flap->hasDone);
    RunUntilClosed(flap);
    EXPECT_TRUE(flap->hasDone);
    EXPECT_NEAR(90.0f, Angle(flap), 1e-3f);
    // The piece turns in place; its position must stay where Angular() put it.
    EXPECT_EQ(Vector3(1, 2, 0), flap->get_transform()->get_localPosition());

    m_Screen->paused = true;
    // A new target gives the arrived piece somewhere to go, so standing still shows that the pause
    // holds it. Once the pause ends it turns back by one frame: 90 - 22.5 = 67.5.
    flap->targetAngle = 0.0f;
    const float slowAngle = Angle(slow);
    RunFrames(2);
    EXPECT_NEAR(90.0f, Angle(flap), 1e-3f);
    // Still far from its 80 degrees, the slow piece keeps turning through the pause: 10 x 0.25 x 2
    // = 5.
    EXPECT_NEAR(slowAngle + 5.0f, Angle(slow), 1e-3f);
    m_Screen->paused = false;
    RunFrames(1);
    EXPECT_NEAR(67.5f, Angle(flap), 1e-3f);
}

TEST_F(PlatformMoveTest, AnAngularPieceCountsAsDoneWithinItsDoneAngleOrPastItsDoneFraction)
{
    Ref<AngularMove> byAngle = Angular([](AngularMove& m) {
        m.speed = 40.0f;
        m.targetAngle = 40.0f;
        m.doneAngle = 25.0f;
    });
    Ref<AngularMove> byFraction = Angular([](AngularMove& m) {
        m.speed = 40.0f;
        m.targetAngle = 40.0f;
        m.doneAngle = 0.0f;
        m.allowNormalizedDoneDistance = true;
        m.normalizedDoneDistance = 0.2f;
    });
    // After one frame 30 degrees remain: neither test passes yet.
    RunFrames(1);
    EXPECT_FALSE(byAngle->hasDone);
    EXPECT_FALSE(byFraction->hasDone);
    // 20 remain: within 25 degrees, and half the turn covered.
    RunFrames(1);
    // Twenty degrees remain after this frame, yet the flag is expected only after the next one: it
    // follows the angle by a frame.
    EXPECT_FALSE(byAngle->hasDone);
    RunFrames(1);
    EXPECT_TRUE(byAngle->hasDone);
    EXPECT_TRUE(byFraction->hasDone);
    // Three frames cover 30 of the 40 degrees, so the piece is done while still on its way.
    EXPECT_FALSE(byAngle->hasClosed);
}

} // namespace
