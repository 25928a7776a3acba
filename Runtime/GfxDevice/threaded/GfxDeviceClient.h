// GfxDeviceClient: the device the engine talks to when the real back end runs on a worker thread (or is
// driven through the same front without one). Calls become commands in a stream that the worker
// executes, or go to the real device directly while the calling thread holds it; everything a caller
// may read back is answered from the client's own copy, so only the synchronous calls wait.
//
// Calls that have no command of their own yet take the real device for the calling thread around the
// call (thread ownership), which is correct in every mode, only slower.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxCommandRecords.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

class GfxDeviceWorker;
class ISubPrograms;
class ThreadedDynamicVBO;

// Orders state descriptions field by field (their padding bytes are whatever the caller left there),
// so two identical descriptions share one record.
struct ClientStateLess
{
    bool operator()(const GfxBlendState& a, const GfxBlendState& b) const;
    bool operator()(const GfxDepthState& a, const GfxDepthState& b) const;
    bool operator()(const GfxStencilState& a, const GfxStencilState& b) const;
    bool operator()(const GfxRasterState& a, const GfxRasterState& b) const;
};

// The client's state records: the description first (what the engine reads), then the real object,
// filled by whoever creates it (the worker in command mode).
struct ClientDeviceBlendState : DeviceBlendState
{
    const DeviceBlendState* realState = nullptr;
};
struct ClientDeviceDepthState : DeviceDepthState
{
    const DeviceDepthState* realState = nullptr;
};
struct ClientDeviceStencilState : DeviceStencilState
{
    const DeviceStencilState* realState = nullptr;
};
struct ClientDeviceRasterState : DeviceRasterState
{
    const DeviceRasterState* realState = nullptr;
};

// The client's wrapper of a real device's skinning info. The layout values live in the real info; the
// destination is the caller's ThreadedVBO, whose real buffer the worker (or the direct call) hands on.
class ClientGPUSkinningInfo : public GPUSkinningInfo
{
public:
    explicit ClientGPUSkinningInfo(GPUSkinningInfo* real) : m_Real(real) {}
    // The real info belongs to the real device: DeleteGPUSkinningInfo deletes it.
    ~ClientGPUSkinningInfo() override = default;

    uint32_t GetVertexCount() const override { return m_Real->GetVertexCount(); }
    uint32_t GetChannelMap() const override { return m_Real->GetChannelMap(); }
    int GetStride() const override { return m_Real->GetStride(); }
    VBO* GetDestVBO() const override { return m_DestVBO; }
    uint32_t GetBonesPerVertex() const override { return m_Real->GetBonesPerVertex(); }
    void SetVertexCount(uint32_t count) override { m_Real->SetVertexCount(count); }
    void SetChannelMap(uint32_t map) override { m_Real->SetChannelMap(map); }
    void SetStride(int stride) override { m_Real->SetStride(stride); }
    void SetDestVBO(VBO* vbo) override { m_DestVBO = vbo; }
    void SetBonesPerVertex(uint32_t bones) override { m_Real->SetBonesPerVertex(bones); }
    // Never called: the client passes the real info to the device.
    void UpdateSourceData(const void*, const BoneInfluence*, bool) override {}
    void UpdateSourceBones(int, const Matrix4x4f*) override {}
    void SkinMesh(bool) override {}

    GPUSkinningInfo* GetRealInfo() const { return m_Real; }

private:
    GPUSkinningInfo* m_Real;
};

// Factory flags of CreateClientGfxDevice.
enum GfxClientFlags
{
    kGfxClientThreaded = 0x01,
    kGfxClientForceRef = 0x02,
    kGfxClientRealDeviceOnly = 0x04,
    kGfxClientNoWorker = 0x08,      // not built: refused
    kGfxClientWorkerNoThread = 0x10, // not built: refused
};

