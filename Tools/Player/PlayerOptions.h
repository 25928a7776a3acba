// PlayerOptions: the player host's command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PlayerOptions
{
    std::string dataFolder;     // --data DIR, required; the folder must be called "Data"
    int frames = -1;            // --frames N: display-link ticks to run on virtual time; -1 runs until quit
    bool headless = false;      // --headless: no window even when there is a display
    unsigned width = 640;       // --size WxH: the view and back-buffer size in pixels
    unsigned height = 1136;     //   (default: the device profile's screen in pixels)
    bool sizeGiven = false;
    float scale = 2.0f;         // pixels per point: the device profile's, or with --size the one that fits (below)
    std::string device;         // --device NAME|FILE: a built-in device profile or a profile file
    int gles = 3;               // --gles 2|3
    std::string home;           // --home DIR: documents, caches and preferences
    std::string shotsFolder;    // --shots DIR: where the window's F12 writes its shots (the working folder)
    std::string scriptFile;     // --script FILE: frame-stamped control commands
    std::string recordFile;     // --record FILE: a windowed run's input written as a control script
    std::string logFile;        // --log FILE: the whole log; the terminal keeps the player's lines and errors
    bool help = false;          // --help
    bool allowNetwork = false;  // --allow-network: web requests may leave loopback
    std::vector<std::string> installedSchemes; // --installed-scheme S: an installed app's URL scheme (repeatable)
    int level = -1;             // --level N: the level of the build list to go to once the first is up
    bool clockGiven = false;    // --clock ISO-DATE: the local date and time virtual time starts from
    int64_t clockStart = 0;     //   (microseconds since 1970-01-01, local time)
    std::string gameSettings;   // --game-settings FILE: the game's account values in place of its settings asset
    bool skipDraw = false;      // --skip-draw: with --frames, the cameras and overlay canvases draw only for screenshots
    bool drawShotsOnly = false; // --draw-shots-only: headless, only the frames a screenshot reads fill the screen
};

// The contents scale of a view of `width` x `height` pixels for a device of `pointsWidth` x `pointsHeight`
// points (portrait; a wider view is the device turned): the largest whole scale at which the device's
// points fit in the view, at least 1, as the platform's screens come in whole scales.
float FitContentsScale(float pointsWidth, float pointsHeight, unsigned width, unsigned height);

// False with `error` set when the command line cannot be used.
bool ParsePlayerOptions(int argc, const char* const* argv, PlayerOptions& options, std::string& error);
const char* GetPlayerUsage();
// What follows a refused command line's one line: the form, and where the rest is told.
const char* GetPlayerUsageHint();

// The folders and files the command line names, checked before a run: the Data folder is a folder, the home
// and shots folders are folders or can be made, and the log and record files can be written. False with `error` naming the
// option and why.
bool CheckPlayerPaths(const PlayerOptions& options, std::string& error);
