// GfxDevice: the one door through which the engine reaches the GPU.
//
// Sections: process-wide accessors; the base state every back end shares (built-in values, fog,
// statistics, flags, back-buffer surfaces, the VBO list); the virtual operations in slot order;
// GfxThreadableDevice, the base of the real back ends.
//
// Slots without a body here are pure; the others are the neutral behaviour of a back end that does
// not override them.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/GfxDevice/VBO.h"

// Used below only through pointers and references, so these declarations are enough. Types held by
// value, such as MaterialPropertyBlock and VBOListNode, need their full definitions.
class ChannelAssigns;
class GpuProgram;
class GpuProgramParameters;
class CreateGpuProgramOutput;
class ImageReference;
class RenderTexture;
struct SkinMeshInfo;
struct GPUSkinningInfo;
struct BoneInfluence;
struct SpriteVertex;
struct TexEnvData;
struct ColorRGBA32;
namespace Tintforge
{
class SubProgram;
class PropertySheet;
struct TextureBinding;
struct FloatVal;
struct VectorVal;
} // namespace Tintforge

// Abstract interface and shared state in one class. The order of the virtual methods is part of
// the contract: the destructor counts as two slots, which makes InvalidateState slot 2 and
// GetWireframe slot 21. A virtual put between two others shifts the number of each slot after it,
// so the ranges in the section headings have to move too.
class GfxDevice
{
public:
    enum PresentMode
    {
        kPresentBeforeUpdate = 0, // the frame is presented at the start of the next pass
        kPresentAfterDraw = 1     // each frame is presented right after it was drawn
    };
    enum ImmediateShapeType
    {
        kShapeCube = 0,
        kShapeDodecahedron = 1
    };
    // Starts at 1 by 1, not 0, so the value returned by the default CreateSparseTexture can still
    // be used as a divisor: a width of 256 then gives 256 tiles across.
    struct TileSize
    {
        int width = 1;
        int height = 1;
    };

    GfxDevice();
    virtual ~GfxDevice(); // slots 0, 1

    // ---- slots 2-21: state ----------------------------------------------------------------------
    virtual void InvalidateState() = 0;
    // This and AfterPluginRender both dispatch to the back end's own InvalidateState, so one
    // plug-in call costs two invalidations. A back end with nothing more to do around plug-ins
    // needs to override only InvalidateState.
    virtual void BeforePluginRender() { InvalidateState(); }
    virtual void AfterPluginRender() { InvalidateState(); }
    // Stores the count as given, without a range check, and does nothing else with it. A back end
    // that has to react to a change at once must override this and still keep the field up to
    // date, because GetMaxBufferedFrames is not virtual.
    virtual void SetMaxBufferedFrames(int frames) { m_MaxBufferedFrames = frames; }
    virtual void Clear(unsigned clearFlags, const float color[4], float depth, int stencil) = 0;
    // GetInvertProjectionMatrix is not virtual and reads m_InvertProjectionMatrix, so an override
    // has to keep that field current or the getter reports an old value.
    virtual void SetInvertProjectionMatrix(bool invert);
    // The pointers from the four Create calls are what the matching Set calls take. The interface
    // has no call to give a state back, so create one once and keep it instead of creating one for
    // each draw.
    virtual DeviceBlendState* CreateBlendState(const GfxBlendState& state) = 0;
    virtual DeviceDepthState* CreateDepthState(const GfxDepthState& state) = 0;
    virtual DeviceStencilState* CreateStencilState(const GfxStencilState& state) = 0;
    virtual DeviceRasterState* CreateRasterState(const GfxRasterState& state) = 0;
    // Counterpart of SetBlendState that takes a FloatVal and a property sheet in place of a
    // finished float. Because it has a base version, a back end has to supply only the plain call.
    // RecordSetMaterial, RecordSetColor and RecordEnableFog are paired with their plain calls in
    // the same way.
    virtual void RecordSetBlendState(const DeviceBlendState* state, const Tintforge::FloatVal& alphaRef,
                                     const Tintforge::PropertySheet* props);
    virtual void SetBlendState(const DeviceBlendState* state, float alphaRef) = 0;
    virtual void SetRasterState(const DeviceRasterState* state) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetStencilState(const DeviceStencilState* state, int stencilRef) = 0;
    virtual void SetSRGBWrite(bool enable) = 0;
    virtual bool GetSRGBWrite() = 0;
    virtual void SetUserBackfaceMode(bool enable) = 0;
    virtual void SetWireframe(bool wire) = 0;
    virtual bool GetWireframe() const = 0;

