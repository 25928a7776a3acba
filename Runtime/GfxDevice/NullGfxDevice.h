// NullGfxDevice: the null renderer's device. It draws nothing, but keeps every piece of state the base
// rules define (state objects, matrices, viewport, scissor, fog, lights), keeps vertex data in CPU
// buffers whose draws count in the frame statistics, and logs every call (operation and scalar
// arguments) so tests and the headless host can read what the engine asked for.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/BufferedVBO.h"

// Implements a graphics device that renders nothing and records what it was asked to do. The
// device owns the state objects, the surfaces and one dynamic buffer, while vertex buffers are
// handed to the caller. Both buffer types refer back to the device and report through it: a draw
// calls BeforeDrawCall, then LogCall, then CountDraw for the statistics. Many setters store a
// value for a getter and append a log entry, but some calls, such as creating state objects, leave
// none. Dynamic geometry goes through GetChunk, ReleaseChunk and DrawChunk in that order.
class NullGfxDevice;

// A vertex buffer that keeps its vertices and indices in CPU memory.
class NullVBO : public BufferedVBO
{
public:
    // Keeps only a reference, so the device must outlive the buffer.
    explicit NullVBO(NullGfxDevice& device) : m_Device(device) {}

    void UpdateVertexData(const VertexBufferData& buffer) override;
    void UpdateIndexData(const IndexBufferData& buffer) override;
    void DrawVBO(const ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount,
                 GfxPrimitiveType topology, uint32_t firstVertex, uint32_t vertexCount) override;
    void DrawCustomIndexed(const ChannelAssigns& channels, void* indices, uint32_t indexCount,
                           GfxPrimitiveType topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                           uint32_t drawVertexCount) override;
    // The data sits in ordinary memory that no device reset can take away, so there is never a
    // loss to report.
    bool IsVertexBufferLost() const override { return false; }
    // Nothing to free by hand: m_Indices releases its memory when the buffer is destroyed.
    void Cleanup() override {}

    // The indices of the last UpdateIndexData, empty when its source was null. The reference is to
    // the member, so a later update shows through it.
    const std::vector<uint16_t>& GetIndices() const { return m_Indices; }

private:
    NullGfxDevice& m_Device;
    std::vector<uint16_t> m_Indices;
};

// Lends chunks of CPU memory; a drawn chunk counts in the statistics.
class NullDynamicVBO : public DynamicVBO
{
public:
    // The device builds this object as a member, before its own constructor body runs, so only the
    // reference is stored here and nothing is called on it.
    explicit NullDynamicVBO(NullGfxDevice& device) : m_Device(device) {}

    // Lends pointers into m_Vertices and m_Indices, to be filled before ReleaseChunk. Returns
    // false with null pointers when a failure was requested.
    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, RenderMode renderMode,
                  void** outVertices, void** outIndices) override;
    // Belongs after a successful GetChunk, since it trims with the stride stored there.
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    // Uses the counts and the mode of the last chunk; the channel assignment does not change the
    // result.
    void DrawChunk(const ChannelAssigns& channels) override;

    // The last released chunk.
    const std::vector<uint8_t>& GetVertices() const { return m_Vertices; }
    // Between GetChunk and ReleaseChunk this has the full requested size, with zeros where nothing
    // was written.
    const std::vector<uint16_t>& GetIndices() const { return m_Indices; }
    // Both counts are set in ReleaseChunk, so while a new chunk is being filled they still
    // describe the one before.
    uint32_t GetChunkVertexCount() const { return m_LastChunkVertices; }
    uint32_t GetChunkIndexCount() const { return m_LastChunkIndices; }
    // Unlike the counts, the stride, channels and render mode change already in GetChunk.
    uint32_t GetChunkStride() const { return m_LastChunkStride; }
    uint32_t GetChunkChannels() const { return m_LastChunkShaderChannelMask; }
    RenderMode GetChunkRenderMode() const { return m_LastRenderMode; }
    // Makes the next GetChunk fail (a device out of memory).
    void SetFailNextChunk(bool fail) { m_FailNextChunk = fail; }

