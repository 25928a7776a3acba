// GraphicsCapsGLES20: capabilities on OpenGL ES 2.0.
#include "Runtime/GfxDevice/opengles20/GraphicsCapsGLES20.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <string>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles20/ExtFuncGLES2.h"

namespace
{
// Texture and render-texture format codes this set-up names.
enum
{
    // Each code is an index into caps.supportsTextureFormat, so that array must reach past 36. The
    // four PVRTC codes, 30 to 33, have to stay consecutive because InitTextureFormatsGLES2 fills
    // them with one loop.
    kTexFormatAlpha8 = 2, kTexFormatRGB24 = 5, kTexFormatARGB32 = 8, kTexFormatRGB565Tex = 9,
    kTexFormatDXT1 = 10, kTexFormatDXT3 = 11, kTexFormatDXT5 = 12, kTexFormatBGRA32 = 14,
    kTexFormatPVRTC_First = 30, kTexFormatPVRTC_Last = 33, kTexFormatETC_RGB4 = 34, kTexFormatATC_RGB4 = 35,
    kTexFormatATC_RGBA8 = 36
};
enum
{
    // These index caps.supportsRenderTextureFormat. UploadFormatForRT in RenderSurfacesGLES2.cpp
    // switches on the same numbers as bare literals, so a code changed here has to change there
    // too.
    kRTFormatARGB32 = 0, kRTFormatDepth = 1, kRTFormatARGBHalf = 2, kRTFormatShadowMap = 3, kRTFormatRGB565 = 4,
    kRTFormatARGB4444 = 5, kRTFormatARGB1555 = 6, kRTFormatARGBFloat = 11, kRTFormatRGFloat = 12,
    kRTFormatRGHalf = 13, kRTFormatRFloat = 14, kRTFormatRHalf = 15, kRTFormatR8 = 16, kRTFormat8 = 8,
    kRTFormat10 = 10
};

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

} // namespace

void InitTextureFormatsGLES2(GraphicsCaps& caps)
{
    bool* tex = caps.supportsTextureFormat;
    tex[kTexFormatBGRA32] = Has("GL_APPLE_texture_format_BGRA8888") || Has("GL_EXT_texture_format_BGRA8888") ||
                            Has("GL_IMG_texture_format_BGRA8888");
    for (int format : {kTexFormatAlpha8, kTexFormatRGB24, kTexFormatARGB32, kTexFormatRGB565Tex})
        tex[format] = false;
    // The s3tc extension covers all three DXT formats at once, while the others grant one each. A
    // driver with just GL_EXT_texture_compression_dxt1 ends with DXT1 true and DXT3 and DXT5
    // false.
    const bool s3tc = Has("GL_EXT_texture_compression_s3tc");
    tex[kTexFormatDXT1] = s3tc || Has("GL_EXT_texture_compression_dxt1");
    tex[kTexFormatDXT3] = s3tc || Has("GL_CHROMIUM_texture_compression_dxt3") ||
                          Has("GL_ANGLE_texture_compression_dxt3");
    tex[kTexFormatDXT5] = s3tc || Has("GL_CHROMIUM_texture_compression_dxt5") ||
                          Has("GL_ANGLE_texture_compression_dxt5");
    const bool pvrtc = Has("GL_IMG_texture_compression_pvrtc");
    for (int format = kTexFormatPVRTC_First; format <= kTexFormatPVRTC_Last; ++format)
        tex[format] = pvrtc;
    tex[kTexFormatETC_RGB4] = Has("GL_OES_compressed_ETC1_RGB8_texture");
    const bool atc = Has("GL_AMD_compressed_ATC_texture") || Has("GL_ATI_texture_compression_atitc");
    tex[kTexFormatATC_RGB4] = atc;
    tex[kTexFormatATC_RGBA8] = atc;
}

