// The avatar in a small scene: buffered jumps, the take-off, landings (piece marks, splashes and sounds),
// death by the hazard and the fall-off push. Contacts are handed to the avatar as a point forwards them.
#include "Tests/Game/PlayFixture.h"

#include <cmath>

#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using game::Avatar;

// Bound to Avatar::onDeath by the tests that count deaths, so the count rises once for each time
// the event fires, not once for each dead avatar.
void HearDeath() { ++playtest::DeathsHeard(); }

// The tests call the avatar's handlers directly, so game time stands still between two calls
// unless RunFrames comes in between. That is why a time stored by a handler can be compared with
// GameTime() for equality.
class AvatarTest : public PlayFixture
{
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        MakeScene();
        RunFrames(1); // every Start
    }
    // Reads only the current upward speed, so a past jump still counts until the points are
    // stopped. Call StandStill before the action whose jump is to be judged.
    bool Jumped() { return CentralVelocity().y > 0.0f; }
    // Stops every reference point and not just the central one, so no outer point keeps a speed
    // from an earlier jump.
    void StandStill()
    {
        for (Ref<game::ReferencePoint> point : *m_Avatar->mesh->get_ReferencePoints())
            point->get_Body3D()->set_velocity(Vector3(0, 0, 0));
    }
    ::AudioSource& AvatarSource() { return Native(m_Music->avatar); }
};

// The window is open at its far end: a contact 0.1 s after the tap jumps, one exactly 0.15 s after
// it does not.
TEST_F(AvatarTest, ATapInTheAirIsBufferedForTheJumpWindow)
{
    // At this game time the boundary gap subtracts exactly.
    struct Case
    {
        float gap; // seconds from the tap to the contact
        bool jumps;
    } cases[] = {{0.0f, true}, {0.1f, true}, {0.15f, false}, {0.25f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.gap);
        StandStill();
        // With the count at zero the press finds nothing to stand on and can only record its time;
        // the contact handed over further down is what may fire the jump.
        m_Avatar->contactCnt = 0;
        Avatar::OnPress(true);
        EXPECT_FALSE(Jumped()) << "jumped with no contact";
        EXPECT_EQ(GameTime(), m_Avatar->jumpAttemptTime);
        // As if the tap had come `gap` earlier.
        m_Avatar->jumpAttemptTime = GameTime() - c.gap;
        if (!c.jumps)
        {
            // Guards the 0.15 case. Had rounding made the difference slightly less than 0.15, the
            // contact would fall inside the window and the case would no longer test its edge.
            ASSERT_LE(c.gap, GameTime() - m_Avatar->jumpAttemptTime) << "the boundary is not reached exactly";
        }
        m_Avatar->OnQuavelCollisionEnter(Contact(Vector3(0, 1, 0), Vector3(0, 0, 0)));
        EXPECT_EQ(c.jumps, Jumped());
        // A fired request is used up; an old one stays recorded but never fires.
        EXPECT_EQ(c.jumps, m_Avatar->jumpAttemptTime < 0.0f);
        m_Avatar->OnQuavelCollisionExit(Contact(Vector3(0, 1, 0), Vector3(0, 0, 0)));
    }
}

TEST_F(AvatarTest, StandingJumpsAtOnceAndAWallOnlyBuffers)
{
    // Touching only a wall this frame: buffered, not jumped.
    m_Avatar->OnQuavelCollisionEnter(Contact(Vector3(1, 0, 0), Vector3(0, 0, 0)));
    m_Avatar->OnQuavelCollisionStay(Contact(Vector3(1, 0, 0), Vector3(0, 0, 0)));
    StandStill();
    Avatar::OnPress(true);
    EXPECT_FALSE(Jumped());
    EXPECT_EQ(GameTime(), m_Avatar->jumpAttemptTime);

    // A normal with y above 0.9 this frame is standing.
    RunFrames(1);
    // Drops the tap buffered at the wall. The check after the release needs -1, the value that
    // means no request, to show that a release records nothing.
    m_Avatar->jumpAttemptTime = -1.0f;
    // The normal has unit length (0.9025 + 0.0975 = 1) and leans a little, so standing is shown
    // not to need a level surface.
    m_Avatar->OnQuavelCollisionStay(Contact(Vector3(0, 0.95f, 0.3122499f), Vector3(0, 0, 0)));
    StandStill();
    Avatar::OnPress(false); // a release does nothing
    EXPECT_FALSE(Jumped());
    EXPECT_EQ(-1.0f, m_Avatar->jumpAttemptTime);
    Avatar::OnPress(true);
    EXPECT_TRUE(Jumped());
    // The jump sound plays on the avatar's source at a drawn pitch.
    EXPECT_TRUE(AvatarSource().IsPlaying());
    EXPECT_GE(AvatarSource().GetPitch(), 1.1f);
    EXPECT_LE(AvatarSource().GetPitch(), 1.3f);
}

