/*
 * Picks the launch image that fits the device and orientation, decodes it, and keeps it in one
 * static state beside a copy turned for drawing. ShowSplashScreenForDevice turns the device
 * profile and bundle settings into a query for ShowSplashScreen, which resets the state, settles
 * the supported orientations, then loads and turns the picture. Rotation comes in two steps:
 * SplashWillRotate updates the picture of a rotating splash, and SplashDidRotate records the new
 * interface orientation and turns the view of a fixed one. Both do nothing while no splash is
 * shown.
 */
#include "Classes/UI/SplashScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <png.h>

#include "Platform/iOS/DeviceProfile.h"
#include "Platform/iOS/InfoDictionary.h"

// True for anything but a phone, and for phones with a 736-point side. Both sides are compared, so
// it doesn't matter which way round the screen size is given.
bool IsRotatingSplash(const LaunchImageQuery& q)
{
    return !q.phone || q.screenW == 736.0f || q.screenH == 736.0f;
}

std::string LaunchImageName(const LaunchImageQuery& q)
{
    const char* orientation = "";
    if (IsRotatingSplash(q))
    {
        // The current orientation counts only if it is allowed. Orientation 3 in a portrait-only
        // bundle falls through to "-Portrait".
        const bool portrait = q.orientation == 1 || q.orientation == 2;
        const bool landscape = q.orientation == 3 || q.orientation == 4;
        if (portrait && q.portraitAllowed)
            orientation = "-Portrait";
        else if (landscape && q.landscapeAllowed)
            orientation = "-Landscape";
        else
            orientation = q.portraitAllowed ? "-Portrait" : "-Landscape";
    }
    const char* version = q.osVersion >= 7.0f ? "-700" : "";
    char name[96];
    if (!q.phone)
    {
        // The scale is capped at 2 here, so a higher one still asks for "@2x".
        const char* scale = std::min(q.scale, 2.0f) <= 1.0f ? "" : "@2x";
        // OS 9, landscape and scale 2 give "LaunchImage-700-Landscape@2x~ipad".
        std::snprintf(name, sizeof(name), "LaunchImage%s%s%s~ipad", version, orientation, scale);
        return name;
    }
    // Any scale above 2 rounds up to "@3x": 2.5 does, for example.
    const float scale = std::min(q.scale, 3.0f);
    const char* scaleSuffix = scale <= 1.0f ? "" : scale <= 2.0f ? "@2x" : "@3x";
    const char* size = "";
    auto is = [&](float points) { return q.screenW == points || q.screenH == points; };
    if (is(568.0f))
        size = "-568h";
    else if (is(667.0f))
    {
        size = "-667h";
        // Replaces the "-700" chosen above; the 667 and 736 sizes use "-800" whatever the OS
        // version.
        version = "-800";
        // The 667-point phone ships its scale-2 image for every scale above 2 as well.
        if (q.scale > 2.0f)
            scaleSuffix = "@2x";
    }
    else if (is(736.0f))
    {
        size = "-736h";
        version = "-800";
    }
    // A 667-point phone gives "LaunchImage-800-667h@2x" at scale 2, and a 736-point one in
    // landscape "LaunchImage-800-Landscape-736h@3x" at scale 3.
    std::snprintf(name, sizeof(name), "LaunchImage%s%s%s%s", version, orientation, size, scaleSuffix);
    return name;
}