class GfxDeviceClient : public GfxDevice
{
public:
    // threaded: a worker thread owns the real device. withoutWorker: nothing reads the queue (tests of
    // the byte format). queueMemory, when given, holds the queue (its first 40 bytes the positions).
    GfxDeviceClient(bool threaded, bool withoutWorker, size_t queueSize, void* queueMemory);
    ~GfxDeviceClient() override;

    // Makes the worker and its real device; false (with the threading mode undone by the caller) when
    // the real device cannot be made.
    bool StartWorker(GfxDeviceRenderer renderer, bool threaded, bool forceRef);
    // Any device can run behind the client; the real back ends are threadable, the null one is not.
    void SetRealGfxDevice(GfxDevice* realDevice);
    GfxDevice* GetRealDevice() const { return m_RealDevice; }
    GfxDeviceWorker* GetWorker() const { return m_Worker; }
    bool IsThreaded() const { return m_Threaded; }
    bool IsCommandMode() const { return m_CommandMode; }
    // The stream commands go to now.
    ThreadedStreamBuffer& GetCurrentStream() { return *m_CurrentStream; }
    ThreadedStreamBuffer& GetCommandQueue() { return m_Queue; }
    // Writes a bulk block: streamed when larger than half the ring, else inline between two submits.
    void WriteBufferData(const void* data, uint32_t size);

    // ---- state ----
    void InvalidateState() override;
    void BeforePluginRender() override {}
    void AfterPluginRender() override {}
    void SetMaxBufferedFrames(int frames) override;
    void Clear(unsigned clearFlags, const float color[4], float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool invert) override;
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

