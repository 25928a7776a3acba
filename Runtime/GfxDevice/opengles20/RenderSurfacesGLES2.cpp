// RenderSurfacesGLES2: surfaces, the framebuffer cache, target switches, discards, resolves and the
// shell's surfaces.
//
// Sections: module state; surface creation; framebuffers; switching and drawing; discards and
// clears; destruction; resolve and grab; queries; the shell's surfaces.
#include "Runtime/GfxDevice/opengles20/RenderSurfacesGLES2.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <limits>
#include <map>
#include <tuple>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles20/ExtFuncGLES2.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Utilities/LogAssert.h"

// ---- Module state ----------------------------------------------------------------------------------------

namespace
{
// A depth record stores the value that was asked for, even when CreateRenderDepthSurfaceGLES2
// falls back to fewer bits.
const int kDepthFormatNone = 0;
const int kDepthFormat16 = 1;
const int kDepthFormat24 = 2;

// Keeps the target that was asked for (active) apart from the one last bound for drawing (bound).
// Switching only changes active and lowers activeBound; the GL binding follows at the next draw,
// in PrepareDrawIntoActiveFBO.
struct SurfaceModuleGLES2
{
    // The keys hold plain surface pointers. A surface must be taken out with ForgetFramebuffersOf
    // before its memory is freed, or a new surface at the same address would find the old
    // framebuffer.
    std::map<FramebufferAttachmentsGLES2, GLuint, FramebufferAttachmentsGLES2Compare> framebuffers;
    FramebufferAttachmentsGLES2 active;
    FramebufferAttachmentsGLES2 bound;
    FramebufferAttachmentsGLES2 defaultSet;
    // The back buffer records live inside the module, so their addresses stay fixed while
    // SetAsDefaultFBO replaces their contents. defaultSet and the pointers handed out by
    // InitBackBufferGLES2 rely on that.
    RenderSurfaceGLES2 backColor{};
    RenderSurfaceGLES2 backDepth{};
    // The placeholders take the place of a missing colour or depth surface in SingleSet, which
    // gives such pairs one consistent key in the cache.
    RenderSurfaceGLES2 placeholderColor{};
    RenderSurfaceGLES2 placeholderDepth{};
    // The last rectangles asked for. They are kept here because they may arrive while the active
    // set is not bound yet, and ForceSetActiveFBO applies them with the binding.
    int viewport[4] = {0, 0, 0, 0};
    int scissor[4] = {0, 0, 0, 0};
    // Set once defaultFBO is known, either by the probe in EnsureDefaultFBInitedGLES2 or because
    // the shell named it.
    bool defaultInited = false;
    bool activeBound = false;
    bool externalDefault = false; // the shell named its framebuffer as the default
    int defaultColorFormat = 0;
    GLuint defaultFBO = 0;
    GfxDeviceGLES20* device = nullptr;
};

SurfaceModuleGLES2 s_Module;

gles::GLFunctions& SurfGL()
{
    return *gles::gGL;
}

RenderSurfaceGLES2* AsGLES2(RenderSurfaceBase* surface)
{
    return static_cast<RenderSurfaceGLES2*>(surface);
}

// Keeps the count between 1 and the device limit. With a limit of 4, a request for 8 gives 4 and a
// request for 0 gives 1; a limit of 0 still gives 1, so the clamp range is never reversed.
int ClampSamples(int samples)
{
    return std::clamp(samples, 1, std::max(1, gGraphicsCaps.gles.maxSamples));
}

// Rewrites a whole record, new or reused, without making any GL objects. hasStencil ends false and
// backBuffer is not a parameter, so callers that need either set it after this call.
void FillSurface(RenderSurfaceGLES2& rs, bool color, TextureID textureID, GLuint renderBuffer, int width, int height,
                 int samples, unsigned flags, uint32_t format)
{
    RenderSurfaceBase_Init(rs);
    rs.textureID = textureID;
    rs.width = width;
    rs.height = height;
    rs.samples = ClampSamples(samples);
    rs.flags = flags;
    rs.colorSurface = color;
    rs.renderBuffer = renderBuffer;
    rs.format = format;
    rs.dimension = kTexDim2D;
    rs.hasStencil = false;
}

void InitBackBufferRecord(RenderSurfaceGLES2& rs, bool color)
{
    FillSurface(rs, color, TextureID(), 0, 0, 0, 1, 0, color ? 0 : kDepthFormat24);
    rs.backBuffer = true;
}

GLuint NativeTexture(const RenderSurfaceBase* rs)
{
    return rs != nullptr ? GLuint(TextureIdMap::QueryNativeTexture(rs->textureID)) : 0;
}

// Does nothing until InitBackBufferGLES2 has stored a device. The binding goes through the
// device's SetTexture and not straight to GL.
void BindTextureUnit0(TextureID texture, TextureDimension dim)
{
    if (s_Module.device != nullptr)
        s_Module.device->SetTexture(kShaderFragment, 0, 0, texture, dim, std::numeric_limits<float>::infinity());
}

// Works on the renderbuffer bound at the moment. Multisampled storage needs more than one sample,
// the capability and a loaded entry point; if one is missing the storage is silently
// single-sampled.
void RenderbufferStorage(GLenum internalFormat, int samples, int width, int height)
{
    const ExtFuncGLES2& ext = gExtFuncGLES2;
    if (samples > 1 && gGraphicsCaps.hasMultiSample && ext.glRenderbufferStorageMultisample != nullptr)
        reinterpret_cast<PFNRenderbufferStorageMultisample>(ext.glRenderbufferStorageMultisample)(
            GL_RENDERBUFFER, samples, internalFormat, width, height);
    else
        SurfGL().glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
}

// Leaves the new renderbuffer bound. The caller owns the name; the surface creators store it in
// the record, and DestroyRenderSurfaceGLES2 deletes it.
GLuint CreateRenderbuffer(GLenum internalFormat, int samples, int width, int height)
{
    GLuint name = 0;
    SurfGL().glGenRenderbuffers(1, &name);
    SurfGL().glBindRenderbuffer(GL_RENDERBUFFER, name);
    RenderbufferStorage(internalFormat, samples, width, height);
    return name;
}

bool Contains(const FramebufferAttachmentsGLES2& set, const RenderSurfaceBase* rs)
{
    return set.depth == rs || std::find(std::begin(set.color), std::end(set.color), rs) != std::end(set.color);
}

GLint BoundFramebuffer()
{
    GLint framebuffer = 0;
    SurfGL().glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    return framebuffer;
}

// Builds the key for a colour and depth pair given outside a normal target switch. Registration,
// default selection and resolve all go through here, so a pair registered with a null depth is
// found again by a later lookup with a null depth.
FramebufferAttachmentsGLES2 SingleSet(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    FramebufferAttachmentsGLES2 set;
    set.color[0] = color != nullptr ? color : &s_Module.placeholderColor;
    set.depth = depth != nullptr ? depth : &s_Module.placeholderDepth;
    set.colorCount = 1;
    return set;
}
} // namespace

