// The game's mini level end to end: velto-data gametests' "MiniLevel" run by the player host in-process,
// headless on OpenGL ES 3. The stored references come back (clip lists, the sound component's three
// sources, the pivot, the labels); the level's driver sets the run flags and hands the scripted tap to the
// avatar; the tap lifts the quavel off the start platform with its jump sound over the theme, the picture
// shows it above the platform, and left idle it is overtaken by the rising hazard: the death effects spawn,
// the camera target rises 10 above the quavel and the death event fires once. Releasing the back key ends
// the run.
#include "Tests/Tools/Player/LevelRunFixture.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Game/Screens/IngameUI.h"
#include "Game/Play/Avatar.h"
#include "Game/Play/CameraCtrl.h"
#include "Game/Play/Music.h"
#include "Game/Play/Scores.h"
#include "Game/Play/StartPlatform.h"
#include "Game/Showroom.h"
#include "Runtime/Audio/AudioSource.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PictureCompare.h"
#include "Tests/Tools/Player/ScreenshotReader.h"
#include "Tools/DataBuilder/GameTestsData.h"
#include "Tools/SampleScripts/MiniLevelDriver.h"
#include "WidgetKit/Widgets/UILabel.h"

namespace
{
const int kMiniTapFrame = 60;
const int kMiniShotFrame = 75;
const int kMiniQuitFrame = 420;
const int kMiniRunFrames = 480;
const int kMiniShotWidth = 160, kMiniShotHeight = 120;

class MiniLevelTest : public LevelRunFixture
{
protected:
    MiniLevelTest() : LevelRunFixture(kMiniLevel) {}

    void SetUp() override
    {
        LevelRunFixture::SetUp();
        m_DataFolder = m_GameBundle.Path() + "/Data";
        ASSERT_TRUE(BuildGameTestsFolder(m_DataFolder));
    }

    void WatchLevelPass() override
    {
        Velto::GameObject* screen = FindGameObject("IngameUI");
        zx::Ref<sample::MiniLevelDriver> driver =
            screen ? ScriptHandleOf(*screen)->GetComponent<sample::MiniLevelDriver>() : nullptr;
        zx::Ref<game::Avatar> avatar = game::Avatar::This;
        if (m_PassesInLevel == 1 && avatar)
            m_Stored = StoredFields(*avatar);
        if (m_PassesInLevel == 1 && game::Music::This)
            m_StoredMusic = StoredMusic(*game::Music::This);
        // The counter's and the frame-rate label's texts a second in (before the death).
        if (m_PassesInLevel == 60)
            if (Velto::GameObject* scores = FindGameObject("Scores"))
            {
                zx::Ref<game::HUDFPS> fps = ScriptHandleOf(*scores)->GetComponent<game::HUDFPS>();
                m_Labels = LabelText(game::Scores::This->label) + " / " + LabelText(fps->fpsLabel) + " " +
                           ColourName(fps->fpsLabel);
            }
        if (avatar && avatar->get_isDead() && m_DeathPass < 0)
        {
            m_DeathPass = m_PassesInLevel;
            m_DeathEffects = (FindGameObject("death01(Clone)") ? 1 : 0) + (FindGameObject("death03(Clone)") ? 1 : 0);
        }
        // The pass of the tap: the jump sound starts on the avatar's source while the theme loops.
        if (driver && driver->taps == 1 && m_Heard.taps == 0 && game::Music::This)
            m_Sounding = std::string(Native(game::Music::This->avatar).IsPlaying() ? "jump" : "-") + " " +
                         (Native(game::Music::This->music).IsPlaying() ? "theme" : "-");
        if (driver)
            m_Heard = {driver->taps, driver->deaths, driver->resting, driver->highest, driver->targetAboveQuavelAtDeath};
    }

    static ::AudioSource& Native(const zx::Ref<api::AudioSource>& source)
    {
        return *static_cast<::AudioSource*>(Scripting::GetCachedPtrFromScriptingWrapper(source.GetObject()));
    }
    // The sound component's sources by their objects' names, and its clips and fade.
    static std::string StoredMusic(game::Music& music)
    {
        auto named = [](const zx::Ref<api::AudioSource>& source) {
            return source ? zx::ToUtf8(source->get_gameObject()->get_name()) : std::string("-");
        };
        char text[64];
        std::snprintf(text, sizeof text, " %s %s %.1f", music.intro ? "intro" : "-", music.mainTheme ? "theme" : "-",
                      music.fadeInTime);
        return named(music.avatar) + "/" + named(music.commonSource) + "/" + named(music.music) + text;
    }

    static std::string LabelText(const zx::Ref<kit::UILabel>& label)
    {
        return label ? zx::ToUtf8(label->get_gameObject()->get_name()) + " \"" + zx::ToUtf8(label->get_text()) + "\""
                     : std::string("-");
    }

    // The frame-rate label's two colours by name: green at 60 frames a second and more, cyan below.
    static std::string ColourName(const zx::Ref<kit::UILabel>& label)
    {
        if (!label)
            return "-";
        const api::Color colour = label->get_color();
        if (!(colour != api::Color::get_green()))
            return "green";
        if (!(colour != api::Color::get_cyan()))
            return "cyan";
        char text[64];
        std::snprintf(text, sizeof text, "(%g %g %g %g)", colour.r, colour.g, colour.b, colour.a);
        return text;
    }