    // ---- transforms and material ----
    void SetWorldMatrix(const float matrix[16]) override;
    void SetViewMatrix(const float matrix[16]) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void GetMatrix(float outMatrix[16]) const override;
    const float* GetWorldMatrix() const override { return m_WorldMatrix.GetPtr(); }
    const float* GetViewMatrix() const override;
    const float* GetProjectionMatrix() const override { return m_ProjectionMatrix.GetPtr(); }
    const float* GetDeviceProjectionMatrix() const override;
    void SetInverseScale(float invScale) override;
    void SetNormalizationBackface(NormalizationMode mode, bool backface) override;
    void SetFFLighting(bool on, bool separateSpecular, ColorMaterialMode colorMaterial) override;
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                     const float emissive[4], float shininess) override;
    void SetColor(const float color[4]) override;

    // ---- viewport and scissor ----
    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int outValues[4]) const override;
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorState == 1; }
    void GetScissorRect(int outValues[4]) const override;

    // ---- textures and programs ----
    TextureCombinersHandle CreateTextureCombiners(int count, const Tintforge::TextureBinding* bindings,
                                                  const Tintforge::PropertySheet* props, bool hasVertexColorOrLighting,
                                                  bool separateSpecular) override;
    void DeleteTextureCombiners(TextureCombinersHandle& combiners) override;
    void SetTextureCombiners(TextureCombinersHandle combiners, const Tintforge::PropertySheet* props) override;
    void SetTexture(ShaderType shaderType, int unit, int samplerUnit, TextureID texture, TextureDimension dim,
                    float bias) override;
    void SetTextureParams(TextureID texture, TextureDimension texDim, TextureFilterMode filter, TextureWrapMode wrap,
                          int anisoLevel, bool hasMipMap, TextureColorSpace colorSpace) override;
    void SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity,
                             const float matrix[16]) override;
    void SetTextureName(TextureID texture, const char* name) override;
    void SetMaterialProperties(const MaterialPropertyBlock& block) override;
    GpuProgram* CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output) override;
    // The real device's fogged program of a sub-program for the mode, which fills its layout for the mode.
    void CreateShaderParameters(Tintforge::SubProgram* subprogram, FogMode fog);
    void SetShadersMainThread(Tintforge::SubProgram* programs[kShaderTypeCount],
                              const Tintforge::PropertySheet* props) override;
    bool IsShaderActive(ShaderType type) const override;
    void DestroySubProgram(Tintforge::SubProgram* subprogram) override;
    void SetConstantBufferInfo(int id, int size) override;

    // ---- lights and fog ----
    void DisableLights(int startLight) override;
    void SetLight(int light, const GfxVertexLight& data) override;
    void SetAmbient(const float ambient[4]) override;
    void EnableFog(const GfxFogParams& fog) override;
    void DisableFog() override;

    // ---- vertex buffers, skinning and batching ----
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override;
    GPUSkinningInfo* CreateGPUSkinningInfo() override;
    void DeleteGPUSkinningInfo(GPUSkinningInfo* info) override;
    void SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame) override;
    void UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertData, const BoneInfluence* skinData,
                              bool dirty) override;
    void UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const Matrix4x4f* poses) override;

    // ---- render surfaces ----
    RenderSurfaceHandle CreateRenderColorSurface(TextureID textureID, int width, int height, int samples, int depth,
                                                 TextureDimension dim, RenderTextureFormat format,
                                                 unsigned createFlags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID textureID, int width, int height, int samples,
                                                 TextureDimension dim, DepthBufferFormat depthFormat,
                                                 unsigned createFlags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& rs) override;
    void SetRenderTargets(int count, RenderSurfaceHandle* colorHandles, RenderSurfaceHandle depthHandle, int mipLevel,
                          CubemapFace face) override;
    void SetRenderTargets(int count, RenderSurfaceHandle* colorHandles, RenderSurfaceHandle depthHandle, int mipLevel,
                          CubemapFace face, unsigned flags) override;
    void ResolveColorSurface(RenderSurfaceHandle srcHandle, RenderSurfaceHandle dstHandle) override;
    void DiscardContents(RenderSurfaceHandle& rs) override;
    void IgnoreNextUnresolveOnCurrentRenderTarget() override {}
    void IgnoreNextUnresolveOnRS(RenderSurfaceHandle) override {}
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override;
    bool IsRenderTargetConfigValid(unsigned width, unsigned height, RenderTextureFormat colorFormat,
                                   DepthBufferFormat depthFormat) override;
    void SetSurfaceFlags(RenderSurfaceHandle surf, unsigned flags, unsigned keepFlags) override;

    // ---- texture ids and uploads ----
    TextureID CreateExternalTextureFromNative(intptr_t nativeTex) override;
    void UpdateExternalTextureFromNative(TextureID tex, intptr_t nativeTex) override;
    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* srcData, int srcSize,
                         int width, int height, unsigned format, int mipCount, unsigned uploadFlags,
                         int skipMipLevels, TextureUsageMode usageMode, TextureColorSpace colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int srcSize, int mipLevel, int x, int y,
                                int width, int height, unsigned format, TextureColorSpace colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* srcData, int srcSize, int faceDataSize, int size,
                           unsigned format, int mipCount, unsigned uploadFlags, TextureColorSpace colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* srcData, int srcSize, int width, int height, int depth,
                         unsigned format, int mipCount, unsigned uploadFlags) override;
    void DeleteTexture(TextureID texture) override;

    // ---- frames ----
    PresentMode GetPresentMode() override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override { PresentFrame(nullptr); }
    void PresentFrame(ChannelAssigns* channels) override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void ResetDynamicResources() override;
    void FinishRendering() override;
    uint32_t InsertCPUFence() override;
    uint32_t GetNextCPUFence() override;
    void WaitOnCPUFence(uint32_t fence) override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;

    // ---- immediate mode and read-back ----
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
    void BeforeDrawCall(bool) override {}
    bool IsPositionRequiredForTexGen(int unit) const override;
    bool IsNormalRequiredForTexGen(int unit) const override;
    bool IsPositionRequiredForTexGen() const override;
    bool IsNormalRequiredForTexGen() const override;

    // ---- statistics and natives ----
    void SetActiveContext(void* context) override;
    void ResetFrameStats() override;
    void BeginFrameStats() override;
    void EndFrameStats() override;
    void SaveDrawStats() override;
    void RestoreDrawStats() override;
    void SynchronizeStats() override;
    void ReloadResources() override {}
    RenderTextureFormat GetDefaultRTFormat() const override;
    RenderTextureFormat GetDefaultHDRRTFormat() const override;
    void* GetNativeGfxDevice() override;
    void* GetNativeTexturePointer(TextureID id) override;
    intptr_t GetNativeTextureID(TextureID id) override;
    void InsertCustomMarker(int marker) override;
    // ---- compute and null geometry: forwarded, no back end here implements them ----
    void SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size) override;
    void GetComputeBufferData(ComputeBufferID buffer, void* destination, size_t size) override;
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, uint32_t offset) override;
    void SetRandomWriteTargetTexture(int index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, size_t size) override;
    void DestroyComputeProgram(ComputeProgramHandle& program) override;
    void CreateComputeConstantBuffers(unsigned count, const uint32_t* sizes, ConstantBufferHandle* handles) override;
    void DestroyComputeConstantBuffers(unsigned count, ConstantBufferHandle* handles) override;
    void CreateComputeBuffer(ComputeBufferID buffer, size_t count, size_t stride, uint32_t flags) override;
    void DestroyComputeBuffer(ComputeBufferID buffer) override;
    void UpdateComputeConstantBuffers(unsigned count, const ConstantBufferHandle* handles, uint32_t bindMask,
                                      size_t size, const uint8_t* data, const uint32_t* sizes,
                                      const uint32_t* offsets, const int* bindPoints) override;
    void UpdateComputeResources(unsigned textureCount, const TextureID* textures, const int* textureBinds,
                                unsigned samplerCount, const uint32_t* samplers, unsigned bufferCount,
                                const ComputeBufferID* buffers, const int* bufferBinds, unsigned outputCount,
                                const ComputeBufferID* outputBuffers, const TextureID* outputTextures,
                                const uint32_t* outputValues) override;
    void DispatchComputeProgram(ComputeProgramHandle program, unsigned x, unsigned y, unsigned z) override;
    void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, unsigned offset) override;
    void SetStereoTarget(StereoscopicEye eye) override;
    bool SetDisplayTarget(unsigned index) override;

    // ---- recorded state (display lists) ----
    void RecordSetBlendState(const DeviceBlendState* state, const Tintforge::FloatVal& alphaRef,
                             const Tintforge::PropertySheet* props) override;
    void RecordSetMaterial(const Tintforge::VectorVal& ambient, const Tintforge::VectorVal& diffuse,
                           const Tintforge::VectorVal& specular, const Tintforge::VectorVal& emissive,
                           const Tintforge::FloatVal& shininess, const Tintforge::PropertySheet* props) override;
    void RecordSetColor(const Tintforge::VectorVal& color, const Tintforge::PropertySheet* props) override;
    void RecordEnableFog(FogMode fogMode, const Tintforge::FloatVal& fogStart, const Tintforge::FloatVal& fogEnd,
                         const Tintforge::FloatVal& fogDensity, const Tintforge::VectorVal& fogColor,
                         const Tintforge::PropertySheet* props) override;

    // Opens a recording: commands go to the recording stream until EndRecording. Recordings do not nest.
    virtual bool BeginRecording();
    // Ends the recording and runs the list once; false and null when something in it could not be
    // recorded (it has still taken effect).
    virtual bool EndRecording(GfxDisplayList** outList);
    // The call command of a list with its current patch values, into the current stream.
    void WriteDisplayListCall(ThreadedDisplayList* list, const ThreadedDisplayList::PatchableData& data);
    void UpdateFogDisabled() { m_FogParams.mode = kFogDisabled; }
    void UpdateFogEnabled(const GfxFogParams& fog) { m_FogParams = fog; }
    void UpdateShadersActive(const bool active[kShaderTypeCount]);

    // Asks the worker for its capability record and copies the reply into the process-wide one.
    void QueryGraphicsCaps();

    // The texture-coordinate generation needs of a unit.
    void SetTexGen(int unit, TexGenMode mode);