// Compares all four colour slots, including those beyond colorCount, so unused slots must be left
// at their initial value. Otherwise two equal targets would count as different.
bool FramebufferAttachmentsGLES2::operator==(const FramebufferAttachmentsGLES2& o) const
{
    return std::equal(std::begin(color), std::end(color), std::begin(o.color)) && depth == o.depth &&
           colorCount == o.colorCount && mipLevel == o.mipLevel && face == o.face;
}

// Orders by the same fields that operator== compares, so both agree on which sets are equal. Mip
// level and face are part of the key: drawing to the six faces of one cube map at one level gives
// six framebuffers.
bool FramebufferAttachmentsGLES2Compare::operator()(const FramebufferAttachmentsGLES2& a,
                                                    const FramebufferAttachmentsGLES2& b) const
{
    return std::tie(a.color[0], a.color[1], a.color[2], a.color[3], a.depth, a.colorCount, a.mipLevel, a.face) <
           std::tie(b.color[0], b.color[1], b.color[2], b.color[3], b.depth, b.colorCount, b.mipLevel, b.face);
}

// Can run after the shell has already called SetExternalDefaultFBO, in which case the back buffer
// records and defaultFBO are kept. The returned pointers lead into the module and must not be
// deleted.
void InitBackBufferGLES2(GfxDeviceGLES20& device, RenderSurfaceBase** outColor, RenderSurfaceBase** outDepth)
{
    SurfaceModuleGLES2& m = s_Module;
    m.device = &device;
    // A default the shell named before the device existed stays; so do the framebuffers it registered.
    if (!m.externalDefault)
    {
        InitBackBufferRecord(m.backColor, true);
        InitBackBufferRecord(m.backDepth, false);
        m.defaultInited = false;
        m.defaultFBO = 0;
    }
    InitBackBufferRecord(m.placeholderColor, true);
    InitBackBufferRecord(m.placeholderDepth, false);
    m.defaultSet = FramebufferAttachmentsGLES2();
    m.defaultSet.color[0] = &m.backColor;
    m.defaultSet.depth = &m.backDepth;
    m.defaultSet.colorCount = 1;
    // Both sets start as the default, but activeBound stays false so that the first draw still
    // goes through the binding and the probe for the default framebuffer.
    m.active = m.bound = m.defaultSet;
    m.activeBound = false;
    // When the shell named no default this maps to 0 for now; EnsureDefaultFBInitedGLES2 replaces
    // it with the framebuffer it finds bound.
    m.framebuffers[m.defaultSet] = m.defaultFBO;
    *outColor = &m.backColor;
    *outDepth = &m.backDepth;
}

// Makes no GL calls, so it works without a context, and framebuffer names still in the cache are
// dropped, not deleted. A default named by the shell is forgotten as well and has to be named
// again before the next start.
void ShutdownRenderSurfacesGLES2()
{
    s_Module.framebuffers.clear();
    s_Module = SurfaceModuleGLES2();
}

// ---- Surface creation ------------------------------------------------------------------------------------

