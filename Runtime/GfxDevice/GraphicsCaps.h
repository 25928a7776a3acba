// GraphicsCaps: what the running GPU can do. One global record, filled by the back end's creator
// before its device exists and read everywhere rendering paths, sizes and formats are chosen.
#pragma once

#include <cstdint>
#include <string>

const int kTexFormatCount = 60;
const int kRTFormatCount = 21;

// The OpenGL ES part, filled by the shared GLES set-up and the version set-ups.
struct GraphicsCapsGLES
{
    int maxAttributes = 0;
    int maxVaryings = 0;
    int maxSamples = 0;
    int maxVertexTextureUnits = 0;    // 0: no texture reads in vertex shaders
    uint32_t maxSamplesQueryEnum = 0; // GL_MAX_SAMPLES when the version set-up leaves it 0
    uint32_t halfFloatType = 0;
    bool isPvrGpu = false;
    bool isMaliGpu = false;
    bool isAdrenoGpu = false;
    bool isTegraGpu = false;
    bool isIntelGpu = false;
    bool hasBinaryShaders = false;
    bool isES3 = false; // uniform blocks
    bool hasDebugMarkers = false;
    bool useHighpDefaultFSPrec = false;
    bool hasAlphaTestQCOM = false;
    bool hasDebugKHR = false;
    bool hasDiscardFramebuffer = false;
    bool hasMapBuffer = false;
    bool hasMapBufferRange = false;
    bool hasDepthTexture = false;
    bool hasShadowSamplers = false;
    // Written by the OpenGL ES 2.0 set-up.
    bool hasAppleMSAA = false;            // GL_APPLE_framebuffer_multisample with its resolve
    bool hasMSAARenderToTexture = false;  // IMG or EXT multisampled render-to-texture
    bool needsMSAAColorMask = false;      // partial colour masks break multisampled targets
    bool needsTextureUploadWorkaround = false;
    bool emulateColorWrite = false;       // a colour mask of 0 is done by blending instead
    bool alphaTestNearZero = false;       // greater-than alpha tests at 0.01 or less are dropped
    bool useClientSideGeometry = false;
    bool useClientIndexMemory = false;
    bool orphanSharedBuffers = false;
    bool hasDepth24 = false;
    bool hasNonLinearDepth = false;
    bool hasNVDrawBuffers = false;
    bool hasHalfFloatLinearFilter = false;
    // Written by the OpenGL ES 3.0 set-up.
    int maxUniformBlockSize = 0;          // bytes
    int maxVertexUniformComponents = 0;
    bool hasTransformFeedbackSkinning = false;
    bool useUniformBufferBones = false;   // bone palettes in a uniform buffer
    bool dynamicChunksWithoutMapping = false;
    bool isMaliEmulator = false;          // deleted texture names need a fresh glGenTextures
};

struct GraphicsCaps
{
    GraphicsCaps();

    std::string rendererString;
    std::string vendorString;
    std::string driverVersionString;
    std::string fixedVersionString;
    std::string driverLibraryString;
    int vendorID = 0;
    int rendererID = 0;
    int shaderCaps = 20;
    float videoMemoryMB = 16.0f;
    int metalMarker = 0;
    int maxLights = 8;
    int maxAnisoLevel = 1;
    int maxTexImageUnits = 8;
    int maxTexCoords = 1;
    int maxTexUnits = 1;
    int maxTextureSize = 256;
    int maxCubeMapSize = 64;
    int maxRenderTextureSize = 128;
    int maxMRTs = 1;
    bool hasAnisoFilter = false;
    bool hasMipLevelBias = false;
    bool hasMipMaxLevel = false;
    bool hasFixedFunction = true;
    bool hasMultiSample = false;
    bool hasBlendSrcDstColor = false;
    bool hasSeparateAlphaBlend = false;
    bool hasBlendSub = false;
    bool hasBlendMinMax = false;
    bool hasBlendLogicOps = false;
    bool canCompressOnLoad = false;
    bool metalMipFlag = false;
    bool hasRenderTextureMips = false;
    bool supportsTextureFormat[kTexFormatCount];
    bool supportsRenderTextureFormat[kRTFormatCount];
    bool has3DTexture = false;
    int npot = 0;
    int npotRT = 0;
    bool npotRestrictedFlag = false;
    bool hasSRGBReadWrite = false;
    bool clearIgnoresViewport = true;
    bool hasRenderToTexture = false;
    bool hasRenderToCubemap = false;
    bool hasPackedDepthStencil = false;
    bool hasRenderTargetStencil = false;
    bool hasNativeDepthTexture = false;
    bool hasStencilInDepthTexture = false;
    bool hasNativeShadowMap = false;
    bool forwardShadowFlag = true;
    bool clearOnRenderTargetStart = false;
    bool hasTwoSidedStencil = false;
    bool forwardLoopFlag = true;
    bool hasVertexHalfFloat = false;
    bool needsToSwizzleVertexColors = false;
    bool fontTextureFlag = false;
    bool passSupportFlag = true;
    bool hasPrePassRenderLoop = false;
    bool softShadowFlag = false;
    bool meshBatchFlag = false;
    bool noMipmappedCubeRT = false;
    bool noMipmapped3DRT = false;
    bool shadowKeywordFlag = false;
    // Filtered comparison of a native shadow map gives wrong results, so shadow maps are point-sampled.
    bool shadowMapBilinearUnusable = false;
    GraphicsCapsGLES gles;

    // Decides the pre-pass render loop from the GPU flags and the physical memory (0: unknown).
    void SharedCapsPostInitialize();
    void SharedCapsPostInitialize(int physicalMemoryMB);
    // Why the GPU cannot run the game; every GPU is accepted here.
    std::string CheckGPUSupported() const { return std::string(); }
};

extern GraphicsCaps gGraphicsCaps;

// Physical memory of 450 MB and more (or unknown) allows the pre-pass render loop.
const int kPrePassMinPhysicalMemoryMB = 450;
