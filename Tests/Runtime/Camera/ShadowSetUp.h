// Shadow set-up shared by the shadow tests and the shadow benchmark (no test framework, so benchmarks can
// use it too): graphics capabilities that let every shadow path run on a device that cannot tell, and a
// quality level with shadows on.
#pragma once

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Misc/Settings/QualitySettings.h"

// Render textures of every format and size the shadow maps ask for, native depth and shadow-map
// sampling. `screenSpaceShadows` fakes the capability the main light's screen-space collection needs.
inline void FakeShadowCapableGraphics(bool screenSpaceShadows)
{
    gGraphicsCaps.shaderCaps = 30;
    gGraphicsCaps.hasRenderToTexture = gGraphicsCaps.hasRenderToCubemap = true;
    gGraphicsCaps.hasNativeDepthTexture = gGraphicsCaps.hasNativeShadowMap = true;
    gGraphicsCaps.npotRT = 2;
    gGraphicsCaps.maxRenderTextureSize = gGraphicsCaps.maxCubeMapSize = 4096;
    gGraphicsCaps.videoMemoryMB = 1024.0f;
    gGraphicsCaps.forwardShadowFlag = screenSpaceShadows;
    for (bool& format : gGraphicsCaps.supportsRenderTextureFormat)
        format = true;
}

// Resets `quality` to its defaults and makes the first level current with shadows on; the caller tunes
// the rest of that level (returned) and installs the settings.
inline QualitySetting& SelectShadowingLevel(QualitySettings& quality)
{
    quality.Reset();
    quality.SetCurrentIndexForTests(0);
    QualitySetting& level = quality.GetLevelsForEditing()[0];
    level.shadows = 1;
    return level;
}
