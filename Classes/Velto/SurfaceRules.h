// The decisions behind a display's surface record: which of its buffers a parameter change rebuilds, and
// what size the engine renders at for the player's target-resolution setting. Kept apart from the GL and
// Metal steps so both back ends share one rule.
#pragma once

#include <cstdint>

// Rendering API codes as the engine counts them.
enum VeltoRenderingAPI
{
    kVeltoAPIOpenGLES2 = 2,
    kVeltoAPIOpenGLES3 = 3,
    kVeltoAPIMetal = 4,
};

// What the shell asks a surface to become. A width or height of 0 or below stands for the system size.
struct RenderingSurfaceParams
{
    int msaaSamples = 0;
    int renderW = 0;
    int renderH = 0;
    bool use32bitColor = true;
    bool use24bitDepth = true;
    bool useCVTextureCache = false;
};

// The sizes and wishes a surface record holds, and whether its system surface exists.
struct SurfaceShape
{
    uint32_t targetW = 0;
    uint32_t targetH = 0;
    uint32_t systemW = 0;
    uint32_t systemH = 0;
    int msaaSamples = 0;
    bool useCVTextureCache = false;
    bool use32bitColor = false;
    bool use24bitDepth = false;
    bool hasSystemSurface = false;
};

// The common head of every display's surface record (OpenGL ES and Metal): the engine's wrappers of the
// buffers it renders into, the system buffer's wrappers when the engine renders elsewhere, the sizes and
// wishes, and whether captures may read it. Render plug-ins receive the main display's.
struct VeltoDisplaySurfaceBase
{
    void* veltoColorBuffer = nullptr;
    void* veltoDepthBuffer = nullptr;
    // Only while the engine renders into a target texture or a multisample buffer.
    void* systemColorBuffer = nullptr;
    void* systemDepthBuffer = nullptr;
    SurfaceShape shape;
    // Set for the main display once the graphics device exists.
    bool allowScreenshot = false;
    int api = kVeltoAPIOpenGLES3;
};

// Which buffers to rebuild, in the order they are rebuilt.
struct SurfaceRebuild
{
    bool system = false;
    bool target = false;
    bool depth = false;
    bool wrappers = false;

    bool operator==(const SurfaceRebuild&) const = default;
};

// Applies `params` to `shape` for a screen of `screenW` x `screenH` pixels and answers what must be
// rebuilt. Without multisampling support the sample count is stored as 0 and never compared.
SurfaceRebuild ApplySurfaceParams(SurfaceShape& shape, const RenderingSurfaceParams& params, float screenW,
                                  float screenH, bool supportsMSAA);

// What the per-frame surface check reads from the engine: the rendering and system resolutions, the
// desired sample count and the display-buffer settings.
struct SurfaceSettings
{
    int renderW = 0;
    int renderH = 0;
    int systemW = 0;
    int systemH = 0;
    int desiredSamples = 0;
    bool use32bitColor = true;
    bool use24bitDepth = true;
};
// Whether the main surface must be rebuilt this frame: a setting differs from the surface (samples only
// where multisampling exists) or the view's bounds changed.
bool SurfaceNeedsRecreate(const SurfaceShape& shape, const SurfaceSettings& settings, bool supportsMSAA,
                          bool recreateView);

// Where the engine renders: straight into the system buffer, into a target texture of another size (or
// from the video texture cache) scaled onto it at present, or into a multisample buffer resolved first.
enum SurfaceEngineTarget
{
    kSurfaceRendersToSystem,
    kSurfaceRendersToTarget,
    kSurfaceRendersToMultisample,
};
SurfaceEngineTarget GetSurfaceEngineTarget(const SurfaceShape& shape, bool supportsMSAA);
// Whether present scales a target texture onto the system buffer.
inline bool SurfaceNeedsBlit(const SurfaceShape& shape)
{
    return shape.targetW != shape.systemW || shape.targetH != shape.systemH || shape.useCVTextureCache;
}

// Device generations the target-resolution setting treats apart (the engine's codes).
enum
{
    kTargetResolutionGenerationiPad1 = 7,
    kTargetResolutionGenerationiPhone4 = 8,
};

// The engine's rendering size for the target-resolution setting on a device generation whose main
// screen is `screenW` x `screenH` pixels.
void QueryTargetResolution(int setting, int generation, int screenW, int screenH, int* width, int* height);