TEST_F(AvatarTest, ATapBeforeTheStartTimeIsDropped)
{
    // The tap comes a second too early and is not even buffered, so the upright contact after it
    // finds no request to fire.
    m_Avatar->jumpNotEarlierThan = GameTime() + 1.0f;
    Avatar::OnPress(true);
    EXPECT_EQ(-1.0f, m_Avatar->jumpAttemptTime);
    m_Avatar->OnQuavelCollisionEnter(Contact(Vector3(0, 1, 0), Vector3(0, 0, 0)));
    EXPECT_FALSE(Jumped());
}

TEST_F(AvatarTest, TheTakeOffIsStrengthUpAndAtMostNineTenthsOfItSideways)
{
    // Free on every axis, to see the sideways part.
    m_Avatar->mesh->m_LockTranslationX = m_Avatar->mesh->m_LockTranslationZ = false;
    m_Avatar->mesh->UpdateRotationLock();
    // The sideways part varies from jump to jump and one draw may be close to zero, so the test
    // asks only that some jump out of 50 moves along x.
    bool sideways = false;
    for (int i = 0; i < 50; ++i)
    {
        // Starting from rest makes the speed checked below that of a single jump: exactly 10 up,
        // and at most 10 × 0.9 = 9 along x and z.
        StandStill();
        m_Avatar->JumpItself(10.0f);
        const Vector3 v = CentralVelocity();
        ASSERT_EQ(10.0f, v.y);
        ASSERT_LE(std::fabs(v.x), 9.0f);
        ASSERT_LE(std::fabs(v.z), 9.0f);
        sideways = sideways || v.x != 0.0f;
    }
    EXPECT_TRUE(sideways);
}

