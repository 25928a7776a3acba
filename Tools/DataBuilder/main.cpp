// velto-data: writes the data files the player reads. Commands: sample OUT, container OUT FILE...,
// rendertests OUT, terraintests OUT, scripts OUT, gui OUT, gametests OUT, game OUT, bundle OUT, kittests OUT,
// uitests OUT, animation OUT, --help.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Platform/iOS/InfoDictionary.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/File/FileUtilities.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/AnimationSampleData.h"
#include "Tools/DataBuilder/GameTestsData.h"
#include "Tools/DataBuilder/Game/GameData.h"
#include "Tools/DataBuilder/GameSettingsData.h"
#include "Tools/DataBuilder/AssetBundleData.h"
#include "Tools/DataBuilder/KitTestData.h"
#include "Tools/DataBuilder/RenderTestData.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/GUILayoutSceneData.h"
#include "Tools/DataBuilder/GUISceneData.h"
#include "Tools/DataBuilder/ScriptTourData.h"
#include "Tools/DataBuilder/TerrainTestData.h"
#include "Tools/DataBuilder/UICanvasData.h"
#include "Tools/DataBuilder/UIEventsData.h"
#include "Tools/DataBuilder/UIGraphicsData.h"
#include "Tools/DataBuilder/UIInputData.h"
#include "Tools/DataBuilder/UILayoutData.h"
#include "Tools/DataBuilder/UIScrollData.h"
#include "Tools/DataBuilder/UITestData.h"
#include "Tools/DataBuilder/UIPhysicalSizeData.h"
#include "Tools/DataBuilder/UITogglesData.h"
#include "Tools/DataBuilder/WebStreamContainer.h"