SplashImage LoadLaunchImage(const std::string& bundlePath, const std::string& name)
{
    const std::string path = bundlePath + "/" + name + ".png";
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        std::fprintf(stderr, "Splash: no launch image '%s'\n", path.c_str());
        return {};
    }
    // The signature and the header chunk: what the platform's decoder needs to size the view.
    unsigned char head[24] = {};
    // A short file leaves the rest of the buffer zero; the `gcount` test below rejects it.
    file.read(reinterpret_cast<char*>(head), sizeof(head));
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // PNG stores its numbers with the high byte first: 00 00 02 80 is 640. The casts come before
    // the shifts so that a high byte of 128 or more doesn't overflow a signed int.
    const auto big32 = [&](int at) {
        return (uint32_t(head[at]) << 24) | (uint32_t(head[at + 1]) << 16) | (uint32_t(head[at + 2]) << 8) |
               uint32_t(head[at + 3]);
    };
    // The 8-byte signature, the chunk's 4-byte length and its 4-byte type come first, so the width
    // is at 16 and the height at 20.
    const uint32_t width = big32(16);
    const uint32_t height = big32(20);
    // A launch image is at most a screen's size; anything else is damaged.
    if (file.gcount() != sizeof(head) || std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0 ||
        width == 0 || height == 0 || width > 8192 || height > 8192)
    {
        std::fprintf(stderr, "Splash: the launch image '%s' cannot be decoded; the splash stays empty\n", path.c_str());
        return {};
    }
    // The whole image, decoded to RGBA rows; a damaged body leaves the view empty.
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    SplashImage splash;
    if (png_image_begin_read_from_file(&image, path.c_str()) != 0)
    {
        image.format = PNG_FORMAT_RGBA;
        splash.rgba.resize(PNG_IMAGE_SIZE(image));
        if (png_image_finish_read(&image, nullptr, splash.rgba.data(), 0, nullptr) != 0)
        {
            // Set only once the rows are decoded. The failure path returns a fresh SplashImage, so
            // partly filled rows don't reach the caller.
            splash.loaded = true;
            splash.width = int(image.width);
            splash.height = int(image.height);
            return splash;
        }
    }
    std::fprintf(stderr, "Splash: the launch image '%s' cannot be decoded (%s); the splash stays empty\n", path.c_str(),
                 image.message);
    png_image_free(&image);
    return {};
}

namespace
{
SplashScreenState& SplashState()
{
    static SplashScreenState s_Splash;
    return s_Splash;
}
} // namespace

namespace
{
// The image turned as the view's transform turns it on screen (a positive quarter turn is clockwise).
SplashImage TurnedImage(const SplashImage& image, const ViewTransform& t)
{
    // The entries of a quarter-turn matrix are 0, 1 or -1, so comparing with 0.5 absorbs rounding.
    // The result counts clockwise quarter turns: 3 is one turn anticlockwise.
    const int turns = t.b > 0.5f ? 1 : t.b < -0.5f ? 3 : t.a < -0.5f ? 2 : 0;
    if (!image.loaded || turns == 0)
        return image;
    SplashImage out;
    out.loaded = true;
    // A quarter turn swaps the sides; a half turn keeps them.
    out.width = turns == 2 ? image.width : image.height;
    out.height = turns == 2 ? image.height : image.width;
    out.rgba.resize(image.rgba.size());
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            int tx = x, ty = y;
            if (turns == 1)
            {
                // In a 3 x 2 image the top left pixel (0, 0) goes to (1, 0), the top right corner
                // of the 2 x 3 result.
                tx = image.height - 1 - y;
                ty = x;
            }
            else if (turns == 2)
            {
                tx = image.width - 1 - x;
                ty = image.height - 1 - y;
            }
            else
            {
                // Here the same pixel goes to (0, 2), the bottom left corner.
                tx = y;
                ty = image.width - 1 - x;
            }
            // The index is computed as `size_t`, so a large picture doesn't overflow an int.
            std::memcpy(&out.rgba[(size_t(ty) * out.width + tx) * 4], &image.rgba[(size_t(y) * image.width + x) * 4], 4);
        }
    return out;
}

// How the view's content turns in the window, which stands in the interface orientation: from OS 8 the
// window turns with the interface, so the view's transform says it; before, the window stays portrait.
ViewTransform TurnInWindow(const SplashScreenState& splash)
{
    if (splash.query.osVersion >= 8.0f)
        return splash.transform;
    // The inverse takes the interface's own turn out again: a view that stands in the interface
    // orientation is drawn unturned.
    return ConcatTransforms(splash.transform, InvertTransform(TransformForOrientation(splash.interfaceOrientation)));
}

