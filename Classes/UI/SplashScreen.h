// The splash's choice of launch image: the file name that matches the device, its screen, the OS version
// and, where the splash rotates, the interface orientation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/UI/ViewOrientation.h"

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
// "LaunchScreen.png"), over black, and its controller's orientation state. Shown at launch, hidden when
// the game view appears.
struct SplashScreenState
{
    bool shown = false;
    std::string imageName;
    SplashImage image;
    // The image as the window shows it: turned by the splash view's transform.
    SplashImage drawn;
    std::string bundlePath;
    LaunchImageQuery query;
    // The platform orientations the controller supports (portrait 2, upside down 4, the platform's
    // landscape right 8 and landscape left 16), once the creation rules have narrowed them.
    int supportedMask = 0;
    bool rotating = false;
    bool launchScreenFile = false;
    bool landscapeOnlyLaunchScreen = false;
    // The interface orientation the controller is in (engine code), and the splash view's transform and
    // bounds in points.
    int interfaceOrientation = 1;
    ViewTransform transform;
    float boundsW = 0.0f;
    float boundsH = 0.0f;
};
// Creates the splash: `query.orientation` is the interface orientation of the moment, `allowedMask` the
// bundle's supported orientations as a platform mask (0: from the query's portrait and landscape flags).
// Picks and loads the image (with `useLaunchScreenFile` the bundle's "LaunchScreen.png", else the launch
// image the query names) and orients the view.
void ShowSplashScreen(const std::string& bundlePath, const LaunchImageQuery& query, bool useLaunchScreenFile,
                      int allowedMask = 0);
// At launch: the query from the current device profile and the bundle's Info.plist (supported
// orientations, the launch-screen name) in the current interface orientation.
void ShowSplashScreenForDevice(const std::string& bundlePath, int interfaceOrientation = 1);
void HideSplashScreen();
// The splash as it is now (not shown after HideSplashScreen).
const SplashScreenState& GetSplashScreen();
// The splash controller's answers while it is the window's root: the orientations it supports (0 when
// none is shown), and its rotation calls. A rotating splash picks the image of the new orientation; any
// other keeps standing as it was created (portrait, or landscape left for a landscape-only launch screen).
int SplashSupportedInterfaceOrientations();
void SplashWillRotate(int orientation);
void SplashDidRotate(int orientation);