namespace
{
struct UploadFormat
{
    GLenum format;
    GLenum type;
};

// OpenGL ES 2.0 requires the internal format of a texture to equal its format, so one value serves
// for both in glTexImage2D. The sRGB flag matters for format 0 only. Codes without a colour layout
// give zeros.
UploadFormat UploadFormatForRT(int format, bool srgb)
{
    const GLenum half = gGraphicsCaps.gles.halfFloatType;
    switch (format)
    {
    case 0: return {GLenum(srgb ? GL_SRGB_ALPHA_EXT : GL_RGBA), GL_UNSIGNED_BYTE};
    case 2: return {GL_RGBA, half};
    case 4: return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case 5: return {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    case 6: return {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
    case 11: return {GL_RGBA, GL_FLOAT};
    case 12: return {GL_RG_EXT, GL_FLOAT};
    case 13: return {GL_RG_EXT, half};
    case 14: return {GL_RED_EXT, GL_FLOAT};
    case 15: return {GL_RED_EXT, half};
    case 16: return {GL_RED_EXT, GL_UNSIGNED_BYTE};
    default: return {0, 0};
    }
}

// Gives the texture ID a GL name if it has none, and keeps an existing one. The name has no
// storage until the caller binds it and uploads an image.
void EnsureGLTexture(TextureID textureID)
{
    if (TextureIdMap::QueryNativeTexture(textureID) != 0)
        return;
    GLuint name = 0;
    SurfGL().glGenTextures(1, &name);
    TextureIdMap::UpdateTexture(textureID, intptr_t(name));
}
} // namespace

RenderSurfaceBase* CreateRenderColorSurfaceGLES2(TextureID textureID, GLuint renderBuffer, int width, int height,
                                                 TextureDimension dim, unsigned createFlags,
                                                 RenderTextureFormat format, int samples)
{
    // The range test comes before the table lookup, so an unknown format code cannot index outside
    // supportsRenderTextureFormat. A null return means that nothing was allocated.
    if (!gGraphicsCaps.hasRenderToTexture || format < 0 || format >= kRTFormatCount ||
        !gGraphicsCaps.supportsRenderTextureFormat[format] || width <= 0 || height <= 0)
        return nullptr;
    RenderSurfaceGLES2* rs = new RenderSurfaceGLES2();
    FillSurface(*rs, true, textureID, renderBuffer, width, height, samples, createFlags, uint32_t(format));
    rs->dimension = dim;
    if (textureID.IsValid() && renderBuffer == 0)
        EnsureGLTexture(textureID);
    // Two cases need no storage here. A passed renderbuffer is adopted as it is, and
    // DestroyRenderSurfaceGLES2 later deletes it. A depth format keeps its pixels in the depth
    // surface, and this colour record only carries size, format and texture ID.
    if (IsDepthRTFormat(format) || renderBuffer != 0)
        return rs;

    const UploadFormat upload = UploadFormatForRT(format, (createFlags & kSurfaceCreateSRGB) != 0);
    BindTextureUnit0(textureID, dim);
    if (dim == kTexDimCUBE)
    {
        for (int face = 0; face < 6; ++face)
            SurfGL().glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GLint(upload.format), width, height, 0,
                              upload.format, upload.type, nullptr);
    }
    else if (!textureID.IsValid())
    {
        // Without a texture ID the colour goes into a renderbuffer, the form multisampled targets
        // take: format 0 becomes RGBA8 and format 4 becomes RGB565. This path returns early
        // because a renderbuffer has no mipmaps to generate.
        const GLenum internal = format == 0 ? GL_RGBA8_OES : format == 4 ? GL_RGB565 : 0;
        // No renderbuffer format exists for the others: the surface stays without storage.
        if (internal != 0)
            rs->renderBuffer = CreateRenderbuffer(internal, rs->samples, width, height);
        return rs;
    }
    else
    {
        // The default minifying filter expects mipmaps and the default wrap mode is repeat. With
        // either, a target without mipmaps or with a size that is not a power of two can be
        // incomplete and sample as black on OpenGL ES 2.0.
        SurfGL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        SurfGL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        SurfGL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        SurfGL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        SurfGL().glTexImage2D(GL_TEXTURE_2D, 0, GLint(upload.format), width, height, 0, upload.format, upload.type,
                          nullptr);
    }
    // Allocates the smaller levels from the still empty base level, so the mip chain exists before
    // anything is drawn. PrepareDrawIntoActiveFBO fills it with real content later.
    if (createFlags & kSurfaceCreateMipmap)
        SurfGL().glGenerateMipmap(dim == kTexDimCUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D);
    return rs;
}

// Uses a depth texture when there is a valid texture ID and driver support, and a renderbuffer
// otherwise. Returns null without allocating anything if render textures are unsupported or a size
// is not positive.
RenderSurfaceBase* CreateRenderDepthSurfaceGLES2(TextureID textureID, GLuint renderBuffer, int width, int height,
                                                 unsigned createFlags, DepthBufferFormat depthFormat, int samples)
{
    if (!gGraphicsCaps.hasRenderToTexture || width <= 0 || height <= 0)
        return nullptr;
    RenderSurfaceGLES2* rs = new RenderSurfaceGLES2();
    FillSurface(*rs, false, textureID, renderBuffer, width, height, samples, createFlags, uint32_t(depthFormat));
    const GraphicsCapsGLES& gles = gGraphicsCaps.gles;
    GLenum bufferFormat = GL_DEPTH_COMPONENT16;
    GLenum textureFormat = GL_DEPTH_COMPONENT;
    GLenum textureType = GL_UNSIGNED_SHORT;
    // Picks the best match for a 24-bit request: packed 24-bit depth with 8-bit stencil, then
    // plain 24-bit depth without stencil, then the 16-bit formats. On a driver with neither
    // extension a 24-bit request therefore ends as 16 bits and hasStencil stays false.
    if (depthFormat == kDepthFormat24 && gGraphicsCaps.hasPackedDepthStencil)
    {
        bufferFormat = GL_DEPTH24_STENCIL8_OES;
        textureFormat = GL_DEPTH_STENCIL_OES;
        textureType = GL_UNSIGNED_INT_24_8_OES;
        rs->hasStencil = true;
    }
    else if (depthFormat == kDepthFormat24 && gles.hasDepth24)
    {
        bufferFormat = GL_DEPTH_COMPONENT24_OES;
        textureType = GL_UNSIGNED_INT; // what OES_depth_texture takes for more than 16 bits
    }
    else if (gles.hasNonLinearDepth)
        bufferFormat = GL_DEPTH_COMPONENT16_NONLINEAR_NV;
    // The return comes after the format choice because hasStencil must be right for a passed
    // renderbuffer too: GetFBOFromAttachments uses it to decide on the stencil attachment.
    if (renderBuffer != 0)
        return rs;

    // A depth texture needs its GL name now: without one the depth went into a renderbuffer, and the name
    // the texture got later (when sampled) was attached in its place with no storage.
    if (textureID.IsValid() && gGraphicsCaps.hasNativeDepthTexture)
        EnsureGLTexture(textureID);
    const GLuint texture = NativeTexture(rs);
    if (texture != 0 && gGraphicsCaps.hasNativeDepthTexture)
    {
        BindTextureUnit0(textureID, kTexDim2D);
        SurfGL().glTexImage2D(GL_TEXTURE_2D, 0, GLint(textureFormat), width, height, 0, textureFormat, textureType,
                          nullptr);
        SurfGL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        SurfGL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        SurfGL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        SurfGL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With compare mode on, a shadow sampler returns the result of a less-or-equal test
        // against the stored depth and not the depth itself.
        if ((createFlags & kSurfaceCreateShadowmap) && gGraphicsCaps.hasNativeShadowMap)
        {
            SurfGL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE_EXT, GL_COMPARE_REF_TO_TEXTURE_EXT);
            SurfGL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC_EXT, GL_LEQUAL);
        }
        // Takes the depth texture off unit 0 again. Sampling a texture while it is attached to the
        // framebuffer being drawn has undefined results in OpenGL ES.
        BindTextureUnit0(TextureID(), kTexDim2D);
    }
    else if (depthFormat != kDepthFormatNone)
        rs->renderBuffer = CreateRenderbuffer(bufferFormat, rs->samples, width, height);
    return rs;
}

// ---- Framebuffers ------------------------------------------------------------------------------------------