namespace
{
// The text is a printf format string without arguments, so a percent sign added to it must be
// doubled. It is kept by hand: a new command has to be described here as well as in Refuse and the
// command tables.
void PrintHelp()
{
    std::printf("usage: velto-data COMMAND [ARGS]\n"
                "OUT of a command that writes a Data folder (sample, scripts, gui, gametests, game, kittests,\n"
                "uitests, animation) is named Data, as velto-player reads it (out/Data)\n"
                "commands:\n"
                "  sample OUT   write the sample Data folder into OUT (created when missing) and the\n"
                "               application's Info.plist and launch images beside it\n"
                "  container OUT [--raw] FILE...\n"
                "               pack the files (named by their last path component) into a web-stream\n"
                "               container, LZMA-compressed unless --raw, and print their CRC-32\n"
                "  rendertests OUT\n"
                "               write the picture scenes (rendertest0 ... rendertest7 over rendertest.assets)\n"
                "               into OUT\n"
                "  terraintests OUT\n"
                "               write the terrain test assets (terraintest-flat, -sine, -pair and -forest.assets)\n"
                "               into OUT\n"
                "  scripts OUT  write a Data folder whose level runs the sample's script behaviour on a box:\n"
                "               its life in the log, a tap on the box, an exception, a quit after 10 Updates\n"
                "  gui OUT      write a Data folder whose level shows a nine-sliced GUI texture and a GUI text\n"
                "               on a camera's GUI layer; taps on the texture reach its behaviour; and the GUI\n"
                "               form scene into OUT/form/Data (an OnGUI window laid out in rows: a boxed row\n"
                "               with a name label and a text field, the buttons OK and Clear)\n"
                "  gametests OUT\n"
                "               write a Data folder whose level holds a GameState (stored costs other than\n"
                "               the defaults), its showroom with the skin effect bundle and a platform piece;\n"
                "               --settings FILE fills the levels' settings asset (\"key=value\" lines)\n"
                "  game OUT     write the game's Data folder into OUT: the settings, its three scenes (level 0\n"
                "               home) and their prefabs\n"
                "  bundle OUT   write an asset bundle (sample.bundle: a checker texture, the main asset, and a\n"
                "               quad mesh) into OUT; pack it for a download with 'container'\n"
                "  kittests OUT write a Data folder of widget-kit levels: an interface root with an orthographic\n"
                "               camera of size 1 and two anchored rectangles; level 1 a UI camera (its debug\n"
                "               overlay on), a widget and a play field that log the events taps bring them;\n"
                "               panels of quads with blending\n"
                "               and a soft clip (level 2); atlas sprites of each shape, a texture and an engine\n"
                "               sprite widget (level 3); a button pinned to the top-right corner and a background\n"
                "               stretched over the view under a constrained root and its UI camera (level 4); a\n"
                "               score label on a baked bitmap font and a caption on the built-in font over a\n"
                "               sliced background, and a label of coloured, underlined and bold markup\n"
                "               (level 5); a soft-clipped scroll view of 30 dragged items with a scroll bar\n"
                "               (level 6); a UIButton whose click runs a script's OnPlay, a localized label and\n"
                "               a play field (level 7); a saved text field, a pop-up list of colours with a label\n"
                "               showing the choice and a chat list (level 8); a paging list, a wrapped list and two drag-and-drop boxes\n"
                "               (level 9); at 640 x 480, live controls wired to a probe that logs their values:\n"
                "               sliders, a bound progress bar, a list's scroll bar and saved toggles (level 10);\n"
                "               the eleven tweens, a tween and a sound trigger and a sprite animation (level 11);\n"
                "               the language switched at run time, a typewriter, a chat field, a table and the\n"
                "               tooltip (level 12); a draggable camera over a map (level 13); the\n"
                "               \"Localization\" table in the Resources\n"
                "  uitests OUT  write a Data folder whose level holds UI objects laid out by rect transforms\n"
                "               (a screen-sized root, an inset panel, a corner button and its label), and the UI\n"
                "               event scene into OUT/events/Data (a camera with a physics raycaster, two cubes\n"
                "               with box colliders and an event system)\n"
                "               and the UI graphics level into OUT/graphics/Data (raw images and masks)\n"
                "               and the UI layout groups level into OUT/layout/Data (stacked images, a grid\n"
                "               and a fitted text)\n"
                "               and the UI canvas level into OUT/canvas/Data (a sliced panel, a button and\n"
                "               its label, a marker the button's click hides)\n"
                "               and the UI toggles level into OUT/toggles/Data (a scaled canvas, a group of\n"
                "               three toggles, an outlined text)\n"
                "               and the UI scroll level into OUT/scroll/Data (a dragged scroll view with a\n"
                "               scroll bar above a slider)\n"
                "               and the UI input field level into OUT/input/Data (a name field, its\n"
                "               placeholder and an echo label)\n"
                "               and the UI physical-size level into OUT/physical/Data (a canvas kept at a\n"
                "               physical size, a square of one inch)\n"
                "  animation OUT\n"
                "               write a Data folder whose level holds a cube with a legacy animation that\n"
                "               plays a looping spin clip; the player reads no clip classes, so it skips the\n"
                "               clip (its log says so) and the cube stands still\n"
                "  --help       list the commands\n");
}
// A command line velto-data cannot use: one line saying what was wrong, then the short usage.
int Refuse(const std::string& reason)
{
    std::fprintf(stderr,
                 "velto-data: %s\n"
                 "usage: velto-data COMMAND OUT [ARGS]; commands: sample, container, rendertests, terraintests,\n"
                 "       scripts, gui, gametests, game, bundle, kittests, uitests, animation (velto-data --help\n"
                 "       describes each)\n",
                 reason.c_str());
    // Status 2 stands for a command line that cannot be used, while work that was started and
    // failed gives 1. Returning the status lets callers write "return Refuse(...)" and still lets
    // main run its cleanup.
    return 2;
}

// Packs files into one container and prints the CRC-32 a download of it is checked against.
int BuildContainer(int argc, char** argv)
{
    // RunCommand has already made sure that argv[2] exists, is not empty and does not begin with a
    // dash.
    const std::string out = argv[2];
    WebStreamContainerOptions options;
    std::vector<WebStreamContainerFile> files;
    // A container's offsets are 32-bit: files that cannot fit are refused before any of them is read in.
    uint64_t total = 0;
    // This first pass adds up sizes without judging the arguments. Options and missing files are
    // dealt with by the second loop.
    for (int i = 3; i < argc; ++i)
    {
        std::error_code failure;
        const uint64_t size = std::filesystem::file_size(argv[i], failure);
        // On failure file_size returns the largest value of its type, which would wreck the sum,
        // so an argument without a size counts as zero. That is what normally happens to --raw.
        total += failure ? 0 : size;
    }
    // Counts the file bytes alone. Files of exactly 4294967295 bytes pass here and are then
    // refused by BuildWebStreamContainer, which adds the directory's bytes.
    if (total > 0xFFFFFFFFull)
    {
        std::fprintf(stderr, "velto-data: the files come to %llu bytes, more than a container holds (4 GiB)\n",
                     static_cast<unsigned long long>(total));
        return 1;
    }
    // Files are packed in command-line order, which sets both their directory order and the order
    // the CRC runs over. --raw may stand anywhere after OUT and applies to the whole container.
    for (int i = 3; i < argc; ++i)
    {
        const std::string path = argv[i];
        if (path == "--raw")
        {
            options.compressed = false;
            continue;
        }
        // A file whose name begins with a dash gets past this test when written as "./-name".
        if (path.empty() || path[0] == '-')
            return Refuse("container takes only --raw and FILEs after OUT, not '" + path + "'");
        // The container would overwrite the file it packs, which is then lost.
        std::error_code unrelated;
        // Compares the files themselves and not their spelling, so "a.bin" and "./a.bin" match, as
        // does a link to the same file. When OUT does not exist yet the call gives false, and its
        // error code is ignored on purpose.
        if (std::filesystem::equivalent(out, path, unrelated))
            return Refuse("container's OUT '" + out + "' is one of the files to pack, which writing it would lose");
        WebStreamContainerFile file;
        // "out/a.bin" becomes "a.bin". Without a slash find_last_of returns npos, and npos + 1
        // wraps to 0, so the whole path is kept.
        file.name = path.substr(path.find_last_of('/') + 1);
        // Files are found in a container by name: a second one of a name could never be read.
        for (const WebStreamContainerFile& packed : files)
            if (packed.name == file.name)
                return Refuse("two files to pack are named '" + file.name + "' (the last part of each path names it "
                              "in the container): " + path);
        std::string bytes;
        const std::string unreadable = WhyFileCannotBeRead(path);
        // The read is tried when no reason against it was found, and it can still fail; the
        // message then shows the path without a colon and reason.
        if (!unreadable.empty() || !ReadStringFromFile(&bytes, path))
        {
            std::fprintf(stderr, "velto-data: cannot read %s%s%s\n", path.c_str(), unreadable.empty() ? "" : ": ",
                         unreadable.c_str());
            return 1;
        }
        file.bytes.assign(bytes.begin(), bytes.end());
        files.push_back(std::move(file));
    }
    // Reached with an empty list when nothing follows OUT, or nothing but --raw.
    if (files.empty())
        return Refuse("container needs at least one FILE to pack");
    std::vector<uint8_t> container;
    uint32_t crc = 0;
    std::string error;
    // The container is built completely in memory before OUT is touched, so a refusal here leaves
    // an existing OUT file as it was.
    if (!BuildWebStreamContainer(files, options, container, crc, error))
    {
        std::fprintf(stderr, "velto-data: %s\n", error.c_str());
        return 1;
    }
    if (!WriteBytesToFile(container.data(), container.size(), out))
    {
        std::fprintf(stderr, "velto-data: cannot write %s\n", out.c_str());
        return 1;
    }
    // Padded with zeros to eight digits: 0x1a2b prints as 00001a2b. Errors go to stderr, so this
    // is the one line the command itself prints to stdout.
    std::printf("CRC-32 %08x\n", crc);
    return 0;
}

// A path's last component, trailing slashes aside.
std::string LastComponent(std::string path)
{
    // The size test keeps a lone "/" from being stripped to nothing. "out/Data//" is cut to
    // "out/Data" and gives "Data".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path.substr(path.find_last_of('/') + 1);
}

// The folder that holds the Data folder, where the files beside it are written. "out/Data/" gives
// "out", a bare "Data" gives "." and "/Data" gives "/".
std::string BundleOf(std::string dataFolder)
{
    while (dataFolder.size() > 1 && dataFolder.back() == '/')
        dataFolder.pop_back();
    const size_t slash = dataFolder.find_last_of('/');
    // A slash at position 0 is itself the parent, so one character is kept; a length of 0 would
    // turn the root into an empty string.
    return slash == std::string::npos ? "." : dataFolder.substr(0, slash == 0 ? 1 : slash);
}

// The application bundle's information beside its Data folder: what the shell reads at launch.
bool WriteSampleBundleInfo(const std::string& dataFolder)
{
    // Has no step that creates this folder, so it counts on the Data folder having been built
    // first. Writing stops at the first failure and leaves the files already written in place.
    const std::string bundle = BundleOf(dataFolder);
    ios::InfoDictionary info;
    info.SetString("CFBundleName", "Sample");
    info.SetString("CFBundleExecutable", "velto-player");
    info.SetBool("UIStatusBarHidden", true);
    info.SetStringArray("UISupportedInterfaceOrientations",
                        {"UIInterfaceOrientationPortrait", "UIInterfaceOrientationPortraitUpsideDown",
                         "UIInterfaceOrientationLandscapeRight", "UIInterfaceOrientationLandscapeLeft"});
    // The last entry of kLaunchImages is saved under this same name, so the two must change
    // together.
    info.SetString("UILaunchStoryboardName", "LaunchScreen");
    info.SetInteger("Velto_LoadingActivityIndicatorStyle", -1);
    std::string error;
    if (!info.Save(bundle + "/Info.plist", &error))
    {
        std::fprintf(stderr, "velto-data: %s\n", error.c_str());
        return false;
    }
    // Small launch images under the names the splash looks for, one per screen family, each the screen's
    // shape at a sixteenth of its points.
    struct LaunchImage
    {
        // The file name without its extension; ".png" is added when the image is saved.
        const char* name;
        int width, height;
    };
    // Sizes are rounded to whole pixels: a screen of 375 x 667 points gives 23.4 x 41.7, hence 23
    // x 42. Landscape entries swap the portrait numbers.
    const LaunchImage kLaunchImages[] = {
        {"LaunchImage@2x", 20, 30},
        {"LaunchImage-700-568h@2x", 20, 36},
        {"LaunchImage-800-667h@2x", 23, 42},
        {"LaunchImage-800-Portrait-736h@3x", 26, 46},
        {"LaunchImage-800-Landscape-736h@3x", 46, 26},
        {"LaunchImage-700-Portrait@2x~ipad", 48, 64},
        {"LaunchImage-700-Landscape@2x~ipad", 64, 48},
        // The launch-screen file's picture (Info.plist names "LaunchScreen"): what phones on OS 8 show.
        {"LaunchScreen", 20, 36},
    };
    for (const LaunchImage& launch : kLaunchImages)
    {
        Image image(launch.width, launch.height, kTexFormatRGB24);
        uint8_t* pixels = image.GetImageData();
        // Fills the image with one flat colour. It walks the pixels as a single run of 3 bytes
        // each, so it relies on RGB24 rows that follow each other without padding; 20 x 30 pixels
        // take 1800 bytes.
        for (int i = 0; i < launch.width * launch.height; ++i)
        {
            pixels[i * 3 + 0] = 49;
            pixels[i * 3 + 1] = 77;
            pixels[i * 3 + 2] = 121;
        }
        if (!ConvertImageToPNGFile(image, bundle + "/" + launch.name + ".png"))
        {
            std::fprintf(stderr, "velto-data: cannot write %s.png\n", launch.name);
            return false;
        }
    }
    return true;
}

// The game's service listings beside the Data folder, as the stand-ins read them: the store's one product,
// the no-ads purchase, and Game Center's one leaderboard with its title.
bool WriteGameServiceListings(const std::string& dataFolder)
{
    // Each text is a whole JSON file with its quotes escaped for C++, written out unchanged; an
    // edit has to keep it valid JSON.
    const struct
    {
        const char* name;
        const char* text;
    } kListings[] = {
        {kVeltoStoreListingName,
         "{\"products\": [{\"identifier\": \"plinkwell.removeads\", \"title\": \"No ads\", "
         "\"description\": \"No more ads\", \"price\": \"0.99\", \"currencyCode\": \"USD\"}]}\n"},
        {kVeltoGameCenterListingName,
         "{\"leaderboards\": [{\"identifier\": \"plinkwell.scores\", \"title\": \"High Scores\"}]}\n"},
    };
    for (const auto& listing : kListings)
    {
        const std::string path = BundleOf(dataFolder) + "/" + listing.name;
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << listing.text;
        // A stream that failed to open stays failed through the write, so this test also catches a
        // folder that is missing.
        if (!file)
        {
            std::fprintf(stderr, "velto-data: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

// The cross-promotion's resource images beside the Data folder: the confirm mark (a green disc), the close
// button (a dark disc crossed in white) and the web toolbar's back and forward arrows (grey triangles).
bool WriteCrossPromotionImages(const std::string& dataFolder)
{
    const std::string bundle = BundleOf(dataFolder);
    // A square picture. The name is both the file name and the key by which the pixel loop picks a
    // shape, so a new entry without a branch there would come out fully transparent.
    struct Picture
    {
        const char* name;
        int side;
    };
    const Picture kPictures[] = {{"validate.png", 30}, {"close.png", 30}, {"up.png", 20}, {"down.png", 20}};
    for (const Picture& picture : kPictures)
    {
        const std::string name = picture.name;
        const int n = picture.side;
        Image image(n, n, kTexFormatRGBA32);
        uint8_t* pixels = image.GetImageData();
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
            {
                // Distance of the pixel's centre from the picture's centre. The half pixel makes
                // both sides mirror each other: with n = 30, x = 0 gives -14.5 and x = 29 gives
                // 14.5.
                const float dx = float(x) + 0.5f - float(n) / 2.0f, dy = float(y) + 0.5f - float(n) / 2.0f;
                // Squared distance against the squared radius (n / 2), which avoids a square root.
                // With n = 30 the limit is 225: a corner pixel has 420.5 and stays outside.
                const bool disc = dx * dx + dy * dy <= float(n * n) / 4.0f;
                // On both diagonals |dx| equals |dy|, so a small difference between them draws two
                // crossing strokes. With n = 30 the arms end at |dx| = 9.5, which keeps the whole
                // cross inside the disc.
                const bool cross = std::abs(std::abs(dx) - std::abs(dy)) < 2.0f && std::abs(dx) < float(n) / 3.0f;
                // Rows grow downwards in the file: "up" points at row 0, "down" at the last.
                const int row = name == "down.png" ? n - 1 - y : y;
                // The triangle widens by one pixel per row. With n = 20, row 0 is empty because
                // the smallest |dx| is 0.5, row 1 has two pixels, and row 19 has all 20, since 9.5
                // * 2 = 19.
                const bool arrow = std::abs(dx) * 2.0f <= float(row);
                static const uint8_t kClear[4] = {0, 0, 0, 0}, kGreen[4] = {40, 180, 70, 255},
                                     kDark[4] = {40, 40, 40, 255}, kWhite[4] = {255, 255, 255, 255},
                                     kGrey[4] = {90, 90, 90, 255};
                // Pixels outside the shape keep this colour, whose alpha of 0 leaves them
                // transparent.
                const uint8_t* colour = kClear;
                if (name == "validate.png" && disc)
                    colour = kGreen;
                else if (name == "close.png" && disc)
                    colour = cross ? kWhite : kDark;
                else if ((name == "up.png" || name == "down.png") && arrow)
                    colour = kGrey;
                // Four bytes per pixel, row after row: with n = 20, x = 3 and y = 2 the pixel
                // starts at byte (2 * 20 + 3) * 4 = 172.
                std::copy_n(colour, 4, pixels + (y * n + x) * 4);
            }
        if (!ConvertImageToPNGFile(image, bundle + "/" + name))
        {
            std::fprintf(stderr, "velto-data: cannot write %s\n", picture.name);
            return false;
        }
    }
    return true;
}

// Builds the main level into OUT and the others into subfolders of it, each ending in "Data"
// because the player reads from a folder of that name. The chain stops at the first builder that
// fails; folders finished before it stay on disk.
bool BuildUITestFolders(const std::string& out)
{
    return BuildUITestFolder(out) && BuildUIEventsFolder(out + "/events/Data") &&
           BuildUIGraphicsFolder(out + "/graphics/Data") && BuildUILayoutFolder(out + "/layout/Data") &&
           BuildUICanvasFolder(out + "/canvas/Data") && BuildUITogglesFolder(out + "/toggles/Data") &&
           BuildUIScrollFolder(out + "/scroll/Data") && BuildUIInputFolder(out + "/input/Data") &&
           BuildUIPhysicalSizeFolder(out + "/physical/Data");
}

// The commands that take only their OUT folder.
struct FolderCommand
{
    // The word typed on the command line, matched exactly and with case.
    const char* name;
    // Returns true on success. It is a plain function pointer, so a lambda used here cannot
    // capture anything.
    bool (*build)(const std::string& out);
};
// Looked up by name in RunCommand. In the combined entries the folder builder comes first: the
// writers after it save beside the Data folder without creating that place, and && skips them when
// the build fails. A command that writes a Data folder also belongs in kDataFolderCommands.
const FolderCommand kFolderCommands[] = {
    {"sample",
     [](const std::string& out)
     { return BuildSampleDataFolder(out) && WriteSampleBundleInfo(out) && WriteCrossPromotionImages(out); }},
    {"rendertests", &BuildRenderTestFolder},
    {"scripts", &BuildScriptTourFolder},
    {"gui",
     [](const std::string& out) { return BuildGUISceneFolder(out) && BuildGUIFormSceneFolder(out + "/form/Data"); }},
    {"game",
     [](const std::string& out)
     { return BuildGameFolder(out) && WriteCrossPromotionImages(out) && WriteGameServiceListings(out); }},
    {"kittests", &BuildKitTestFolder},
    {"terraintests", &BuildTerrainTestFolder},
    {"bundle", &BuildSampleBundleFolder},
    {"uitests", &BuildUITestFolders},
    {"animation", &BuildAnimationSampleFolder},
};

// gametests OUT [--settings FILE]: the settings file is read and checked before anything is written.
int BuildGameTests(int argc, char** argv)
{
    // Arguments from index 3 on are options, as argv[2] is OUT. A repeated --settings loads each
    // named file in turn.
    for (int i = 3; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--settings") != 0)
            return Refuse("gametests takes only --settings FILE after OUT, not '" + std::string(argv[i]) + "'");
        // With "gametests out/Data --settings" i is 3 and argc is 4, so there is no argument left
        // to read as the file.
        if (i + 1 >= argc)
            return Refuse("--settings needs a FILE");
        // The increment steps over the file name, so the loop does not take it for an option. The
        // builder below receives nothing but OUT, so the loaded settings reach it outside this
        // function and loading has to come first.
        if (!LoadGameSettingsFile(argv[++i]))
            return 1;
    }
    // && binds tighter than ?:, so the result is 0 when both steps succeeded, and the images are
    // skipped if the folder failed.
    return BuildGameTestsFolder(argv[2]) && WriteCrossPromotionImages(argv[2]) ? 0 : 1;
}

// Checks go from general to particular: the command, then OUT, then OUT's name, then extra
// arguments. The folder builders start after all of them, so a mistyped command line for those
// commands writes nothing.
int RunCommand(int argc, char** argv)
{
    if (argc < 2)
        return Refuse("no command given");
    const std::string command = argv[1];
    if (command == "--help" || command == "-h")
    {
        PrintHelp();
        return 0;
    }
    // For an empty command, index 0 of the string reads its terminating zero, so it passes this
    // test and is refused below as unknown.
    if (command[0] == '-')
        return Refuse("unknown option '" + command + "'");
    const FolderCommand* folder = nullptr;
    for (const FolderCommand& entry : kFolderCommands)
        if (command == entry.name)
            folder = &entry;
    // From here on folder is null for gametests and container alone, and both return before it is
    // used.
    if (!folder && command != "gametests" && command != "container")
        return Refuse("unknown command '" + command + "'");
    // The count is tested first, so argv[2] is not read when it is absent. The empty case catches
    // an OUT given as "".
    if (argc < 3 || argv[2][0] == '\0')
        return Refuse(command + " needs an OUT " + (command == "container" ? "file" : "folder"));
    // In "container --raw a.bin" the option stands where OUT belongs; without this test the
    // container would be written to a file named "--raw".
    if (argv[2][0] == '-')
        return Refuse(command + " needs an OUT " + (command == "container" ? "file" : "folder") +
                      " before any option, not '" + argv[2] + "'");
    // The player reads its files from a folder named Data; any other name would be refused only at play time.
    static const char* const kDataFolderCommands[] = {"sample", "scripts", "gui", "gametests", "game",
                                                       "kittests", "uitests", "animation"};
    // Trailing slashes do not matter, so "out/Data/" passes, while "out/data" is refused. The
    // commands left out of the list, such as bundle and container, accept any name for OUT.
    if (std::find(std::begin(kDataFolderCommands), std::end(kDataFolderCommands), command) !=
            std::end(kDataFolderCommands) &&
        LastComponent(argv[2]) != "Data")
        return Refuse(command + " writes a Data folder for velto-player, so OUT must be named Data (as in " +
                      "out/Data), not '" + argv[2] + "'");
    // These two take arguments after OUT and check them on their own, so they must branch off
    // before the test for extra arguments.
    if (command == "gametests")
        return BuildGameTests(argc, argv);
    if (command == "container")
        return BuildContainer(argc, argv);
    if (argc > 3)
        return Refuse(command + " takes only its OUT folder, not '" + argv[3] + "'");
    // folder cannot be null here: a command missing from the table was either refused or has
    // already returned.
    return folder->build(argv[2]) ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    // The objects the builder makes expect the runtime's process-wide services (the event table) as in the player.
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    // Taken after the initializations, so errors they log are not charged to the command. The
    // second count comes before the cleanup for the same reason.
    const int errorsBefore = GetLoggedErrorCount();
    int result = RunCommand(argc, argv);
    // A recipe that logged an error wrote content that is not what it describes: no success.
    const int errors = GetLoggedErrorCount() - errorsBefore;
    // Turns a success into a failure and leaves a status of 1 or 2 alone. The files written stay
    // on disk; the exit status and the message tell that they should not be relied on.
    if (result == 0 && errors > 0)
    {
        // One error prints "1 error logged", three print "3 errors logged". Without an OUT, as
        // with --help, the text falls back to "its output".
        std::fprintf(stderr, "velto-data: %d error%s logged while writing %s\n", errors, errors == 1 ? "" : "s",
                     argc > 2 ? argv[2] : "its output");
        result = 1;
    }
    // Runs for refused and failed commands as well, because RunCommand reports through its return
    // value and does not exit the process.
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    return result;
}
