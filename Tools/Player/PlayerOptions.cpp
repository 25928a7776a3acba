// PlayerOptions: parsing and checking of the player host's command line.
#include "Tools/Player/PlayerOptions.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Utilities/PlatformClock.h"
#include "Runtime/Utilities/PlatformFolders.h"
#include "Tools/Player/HostControls.h"

namespace
{
// ParseSize applies this to each side. The refusal text for --size in ParsePlayerOptions spells
// the same limit out as 1..16384, so the two have to change together.
const unsigned kMaxViewSize = 16384;

// True only when the whole text is one decimal number within low..high, both ends included.
// `value` is written even when the range or trailing-text test then fails, so callers use it only
// after true.
bool ParseInt(const char* text, long low, long high, long& value)
{
    // Without this test an empty string would pass as 0 wherever 0 is in range, because strtol
    // converts nothing and leaves `end` on the terminator.
    if (text == nullptr || *text == '\0')
        return false;
    char* end = nullptr;
    // strtol sets errno to ERANGE on overflow but never clears it, so a value left by an earlier
    // call would make a good number look bad.
    errno = 0;
    value = std::strtol(text, &end, 10);
    // Requiring `end` to sit on the terminator refuses trailing text: "12a" stops at 'a', and
    // "abc" stops at its own first character.
    return errno == 0 && *end == '\0' && value >= low && value <= high;
}

// Splits at the first 'x' and parses both halves: "640x1136" gives 640 and 1136. "640x" fails on
// its empty second half, and "640x1136x2" fails because the second half still holds an 'x'. The
// outputs change only when both sides are good.
bool ParseSize(const char* text, unsigned& width, unsigned& height)
{
    const char* x = text != nullptr ? std::strchr(text, 'x') : nullptr;
    if (x == nullptr)
        return false;
    const std::string w(text, x);
    long wv = 0;
    long hv = 0;
    if (!ParseInt(w.c_str(), 1, kMaxViewSize, wv) || !ParseInt(x + 1, 1, kMaxViewSize, hv))
        return false;
    width = static_cast<unsigned>(wv);
    height = static_cast<unsigned>(hv);
    return true;
}

// The last path component, ignoring trailing separators.
std::string LastComponent(std::string path)
{
    // Keeps at least one character, so "/" survives the loop and then yields an empty component,
    // while "/app/Data//" is cut to "/app/Data" and yields "Data".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

namespace
{
// The words and forms come from LifeCycleCommandWords and ScriptCommandForms, so the help text
// follows those tables without an edit here.
std::string ControlsUsage()
{
    std::string text = "controls, typed on stdin (one a line), stamped in --script, or by signal (SIGUSR1 pause, "
                       "SIGUSR2 resume,\nSIGINT/SIGTERM/SIGHUP quit):";
    const std::vector<std::string> words = LifeCycleCommandWords();
    for (size_t i = 0; i < words.size(); ++i)
        text += (i == 0 ? " " : ", ") + words[i];
    text += "\ncontrol script commands, in --script only (points in view pixels from the top left):\n";
    // Explanations start at this column. A form whose line, with its two-space indent, is up to 40
    // characters is padded to it, leaving a gap of at least two spaces; from 41 characters on, the
    // explanation moves to a line of its own, indented by the same 42.
    const size_t column = 42;
    for (const ScriptCommandForm& form : ScriptCommandForms())
    {
        std::string line = std::string("  ") + form.form;
        line += line.size() + 1 < column ? std::string(column - line.size(), ' ') : "\n" + std::string(column, ' ');
        text += line + form.what + "\n";
    }
    return text;
}
} // namespace

const char* GetPlayerUsage()
{
    // Static because the function hands out a pointer into the string: it is built on the first
    // call and the pointer stays good for later callers.
    static const std::string s_Usage =
        std::string("usage: velto-player --data DIR [options]\n"
                    "  --data DIR      the Data folder of the application (written by velto-data); it must be called Data\n"
                    "  --frames N      run N display-link ticks on virtual time (no waiting), then clean up and exit\n"
                    "  --headless      run without a window (the default when there is no display)\n"
                    "  --size WxH      view size in pixels (default: the device's screen, 640x1136 for the iPhone 5)\n"
                    "  --device D      device profile: a built-in name or model (iphone5, iPad4,5 ...) or a profile file\n"
                    "  --gles 2|3      OpenGL ES generation to select (default 3)\n"
                    "  --home DIR      home folder for documents, caches and preferences\n"
                    "  --shots DIR     the folder F12 writes a window's shots into (default: the working folder)\n"
                    "  --script FILE   control commands by tick: lines 'TICK COMMAND' (see below)\n"
                    "  --record FILE   write a windowed run's input (clicks, keys, focus) to FILE in --script's form\n"
                    "  --log FILE      append the whole log to FILE; the terminal keeps the player's own lines and the\n"
                    "                  messages of errors, exceptions and warnings (their stacks stay in the file)\n"
                    "  --allow-network let web requests reach hosts other than loopback (offline otherwise)\n"
                    "  --installed-scheme S  an installed application's URL scheme (repeatable; none by default)\n"
                    "  --level N       once the first level is up, load level N of the build list instead\n"
                    "  --clock DATE    with --frames: the local date virtual time starts from (YYYY-MM-DD[THH:MM:SS[.fff]])\n"
                    "  --game-settings FILE  the game's account values (\"key=value\" lines) in place of its settings asset\n"
                    "  --skip-draw     with --frames: every frame runs, but the cameras and overlay canvases draw only the\n"
                    "                  frames screenshots read (for runs no picture is judged of)\n"
                    "  --draw-shots-only  headless: every frame runs, but only the frames a screenshot reads are drawn into\n"
                    "                  the screen (render textures always are); reading the screen in another frame is an error\n"
                    "  --help          this text\n") +
        ControlsUsage();
    return s_Usage.c_str();
}

const char* GetPlayerUsageHint()
{
    return "usage: velto-player --data DIR [options] (velto-player --help lists the options and controls)\n";
}

namespace
{
// A file the run appends to (the log) or writes afresh (the record), tried now so that a path the run cannot
// write is refused before start-up; an attempt that made the file leaves it empty.
// Two spellings of one file: the same file on disk, or (before either is made) the same absolute path.
bool SameFile(const std::string& a, const std::string& b)
{
    // The overloads taking an error_code report failure through it instead of throwing. A path
    // that does not exist yet is an ordinary case here, and simply falls through to the comparison
    // of spellings.
    std::error_code ignored;
    if (std::filesystem::equivalent(a, b, ignored))
        return true;
    // Settles names such as "run.log" and "./run.log", which both become the same path under the
    // working folder. This step compares text only and follows no links.
    return std::filesystem::absolute(a, ignored).lexically_normal() ==
           std::filesystem::absolute(b, ignored).lexically_normal();
}

// Whether `path` lies inside `folder`, below it (each as the file system resolves it, links followed).
bool LiesIn(const std::string& path, const std::string& folder)
{
    std::error_code ignored;
    // weakly_canonical accepts a path whose last parts do not exist yet, which a log or record
    // file often does not: it resolves the part that is there and appends the rest.
    const std::filesystem::path file = std::filesystem::weakly_canonical(path, ignored);
    const std::filesystem::path inside = std::filesystem::weakly_canonical(folder, ignored);
    if (file.empty() || inside.empty())
        return false;
    // Compares component by component, not by characters, so "/app/Data2/log" does not count as
    // inside "/app/Data". The folder contains the file when all the folder's components are
    // matched; the inequality then rules out the folder itself.
    const auto [end, _] = std::mismatch(inside.begin(), inside.end(), file.begin(), file.end());
    return end == inside.end() && file != inside;
}

// Tests by really opening the path, since that also catches a missing parent folder or a read-only
// file system. `why` is set only when the result is false.
bool CanWrite(const std::string& path, std::string& why)
{
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
    {
        why = "it is a folder";
        return false;
    }
    // A named pipe opens for writing only once something reads it: the run would wait there in silence.
    struct stat status;
    if (stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode))
    {
        // With O_NONBLOCK, opening a pipe for writing returns at once, failing with ENXIO when
        // there is no reader, where a plain open would block.
        const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
        {
            why = errno == ENXIO ? "it is a pipe that nothing reads" : std::strerror(errno);
            return false;
        }
        close(fd);
        return true;
    }
    // Append mode creates a missing file but does not truncate an existing one, so earlier
    // contents survive a run that is refused by a later check.
    FILE* file = std::fopen(path.c_str(), "a");
    if (file == nullptr)
    {
        why = std::strerror(errno);
        return false;
    }
    std::fclose(file);
    return true;
}
// Why the application could not keep its documents, caches and preferences in `home` ("" when it can). Without
// them its persistent data path is empty, and a save made there lands at the file system's root.
std::string WhyHomeUnusable(const std::string& home)
{
    // An empty home has to be caught first: the steps below would otherwise work on an empty path.
    if (home.empty())
        return "no home folder: VELTO_HOME, XDG_DATA_HOME and HOME name none; give --home DIR";
    std::error_code failure;
    // A home not there yet is made at its first use, in the nearest folder that is there.
    std::filesystem::path there = std::filesystem::absolute(home, failure);
    // Remembered before the climb below changes `there`, because the message differs for a folder
    // that exists and one still to be made.
    const bool made = std::filesystem::exists(there, failure);
    // Climbs to the nearest ancestor that exists: for /srv/a/b with only /srv present it stops at
    // /srv. The has_relative_path test ends the loop at the root, whose parent is itself.
    while (!std::filesystem::exists(there, failure) && there.has_relative_path())
        there = there.parent_path();
    // Creating an entry in a folder takes both write and search permission on it, hence the two
    // flags.
    if (access(there.c_str(), W_OK | X_OK) != 0)
    {
        const std::string why = std::strerror(errno);
        return made ? "cannot write in the folder: " + why
                    : "it is not there, and " + there.string() + " cannot be written to make it: " + why;
    }
    // A folder that is missing is fine; only something else standing under its name is refused.
    // The parent comes before its child, so if Library is a file, the message names Library and
    // not Library/Caches.
    for (const char* sub : {"Documents", "Library", "Library/Caches"})
    {
        const std::filesystem::path path = std::filesystem::path(home) / sub;
        if (std::filesystem::exists(path, failure) && !std::filesystem::is_directory(path, failure))
            return path.string() + " is a file, where the application keeps a folder";
    }
    return "";
}
} // namespace

// Stops at the first problem, so `error` describes one option. It also acts on the disk: it may
// create the home and shots folders and empty log or record files, and these stay if a later check
// refuses the run.
bool CheckPlayerPaths(const PlayerOptions& options, std::string& error)
{
    std::error_code failure;
    if (!std::filesystem::is_directory(options.dataFolder, failure))
    {
        error = "--data " + options.dataFolder +
                (std::filesystem::exists(options.dataFolder, failure) ? ": not a folder" : ": no such folder");
        return false;
    }
    const std::pair<const char*, const std::string*> folders[] = {{"--home", &options.home},
                                                                  {"--shots", &options.shotsFolder}};
    for (const auto& [option, folder] : folders)
    {
        // An empty string means the option was not given, and nothing is made for it.
        if (folder->empty() || std::filesystem::is_directory(*folder, failure))
            continue;
        std::filesystem::create_directories(*folder, failure);
        // `failure` is tested first so that the second look at the folder runs only when it is
        // clear; otherwise that call would overwrite the reason the message needs.
        if (failure || !std::filesystem::is_directory(*folder, failure))
        {
            error = std::string(option) + " " + *folder + ": cannot make the folder" +
                    (failure ? ": " + failure.message() : "");
            return false;
        }
    }
    // Shots into a folder the run cannot write in would all be lost.
    if (!options.shotsFolder.empty() && access(options.shotsFolder.c_str(), W_OK | X_OK) != 0)
    {
        error = "--shots " + options.shotsFolder + ": cannot write in the folder: " + std::strerror(errno);
        return false;
    }
    // Without --home the platform's own choice is checked just as strictly. It may be empty, which
    // WhyHomeUnusable reports.
    const std::string home = options.home.empty() ? GetApplicationHomeFolder() : options.home;
    const std::string why = WhyHomeUnusable(home);
    if (!why.empty())
    {
        // Three wordings: no home at all, where the reason already says everything; a default
        // home, where the user is told which option changes it; and a home given by --home.
        error = home.empty()           ? why
                : options.home.empty() ? "the home folder " + home + " (--home DIR gives another): " + why
                                       : "--home " + home + ": " + why;
        return false;
    }
    const std::pair<const char*, const std::string*> files[] = {{"--log", &options.logFile},
                                                                {"--record", &options.recordFile}};
    // A file the run writes must not be the script it reads, nor the other file it writes: the record starts the
    // file afresh, and the log appends to it.
    const std::pair<const char*, const std::string*> others[] = {{"--script", &options.scriptFile},
                                                                 {"--log", &options.logFile}};
    for (const auto& [option, path] : files)
        for (const auto& [otherOption, other] : others)
            if (option != otherOption && !path->empty() && !other->empty() && SameFile(*path, *other))
            {
                error = std::string(option) + " " + *path + " names the same file as " + otherOption + " " + *other +
                        ", which the run would overwrite";
                return false;
            }
    // The record starts its file afresh and the log appends to it: in the data folder either would damage a file
    // the run reads, and in the home's application folders one the application keeps.
    const std::pair<std::string, std::string> kept[] = {
        {options.dataFolder, "the data folder " + options.dataFolder},
        {home.empty() ? std::string() : home + "/Documents", "the application's documents folder"},
        {home.empty() ? std::string() : home + "/Library", "the application's library folder"},
    };
    // Only these folders are barred, not the home itself: a log directly in the home folder
    // passes, while one in Library/Caches is refused through Library.
    for (const auto& [option, path] : files)
        for (const auto& [folder, what] : kept)
            if (!path->empty() && !folder.empty() && LiesIn(*path, folder))
            {
                error = std::string(option) + " " + *path + " lies in " + what + ", whose files the run would damage";
                return false;
            }
    // Comes last because CanWrite may create the file: a path that clashes with the script or lies
    // in a kept folder must be refused before anything is opened there.
    for (const auto& [option, path] : files)
    {
        std::string why;
        if (!path->empty() && !CanWrite(*path, why))
        {
            error = std::string(option) + " " + *path + ": cannot write the file: " + why;
            return false;
        }
    }
    return true;
}

// Fills `options` as it reads, so after false it may be partly changed. A repeated option takes
// its last value, except --installed-scheme, which collects them. Rules that join several options
// wait until the loop ends, so their order on the command line does not matter.
bool ParsePlayerOptions(int argc, const char* const* argv, PlayerOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i] != nullptr ? argv[i] : "";
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // An option with a value must be listed here as well as in the chain below. The list
        // guarantees that `value` is not null in its branch and makes the loop step over the
        // value; otherwise the value would be read as the next option.
        const bool takesValue =
            arg == "--data" || arg == "--frames" || arg == "--size" || arg == "--gles" || arg == "--home" ||
            arg == "--script" || arg == "--device" || arg == "--record" || arg == "--level" ||
            arg == "--clock" || arg == "--installed-scheme" || arg == "--game-settings" || arg == "--log" ||
            arg == "--shots";
        if (takesValue && value == nullptr)
        {
            error = arg + " needs a value";
            return false;
        }
        long number = 0;
        if (arg == "--help" || arg == "-h")
            options.help = true;
        else if (arg == "--headless")
            options.headless = true;
        else if (arg == "--allow-network")
            options.allowNetwork = true;
        else if (arg == "--skip-draw")
            options.skipDraw = true;
        else if (arg == "--draw-shots-only")
            options.drawShotsOnly = true;
        else if (arg == "--data")
            options.dataFolder = value;
        else if (arg == "--home")
            options.home = value;
        else if (arg == "--shots")
            options.shotsFolder = value;
        else if (arg == "--script")
            options.scriptFile = value;
        else if (arg == "--game-settings")
            options.gameSettings = value;
        else if (arg == "--installed-scheme")
            options.installedSchemes.push_back(value);
        else if (arg == "--device")
            options.device = value;
        else if (arg == "--record")
            options.recordFile = value;
        else if (arg == "--log")
            options.logFile = value;
        else if (arg == "--frames")
        {
            // The upper bound is INT_MAX, so the narrowing to int below loses nothing. Zero is a
            // valid count, distinct from the default -1 that means no --frames.
            if (!ParseInt(value, 0, INT_MAX, number))
            {
                error = std::string("--frames wants a count from 0 to 2147483647, not '") + value + "'";
                return false;
            }
            options.frames = static_cast<int>(number);
        }
        else if (arg == "--size")
        {
            if (!ParseSize(value, options.width, options.height))
            {
                error = std::string("--size wants WxH with each side in 1..16384, not '") + value + "'";
                return false;
            }
            // Width and height have defaults, so this flag is what tells an explicit --size
            // 640x1136 from no --size at all.
            options.sizeGiven = true;
        }
        else if (arg == "--level")
        {
            if (!ParseInt(value, 0, INT_MAX, number))
            {
                error = std::string("--level wants a level index from 0 to 2147483647, not '") + value + "'";
                return false;
            }
            options.level = static_cast<int>(number);
        }
        else if (arg == "--clock")
        {
            if (!ParseLocalWallDate(value, options.clockStart))
            {
                error = std::string("--clock wants a date as YYYY-MM-DD or YYYY-MM-DDTHH:MM:SS[.fff], not '") + value + "'";
                return false;
            }
            options.clockGiven = true;
        }
        else if (arg == "--gles")
        {
            if (!ParseInt(value, 2, 3, number))
            {
                error = std::string("--gles wants 2 or 3, not '") + value + "'";
                return false;
            }
            options.gles = static_cast<int>(number);
        }
        else
        {
            error = "unknown option '" + arg + "'";
            return false;
        }
        // Skips the value just used; the loop's own increment then moves on to the next option.
        if (takesValue)
            ++i;
    }
    // Help is accepted without --data or any of the checks below, but an unknown option or bad
    // value anywhere on the line has already been refused in the loop.
    if (options.help)
        return true;
    if (options.dataFolder.empty())
    {
        error = "--data DIR is required";
        return false;
    }
    // A negative count means --frames was not given, since the parser accepts no negative number;
    // --frames 0 satisfies this test.
    if (options.clockGiven && options.frames < 0)
    {
        error = "--clock needs --frames: the date moves on with virtual time";
        return false;
    }
    if (options.skipDraw && options.frames < 0)
    {
        error = "--skip-draw needs --frames: a run someone watches draws every frame";
        return false;
    }
    // The engine finds its files in the "Data" folder of the application bundle.
    if (LastComponent(options.dataFolder) != "Data")
    {
        error = "the data folder must be called Data (the application bundle's Data folder): " + options.dataFolder;
        return false;
    }
    return true;
}

float FitContentsScale(float pointsWidth, float pointsHeight, unsigned width, unsigned height)
{
    // The point sizes are in portrait, so they are exchanged for a wide view. They are passed by
    // value and the caller's are untouched. A square view counts as portrait.
    if (width > height)
        std::swap(pointsWidth, pointsHeight);
    // Written as a negated comparison so that NaN is caught along with zero and negative sizes,
    // before the divisions below.
    if (!(pointsWidth > 0.0f) || !(pointsHeight > 0.0f))
        return 1.0f;
    // The tighter side decides. For 320x568 points in 1000x1136 pixels the ratios are 3.125 and 2,
    // so the scale is 2.
    const float fit = std::min(float(width) / pointsWidth, float(height) / pointsHeight);
    // Rounding down keeps the points within the view. A view smaller than the device, such as
    // 300x500 pixels for 320x568 points, would round to 0, and the floor of 1 prevents a zero
    // scale.
    return std::max(1.0f, std::floor(fit));
}
