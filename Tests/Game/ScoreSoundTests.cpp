// The score counter and its pulse, the new-best marker's fade, the sound component (effects, mutes,
// fade-in, slow-motion filters) and the frame-rate label.
#include "Tests/Game/PlayFixture.h"

#include "Game/Kits/iTween.h"
#include "Game/Play/Scores.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using game::Music;
using game::Scores;

// Drives the score label, the new-best marker, the sound component and the frame-rate label frame
// by frame, and reads back what they show or play. Scores and Music are called through static
// methods that act on an instance started beforehand, so that start has to come first. The game
// state is made before either of them, because the best score and the mutes live in it. Unless a
// test sets another rate, a frame lasts 0.25 s, and the expected volumes and alphas follow from
// that step.
class ScoreTest : public PlayFixture
{
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        MakeGameState();
        m_Label = NewLabel("Score Label");
        Ref<api::GameObject> go = NewObject("Score");
        m_Scores = Script<Scores>(go, "Scores");
        // Assigned while the object is inactive, so the counter has its label when it starts and
        // can write the opening 0.
        m_Scores->label = m_Label;
        go->SetActive(true);
        RunFrames(1);
    }
    std::string Text() { return zx::ToUtf8(m_Label->get_text()); }
    Vector3 Scale() { return m_Label->get_transform()->get_localScale(); }

    Ref<kit::UILabel> m_Label;
    Ref<Scores> m_Scores;
};

// With no highscore stored there is nothing to beat: five counts of 7 reach 35 and none of them
// reports a best.
TEST_F(ScoreTest, AFreshHomeNeverReportsANewBest)
{
    EXPECT_EQ("0", Text());
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(Scores::Count(7));
    EXPECT_EQ(35, Scores::get_current());
    EXPECT_EQ("35", Text());
}

TEST_F(ScoreTest, ANewBestIsReportedFromTheCountThatPassesIt)
{
    // Stored after the counter has started, so a count has to pick up the best from the state and
    // cannot rely on a value taken at the start.
    m_State->info->SetInt(zx::Str("highscore"), 10);
    struct Step
    {
        int points;
        // The totals run 4, 10, 10, 11, 13, 13. Reaching 10 only equals the best and 11 passes it.
        // The last step is false because zero points report nothing, even above the best.
        bool beaten;
    } steps[] = {{4, false}, {6, false}, {0, false}, {1, true}, {2, true}, {0, false}};
    int total = 0;
    for (const Step& s : steps)
    {
        // Traced before the total is raised, so a failure names the total that the step leads to.
        SCOPED_TRACE(total + s.points);
        total += s.points;
        EXPECT_EQ(s.beaten, Scores::Count(s.points));
        EXPECT_EQ(total, Scores::get_current());
    }
}

TEST_F(ScoreTest, ZeroPointsNeitherChangeNorPulseTheLabel)
{
    // If the label were written at all, the score's "0" would replace this text.
    m_Label->set_text(zx::Str("kept"));
    EXPECT_FALSE(Scores::Count(0));
    EXPECT_EQ("kept", Text());
    // A pulse would have attached a tween component, so its absence shows that none was even
    // begun.
    EXPECT_FALSE(m_Label->GetComponent<game::iTween>());
    EXPECT_EQ(Vector3(1, 1, 1), Scale());
}

TEST_F(ScoreTest, PulsingEveryFrameSettlesBackToTheFirstScale)
{
    // At 0.05 s a frame, a 0.2 s pulse takes 4 frames, and a count in every frame restarts it
    // while the last one is still running. A pulse that took the enlarged scale as its base would
    // make the label drift; the exact comparison at the end rules that out.
    SetFrameRate(20);
    bool grew = false;
    for (int i = 0; i < 40; ++i) // 2 s
    {
        Scores::Count(1);
        RunFrames(1);
        grew = grew || !(Scale() == Vector3(1, 1, 1));
    }
    EXPECT_TRUE(grew) << "the label never pulsed";
    RunFrames(5); // 0.25 s: the last 0.2 s pulse is over
    EXPECT_EQ(Vector3(1, 1, 1), Scale());
    // No replaced or finished tween may stay behind on the label.
    EXPECT_EQ(0, m_Label->GetComponent<game::iTween>()->get_count());
}

