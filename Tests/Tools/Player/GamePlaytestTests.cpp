// The game's Data folder (velto-data game) played by the playtest bot through the player's own start-up,
// headless on virtual time without drawing the frames no check reads (--skip-draw), each run from a fixed
// clock: the bot waits out the first launch's crafting, taps the field to start and then taps to land on the
// pieces. Its runs reach a fair score without an error, one run's recorded taps replay with the real player,
// drawing every frame, to the same score, and a run that takes the slow-motion pickup shows the slowed time
// and the muffled music, paused still.
#include "Tests/Tools/Player/PlayerHostFixture.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Game/GameImage.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/Player/PlaytestBot.h"
#include "Tests/Tools/Player/ScreenshotReader.h"
#include "Tests/Tools/Player/SeededHome.h"
#include "Tools/DataBuilder/Game/GameData.h"

namespace gameplaytest
{
const int kWidth = 320, kHeight = 568;
// The replay draws at a quarter of the size in each direction, its taps scaled to it: the world, its camera's
// view and the taps (fractions of the screen) are the same at the same aspect, and the frames cost a sixteenth.
const int kSmallWidth = 80, kSmallHeight = 142;
// Long enough for any game the bot plays; a run ends by the bot's quit after the death.
const int kFrameBudget = 60 * 240;
// The median the runs must reach, and where the bot stops playing.
const int kFairScore = 15, kEnoughScore = 17;
// The time and the music as the bot logs them out of slow motion.
const char* const kNormalTime = "time scale 1, low-pass filters: none";
// How far a run looks for a slow-motion pickup.
const int kSlowmoSearchScore = 40;

// The replayed run's clock is the first of these, the date the scripted playtests start from.
const std::array<const char*, 20>& kClocks = playtest::kBotClocks;

// Where the bot's runs leave their recorded scripts and pictures: a folder of this process's own, removed at
// its exit. A fixed one was shared by suites run side by side, so one run's replay could read another's record
// half written, or its seeded home as the other removed it.
std::string OutputFolder()
{
    static const TemporaryFolder s_Folder;
    return s_Folder.Path();
}

// A home past the first launch's crafting, laid out once; its folder, or "" when it could not be.
const std::string& SeededHome()
{
    static const std::string folder = [] {
        const std::string seeded = OutputFolder() + "/seeded-home";
        std::filesystem::remove_all(seeded);
        return seededhome::SeedHome(seeded) ? seeded : std::string();
    }();
    return folder;
}

size_t Problems(const LogCapture& log)
{
    size_t problems = 0;
    for (const LogCapture::Entry& entry : log.Entries())
        problems += entry.type == LogType_Error || entry.type == LogType_Exception || entry.type == LogType_Assert;
    return problems;
}

// One run's extra controls, posted by the bot's watcher when slow motion is at its slowest.
struct SlowPause
{
    bool wanted = false;
    std::string firstShot, secondShot;
    int pausedAt = -1;
};

class GamePlaytestTest : public playtest::BotHostFixture
{
protected:
    void TearDown() override
    {
        BotHostFixture::TearDown();
        Pause() = SlowPause();
    }
    PlayerLoopCallback Played() const override { return &PlayedBehaviourUpdate; }

    static SlowPause& Pause()
    {
        static SlowPause s_Pause;
        return s_Pause;
    }

    static void PlayedBehaviourUpdate()
    {
        if (s_BehaviourUpdate)
            s_BehaviourUpdate();
        playtest::PlaytestBot* bot = Bot();
        if (!bot)
            return;
        bot->Step();
        SlowPause& pause = Pause();
        const playtest::BotRun& run = bot->Run();
        if (!pause.wanted || run.deathTick >= 0)
            return;
        // At the slowest (the time scale held at a half), the application resigns and the game pauses. No
        // frame runs while it is inactive, so its return is posted with it; back, the game counts down with
        // time still stopped, and the two pictures a second apart are taken then.
        if (pause.pausedAt < 0 && !run.trace.empty() && run.trace.back().rfind("time scale 0.5,", 0) == 0)
        {
            pause.pausedAt = run.tick;
            PostHostCommand(playtest::HostControl(kHostPause));
            PostHostCommand(playtest::HostControl(kHostResume), 30);
            for (const auto& [after, path] : {std::pair{32, pause.firstShot}, std::pair{92, pause.secondShot}})
            {
                ScriptedCommand command = playtest::HostControl(kHostScreenshot);
                command.path = path;
                PostHostCommand(command, after);
            }
        }
        // Slow motion over after the pause: the run has shown what it must.
        if (pause.pausedAt >= 0 && !run.quitPosted && run.trace.back() == kNormalTime)
        {
            bot->Run().quitPosted = true;
            PostHostCommand(playtest::HostControl(kHostQuit));
        }
    }