    // ---- slots 22-37: transforms and fixed-function material ---------------------------------------
    virtual void SetWorldMatrixAndType(const float matrix[16], TransformType type);
    // The [16] is not enforced: in C++ such a parameter is a plain pointer, so the caller must
    // really provide 16 floats. The same goes for the output arrays, 16 floats for GetMatrix and 4
    // ints for GetViewport and GetScissorRect.
    virtual void SetWorldMatrix(const float matrix[16]) = 0;
    virtual void SetViewMatrix(const float matrix[16]) = 0;
    virtual void SetProjectionMatrix(const Matrix4x4f& matrix) = 0;
    virtual void GetMatrix(float outMatrix[16]) const = 0;
    virtual const float* GetWorldMatrix() const = 0;
    virtual const float* GetViewMatrix() const = 0;
    virtual const float* GetProjectionMatrix() const = 0;
    virtual const float* GetDeviceProjectionMatrix() const = 0;
    virtual void SetInverseScale(float invScale);
    virtual void SetNormalizationBackface(NormalizationMode mode, bool backface) = 0;
    virtual void SetFFLighting(bool on, bool separateSpecular, ColorMaterialMode colorMaterial) = 0;
    virtual void RecordSetMaterial(const Tintforge::VectorVal& ambient, const Tintforge::VectorVal& diffuse,
                                   const Tintforge::VectorVal& specular, const Tintforge::VectorVal& emissive,
                                   const Tintforge::FloatVal& shininess, const Tintforge::PropertySheet* props);
    virtual void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                             const float emissive[4], float shininess) = 0;
    virtual void RecordSetColor(const Tintforge::VectorVal& color, const Tintforge::PropertySheet* props);
    virtual void SetColor(const float color[4]) = 0;

    // ---- slots 38-43: viewport and scissor ----------------------------------------------------------
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    virtual void GetViewport(int outValues[4]) const = 0;
    virtual void SetScissorRect(int x, int y, int width, int height) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual void GetScissorRect(int outValues[4]) const = 0;

    // ---- slots 44-57: textures and programs --------------------------------------------------------
    virtual TextureCombinersHandle CreateTextureCombiners(int count, const Tintforge::TextureBinding* bindings,
                                                          const Tintforge::PropertySheet* props,
                                                          bool hasVertexColorOrLighting, bool separateSpecular) = 0;
    // Takes the handle by reference, unlike SetTextureCombiners, so the back end can reset the
    // caller's variable. Copies of the handle held elsewhere are not reached and must not be used
    // afterwards.
    virtual void DeleteTextureCombiners(TextureCombinersHandle& combiners) = 0;
    virtual void SetTextureCombiners(TextureCombinersHandle combiners, const Tintforge::PropertySheet* props) = 0;
    // Texture unit and sampler unit are separate arguments, so a back end with separate samplers
    // can bind the two at different indices.
    virtual void SetTexture(ShaderType shaderType, int unit, int samplerUnit, TextureID texture,
                            TextureDimension dim, float bias) = 0;
    virtual void SetTextureParams(TextureID texture, TextureDimension texDim, TextureFilterMode filter,
                                  TextureWrapMode wrap, int anisoLevel, bool hasMipMap,
                                  TextureColorSpace colorSpace) = 0;
    virtual void SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity,
                                     const float matrix[16]) = 0;
    virtual void SetTextureName(TextureID texture, const char* name) = 0;
    virtual void SetMaterialProperties(const MaterialPropertyBlock& block);
    // Hands back a raw pointer, with further results in output. The counterpart is
    // DestroyGpuProgram on the device, not a plain delete, so that a back end can release what
    // belongs to the program.
    virtual GpuProgram* CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output);
    // The array has one entry for each shader stage, kShaderTypeCount in all, indexed by
    // ShaderType. GfxThreadableDevice implements this slot, so back ends derived from it supply
    // SetShadersThreadable instead.
    virtual void SetShadersMainThread(Tintforge::SubProgram* programs[kShaderTypeCount],
                                      const Tintforge::PropertySheet* props) = 0;
    virtual bool IsShaderActive(ShaderType type) const = 0;
    virtual void DestroySubProgram(Tintforge::SubProgram* subprogram) = 0;
    virtual void DestroyGpuProgram(GpuProgram* program);
    virtual void SetConstantBufferInfo(int /*id*/, int /*size*/) {}

    // ---- slots 58-63: lights and fog ---------------------------------------------------------------
    virtual void DisableLights(int startLight) = 0;
    virtual void SetLight(int light, const GfxVertexLight& data) = 0;
    virtual void SetAmbient(const float ambient[4]) = 0;
    virtual void RecordEnableFog(FogMode fogMode, const Tintforge::FloatVal& fogStart,
                                 const Tintforge::FloatVal& fogEnd, const Tintforge::FloatVal& fogDensity,
                                 const Tintforge::VectorVal& fogColor, const Tintforge::PropertySheet* props);
    virtual void EnableFog(const GfxFogParams& fog) = 0;
    virtual void DisableFog() = 0;

    // ---- slots 64-82: vertex buffers, skinning and batching ---------------------------------------------
    virtual VBO* CreateVBO() = 0;
    virtual void DeleteVBO(VBO* vbo) = 0;
    // Returns a reference, so a back end must have its dynamic buffer ready before the first call;
    // there is no way to report that none exists.
    virtual DynamicVBO& GetDynamicVBO() = 0;
    // Opens a run of SkinMesh calls that EndSkinning closes. The largest number of skins is given
    // up front, so a back end can reserve room before the first mesh arrives.
    virtual void BeginSkinning(int maxSkinCount);
    virtual bool SkinMesh(const SkinMeshInfo& skin, VBO* vbo);
    virtual void EndSkinning();
    // Channels and topology are fixed here for the whole batch, while the vertex buffer and the
    // matrix arrive only in EndStaticBatching. All meshes of one static batch therefore share one
    // buffer and one transform; objects with their own matrices need the dynamic path.
    virtual void BeginStaticBatching(const ChannelAssigns& channels, GfxPrimitiveType topology);
    // The start of the index range is in bytes but its length is in indices. With 16-bit indices,
    // a range of 36 that begins at index 300 is passed as firstIndexByte 600 and indexCount 36.
    virtual void StaticBatchMesh(unsigned firstVertex, unsigned vertexCount, const IndexBufferData& indices,
                                 unsigned firstIndexByte, unsigned indexCount);
    virtual void EndStaticBatching(VBO& vbo, const Matrix4x4f& matrix, TransformType transformType,
                                   int sourceChannels);
    // The two maxima cover the whole batch, not one mesh: three meshes of 24 vertices and 36
    // indices need at least 72 and 108. Unlike the static path, each DynamicBatchMesh brings its
    // own matrix and vertex data, so EndDynamicBatching takes no buffer or matrix.
    virtual void BeginDynamicBatching(const ChannelAssigns& shaderChannels, unsigned channelsInVBO,
                                      size_t maxVertices, size_t maxIndices, GfxPrimitiveType topology);
    virtual void DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, unsigned firstVertex,
                                  unsigned vertexCount, const IndexBufferData& indices, unsigned firstIndexByte,
                                  unsigned indexCount);
    virtual void EndDynamicBatching(TransformType transformType);
    // The indices are 16 bits wide, so they can reach vertices 0 to 65535 at most. One colour is
    // given for the whole sprite.
    virtual void DynamicBatchSprite(const Matrix4x4f* matrix, const SpriteVertex* vertices, unsigned vertexCount,
                                    const uint16_t* indices, unsigned indexCount, const ColorRGBA32& color);
    virtual void AddBatchingStats(int batchedTris, int batchedVerts, int batchedCalls);
    virtual GPUSkinningInfo* CreateGPUSkinningInfo() = 0;
    virtual void DeleteGPUSkinningInfo(GPUSkinningInfo* info) = 0;
    virtual void SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame) = 0;
    // Neither vertData nor skinData comes with a size, so the lengths have to be known from info.
    // Set info up for the mesh before this call, or the back end reads the wrong amount.
    virtual void UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertData, const BoneInfluence* skinData,
                                      bool dirty) = 0;
    // poses must point to at least boneCount matrices; the pointer itself carries no length.
    virtual void UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const Matrix4x4f* poses) = 0;

    // ---- slots 83-100: render surfaces -------------------------------------------------------------
    virtual RenderSurfaceHandle CreateRenderColorSurface(TextureID textureID, int width, int height, int samples,
                                                         int depth, TextureDimension dim, RenderTextureFormat format,
                                                         unsigned createFlags) = 0;
    virtual RenderSurfaceHandle CreateRenderDepthSurface(TextureID textureID, int width, int height, int samples,
                                                         TextureDimension dim, DepthBufferFormat depthFormat,
                                                         unsigned createFlags) = 0;
    virtual void DestroyRenderSurface(RenderSurfaceHandle& rs) = 0;
    virtual void SetRenderTargets(int count, RenderSurfaceHandle* colorHandles, RenderSurfaceHandle depthHandle,
                                  int mipLevel, CubemapFace face) = 0;
    // Drops the flags and forwards to the pure overload, so only a back end that uses them needs
    // to override this one. In C++, a derived class that overrides just one of the two hides the
    // other for calls made through the derived type, while calls through GfxDevice still find
    // both.
    virtual void SetRenderTargets(int count, RenderSurfaceHandle* colorHandles, RenderSurfaceHandle depthHandle,
                                  int mipLevel, CubemapFace face, unsigned /*flags*/)
    {
        SetRenderTargets(count, colorHandles, depthHandle, mipLevel, face);
    }
    virtual void ResolveColorSurface(RenderSurfaceHandle srcHandle, RenderSurfaceHandle dstHandle) = 0;
    virtual void DiscardContents(RenderSurfaceHandle& rs) = 0;
    // This and the next two are optional hints and steps: with the empty bodies, a back end
    // without them ignores the call and the caller need not ask first.
    virtual void IgnoreNextUnresolveOnCurrentRenderTarget() {}
    virtual void IgnoreNextUnresolveOnRS(RenderSurfaceHandle) {}
    virtual void ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle) {}
    virtual RenderSurfaceHandle GetActiveRenderColorSurface(int index) = 0;
    virtual RenderSurfaceHandle GetActiveRenderDepthSurface() = 0;
    virtual RenderSurfaceBase* GetBackBufferColorSurface() { return m_BackBufferColor; }
    virtual RenderSurfaceBase* GetBackBufferDepthSurface() { return m_BackBufferDepth; }
    // Replaces the pointer and frees nothing. The previous surface still has to be destroyed by
    // its owner, and the new one must stay alive for as long as it is set here.
    virtual void SetBackBufferColorSurface(RenderSurfaceBase* color) { m_BackBufferColor = color; }
    virtual void SetBackBufferDepthSurface(RenderSurfaceBase* depth) { m_BackBufferDepth = depth; }
    // Both sides at most the largest render-texture size.
    virtual bool IsRenderTargetConfigValid(unsigned width, unsigned height, RenderTextureFormat colorFormat,
                                           DepthBufferFormat depthFormat);
    virtual void SetSurfaceFlags(RenderSurfaceHandle surf, unsigned flags, unsigned keepFlags) = 0;

    // ---- slots 101-111: texture ids and uploads ----------------------------------------------------
    virtual TextureID CreateTextureID();
    // Does nothing here, so an id is not put back for reuse unless a back end does so. This
    // concerns the id alone; the texture behind it is released by DeleteTexture.
    virtual void FreeTextureID(TextureID) {}
    virtual TextureID CreateExternalTextureFromNative(intptr_t nativeTex);
    // Gives an existing id a different native texture. The id goes in by value and none comes
    // back, so whoever already holds it keeps using the same number.
    virtual void UpdateExternalTextureFromNative(TextureID tex, intptr_t nativeTex);
    virtual void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* srcData,
                                 int srcSize, int width, int height, unsigned format, int mipCount,
                                 unsigned uploadFlags, int skipMipLevels, TextureUsageMode usageMode,
                                 TextureColorSpace colorSpace) = 0;
    virtual void UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int srcSize, int mipLevel,
                                        int x, int y, int width, int height, unsigned format,
                                        TextureColorSpace colorSpace) = 0;
    virtual void UploadTextureCube(TextureID texture, const uint8_t* srcData, int srcSize, int faceDataSize,
                                   int size, unsigned format, int mipCount, unsigned uploadFlags,
                                   TextureColorSpace colorSpace) = 0;
    // Unlike the 2D and cube uploads, this one has no colour space argument, so a back end cannot
    // be told here how a volume texture is encoded.
    virtual void UploadTexture3D(TextureID texture, const uint8_t* srcData, int srcSize, int width, int height,
                                 int depth, unsigned format, int mipCount, unsigned uploadFlags) = 0;
    virtual void DeleteTexture(TextureID texture) = 0;
    // The default creates nothing and returns the 1 by 1 tile, which is not an error value, so the
    // caller has to know beforehand whether sparse textures are supported.
    virtual TileSize CreateSparseTexture(TextureID, int, int, unsigned, int, TextureColorSpace) { return TileSize(); }
    virtual void UploadSparseTextureTile(TextureID, int, int, int, const uint8_t*, int, int) {}

    // ---- slots 112-125: frames ----------------------------------------------------------------------
    virtual PresentMode GetPresentMode() = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void PresentFrame() = 0;
    // Ignores the channels and presents as usual. Overriding only one of the two PresentFrame
    // forms hides the other for calls made through the derived type.
    virtual void PresentFrame(ChannelAssigns*) { PresentFrame(); }
    // When this reports false, HandleInvalidState decides whether the frame goes on. Its default
    // answers true, so a back end that can lose its context has to override that method as well,
    // or the frame proceeds on an unusable context.
    virtual bool IsValidState() = 0;
    // Tries to recover a lost context; false means the frame is skipped.
    virtual bool HandleInvalidState() { return true; }
    virtual void ResetDynamicResources() {}
    virtual void FinishRendering() = 0;
    // The three fence defaults fit together: inserting yields 0 and waiting returns at once. Code
    // written for a threaded device therefore runs unchanged on one without fences, where 0 must
    // not be taken as a sign of failure.
    virtual uint32_t InsertCPUFence() { return 0; }
    virtual uint32_t GetNextCPUFence() { return 0; }
    virtual void WaitOnCPUFence(uint32_t) {}
    virtual void AcquireThreadOwnership() {}
    virtual void ReleaseThreadOwnership() {}

    // ---- slots 126-142: immediate mode, read-back, draw hooks ------------------------------------------
    virtual void ImmediateShape(float x, float y, float z, float scale, ImmediateShapeType shape);
    virtual void ImmediateVertex(float x, float y, float z) = 0;
    virtual void ImmediateNormal(float x, float y, float z) = 0;
    virtual void ImmediateColor(float r, float g, float b, float a) = 0;
    virtual void ImmediateTexCoordAll(float x, float y, float z) = 0;
    virtual void ImmediateTexCoord(int unit, float x, float y, float z) = 0;
    // Fixes the topology for the vertices that follow until ImmediateEnd, so a change of primitive
    // type needs a new Begin and End pair.
    virtual void ImmediateBegin(GfxPrimitiveType type) = 0;
    virtual void ImmediateEnd() = 0;
    // rgba32 comes without a size, so the caller must provide four bytes for each pixel: 1920 by
    // 1080 takes 8,294,400 bytes. The rectangle is given from its left and bottom edges, not from
    // the top.
    virtual bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) = 0;
    virtual bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                               int destY) = 0;
    virtual void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y,
                                       int width, int height) = 0;
    // Pure, while AfterDrawCall is optional: each back end has to deal with state before a draw,
    // but many need nothing after it.
    virtual void BeforeDrawCall(bool immediateMode) = 0;
    virtual void AfterDrawCall() {}
    virtual bool IsPositionRequiredForTexGen(int texStageIndex) const = 0;
    virtual bool IsNormalRequiredForTexGen(int texStageIndex) const = 0;
    virtual bool IsPositionRequiredForTexGen() const = 0;
    virtual bool IsNormalRequiredForTexGen() const = 0;

    // ---- slots 143-162: statistics, targets and natives ------------------------------------------------
    virtual void SetActiveContext(void*) {}
    virtual void ResetFrameStats() { m_Stats.ResetFrame(); }
    virtual void BeginFrameStats() { m_Stats.BeginFrameStats(); }
    virtual void EndFrameStats() { m_Stats.EndClientFrameStats(); }
    // There is a single m_SavedStats, so save and restore pairs cannot nest: a second save before
    // the restore replaces the first copy.
    virtual void SaveDrawStats();
    virtual void RestoreDrawStats();
    virtual void SynchronizeStats() {}
    // The size defaults belong together: SetCurrentTargetSize discards its arguments and both
    // getters answer 0. A back end that overrides the setter must override the getters too, and a
    // caller computing an aspect ratio has to be ready for a height of 0.
    virtual int GetCurrentTargetWidth() const { return 0; }
    virtual int GetCurrentTargetHeight() const { return 0; }
    virtual void SetCurrentTargetSize(int, int) {}
    virtual void SetCurrentWindowSize(int, int) {}
    virtual void ReloadResources() = 0;
    virtual RenderTextureFormat GetDefaultRTFormat() const { return 0; }
    virtual RenderTextureFormat GetDefaultHDRRTFormat() const { return 2; }
    virtual void* GetNativeGfxDevice() { return nullptr; }
    // Null is the normal answer of a back end that exposes no native object, so code handing this
    // or GetNativeGfxDevice to a plug-in has to check it.
    virtual void* GetNativeTexturePointer(TextureID) { return nullptr; }
    virtual intptr_t GetNativeTextureID(TextureID id);
    virtual void InsertCustomMarker(int marker);
    // Ids can be handed out even where compute is not supported. CreateComputeBuffer does nothing
    // by default, so holding an id does not prove that a buffer exists.
    virtual ComputeBufferID CreateComputeBufferID();
    virtual void FreeComputeBufferID(ComputeBufferID) {}

    // ---- slots 163-182: compute, null geometry, stereo and displays (none supported here) -------------
    virtual void SetComputeBufferData(ComputeBufferID, const void*, size_t) {}
    // The default leaves the destination untouched. A caller that may run without compute support
    // should clear its memory first, or it reads whatever was there.
    virtual void GetComputeBufferData(ComputeBufferID, void*, size_t) {}
    virtual void CopyComputeBufferCount(ComputeBufferID, ComputeBufferID, uint32_t) {}
    virtual void SetRandomWriteTargetTexture(int, TextureID) {}
    virtual void SetRandomWriteTargetBuffer(int, ComputeBufferID) {}
    virtual void ClearRandomWriteTargets() {}
    virtual ComputeProgramHandle CreateComputeProgram(const uint8_t*, size_t) { return ComputeProgramHandle(); }
    virtual void DestroyComputeProgram(ComputeProgramHandle&) {}
    // The default does not write the output handles, so the caller has to initialise the array
    // before passing it; otherwise the matching destroy call would receive indeterminate values.
    virtual void CreateComputeConstantBuffers(unsigned, const uint32_t*, ConstantBufferHandle*) {}
    virtual void DestroyComputeConstantBuffers(unsigned, ConstantBufferHandle*) {}
    virtual void CreateComputeBuffer(ComputeBufferID, size_t, size_t, uint32_t) {}
    virtual void DestroyComputeBuffer(ComputeBufferID) {}
    // Per buffer: its handle and the entries at its index of the three tables (size, offset, bind point).
    virtual void UpdateComputeConstantBuffers(unsigned, const ConstantBufferHandle*, uint32_t, size_t, const uint8_t*,
                                              const uint32_t*, const uint32_t*, const int*) {}
    // Textures with their bind points, samplers, buffers with their bind points, outputs (buffer, texture,
    // value), each group with its count.
    virtual void UpdateComputeResources(unsigned, const TextureID*, const int*, unsigned, const uint32_t*, unsigned,
                                        const ComputeBufferID*, const int*, unsigned, const ComputeBufferID*,
                                        const TextureID*, const uint32_t*) {}
    virtual void DispatchComputeProgram(ComputeProgramHandle, unsigned, unsigned, unsigned) {}
    virtual void DrawNullGeometry(GfxPrimitiveType, int, int) {}
    virtual void DrawNullGeometryIndirect(GfxPrimitiveType, ComputeBufferID, unsigned) {}
    virtual void SetStereoTarget(StereoscopicEye) {}
    // False says that the display was not switched on, which is the answer for each index unless a
    // back end overrides this. SetDisplayTarget behaves alike.
    virtual bool ActivateDisplay(unsigned) { return false; }
    virtual bool SetDisplayTarget(unsigned) { return false; }

    // ---- non-virtual services ----------------------------------------------------------------------
    void OnCreateVBO(VBO* vbo);
    // Call this while the buffer still exists. Freeing it first would leave the list with a link
    // to dead memory, which the next walk over the buffers would follow.
    void OnDeleteVBO(VBO* vbo);
    void RecreateAllVBOs();
    // The first half of recovering from a lost context: mark the listed buffers here, then rebuild
    // them with RecreateAllVBOs once the context works again.
    void MarkAllVBOsLost();
    int GetVBOCount() const;
    // Fills the built-in light values of light i (0-7) from the record and the current view matrix.
    void SetupVertexLightParams(int light, const GfxVertexLight& data);
    bool GetInvertProjectionMatrix() const { return m_InvertProjectionMatrix; }
    // Reloads textures (flag 4), shaders (2) and releases render textures (1), in that order.
    static void CommonReloadResources(unsigned flags);

    // Gives direct write access to the shared values. The device is not notified of a write, so a
    // back end has to read or compare them itself when it prepares a draw.
    BuiltinShaderParamValues& GetBuiltinParamValues() { return m_BuiltinParamValues; }
    const BuiltinShaderParamValues& GetBuiltinParamValues() const { return m_BuiltinParamValues; }
    const GfxFogParams& GetFogParams() const { return m_FogParams; }
    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    const GfxDeviceStats& GetFrameStats() const { return m_Stats; }
    const GfxDeviceStats& GetSavedStats() const { return m_SavedStats; }
    bool IsInsideFrame() const { return m_InsideFrame; }
    // BeginFrame and EndFrame are pure, so the base does not tie this flag to them. The back end
    // or the frame loop has to set it at both ends, or IsInsideFrame gives a wrong answer.
    void SetInsideFrame(bool inside) { m_InsideFrame = inside; }
    bool IsRecording() const { return m_IsRecording; }
    bool IsThreadable() const { return m_IsThreadable; }
    GfxDeviceRenderer GetRenderer() const { return m_Renderer; }
    bool UsesOpenGLTextureCoords() const { return m_UsesOpenGLTextureCoords; }
    bool UsesHalfTexelOffset() const { return m_UsesHalfTexelOffset; }
    int GetMaxBufferedFrames() const { return m_MaxBufferedFrames; }
    int GetFramebufferDepthFormat() const { return m_FramebufferDepthFormat; }
    RenderTexture* GetActiveRenderTexture() const { return m_ActiveRenderTexture; }
    // The copy of the last block given to SetMaterialProperties; applied and emptied by the next draw.
    MaterialPropertyBlock& GetMaterialProperties() { return m_MaterialProperties; }
    // Stores the bare pointer without taking ownership. Set another one, or null, before the
    // render texture is destroyed, or the getter returns a dangling pointer.
    void SetActiveRenderTexture(RenderTexture* rt) { m_ActiveRenderTexture = rt; }
    // Dereferences the entry without a check, so the stage must already have its table and must be
    // below kShaderTypeCount. Once SetBuiltinParamIndices has run for a stage, its entry cannot be
    // null.
    const BuiltinShaderParamIndices& GetBuiltinParamIndices(ShaderType stage) const { return *m_BuiltinParamIndices[stage]; }
    // Keeps the pointer, not a copy, so the table must live until another one is set for the
    // stage.
    void SetBuiltinParamIndices(ShaderType stage, const BuiltinShaderParamIndices* table)
    {
        // Null means that the stage has no table. The member table takes its place, so that
        // readers can dereference the entry without testing it.
        m_BuiltinParamIndices[stage] = table != nullptr ? table : &m_NullParamIndices;
    }

    // The last id handed out; starts at 0 in a process.
    static std::atomic<int> ms_TextureIDGenerator;
    // Static and atomic, like the texture counter: all devices in the process draw from one
    // sequence, and two threads asking at the same time cannot receive the same number.
    static std::atomic<int> ms_ComputeBufferIDGenerator;

