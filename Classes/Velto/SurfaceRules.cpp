/*
 * Decides which parts of a display surface must be rebuilt when its parameters or the screen
 * change, and works out rendering sizes. It makes no graphics calls: ApplySurfaceParams compares
 * the request with the SurfaceShape record, updates the record and returns flags for the caller to
 * act on. The other functions leave the record alone.
 */
#include "Classes/Velto/SurfaceRules.h"

SurfaceRebuild ApplySurfaceParams(SurfaceShape& shape, const RenderingSurfaceParams& p, float screenW, float screenH,
                                  bool supportsMSAA)
{
    const uint32_t newSystemW = uint32_t(screenW);
    const uint32_t newSystemH = uint32_t(screenH);
    const bool systemSizeChanged = float(shape.systemW) != screenW || float(shape.systemH) != screenH;
    const bool msaaChanged = supportsMSAA && shape.msaaSamples != p.msaaSamples;

    SurfaceRebuild rebuild;
    // The width clauses never look at the system-size change, only the height ones do; a change of
    // either side still reaches the height clauses, so every resize is caught.
    const bool sizeChanged = (p.renderW >= 1 && uint32_t(p.renderW) != shape.targetW) ||
                             (p.renderH >= 1 && uint32_t(p.renderH) != shape.targetH) ||
                             (p.renderW <= 0 && shape.targetW != shape.systemW) ||
                             (p.renderH >= 1 && systemSizeChanged) ||
                             (p.renderH <= 0 && (shape.targetH != shape.systemH || systemSizeChanged));
    // Example: the record is 640x960 for system and target, both render sizes are 0 and the screen
    // becomes 750x960. No width clause fires, but the last height clause does, so target and depth
    // are rebuilt.
    if (sizeChanged)
    {
        rebuild.target = true;
        rebuild.depth = true;
    }
    else
    {
        // At an unchanged size, a new sample count touches both, the texture cache flag only the
        // colour target, and the depth setting only the depth buffer.
        rebuild.target = msaaChanged || shape.useCVTextureCache != p.useCVTextureCache;
        rebuild.depth = msaaChanged || shape.use24bitDepth != p.use24bitDepth;
    }

    // The record may be overwritten only from here on, since the comparisons above need the old
    // values.
    shape.use32bitColor = p.use32bitColor;
    shape.use24bitDepth = p.use24bitDepth;
    shape.useCVTextureCache = p.useCVTextureCache;
    shape.systemW = newSystemW;
    shape.systemH = newSystemH;
    // A render size of 0 or less follows the screen, so the record holds the resolved size, never
    // the request.
    shape.targetW = p.renderW >= 1 ? uint32_t(p.renderW) : newSystemW;
    shape.targetH = p.renderH >= 1 ? uint32_t(p.renderH) : newSystemH;
    shape.msaaSamples = supportsMSAA ? p.msaaSamples : 0;

    // A new colour depth alone keeps the system surface: the layer's format follows at the next resize.
    rebuild.system = systemSizeChanged || !shape.hasSystemSurface;
    rebuild.wrappers = rebuild.system || rebuild.target;
    shape.hasSystemSurface = true;
    return rebuild;
}

bool SurfaceNeedsRecreate(const SurfaceShape& shape, const SurfaceSettings& settings, bool supportsMSAA,
                          bool recreateView)
{
    // The settings must carry resolved sizes: a renderW of 0 would not match a recorded 640 and
    // would ask for a rebuild.
    const bool same = shape.use32bitColor == settings.use32bitColor && shape.use24bitDepth == settings.use24bitDepth &&
                      int(shape.targetW) == settings.renderW && int(shape.targetH) == settings.renderH &&
                      int(shape.systemW) == settings.systemW && int(shape.systemH) == settings.systemH &&
                      (!supportsMSAA || shape.msaaSamples == settings.desiredSamples);
    return !same || recreateView;
}

SurfaceEngineTarget GetSurfaceEngineTarget(const SurfaceShape& shape, bool supportsMSAA)
{
    // Multisampling wins even when the sizes differ as well; a count of 0 or 1 means none.
    if (supportsMSAA && shape.msaaSamples > 1)
        return kSurfaceRendersToMultisample;
    return SurfaceNeedsBlit(shape) ? kSurfaceRendersToTarget : kSurfaceRendersToSystem;
}

void QueryTargetResolution(int setting, int generation, int screenW, int screenH, int* width, int* height)
{
    // Settings not listed below keep the full screen size.
    float factor = 1.0f;
    switch (setting)
    {
    case 3:
        // Fractions are cut off: 1125x2436 at 0.75 gives 843x1827.
        factor = generation == kTargetResolutionGenerationiPhone4 ? 0.6f
                 : generation == kTargetResolutionGenerationiPad1 ? 0.5f
                                                                  : 0.75f;
        break;
    case 4:
        factor = generation == kTargetResolutionGenerationiPhone4 ? 0.8f
                 : generation == kTargetResolutionGenerationiPad1 ? 0.75f
                                                                  : 1.0f;
        break;
    // This and the next two settings ignore screen and generation, and return before the scaling
    // below could overwrite their sizes.
    case 5:
        *width = 320;
        *height = 480;
        return;
    case 6:
        *width = 640;
        *height = 960;
        return;
    case 7:
        *width = 768;
        *height = 1024;
        return;
    default:
        break;
    }
    *width = int(float(screenW) * factor);
    *height = int(float(screenH) * factor);
}
