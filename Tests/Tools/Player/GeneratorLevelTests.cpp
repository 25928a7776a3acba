// The generator level end to end: velto-data gametests' "GeneratorLevel" run by the player host in-process,
// headless on OpenGL ES 3, on a fixed --clock. A test component sets the run flags, begins the game proper
// above the start platform and, as the screen controller does, patches the share picture at the death.
// For 60 s the generator stacks prefabs (never more than five alive); at 30 s a screenshot shows the
// column; the share picture read back after the death is the capture camera's view with the overlay's
// score quad drawn in, matching the reviewed picture.
#include "Tests/Tools/Player/LevelRunFixture.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "Game/Generator.h"
#include "Game/Screens/IngameUI.h"
#include "Game/Play/Avatar.h"
#include "Game/Play/StartPlatform.h"
#include "Game/Screens/Screenshot.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/TimeManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PictureCompare.h"
#include "Tests/Tools/Player/ScreenshotReader.h"
#include "Tools/DataBuilder/GameTestsData.h"
#include "Tools/Player/PlayerOptions.h"

namespace generatorlevel
{
struct Heard
{
    int deaths = 0;
    int seed = -1;
};
Heard& Record()
{
    static Heard s_Heard;
    return s_Heard;
}

// Stands in for the in-game screen controller: the game runs from its first frame, the game proper begins
// above the start platform with no head start, and the death patches the share picture.
class GeneratorLevelDriver : public api::DuruZizezodov
{
public:
    void Start()
    {
        game::Avatar::onDeath = game::Avatar::OnDeathDlg::Combine(
            game::Avatar::onDeath, game::Avatar::OnDeathDlg::Bind<&GeneratorLevelDriver::HearDeath>());
        game::IngameUI::This->started = true;
        // From the platform's top.
        game::Generator::OnGameStarted(game::StartPlatform::This->get_transform()->get_position() + api::Vector3(0, 0.25f, 0), 0);
    }
    void OnDestroy()
    {
        game::Avatar::onDeath = game::Avatar::OnDeathDlg::Remove(
            game::Avatar::onDeath, game::Avatar::OnDeathDlg::Bind<&GeneratorLevelDriver::HearDeath>());
    }
    static void HearDeath()
    {
        ++Record().deaths;
        game::Screenshot::PatchWithScore();
    }
};

void RegisterGeneratorLevelDriver()
{
    zx::RegisterClass<GeneratorLevelDriver, api::DuruZizezodov>(zx::kGameImageName, "GeneratorLevelTest",
                                                                "GeneratorLevelDriver");
}
zx::ScriptImageRegistration s_GeneratorLevelDriver(zx::kGameImageName, &RegisterGeneratorLevelDriver);
} // namespace generatorlevel

namespace
{
const int kGeneratorRunFrames = 3600; // 60 s of 60 Hz ticks
const int kGeneratorShotFrame = 1800;
const int kGeneratorKillFrame = 2400;
const int kGeneratorShotWidth = 120, kGeneratorShotHeight = 160;
const char* const kGeneratorClock = "2026-12-19T10:30:07.250";

std::string ReviewedCapturePath()
{
    return std::string(VELTO_SOURCE_DIR) + "/Tests/Tools/Player/GeneratorLevel/share-capture.png";
}

class GeneratorLevelTest : public LevelRunFixture
{
protected:
    GeneratorLevelTest() : LevelRunFixture(kGeneratorLevel) {}

    void SetUp() override
    {
        LevelRunFixture::SetUp();
        m_DataFolder = m_GameBundle.Path() + "/Data";
        ASSERT_TRUE(BuildGameTestsFolder(m_DataFolder));
        generatorlevel::Record() = generatorlevel::Heard();
    }

    // From the first pass on, before the level loads, frames are exactly 1/60 s.
    void InstallHooks(ModuleHooks& hooks) override
    {
        LevelRunFixture::InstallHooks(hooks);
        FixtureUpdate() = hooks.playerLoop[kPlayerLoopHookBehaviourUpdate];
        hooks.playerLoop[kPlayerLoopHookBehaviourUpdate] = [] {
            GetTimeManager().SetCaptureFramerate(60);
            FixtureUpdate()();
        };
    }
    static PlayerLoopCallback& FixtureUpdate()
    {
        static PlayerLoopCallback s_Update = nullptr;
        return s_Update;
    }

