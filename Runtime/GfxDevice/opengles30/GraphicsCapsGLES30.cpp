// GraphicsCapsGLES30: capabilities on OpenGL ES 3.0. Most of what OpenGL ES 2.0 finds through
// extensions and trial framebuffers is core here, so the values are mostly fixed.
#include "Runtime/GfxDevice/opengles30/GraphicsCapsGLES30.h"

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <string>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ExtFuncGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles20/GraphicsCapsGLES20.h"
#include "Runtime/GfxDevice/opengles30/ExtFuncGLES3.h"

namespace capsgles30
{
// Indices into supportsTextureFormat. EAC_R to ETC2_RGBA8 (41 to 47) and ASTC_First to ASTC_Last
// (48 to 59) serve as inclusive loop bounds below, so both ranges must stay contiguous.
enum
{
    kTexFormatAlpha8 = 2, kTexFormatETC_RGB4 = 34, kTexFormatEAC_R = 41, kTexFormatETC2_RGBA8 = 47,
    kTexFormatASTC_First = 48, kTexFormatASTC_Last = 59
};
// Indices into supportsRenderTextureFormat: the three half-float formats that the weaker of the
// two colour-buffer extensions turns on.
enum
{
    kRTFormatARGBHalf = 2, kRTFormatRGHalf = 13, kRTFormatRHalf = 15
};
const int kMaxVertexAttributesGLES3 = 11;

// Needs the extension string source, so it can be called only after InitCommonExtensionsGLES3 has
// installed it.
bool Has(const char* extension)
{
    return QueryExtension(extension);
}

// A limit query that writes nothing keeps the preset value.
int GetInteger(GLenum name, int preset)
{
    GLint value = preset;
    gles::gGL->glGetIntegerv(name, &value);
    return value;
}

void InitTextureFormats(GraphicsCaps& caps)
{
    // The OpenGL ES 2.0 rules decide the formats that stay extensions here; the uncompressed ones
    // other than Alpha8 keep the record's values.
    bool* tex = caps.supportsTextureFormat;
    // The snapshot is taken before InitTextureFormatsGLES2 works on the same array. Entries 5, 8
    // and 9 are copied back afterwards, so whatever that call decides for them is dropped.
    bool before[kTexFormatCount];
    std::copy(tex, tex + kTexFormatCount, before);
    InitTextureFormatsGLES2(caps);
    for (int format : {5, 8, 9})
        tex[format] = before[format];
    tex[kTexFormatAlpha8] = false;
    tex[kTexFormatETC_RGB4] = true;
    for (int format = kTexFormatEAC_R; format <= kTexFormatETC2_RGBA8; ++format)
        tex[format] = true;
    // One extension decides all twelve ASTC entries, and a missing one writes false over any
    // earlier value.
    const bool astc = Has("GL_KHR_texture_compression_astc_ldr");
    for (int format = kTexFormatASTC_First; format <= kTexFormatASTC_Last; ++format)
        tex[format] = astc;
}

// Entries not named here keep the value the record came with. That includes the float formats when
// neither extension is present.
void InitRenderTextureFormats(GraphicsCaps& caps)
{
    bool* rt = caps.supportsRenderTextureFormat;
    for (int format : {0, 1, 3, 4, 5, 6, 7, 8, 16, 17, 18, 19})
        rt[format] = true;
    rt[10] = false;
    // The full float extension enables seven formats, the half-float one just 2, 13 and 15. The
    // second is asked for only when the first is missing, since its formats are a subset.
    if (Has("GL_EXT_color_buffer_float"))
    {
        for (int format : {2, 9, 11, 12, 13, 14, 15})
            rt[format] = true;
    }
    else if (Has("GL_EXT_color_buffer_half_float"))
    {
        for (int format : {kRTFormatARGBHalf, kRTFormatRGHalf, kRTFormatRHalf})
            rt[format] = true;
    }
}
} // namespace capsgles30


// The order matters: the string source comes first because later extension queries read through
// it, and the attribute limit is cut after InitCapsCommonGLES so that the cut applies to the final
// value.
void InitCommonExtensionsGLES3(GraphicsCaps& caps)
{
    GraphicsCapsGLES& gles = caps.gles;
    SetGLExtensionStringSource([] { return reinterpret_cast<const char*>(gles::gGL->glGetString(GL_EXTENSIONS)); });
    ExtFuncGLES3_InitExt();
    caps.hasMultiSample = true;
    InitCapsCommonGLES(caps);
    // Lowers the limit but never raises it: 16 becomes 11, while 8 stays 8.
    gles.maxAttributes = std::min(gles.maxAttributes, capsgles30::kMaxVertexAttributesGLES3);
    gles.halfFloatType = GL_HALF_FLOAT;
    gles.hasBinaryShaders = InitBinaryShadersSupportGLES();
    gles.isES3 = true;
    gles.useHighpDefaultFSPrec = true;
}