void UpdateSplashOrientation(SplashScreenState& splash, int orientation)
{
    splash.query.orientation = orientation;
    // Bits 2 and 4 are the portrait orientations, and 8 and 16 the landscape ones. The flags come
    // from the narrowed mask, so the image name follows what the splash supports.
    splash.query.portraitAllowed = (splash.supportedMask & 6) != 0;
    splash.query.landscapeAllowed = (splash.supportedMask & 24) != 0;
    if (splash.launchScreenFile)
    {
        // The launch-screen file's view is made once. Its picture is optional: without one the splash is
        // black, quietly.
        if (!splash.imageName.empty())
            return;
        // Set even when there is no picture, so the file is looked for once per splash.
        splash.imageName = "LaunchScreen";
        std::ifstream picture(splash.bundlePath + "/LaunchScreen.png");
        splash.image = picture ? LoadLaunchImage(splash.bundlePath, splash.imageName) : SplashImage();
    }
    else
    {
        // The name may change with the orientation, so the file is read again on each call.
        splash.imageName = LaunchImageName(splash.query);
        splash.image = LoadLaunchImage(splash.bundlePath, splash.imageName);
    }
    splash.drawn = TurnedImage(splash.image, TurnInWindow(splash));
}

// The splash view stands in `orientation` under the controller's current interface orientation.
void OrientSplashView(SplashScreenState& splash, int orientation)
{
    OrientView(splash.interfaceOrientation, splash.query.osVersion, splash.transform, splash.boundsW, splash.boundsH,
               orientation);
    // Turned from the untouched `image`, not from `drawn`, so repeated rotations don't add up.
    splash.drawn = TurnedImage(splash.image, TurnInWindow(splash));
}

// The current orientation wins if the mask has it, then the lowest-numbered one that does: mask 24
// with current 1 gives 3. An empty mask returns the current one.
int FirstSupported(int mask, int current)
{
    if ((mask & InterfaceOrientationMask(current)) != 0)
        return current;
    for (int o = 1; o <= 4; ++o)
        if ((mask & InterfaceOrientationMask(o)) != 0)
            return o;
    return current;
}
} // namespace

void ShowSplashScreen(const std::string& bundlePath, const LaunchImageQuery& query, bool useLaunchScreenFile,
                      int allowedMask)
{
    SplashScreenState& splash = SplashState();
    // Starts from defaults so nothing of an earlier splash remains; a leftover `imageName` would
    // stop the launch-screen picture from loading.
    splash = SplashScreenState();
    splash.shown = true;
    splash.bundlePath = bundlePath;
    splash.query = query;
    // A mask of 0 means the caller has none, and one is built from the query's two flags.
    int mask = allowedMask != 0 ? allowedMask : (query.portraitAllowed ? 2 | 4 : 0) | (query.landscapeAllowed ? 8 | 16 : 0);
    // A bundle that allows nothing would leave the platform no orientation at all: portrait stands in.
    if (mask == 0)
        mask = 2;
    splash.rotating = IsRotatingSplash(query);
    splash.launchScreenFile = useLaunchScreenFile;
    splash.landscapeOnlyLaunchScreen = useLaunchScreenFile && (mask & 6) == 0;
    // A fixed splash that allows any portrait gives up landscape: mask 26 (2, 8 and 16) becomes 2.
    if (!splash.rotating && (mask & 6) != 0)
        mask &= 6;
    // With a launch-screen file, one landscape side is enough: 24 becomes 8.
    if (useLaunchScreenFile && (mask & 8) != 0)
        mask &= ~16;
    splash.supportedMask = mask;
    // Comes after the narrowing above, so the first orientation is one the splash really supports.
    splash.interfaceOrientation = FirstSupported(mask, ConvertToIosScreenOrientation(query.orientation));
    // The view starts on the main screen's bounds, which from OS 8 stand in the interface orientation.
    const bool landscape = splash.interfaceOrientation == 3 || splash.interfaceOrientation == 4;
    // Swaps when the sides don't match the orientation: landscape on a 375 x 667 screen gives
    // bounds of 667 x 375, and so does portrait in reverse.
    const bool swap = query.osVersion >= 8.0f && landscape == (query.screenW < query.screenH);
    splash.boundsW = swap ? query.screenH : query.screenW;
    splash.boundsH = swap ? query.screenW : query.screenH;
    const int orientation = ConvertToVeltoScreenOrientation(splash.interfaceOrientation);
    // The picture must be loaded before OrientSplashView, which turns it for the view's final
    // position.
    UpdateSplashOrientation(splash, orientation);
    // A splash that doesn't rotate is held at 3 for a landscape-only launch screen and at 1
    // otherwise.
    OrientSplashView(splash, splash.rotating ? orientation : splash.landscapeOnlyLaunchScreen ? 3 : 1);
}

