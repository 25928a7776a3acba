// PlayerOptions: the player host's command line.
#pragma once

#include <string>

struct PlayerOptions
{
    std::string dataFolder;     // --data DIR, required; the folder must be called "Data"
    int frames = -1;            // --frames N: display-link ticks to run on virtual time; -1 runs until quit
    bool headless = true;       // --headless; no window is made in this build either way
    unsigned width = 640;       // --size WxH: the view and back-buffer size in pixels
    unsigned height = 1136;
    int gles = 3;               // --gles 2|3
    std::string home;           // --home DIR: documents, caches and preferences
    std::string scriptFile;     // --script FILE: frame-stamped control commands
    bool help = false;          // --help
    bool allowNetwork = false;  // --allow-network: web requests may leave loopback
};

// False with `error` set when the command line cannot be used.
bool ParsePlayerOptions(int argc, const char* const* argv, PlayerOptions& options, std::string& error);
const char* GetPlayerUsage();