namespace
{
// ARGB32 is taken as given and R8 follows the extension alone; the remaining colour formats must
// pass a trial framebuffer. The float and half-float entries are written only inside their
// branches, so without the extensions they keep whatever value the record came in with.
void InitRenderTextureFormats(GraphicsCaps& caps)
{
    bool* rt = caps.supportsRenderTextureFormat;
    rt[kRTFormatARGB32] = true;
    const bool rg = Has("GL_EXT_texture_rg");
    rt[kRTFormatR8] = rg;
    // The constructor binds the trial framebuffer and the destructor restores the old bindings at
    // the end of this function, so every CheckFormatSupported call has to happen while this object
    // lives. A current context is required.
    FBColorFormatCheckerGLES2 checker;
    rt[kRTFormatRGB565] = checker.CheckFormatSupported(GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
    rt[kRTFormatARGB4444] = checker.CheckFormatSupported(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
    rt[kRTFormatARGB1555] = checker.CheckFormatSupported(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1);
    // Two extensions are needed: one lets a texture hold floats, the other lets such a texture be
    // rendered into. The trial still decides, since it tests the exact format together with a
    // depth buffer.
    if (Has("GL_OES_texture_float") && Has("GL_EXT_color_buffer_float"))
    {
        rt[kRTFormatARGBFloat] = checker.CheckFormatSupported(GL_RGBA, GL_RGBA, GL_FLOAT);
        // The one- and two-channel formats come from GL_EXT_texture_rg; without it GL_RED_EXT and
        // GL_RG_EXT are not valid texture formats in OpenGL ES 2.0.
        if (rg)
        {
            rt[kRTFormatRFloat] = checker.CheckFormatSupported(GL_RED_EXT, GL_RED_EXT, GL_FLOAT);
            rt[kRTFormatRGFloat] = checker.CheckFormatSupported(GL_RG_EXT, GL_RG_EXT, GL_FLOAT);
        }
    }
    if (Has("GL_OES_texture_half_float") && Has("GL_EXT_color_buffer_half_float"))
    {
        // The OES half-float type has a different value from the core GL_HALF_FLOAT of OpenGL ES
        // 3.0, and an OpenGL ES 2.0 driver accepts only the OES one.
        rt[kRTFormatARGBHalf] = checker.CheckFormatSupported(GL_RGBA, GL_RGBA, GL_HALF_FLOAT_OES);
        if (rg)
        {
            rt[kRTFormatRHalf] = checker.CheckFormatSupported(GL_RED_EXT, GL_RED_EXT, GL_HALF_FLOAT_OES);
            rt[kRTFormatRGHalf] = checker.CheckFormatSupported(GL_RG_EXT, GL_RG_EXT, GL_HALF_FLOAT_OES);
        }
    }
}

void InitDepthCaps(GraphicsCaps& caps)
{
    GraphicsCapsGLES& gles = caps.gles;
    const bool packed = Has("GL_OES_packed_depth_stencil");
    caps.hasPackedDepthStencil = packed;
    caps.hasRenderTargetStencil = packed;
    caps.hasTwoSidedStencil = packed;
    // This must come before hasStencilInDepthTexture is worked out below. An Adreno GPU with
    // packed depth-stencil and depth textures but no cube depth textures gets false for both
    // hasRenderTargetStencil and hasStencilInDepthTexture, while hasPackedDepthStencil stays true.
    if (gles.isAdrenoGpu && !Has("GL_OES_depth_texture_cube_map"))
        caps.hasRenderTargetStencil = false;
    caps.hasNativeDepthTexture = Has("GL_OES_depth_texture") || Has("GL_GOOGLE_depth_texture");
    gles.hasDepthTexture = caps.hasNativeDepthTexture;
    caps.hasStencilInDepthTexture = caps.hasRenderTargetStencil && caps.hasNativeDepthTexture;
    gles.hasDepth24 = Has("GL_OES_depth24");
    caps.hasNativeShadowMap = Has("GL_EXT_shadow_samplers");
    gles.hasShadowSamplers = caps.hasNativeShadowMap;
    caps.supportsRenderTextureFormat[kRTFormat8] = false;
    caps.supportsRenderTextureFormat[kRTFormat10] = false;
    caps.supportsRenderTextureFormat[kRTFormatDepth] = caps.hasNativeDepthTexture;
    caps.supportsRenderTextureFormat[kRTFormatShadowMap] = caps.hasNativeShadowMap;
    caps.hasVertexHalfFloat = Has("GL_OES_vertex_half_float");
    caps.needsToSwizzleVertexColors = false;
    caps.hasSRGBReadWrite = Has("GL_EXT_sRGB") && Has("GL_NV_sRGB_formats");
    caps.softShadowFlag = true;
    gles.hasNonLinearDepth = Has("GL_NV_depth_nonlinear");
}
} // namespace

bool NeedsMSAAColorMaskForDevice(int deviceGeneration, int osMajor, int osMinor)
{
    // Packs the version into one number that compares in order, for minor versions below 100: 4.3
    // becomes 403 and 5.0 becomes 500. Generation 10 on 4.3 therefore matches, and on 5.0 it does
    // not. The default profile, generation 0 on 8.1, gives 801 and false.
    const int version = osMajor * 100 + osMinor;
    return deviceGeneration == 10 && version >= 403 && version < 500;
}

GLES20DeviceProfile GetGLES20DeviceProfile()
{
    return GLES20DeviceProfile();
}

void InitCommonExtensionsGLES2(GraphicsCaps& caps)
{
    GraphicsCapsGLES& gles = caps.gles;
    // The extension list of this context, before anything asks for it.
    SetGLExtensionStringSource([] { return reinterpret_cast<const char*>(gles::gGL->glGetString(GL_EXTENSIONS)); });
    ExtFuncGLES2_InitExt();
    unsigned maxSamplesEnum = gles.maxSamplesQueryEnum;
    // Fills both multisampling flags and the enum for the sample-count query, so it has to run
    // before hasMultiSample is derived from the flags.
    ExtFuncGLES2_InitMSAASupport(gles.hasAppleMSAA, gles.hasMSAARenderToTexture, maxSamplesEnum);
    gles.maxSamplesQueryEnum = maxSamplesEnum;
    caps.hasMultiSample = gles.hasAppleMSAA || gles.hasMSAARenderToTexture;
    InitCapsCommonGLES(caps);
    // UploadFormatForRT reads this value when it allocates half-float render textures.
    gles.halfFloatType = GL_HALF_FLOAT_OES;
    // The short circuit means the binary shader set-up is not even tried when the extension is
    // missing.
    gles.hasBinaryShaders = Has("GL_OES_get_program_binary") && InitBinaryShadersSupportGLES();
    gles.isES3 = false;
    // Reads the GPU flags of the record, so it stays after InitCapsCommonGLES.
    gles.useHighpDefaultFSPrec = gles.isTegraGpu || gles.isAdrenoGpu;
}

void InitGLES20Caps(GraphicsCaps& caps)
{
    // Must come first: it sets the extension source that the Has calls below depend on, loads the
    // entry points tested further down and runs the shared set-up whose GPU flags are read here
    // and in InitDepthCaps.
    InitCommonExtensionsGLES2(caps);
    GraphicsCapsGLES& gles = caps.gles;

    caps.shaderCaps = 30;
    caps.maxLights = 4;
    caps.hasAnisoFilter = Has("GL_EXT_texture_filter_anisotropic");
    caps.maxAnisoLevel = caps.hasAnisoFilter ? GetInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 1) : 1;
    // One combined limit serves all three fields. A driver reporting 48 units gives 32, one
    // reporting 0 gives 1, and a query that writes nothing gives 32.
    const int units = std::clamp(GetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 32), 1, 32);
    caps.maxTexUnits = caps.maxTexImageUnits = caps.maxTexCoords = units;
    // The value already in the record is the preset for this limit and the next two, so a failed
    // query leaves the field unchanged.
    caps.maxTextureSize = GetInteger(GL_MAX_TEXTURE_SIZE, caps.maxTextureSize);
    caps.maxCubeMapSize = GetInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE, caps.maxCubeMapSize);
    caps.maxRenderTextureSize = GetInteger(GL_MAX_RENDERBUFFER_SIZE, caps.maxRenderTextureSize);
    caps.hasMipLevelBias = Has("GL_EXT_texture_lod_bias");
    caps.hasMipMaxLevel = Has("GL_APPLE_texture_max_level");
    caps.hasBlendSrcDstColor = caps.hasSeparateAlphaBlend = caps.hasBlendSub = true;
    caps.hasBlendMinMax = Has("GL_EXT_blend_minmax");
    caps.canCompressOnLoad = false;
    caps.hasRenderTextureMips = true;
    caps.has3DTexture = false;
    // Restricted unless an extension lifts it.
    caps.npot = caps.npotRT = 1;
    // Core OpenGL ES 2.0 takes textures with sizes that are not powers of two only with edge
    // clamping and without mipmaps; either extension lifts that.
    if (Has("GL_OES_texture_npot") || Has("GL_ARB_texture_non_power_of_two"))
        caps.npot = caps.npotRT = 2;
    caps.hasRenderToTexture = caps.hasRenderToCubemap = true;
    caps.forwardShadowFlag = false;
    caps.forwardLoopFlag = false;
    InitTextureFormatsGLES2(caps);
    InitRenderTextureFormats(caps);
    InitDepthCaps(caps);

    const ExtFuncGLES2& ext = gExtFuncGLES2;
    // An extension name is not enough: a driver may list it while the entry point fails to load,
    // and a call through a null pointer would crash. The feature is on only when both are there.
    gles.hasMapBuffer = Has("GL_OES_mapbuffer") && ext.glMapBufferOES != nullptr && ext.glUnmapBuffer != nullptr;
    gles.hasMapBufferRange =
        Has("GL_EXT_map_buffer_range") && ext.glMapBufferRange != nullptr && ext.glUnmapBuffer != nullptr;
    gles.hasNVDrawBuffers = Has("GL_NV_draw_buffers") && Has("GL_NV_fbo_color_attachments") &&
                            ext.glDrawBuffersNV != nullptr;
    // Four is also the number of colour slots in a framebuffer attachment set, so a driver
    // reporting 8 draw buffers gives 4. Without the extension maxMRTs keeps its earlier value.
    if (gles.hasNVDrawBuffers)
        caps.maxMRTs = std::clamp(GetInteger(GL_MAX_DRAW_BUFFERS_NV, caps.maxMRTs), 1, 4);

    const GLES20DeviceProfile profile = GetGLES20DeviceProfile();
    gles.needsMSAAColorMask = NeedsMSAAColorMaskForDevice(profile.generation, profile.osMajor, profile.osMinor);
    gles.alphaTestNearZero = gles.isPvrGpu || gles.isAdrenoGpu;
    gles.orphanSharedBuffers = false;
    gles.hasDiscardFramebuffer = Has("GL_EXT_discard_framebuffer") && ext.glDiscardFramebufferEXT != nullptr;
    gles.hasHalfFloatLinearFilter = Has("GL_OES_texture_half_float_linear");

    // The common set-up reports every GPU as PowerVR, so the first two hold for every renderer.
    gles.useClientSideGeometry = gles.isPvrGpu || gles.isAdrenoGpu || gles.isMaliGpu;
    gles.useClientIndexMemory = true;
    gles.needsTextureUploadWorkaround =
        gles.isAdrenoGpu && caps.rendererString.find("OpenGL ES 2") != std::string::npos;
    gles.emulateColorWrite = false;
}