// Starts with the common set-up because the Has calls below depend on it. The function also reads
// isAdrenoGpu and rendererString without setting them, so both must be filled before they are used
// here.
void InitGLES30Caps(GraphicsCaps& caps)
{
    InitCommonExtensionsGLES3(caps);
    GraphicsCapsGLES& gles = caps.gles;

    caps.shaderCaps = 30;
    caps.maxLights = 4;
    caps.hasAnisoFilter = capsgles30::Has("GL_EXT_texture_filter_anisotropic");
    // The anisotropy limit is a valid query only with the extension. Without it the level is 1,
    // which means no anisotropy.
    caps.maxAnisoLevel = caps.hasAnisoFilter ? capsgles30::GetInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 1) : 1;
    // One clamped number serves all three unit limits: a driver reporting 96 combined units gives
    // 32, and one reporting 0 gives 1.
    const int units = std::clamp(capsgles30::GetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 32), 1, 32);
    caps.maxTexUnits = caps.maxTexImageUnits = caps.maxTexCoords = units;
    // Capped at four because a framebuffer attachment set has four colour slots: 8 attachments
    // give 4 render targets.
    caps.maxMRTs = std::min(capsgles30::GetInteger(GL_MAX_COLOR_ATTACHMENTS, 1), 4);
    // The record's present value is the preset, so a size query that writes nothing leaves the
    // limit as it was.
    caps.maxTextureSize = capsgles30::GetInteger(GL_MAX_TEXTURE_SIZE, caps.maxTextureSize);
    caps.maxCubeMapSize = capsgles30::GetInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE, caps.maxCubeMapSize);
    caps.maxRenderTextureSize = capsgles30::GetInteger(GL_MAX_RENDERBUFFER_SIZE, caps.maxRenderTextureSize);
    caps.hasMipLevelBias = caps.hasMipMaxLevel = true;
    caps.hasBlendSrcDstColor = caps.hasSeparateAlphaBlend = caps.hasBlendSub = true;
    caps.hasBlendMinMax = true;
    caps.canCompressOnLoad = false;
    caps.hasRenderTextureMips = false;
    caps.has3DTexture = true;
    caps.npot = caps.npotRT = 2;
    caps.hasRenderToTexture = caps.hasRenderToCubemap = true;
    caps.forwardShadowFlag = false;
    caps.forwardLoopFlag = false;
    capsgles30::InitTextureFormats(caps);
    capsgles30::InitRenderTextureFormats(caps);
    caps.hasPackedDepthStencil = caps.hasRenderTargetStencil = true;
    caps.hasNativeDepthTexture = caps.hasStencilInDepthTexture = true;
    caps.hasNativeShadowMap = caps.hasTwoSidedStencil = caps.hasVertexHalfFloat = true;
    gles.hasDepthTexture = gles.hasShadowSamplers = true;
    caps.needsToSwizzleVertexColors = false;
    caps.hasSRGBReadWrite = false;
    caps.softShadowFlag = false;
    caps.meshBatchFlag = false;

    gles.isMaliEmulator = caps.rendererString.find("Mali OpenGL ES Emulator") != std::string::npos;
    // Buffer mapping and, further down, uniform-buffer bones are both turned off on Adreno GPUs.
    gles.hasMapBuffer = gles.hasMapBufferRange = !gles.isAdrenoGpu;
    gles.dynamicChunksWithoutMapping = false;
    gles.hasTransformFeedbackSkinning = true;
    gles.maxUniformBlockSize = capsgles30::GetInteger(GL_MAX_UNIFORM_BLOCK_SIZE, 0);
    gles.maxVertexUniformComponents = capsgles30::GetInteger(GL_MAX_VERTEX_UNIFORM_COMPONENTS, 0);
    gles.useUniformBufferBones = !gles.isAdrenoGpu;

    // The OpenGL ES 2.0 workarounds have no place on this back end.
    gles.needsMSAAColorMask = gles.emulateColorWrite = gles.alphaTestNearZero = false;
    gles.needsTextureUploadWorkaround = false;
    gles.useClientSideGeometry = false;
    // Invalidation goes through glInvalidateFramebuffer here, not the OpenGL ES 2.0 discard extension.
    gles.hasDiscardFramebuffer = false;
}
