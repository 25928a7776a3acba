// GfxDeviceMetal: the Metal back end of the device interface. Metal state lives in immutable objects and
// in render passes, so the device records what it is given, marks what changed, and leaves building the
// Metal objects to the moment before a draw. Passes and surfaces are in RenderSurfacesMetal, constants in
// ConstantBuffersMetal, textures in TexturesMetal.
//
// Sections of the source: creation and capabilities; invalidation and state objects; matrices; fixed
// function, lights and fog; viewport and scissor; textures and programs; buffers; surfaces and frames;
// immediate mode and read-back.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "Platform/Metal/Metal.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/metal/ConstantBuffersMetal.h"
#include "Runtime/GfxDevice/metal/TextureCombinersMetal.h"
#include "Runtime/GfxDevice/metal/TexturesMetal.h"

// The types declared here appear below at most behind pointers, references and unique_ptr, so
// their headers stay out of this one. Holding one of them by value would need its full definition
// here.
class MetalVBO;
class DynamicMetalVBO;
class FixedFunctionProgramsMetal;
class VertexDeclarationsMetal;
struct FfpState;
struct MetalVertexDecl;

// One immediate-mode vertex as uploaded: position, normal, colour, four texture coordinates.
struct ImmediateVertexMetal
{
    float position[3];
    float normal[3];
    // One byte per channel, while ImmediateColor takes floats, so a colour is narrowed to 256
    // steps per channel when it enters the vertex.
    uint8_t color[4];
    float texCoords[4][3];
};
// Position and normal take 12 bytes each, the colour 4 and the four coordinates 4 * 12 = 48, which
// makes 76. Floats need only 4-byte alignment, so no padding creeps in. A new or resized member
// shifts the offsets that a vertex layout has to match, and this check stops the build until both
// are looked at.
static_assert(sizeof(ImmediateVertexMetal) == 76, "immediate vertices are 76 bytes");

// Orders state records field by field, so padding never splits equal records.
struct MetalStateLess
{
    // Each overload must be a strict weak ordering over the fields that tell two states apart. A
    // field added to a record but not compared here would make two different states count as
    // equal, and the second one would get the map entry of the first.
    bool operator()(const GfxBlendState& a, const GfxBlendState& b) const;
    bool operator()(const GfxDepthState& a, const GfxDepthState& b) const;
    bool operator()(const GfxStencilState& a, const GfxStencilState& b) const;
    bool operator()(const GfxRasterState& a, const GfxRasterState& b) const;
};

// The fixed-function material, lights and switches the emulation reads.
struct FixedFunctionStateMetal
{
    bool lightingEnabled = false;
    bool separateSpecular = false;
    int colorMaterial = 0;
    int lightCount = 0; // lights 0 .. lightCount-1 are on
    // Indices run from 0 to 7, so lightCount must stay within 0 to 8. With lightCount at 3, lights
    // 0, 1 and 2 are on.
    bool lightEnabled[8] = {};
    float shininess = 0.0f;
    int textureUnitCount = 0;
    // The array has as many entries as kMaxTextureUnits, so a unit index is valid from 0 to 7.
    TextureUnitFFStateMetal units[8];
    // Any non-zero value here or in texGenNormalMask makes the device-wide query for that
    // attribute answer true, so a mask has to go back to zero when no unit needs the attribute any
    // more.
    uint32_t texGenPositionMask = 0;
    uint32_t texGenNormalMask = 0;
    bool fogEnabled = false;
};

// Writes values into the current constant block of a stage: floats as they are; ints and bools as 32-bit
// integers, halves as half floats, shorts as 16-bit integers; matrices of any type but float as 16 halves.
class SetValuesFunctorMetal
{
public:
    // The functor keeps a reference and owns nothing, so it must not outlive the constant buffers
    // it was made with.
    explicit SetValuesFunctorMetal(ConstantBuffersMetal& constants) : m_Constants(constants) {}
    void SetVectorVal(ShaderType stage, ShaderParamType type, int offset, const float* values, int count);
    void SetMatrixVal(ShaderType stage, ShaderParamType type, int offset, const float* matrix);

private:
    ConstantBuffersMetal& m_Constants;
};

class MaterialPropertyBlock;
// The per-draw property block's textures and values the stage's program reads.
void ApplyMaterialPropertyBlockValuesMetal(const MaterialPropertyBlock& block, const GpuProgramParameters& params,
                                           ShaderType stage, SetValuesFunctorMetal& functor);