GLuint internal::GetFBOFromAttachments(const FramebufferAttachmentsGLES2& set)
{
    // Looks the set up in the cache and builds a framebuffer on a miss. A hit leaves the GL
    // binding alone, but a miss leaves the new framebuffer bound, so callers bind the result
    // themselves and read the old binding beforehand if they need it.
    SurfaceModuleGLES2& m = s_Module;
    auto found = m.framebuffers.find(set);
    if (found != m.framebuffers.end())
        return found->second;
    GLuint framebuffer = 0;
    SurfGL().glGenFramebuffers(1, &framebuffer);
    SurfGL().glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // An entry stays GL_NONE when its slot has no surface or the surface has no storage, so shader
    // output for that slot is dropped.
    GLenum drawBuffers[4] = {GL_NONE, GL_NONE, GL_NONE, GL_NONE};
    // Limits the count by the array size and by the device. A set with 4 colours on a device with
    // maxMRTs of 1 attaches the first one only, and a count of 0 attaches none.
    const int colorCount = std::clamp(set.colorCount, 0, std::min(4, std::max(1, gGraphicsCaps.maxMRTs)));
    for (int i = 0; i < colorCount; ++i)
    {
        RenderSurfaceGLES2* rs = AsGLES2(set.color[i]);
        if (rs == nullptr)
            continue;
        const GLenum attachment = GL_COLOR_ATTACHMENT0 + GLenum(i);
        const GLuint texture = NativeTexture(rs);
        // Surfaces without a GL texture use their renderbuffer. A colour record in a depth format
        // goes this way too even if its texture has a name, since that texture is not a colour
        // image; its renderBuffer is normally 0, which leaves the slot empty.
        if (texture == 0 || IsDepthRTFormat(int(rs->format)))
        {
            SurfGL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, rs->renderBuffer);
            if (rs->renderBuffer != 0)
                drawBuffers[i] = attachment;
        }
        else if (rs->dimension == kTexDimCUBE)
        {
            // Faces outside the range are pulled to the nearest end: -1 gives positive X and 7
            // gives negative Z.
            const GLenum faceTarget = set.face < 0   ? GL_TEXTURE_CUBE_MAP_POSITIVE_X
                                      : set.face > 5 ? GL_TEXTURE_CUBE_MAP_NEGATIVE_Z
                                                     : GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(set.face);
            SurfGL().glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, faceTarget, texture, set.mipLevel);
            drawBuffers[i] = attachment;
        }
        else if (rs->samples > 1 && gGraphicsCaps.gles.hasMSAARenderToTexture)
        {
            // This extension renders multisampled straight into a texture and resolves by itself.
            // It accepts level 0 only, so the mip level of the set is not used here.
            reinterpret_cast<PFNFramebufferTexture2DMultisample>(gExtFuncGLES2.glFramebufferTexture2DMultisample)(
                GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, 0, rs->samples);
            drawBuffers[i] = attachment;
        }
        else
        {
            SurfGL().glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, set.mipLevel);
            drawBuffers[i] = attachment;
        }
    }
    // The list is state of the framebuffer object, so setting it once while the object is built is
    // enough.
    if (gGraphicsCaps.gles.hasNVDrawBuffers && colorCount > 0)
        reinterpret_cast<PFNDrawBuffers>(gExtFuncGLES2.glDrawBuffersNV)(colorCount, drawBuffers);

    if (const RenderSurfaceGLES2* depth = AsGLES2(set.depth))
    {
        const GLuint texture = NativeTexture(depth);
        const bool packed = gGraphicsCaps.hasPackedDepthStencil && depth->hasStencil;
        // A depth texture is attached only if the surface has no renderbuffer; when both exist,
        // the renderbuffer wins.
        if (texture != 0 && depth->renderBuffer == 0)
        {
            SurfGL().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
            // The stencil shares the depth texture only when the surface has one and the driver
            // can render to it. Otherwise texture 0 leaves the stencil attachment empty.
            const bool stencil = packed && gGraphicsCaps.hasStencilInDepthTexture;
            SurfGL().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, stencil ? texture : 0, 0);
        }
        else
        {
            SurfGL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth->renderBuffer);
            // OpenGL ES 2.0 has no combined depth-stencil attachment point, so a packed buffer is
            // attached twice.
            if (packed)
                SurfGL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                               depth->renderBuffer);
        }
    }
    // An incomplete framebuffer is cached too: asking again would not make it complete.
    m.framebuffers[set] = framebuffer;
    return framebuffer;
}

void internal::ClearFBMapping()
{
    // Empties the cache without deleting any GL object. Sets used afterwards get new framebuffers
    // on their next lookup.
    SurfaceModuleGLES2& m = s_Module;
    m.framebuffers.clear();
    // The back buffer is still the shell's framebuffer; only objects the engine made are forgotten.
    m.framebuffers[m.defaultSet] = m.defaultFBO;
    // The bound framebuffer may be one of the forgotten: the next draw binds the active set anew.
    m.activeBound = false;
}

// Makes the pair resolve to the given framebuffer instead of a newly built one. Registering the
// same pair again replaces the name and does not delete the earlier one.
void internal::RegisterExternalFBO(RenderSurfaceBase* color, RenderSurfaceBase* depth, GLuint framebuffer)
{
    s_Module.framebuffers[SingleSet(color, depth)] = framebuffer;
}

void internal::SetAsDefaultFBO(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    SurfaceModuleGLES2& m = s_Module;
    // A pair the shell did not register gets a framebuffer of its own, which needs a context; before
    // there is one the default stays where it was.
    const FramebufferAttachmentsGLES2 pair = SingleSet(color, depth);
    const auto registered = m.framebuffers.find(pair);
    GLuint framebuffer = m.defaultFBO;
    if (registered != m.framebuffers.end())
        framebuffer = registered->second;
    else if (gles::gGL != nullptr)
        framebuffer = internal::GetFBOFromAttachments(pair);
    // Copies the contents and keeps the address. The engine already holds pointers to the back
    // buffer records, and the cache uses those addresses as keys. A null argument leaves that
    // record as it was.
    if (color != nullptr)
        m.backColor = *AsGLES2(color);
    if (depth != nullptr)
        m.backDepth = *AsGLES2(depth);
    // Has to follow the copies, which bring along the flag of the source record. The flag is what
    // keeps DestroyRenderSurfaceGLES2 away from these records.
    m.backColor.backBuffer = m.backDepth.backBuffer = true;
    m.defaultFBO = framebuffer;
    m.framebuffers[m.defaultSet] = framebuffer;
}

