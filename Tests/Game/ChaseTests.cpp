// The camera rig's follow, the rising hazard's climb and the start platform's head-start rise, in the
// play scene over quarter-second frames.
#include "Tests/Game/PlayFixture.h"

#include "Game/Kits/iTween.h"
#include "Game/Play/Scores.h"
#include "Game/Play/StartPlatform.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Runtime/Input/QuitRequest.h"

namespace
{
using game::CameraCtrl;
using game::DeathSomething;

// Each test starts from a built scene that has already run one frame. The helpers mix two spaces:
// the rig and the avatar are read in local position, the hazard in world position.
class ChaseTest : public PlayFixture
{
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        MakeScene();
        RunFrames(1);
    }
    float RigY() { return m_Camera->get_transform()->get_localPosition().y; }
    float HazardY() { return m_Hazard->get_transform()->get_position().y; }
    void PlaceHazard(float y) { m_Hazard->get_transform()->set_position(Vector3(0, y, 0)); }
    float AvatarY() { return m_Avatar->get_transform()->get_localPosition().y; }
};

TEST_F(ChaseTest, MoveUpOnlyRaisesMoveToSetsAndDeathFreezesBoth)
{
    const float start = m_Camera->target.y;
    // MoveUp takes only a higher target: start + 2 is kept when start + 1 follows. MoveTo sets
    // whatever it is given, so start - 1 lowers it.
    CameraCtrl::MoveUp(Vector3(0, start + 2, 0));
    EXPECT_EQ(start + 2, m_Camera->target.y);
    CameraCtrl::MoveUp(Vector3(0, start + 1, 0));
    EXPECT_EQ(start + 2, m_Camera->target.y);
    CameraCtrl::MoveTo(Vector3(0, start - 1, 0));
    EXPECT_EQ(start - 1, m_Camera->target.y);

    m_Avatar->Kill();
    // The death aims the rig 10 above the avatar's local height at once, before a frame runs.
    const float deathTarget = AvatarY() + 10.0f;
    EXPECT_FLOAT_EQ(deathTarget, m_Camera->target.y);
    // One call asks for more height and the other for less, so neither direction gets through
    // after the death.
    CameraCtrl::MoveUp(Vector3(0, deathTarget + 5, 0));
    CameraCtrl::MoveTo(Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(deathTarget, m_Camera->target.y);
    // The rig shakes in rotation and settles back.
    RunFrames(1);
    // The shake is a single tween, present after one quarter-second frame and gone by the fourth.
    EXPECT_EQ(1, m_Camera->GetComponent<game::iTween>()->get_count());
    RunFrames(3);
    EXPECT_EQ(0, m_Camera->GetComponent<game::iTween>()->get_count());
}

TEST_F(ChaseTest, TheRigStopsAboveTheQuavelButNeverSinks)
{
    // A blend of 4 per second covers the whole way in a quarter-second frame.
    m_Camera->blendSpeed = 4.0f;
    m_Camera->maxOffsetFromAvatar = 3.0f;
    m_Camera->offset = 1.5f;
    const float avatar = AvatarY();
    // A target of 50 lies far beyond the limit, so the limit decides where the rig stops: avatar +
    // 3, plus the offset of 1.5.
    CameraCtrl::MoveUp(Vector3(0, 50, 0));
    RunFrames(1);
    EXPECT_FLOAT_EQ(avatar + 3.0f + 1.5f, RigY());
    EXPECT_FLOAT_EQ(RigY(), m_Camera->maxHeight);
    // A smaller limit would lower it; the highest point reached holds.
    m_Camera->maxOffsetFromAvatar = 1.0f;
    RunFrames(1);
    // The new limit alone would give avatar + 1 + 1.5 = avatar + 2.5, but maxHeight still holds
    // avatar + 4.5.
    EXPECT_FLOAT_EQ(avatar + 4.5f, RigY());
}

TEST_F(ChaseTest, TheHazardClimbsByTheRoomUnderTheCamera)
{
    // Equal bounds fix the speed at 2 whatever the distance to the target, so a full frame's climb
    // is 2 * 0.25 = 0.5 and only the room below the camera can reduce it.
    m_Hazard->minSpeed = m_Hazard->maxSpeed = 2.0f;
    DeathSomething::This->SetTarget(Vector3(0, 100, 0));
    const float cameraY = RigY();
    struct Case
    {
        float below;
        // The climb is nothing up to 1.5 below the camera and full from 2.5. At 2.0, halfway
        // between, it is half: 0.25.
        float climb;
    } cases[] = {{1.0f, 0.0f}, {1.5f, 0.0f}, {2.0f, 0.25f}, {2.5f, 0.5f}, {6.0f, 0.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.below);
        // The hazard is placed anew for each case, so an earlier climb does not add to the next.
        PlaceHazard(cameraY - c.below);
        RunFrames(1);
        EXPECT_NEAR(c.climb, HazardY() - (cameraY - c.below), 1e-5f);
    }
}

TEST_F(ChaseTest, TheHazardsSpeedFollowsTheTargetsHeightAboveIt)
{
    m_Hazard->minDistance = 1.0f;
    m_Hazard->maxDistance = 3.0f;
    m_Hazard->minSpeed = 1.0f;
    m_Hazard->maxSpeed = 5.0f;
    m_Hazard->speedMultiplier = 2.0f;
    const float from = -10.0f;
    struct Case
    {
        float above;
        // Speed runs linearly from minSpeed at minDistance to maxSpeed at maxDistance and is held
        // at the ends: 2.0 above is halfway, so 1 + 0.5 * (5 - 1) = 3.
        float speed;
    } cases[] = {{0.5f, 1.0f}, {1.0f, 1.0f}, {2.0f, 3.0f}, {3.0f, 5.0f}, {8.0f, 5.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.above);
        PlaceHazard(from);
        // SetTarget ignores lower targets, so the field is written directly. From -100 even the
        // first case's target of -9.5 counts as a rise.
        m_Hazard->activeTarget = Vector3(0, -100, 0);
        m_Hazard->SetTarget(Vector3(0, from + c.above, 0));
        m_Hazard->SetTarget(Vector3(0, from, 0)); // lower: ignored
        RunFrames(1);
        EXPECT_FLOAT_EQ(c.speed, m_Hazard->actualSpeed);
        // The multiplier scales the movement but not actualSpeed: a speed of 3 climbs 3 * 2 * 0.25
        // = 1.5.
        EXPECT_FLOAT_EQ(from + c.speed * 2.0f * 0.25f, HazardY());
    }
}

TEST_F(ChaseTest, AHeadStartChasesTheQuavelBeforeTheGameRuns)
{
    m_Screen->started = false;
    m_Hazard->minDistance = 0.0f;
    m_Hazard->maxDistance = 10.0f;
    m_Hazard->maxSpeed = 10.0f;
    PlaceHazard(-5.0f);
    RunFrames(1);
    EXPECT_EQ(-5.0f, HazardY()) << "moved while the game waits";
    DeathSomething::HeadStart(true);
    // The hazard stands at -5, so adding 5 to the avatar's height gives the distance between them.
    const float gap = m_Avatar->get_transform()->get_position().y + 5.0f;
    RunFrames(1);
    // With minDistance 0 the speed grows in proportion to the gap. A gap of 6 gives speed 6 and a
    // climb of 6 * 1.8 * 0.25 = 2.7.
    EXPECT_FLOAT_EQ(-5.0f + (10.0f * gap / 10.0f) * 1.8f * 0.25f, HazardY());

    // The camera follows the quavel directly in head-start mode, not below its highest point.
    CameraCtrl::HeadStart(true);
    m_Camera->headUpBlendSpeed = 4.0f;
    RunFrames(1);
    EXPECT_FLOAT_EQ(m_Camera->maxHeight, RigY());
}

TEST_F(ChaseTest, AfterTheDeathTheHazardCoastsToAStop)
{
    m_Hazard->minSpeed = m_Hazard->maxSpeed = 4.0f;
    m_Hazard->slowdownSpeed = 2.0f;
    m_Hazard->SetTarget(Vector3(0, 100, 0));
    // This frame gets the hazard moving before the death, so there is a speed to coast from.
    RunFrames(1);
    m_Avatar->Kill();
    EXPECT_TRUE(m_Hazard->avatarIsDead);
    // A slowdown of 2 per second takes half the speed in each quarter-second frame: 4 drops to 2,
    // which climbs 0.5, then to 0. The last entry checks that it stays at rest.
    const float climbs[] = {0.5f, 0.0f, 0.0f};
    for (float climb : climbs)
    {
        const float before = HazardY();
        RunFrames(1);
        EXPECT_FLOAT_EQ(before + climb, HazardY());
    }
}

TEST_F(ChaseTest, ReleasingTheBackKeyQuits)
{
    const int escape = 27;
    m_Input->SetKeyState(escape, true);
    m_Camera->Update();
    EXPECT_FALSE(GetQuitRequested()) << "quit on the press";
    m_Input->SetKeyState(escape, false);
    m_Camera->Update();
    EXPECT_TRUE(GetQuitRequested());
    // The request is held outside the fixture, so it is cleared here before other tests run.
    SetQuitRequested(false);
}

TEST_F(ChaseTest, SubscribersLeaveTheDeathEventWhenDestroyed)
{
    ASSERT_TRUE(game::Avatar::onDeath);
    // The two subscribers are the camera and the hazard; destroying both leaves the event empty,
    // which tests as false.
    EXPECT_EQ(2, game::Avatar::onDeath->GetInvocationCount());
    api::Object::DestroyImmediate(m_Camera->get_gameObject());
    api::Object::DestroyImmediate(m_Hazard->get_gameObject());
    EXPECT_FALSE(game::Avatar::onDeath);
}

class StartPlatformTest : public PlayFixture
{
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        MakeGameState();
        MakeShowroom();
        Ref<kit::UILabel> label = NewLabel("Score Label");
        Ref<api::GameObject> score = NewObject("Score");
        Ref<game::Scores> scores = Script<game::Scores>(score, "Scores");
        scores->label = label;
        // The object is activated only once its label is set, as the platform below is after its
        // fields and pivot.
        score->SetActive(true);
        // Gravity is global and the platform switches it off, so each test sets a known non-zero
        // value to see it vanish and return.
        api::Physics::set_gravity(Vector3(0, -9.81f, 0));
        Ref<api::GameObject> go = NewObject("StartPlatform", Vector3(0, -1, 0));
        go->AddComponent<api::MeshFilter>();
        go->AddComponent<api::MeshRenderer>();
        go->AddComponent<api::BoxCollider>();
        m_Platform = Script<game::StartPlatform>(go, "StartPlatform");
        m_Platform->moveUpTime = 0.5f;
        m_Platform->startSpeed = 1.0f;
        m_Platform->maxSpeed = 5.0f;
        m_Platform->speedOver = 1.0f;
        m_Platform->acceleration = 100.0f;
        m_Platform->points = 7;
        Ref<api::GameObject> pivot = NewObject("Pivot", Vector3(0, 2, 0));
        pivot->get_transform()->set_parent(go->get_transform());
        pivot->SetActive(true);
        m_Platform->pivot = pivot->get_transform();
        go->SetActive(true);
        RunFrames(1);
    }
    float PlatformY() { return m_Platform->get_transform()->get_position().y; }
    bool GravityOff() { return api::Physics::get_gravity() == Vector3(0, 0, 0); }

    Ref<game::StartPlatform> m_Platform;
};

