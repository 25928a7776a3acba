// The player's command line: the contents scale a view size gives the device's points, and the folders and files
// it names, checked before a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tools/Player/HostControls.h"
#include "Tools/Player/HostProcess.h"
#include "Tools/Player/PlayerOptions.h"

namespace
{
// The device's points fit whole at the largest whole scale, at least 1; a wider view is the device turned.
TEST(PlayerOptions, AViewSizeGivesTheWholeScaleAtWhichTheDevicesPointsFit)
{
    const struct
    {
        float pointsW, pointsH;
        unsigned width, height;
        float scale;
    } cases[] = {
        {320, 568, 320, 568, 1.0f},  {320, 568, 640, 1136, 2.0f}, {320, 568, 1136, 640, 2.0f},
        {320, 568, 639, 1136, 1.0f}, {320, 568, 960, 1704, 3.0f}, {320, 568, 1000, 1136, 2.0f},
        {320, 568, 160, 284, 1.0f},  {320, 568, 800, 600, 1.0f},  {768, 1024, 1536, 2048, 2.0f},
        {0, 568, 640, 1136, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.scale, FitContentsScale(c.pointsW, c.pointsH, c.width, c.height))
            << c.pointsW << "x" << c.pointsH << " points in " << c.width << "x" << c.height;
}

// Each path the run could not use is refused with the option that names it; a home or shots folder that is not
// there yet is made, and a log file that is there is left as it was.
TEST(PlayerOptions, TheFoldersAndFilesARunCannotUseAreRefusedByTheirOption)
{
    TemporaryFolder scratch;
    const std::string root = scratch.Path(), data = root + "/Data", file = root + "/a-file";
    std::filesystem::create_directories(data);
    std::ofstream(file) << "kept";
    std::filesystem::create_directories(root + "/odd-home");
    std::ofstream(root + "/odd-home/Documents") << "where the saves go";
    const struct
    {
        const char *option, *path, *error;
    } cases[] = {
        {"--data", "/no-bundle/Data", "--data ROOT/no-bundle/Data: no such folder"},
        {"--data", "/a-file", "--data ROOT/a-file: not a folder"},
        {"--home", "/a-file/home", "--home ROOT/a-file/home: cannot make the folder"},
        {"--home", "/a-file", "--home ROOT/a-file: cannot make the folder"},
        // The application's persistent data path would be empty, and the game's save would go to the root.
        {"--home", "/odd-home", "--home ROOT/odd-home: ROOT/odd-home/Documents is a file, where the application "
                                "keeps a folder"},
        {"--shots", "/a-file/shots", "--shots ROOT/a-file/shots: cannot make the folder"},
        {"--log", "/Data", "--log ROOT/Data: cannot write the file: it is a folder"},
        {"--log", "/no-folder/run.log", "--log ROOT/no-folder/run.log: cannot write the file: No such file"},
        {"--record", "/a-file/input.txt", "--record ROOT/a-file/input.txt: cannot write the file: Not a directory"},
        // The record emptied the main data file; the log grew a level file.
        {"--record", "/Data/mainData", "--record ROOT/Data/mainData lies in the data folder ROOT/Data, whose files"},
        {"--log", "/Data/../Data/level0", "--log ROOT/Data/../Data/level0 lies in the data folder ROOT/Data"},
        {"--log", "/homes/first/Documents/gameinfo.dat", "--log ROOT/homes/first/Documents/gameinfo.dat lies in the "
                                                         "application's documents folder"},
    };
    for (const auto& c : cases)
    {
        PlayerOptions options;
        options.dataFolder = data;
        options.home = root + "/homes/first";
        const std::string path = root + c.path;
        const std::string option = c.option;
        (option == "--data"    ? options.dataFolder
         : option == "--home"  ? options.home
         : option == "--shots" ? options.shotsFolder
         : option == "--log"   ? options.logFile
                               : options.recordFile) = path;
        std::string error;
        EXPECT_FALSE(CheckPlayerPaths(options, error)) << c.option << " " << c.path;
        std::string expected = c.error;
        for (size_t at = expected.find("ROOT"); at != std::string::npos; at = expected.find("ROOT", at + root.size()))
            expected.replace(at, 4, root);
        EXPECT_EQ(0u, error.rfind(expected, 0)) << error;
    }
    EXPECT_FALSE(std::filesystem::exists(root + "/no-folder"));

    PlayerOptions usable;
    usable.dataFolder = data;
    usable.home = root + "/homes/first";
    usable.shotsFolder = root + "/game/shots";
    usable.logFile = file;
    usable.recordFile = root + "/input.txt";
    std::string error;
    EXPECT_TRUE(CheckPlayerPaths(usable, error)) << error;
    EXPECT_TRUE(std::filesystem::is_directory(usable.home));
    EXPECT_TRUE(std::filesystem::is_directory(usable.shotsFolder));
    std::ifstream kept(file);
    EXPECT_EQ("kept", std::string(std::istreambuf_iterator<char>(kept), {}));
}
// The record starts its file afresh and the log appends to it: neither may be the script the run reads (however
// the path is spelt), nor each other; the script is kept whole.
TEST(PlayerOptions, AFileTheRunWritesMayNotBeTheScriptOrTheOtherFileItWrites)
{
    TemporaryFolder scratch;
    const std::string root = scratch.Path(), script = root + "/controls.txt";
    std::filesystem::create_directories(root + "/Data");
    std::ofstream(script) << "5 quit\n";
    const struct
    {
        const char *record, *log, *error;
    } cases[] = {
        {"/controls.txt", "", "--record ROOT/controls.txt names the same file as --script ROOT/controls.txt"},
        {"", "/Data/../controls.txt", "--log ROOT/Data/../controls.txt names the same file as --script"},
        {"/run.txt", "/run.txt", "--record ROOT/run.txt names the same file as --log ROOT/run.txt"},
    };
    for (const auto& c : cases)
    {
        PlayerOptions options;
        options.dataFolder = root + "/Data";
        options.scriptFile = script;
        options.recordFile = *c.record ? root + c.record : "";
        options.logFile = *c.log ? root + c.log : "";
        std::string error;
        EXPECT_FALSE(CheckPlayerPaths(options, error)) << c.error;
        std::string expected = c.error;
        for (size_t at; (at = expected.find("ROOT")) != std::string::npos;)
            expected.replace(at, 4, root);
        EXPECT_EQ(0u, error.rfind(expected, 0)) << error;
    }
    std::ifstream kept(script);
    EXPECT_EQ("5 quit\n", std::string(std::istreambuf_iterator<char>(kept), {}));
}

// F12 in a window writes into the --shots folder, past the shots earlier runs left there; without a folder it
// writes into the working folder, by an absolute path the terminal line can name.
TEST(PlayerOptions, TheWindowsShotsGoToTheShotsFolderPastTheOnesAlreadyThere)
{
    TemporaryFolder scratch;
    const std::string shots = scratch.Path() + "/shots";
    std::filesystem::create_directories(shots);
    for (const char* earlier : {"velto-screenshot-1.png", "velto-screenshot-3.png"})
        std::ofstream(shots + "/" + earlier) << "an earlier run's";
    int last = 0;
    EXPECT_EQ(shots + "/velto-screenshot-2.png", NextWindowScreenshotPath(shots, last));
    EXPECT_EQ(shots + "/velto-screenshot-4.png", NextWindowScreenshotPath(shots, last));
    EXPECT_EQ(4, last);

    PlayerOptions options;
    std::string error;
    const char* const argv[] = {"velto-player", "--data", "Data", "--shots", "build/shots"};
    ASSERT_TRUE(ParsePlayerOptions(5, argv, options, error)) << error;
    EXPECT_EQ("build/shots", options.shotsFolder);

    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(shots);
    last = 0;
    const std::string inWorkingFolder = NextWindowScreenshotPath("", last);
    std::filesystem::current_path(before);
    EXPECT_EQ(shots + "/velto-screenshot-2.png", inWorkingFolder);
}

// --device names a built-in profile or a profile file; a folder or a device is said to be one, not left to read.
TEST(PlayerOptions, ADeviceThatIsNeitherABuiltInProfileNorAProfileFileIsNamedForWhatItIs)
{
    TemporaryFolder scratch;
    const struct
    {
        std::string device, error;
    } cases[] = {
        {scratch.Path(), "(no built-in profile, and it is a folder, not a profile file)"},
        {"/dev/zero", "(no built-in profile, and it is a device, pipe or socket, not a profile file)"},
        {scratch.Path() + "/iphone99", "(neither a built-in profile nor a profile file)"},
    };
    for (const auto& c : cases)
    {
        ios::DeviceProfile profile;
        std::string error;
        EXPECT_FALSE(ResolveDeviceProfile(c.device, profile, error)) << c.device;
        EXPECT_EQ("unknown device profile '" + c.device + "' " + c.error, error);
    }
    ios::DeviceProfile profile;
    std::string error;
    EXPECT_TRUE(ResolveDeviceProfile("ipod5", profile, error)) << error;
}
} // namespace
