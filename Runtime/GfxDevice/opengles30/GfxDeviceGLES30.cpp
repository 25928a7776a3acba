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
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// GL texture targets by texture dimension; -1 for the dimension no GL target exists for.
GLenum TextureTargetGLES30(int dimension)
{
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
    return size_t(std::max(size, 0));
}
} // namespace

GfxDevice* CreateGLES30GfxDevice()
{
    if (!contextgles::Create(2))
        return nullptr;
    if (!gles::HasES3Functions(*gles::gGL))
    {
        ErrorString("OpenGL ES 3.0 entry points are missing: no OpenGL ES 3.0 graphics device");
        return nullptr;
    }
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
    if (unit < s.textureCount && u.texture == name)
        return;
    if (s.activeTextureUnit != unit)
    {
        gles::gGL->glActiveTexture(GL_TEXTURE0 + GLenum(unit));
        s.activeTextureUnit = unit;
    }
    if (target != 0)
        gles::gGL->glBindTexture(target, name);
    s.textureCount = std::max(s.textureCount, unit + 1);
    u.texture = name;
    u.dimension = dim;
    if (u.texGen == -1)
        u.texGen = 0;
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
    const bool known = TextureIdMap::QueryNativeTexture(texture) != 0;
    GfxDeviceGLES20::DeleteTexture(texture);
    // The emulator hands a deleted name out again before the driver is done with it; taking one
    // name off its list keeps the next texture from reusing it.
    if (known && gGraphicsCaps.gles.isMaliEmulator)
    {
        GLuint unused = 0;
        gles::gGL->glGenTextures(1, &unused);
    }
}

void GfxDeviceGLES30::EndFrame()
{
    GfxDeviceGLES20::EndFrame();
    GetBufferManagerGLES30().AdvanceFrame();
}

void GfxDeviceGLES30::ReloadResources()
{
    // The pooled names died with the context.
    GetBufferManagerGLES30().InvalidateAll();
    GfxDeviceGLES20::ReloadResources();
}

bool GfxDeviceGLES30::PlaceImmediateVertices(const void* vertices, size_t bytes, int count, GLuint& buffer,
                                             const uint8_t*& base)
{
    // Up to four vertices (a quad) cost less drawn from client memory than through a buffer.
    if (count <= 4)
    {
        buffer = 0;
        base = static_cast<const uint8_t*>(vertices);
        return true;
    }
    m_ImmediateBuffer = GetBufferManagerGLES30().AcquireBuffer(int(bytes), DataBufferGLES30::kBufferUsageDynamicVertex);
    m_ImmediateBuffer->Upload(0, int(bytes), vertices);
    buffer = m_ImmediateBuffer->GetName();
    base = nullptr;
    return true;
}

void GfxDeviceGLES30::ImmediateVerticesDrawn()
{
    if (m_ImmediateBuffer == nullptr)
        return;
    m_ImmediateBuffer->RecordRender();
    m_ImmediateBuffer->Release();
    m_ImmediateBuffer = nullptr;
}