private:
    GpuProgramParameters* ReadyParamsForFog(ISubPrograms& access, Tintforge::SubProgram* sub, int fog);
    void SetRenderTargetsCommon(int count, RenderSurfaceHandle* colorHandles, RenderSurfaceHandle depthHandle,
                                int mipLevel, CubemapFace face, const unsigned* flags);
    template <typename T>
    void Write(const T& value)
    {
        m_CurrentStream->WriteValueType(value);
    }
    void WriteCommand(GfxCommand command) { m_CurrentStream->WriteValueType<uint32_t>(command); }
    void Submit() { m_CurrentStream->WriteSubmitData(); }
    // Submits, then waits for the worker's signal when there is a worker.
    void SubmitAndWait();
    void SubmitAndWaitFor(GfxCommand command);
    bool IsRecordingStream() const { return m_CurrentStream != &m_Queue; }
    // Marks the open recording as failed (command mode only).
    void MarkRecordingFailed()
    {
        if (m_CommandMode)
            m_CurrentContext->recordFailed = true;
    }
    // Offset of a payload in the current stream.
    uint32_t StreamOffset(const void* at) const
    {
        return uint32_t(static_cast<const char*>(at) - m_CurrentStream->GetBuffer());
    }
    template <class Record, class Desc, class Cache>
    Record* CreateStateRecord(Cache& cache, const Desc& desc, GfxCommand command);
    void UpdateModelView() const;

    GfxDeviceWorker* m_Worker = nullptr;
    GfxDevice* m_RealDevice = nullptr;
    bool m_Threaded;
    [[maybe_unused]] bool m_WithoutWorker;
    bool m_CommandMode;
    ThreadedStreamBuffer m_Queue;
    ThreadedStreamBuffer* m_CurrentStream;
    // Context 0 belongs to the queue, context 1 to the recording.
    DisplayListContext m_Contexts[2];
    DisplayListContext* m_CurrentContext;
    int m_RecordingDepth = 0;
    ThreadedDynamicVBO* m_DynamicVBO = nullptr;

    std::map<GfxBlendState, ClientDeviceBlendState, ClientStateLess> m_BlendStates;
    std::map<GfxDepthState, ClientDeviceDepthState, ClientStateLess> m_DepthStates;
    std::map<GfxStencilState, ClientDeviceStencilState, ClientStateLess> m_StencilStates;
    std::map<GfxRasterState, ClientDeviceRasterState, ClientStateLess> m_RasterStates;

    Matrix4x4f m_WorldMatrix;
    Matrix4x4f m_ProjectionMatrix;
    mutable Matrix4x4f m_ModelViewMatrix;
    mutable int m_MatrixDirty = 3;
    int m_Viewport[4] = {0, 0, 0, 0};
    // The targets of the last SetRenderTargets, as the client's records.
    ClientDeviceRenderSurface* m_ActiveColorSurfaces[4] = {nullptr, nullptr, nullptr, nullptr};
    ClientDeviceRenderSurface* m_ActiveDepthSurface = nullptr;
    ClientDeviceRenderSurface m_BackBufferColorRecord;
    ClientDeviceRenderSurface m_BackBufferDepthRecord;
    int m_ScissorRect[4] = {0, 0, 0, 0};
    int m_ScissorState = -1;
    int m_ThreadOwnershipCount = 0;
    uint32_t m_CPUFence = 0;
    uint32_t m_PresentFrameNumber = 0;
    bool m_PresentPending = false;
    bool m_Wireframe = false;
    bool m_SaidNoProgramAccess = false;
    bool m_SRGBWrite = false;
    uint32_t m_TexGenPositionMask = 0;
    uint32_t m_TexGenNormalMask = 0;
    std::vector<uint8_t> m_Readback;
};

// The factory's threaded part (flags without 0x04): a client with its worker, or null.
GfxDevice* CreateThreadedClientGfxDevice(GfxDeviceRenderer renderer, unsigned flags, size_t queueSize,
                                         void* queueMemory);