TEST_F(AvatarTest, LandingsMarkThePieceSplashAndSound)
{
    // A splash needs a normal y above 0.6 and a relative y above 0.5; rows two and three sit on
    // those limits and get none. The last row passes both limits yet is held back by its speed of
    // 1.5. Sound depends on neither limit, as the wall hit at speed 3 shows.
    struct Case
    {
        const char* what;
        Vector3 normal;
        Vector3 velocity;
        bool allowSplash;
        bool touched;
        bool splash;
        bool sound;
    } cases[] = {
        {"level landing", Vector3(0, 1, 0), Vector3(0, 3, 0), true, true, true, true},
        {"normal y exactly 0.6", Vector3(0.8f, 0.6f, 0), Vector3(0, 3, 0), true, true, false, true},
        {"relative y exactly 0.5", Vector3(0, 1, 0), Vector3(3, 0.5f, 0), true, true, false, true},
        {"piece allows no splash", Vector3(0, 1, 0), Vector3(0, 3, 0), false, true, false, true},
        {"normal y 0", Vector3(1, 0, 0), Vector3(3, 0, 0), true, false, false, true},
        {"too slow for either", Vector3(0, 1, 0), Vector3(0, 1.5f, 0), true, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        playtest::Spawned().clear();
        m_Ground->touched = false;
        m_Ground->allowSplash = c.allowSplash;
        // Both delays are put in the past, since a splash or sound from the previous row would
        // otherwise hold back this row's at the same game time.
        m_Avatar->splashNotEarlierThan = m_Avatar->splashSoundNotEarlierThan = GameTime() - 1.0f;
        // A sound still playing from the previous row would pass for this row's.
        m_Music->avatar->Stop();
        m_Avatar->OnQuavelCollisionEnter(Contact(c.normal, c.velocity, Vector3(0, -0.5f, 0)));
        EXPECT_EQ(c.touched, bool(m_Ground->touched));
        EXPECT_EQ(c.splash ? 1 : 0, playtest::Spawned()["splash"]);
        EXPECT_EQ(c.sound, AvatarSource().IsPlaying());
        if (c.sound)
        {
            EXPECT_FLOAT_EQ(0.7f, AvatarSource().GetVolume());
        }
    }
    // Rate-limited: a second splash within the delay makes nothing.
    playtest::Spawned().clear();
    m_Avatar->splashNotEarlierThan = GameTime() - 1.0f;
    m_Ground->allowSplash = true;
    m_Avatar->OnQuavelCollisionEnter(Contact(Vector3(0, 1, 0), Vector3(0, 3, 0)));
    // No frame runs between the two contacts, so this one falls within the delay that the first
    // has just started.
    m_Avatar->OnQuavelCollisionEnter(Contact(Vector3(0, 1, 0), Vector3(0, 3, 0)));
    EXPECT_EQ(1, playtest::Spawned()["splash"]);
}

// The splash stands a centimetre out of the surface, along the normal flattened onto the screen, under the
// quavel at the contact's height, and rides on the piece landed on.
TEST_F(AvatarTest, TheSplashStandsJustOutOfTheSurfaceOnThePiece)
{
    // Each offset is the unit normal times 0.01, so (0.6, 0.8, 0) gives (0.006, 0.008, 0).
    const struct
    {
        Vector3 normal, offset;
    } cases[] = {
        {Vector3(0, 1, 0), Vector3(0, 0.01f, 0)},
        {Vector3(0.6f, 0.8f, 0), Vector3(0.006f, 0.008f, 0)},
    };
    Ref<api::Transform> ground = m_Ground->get_transform();
    for (const auto& c : cases)
    {
        m_Avatar->splashNotEarlierThan = GameTime() - 1.0f;
        // The old child count is also the index of the new child, as a new child goes last.
        const int before = ground->get_childCount();
        m_Avatar->OnQuavelCollisionEnter(Contact(c.normal, Vector3(0, 3, 0), Vector3(0.3f, -0.5f, 0.2f)));
        ASSERT_EQ(before + 1, ground->get_childCount()) << c.normal.x;
        Ref<api::Transform> made = ground->GetChild(before);
        EXPECT_EQ("splash(Clone)", zx::ToUtf8(made->get_name()));
        const Vector3 here = m_Avatar->get_transform()->get_position();
        // Only the height comes from the contact; its x of 0.3 and z of 0.2 must not show. For the
        // slanted normal the expected y is -0.5 + 0.008 = -0.492.
        const Vector3 expected = Vector3(here.x, -0.5f, here.z) + c.offset;
        const Vector3 at = made->get_position();
        EXPECT_NEAR(expected.x, at.x, 1e-5f) << c.normal.x;
        EXPECT_NEAR(expected.y, at.y, 1e-5f) << c.normal.x;
        EXPECT_NEAR(expected.z, at.z, 1e-5f) << c.normal.x;
    }
}

TEST_F(AvatarTest, TheHazardKillsOnlyWhenAboveAndTheEventFiresOnce)
{
    Avatar::onDeath = Avatar::OnDeathDlg::Combine(Avatar::onDeath, Avatar::OnDeathDlg::Bind<&HearDeath>());
    const float avatarY = m_Avatar->get_transform()->get_position().y;
    // Level with the avatar is not yet above it, so this first Update must leave it alive.
    m_Hazard->get_transform()->set_position(Vector3(0, avatarY, 0));
    m_Avatar->Update();
    EXPECT_FALSE(m_Avatar->get_isDead());

    m_Hazard->get_transform()->set_position(Vector3(0, avatarY + 0.01f, 0));
    m_Avatar->Update();
    EXPECT_TRUE(m_Avatar->get_isDead());
    // A second kill of a dead avatar must change nothing: the event and both effects are still
    // counted once below.
    m_Avatar->Kill();
    EXPECT_EQ(1, playtest::DeathsHeard());
    EXPECT_EQ(1, playtest::Spawned()["death01"]);
    EXPECT_EQ(1, playtest::Spawned()["death03"]);
    EXPECT_FALSE(m_Avatar->GetComponent<api::Renderer>()->get_enabled());
    EXPECT_FALSE(m_Avatar->get_enabled());
    EXPECT_TRUE(AvatarSource().IsPlaying()) << "death sound";
    // Dead: no more jumps.
    StandStill();
    // Called directly, past the tap and contact handling, so it is the jump itself that must
    // refuse a dead avatar.
    m_Avatar->JumpItself(10.0f);
    EXPECT_FALSE(Jumped());
}

TEST_F(AvatarTest, AShowroomAvatarBelowTheHazardIsDestroyedSilently)
{
    Avatar::onDeath = Avatar::OnDeathDlg::Combine(Avatar::onDeath, Avatar::OnDeathDlg::Bind<&HearDeath>());
    Ref<Avatar> player = m_Avatar;
    Ref<Avatar> display = MakeAvatar(Vector3(3, -3, 0), [](Avatar& a) { a.showRoom = true; });
    RunFrames(1);
    EXPECT_EQ(player.GetObject(), Avatar::This.GetObject()) << "a display piece never becomes the main avatar";
    m_Music->avatar->Stop();
    // One unit above the height of -3 at which the display avatar was made.
    m_Hazard->get_transform()->set_position(Vector3(0, -2.0f, 0));
    // A whole frame runs here instead of a bare Update, so that the destruction has taken effect
    // before the reference is tested.
    RunFrames(1);
    EXPECT_FALSE(display) << "destroyed";
    EXPECT_EQ(0, playtest::DeathsHeard());
    EXPECT_FALSE(AvatarSource().IsPlaying());
    EXPECT_EQ(1, playtest::Spawned()["death01"]);
}

TEST_F(AvatarTest, APointStrayingBeyondTheOffsetPushesTheQuavelAway)
{
    const float startX = m_Avatar->startPos.x;
    Ref<game::ReferencePoint> point = (*m_Avatar->mesh->get_ReferencePoints())[1];
    Ref<api::Transform> moved = point->get_GameObject()->get_transform();
    const Vector3 at = moved->get_position();
    // Exactly the offset away: no push.
    moved->set_position(Vector3(startX + m_Avatar->autoDeathOffset, at.y, at.z));
    m_Avatar->Update();
    EXPECT_EQ(Vector3(0, 0, 0), m_Avatar->deathDirection);
    EXPECT_EQ(0.0f, CentralVelocity().z);

    // Half a unit past the offset on the +x side, so the recorded direction must point mainly
    // along +x.
    moved->set_position(Vector3(startX + m_Avatar->autoDeathOffset + 0.5f, at.y, at.z));
    m_Avatar->Update();
    // The expected 3 is 1 × 10 × 0.3, with a strength of 10.
    EXPECT_FLOAT_EQ(3.0f, CentralVelocity().z); // forward × strength × 0.3
    EXPECT_EQ(api::RigidbodyConstraints::None, m_Avatar->mesh->get_CentralPoint()->get_Body3D()->get_constraints());
    EXPECT_GT(m_Avatar->deathDirection.x, 0.9f);
    EXPECT_EQ(0.0f, m_Avatar->deathDirection.z);
    EXPECT_FALSE(m_Avatar->get_isDead()) << "the push does not kill";
}

TEST_F(AvatarTest, RotationIsFrozenUntilTheGameStarts)
{
    Ref<api::Rigidbody> central = m_Avatar->mesh->get_CentralPoint()->get_Body3D();
    // The freeze is OR-ed onto the initial constraint, so whatever that already locks stays
    // locked.
    EXPECT_EQ(int32_t(m_Avatar->initialConstraint) | 0x70, int32_t(central->get_constraints()));
    Avatar::OnGameStarted();
    // The start restores exactly the initial value and does not just clear the 0x70 bits, so a
    // rotation lock that belongs to the initial constraint survives.
    EXPECT_EQ(m_Avatar->initialConstraint, central->get_constraints());
}
} // namespace
