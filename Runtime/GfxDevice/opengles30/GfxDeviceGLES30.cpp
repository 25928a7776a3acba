// GfxDeviceGLES30: what the OpenGL ES 3.0 device does differently from the OpenGL ES 2.0 one.
#include "Runtime/GfxDevice/opengles30/GfxDeviceGLES30.h"

#include <algorithm>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/ContextServicesGLES.h"
#include "Runtime/GfxDevice/opengles/TextureFormatsGLES.h"
#include "Runtime/GfxDevice/opengles30/DataBuffersGLES30.h"
#include "Runtime/GfxDevice/opengles30/GraphicsCapsGLES30.h"
#include "Runtime/GfxDevice/opengles30/RenderSurfacesGLES30.h"
#include "Runtime/GfxDevice/opengles30/TransformFeedbackSkinningGLES30.h"
#include "Runtime/GfxDevice/opengles30/VBOGLES30.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// GL texture targets by texture dimension; -1 for the dimension no GL target exists for.
GLenum TextureTargetGLES30(int dimension)
{
    // SetTexture tells the two values without a target apart: -1 ends the call before any state
    // changes, while 0 only skips glBindTexture.
    switch (dimension)
    {
    case kTexDim2D: return GL_TEXTURE_2D;
    case kTexDim3D: return GL_TEXTURE_3D;
    case kTexDimCUBE: return GL_TEXTURE_CUBE_MAP;
    case kTexDimDeprecated1D: return GLenum(-1);
    default: return 0;
    }
}

size_t UploadByteSizeES3(int size)
{
    // A negative size becomes 0 here; converted directly to size_t it would turn into a huge byte
    // count.
    return size_t(std::max(size, 0));
}
} // namespace

GfxDevice* CreateGLES30GfxDevice()
{
    if (!contextgles::Create(2))
        return nullptr;
    // The function table is examined only after the context was created. A null result tells the
    // caller that this renderer is not available.
    if (!gles::HasES3Functions(*gles::gGL))
    {
        ErrorString("OpenGL ES 3.0 entry points are missing: no OpenGL ES 3.0 graphics device");
        return nullptr;
    }
    // The capabilities are filled in before the device is constructed, so its constructors can
    // already rely on them.
    InitGLES30Caps(gGraphicsCaps);
    return new GfxDeviceGLES30();
}

void RegisterGLES30GfxDevice()
{
    SetGfxDeviceCreator(kGfxRendererOpenGLES30, &CreateGLES30GfxDevice);
}

GfxDeviceGLES30::GfxDeviceGLES30() : GfxDeviceGLES20(kGfxRendererOpenGLES30, "Creating OpenGL ES 3.0 graphics device\n")
{
    m_ConstantBuffers = std::make_unique<ConstantBuffersGLES>();
    SetBackBufferColorSurface(CreateBackBufferColorSurfaceGLES3());
    SetBackBufferDepthSurface(CreateBackBufferDepthSurfaceGLES3());
}

GfxDeviceGLES30::~GfxDeviceGLES30()
{
    TransformFeedbackSkinningInfo::CleanupTransformFeedbackShaders();
    // The teardown order matters: the immediate buffer and the dynamic VBO go first, so that
    // buffers they hand back are in the pool when ForgetContext empties it. All of this needs the
    // context to be current still.
    ImmediateVerticesDrawn();
    m_DynamicVBO3.reset();
    // The pool outlives the device; its names die with this context.
    GetBufferManagerGLES30().ForgetContext();
    ShutdownFramebuffersGLES30();
    delete AsGLES30(m_BackBufferColor);
    delete AsGLES30(m_BackBufferDepth);
    // Cleared so that code running after this body, the base destructor included, cannot reach the
    // deleted surfaces through these pointers.
    m_BackBufferColor = m_BackBufferDepth = nullptr;
}

void GfxDeviceGLES30::InvalidateState()
{
    GfxDeviceGLES20::InvalidateState();
    // Null stands for the default framebuffer throughout this class.
    m_CurrentFramebuffer = nullptr;
}