    void WatchLevelPass() override
    {
        Velto::GameObject* screen = FindGameObject("IngameUI");
        if (m_PassesInLevel == 1 && screen)
            ScriptHandleOf(*screen)->AddComponent<generatorlevel::GeneratorLevelDriver>();
        zx::Ref<game::Generator> generator = game::Generator::This;
        if (!generator)
            return;
        if (m_PassesInLevel == 1)
        {
            m_Stored = StoredTable(*generator);
            RestartTime(*generator);
        }
        m_MostAlive = std::max(m_MostAlive, generator->generated->Count());
        if (generator->lastObject && generator->lastObject.GetObject() != m_Newest)
        {
            m_Newest = generator->lastObject.GetObject();
            ++m_Spawned;
            if (m_Spawned <= 12)
                m_Names += zx::ToUtf8(generator->lastObject->get_name()) + (m_Spawned < 12 ? ", " : " ...");
        }
        // The hazard only creeps: at 40 s the quavel is done in.
        if (m_PassesInLevel == kGeneratorKillFrame && game::Avatar::This)
            game::Avatar::This->Kill();
        if (generatorlevel::Record().deaths > 0 && m_DeathPass < 0)
            m_DeathPass = m_PassesInLevel;
        // A few frames after the overlay pass, the share button's read-back.
        if (m_DeathPass > 0 && m_PassesInLevel == m_DeathPass + 5)
            ReadShareCapture();
    }

    // Game time from zero: the waits of the start-up and the level load move the virtual clock by amounts
    // that vary from run to run, and the game's timers must cross their thresholds on the same frames in
    // every run. The times the level's scripts took at their start move with it.
    static void RestartTime(game::Generator& generator)
    {
        const float before = api::Time::get_time();
        GetTimeManager().ResetTime();
        generator.nextMoveUpTime -= before;
        generator.nextCollectableTime -= before;
        generator.nextScreenShotTime -= before;
        game::Avatar& avatar = *game::Avatar::This;
        avatar.jumpNotEarlierThan -= before;
        avatar.splashNotEarlierThan -= before;
        avatar.splashSoundNotEarlierThan -= before;
    }

    void ReadShareCapture()
    {
        zx::Ref<api::Texture2D> picture = game::Screenshot::get_lastCapture();
        auto* native = static_cast<::Texture2D*>(Scripting::GetCachedPtrFromScriptingWrapper(picture.GetObject()));
        m_CaptureFormat = native ? int(native->GetTextureFormat()) : -1;
        game::Screenshot& shot = *game::Screenshot::This;
        m_CaptureFinal = zx::ToUtf8(shot.finalRT->get_name()) + " (captures at " + std::to_string(shot.rt1Time) + " and " +
                         std::to_string(shot.rt2Time) + " s)";
        m_FinalIsNewest = shot.rt1Time >= 0 && shot.rt2Time >= 0 && shot.finalRT == (shot.rt1Time > shot.rt2Time ? shot.rt1 : shot.rt2);
        zx::Ref<zx::Array<uint8_t>> png = picture->EncodeToPNG();
        m_CapturePath = m_Home.Path() + "/share-capture.png";
        std::ofstream(m_CapturePath, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->Data()), png->GetLength());
    }

    // The stored table as the data builder wrote it: levels, sets, prefabs and the pieces' fields.
    static std::string StoredTable(game::Generator& generator)
    {
        std::string text;
        for (int32_t l = 0; l < generator.difficulty->GetLength(); ++l)
        {
            game::Generator::DifficultyLevel& level = *(*generator.difficulty)[l];
            text += zx::ToUtf8(level.name) + ":";
            for (int32_t s = 0; s < level.sets->GetLength(); ++s)
            {
                game::Generator::Set& set = *(*level.sets)[s];
                text += " " + zx::ToUtf8(set.name) + "[";
                for (int32_t p = 0; p < set.prefabs->GetLength(); ++p)
                {
                    zx::Ref<api::GameObject> prefab = (*set.prefabs)[p];
                    // Prefabs are assets, not in the scene: their pieces count as inactive.
                    zx::Ref<game::Move> piece = (*prefab->GetComponentsInChildren<game::Move>(true))[0];
                    text += (p ? "," : "") + zx::ToUtf8(prefab->get_name());
                    if (piece && piece->forbidden && piece->forbidden->GetLength() > 0)
                        text += "!" + zx::ToUtf8((*piece->forbidden)[0]);
                }
                text += "]";
            }
            text += "; ";
        }
        char shot[96];
        std::snprintf(shot, sizeof shot, "rt %dx%d, %.0f..%.0f s", game::Screenshot::This->rt1->get_width(),
                      game::Screenshot::This->rt2->get_height(), generator.screenShotDelayMin, generator.screenShotDelayMax);
        return text + shot;
    }

    TemporaryFolder m_GameBundle;
    std::string m_Stored, m_Names, m_CapturePath, m_CaptureFinal;
    const void* m_Newest = nullptr;
    int m_Spawned = 0, m_MostAlive = 0, m_DeathPass = -1, m_CaptureFormat = -2;
    bool m_FinalIsNewest = false;
};