    // One game from a fixed clock on a fresh home, its input written to `record` as a script. The frames draw
    // only for the screenshots a run takes: the game's logic runs as in a drawn run, the replay shows it.
    // With `quitAtStop` the run ends once the bot has reached the score it stops at, without a death.
    // A `seeded` home holds a save past the first launch's crafting, so the run skips its 5 s.
    playtest::BotRun Play(const char* clock, const std::string& record, LogCapture& log, int& exitCode,
                          int stopAtScore, bool quitAtStop, int width = kWidth, int height = kHeight,
                          bool seeded = false)
    {
        FreshHome(seeded ? SeededHome() : std::string());
        playtest::PlaytestBot bot(width, height);
        bot.stopAtScore = stopAtScore;
        bot.quitAtStop = quitAtStop;
        log.Clear();
        exitCode = PlayBot(bot, clock, kFrameBudget, width, height, {"--record", record});
        return bot.Run();
    }
};

// The highscore the game saved in a home, read by the independent reader of the save file.
int SavedHighscore(const std::string& home)
{
    const std::string command = "python3 '" + std::string(VELTO_SOURCE_DIR) + "/Tests/Game/save_file_nrbf.py' read '" +
                                home + "/Documents/gameinfo.dat'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    std::string text;
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), pipe))
        text += buffer;
    pclose(pipe);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        if (line.find("highscore") != std::string::npos)
        {
            const size_t digits = line.find_last_not_of("0123456789");
            return digits == std::string::npos || digits + 1 == line.size() ? -1 : std::atoi(line.c_str() + digits + 1);
        }
    return -1;
}

TEST_F(GamePlaytestTest, TheBotsRunsReachAFairMedianScoreAndARecordedRunReplaysToTheSameScore)
{
#ifdef VELTO_SANITIZER_BUILD
    // Twenty games take ten times as long under a sanitizer; the replayed script still plays in the
    // playtests there, and the slow-motion run below covers the bot.
    GTEST_SKIP() << "the bot's twenty games run in the default build";
#endif
    LogCapture log;
    const std::string out = OutputFolder();
    ASSERT_FALSE(SeededHome().empty()) << "the seeded save was not laid out";
    std::vector<int> scores;
    std::string summary;
    for (size_t i = 0; i < kClocks.size(); ++i)
    {
        const std::string record = out + "/run-" + std::to_string(i) + ".txt";
        int exitCode = -1;
        // Short runs: each ends once it is well past the mark; the first plays on to its death, so that
        // the game saves its score, and is the one replayed.
        // The replayed run plays at the playtests' size, since its recorded taps are kept as a playtest, on a
        // fresh home as the replay's; the others start on a seeded home, past the crafting they do not judge.
        const playtest::BotRun run = i == 0 ? Play(kClocks[i], record, log, exitCode, kEnoughScore, false)
                                            : Play(kClocks[i], record, log, exitCode, kEnoughScore, true, kSmallWidth,
                                                   kSmallHeight, true);
        summary += std::string(kClocks[i]) + ": score " + std::to_string(run.score) + ", " + std::to_string(run.taps) +
                   " jumps, died at tick " + std::to_string(run.deathTick) + "\n";
        ASSERT_EQ(exitCode, 0) << kClocks[i] << "\n" << log.All();
        EXPECT_EQ(Problems(log), 0u) << kClocks[i] << "\n" << log.All();
        EXPECT_GE(run.startTick, 0) << kClocks[i];
        EXPECT_TRUE(run.quitPosted) << kClocks[i] << ": the game did not end within the frame budget";
        scores.push_back(run.score);
    }
    std::vector<int> sorted = scores;
    std::sort(sorted.begin(), sorted.end());
    const float median = float(sorted[9] + sorted[10]) * 0.5f;
    EXPECT_GE(median, float(kFairScore)) << summary;

    // The first run's taps, written by the player as script lines, played again by the real player drawing
    // every frame, at a quarter of the size with the taps' points scaled to it.
    const std::string script = out + "/bot-run.txt", replayed = out + "/bot-run-small.txt";
    {
        std::ifstream recorded(out + "/run-0.txt");
        std::ofstream file(script, std::ios::trunc), small(replayed, std::ios::trunc);
        file << "# score " << scores[0] << "\n# clock " << kClocks[0] << "\n";
        std::string line;
        while (std::getline(recorded, line))
        {
            file << line << "\n";
            std::istringstream words(line);
            std::string tick, command;
            float x = 0, y = 0;
            if (words >> tick >> command && command == "tap" && words >> x >> y)
                small << tick << " tap " << x * kSmallWidth / kWidth << " " << y * kSmallHeight / kHeight << "\n";
            else
                small << line << "\n";
        }
    }
    TemporaryFolder home;
    // Paths quoted: the test folder may hold characters the shell reads (">" in a scratch folder's name).
    const std::string command = std::string(VELTO_PLAYER_PROGRAM) + " --data '" + m_GameData + "' --headless --size " +
                                std::to_string(kSmallWidth) + "x" + std::to_string(kSmallHeight) + " --frames " +
                                std::to_string(kFrameBudget) + " --clock " + kClocks[0] + " --home '" +
                                home.Path() + "' --script '" + replayed + "' > '" + out + "/bot-run.log' 2>&1";
    ASSERT_EQ(0, std::system(command.c_str())) << command << "\n" << TemporaryFolder::ReadFile(out + "/bot-run.log");
    EXPECT_EQ(SavedHighscore(home.Path()), scores[0])
        << summary << TemporaryFolder::ReadFile(replayed) << TemporaryFolder::ReadFile(out + "/bot-run.log");
}

