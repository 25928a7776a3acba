// GfxDeviceGLES20: the OpenGL ES 2.0 back end of the device interface. It keeps a shadow of the GL state
// it has set so that a value already in effect costs no GL call; render states are built once per
// description and compared by pointer. Surfaces go to RenderSurfacesGLES2, capabilities to
// GraphicsCapsGLES20.
//
// Sections of the source: creation and invalidation; state objects; matrices, lights and fog; viewport
// and scissor; textures; surfaces and frames; the draw path's slots.
#pragma once

#include <GLES3/gl3.h>

#include <map>
#include <memory>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GpuProgramParamsGLES.h"

class DynamicGLES2VBO;
class GlslGpuProgramGLES;
class UniformCacheGLES;
struct BuiltinShaderParamIndices;

// One immediate-mode vertex: 124 bytes, tightly packed.
#pragma pack(push, 1)
struct ImmediateVertexGLES20
{
    float vertex[3];
    float normal[3];
    uint8_t color[4];
    float texCoords[8][3];
};
#pragma pack(pop)
static_assert(sizeof(ImmediateVertexGLES20) == 124, "immediate vertices are 124 bytes");

// Vertices collected between ImmediateBegin and ImmediateEnd, drawn through the shared buffers.
struct ImmediateModeGLES20
{
    ImmediateModeGLES20();
    std::vector<ImmediateVertexGLES20> vertices;
    ImmediateVertexGLES20 current;
    GfxPrimitiveType primitive = kPrimitiveTriangles;
    std::vector<uint16_t> quadIndices; // 2,048 quads
    GLuint quadIndexBuffer = 0;        // the first 1,024 quads
};

struct DeviceDepthStateGLES20 : DeviceDepthState
{
    GLenum depthFunc;
};

struct DeviceStencilStateGLES20 : DeviceStencilState
{
    GLenum stencilFuncFront, stencilFailOpFront, depthFailOpFront, depthPassOpFront;
    GLenum stencilFuncBack, stencilFailOpBack, depthFailOpBack, depthPassOpBack;
};

// Orders descriptions field by field, so padding bytes never split equal descriptions.
struct GfxStateLess
{
    bool operator()(const GfxBlendState& a, const GfxBlendState& b) const;
    bool operator()(const GfxDepthState& a, const GfxDepthState& b) const;
    bool operator()(const GfxStencilState& a, const GfxStencilState& b) const;
    bool operator()(const GfxRasterState& a, const GfxRasterState& b) const;
};

// The OpenGL ES 2.0 part of the device state beyond the shared record.
struct DeviceStateGLES20 : DeviceStateGLES
{
    Matrix4x4f worldMatrix;
    Matrix4x4f projectionMatrix;
    mutable Matrix4x4f worldViewMatrix;
    // The projection times worldViewMatrix, made again at a draw after any of the three changed.
    Matrix4x4f mvpMatrix;
    // Bit 0 world, bit 1 view, bit 2 projection; bit 3: mvpMatrix is stale.
    mutable uint32_t dirtyMatrices = 15;

    const DeviceBlendState* blendState = nullptr;
    const DeviceDepthStateGLES20* depthState = nullptr;
    const DeviceStencilStateGLES20* stencilState = nullptr;
    int stencilRef = -1;
    const DeviceRasterState* rasterState = nullptr;
    int blendEnabled = -1;
    GLenum blendFactors[4] = {GLenum(-1), GLenum(-1), GLenum(-1), GLenum(-1)};
    GLenum blendEquations[2] = {GLenum(-1), GLenum(-1)};
    int colorWriteMask = -1;
    int8_t alphaFunc = -1;
    float alphaValue = -1.0f;
    int cullMode = -1;
    float polygonOffset[2] = {-1000.0f, -1000.0f};
    int scissorEnabled = -1;
    int viewport[4] = {0, 0, 0, 0};
    int scissorRect[4] = {0, 0, 0, 0};
    int activeTextureUnit = -1;
    bool normalizationBackface = false;
    bool userBackface = false;

    uint32_t texGenPositionMask = 0;
    uint32_t texGenNormalMask = 0;
    int normalizationMode = -1;
    float matDiffuse[4], matAmbient[4], matSpecular[4], matEmission[4], lightModelAmbient[4];
    float matShininess = -1.0f;
    float color[4] = {-1.0f, -1.0f, -1.0f, -1.0f};