TEST_F(GeneratorLevelTest, PlatformsStackForAMinuteAndTheSharePictureHoldsTheOverlay)
{
    const std::string shot = m_Home.Path() + "/column.png";
    const std::string script = WriteScript(std::to_string(kGeneratorShotFrame) + " screenshot " + shot + "\n");
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_DataFolder, "--size",
                      std::to_string(kGeneratorShotWidth) + "x" + std::to_string(kGeneratorShotHeight), "--gles", "3",
                      "--frames", std::to_string(kGeneratorRunFrames), "--clock", kGeneratorClock, "--script", script}))
        << cap.All();
    ASSERT_GT(m_PassesInLevel, kGeneratorShotFrame) << "the level did not load\n" << cap.All();
    EXPECT_EQ(0u, cap.CountContaining("Exception")) << cap.All();
    EXPECT_EQ(0u, cap.CountContaining("cannot be used")) << cap.All();
    std::printf("generator level: %d passes, %d prefabs (%s), at most %d alive, death at pass %d, share picture %s\n", m_PassesInLevel, m_Spawned,
                m_Names.c_str(), m_MostAlive, m_DeathPass, m_CaptureFinal.c_str());

    EXPECT_EQ("Warm-up: One[Static] Two[Slider Left!Slider Right,Slider Right]; Turns: Rise[Slider Rise] Pair[Flap,Slider "
              "Left!Slider Right]; rt 96x72, 2..3 s",
              m_Stored);
    EXPECT_GE(m_Spawned, 10);
    EXPECT_EQ(kGeneratorMaxAlive, m_MostAlive);

    const picture::Image column = ReadScreenshotPNG(shot);
    ASSERT_EQ(kGeneratorShotWidth, column.width) << "no screenshot at " << shot;
    picture::WritePNG(picture::OutputFolder() + "/generator-column-gles3.png", column);

    // The share picture: RGB24 of the buffers' size, the newest capture with the score quad drawn in.
    ASSERT_EQ(1, generatorlevel::Record().deaths);
    ASSERT_FALSE(m_CapturePath.empty()) << "no read-back after the death";
    EXPECT_EQ(int(kTexFormatRGB24), m_CaptureFormat);
    EXPECT_TRUE(m_FinalIsNewest) << m_CaptureFinal;
    const picture::Image capture = ReadScreenshotPNG(m_CapturePath);
    ASSERT_EQ(kGeneratorCaptureWidth, capture.width);
    ASSERT_EQ(kGeneratorCaptureHeight, capture.height);
    picture::WritePNG(picture::OutputFolder() + "/generator-share-capture-gles3.png", capture);
    const picture::Image reviewed = ReadScreenshotPNG(ReviewedCapturePath());
    ASSERT_EQ(kGeneratorCaptureWidth, reviewed.width) << "no reviewed picture at " << ReviewedCapturePath();
    const picture::Result match = picture::Compare("generator-share-capture", reviewed, capture, 2, 0.0);
    EXPECT_TRUE(match.matches) << match.message;
    // The white quad lies in the picture's lower middle (rows count from the bottom).
    const uint8_t* middle = capture.At(kGeneratorCaptureWidth / 2, kGeneratorCaptureHeight / 9);
    EXPECT_GT(std::min({middle[0], middle[1], middle[2]}), 200);
}

TEST(GeneratorLevelOptions, TheClockTakesAnIsoDateAndNeedsVirtualTime)
{
    const struct
    {
        std::vector<const char*> args;
        const char* error;
    } cases[] = {
        {{"--data", "Data", "--frames", "10", "--clock", "2026-12-19T10:30:07"}, ""},
        {{"--data", "Data", "--frames", "10", "--clock", "2026-12-19"}, ""},
        {{"--data", "Data", "--clock", "2026-12-19"}, "--clock needs --frames: the date moves on with virtual time"},
        {{"--data", "Data", "--frames", "10", "--clock", "tomorrow"},
         "--clock wants a date as YYYY-MM-DD or YYYY-MM-DDTHH:MM:SS[.fff], not 'tomorrow'"},
        {{"--data", "Data", "--frames", "10", "--clock"}, "--clock needs a value"},
    };
    for (const auto& c : cases)
    {
        std::vector<const char*> argv = {"velto-player"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        PlayerOptions options;
        std::string error;
        const bool ok = ParsePlayerOptions(int(argv.size()), argv.data(), options, error);
        EXPECT_EQ(*c.error == '\0', ok) << error;
        EXPECT_EQ(c.error, error);
        if (ok)
        {
            EXPECT_TRUE(options.clockGiven);
        }
    }
}
} // namespace