// The bot plays until it takes a slow-motion pickup (three seconds, slowdown 2): time runs at half speed
// with the music's three sources muffled at 350 Hz, and both return to normal afterwards; the application
// resigning at the slowest holds the game still, two pictures a second apart being the same.
TEST_F(GamePlaytestTest, SlowMotionHalvesTimeAndMufflesTheMusicAndAPauseInItHoldsStill)
{
    LogCapture log;
    const std::string out = OutputFolder();
    Pause().firstShot = out + "/slowmo-paused-1.png";
    Pause().secondShot = out + "/slowmo-paused-2.png";
    playtest::BotRun run;
    const char* clock = nullptr;
    for (const char* candidate : kClocks)
    {
        Pause().wanted = true;
        Pause().pausedAt = -1;
        int exitCode = -1;
        run = Play(candidate, out + "/slowmo-run.txt", log, exitCode, kSlowmoSearchScore, true);
        ASSERT_EQ(exitCode, 0) << candidate << "\n" << log.All();
        if (run.tookSlowmo)
        {
            clock = candidate;
            break;
        }
    }
    ASSERT_NE(clock, nullptr) << "no run took a slow-motion pickup";
    EXPECT_EQ(Problems(log), 0u) << log.All();
    std::string trace;
    for (const std::string& line : run.trace)
        trace += line + "\n";
    const auto slowest = std::find(run.trace.begin(), run.trace.end(),
                                   "time scale 0.5, low-pass filters: 350 Hz, 350 Hz, 350 Hz");
    ASSERT_NE(slowest, run.trace.end()) << trace;
    const auto normal = std::find(slowest, run.trace.end(), kNormalTime);
    EXPECT_NE(normal, run.trace.end()) << trace;
    EXPECT_TRUE(log.Contains("playtest bot: time scale 0.5, low-pass filters: 350 Hz, 350 Hz, 350 Hz"));

    ASSERT_GE(Pause().pausedAt, 0);
    const picture::Image first = ReadScreenshotPNG(Pause().firstShot);
    const picture::Image second = ReadScreenshotPNG(Pause().secondShot);
    ASSERT_EQ(first.width, kWidth) << log.All();
    ASSERT_EQ(first.height, kHeight);
    ASSERT_EQ(second.width, first.width);
    ASSERT_EQ(second.height, first.height);
    // Only the countdown's figure may change: every pixel that differs lies in a small box at the middle.
    int left = kWidth, right = -1, bottom = kHeight, top = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const size_t at = (size_t(y) * kWidth + x) * 4;
            if (std::equal(first.rgba.begin() + long(at), first.rgba.begin() + long(at) + 3, second.rgba.begin() + long(at)))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            bottom = std::min(bottom, y);
            top = std::max(top, y);
        }
    if (right >= 0)
    {
        EXPECT_LT(right - left, kWidth / 3) << clock;
        EXPECT_LT(top - bottom, kHeight / 5) << clock;
        EXPECT_LT(std::abs((left + right) / 2 - kWidth / 2), kWidth / 8) << clock;
    }
}
} // namespace gameplaytest