private:
    NullGfxDevice& m_Device;
    // Raw vertex bytes, m_LastChunkStride of them for each vertex.
    std::vector<uint8_t> m_Vertices;
    std::vector<uint16_t> m_Indices;
    // Cleared by the GetChunk that fails, so one request gives one failure.
    bool m_FailNextChunk = false;
};

// Nothing here takes a lock, so calls must come from one thread at a time. Getters that return
// pointers or references expose the device's own members, which later calls change.
class NullGfxDevice : public GfxDevice
{
public:
    NullGfxDevice();
    ~NullGfxDevice() override;

    // ---- The call log ----------------------------------------------------------------------------
    // Entries read "Operation a b c" with the scalar arguments, in call order.
    const std::vector<std::string>& GetCallLog() const { return m_CallLog; }
    // Drops the entries only; the counters and the stored state go on unchanged.
    void ClearCallLog() { m_CallLog.clear(); }
    int CountCalls(const std::string& operation) const;
    // Entries whose operation is the given one.
    std::vector<std::string> GetCalls(const std::string& operation) const;
    // Public because the buffer classes log through it too. The default empty list gives an entry
    // of the bare name.
    void LogCall(const char* operation, std::initializer_list<double> args = {});
    // A run that reads no log (a benchmark) turns it off: calls are then not written down at all.
    void SetCallLogEnabled(bool enabled) { m_CallLogDisabled = !enabled; }

    // ---- Test controls and counters (kept from the first null device) ----------------------------
    void SetPresentMode(PresentMode mode) { m_PresentMode = mode; }
    // Lets a test play an invalid device: IsValidState returns this value, and nothing else here
    // acts on it.
    void SetValidState(bool valid) { m_ValidState = valid; }
    int GetPresentedFrameCount() const { return m_PresentedFrames; }
    int GetFrameStatsResetCount() const { return m_FrameStatsResets; }
    int GetFinishCount() const { return m_FinishCount; }
    // The same object as GetDynamicVBO returns, typed so that its extra getters and
    // SetFailNextChunk can be reached.
    NullDynamicVBO& GetNullDynamicVBO() { return m_DynamicVBO; }
    // Counts distinct records, not calls: creating two equal blend states adds one.
    size_t GetBlendStateCount() const { return m_BlendStates.size(); }

    // ---- Slots -----------------------------------------------------------------------------------
    void InvalidateState() override;
    void Clear(unsigned clearFlags, const float color[4], float depth, int stencil) override;
    // Equal records give the same pointer. The device owns it, so callers must not delete it. The
    // same holds for the depth, stencil and raster versions.
    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override;
    void SetWireframe(bool wire) override;
    bool GetWireframe() const override { return m_Wireframe; }

