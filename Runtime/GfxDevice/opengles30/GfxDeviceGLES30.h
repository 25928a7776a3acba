// GfxDeviceGLES30: the OpenGL ES 3.0 back end of the device interface, the default one. It is the
// OpenGL ES 2.0 device where the two behave alike (state shadow, state objects, fixed-function
// emulation, draw path) and overrides what OpenGL ES 3.0 does differently: 3D textures, the
// OpenGL ES 3.0 uploads and frame handling.
#pragma once

#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"

class DataBufferGLES30;

class GfxDeviceGLES30 : public GfxDeviceGLES20
{
public:
    GfxDeviceGLES30();

    void SetTexture(ShaderType shaderType, int unit, int samplerUnit, TextureID texture, TextureDimension dim,
                    float bias) override;
    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* srcData, int srcSize,
                         int width, int height, unsigned format, int mipCount, unsigned uploadFlags,
                         int skipMipLevels, TextureUsageMode usageMode, TextureColorSpace colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int srcSize, int mipLevel, int x, int y,
                                int width, int height, unsigned format, TextureColorSpace colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* srcData, int srcSize, int faceDataSize, int size,
                           unsigned format, int mipCount, unsigned uploadFlags,
                           TextureColorSpace colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* srcData, int srcSize, int width, int height, int depth,
                         unsigned format, int mipCount, unsigned uploadFlags) override;
    void DeleteTexture(TextureID texture) override;
    void SetConstantBufferInfo(int id, int size) override;
    void EndFrame() override;
    void ReloadResources() override;

protected:
    bool PlaceImmediateVertices(const void* vertices, size_t bytes, int count, GLuint& buffer,
                                const uint8_t*& base) override;
    void ImmediateVerticesDrawn() override;

private:
    DataBufferGLES30* m_ImmediateBuffer = nullptr;
};

// The device creator of renderer 11: context, capabilities, device; null when the context is missing.
GfxDevice* CreateGLES30GfxDevice();
// Puts CreateGLES30GfxDevice into the device-creator table.
void RegisterGLES30GfxDevice();