void internal::SetExternalDefaultFBO(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    SurfaceModuleGLES2& m = s_Module;
    if (m.defaultSet.color[0] == nullptr)
    {
        // No device yet: the default set is made when it starts.
        m.defaultSet.color[0] = &m.backColor;
        m.defaultSet.depth = &m.backDepth;
        m.defaultSet.colorCount = 1;
    }
    internal::SetAsDefaultFBO(color, depth);
    // Stops EnsureDefaultFBInitedGLES2 from overwriting the shell's choice with whatever happens
    // to be bound. It also skips the reading of the colour bits, so defaultColorFormat stays 0
    // unless the probe ran earlier.
    m.defaultInited = true;
    m.externalDefault = true;
    // Set after SetAsDefaultFBO, which would overwrite these flags with those of the copied
    // records.
    m.backColor.clearPending = m.backDepth.clearPending = true;
    m.active = m.defaultSet;
    m.activeBound = false;
}

// ---- Switching and drawing ---------------------------------------------------------------------------------

namespace
{
void ProcessPendingDiscards(const FramebufferAttachmentsGLES2& set);
void ProcessPendingClears(const FramebufferAttachmentsGLES2& set);
} // namespace

// Takes the framebuffer bound at the first call as the default, because some platforms supply one
// that is not 0. It has to run before the engine binds a framebuffer of its own, or that one would
// be taken for the back buffer.
void EnsureDefaultFBInitedGLES2()
{
    SurfaceModuleGLES2& m = s_Module;
    if (m.defaultInited)
        return;
    m.defaultInited = true;
    m.defaultFBO = GLuint(BoundFramebuffer());
    GLint bits[4] = {0, 0, 0, 0};
    const GLenum names[4] = {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS};
    for (int i = 0; i < 4; ++i)
        SurfGL().glGetIntegerv(names[i], &bits[i]);
    auto is = [&](int r, int g, int b, int a) { return bits[0] == r && bits[1] == g && bits[2] == b && bits[3] == a; };
    // Turns the channel sizes into a render texture format code: 5, 6, 5, 0 bits give 4, and 4, 4,
    // 4, 4 give 5. Anything unmatched, such as 8 bits in each channel, counts as format 0.
    m.defaultColorFormat = is(4, 4, 4, 4) ? 5 : is(5, 5, 5, 1) ? 6 : is(5, 6, 5, 0) ? 4 : 0;
    m.framebuffers[m.defaultSet] = m.defaultFBO;
    if (m.device != nullptr)
        m.device->InitFramebufferDepthFormat();
}

// Records the new target and leaves the framebuffer binding to PrepareDrawIntoActiveFBO, so a
// target that is set and replaced without a draw is never bound. Returns false when the request
// equals the active set.
bool SetRenderTargetGLES2(int count, RenderSurfaceHandle* colorHandles, RenderSurfaceHandle depthHandle,
                          int mipLevel, int face)
{
    SurfaceModuleGLES2& m = s_Module;
    FramebufferAttachmentsGLES2 request;
    // A count of 6 becomes 4 and a negative one 0. With a null handle array the counted slots hold
    // null surfaces.
    request.colorCount = std::clamp(count, 0, 4);
    for (int i = 0; i < request.colorCount; ++i)
        request.color[i] = colorHandles != nullptr ? colorHandles[i].object : nullptr;
    request.depth = depthHandle.object;
    request.mipLevel = mipLevel;
    request.face = face;
    if (request == m.active)
        return false;
    if (m.device != nullptr)
        ++m.device->GetFrameStats().GetDrawStats().renderTargetChanges;
    EnsureDefaultFBInitedGLES2();
    // The discards apply to the set last bound for drawing. They are issued before the switch
    // because glDiscardFramebufferEXT acts on the framebuffer that is currently bound.
    ProcessPendingDiscards(m.bound);
    m.active = request;
    m.activeBound = false;
    return true;
}

// Carries out the switch that SetRenderTargetGLES2 or SetBackBufferGLES2 recorded. It returns at
// once when the active set is already bound, so it costs little to call before each draw.
void internal::PrepareDrawIntoActiveFBO()
{
    SurfaceModuleGLES2& m = s_Module;
    if (m.device == nullptr || m.activeBound)
        return;
    // Raised before the work below, so that a nested call, for example from the device's Clear,
    // returns at once and does not start over.
    m.activeBound = true;
    RenderSurfaceGLES2* previous = AsGLES2(m.bound.color[0]);
    m.bound = m.active;
    // Must come before the binding. The probe reads the current framebuffer, and the cache entry
    // of the default set is right only after it.
    EnsureDefaultFBInitedGLES2();
    internal::ForceSetActiveFBO();
    // Needs the new framebuffer, viewport and scissor in place, since the clear acts on what is
    // bound.
    ProcessPendingClears(m.bound);
    for (RenderSurfaceBase* rs : {m.bound.color[0], m.bound.depth})
        if (rs != nullptr)
            rs->clearPending = false;
    const unsigned autoMips = kSurfaceCreateMipmap | kSurfaceCreateAutoGenMips;
    // Mipmaps are rebuilt when drawing moves on to another colour surface, because only then is
    // the content of the earlier one finished. Both flags are required: a surface with mipmaps but
    // without automatic generation is left alone.
    if (previous != nullptr && previous != m.bound.color[0] && (previous->flags & autoMips) == autoMips &&
        NativeTexture(previous) != 0)
    {
        const TextureDimension dim = TextureDimension(previous->dimension);
        BindTextureUnit0(previous->textureID, dim);
        SurfGL().glGenerateMipmap(dim == kTexDimCUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D);
    }
}

// Binds the active set and applies the stored rectangles with it. Viewport and scissor belong to
// the context and not to the framebuffer, so without this the values of the previous target would
// stay in force. It does not update bound or activeBound.
void internal::ForceSetActiveFBO()
{
    SurfaceModuleGLES2& m = s_Module;
    SurfGL().glBindFramebuffer(GL_FRAMEBUFFER, internal::GetFBOFromAttachments(m.active));
    SurfGL().glViewport(m.viewport[0], m.viewport[1], m.viewport[2], m.viewport[3]);
    SurfGL().glScissor(m.scissor[0], m.scissor[1], m.scissor[2], m.scissor[3]);
}