    // The stored fields as the data builder wrote them: scene references and clip lists included.
    static std::string StoredFields(game::Avatar& avatar)
    {
        char text[256];
        std::snprintf(text, sizeof text, "%.1f %.2f %d/%d/%d %s %s %s %.1f %.1f", avatar.strength, avatar.jumpAttemptDelay,
                      avatar.jumpSounds ? avatar.jumpSounds->GetLength() : -1,
                      avatar.landingSounds ? avatar.landingSounds->GetLength() : -1,
                      avatar.deathSounds ? avatar.deathSounds->GetLength() : -1,
                      avatar.mesh.GetObject() == avatar.GetComponent<game::QuavelMesh>().GetObject() ? "mesh" : "-",
                      zx::ToUtf8(game::StartPlatform::This->pivot->get_gameObject()->get_name()).c_str(),
                      game::Showroom::get_avatar()->death01 ? "effects" : "-",
                      game::CameraCtrl::This->maxOffsetFromAvatarWhenDead, game::DeathSomething::This->maxSpeed);
        return text;
    }

    TemporaryFolder m_GameBundle;
    // What the level's driver saw, copied while it lives.
    struct Heard
    {
        int taps = 0, deaths = 0;
        float resting = 0, highest = 0, targetAboveQuavelAtDeath = 0;
    };
    Heard m_Heard;
    std::string m_Stored, m_StoredMusic, m_Sounding, m_Labels;
    int m_DeathPass = -1;
    int m_DeathEffects = 0;
};

TEST_F(MiniLevelTest, ATapLiftsTheQuavelAndTheHazardOvertakesItWhenIdle)
{
    const std::string shot = m_Home.Path() + "/mini.png";
    const std::string script = WriteScript(std::to_string(kMiniTapFrame) + " tap 80 60\n" + std::to_string(kMiniShotFrame) +
                                           " screenshot " + shot + "\n" + std::to_string(kMiniQuitFrame) +
                                           " key down escape\n" + std::to_string(kMiniQuitFrame + 1) + " key up escape\n");
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_DataFolder, "--size", std::to_string(kMiniShotWidth) + "x" + std::to_string(kMiniShotHeight),
                      "--gles", "3", "--frames", std::to_string(kMiniRunFrames), "--script", script}))
        << cap.All();
    ASSERT_GT(m_PassesInLevel, kMiniTapFrame) << "the level did not load\n" << cap.All();
    EXPECT_EQ(0u, cap.CountContaining("Exception")) << cap.All();
    const Heard& heard = m_Heard;
    std::printf("mini level: resting %.3f, highest after the tap %.3f, death at pass %d\n", heard.resting, heard.highest,
                m_DeathPass);

    EXPECT_EQ("7.0 0.15 1/2/0 mesh Pivot effects 20.0 1.0", m_Stored);
    EXPECT_EQ("Avatar Sound/Common Sound/Theme intro theme 0.5", m_StoredMusic);
    EXPECT_EQ("jump theme", m_Sounding);
    EXPECT_EQ("Score Label \"0\" / FPS Label \"60.00 FPS\" green", m_Labels)
        << "the game asks for 60 frames a second, and a frame of the headless run is 1/60 s of virtual time";

    // One tap, and the quavel leaves the platform.
    EXPECT_EQ(1, heard.taps);
    EXPECT_NEAR(0.5f, heard.resting, 0.1f) << "not resting on the platform before the tap";
    EXPECT_GT(heard.highest, heard.resting + 0.5f);

    // Overtaken: the death effects, the camera target 10 above the quavel, the event once.
    ASSERT_GT(m_DeathPass, kMiniShotFrame) << cap.All();
    EXPECT_EQ(1, heard.deaths);
    EXPECT_FLOAT_EQ(10.0f, heard.targetAboveQuavelAtDeath);
    EXPECT_EQ(2, m_DeathEffects) << "death01 and death03 clones";
    // The back key's release ended the run before its last frame.
    EXPECT_LT(m_Passes, kMiniRunFrames - 10);

    // The picture after the tap: in the quavel's middle column, background between the orange quavel and
    // the blue platform below it (rows count from the bottom).
    const picture::Image actual = ReadScreenshotPNG(shot);
    ASSERT_EQ(kMiniShotWidth, actual.width) << "no screenshot at " << shot << "\n" << cap.All();
    picture::WritePNG(picture::OutputFolder() + "/mini-level-gles3.png", actual);
    auto orange = [&](int x, int y) { const uint8_t* p = actual.At(x, y); return p[0] > 150 && p[2] < 80; };
    auto blue = [&](int x, int y) { const uint8_t* p = actual.At(x, y); return p[2] > 150 && p[0] < 120; };
    int quavelBottom = -1;
    const int middle = kMiniShotWidth / 2;
    for (int y = kMiniShotHeight - 1; y >= 0; --y)
        if (orange(middle, y))
            quavelBottom = y;
    ASSERT_GE(quavelBottom, 0) << "no quavel in the middle column";
    int gap = 0, y = quavelBottom - 1;
    for (; y >= 0 && !blue(middle, y); --y)
        ++gap;
    ASSERT_GE(y, 0) << "no platform under the quavel";
    EXPECT_GE(gap, 3) << "the quavel is not above the platform";
}
} // namespace