TEST_F(StartPlatformTest, WithoutAHeadStartItNeverMoves)
{
    // Done is also the state before any head start, not just the end of one.
    EXPECT_TRUE(game::StartPlatform::get_hasDone());
    EXPECT_EQ(0, game::StartPlatform::get_ahead());
    RunFrames(8);
    EXPECT_EQ(-1.0f, PlatformY());
    EXPECT_FALSE(GravityOff());
    EXPECT_EQ(Vector3(0, 2, 0), game::StartPlatform::get_targetPos());
    EXPECT_TRUE(game::StartPlatform::get_collider());
}

TEST_F(StartPlatformTest, TwoHeadStartsRestartTheRiseCapTheSpeedAndCountOnce)
{
    struct Case
    {
        float speedOver;
        // The cap is startSpeed plus speedOver for each head start, held to maxSpeed: 1 + 2 * 1 =
        // 3, while 1 + 2 * 3 = 7 is cut to 5.
        float cap;
    } cases[] = {{1.0f, 3.0f}, {3.0f, 5.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.speedOver);
        m_Platform->speedOver = c.speedOver;
        game::StartPlatform::HeadStart();
        EXPECT_TRUE(GravityOff());
        RunFrames(1);
        game::StartPlatform::HeadStart();
        EXPECT_FALSE(game::StartPlatform::get_hasDone());
        EXPECT_EQ(2, game::StartPlatform::get_ahead());
        float fastest = 0.0f;
        int risingFrames = 0;
        // The limit of 40 frames ends the loop even if the platform never reports that it is done.
        for (int frame = 0; frame < 40 && !game::StartPlatform::get_hasDone(); ++frame)
        {
            const float before = PlatformY();
            // Read before the frame runs. A moveTime of exactly zero still counts as rising, so
            // 0.5 s lasts three frames: 0.5, 0.25 and 0.
            const bool wasRising = m_Platform->moveTime >= 0.0f;
            EXPECT_EQ(wasRising, GravityOff()) << "frame " << frame;
            RunFrames(1);
            fastest = std::max(fastest, (PlatformY() - before) / 0.25f);
            risingFrames += PlatformY() > before ? 1 : 0;
            // Two head starts at 7 points each must arrive as 14 in one step, so a score of 7
            // fails here.
            EXPECT_EQ(0, game::Scores::get_current() % 14);
        }
        EXPECT_TRUE(game::StartPlatform::get_hasDone());
        EXPECT_FALSE(GravityOff());
        EXPECT_FLOAT_EQ(c.cap, fastest);
        // The second purchase restarted the 0.5 s rise: three frames down to below zero.
        EXPECT_EQ(3, risingFrames);
        RunFrames(4);
        EXPECT_EQ(14, game::Scores::get_current()) << "counted once";
        // Ready for the next case: a new game's platform.
        game::Scores::This->actualScore = 0;
        // Both cases share one platform, so its points, count and speeds are put back before the
        // next pair of head starts.
        m_Platform->targetPoints = 0;
        m_Platform->count = 0;
        m_Platform->startSpeed = m_Platform->initialSpeed;
        m_Platform->speed = 0.0f;
    }
}
} // namespace