TEST_F(ScoreTest, TheNewBestMarkerFadesInOverGameTime)
{
    Ref<api::GameObject> go = NewObject("Marker");
    go->AddComponent<api::MeshFilter>();
    Ref<api::MeshRenderer> renderer = go->AddComponent<api::MeshRenderer>();
    Ref<game::NewRecordObject> marker = Script<game::NewRecordObject>(go, "NewRecordObject");
    go->SetActive(true);
    RunFrames(1);
    EXPECT_FALSE(renderer->get_enabled());
    // The marker hides its renderer and switches itself off as it starts, and waits for Activate.
    EXPECT_FALSE(marker->get_enabled());

    Ref<api::Material> material = zx::New<api::Material>(zx::Str(
        "Shader \"Play/Marker\" { Properties { _TintColor (\"Tint\", Color) = (1,1,1,1) } SubShader { Pass { } } }"));
    material->SetColor(zx::Str("_TintColor"), api::Color(0.2f, 0.4f, 0.6f, 0.0f));
    // The second argument is the length of the fade: 0.125 s of game time out of 0.5 s adds 0.25
    // to alpha each frame. Counting real time would give 0.5 after the first one.
    marker->Activate(material, 0.5f);
    EXPECT_TRUE(renderer->get_enabled());
    // Half speed: 0.25 s frames of real time are 0.125 s of game time.
    api::Time::set_timeScale(0.5f);
    // The repeated 1.0 shows that alpha stops at full and does not run past it.
    const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f};
    for (float alpha : expected)
    {
        RunFrames(1);
        const api::Color tint = renderer->get_material()->GetColor(zx::Str("_TintColor"));
        EXPECT_FLOAT_EQ(alpha, tint.a);
        EXPECT_FLOAT_EQ(0.4f, tint.g);
    }
    // The time scale is global, so it is put back for the tests that follow.
    api::Time::set_timeScale(1.0f);
}

// Leaves the music component to each test, because the mutes must be set before it starts in one
// of them. The accessors return the native sources, so the checks see what is really playing.
class SoundTest : public PlayFixture
{
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        MakeGameState();
    }
    ::AudioSource& Common() { return Native(m_Music->commonSource); }
    ::AudioSource& Theme() { return Native(m_Music->music); }
    ::AudioSource& Avatar() { return Native(m_Music->avatar); }
};

TEST_F(SoundTest, AnEmptyOrMissingClipListPlaysNothingQuietly)
{
    MakeMusic();
    RunFrames(1);
    // Capturing begins after the component's start, so only the four calls below could log. A null
    // list and an empty one are both passed over without a message.
    LogCapture log;
    Music::PlayCommonSound(nullptr, 1, 1, false, 1);
    Music::PlayCommonSound(zx::Array<Ref<api::AudioClip>>::New(0), 1, 1, false, 1);
    Music::PlayAvatarJump(nullptr, 1, 1, false, 1);
    Music::PlayAvatarLanding(zx::Array<Ref<api::AudioClip>>::New(0), 1, 1, false, 1);
    EXPECT_FALSE(Common().IsPlaying());
    EXPECT_FALSE(Avatar().IsPlaying());
    EXPECT_EQ("", log.All());
    // Both pitch arguments are 1.5, so the pitch is certain whichever of the 3 clips is picked.
    Music::PlayCommonSound(Clips(3), 1.5f, 1.5f, true, 0.5f);
    EXPECT_TRUE(Common().IsPlaying());
    EXPECT_TRUE(Common().GetLoop());
    EXPECT_FLOAT_EQ(1.5f, Common().GetPitch());
}

TEST_F(SoundTest, MutedSoundsStartNothingAndMutedMusicWaitsForUnmuting)
{
    game::GameState::set_muteSounds(true);
    game::GameState::set_muteMusic(true);
    MakeMusic();
    RunFrames(1);
    EXPECT_FALSE(Theme().IsPlaying()) << "muted music started at load";
    Music::PlayCommonSound(Clips(1), 1, 1, false, 1);
    Music::PlayAvatarJump(Clips(1), 1, 1, false, 1);
    Music::PlayCrafting();
    EXPECT_FALSE(Common().IsPlaying());
    EXPECT_FALSE(Avatar().IsPlaying());

    game::GameState::set_muteMusic(false);
    // No frame runs in between: unmuting starts the theme at once.
    EXPECT_TRUE(Theme().IsPlaying());
    EXPECT_TRUE(Theme().GetLoop());
    EXPECT_EQ(Theme().GetAudioClip(), Scripting::GetCachedPtrFromScriptingWrapper(m_Theme.GetObject()));
    game::GameState::set_muteSounds(false);
    Music::PlayCrafting();
    EXPECT_TRUE(Common().IsPlaying());

    // Muting stops what plays.
    game::GameState::set_muteSounds(true);
    game::GameState::set_muteMusic(true);
    EXPECT_FALSE(Common().IsPlaying());
    EXPECT_FALSE(Theme().IsPlaying());
    // The setter also records the mute in the game state.
    EXPECT_TRUE(m_State->info->GetBool(zx::Str("mute_music")));
}

