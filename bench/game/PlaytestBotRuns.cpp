// The playtest bot (Tests/Tools/Player/PlaytestBot.h) playing the game to its death, as a player would: 20
// runs from 20 fixed clocks, each on a home past the first launch's crafting, through the player's own
// start-up headless at 80 x 142 (the world and the bot's taps are the same at the playtests' aspect) on
// virtual time. Prints each run's score and death (the window of the level table, the piece kind the quavel
// died below, its last contact), the deaths by window and piece kind, and the median. Not a timing: how far
// the bot gets.
//   ./build/default/bench_PlaytestBotRuns                 the 20 runs
//   ./build/default/bench_PlaytestBotRuns --runs=5        the first 5 clocks
//   ./build/default/bench_PlaytestBotRuns --help          its options, then the test framework's
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "Game/GameImage.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Tests/Tools/Player/PlayerHostFixture.h"
#include "Tests/Tools/Player/PlaytestBot.h"
#include "Tests/Tools/Player/SeededHome.h"
#include "Tools/DataBuilder/Game/GameData.h"
#include "bench/BenchParts.h"

namespace
{
const int kWidth = 80, kHeight = 142;
// Ten minutes of play at most; a run ends by the bot's quit after the death.
const int kFrameBudget = 60 * 600;
size_t g_Runs = 20;

// The clocks the bot's capped test runs start from.
const std::array<const char*, 20>& kClocks = playtest::kBotClocks;

// The bot plays the game to its death from fixed clocks and prints each run's score, its death (window of
// the level table, piece kind, contact), the deaths by window and piece kind, and the median.
const bench::Option kPartOptions[] = {
    {"--runs", "N", 1, long(std::tuple_size_v<std::decay_t<decltype(playtest::kBotClocks)>>),
     "play the first N of the bot's clocks (default all)"},
    {"--gtest_*", "VALUE", 0, 0, "the test framework's options"},
};

class BotRuns : public playtest::BotHostFixture
{
protected:
    void SetUp() override
    {
        BotHostFixture::SetUp();
        m_Seed = m_GameBundle.Path() + "/seed";
        ASSERT_TRUE(seededhome::SeedHome(m_Seed));
    }

    playtest::BotRun Play(const char* clock, int& exitCode)
    {
        FreshHome(m_Seed);
        playtest::PlaytestBot bot(kWidth, kHeight);
        // Nothing drawn: the scores are the game's logic alone, which runs as in a drawn run.
        exitCode = PlayBot(bot, clock, kFrameBudget, kWidth, kHeight);
        return bot.Run();
    }

    std::string m_Seed;
};

// The deaths counted by the level table's window, in the table's order, against the runs that reached the
// window, each split by the piece kind the quavel died below.
void PrintDeathTable(const std::vector<playtest::BotDeath>& deaths)
{
    std::vector<std::string> windows;
    for (const playtest::BotDeath& death : deaths)
        if (death.windows.size() > windows.size())
            windows = death.windows;
    for (const playtest::BotDeath& death : deaths)
        if (std::find(windows.begin(), windows.end(), death.window) == windows.end())
            windows.push_back(death.window);
    auto order = [&](const std::string& window) {
        return size_t(std::find(windows.begin(), windows.end(), window) - windows.begin());
    };
    std::printf("deaths by window and piece kind (of %zu runs):\n", deaths.size());
    for (const std::string& window : windows)
    {
        int reached = 0, died = 0;
        std::map<std::string, int> pieces;
        for (const playtest::BotDeath& death : deaths)
        {
            reached += order(death.window) >= order(window);
            if (death.window == window)
            {
                ++died;
                ++pieces[death.piece];
            }
        }
        std::string kinds;
        for (const auto& [piece, count] : pieces)
            kinds += (kinds.empty() ? "" : ", ") + piece + " " + std::to_string(count);
        std::printf("  %-30s died %2d of %2d reaching it%s%s%s\n", window.c_str(), died, reached,
                    kinds.empty() ? "" : "  (", kinds.c_str(), kinds.empty() ? "" : ")");
    }
}

TEST_F(BotRuns, EachToItsDeath)
{
    std::vector<int> scores;
    std::vector<playtest::BotDeath> deaths;
    const size_t runs = std::min(g_Runs, kClocks.size());
    for (size_t i = 0; i < runs; ++i)
    {
        int exitCode = -1;
        const playtest::BotRun run = Play(kClocks[i], exitCode);
        const playtest::BotDeath& death = run.death;
        char tap[32] = "no tap";
        if (death.tapAfterMove > -1.0f)
            std::snprintf(tap, sizeof(tap), "tap %+.2f s", death.tapAfterMove);
        std::printf("bot run %2zu  clock %-24s  score %3d  %3d jumps  died at tick %d (%.1f s) in %s below %s: %s, "
                    "%s%s\n",
                    i + 1, kClocks[i], run.score, run.taps, run.deathTick, death.seconds, death.window.c_str(),
                    death.piece.c_str(), death.contact.c_str(), tap, exitCode == 0 ? "" : "  (the player failed)");
        std::fflush(stdout);
        EXPECT_EQ(exitCode, 0) << kClocks[i];
        EXPECT_GE(run.deathTick, 0) << kClocks[i] << ": no death within the frame budget";
        scores.push_back(run.score);
        deaths.push_back(death);
    }
    PrintDeathTable(deaths);
    std::vector<int> sorted = scores;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    const float median = n == 0 ? 0.0f : n % 2 ? float(sorted[n / 2]) : float(sorted[n / 2 - 1] + sorted[n / 2]) * 0.5f;
    std::string all;
    for (int score : scores)
        all += (all.empty() ? "" : " ") + std::to_string(score);
    std::printf("bot runs: %zu scores: %s\nbot runs: median %g, best %d\n", n, all.c_str(), median,
                n ? sorted.back() : 0);
}
} // namespace

int main(int argc, char** argv)
{
    // The program checked the value (kPartOptions).
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--runs=", 7) == 0)
            g_Runs = size_t(std::strtol(argv[i] + 7, nullptr, 10));
    // Headless on Mesa's software renderer, as the tests draw, unless the caller chose otherwise.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    setenv("EGL_PLATFORM", "surfaceless", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    MemoryManager::StaticInitialize();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    return result;
}
