// The splash's choice of launch image: the file name that matches the device, its screen, the OS version
// and, where the splash rotates, the interface orientation.
#pragma once

#include <string>

struct LaunchImageQuery
{
    bool phone = true;
    float osVersion = 8.1f;
    // The main screen's bounds in points and its scale.
    float screenW = 320.0f;
    float screenH = 568.0f;
    float scale = 2.0f;
    // The engine's orientation code (1 portrait, 2 upside down, 3 landscape left, 4 landscape right).
    int orientation = 1;
    bool portraitAllowed = true;
    bool landscapeAllowed = false;
};

// Tablets and 736-point phones show launch images per orientation.
bool IsRotatingSplash(const LaunchImageQuery& query);
// The bundle resource name (without ".png") of the launch image.
std::string LaunchImageName(const LaunchImageQuery& query);

// The splash's image view: the launch image's pixel size, or empty when there is none to show.
struct SplashImage
{
    bool loaded = false;
    int width = 0;
    int height = 0;
};

// Reads "<bundle>/<name>.png". A missing file or one that is not a PNG image leaves the view empty and
// says so in one line on standard error.
SplashImage LoadLaunchImage(const std::string& bundlePath, const std::string& name);