TEST_F(SoundTest, EffectsDuringTheFadeInAreHeardAtThatFramesVolume)
{
    MakeMusic(); // a 1 s fade over 0.25 s frames
    RunFrames(1);
    EXPECT_FLOAT_EQ(0.25f, Theme().GetVolume());
    Music::PlayCommonSound(Clips(1), 1, 1, false, 1.0f);
    // The sound was asked for while the fade stood at 0.25. This frame lifts the fade to 0.5 and
    // gives the common source the same level as the theme.
    RunFrames(1);
    EXPECT_FLOAT_EQ(0.5f, Common().GetVolume());
    EXPECT_FLOAT_EQ(0.5f, Theme().GetVolume());
    EXPECT_FLOAT_EQ(1.0f, Avatar().GetVolume()) << "the avatar's source is not faded";
    RunFrames(3);
    EXPECT_FLOAT_EQ(1.0f, Theme().GetVolume());
    // Two frames take the volume through 0.75 to 1. With the fade over, the component switches
    // itself off.
    EXPECT_FALSE(m_Music->get_enabled());
}

TEST_F(SoundTest, SlowMotionFiltersOneEachAndTheRemovalTakesOneEach)
{
    MakeMusic();
    RunFrames(1);
    Ref<Music::Filters> filters = Music::AddLowPassFilter();
    ASSERT_EQ(3, filters->Count());
    // The list's order is fixed: music, avatar, common source, with each filter on its source's
    // own object.
    EXPECT_EQ((*filters)[0]->get_gameObject().GetObject(), m_Music->music->get_gameObject().GetObject());
    EXPECT_EQ((*filters)[1]->get_gameObject().GetObject(), m_Music->avatar->get_gameObject().GetObject());
    EXPECT_EQ((*filters)[2]->get_gameObject().GetObject(), m_Music->commonSource->get_gameObject().GetObject());
    EXPECT_FLOAT_EQ(0.9f, Theme().GetPitch());
    Music::PlayCommonSound(Clips(1), 1, 1, false, 1);
    // The call asked for a pitch of 1, so the slow-motion factor also reaches sounds started after
    // the filters were added.
    EXPECT_FLOAT_EQ(0.9f, Common().GetPitch());

    Music::RemoveLowPassFilter();
    // The test's list keeps its three entries; after this frame each one tests false because its
    // filter is destroyed.
    RunFrames(1);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE((*filters)[i]) << "filter " << i << " left";
    EXPECT_FLOAT_EQ(1.0f, Theme().GetPitch());
    Music::PlayCommonSound(Clips(1), 1, 1, false, 1);
    EXPECT_FLOAT_EQ(1.0f, Common().GetPitch());
}

TEST_F(SoundTest, TheFrameRateLabelShowsTheAverageInItsColour)
{
    Ref<kit::UILabel> label = NewLabel("FPS Label");
    Ref<api::GameObject> go = NewObject("FPS");
    Ref<game::HUDFPS> fps = Script<game::HUDFPS>(go, "HUDFPS");
    fps->fpsLabel = label;
    go->SetActive(true);
    RunFrames(1);
    // Each 0.25 s frame adds a rate of 4; the earlier frames' sum is set to make the average.
    struct Case
    {
        float earlier;
        const char* text;
        api::Color color;
    } cases[] = {{115.0f, "59.50 FPS", api::Color::get_cyan()}, {116.0f, "60.00 FPS", api::Color::get_green()}};
    for (const Case& c : cases)
    {
        // (115 + 4) / 2 = 59.50 and (116 + 4) / 2 = 60.00, so 60 itself is already green. With 0.1
        // s left, the next 0.25 s frame ends the interval and writes the label.
        fps->accum = c.earlier;
        fps->frames = 1;
        fps->timeleft = 0.1f;
        RunFrames(1);
        EXPECT_EQ(c.text, zx::ToUtf8(label->get_text()));
        EXPECT_EQ(c.color, label->get_color());
        // The count starts again from nothing for a new interval of 0.5 s.
        EXPECT_EQ(0, fps->frames);
        EXPECT_FLOAT_EQ(0.5f, fps->timeleft);
    }
}
} // namespace