protected:
    // The creation step: statistics reset, flags cleared, index tables unset, VBO list empty, id map ready.
    void OnCreate();
    // The deletion step: every listed VBO unlinked (not deleted).
    void OnDelete();

    BuiltinShaderParamValues m_BuiltinParamValues;
    GfxFogParams m_FogParams;
    GfxDeviceStats m_Stats;
    GfxDeviceStats m_SavedStats;
    bool m_InsideFrame;
    bool m_IsRecording;
    bool m_IsThreadable;
    RenderTexture* m_ActiveRenderTexture;
    const BuiltinShaderParamIndices* m_BuiltinParamIndices[kShaderTypeCount];
    BuiltinShaderParamIndices m_NullParamIndices;
    MaterialPropertyBlock m_MaterialProperties;
    bool m_InvertProjectionMatrix;
    GfxDeviceRenderer m_Renderer;
    bool m_UsesOpenGLTextureCoords;
    bool m_UsesHalfTexelOffset;
    int m_MaxBufferedFrames;
    int m_FramebufferDepthFormat;
    RenderSurfaceBase* m_BackBufferColor;
    RenderSurfaceBase* m_BackBufferDepth;
    VBOListNode m_VBOList; // list head; never an entry itself

private:
    // A member-by-member copy would be wrong: the copied index pointers could lead into the other
    // device's m_NullParamIndices, and the listed buffers would still be linked to the other
    // device's list head.
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;
};

