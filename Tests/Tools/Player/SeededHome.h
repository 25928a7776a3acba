// A home past the first launch's crafting, for the tests and tools that run the game but do not judge the
// crafting (it costs each launch 5 s of play): the save is laid out by the independent writer the scripted
// playtests seed their homes with (check_game.py's seed_home), never by playing.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace seededhome
{
// The save's entries in check_game.py's SEEDED form: no coins (so no head start is offered), a best of 20,
// the first skin crafted.
inline const char* const kAfterCrafting =
    "[('String', 'clkt', 'Int32', 0), ('String', 'rklm', 'Boolean', True), ('String', 'highscore', 'Int32', 20), "
    "('String', 'avlsk', 'String[]', ['Quavel'])]";

// Lays the save of `entries` (a Python list as above) into `home`/Documents/gameinfo.dat; whether it did.
inline bool SeedHome(const std::string& home, const char* entries = kAfterCrafting)
{
    const std::string command = std::string("python3 -B -c \"import sys; sys.path.insert(0, sys.argv[1]); ") +
                                "from check_game import seed_home; seed_home(sys.argv[2], " + entries + ")\" " +
                                VELTO_SOURCE_DIR + "/Tests/Tools/Player '" + home + "'";
    return std::system(command.c_str()) == 0 && std::filesystem::exists(home + "/Documents/gameinfo.dat");
}

// Copies the save a SeedHome call laid out into another home (cheaper than a second Python start).
inline void CopySeed(const std::string& seeded, const std::string& home)
{
    std::filesystem::create_directories(home + "/Documents");
    std::filesystem::copy_file(seeded + "/Documents/gameinfo.dat", home + "/Documents/gameinfo.dat",
                               std::filesystem::copy_options::overwrite_existing);
}
} // namespace seededhome