    const GlslGpuProgramGLES* program = nullptr;
    const GpuProgramParameters* programParams = nullptr;
    std::vector<uint8_t> programValues;

    std::map<GfxBlendState, DeviceBlendState, GfxStateLess> blendStates;
    std::map<GfxDepthState, DeviceDepthStateGLES20, GfxStateLess> depthStates;
    std::map<GfxStencilState, DeviceStencilStateGLES20, GfxStateLess> stencilStates;
    std::map<GfxRasterState, DeviceRasterState, GfxStateLess> rasterStates;
};

class GfxDeviceGLES20 : public GfxThreadableDevice
{
public:
    GfxDeviceGLES20();
    ~GfxDeviceGLES20() override;

    // ---- State ------------------------------------------------------------------------------------
    void InvalidateState() override;
    void BeforePluginRender() override;
    void AfterPluginRender() override { InvalidateState(); }
    void Clear(unsigned clearFlags, const float color[4], float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool) override {}
    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool) override {}
    bool GetSRGBWrite() override { return false; }
    void SetUserBackfaceMode(bool enable) override;
    void SetWireframe(bool) override {}
    bool GetWireframe() const override { return false; }

    // ---- Transforms, lights, fog ------------------------------------------------------------------
    void SetWorldMatrix(const float matrix[16]) override;
    void SetViewMatrix(const float matrix[16]) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void GetMatrix(float outMatrix[16]) const override;
    const float* GetWorldMatrix() const override { return m_State.worldMatrix.GetPtr(); }
    const float* GetViewMatrix() const override;
    const float* GetProjectionMatrix() const override { return m_State.projectionMatrix.GetPtr(); }
    const float* GetDeviceProjectionMatrix() const override { return GetProjectionMatrix(); }
    void SetNormalizationBackface(NormalizationMode mode, bool backface) override;
    void SetFFLighting(bool on, bool separateSpecular, ColorMaterialMode colorMaterial) override;
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                     const float emissive[4], float shininess) override;
    void SetColor(const float color[4]) override;
    void DisableLights(int startLight) override;
    void SetLight(int light, const GfxVertexLight& data) override;
    void SetAmbient(const float ambient[4]) override;
    void EnableFog(const GfxFogParams& fog) override { m_FogParams = fog; }
    void DisableFog() override;

    // ---- Viewport and scissor ---------------------------------------------------------------------
    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int outValues[4]) const override;
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_State.scissorEnabled == 1; }
    void GetScissorRect(int outValues[4]) const override;

    // ---- Textures and programs --------------------------------------------------------------------
    TextureCombinersHandle CreateTextureCombiners(int count, const Tintforge::TextureBinding* bindings,
                                                  const Tintforge::PropertySheet* props,
                                                  bool hasVertexColorOrLighting, bool separateSpecular) override;
    void DeleteTextureCombiners(TextureCombinersHandle& combiners) override;
    void SetTextureCombiners(TextureCombinersHandle combiners, const Tintforge::PropertySheet* props) override;
    void SetTexture(ShaderType shaderType, int unit, int samplerUnit, TextureID texture, TextureDimension dim,
                    float bias) override;
    void SetTextureParams(TextureID texture, TextureDimension texDim, TextureFilterMode filter,
                          TextureWrapMode wrap, int anisoLevel, bool hasMipMap,
                          TextureColorSpace colorSpace) override;
    void SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity,
                             const float matrix[16]) override;
    void SetTextureName(TextureID, const char*) override {}
    bool IsShaderActive(ShaderType type) const override;
    void DestroySubProgram(Tintforge::SubProgram* subprogram) override;
    void CreateShaderParameters(Tintforge::SubProgram* subprogram, FogMode fog) override;
    bool IsCombineModeSupported(unsigned) override { return true; }
    void SetTextureCombinersThreadable(TextureCombinersHandle combiners, const TexEnvData* texEnvData,
                                       const Vector4f* texColors) override;
    void SetShadersThreadable(const ChannelAssigns* channels, GpuProgram* programs[kShaderTypeCount],
                              const GpuProgramParameters* params[kShaderTypeCount],
                              const uint8_t* paramsBuffer[kShaderTypeCount]) override;

    // ---- Vertex buffers and skinning --------------------------------------------------------------
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override;
    GPUSkinningInfo* CreateGPUSkinningInfo() override { return nullptr; }
    void DeleteGPUSkinningInfo(GPUSkinningInfo*) override {}
    void SkinOnGPU(GPUSkinningInfo*, bool) override {}
    void UpdateSkinSourceData(GPUSkinningInfo*, const void*, const BoneInfluence*, bool) override {}
    void UpdateSkinBonePoses(GPUSkinningInfo*, int, const Matrix4x4f*) override {}

    // ---- Render surfaces --------------------------------------------------------------------------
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
    void DiscardContents(RenderSurfaceHandle& rs) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override;
    void SetSurfaceFlags(RenderSurfaceHandle, unsigned, unsigned) override {}

    // ---- Textures: uploads and deletion -----------------------------------------------------------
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

    // ---- Frames -----------------------------------------------------------------------------------
    PresentMode GetPresentMode() override { return kPresentAfterDraw; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void FinishRendering() override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;

    // ---- Immediate mode, read-back, draw hooks ----------------------------------------------------
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(GfxPrimitiveType type) override;
    void ImmediateEnd() override;
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                       int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override;
    void BeforeDrawCall(bool immediateMode) override;
    bool IsPositionRequiredForTexGen(int unit) const override;
    bool IsNormalRequiredForTexGen(int unit) const override;
    bool IsPositionRequiredForTexGen() const override;
    bool IsNormalRequiredForTexGen() const override;

    // ---- Targets and natives ----------------------------------------------------------------------
    void ReloadResources() override;
    RenderTextureFormat GetDefaultRTFormat() const override;
    RenderTextureFormat GetDefaultHDRRTFormat() const override;
    void* GetNativeTexturePointer(TextureID texture) override;

    // Reads the depth bits of the bound framebuffer: 0 none, 16 → 1, anything else → 2.
    void InitFramebufferDepthFormat();
    // The record read by the GLES helpers and the tests.
    const DeviceStateGLES20& GetState() const { return m_State; }

    // The immediate-mode batch, for tests.
    const ImmediateModeGLES20& GetImmediate() const { return *m_Immediate; }

protected:
    // For a back end built on this one: its renderer and the line it announces itself with.
    GfxDeviceGLES20(GfxDeviceRenderer renderer, const char* banner);

    // Where an immediate batch is drawn from: a GL buffer (base null) or client memory (buffer 0, base
    // pointing at the copy). False when no memory could be had: the batch is dropped.
    virtual bool PlaceImmediateVertices(const void* vertices, size_t bytes, int count, GLuint& buffer,
                                        const uint8_t*& base);
    // After the batch's draw: the placed vertices have been read.
    virtual void ImmediateVerticesDrawn() {}
    // The framebuffer work before a draw or a clear (OpenGL ES 2.0 binds its target lazily).
    virtual void PrepareFramebuffer(bool forClear);
    // Whether the bound target has a colour attachment, and whether it is multisampled.
    virtual bool ActiveTargetHasColor() const;
    virtual bool ActiveTargetIsMultisampled() const;
    // After a lost context: the cached framebuffers' names are gone.
    virtual void ForgetFramebuffers();

    DeviceStateGLES20 m_State;
    // Uniform blocks of the programs: only where the context has them (null on OpenGL ES 2.0).
    std::unique_ptr<ConstantBuffersGLES> m_ConstantBuffers;

private:
    void ApplyBackfaceMode();
    void ApplyBuiltinMatrices(const BuiltinShaderParamIndices& indices, UniformCacheGLES& cache,
                              const GpuProgramParameters* params);
    void InvalidateImmediate();
    void PrepareTextureUpload(TextureID texture);
    void ApplyAlphaTest(int function, float alphaRef);

    std::unique_ptr<ImmediateModeGLES20> m_Immediate;
    std::unique_ptr<DynamicGLES2VBO> m_DynamicVBO;
    bool m_UploadWorkaroundFired = false;
};

// The device creator of renderer 8: context, capabilities, device; null when the context is missing.
GfxDevice* CreateGLES20GfxDevice();
// Drops every cached fixed-function shader and program (their GL objects are gone or going).
void ClearFixedFunctionPrograms();
// The numbers of fixed-function shaders and programs compiled so far in this process.
struct FixedFunctionCacheCounts
{
    int vertexShaders, fragmentShaders, programs;
};
FixedFunctionCacheCounts GetFixedFunctionCacheCountsGLES20();
// Puts CreateGLES20GfxDevice into the device-creator table.
void RegisterGLES20GfxDevice();
// InitFramebufferDepthFormat on the real device when it is this back end.
void GfxDeviceGLES20_InitFramebufferDepthFormat();