// The base of the real back ends: adds the slots used when calls are prepared on one thread and run
// on another.
class GfxThreadableDevice : public GfxDevice
{
public:
    // Set in the body because a derived class cannot initialise a base member in its initialiser
    // list. The base constructor has finished by then, so this value is the one that stays.
    // IsThreadable lets code holding a GfxDevice check before it casts to this class.
    GfxThreadableDevice() { m_IsThreadable = true; }

    // Runs on the preparing side, where sub-programs and property sheets may be read. What a back
    // end implements is SetShadersThreadable, whose arguments contain neither, so the running side
    // does not have to touch material data that the other thread may be changing.
    void SetShadersMainThread(Tintforge::SubProgram* programs[kShaderTypeCount],
                              const Tintforge::PropertySheet* props) override;

    virtual void OnDeviceCreated(bool /*callingFromRenderThread*/) {}
    virtual bool IsCombineModeSupported(unsigned combiner) = 0;
    // The threadable form of SetTextureCombiners: the values arrive already worked out as
    // TexEnvData and colours instead of a property sheet to look them up in.
    virtual void SetTextureCombinersThreadable(TextureCombinersHandle combiners, const TexEnvData* texEnvData,
                                               const Vector4f* texColors) = 0;
    // Three parallel arrays indexed by ShaderType: for one stage, the program, its parameter
    // description and the raw parameter bytes belong together. The bytes come without a length, so
    // they can only be read with the description of the same stage.
    virtual void SetShadersThreadable(const ChannelAssigns* channels, GpuProgram* programs[kShaderTypeCount],
                                      const GpuProgramParameters* params[kShaderTypeCount],
                                      const uint8_t* paramsBuffer[kShaderTypeCount]) = 0;
    virtual void CreateShaderParameters(Tintforge::SubProgram*, FogMode) {}
};