FramebufferObjectManagerGLES30& GfxDeviceGLES30::GetFBOManager()
{
    return GetFBOManagerGLES30();
}

bool GfxDeviceGLES30::ActiveTargetHasColor() const
{
    return m_CurrentFramebuffer == nullptr || m_CurrentFramebuffer->attachments.colorCount > 0;
}

void GfxDeviceGLES30::ForgetFramebuffers()
{
    GetFBOManagerGLES30().InvalidateObjects();
    m_CurrentFramebuffer = nullptr;
}

void GfxDeviceGLES30::SetViewport(int x, int y, int width, int height)
{
    const int rect[4] = {x, y, width, height};
    // The rectangle is remembered because BeginFrame changes the GL viewport for its clear and
    // restores it from here.
    std::copy(rect, rect + 4, m_State.viewport);
    gles::gGL->glViewport(x, y, width, height);
}

void GfxDeviceGLES30::SetScissorRect(int x, int y, int width, int height)
{
    // The test is against 1 rather than for zero, so any other stored value also leads to
    // glEnable.
    if (m_State.scissorEnabled != 1)
    {
        gles::gGL->glEnable(GL_SCISSOR_TEST);
        m_State.scissorEnabled = 1;
    }
    const int rect[4] = {x, y, width, height};
    std::copy(rect, rect + 4, m_State.scissorRect);
    gles::gGL->glScissor(x, y, width, height);
}

void GfxDeviceGLES30::SetConstantBufferInfo(int id, int size)
{
    m_ConstantBuffers->SetCBInfo(id, size);
}

void GfxDeviceGLES30::SetTexture(ShaderType, int unit, int, TextureID texture, TextureDimension dim, float)
{
    if (unit < 0 || unit >= kMaxTextureUnitsGLES)
        return;
    const GLenum target = TextureTargetGLES30(dim);
    const GLuint name = GLuint(TextureIdMap::QueryNativeTexture(texture));
    // An unknown texture leaves the unit's binding as it is rather than unbinding it.
    if (target == GLenum(-1) || name == 0)
        return;
    DeviceStateGLES20& s = m_State;
    TextureUnitStateGLES& u = s.textures[unit];
    // An entry counts only below textureCount; above it, the stored name says nothing about the
    // unit and the bind goes ahead.
    if (unit < s.textureCount && u.texture == name)
        return;
    if (s.activeTextureUnit != unit)
    {
        gles::gGL->glActiveTexture(GL_TEXTURE0 + GLenum(unit));
        s.activeTextureUnit = unit;
    }
    if (target != 0)
        gles::gGL->glBindTexture(target, name);
    // Setting unit 3 while the count is 1 raises it to 4; setting a lower unit later does not
    // shrink it.
    s.textureCount = std::max(s.textureCount, unit + 1);
    u.texture = name;
    u.dimension = dim;
    if (u.texGen == -1)
        u.texGen = 0;
    // Each unit owns one bit of both masks: unit 3 sets or clears bit value 8 and leaves the other
    // units' bits alone.
    const uint32_t bit = 1u << unit;
    s.texGenPositionMask = u.posForTexGen ? s.texGenPositionMask | bit : s.texGenPositionMask & ~bit;
    s.texGenNormalMask = u.nmlForTexGen ? s.texGenNormalMask | bit : s.texGenNormalMask & ~bit;
}

void GfxDeviceGLES30::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* srcData,
                                      int srcSize, int width, int height, unsigned format, int mipCount,
                                      unsigned uploadFlags, int skipMipLevels, TextureUsageMode,
                                      TextureColorSpace colorSpace)
{
    UploadTexture2DGLES3(texture, dimension, srcData, UploadByteSizeES3(srcSize), width, height, format, mipCount,
                         uploadFlags, skipMipLevels, colorSpace);
}

void GfxDeviceGLES30::UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int srcSize, int mipLevel,
                                             int x, int y, int width, int height, unsigned format,
                                             TextureColorSpace colorSpace)
{
    UploadTextureSubData2DGLES3(texture, srcData, UploadByteSizeES3(srcSize), mipLevel, x, y, width, height, format,
                                colorSpace);
}