void internal::SetActiveFBOViewport(int x, int y, int width, int height)
{
    SurfaceModuleGLES2& m = s_Module;
    const int rect[4] = {x, y, width, height};
    std::copy(rect, rect + 4, m.viewport);
    // While a switch is still pending the GL state belongs to the old target, so the rectangle is
    // only stored, and ForceSetActiveFBO applies it.
    if (m.activeBound)
        SurfGL().glViewport(x, y, width, height);
}

void internal::SetActiveFBOScissor(int x, int y, int width, int height)
{
    SurfaceModuleGLES2& m = s_Module;
    const int rect[4] = {x, y, width, height};
    std::copy(rect, rect + 4, m.scissor);
    if (m.activeBound)
        SurfGL().glScissor(x, y, width, height);
}

// ---- Discards and clears -------------------------------------------------------------------------------------

namespace
{
// Tells the driver that the contents of the bound framebuffer are no longer needed. Callers must
// make sure that the discard extension is available, since the entry point is not tested here.
// Stencil always goes together with depth, so up to three names are passed.
void Discard(const RenderSurfaceBase* color, bool discardColor, bool discardDepth)
{
    // Framebuffer 0 is the system's: it names its buffers, not attachments.
    const bool system = color != nullptr && color->backBuffer && BoundFramebuffer() == 0;
    GLenum names[3];
    GLsizei count = 0;
    if (discardColor)
        names[count++] = system ? GL_COLOR_EXT : GL_COLOR_ATTACHMENT0;
    if (discardDepth)
    {
        names[count++] = system ? GL_DEPTH_EXT : GL_DEPTH_ATTACHMENT;
        names[count++] = system ? GL_STENCIL_EXT : GL_STENCIL_ATTACHMENT;
    }
    if (count > 0)
        reinterpret_cast<PFNDiscardFramebuffer>(gExtFuncGLES2.glDiscardFramebufferEXT)(GL_FRAMEBUFFER, count, names);
}

// Looks at the first colour surface and the depth surface only. The flags are lowered even when
// the driver cannot discard, so an old request cannot hit contents drawn later.
void ProcessPendingDiscards(const FramebufferAttachmentsGLES2& set)
{
    RenderSurfaceBase* color = set.color[0];
    RenderSurfaceBase* depth = set.depth;
    const bool discardColor = color != nullptr && color->discardPending;
    const bool discardDepth = depth != nullptr && depth->discardPending;
    if (color != nullptr)
        color->discardPending = false;
    if (depth != nullptr)
        depth->discardPending = false;
    if ((discardColor || discardDepth) && gGraphicsCaps.gles.hasDiscardFramebuffer)
        Discard(color, discardColor, discardDepth);
}

// Lowers both flags whether or not a clear follows. A pending depth clear includes the stencil:
// with only depth pending, depth goes to 1 and stencil to 0 while the colour is left alone.
void ProcessPendingClears(const FramebufferAttachmentsGLES2& set)
{
    RenderSurfaceBase* color = set.color[0];
    RenderSurfaceBase* depth = set.depth;
    const bool clearColor = color != nullptr && color->clearPending;
    const bool clearDepth = depth != nullptr && depth->clearPending;
    if (color != nullptr)
        color->clearPending = false;
    if (depth != nullptr)
        depth->clearPending = false;
    if (!(clearColor || clearDepth) || !gGraphicsCaps.clearOnRenderTargetStart || s_Module.device == nullptr)
        return;
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const unsigned flags = (clearColor ? kGfxClearColor : 0) | (clearDepth ? kGfxClearDepth | kGfxClearStencil : 0);
    s_Module.device->Clear(flags, black, 1.0f, 0);
}
} // namespace

// Only marks the surface. The discard is issued by the next SetRenderTargetGLES2 that changes the
// target, and the clear when the surface is next bound for drawing. A surface that is not active
// gets no discard, because its framebuffer may not be the bound one.
void DiscardContentsGLES2(RenderSurfaceHandle& handle)
{
    RenderSurfaceBase* rs = handle.object;
    if (rs == nullptr)
        return;
    const SurfaceModuleGLES2& m = s_Module;
    const bool active = rs->colorSurface ? rs == m.active.color[0] : rs == m.active.depth;
    rs->discardPending = active && gGraphicsCaps.gles.hasDiscardFramebuffer;
    rs->clearPending = gGraphicsCaps.clearOnRenderTargetStart;
}

void DiscardDefaultFBODepthIfCurrent()
{
    const SurfaceModuleGLES2& m = s_Module;
    // Tests the bound set and not the active one, as the discard goes out immediately and affects
    // the framebuffer GL has now.
    if (m.bound.depth == &m.backDepth && m.device != nullptr && gGraphicsCaps.gles.hasDiscardFramebuffer)
        Discard(m.bound.color[0], false, true);
}

// Makes no GL call; the next draw binds the default set and does the clear. Passing false also
// cancels a clear that was still pending.
void SetBackBufferGLES2(bool clear)
{
    SurfaceModuleGLES2& m = s_Module;
    m.backColor.clearPending = m.backDepth.clearPending = clear;
    m.active = m.defaultSet;
    m.activeBound = false;
}

// ---- Destruction ---------------------------------------------------------------------------------------------

namespace
{
// Drops (and, for the engine's own, deletes) every framebuffer that uses the surface.
void ForgetFramebuffersOf(const RenderSurfaceBase* rs, bool deleteObjects)
{
    SurfaceModuleGLES2& m = s_Module;
    // With deleteObjects false this function makes no GL calls at all, so it can be used when the
    // GL objects belong to someone else.
    const GLint previous = deleteObjects ? BoundFramebuffer() : 0;
    for (auto it = m.framebuffers.begin(); it != m.framebuffers.end();)
    {
        if (!Contains(it->first, rs))
        {
            ++it;
            continue;
        }
        GLuint framebuffer = it->second;
        // The default framebuffer is never deleted here, even if the surface is part of its set;
        // just the cache entry goes.
        if (deleteObjects && framebuffer != 0 && framebuffer != m.defaultFBO)
        {
            SurfGL().glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            const int colorCount = std::clamp(it->first.colorCount, 0, std::max(1, gGraphicsCaps.maxMRTs));
            for (int i = 0; i < colorCount; ++i)
                SurfGL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + GLenum(i), GL_RENDERBUFFER, 0);
            SurfGL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
            SurfGL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
            SurfGL().glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous) == framebuffer ? m.defaultFBO : GLuint(previous));
            SurfGL().glDeleteFramebuffers(1, &framebuffer);
        }
        it = m.framebuffers.erase(it);
    }
}