    void SetWorldMatrix(const float matrix[16]) override;
    void SetViewMatrix(const float matrix[16]) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void GetMatrix(float outMatrix[16]) const override;
    // Points at the member itself, so a later SetWorldMatrix shows through it.
    const float* GetWorldMatrix() const override { return m_WorldMatrix.GetPtr(); }
    const float* GetViewMatrix() const override;
    // The matrix as the caller gave it; GetDeviceProjectionMatrix returns the form adjusted for
    // the device.
    const float* GetProjectionMatrix() const override { return m_ProjectionMatrix.GetPtr(); }
    const float* GetDeviceProjectionMatrix() const override;
    void SetNormalizationBackface(NormalizationMode mode, bool backface) override;
    void SetFFLighting(bool on, bool separateSpecular, ColorMaterialMode colorMaterial) override;
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4], const float emissive[4],
                     float shininess) override;
    void SetColor(const float color[4]) override;

    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int outValues[4]) const override;
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    void GetScissorRect(int outValues[4]) const override;

    TextureCombinersHandle CreateTextureCombiners(int count, const Tintforge::TextureBinding* bindings,
                                                  const Tintforge::PropertySheet* props, bool hasVertexColorOrLighting,
                                                  bool separateSpecular) override;
    // Takes the handle by reference and resets it after freeing the count behind it; other copies
    // of the handle must not be used.
    void DeleteTextureCombiners(TextureCombinersHandle& combiners) override;
    void SetTextureCombiners(TextureCombinersHandle combiners, const Tintforge::PropertySheet* props) override;
    void SetTexture(ShaderType shaderType, int unit, int samplerUnit, TextureID texture, TextureDimension dim,
                    float bias) override;
    void SetTextureParams(TextureID texture, TextureDimension texDim, TextureFilterMode filter, TextureWrapMode wrap,
                          int anisoLevel, bool hasMipMap, TextureColorSpace colorSpace) override;
    void SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity,
                             const float matrix[16]) override;
    // Does nothing and logs nothing, so texture names never appear in the log.
    void SetTextureName(TextureID, const char*) override {}
    void SetShadersMainThread(Tintforge::SubProgram* programs[kShaderTypeCount],
                              const Tintforge::PropertySheet* props) override;
    bool IsShaderActive(ShaderType type) const override;
    void DestroySubProgram(Tintforge::SubProgram* subprogram) override;

    void DisableLights(int startLight) override;
    void SetLight(int light, const GfxVertexLight& data) override;
    void SetAmbient(const float ambient[4]) override;
    void EnableFog(const GfxFogParams& fog) override;
    void DisableFog() override;

    VBO* CreateVBO() override;
    // Takes back a buffer from CreateVBO and destroys it, so the pointer must not be used again.
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override { return m_DynamicVBO; }
    // Returns null, as there is no GPU skinning here; the four functions that follow accept their
    // arguments, do nothing and log nothing.
    GPUSkinningInfo* CreateGPUSkinningInfo() override { return nullptr; }
    void DeleteGPUSkinningInfo(GPUSkinningInfo*) override {}
    void SkinOnGPU(GPUSkinningInfo*, bool) override {}
    void UpdateSkinSourceData(GPUSkinningInfo*, const void*, const BoneInfluence*, bool) override {}
    void UpdateSkinBonePoses(GPUSkinningInfo*, int, const Matrix4x4f*) override {}

    RenderSurfaceHandle CreateRenderColorSurface(TextureID textureID, int width, int height, int samples, int depth,
                                                 TextureDimension dim, RenderTextureFormat format,
                                                 unsigned createFlags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID textureID, int width, int height, int samples,
                                                 TextureDimension dim, DepthBufferFormat depthFormat,
                                                 unsigned createFlags) override;
    // Resets the handle passed in. Other copies of it held by callers still point at the freed
    // surface and must not be used.
    void DestroyRenderSurface(RenderSurfaceHandle& rs) override;
    // Does not change the current target size, which comes only from SetCurrentTargetSize.
    void SetRenderTargets(int count, RenderSurfaceHandle* colorHandles, RenderSurfaceHandle depthHandle, int mipLevel,
                          CubemapFace face) override;
    void ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) override;
    void DiscardContents(RenderSurfaceHandle& rs) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override { return m_ActiveDepth; }
    // Ignored without a log entry; the flags given at creation stay on the surface.
    void SetSurfaceFlags(RenderSurfaceHandle, unsigned, unsigned) override {}

    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* srcData, int srcSize, int width,
                         int height, unsigned format, int mipCount, unsigned uploadFlags, int skipMipLevels,
                         TextureUsageMode usageMode, TextureColorSpace colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int srcSize, int mipLevel, int x, int y,
                                int width, int height, unsigned format, TextureColorSpace colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* srcData, int srcSize, int faceDataSize, int size,
                           unsigned format, int mipCount, unsigned uploadFlags, TextureColorSpace colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* srcData, int srcSize, int width, int height, int depth,
                         unsigned format, int mipCount, unsigned uploadFlags) override;
    void DeleteTexture(TextureID texture) override;

    PresentMode GetPresentMode() override { return m_PresentMode; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsValidState() override { return m_ValidState; }
    void FinishRendering() override;
    void ResetFrameStats() override;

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
    void GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, int x, int y, int width, int height) override;
    void BeforeDrawCall(bool immediateMode) override;
    // Object and eye-linear generation read positions; sphere and cube maps read normals.
    bool IsPositionRequiredForTexGen(int unit) const override;
    bool IsNormalRequiredForTexGen(int unit) const override;
    // The versions without a unit ask whether at least one texture unit needs the data.
    bool IsPositionRequiredForTexGen() const override;
    bool IsNormalRequiredForTexGen() const override;
    void ReloadResources() override;
    int GetCurrentTargetWidth() const override { return m_TargetSize[0]; }
    int GetCurrentTargetHeight() const override { return m_TargetSize[1]; }
    void SetCurrentTargetSize(int width, int height) override
    {
        // Stored as given, without a log entry or a check against the active surfaces.
        m_TargetSize[0] = width;
        m_TargetSize[1] = height;
    }

    // A draw of the given primitive count and vertex count into the statistics.
    void CountDraw(int primitives, int vertices) { m_Stats.AddDrawCall(primitives, vertices); }