void GfxDeviceGLES30::UploadTextureCube(TextureID texture, const uint8_t* srcData, int srcSize, int faceDataSize,
                                        int size, unsigned format, int mipCount, unsigned uploadFlags,
                                        TextureColorSpace colorSpace)
{
    UploadTextureCubeGLES3(texture, srcData, UploadByteSizeES3(srcSize), faceDataSize, size, format, mipCount, uploadFlags,
                           colorSpace);
}

void GfxDeviceGLES30::UploadTexture3D(TextureID texture, const uint8_t* srcData, int srcSize, int width, int height,
                                      int depth, unsigned format, int mipCount, unsigned uploadFlags)
{
    UploadTexture3DGLES3(texture, srcData, UploadByteSizeES3(srcSize), width, height, depth, format, mipCount, uploadFlags);
}

void GfxDeviceGLES30::DeleteTexture(TextureID texture)
{
    // Asked before the base call, since the mapping may be gone after it.
    const bool known = TextureIdMap::QueryNativeTexture(texture) != 0;
    GfxDeviceGLES20::DeleteTexture(texture);
    // The emulator hands a deleted name out again before the driver is done with it; taking one
    // name off its list keeps the next texture from reusing it.
    if (known && gGraphicsCaps.gles.isMaliEmulator)
    {
        GLuint unused = 0;
        // The generated name is neither stored nor deleted, so it stays taken in this context.
        gles::gGL->glGenTextures(1, &unused);
    }
}

void GfxDeviceGLES30::BeginFrame()
{
    m_InsideFrame = true;
    // The clear below acts on whatever framebuffer is bound, so the default one must be bound
    // first.
    if (m_CurrentFramebuffer != nullptr)
    {
        BindDefaultFramebufferGLES30();
        m_CurrentFramebuffer = nullptr;
    }
    gles::GLFunctions& gl = *gles::gGL;
    // glClear respects the scissor rectangle, so a leftover one would limit the clear to part of
    // the surface. The test is switched through GL directly, leaving m_State untouched as the
    // record to restore from.
    const bool scissor = m_State.scissorEnabled == 1;
    if (scissor)
        gl.glDisable(GL_SCISSOR_TEST);
    // The whole default framebuffer is cleared whatever its size, so no old contents are loaded.
    gl.glViewport(0, 0, 4096, 4096);
    gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl.glClearStencil(0);
    gl.glClearDepthf(1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    gl.glViewport(m_State.viewport[0], m_State.viewport[1], m_State.viewport[2], m_State.viewport[3]);
    if (scissor)
        gl.glEnable(GL_SCISSOR_TEST);
}

void GfxDeviceGLES30::EndFrame()
{
    // With another framebuffer bound, the call below would discard that one's depth instead, so it
    // is skipped.
    if (m_CurrentFramebuffer == nullptr)
    {
        // The default framebuffer's depth is not needed after the frame; framebuffer 0 calls it GL_DEPTH.
        const GLenum depth = GetDefaultFramebufferNameGLES30() == 0 ? GLenum(GL_DEPTH) : GLenum(GL_DEPTH_ATTACHMENT);
        gles::gGL->glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &depth);
    }
    // The pool's two-frame rule counts these calls, so there must be exactly one per frame; an
    // extra one would release buffers too early.
    GetBufferManagerGLES30().AdvanceFrame();
    m_InsideFrame = false;
}

VBO* GfxDeviceGLES30::CreateVBO()
{
    VBO* vbo = new GLES3VBO();
    OnCreateVBO(vbo);
    return vbo;
}

void GfxDeviceGLES30::DeleteVBO(VBO* vbo)
{
    // The VBO is taken off the device's books while it is still alive; this pairs with OnCreateVBO
    // in CreateVBO.
    OnDeleteVBO(vbo);
    delete vbo;
}