// These four records are members of s_Module and were not made with new, so they must never reach
// delete.
bool IsModuleRecord(const RenderSurfaceBase* rs)
{
    const SurfaceModuleGLES2& m = s_Module;
    return rs == &m.backColor || rs == &m.backDepth || rs == &m.placeholderColor || rs == &m.placeholderDepth;
}
} // namespace

// Takes the surface apart in order: texture, framebuffers, module state, renderbuffer, record. The
// handle is reset first, so it is empty even when nothing is destroyed. Back buffers, the module's
// own records and null are ignored.
void DestroyRenderSurfaceGLES2(RenderSurfaceHandle& handle)
{
    RenderSurfaceGLES2* rs = AsGLES2(handle.object);
    handle.Reset();
    if (rs == nullptr || rs->backBuffer || IsModuleRecord(rs))
        return;
    SurfaceModuleGLES2& m = s_Module;
    if (rs->textureID.IsValid() && m.device != nullptr)
        m.device->DeleteTexture(rs->textureID);
    ForgetFramebuffersOf(rs, true);
    // The active and bound sets hold raw pointers. If either kept this surface, the next draw
    // would read freed memory, for instance through the previous colour surface in
    // PrepareDrawIntoActiveFBO.
    if (Contains(m.active, rs))
    {
        ErrorString("RenderTexture warning: Destroying active render texture. Switching to main context.");
        m.active = m.bound = m.defaultSet;
        m.activeBound = false;
        SurfGL().glBindFramebuffer(GL_FRAMEBUFFER, internal::GetFBOFromAttachments(m.defaultSet));
    }
    else if (Contains(m.bound, rs))
    {
        // Here another target is already requested and only the last drawn set uses the surface.
        // The active set is kept, and the next draw binds it.
        m.bound = m.defaultSet;
        m.activeBound = false;
        SurfGL().glBindFramebuffer(GL_FRAMEBUFFER, internal::GetFBOFromAttachments(m.defaultSet));
    }
    if (rs->renderBuffer != 0)
        SurfGL().glDeleteRenderbuffers(1, &rs->renderBuffer);
    delete rs;
}

// ---- Resolve and grab ------------------------------------------------------------------------------------------

namespace
{
// Resolves the framebuffer bound on entry into the destination texture. It changes the draw and
// read bindings and does not restore them, so a caller that goes on using the old target has to
// rebind it.
void ResolveMSAA(RenderSurfaceBase* destination)
{
    SurfaceModuleGLES2& m = s_Module;
    if (!gGraphicsCaps.gles.hasAppleMSAA)
        return;
    // A depth buffer already marked for discard is dropped while the multisampled framebuffer is
    // still bound, which spares the driver from storing it. Only colour is resolved.
    if (m.bound.depth != nullptr && m.bound.depth->discardPending)
    {
        Discard(m.bound.color[0], false, true);
        m.bound.depth->discardPending = false;
    }
    // Read before the lookup below, which may bind a newly made framebuffer.
    const GLint previous = BoundFramebuffer();
    const GLuint target = internal::GetFBOFromAttachments(SingleSet(destination, nullptr));
    SurfGL().glBindFramebuffer(GL_DRAW_FRAMEBUFFER_APPLE, target);
    SurfGL().glBindFramebuffer(GL_READ_FRAMEBUFFER_APPLE, GLuint(previous));
    reinterpret_cast<PFNResolveMultisampleFramebuffer>(gExtFuncGLES2.glResolveMultisampleFramebufferAPPLE)();
    if (gGraphicsCaps.gles.hasDiscardFramebuffer)
    {
        const GLenum color = GL_COLOR_ATTACHMENT0;
        reinterpret_cast<PFNDiscardFramebuffer>(gExtFuncGLES2.glDiscardFramebufferEXT)(GL_FRAMEBUFFER, 1, &color);
    }
    if (m.bound.color[0] != nullptr)
        m.bound.color[0]->discardPending = false;
}
} // namespace