// Reads the current bindings before it changes them, so the destructor can put them back. The
// depth buffer is 8 x 8 like the trial texture because OpenGL ES 2.0 calls a framebuffer with
// attachments of different sizes incomplete.
FBColorFormatCheckerGLES2::FBColorFormatCheckerGLES2()
{
    gles::GLFunctions& gl = *gles::gGL;
    gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_PreviousFramebuffer);
    gl.glGetIntegerv(GL_RENDERBUFFER_BINDING, &m_PreviousRenderbuffer);
    gl.glGenFramebuffers(1, &m_Framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    gl.glGenRenderbuffers(1, &m_DepthBuffer);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, m_DepthBuffer);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 8, 8);
    gl.glGenTextures(1, &m_Texture);
}

// Gives the one trial texture new 8 x 8 storage in the asked format, attaches it with the depth
// buffer and lets the driver judge the pair. The trial framebuffer must still be bound from the
// constructor. The 2D texture binding of the active unit is not saved and ends at 0.
bool FBColorFormatCheckerGLES2::CheckFormatSupported(GLint internalFormat, GLenum format, GLenum type)
{
    gles::GLFunctions& gl = *gles::gGL;
    gl.glBindTexture(GL_TEXTURE_2D, m_Texture);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The default minifying filter expects mipmaps, which would leave this single-level texture
    // incomplete for sampling.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, 8, 8, 0, format, type, nullptr);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_Texture, 0);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_DepthBuffer);
    const bool complete = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    return complete;
}

FBColorFormatCheckerGLES2::~FBColorFormatCheckerGLES2()
{
    gles::GLFunctions& gl = *gles::gGL;
    // The detaching has to come while the trial framebuffer is still bound. After the rebind
    // below, the same calls would strip the attachments of the caller's framebuffer.
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(m_PreviousFramebuffer));
    gl.glDeleteFramebuffers(1, &m_Framebuffer);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, GLuint(m_PreviousRenderbuffer));
    gl.glDeleteRenderbuffers(1, &m_DepthBuffer);
    gl.glDeleteTextures(1, &m_Texture);
}