void ShowSplashScreenForDevice(const std::string& bundlePath, int interfaceOrientation)
{
    const ios::DeviceProfile& device = ios::GetCurrentDeviceProfile();
    const ios::InfoDictionary& info = ios::GetMainBundleInfo();
    LaunchImageQuery query;
    query.phone = device.idiom == ios::UserInterfaceIdiom::Phone;
    // Reads the leading number only: "9.3.5" becomes 9.3, and text without a number becomes 0.
    query.osVersion = std::strtof(device.systemVersion.c_str(), nullptr);
    query.screenW = device.pointsWidth;
    query.screenH = device.pointsHeight;
    query.scale = device.scale;
    query.orientation = interfaceOrientation;
    const std::vector<std::string> allowed = info.GetStringArray("UISupportedInterfaceOrientations");
    const auto has = [&](const char* name) { return std::find(allowed.begin(), allowed.end(), name) != allowed.end(); };
    const int mask = (has("UIInterfaceOrientationPortrait") ? 2 : 0) | (has("UIInterfaceOrientationPortraitUpsideDown") ? 4 : 0) |
                     (has("UIInterfaceOrientationLandscapeRight") ? 8 : 0) |
                     (has("UIInterfaceOrientationLandscapeLeft") ? 16 : 0);
    // A bundle with no list counts as portrait. Its mask is 0, so ShowSplashScreen builds 2 | 4
    // from this flag.
    query.portraitAllowed = allowed.empty() || (mask & 6) != 0;
    query.landscapeAllowed = (mask & 24) != 0;
    const bool launchScreenFile =
        query.osVersion >= 8.0f && query.phone && info.GetString("UILaunchStoryboardName") == "LaunchScreen";
    ShowSplashScreen(bundlePath, query, launchScreenFile, mask);
}

int SplashSupportedInterfaceOrientations()
{
    const SplashScreenState& splash = SplashState();
    // 0 means that no splash is shown; ShowSplashScreen makes sure a shown one has at least one
    // bit set.
    return splash.shown ? splash.supportedMask : 0;
}

void SplashWillRotate(int orientation)
{
    SplashScreenState& splash = SplashState();
    if (!splash.shown)
        return;
    // `interfaceOrientation` still holds the old value here; SplashDidRotate changes it once the
    // turn is over.
    if (splash.rotating)
        UpdateSplashOrientation(splash, ConvertToVeltoScreenOrientation(orientation));
}

void SplashDidRotate(int orientation)
{
    SplashScreenState& splash = SplashState();
    if (!splash.shown)
        return;
    splash.interfaceOrientation = ConvertToIosScreenOrientation(orientation);
    // A fixed view keeps its orientation while the interface turns under it, so its transform and
    // drawn picture are worked out again.
    if (!splash.rotating)
        OrientSplashView(splash, splash.landscapeOnlyLaunchScreen ? 3 : 1);
}

void HideSplashScreen()
{
    // Assigns over the same object, so a reference from GetSplashScreen stays valid and now reads
    // the defaults.
    SplashState() = SplashScreenState();
}

const SplashScreenState& GetSplashScreen()
{
    return SplashState();
}