void ResolveColorSurfaceGLES2(RenderSurfaceHandle src, RenderSurfaceHandle dst)
{
    RenderSurfaceGLES2* source = AsGLES2(src.object);
    RenderSurfaceGLES2* destination = AsGLES2(dst.object);
    if (source == nullptr || destination == nullptr)
    {
        WarningString("RenderTexture: Resolving NULL buffers.");
        return;
    }
    if (!source->colorSurface || !destination->colorSurface)
    {
        WarningString("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    // Only a source with a renderbuffer and a destination with a texture are resolved; other pairs
    // are passed over without a warning. The pixels come from the framebuffer bound at the moment,
    // so the source must be the current target.
    if (source->renderBuffer != 0 && NativeTexture(destination) != 0)
        ResolveMSAA(destination);
}

void GrabIntoRenderTextureGLES2(RenderSurfaceHandle dst, int x, int y, int width, int height)
{
    RenderSurfaceGLES2* destination = AsGLES2(dst.object);
    SurfaceModuleGLES2& m = s_Module;
    if (destination == nullptr || destination->backBuffer || m.device == nullptr)
        return;
    // The copy lands at the texture's origin: a larger rectangle would fail in the driver.
    width = std::min(width, destination->width);
    // Together with the width this cuts the rectangle to the destination: grabbing 1920 x 1080
    // into a 1024 x 1024 texture copies 1024 x 1024 starting at x and y. A size that ends at zero
    // or below copies nothing.
    height = std::min(height, destination->height);
    if (width <= 0 || height <= 0)
        return;
    const GLint previous = BoundFramebuffer();
    RenderSurfaceGLES2* temporary = nullptr;
    const RenderSurfaceGLES2* active = AsGLES2(m.active.color[0]);
    // glCopyTexSubImage2D cannot read from a multisampled framebuffer, so the samples have to be
    // resolved first.
    if (active != nullptr && active->samples > 1 && gGraphicsCaps.gles.hasAppleMSAA)
    {
        // When the rectangle covers the whole target, the resolve can write straight into the
        // destination and no copy is needed.
        if (x == 0 && y == 0 && width == active->width && height == active->height)
        {
            ResolveMSAA(destination);
            SurfGL().glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
            return;
        }
        // The temporary surface has the full size and format of the active one with a single
        // sample. The resolve fills all of it, and the copy below takes just the wanted rectangle.
        temporary = AsGLES2(CreateRenderColorSurfaceGLES2(m.device->CreateTextureID(), 0, active->width,
                                                          active->height, kTexDim2D, 0, int(active->format), 1));
        if (temporary != nullptr)
        {
            ResolveMSAA(temporary);
            // ResolveMSAA leaves different framebuffers bound for drawing and reading. Binding the
            // temporary one to both makes it the source of the copy.
            SurfGL().glBindFramebuffer(GL_FRAMEBUFFER, internal::GetFBOFromAttachments(SingleSet(temporary, nullptr)));
        }
    }
    BindTextureUnit0(destination->textureID, kTexDim2D);
    SurfGL().glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    SurfGL().glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
    if (temporary != nullptr)
    {
        // The old framebuffer is bound again before the temporary surface goes, so that
        // ForgetFramebuffersOf finds it as the previous binding and returns to it after deleting
        // the temporary framebuffer.
        SurfGL().glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        RenderSurfaceHandle handle(temporary);
        DestroyRenderSurfaceGLES2(handle);
    }
}

// ---- Queries -------------------------------------------------------------------------------------------------

RenderSurfaceHandle GetActiveRenderColorSurfaceGLES2()
{
    // Reports the requested target, which may not be bound in GL until the next draw.
    return RenderSurfaceHandle(s_Module.active.color[0]);
}

RenderSurfaceHandle GetActiveRenderDepthSurfaceGLES2()
{
    return RenderSurfaceHandle(s_Module.active.depth);
}

bool IsActiveRenderTargetWithColorGLES2()
{
    const RenderSurfaceGLES2* color = AsGLES2(s_Module.active.color[0]);
    // False only for an offscreen surface in a depth format. A missing colour surface and the back
    // buffer both count as having colour.
    return color == nullptr || color->backBuffer || !IsDepthRTFormat(int(color->format));
}

bool IsActiveMSAARenderTargetGLES2()
{
    const RenderSurfaceBase* color = s_Module.active.color[0];
    return color != nullptr && color->samples > 1;
}

RenderTextureFormat GetColorFormatGLES20(RenderSurfaceBase* surface)
{
    // The back buffer's format comes from the probe in EnsureDefaultFBInitedGLES2 and reads as 0
    // until that has run. Null is treated as the back buffer.
    if (surface == nullptr || surface->backBuffer)
        return s_Module.defaultColorFormat;
    return RenderTextureFormat(AsGLES2(surface)->format);
}

RenderTextureFormat GetCurrentFBColorFormatGLES20()
{
    return GetColorFormatGLES20(s_Module.active.color[0]);
}

GLuint GetDefaultFBOGLES2()
{
    // Stays 0 until the probe has run or the shell has named a framebuffer.
    return s_Module.defaultFBO;
}

// ---- The shell's surfaces ------------------------------------------------------------------------------------

namespace
{
// An update keeps the ID the surface already has, so whatever refers to the texture by that ID
// reaches the new GL texture. Before a device exists the ID comes straight from the shared
// counter.
TextureID TextureIDFor(RenderSurfaceBase* surface)
{
    if (surface != nullptr && surface->textureID.IsValid())
        return surface->textureID;
    GfxDeviceGLES20* device = s_Module.device;
    return device != nullptr ? device->CreateTextureID() : TextureID(intptr_t(++GfxDevice::ms_TextureIDGenerator));
}
} // namespace

// Wraps GL objects of the shell in a record and allocates no GL storage. Passing an existing
// surface refills it in place, so its address, and with it any framebuffer registered for it,
// stays valid.
RenderSurfaceBase* VeltoCreateUpdateExternalColorSurfaceGLES2(RenderSurfaceBase* surface, GLuint texture,
                                                              GLuint renderBuffer, int width, int height,
                                                              bool is32bit, int samples, bool backBuffer)
{
    const TextureID textureID = TextureIDFor(surface);
    TextureIdMap::UpdateTexture(textureID, intptr_t(texture));
    RenderSurfaceGLES2* rs = surface != nullptr ? AsGLES2(surface) : new RenderSurfaceGLES2();
    // Without 32 bits the format is 4, which is RGB565 in UploadFormatForRT.
    FillSurface(*rs, true, textureID, renderBuffer, width, height, samples, 0, is32bit ? 0 : 4);
    rs->backBuffer = backBuffer;
    return rs;
}

RenderSurfaceBase* VeltoCreateUpdateExternalDepthSurfaceGLES2(RenderSurfaceBase* surface, GLuint texture,
                                                              GLuint renderBuffer, int width, int height,
                                                              bool withStencil, int samples, bool backBuffer)
{
    const TextureID textureID = TextureIDFor(surface);
    TextureIdMap::UpdateTexture(textureID, intptr_t(texture));
    RenderSurfaceGLES2* rs = surface != nullptr ? AsGLES2(surface) : new RenderSurfaceGLES2();
    FillSurface(*rs, false, textureID, renderBuffer, width, height, samples, 0,
                withStencil ? kDepthFormat24 : kDepthFormat16);
    // Has to come after FillSurface, which resets it to false. It makes GetFBOFromAttachments
    // attach the same buffer for stencil where packed depth-stencil is supported.
    rs->hasStencil = withStencil;
    rs->backBuffer = backBuffer;
    return rs;
}

namespace
{
void DestroyExternalSurfaceGLES2(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    // The shell owns the GL objects; only the engine's memory of the record goes. A freed record's
    // address must not find a framebuffer later.
    ForgetFramebuffersOf(surface, false);
    // Removes the link from the ID to the GL texture; the texture itself is not deleted. It must
    // come before the record is freed, as the ID is read from it.
    TextureIdMap::RemoveTexture(surface->textureID);
    delete AsGLES2(surface);
}
} // namespace

void VeltoDestroyExternalColorSurfaceGLES2(RenderSurfaceBase* surface)
{
    DestroyExternalSurfaceGLES2(surface);
}

void VeltoDestroyExternalDepthSurfaceGLES2(RenderSurfaceBase* surface)
{
    DestroyExternalSurfaceGLES2(surface);
}
