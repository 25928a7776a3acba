// The splash's choice of launch image: the file name that matches the device, its screen, the OS version
// and, where the splash rotates, the interface orientation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// The splash's image view: the launch image's pixel size and its RGBA rows (top row first), or empty
// when there is none to show.
struct SplashImage
{
    bool loaded = false;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Reads and decodes "<bundle>/<name>.png". A missing file, one that is not a PNG image, one larger than
// a screen could be or one that does not decode leaves the view empty and says so in one line on
// standard error.
SplashImage LoadLaunchImage(const std::string& bundlePath, const std::string& name);

// The splash while it is shown: the launch image, or the launch-screen file's view (the bundle's
// "LaunchScreen.png"), over black. Shown at launch, hidden when the game view appears.
struct SplashScreenState
{
    bool shown = false;
    std::string imageName;
    SplashImage image;
};
// Picks and loads the image: with `useLaunchScreenFile` the bundle's "LaunchScreen.png", else the launch
// image the query names.
void ShowSplashScreen(const std::string& bundlePath, const LaunchImageQuery& query, bool useLaunchScreenFile);
// At launch: the query from the current device profile and the bundle's Info.plist (supported
// orientations, the launch-screen name), shown in portrait.
void ShowSplashScreenForDevice(const std::string& bundlePath);
void HideSplashScreen();
// The splash as it is now (not shown after HideSplashScreen).
const SplashScreenState& GetSplashScreen();