DynamicVBO& GfxDeviceGLES30::GetDynamicVBO()
{
    if (!m_DynamicVBO3)
        m_DynamicVBO3 = std::make_unique<DynamicGLES3VBO>();
    return *m_DynamicVBO3;
}

GPUSkinningInfo* GfxDeviceGLES30::CreateGPUSkinningInfo()
{
    // Without transform feedback skinning the caller gets null, and the skinning methods below
    // accept null and do nothing.
    if (!gGraphicsCaps.gles.hasTransformFeedbackSkinning)
        return nullptr;
    return new TransformFeedbackSkinningInfo();
}

void GfxDeviceGLES30::DeleteGPUSkinningInfo(GPUSkinningInfo* info)
{
    delete info;
}

void GfxDeviceGLES30::SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame)
{
    if (info != nullptr)
        info->SkinMesh(lastThisFrame);
}

void GfxDeviceGLES30::UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertices,
                                           const BoneInfluence* influences, bool dirty)
{
    if (info != nullptr)
        info->UpdateSourceData(vertices, influences, dirty);
}

void GfxDeviceGLES30::UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const Matrix4x4f* poses)
{
    if (info != nullptr)
        info->UpdateSourceBones(boneCount, poses);
}

void GfxDeviceGLES30::ActivateTextureUnitGLES3(int unit)
{
    // Code that binds textures itself must switch units through here, or SetTexture would compare
    // against a stale active unit and bind on the wrong one.
    if (m_State.activeTextureUnit == unit)
        return;
    gles::gGL->glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    m_State.activeTextureUnit = unit;
}

void GfxDeviceGLES30::ForgetTextureUnit(int unit)
{
    // No ordinary texture name equals this value, so the next SetTexture on the unit binds again
    // even for the same texture. Needed after a binding was changed behind the cache.
    if (unit >= 0 && unit < kMaxTextureUnitsGLES)
        m_State.textures[unit].texture = GLuint(-1);
}

void GfxDeviceGLES30::ReloadResources()
{
    // The pooled names died with the context; every buffer is made again from its CPU copy.
    GetBufferManagerGLES30().InvalidateAll();
    RecreateAllVBOs();
    CommonReloadResources(7);
    ClearFixedFunctionPrograms();
    ForgetFramebuffers();
    // Comes last, so the steps before it cannot leave cached state behind that the next draw would
    // take for current.
    InvalidateState();
}

bool GfxDeviceGLES30::PlaceImmediateVertices(const void* vertices, size_t bytes, int count, GLuint& buffer,
                                             const uint8_t*& base)
{
    // Up to four vertices (a quad) cost less drawn from client memory than through a buffer.
    if (count <= 4)
    {
        // With buffer 0, base is a real client address, so the vertices must stay valid until the
        // draw. In the other case base is null, meaning offset 0 in the returned buffer.
        buffer = 0;
        base = static_cast<const uint8_t*>(vertices);
        return true;
    }
    // The pointer is overwritten here, so ImmediateVerticesDrawn has to follow each placement
    // before the next one. A pooled buffer may be larger than asked: for 100 vertices of 24 bytes
    // it has 2400 to 4799 bytes, and only the first 2400 are written.
    m_ImmediateBuffer = GetBufferManagerGLES30().AcquireBuffer(int(bytes), DataBufferGLES30::kBufferUsageDynamicVertex);
    m_ImmediateBuffer->Upload(0, int(bytes), vertices);
    buffer = m_ImmediateBuffer->GetName();
    base = nullptr;
    return true;
}

void GfxDeviceGLES30::ImmediateVerticesDrawn()
{
    // Nothing is held after a draw from client memory, so this can be called after every immediate
    // draw.
    if (m_ImmediateBuffer == nullptr)
        return;
    // The stamp must come before the release: it sends the buffer to the pending list. With an
    // older stamp it could enter the free pool at once and be overwritten while the GPU still
    // reads it.
    m_ImmediateBuffer->RecordRender();
    m_ImmediateBuffer->Release();
    m_ImmediateBuffer = nullptr;
}