private:
    // Shared by the four functions that create state objects. Its body is in NullGfxDevice.cpp, so
    // it can be instantiated only there.
    template <class Object, class Record>
    Object* FindOrCreateState(std::vector<std::unique_ptr<Object>>& objects, const Record& record);

    // Grows with each logged call until ClearCallLog, so a long run needs to clear it or turn
    // logging off.
    std::vector<std::string> m_CallLog;
    // Starts false, so a new device logs without being told to.
    bool m_CallLogDisabled = false;
    std::vector<std::unique_ptr<DeviceBlendState>> m_BlendStates;
    std::vector<std::unique_ptr<DeviceDepthState>> m_DepthStates;
    std::vector<std::unique_ptr<DeviceStencilState>> m_StencilStates;
    std::vector<std::unique_ptr<DeviceRasterState>> m_RasterStates;
    // Owns the surfaces; the handles given out and the two active targets below only point at
    // them.
    std::vector<std::unique_ptr<RenderSurfaceBase>> m_Surfaces;
    NullDynamicVBO m_DynamicVBO;
    // World and projection are members, while the view and device projection matrices live in
    // m_BuiltinParamValues.
    Matrix4x4f m_WorldMatrix;
    Matrix4x4f m_ProjectionMatrix;
    // Holds x, y, width and height, in the same order as the scissor rectangle below.
    int m_Viewport[4] = {0, 0, 0, 0};
    int m_ScissorRect[4] = {0, 0, 0, 0};
    // Width, then height; both are 0 until SetCurrentTargetSize is called.
    int m_TargetSize[2] = {0, 0};
    // One mode for each texture unit, zero at first. SetTextureTransform writes it and the TexGen
    // queries read it.
    TexGenMode m_TexGen[kMaxSupportedTextureUnits] = {};
    bool m_ScissorEnabled = false;
    bool m_SRGBWrite = false;
    bool m_Wireframe = false;
    bool m_UserBackface = false;
    bool m_Mirrored = false;
    NormalizationMode m_Normalization = kNormalizationDisabled;
    // An empty handle means no target. DestroyRenderSurface resets these two when their surface
    // goes, so neither is left pointing at freed memory.
    RenderSurfaceHandle m_ActiveColor;
    RenderSurfaceHandle m_ActiveDepth;
    // Set by ImmediateBegin; ImmediateEnd needs it to turn the vertex count into primitives.
    GfxPrimitiveType m_ImmediateType = kPrimitiveTriangles;
    int m_ImmediateVertices = 0;
    PresentMode m_PresentMode = kPresentBeforeUpdate;
    // Changed only by SetValidState; no other call makes the device invalid.
    bool m_ValidState = true;
    int m_PresentedFrames = 0;
    int m_FrameStatsResets = 0;
    int m_FinishCount = 0;
};