class GfxDeviceMetal : public GfxThreadableDevice
{
public:
    // GpuProgramMetal::ApplyGpuProgram passes texture transforms on for indices 0 to 7, which is
    // this range. Plain texture bindings may use higher units.
    static constexpr int kMaxTextureUnits = 8;

    // Define this in a source file that sees the full types behind the unique_ptr members, because
    // a constructor also needs to be able to destroy members it has already built.
    explicit GfxDeviceMetal(MTLDevice* device);
    // The unique_ptr members delete types that are merely declared in this header. The body must
    // therefore stand where those types are complete; defaulting it here would not compile in
    // files that include this header alone.
    ~GfxDeviceMetal() override;

    // The Metal device behind the real device, null when the real device is another back end.
    static GfxDeviceMetal* GetActive();

    // ---- Frames (non-virtual: reached from the frame functions) ----
    void StartFrameRendering(int frame);
    void FrameFinishedRendering(int frame);

    // ---- State ----
    void InvalidateState() override;
    void Clear(unsigned clearFlags, const float color[4], float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool invert) override;
    // The four create functions hand out plain pointers that carry no ownership. The state records
    // themselves sit by value in the maps among the private members, so callers must not delete
    // what they get.
    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    // The request is dropped and the getter below reports false whatever was set, so callers
    // cannot use this pair to save and restore a setting.
    void SetSRGBWrite(bool) override {}
    bool GetSRGBWrite() override { return false; }
    void SetUserBackfaceMode(bool enable) override;
    void SetWireframe(bool wire) override;
    bool GetWireframe() const override { return m_Wireframe; }