// ---- Process-wide accessors -------------------------------------------------------------------------

GfxDevice& GetGfxDevice();
// May return null, which the reference from GetGfxDevice cannot express. Use this or IsGfxDevice
// during start-up and shutdown, when a device may not exist.
GfxDevice* GetUncheckedGfxDevice();
bool IsGfxDevice();
void SetGfxDevice(GfxDevice* device);
// Held apart from the device of GetGfxDevice, so the two can be different objects when calls are
// recorded by one and carried out by the other. Work that must reach the back end directly goes
// through this one.
GfxDevice& GetRealGfxDevice();
GfxDevice* GetUncheckedRealGfxDevice();
void SetRealGfxDevice(GfxDevice* device);
// Takes no argument, so it concerns the calling thread: call it on the thread that is to use the
// real device, not on the one that created it. IsRealGfxDeviceThreadOwner is the matching test.
void SetRealGfxDeviceThreadOwnership();
bool IsRealGfxDeviceThreadOwner();
void DestroyRealGfxDevice();
void SetGfxThreadingMode(GfxThreadingMode mode);
GfxThreadingMode GetGfxThreadingMode();
extern int g_ForcedGfxThreadingMode;

// An OpenGL-convention projection in the device's convention.
Matrix4x4f CalculateDeviceProjectionMatrix(const Matrix4x4f& m, bool usesOpenGLTextureCoords, bool invertY);
void ApplyTexEnvData(unsigned unit, unsigned samplerUnit, const TexEnvData& data);

