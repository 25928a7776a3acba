// GfxDeviceGLES30: the OpenGL ES 3.0 back end of the device interface, the default one. It is the
// OpenGL ES 2.0 device where the two behave alike (state shadow, state objects, fixed-function
// emulation, draw path) and overrides what OpenGL ES 3.0 does differently: 3D textures, the
// OpenGL ES 3.0 uploads, frame handling, and render targets as framebuffer objects with blits and
// invalidation (RenderSurfacesGLES30).
#pragma once

#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"

class DataBufferGLES30;
class DynamicGLES3VBO;
class FramebufferObjectGLES30;
class FramebufferObjectManagerGLES30;

class GfxDeviceGLES30 : public GfxDeviceGLES20
{
public:
    GfxDeviceGLES30();
    ~GfxDeviceGLES30() override;

    void InvalidateState() override;
    void BeforePluginRender() override {}
    void SetViewport(int x, int y, int width, int height) override;
    void SetScissorRect(int x, int y, int width, int height) override;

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
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override;
    // Transform-feedback skinning (TransformFeedbackSkinningGLES30); null without the capability.
    GPUSkinningInfo* CreateGPUSkinningInfo() override;
    void DeleteGPUSkinningInfo(GPUSkinningInfo* info) override;
    void SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame) override;
    void UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertices, const BoneInfluence* influences,
                              bool dirty) override;
    void UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const Matrix4x4f* poses) override;
    // Unit changes made outside the state shadow (the skinning's bone texture): the active unit through the
    // shadow, and the unit's record forgotten so that the next bind is made.
    void ActivateTextureUnitGLES3(int unit);
    void ForgetTextureUnit(int unit);
    void BeginFrame() override;
    void EndFrame() override;
    void ReloadResources() override;

    // ---- Render surfaces and targets (RenderTargetsGLES30.cpp) ------------------------------------
    RenderSurfaceHandle CreateRenderColorSurface(TextureID textureID, int width, int height, int samples,
                                                 int depth, TextureDimension dim, RenderTextureFormat format,
                                                 unsigned createFlags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID textureID, int width, int height, int samples,
                                                 TextureDimension dim, DepthBufferFormat depthFormat,
                                                 unsigned createFlags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& rs) override;
    void SetRenderTargets(int count, RenderSurfaceHandle* colorHandles, RenderSurfaceHandle depthHandle,
                          int mipLevel, CubemapFace face) override;
    void ResolveColorSurface(RenderSurfaceHandle srcHandle, RenderSurfaceHandle dstHandle) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle depthHandle) override;
    void DiscardContents(RenderSurfaceHandle& rs) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override;
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                       int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override;
    RenderTextureFormat GetDefaultRTFormat() const override { return GfxDevice::GetDefaultRTFormat(); }
    RenderTextureFormat GetDefaultHDRRTFormat() const override { return GfxDevice::GetDefaultHDRRTFormat(); }

    FramebufferObjectManagerGLES30& GetFBOManager();
    // The framebuffer object bound by the device; null while the default framebuffer is bound.
    FramebufferObjectGLES30* GetCurrentFramebuffer() const { return m_CurrentFramebuffer; }
    // The shell destroys its own surfaces outside the device: the framebuffer record drawing into one goes.
    void ForgetFramebufferHolding(const RenderSurfaceBase* surface);

protected:
    void PrepareFramebuffer(bool) override {}
    bool ActiveTargetHasColor() const override;
    bool ActiveTargetIsMultisampled() const override { return false; }
    void ForgetFramebuffers() override;

    bool PlaceImmediateVertices(const void* vertices, size_t bytes, int count, GLuint& buffer,
                                const uint8_t*& base) override;
    void ImmediateVerticesDrawn() override;

private:
    // Whether the bound source of a read is multisampled.
    bool IsReadSourceMultisampled() const;
    void RebindCurrentFramebuffer();

    DataBufferGLES30* m_ImmediateBuffer = nullptr;
    FramebufferObjectGLES30* m_CurrentFramebuffer = nullptr;
    std::unique_ptr<DynamicGLES3VBO> m_DynamicVBO3;
};

// The device creator of renderer 11: context, capabilities, device; null when the context is missing.
GfxDevice* CreateGLES30GfxDevice();
// Puts CreateGLES30GfxDevice into the device-creator table.
void RegisterGLES30GfxDevice();