    // ---- Transforms, fixed function, lights, fog ----
    void SetWorldMatrix(const float matrix[16]) override;
    void SetViewMatrix(const float matrix[16]) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void GetMatrix(float outMatrix[16]) const override;
    // This points into the device itself. A later SetWorldMatrix changes what the pointer shows,
    // so copy the 16 floats if the old matrix is needed afterwards. GetProjectionMatrix behaves
    // the same way.
    const float* GetWorldMatrix() const override { return m_WorldMatrix.GetPtr(); }
    // Unlike the world and projection matrices, the view matrix has no member of its own in this
    // class, so this getter cannot simply return a field.
    const float* GetViewMatrix() const override;
    const float* GetProjectionMatrix() const override { return m_ProjectionMatrix.GetPtr(); }
    const float* GetDeviceProjectionMatrix() const override;
    void SetNormalizationBackface(NormalizationMode mode, bool backface) override;
    void SetFFLighting(bool on, bool separateSpecular, ColorMaterialMode colorMaterial) override;
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4], const float emissive[4],
                     float shininess) override;
    void SetColor(const float color[4]) override;
    void DisableLights(int startLight) override;
    void SetLight(int light, const GfxVertexLight& data) override;
    void SetAmbient(const float ambient[4]) override;
    void EnableFog(const GfxFogParams& fog) override;
    void DisableFog() override;

    // ---- Viewport and scissor ----
    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int outValues[4]) const override;
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    void GetScissorRect(int outValues[4]) const override;

    // ---- Textures and programs ----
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
    bool IsShaderActive(ShaderType type) const override;
    void DestroySubProgram(Tintforge::SubProgram* subprogram) override;
    // Every combine mode is accepted without looking at the argument, so a caller gets no hint
    // here to choose a simpler one.
    bool IsCombineModeSupported(unsigned) override { return true; }
    void SetTextureCombinersThreadable(TextureCombinersHandle combiners, const TexEnvData* texEnvData,
                                       const Vector4f* texColors) override;
    void SetShadersThreadable(const ChannelAssigns* channels, GpuProgram* programs[kShaderTypeCount],
                              const GpuProgramParameters* params[kShaderTypeCount],
                              const uint8_t* paramsBuffer[kShaderTypeCount]) override;

    // ---- Vertex buffers and skinning ----
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override;
    // A null result tells the caller that there is no GPU skinning on this back end. The four
    // hooks that follow are empty for the same reason: no skinning info is ever made for them to
    // work on.
    GPUSkinningInfo* CreateGPUSkinningInfo() override { return nullptr; }
    void DeleteGPUSkinningInfo(GPUSkinningInfo*) override {}
    void SkinOnGPU(GPUSkinningInfo*, bool) override {}
    void UpdateSkinSourceData(GPUSkinningInfo*, const void*, const BoneInfluence*, bool) override {}
    void UpdateSkinBonePoses(GPUSkinningInfo*, int, const Matrix4x4f*) override {}

    // ---- Render surfaces ----
    RenderSurfaceHandle CreateRenderColorSurface(TextureID textureID, int width, int height, int samples, int depth,
                                                 TextureDimension dim, RenderTextureFormat format,
                                                 unsigned createFlags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID textureID, int width, int height, int samples,
                                                 TextureDimension dim, DepthBufferFormat depthFormat,
                                                 unsigned createFlags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& rs) override;
    void SetRenderTargets(int count, RenderSurfaceHandle* colorHandles, RenderSurfaceHandle depthHandle, int mipLevel,
                          CubemapFace face) override;
    void ResolveColorSurface(RenderSurfaceHandle srcHandle, RenderSurfaceHandle dstHandle) override;
    void DiscardContents(RenderSurfaceHandle& rs) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override;
    // Flag changes made after creation are ignored. What matters for a surface has to go in
    // through the createFlags of the two create functions.
    void SetSurfaceFlags(RenderSurfaceHandle, unsigned, unsigned) override {}
    int GetCurrentTargetWidth() const override;
    int GetCurrentTargetHeight() const override;

    // ---- Texture uploads ----
    TextureID CreateExternalTextureFromNative(intptr_t nativeTex) override;
    void UpdateExternalTextureFromNative(TextureID tex, intptr_t nativeTex) override;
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

    // ---- Frames ----
    PresentMode GetPresentMode() override { return kPresentAfterDraw; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    // There is no lost-device state to report here, which is also why ReloadResources does
    // nothing.
    bool IsValidState() override { return true; }
    void FinishRendering() override {}

    // ---- Immediate mode, read-back, draw hooks ----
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
    bool IsPositionRequiredForTexGen() const override { return m_FF.texGenPositionMask != 0; }
    bool IsNormalRequiredForTexGen() const override { return m_FF.texGenNormalMask != 0; }

    // ---- Targets and natives ----
    void ReloadResources() override {}
    // The pointer is lent without adding a reference, so a caller that keeps it beyond the life of
    // the device must retain it first.
    void* GetNativeGfxDevice() override { return m_Device; }
    void* GetNativeTexturePointer(TextureID texture) override;
    // Extra displays are refused in both functions, and the display index is not looked at.
    bool ActivateDisplay(unsigned) override { return false; }
    bool SetDisplayTarget(unsigned) override { return false; }
    void RegisterNativeTexture(TextureID id, MTLTexture* native);
    void UnregisterNativeTexture(TextureID id);

    // ---- Draw preparation ----
    // Builds or finds the pipeline and depth-stencil state and sends what changed; false when the draw must
    // be skipped (no declaration, no target, or a pipeline the device refused).
    bool SetupMetalPipeline(const MetalVertexDecl* decl, const ChannelAssigns& channels);
    // Binds a stream at vertex buffer index stream + 1 unless the same buffer and offset are bound.
    void SetupVertexStream(MTLBuffer* buffer, size_t offset, int stream);
    // The buffer for this is m_DummyVertexBuffer, which belongs to the device and is separate from
    // the streams a mesh supplies.
    void SetupDummyVertexStream();
    void FillFFPState(FfpState& key) const;
    // The object is reached through a unique_ptr without a test, so this may be called only after
    // the constructor has created it.
    VertexDeclarationsMetal& GetVertexDecls() { return *m_VertexDecls; }
    // This is a live reference to the device's own list, not a snapshot. Further immediate-mode
    // calls can change it and move its elements, so do not keep element pointers across them.
    const std::vector<ImmediateVertexMetal>& GetImmediateVertices() const { return m_ImmediateVertices; }
    // The count includes keys whose pipeline was refused, because those stay in the map with a
    // null value.
    size_t GetPipelineCount() const { return m_PipelineCache.size(); }
    size_t GetDepthStencilCount() const { return m_DepthStencilCache.size(); }
    // Depth-stencil states of systems before 8.1 swap the faces under an inverted projection; the system
    // version is the device profile's when the device is made.
    bool IsIOS81OrNewer() const { return m_IOS81OrNewer; }

    // ---- Read by the draw preparation and the tests ----
    MTLDevice* GetMetalDevice() const { return m_Device; }
    // The caller gets the device's own object and can change it. Writes made through it take
    // effect for the device at once.
    ConstantBuffersMetal& GetConstantBuffers() { return m_ConstantBuffers; }
    TexturesMetal& GetTextures() { return m_Textures; }
    const FixedFunctionStateMetal& GetFixedFunctionState() const { return m_FF; }
    // These two marks tell the draw preparation which state still has to be sent. Both start as
    // true, so the first draw sends raster and depth-stencil state even if nobody has set any.
    bool IsRasterDirty() const { return m_RasterDirty; }
    bool IsDepthStencilDirty() const { return m_DepthStencilDirty; }
    // Both marks fall together. Call this only when neither state is still waiting to be sent, or
    // the change that was waiting is forgotten.
    void ClearStateMarks() { m_RasterDirty = m_DepthStencilDirty = false; }
    int GetStencilRef() const { return m_StencilRef; }
    int GetCurrentFrame() const { return m_CurrentFrame; }
    MTLBuffer* GetDummyVertexBuffer() const { return m_DummyVertexBuffer; }
    MTLBuffer* GetFogBuffer() const { return m_FogBuffer; }

private:
    // The key holds what Metal fixes at the moment a pipeline is built: functions, vertex layout,
    // blending, target formats and sample count. Cull mode, viewport and scissor are set on the
    // encoder instead, so changing them needs no new pipeline and they have no place here.
    struct PipeKey
    {
        // Programs, declaration and blend state are compared by address. An address that is freed
        // and then reused for another object would find the old pipeline, so entries must not
        // outlive the objects they name.
        const void* vertexProgram;
        const void* fragmentProgram;
        const void* vertexDecl;
        const void* blendState;
        // Metal requires the formats and the sample count of a pipeline to match the render pass
        // it is used in, so the same programs need another pipeline when the targets change.
        uint64_t colorFormats[4];
        uint64_t depthFormat;
        uint64_t stencilFormat;
        // One GpuProgramMetal holds several functions, and GetShader picks one by fog mode. The
        // program addresses above therefore do not tell the variants apart, and without this field
        // a draw could get a pipeline with the wrong fog code.
        int32_t fogMode;
        int32_t sampleCount;
        uint8_t depthWrite;
        uint8_t hasStencil;
        // Two flag bytes and these six fill the last 8 bytes. Because the key is compared as raw
        // bytes, the padding has to hold the same values in every key, for example by zeroing the
        // whole key before filling it.
        uint8_t padding[6];
    };
    // Four pointers make 32 bytes, four colour formats 32, the depth and stencil formats 16, the
    // two integers 8 and the final bytes 8. The sum of 96 assumes 8-byte pointers and proves that
    // the compiler added no hidden gaps.
    static_assert(sizeof(PipeKey) == 96, "the pipeline key is 96 bytes");
    // Metal joins depth and stencil settings in one immutable object, while the device interface
    // sets them separately. The pair of addresses therefore forms the key, together with the face
    // flip.
    struct DepthStencilKey
    {
        const void* depthState;
        const void* stencilState;
        // The same two states need a second object when the stencil faces are swapped, so the flip
        // is part of the key and both versions can stay cached side by side.
        uint8_t flipped;
        uint8_t padding[7];
    };
    // This fits only plain structs without hidden padding, since bytes nobody wrote would make
    // equal keys look different and the cache would grow with duplicates.
    struct BytesLess
    {
        template <class T>
        bool operator()(const T& a, const T& b) const
        {
            // The order follows the bytes in memory, not the numeric values of the fields. A map
            // needs no more than a consistent order, but walking the map gives no meaningful
            // sequence.
            return std::memcmp(&a, &b, sizeof(T)) < 0;
        }
    };

    MTLRenderPipelineState* GetPipeline(const PipeKey& key, const MetalVertexDecl& decl);
    MTLDepthStencilState* GetDepthStencil(const DepthStencilKey& key);
    void SubstituteFixedFunctionPrograms();
    void ApplyRasterState();
    void WriteFogRecord();
    void WriteBuiltinValues(ShaderType stage, const BuiltinShaderParamIndices& indices, SetValuesFunctorMetal& functor);
    Matrix4x4f TextureMatrixForUnit(int unit, const Matrix4x4f& modelView) const;

    MTLDevice* m_Device; // one reference
    Matrix4x4f m_WorldMatrix;
    Matrix4x4f m_ProjectionMatrix;
    // Mutable together with the dirty bits, so const getters can bring the matrix up to date when
    // it is asked for.
    mutable Matrix4x4f m_ModelViewMatrix;
    // The value 7 has the three lowest bits set, so whatever each bit covers starts out as stale.
    mutable int m_MatrixDirty = 7;
    ConstantBuffersMetal m_ConstantBuffers;
    GpuProgram* m_ActivePrograms[kShaderTypeCount] = {};
    const GpuProgramParameters* m_ActiveParams[kShaderTypeCount] = {};
    GpuProgram* m_UserPrograms[kShaderTypeCount] = {};
    const DeviceBlendState* m_CurrentBlendState = nullptr;
    const DeviceRasterState* m_CurrentRasterState = nullptr;
    const DeviceDepthState* m_CurrentDepthState = nullptr;
    const DeviceStencilState* m_CurrentStencilState = nullptr;
    bool m_RasterDirty = true;
    bool m_DepthStencilDirty = true;
    int m_StencilRef = -1;
    // The first index is the stage and the second the unit, so units 0 to 31 fit. The stages have
    // separate rows because the same unit number can hold different textures in each.
    TextureID m_BoundTextures[kShaderTypeCount][32];
    // A std::map does not move its elements when others are added, so the address of a stored
    // state stays valid until that entry is erased. The current-state pointers and the cache keys
    // depend on such stable addresses.
    std::map<GfxBlendState, DeviceBlendState, MetalStateLess> m_BlendStates;
    std::map<GfxDepthState, DeviceDepthState, MetalStateLess> m_DepthStates;
    std::map<GfxStencilState, DeviceStencilState, MetalStateLess> m_StencilStates;
    std::map<GfxRasterState, DeviceRasterState, MetalStateLess> m_RasterStates;
    int m_Viewport[4] = {};
    int m_ScissorRect[4] = {};
    bool m_ScissorEnabled = false;
    TexturesMetal m_Textures;
    // Owned here, while GetDynamicVBO hands out a reference. Such a reference ends with the
    // device.
    std::unique_ptr<DynamicMetalVBO> m_DynamicVBO;
    ChannelAssigns m_ChannelAssigns;
    MTLBuffer* m_DummyVertexBuffer = nullptr;
    MTLBuffer* m_FogBuffer = nullptr;
    int m_CurrentFrame = 0;
    // Starts at -1 so that frame 0 does not look as if it had been started already.
    int m_LastStartedFrame = -1;
    int m_NormalizationMode = -1;
    bool m_NormalizationBackface = false;
    bool m_UserBackface = false;
    bool m_Wireframe = false;
    FixedFunctionStateMetal m_FF;
    TextureCombinersMetal* m_TextureCombiners = nullptr;
    std::unique_ptr<VertexDeclarationsMetal> m_VertexDecls;
    std::unique_ptr<FixedFunctionProgramsMetal> m_FFPrograms;
    // A null value is not the same as a missing key: it records that the device refused this
    // pipeline. Lookups must compare the iterator with end() rather than test the pointer, or a
    // refused pipeline would be built again at each draw.
    std::map<PipeKey, MTLRenderPipelineState*, BytesLess> m_PipelineCache;         // one reference each, or null
    std::map<DepthStencilKey, MTLDepthStencilState*, BytesLess> m_DepthStencilCache; // one reference each
    // This and the stream records below describe what was last sent to an encoder. A new Metal
    // render encoder starts with nothing bound, so they must be reset when the encoder changes, or
    // a needed bind would be skipped.
    MTLRenderPipelineState* m_CurrentPipeline = nullptr;
    // Streams 0 to 3 go to vertex buffer indices 1 to 4. That leaves index 0 to the shader
    // uniforms and index 6 to the fog parameters used by the patched vertex functions.
    MTLBuffer* m_StreamBuffers[4] = {};
    // Signed, unlike the size_t offsets that callers pass, so that -1 can mean no offset known. A
    // first bind at offset 0 then differs from the record and is sent.
    int64_t m_StreamOffsets[4] = {-1, -1, -1, -1};
    float m_LastFogConstants[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    bool m_IOS81OrNewer = true;
    std::vector<ImmediateVertexMetal> m_ImmediateVertices;
    // Holds the attributes between calls: normal, colour and coordinates arrive through separate
    // functions from the position, so they need a place to wait. It starts with all zeros.
    ImmediateVertexMetal m_ImmediateCurrent = {};
    GfxPrimitiveType m_ImmediatePrimitive = kPrimitiveTriangles;
    bool m_ImmediateHasColor = false;
    bool m_VertexColor = false;
};

// The device creator of renderer 16: null without a Metal device.
GfxDevice* CreateMetalGfxDevice();
// Puts CreateMetalGfxDevice into the device-creator table.
void RegisterMetalGfxDevice();
// The capabilities of a Metal device, into the global record.
void InitMetalGraphicsCaps(MTLDevice* device);