// The native plug-in render hook InsertCustomMarker passes markers to (before the rendering plug-ins);
// none by default.
typedef void (*GfxCustomMarkerCallback)(int marker);
void SetGfxCustomMarkerCallback(GfxCustomMarkerCallback callback);
// What CommonReloadResources reaches in the texture and shader subsystems, once they register.
struct GfxReloadResourceCallbacks
{
    // The CommonReloadResources flags combine as bits. A value of 6 asks for reloadAllTextures (4)
    // and then reloadAllShaders (2) and leaves the render textures alone; 7 asks for all three.
    // Each pointer is null until its subsystem registers, so test it before calling.
    void (*reloadAllTextures)(bool, bool, bool) = nullptr;
    void (*reloadAllShaders)() = nullptr;
    void (*releaseAllRenderTextures)() = nullptr;
};
// Takes the whole set at once: passing a fresh structure with one entry filled would clear the
// other two. Copy the current set, change one entry and pass the copy back.
void SetGfxReloadResourceCallbacks(const GfxReloadResourceCallbacks& callbacks);
// The current set, so a subsystem can fill its own entry and keep the others'.
const GfxReloadResourceCallbacks& GetGfxReloadResourceCallbacks();

// Native rendering plug-ins: each has a render-event callback. None registers in this build, so the
// list is empty unless a test adds one.
typedef void (*RenderingPluginEvent)(int eventID);
void AddRenderingPlugin(RenderingPluginEvent onRenderEvent);
// Plug-ins are identified by their function pointer, so pass the same one that was given to
// AddRenderingPlugin, and do so before the plug-in's code is unloaded.
void RemoveRenderingPlugin(RenderingPluginEvent onRenderEvent);
// With a device: every plug-in's callback with the event, each between the device's
// BeforePluginRender and AfterPluginRender. Nothing without a device.
void PluginsRenderMarker(int eventID);
