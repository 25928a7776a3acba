#include "Classes/UI/SplashScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <png.h>

#include "Platform/iOS/DeviceProfile.h"
#include "Platform/iOS/InfoDictionary.h"

bool IsRotatingSplash(const LaunchImageQuery& q)
{
    return !q.phone || q.screenW == 736.0f || q.screenH == 736.0f;
}

std::string LaunchImageName(const LaunchImageQuery& q)
{
    const char* orientation = "";
    if (IsRotatingSplash(q))
    {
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
        const char* scale = std::min(q.scale, 2.0f) <= 1.0f ? "" : "@2x";
        std::snprintf(name, sizeof(name), "LaunchImage%s%s%s~ipad", version, orientation, scale);
        return name;
    }
    const float scale = std::min(q.scale, 3.0f);
    const char* scaleSuffix = scale <= 1.0f ? "" : scale <= 2.0f ? "@2x" : "@3x";
    const char* size = "";
    auto is = [&](float points) { return q.screenW == points || q.screenH == points; };
    if (is(568.0f))
        size = "-568h";
    else if (is(667.0f))
    {
        size = "-667h";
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
    file.read(reinterpret_cast<char*>(head), sizeof(head));
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto big32 = [&](int at) {
        return (uint32_t(head[at]) << 24) | (uint32_t(head[at + 1]) << 16) | (uint32_t(head[at + 2]) << 8) |
               uint32_t(head[at + 3]);
    };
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

void ShowSplashScreen(const std::string& bundlePath, const LaunchImageQuery& query, bool useLaunchScreenFile)
{
    SplashScreenState& splash = SplashState();
    splash.shown = true;
    splash.imageName = useLaunchScreenFile ? "LaunchScreen" : LaunchImageName(query);
    // The launch-screen file's picture is optional: without one the splash is black, quietly.
    std::ifstream picture(bundlePath + "/" + splash.imageName + ".png");
    if (useLaunchScreenFile && !picture)
    {
        splash.image = SplashImage();
        return;
    }
    splash.image = LoadLaunchImage(bundlePath, splash.imageName);
}

void ShowSplashScreenForDevice(const std::string& bundlePath)
{
    const ios::DeviceProfile& device = ios::GetCurrentDeviceProfile();
    const ios::InfoDictionary& info = ios::GetMainBundleInfo();
    LaunchImageQuery query;
    query.phone = device.idiom == ios::UserInterfaceIdiom::Phone;
    query.osVersion = std::strtof(device.systemVersion.c_str(), nullptr);
    query.screenW = device.pointsWidth;
    query.screenH = device.pointsHeight;
    query.scale = device.scale;
    query.orientation = 1;
    const std::vector<std::string> allowed = info.GetStringArray("UISupportedInterfaceOrientations");
    const auto has = [&](const char* name) { return std::find(allowed.begin(), allowed.end(), name) != allowed.end(); };
    query.portraitAllowed = allowed.empty() || has("UIInterfaceOrientationPortrait") ||
                            has("UIInterfaceOrientationPortraitUpsideDown");
    query.landscapeAllowed = has("UIInterfaceOrientationLandscapeLeft") || has("UIInterfaceOrientationLandscapeRight");
    const bool launchScreenFile =
        query.osVersion >= 8.0f && query.phone && info.GetString("UILaunchStoryboardName") == "LaunchScreen";
    ShowSplashScreen(bundlePath, query, launchScreenFile);
}

void HideSplashScreen()
{
    SplashState() = SplashScreenState();
}

const SplashScreenState& GetSplashScreen()
{
    return SplashState();
}
