#include "Classes/UI/SplashScreen.h"

#include <algorithm>
#include <cstdio>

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
