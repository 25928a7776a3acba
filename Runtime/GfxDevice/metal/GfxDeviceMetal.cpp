// GfxDeviceMetal: creation, capabilities, recorded state, matrices, fixed-function values, textures,
// surfaces and frames.
//
// Sections: creation and capabilities; invalidation and state objects; matrices; fixed function, lights
// and fog; viewport and scissor; textures and programs; buffers; surfaces; uploads; frames.
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Platform/iOS/DeviceProfile.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/TexEnvData.h"
#include "Runtime/GfxDevice/TextureBinding.h"
#include "Runtime/GfxDevice/metal/BuffersMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Runtime/GfxDevice/metal/RenderSurfacesMetal.h"
#include "Runtime/GfxDevice/metal/FixedFunctionMetal.h"
#include "Runtime/GfxDevice/metal/VertexDeclarationsMetal.h"
#include "Runtime/GfxDevice/opengles/ContextServicesGLES.h"
#include "Runtime/Interfaces/ITextureConverter.h"
#include "Runtime/Modules/VeltoHost.h"
#include "Runtime/Utilities/LogAssert.h"

// ---- Creation and capabilities ----------------------------------------------------------------------------

bool MetalStateLess::operator()(const GfxBlendState& a, const GfxBlendState& b) const
{
    // The first differing field decides. Descriptions that agree in these nine fields are one map
    // key and share one device state, so a field added here must go into both lists at the same
    // place; one left out would let different states be taken for equal.
    return std::tie(a.srcBlend, a.dstBlend, a.srcBlendAlpha, a.dstBlendAlpha, a.blendOp, a.blendOpAlpha,
                    a.renderTargetWriteMask, a.alphaTest, a.alphaToMask) <
           std::tie(b.srcBlend, b.dstBlend, b.srcBlendAlpha, b.dstBlendAlpha, b.blendOp, b.blendOpAlpha,
                    b.renderTargetWriteMask, b.alphaTest, b.alphaToMask);
}

bool MetalStateLess::operator()(const GfxDepthState& a, const GfxDepthState& b) const
{
    return std::tie(a.depthWrite, a.depthFunc) < std::tie(b.depthWrite, b.depthFunc);
}

bool MetalStateLess::operator()(const GfxStencilState& a, const GfxStencilState& b) const
{
    // Front and back faces are compared separately, so a state that differs on one face alone gets
    // its own entry. The reference value is not compared; SetStencilState receives it as an
    // argument.
    return std::tie(a.stencilEnable, a.readMask, a.writeMask, a.stencilFuncFront, a.stencilPassOpFront,
                    a.stencilFailOpFront, a.stencilZFailOpFront, a.stencilFuncBack, a.stencilPassOpBack,
                    a.stencilFailOpBack, a.stencilZFailOpBack) <
           std::tie(b.stencilEnable, b.readMask, b.writeMask, b.stencilFuncFront, b.stencilPassOpFront,
                    b.stencilFailOpFront, b.stencilZFailOpFront, b.stencilFuncBack, b.stencilPassOpBack,
                    b.stencilFailOpBack, b.stencilZFailOpBack);
}

bool MetalStateLess::operator()(const GfxRasterState& a, const GfxRasterState& b) const
{
    // The bias values are part of the key, so each new pair of biases adds an entry to the raster
    // map.
    return std::tie(a.cullMode, a.depthBias, a.slopeScaledDepthBias) <
           std::tie(b.cullMode, b.depthBias, b.slopeScaledDepthBias);
}

// Has to run before code that reads the limits: UploadTexture2D, for one, takes maxTextureSize
// from here to decide which mip levels to drop. A null device is accepted and gives an empty
// renderer name.
void InitMetalGraphicsCaps(MTLDevice* device)
{
    printf_console("Initializing Metal device caps\n");
    GraphicsCaps& caps = gGraphicsCaps;
    caps.rendererString = device != nullptr ? device->name() : std::string();
    caps.vendorString = "Apple";
    caps.driverVersionString = caps.fixedVersionString = caps.driverLibraryString = "Metal";
    caps.vendorID = caps.rendererID = 0;
    caps.shaderCaps = 30;
    caps.videoMemoryMB = 128.0f;
    caps.metalMarker = 1;
    // Matches the eight light slots of the generated vertex programs and of DisableLights and
    // SetLight.
    caps.maxLights = 8;
    caps.maxAnisoLevel = 16;
    caps.maxTexImageUnits = caps.maxTexCoords = caps.maxTexUnits = 16;
    caps.maxTextureSize = caps.maxCubeMapSize = caps.maxRenderTextureSize = 4096;
    caps.maxMRTs = 4;
    caps.hasAnisoFilter = caps.hasMipLevelBias = caps.hasMipMaxLevel = true;
    caps.hasMultiSample = true;
    caps.hasBlendSrcDstColor = caps.hasSeparateAlphaBlend = caps.hasBlendSub = caps.hasBlendMinMax = true;
    caps.metalMipFlag = false;
    caps.hasRenderTextureMips = true;
    caps.supportsTextureFormat[9] = false;
    // BGRA32, the four PVRTC formats, the four EAC formats and the three ETC2 formats.
    for (int f : {14, 30, 31, 32, 33, 41, 42, 43, 44, 45, 46, 47})
        caps.supportsTextureFormat[f] = true;
    // Sets formats 0 to 6, 8 and 11 to 19 and leaves the entries of the others as they were. The
    // loop bound keeps the index inside the table if the enumeration is shorter.
    for (int f = 0; f < kRTFormatCount; ++f)
        if (f <= 6 || f == 8 || (f >= 11 && f <= 19))
            caps.supportsRenderTextureFormat[f] = true;
    caps.has3DTexture = true;
    caps.npot = caps.npotRT = 2;
    caps.hasSRGBReadWrite = true;
    caps.clearIgnoresViewport = false;
    caps.hasRenderToTexture = caps.hasRenderToCubemap = true;
    caps.hasPackedDepthStencil = caps.hasRenderTargetStencil = true;
    caps.hasNativeDepthTexture = caps.hasStencilInDepthTexture = caps.hasNativeShadowMap = true;
    caps.forwardShadowFlag = false;
    caps.clearOnRenderTargetStart = true;
    caps.hasTwoSidedStencil = true;
    caps.forwardLoopFlag = false;
    caps.hasVertexHalfFloat = true;
    caps.needsToSwizzleVertexColors = false;
    caps.shadowKeywordFlag = false;
    caps.shadowMapBilinearUnusable = false;
}

namespace
{
// Whether a dotted system version is at least major.minor ("8.1", "8.1.2", "9").
bool VersionAtLeast(const std::string& version, long major, long minor)
{
    // Compares numbers, not text, so "10.0" ranks above "8.1". For "8.1.2" the first strtol stops
    // at the dot and the second reads 1. "9" has no dot and counts as 9.0, and an empty string
    // counts as 0.0.
    char* end = nullptr;
    const long a = std::strtol(version.c_str(), &end, 10);
    const long b = *end == '.' ? std::strtol(end + 1, nullptr, 10) : 0;
    return a != major ? a > major : b >= minor;
}
} // namespace

// The host sets up the main screen before it is asked for its device. Without a device the
// function returns null and leaves the capabilities untouched; with one, they are filled before
// the constructor runs.
GfxDevice* CreateMetalGfxDevice()
{
    int width = 0, height = 0;
    GetVeltoHost().InitMainScreenRendering(&width, &height);
    printf_console("Init: screen size %ix%i\n", width, height);
    MTLDevice* device = GetVeltoHost().GetMetalDevice();
    if (device == nullptr)
        return nullptr;
    InitMetalGraphicsCaps(device);
    // Plain new: the engine destroys every device with delete (DestroyRealGfxDevice).
    return new GfxDeviceMetal(device);
}

// Just records the creator; no device is made until the engine calls it.
void RegisterMetalGfxDevice()
{
    SetGfxDeviceCreator(kGfxRendererMetal, &CreateMetalGfxDevice);
}

GfxDeviceMetal* GfxDeviceMetal::GetActive()
{
    // The renderer is checked before the cast, since the active device may belong to another back
    // end, for which the cast would be invalid.
    GfxDevice* device = GetUncheckedRealGfxDevice();
    return device != nullptr && device->GetRenderer() == kGfxRendererMetal ? static_cast<GfxDeviceMetal*>(device)
                                                                          : nullptr;
}

GfxDeviceMetal::GfxDeviceMetal(MTLDevice* device)
    : m_Device(device), m_VertexDecls(std::make_unique<VertexDeclarationsMetal>()),
      m_FFPrograms(std::make_unique<FixedFunctionProgramsMetal>())
{
    // The device object keeps its own reference for its whole life; the destructor gives it back.
    m_Device->retain();
    m_IOS81OrNewer = VersionAtLeast(ios::GetCurrentDeviceProfile().systemVersion, 8, 1);
    InitMetalSupport();
    metal::SetRetained(metal::g_Device, device);
    // Points the context at a member of this object. The destructor must clear it again, or later
    // writes would go through a dangling pointer.
    metal::g_ConstantBuffers = &m_ConstantBuffers;
    RegisterMetalGpuProgramFactory();
    m_WorldMatrix.SetIdentity();
    m_ProjectionMatrix.SetIdentity();
    m_ModelViewMatrix.SetIdentity();

    // The back-buffer surfaces are globals that outlive the device. The backBuffer mark is what
    // stops DestroyRenderSurface from destroying them.
    for (RenderSurfaceMetal* s : {&metal::g_BackBufferColorSurface, &metal::g_BackBufferDepthSurface})
    {
        s->samples = 1;
        s->backBuffer = true;
    }
    metal::g_BackBufferColorSurface.colorSurface = true;
    metal::g_BackBufferDepthSurface.colorSurface = false;
    SetBackBufferColorSurface(&metal::g_BackBufferColorSurface);
    SetBackBufferDepthSurface(&metal::g_BackBufferDepthSurface);

    // The buffer layer's frame numbers start over with the device.
    metal::buffer::g_CurFrame = metal::buffer::g_SafeFrame = 0;
    m_ConstantBuffers.NewFrame(0);
    OnCreate();
    m_Renderer = kGfxRendererMetal;
    m_UsesOpenGLTextureCoords = false;
    m_UsesHalfTexelOffset = false;
    m_IsThreadable = true;
    m_MaxBufferedFrames = -1;
    m_FramebufferDepthFormat = 2;
    // Puts the recorded state into its unset form, so the first setter calls are not mistaken for
    // repeats.
    InvalidateState();
    ResetFrameStats();

    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // A single float4 of ones, 16 bytes long.
    m_DummyVertexBuffer = metal::CreateBuffer(ones, sizeof(ones));
    m_FogBuffer = metal::CreateBuffer(nullptr, 0x8000);
    if (m_FogBuffer != nullptr)
        m_FogBuffer->setLabel("FogConstantBuffer");
}

GfxDeviceMetal::~GfxDeviceMetal()
{
    // Encoding into the current target is ended first, before the buffers, states and textures it
    // may use are let go.
    metal::FinishCurrentRenderTarget();
    m_DynamicVBO.reset();
    MetalVBO::CleanupSharedBuffers();
    m_VertexDecls->Clear();
    for (auto& entry : m_PipelineCache)
        if (entry.second != nullptr)
            entry.second->release();
    for (auto& entry : m_DepthStencilCache)
        if (entry.second != nullptr)
            entry.second->release();
    m_ConstantBuffers.Clear();
    m_Textures.ClearTextureResources();
    if (m_TextureCombiners != nullptr)
        VELTO_DELETE(m_TextureCombiners, kMemGfxDevice);
    metal::SetRetained<MTLBuffer>(m_FogBuffer, nullptr);
    metal::SetRetained<MTLBuffer>(m_DummyVertexBuffer, nullptr);
    metal::ResetRenderTargets();
    // Clears the pointer only while it still names this device's ring, so one installed by someone
    // else survives.
    if (metal::g_ConstantBuffers == &m_ConstantBuffers)
        metal::g_ConstantBuffers = nullptr;
    m_Device->release();
}

// ---- Invalidation and state objects ---------------------------------------------------------------------

void GfxDeviceMetal::InvalidateState()
{
    // Makes the device forget what it believes is bound. A new Metal render encoder starts without
    // bindings, so recorded values that survived a target switch would make the setters skip calls
    // that are needed. Matrices, viewport, scissor and the built-in parameter values are not
    // touched.
    m_ImmediateVertices.clear();
    m_ImmediateCurrent = ImmediateVertexMetal{};
    m_ImmediateHasColor = false;
    m_CurrentBlendState = nullptr;
    m_CurrentRasterState = nullptr;
    m_CurrentDepthState = nullptr;
    m_CurrentStencilState = nullptr;
    m_RasterDirty = m_DepthStencilDirty = true;
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        m_ActivePrograms[stage] = nullptr;
        m_ActiveParams[stage] = nullptr;
        m_UserPrograms[stage] = nullptr;
        // An id of -1 differs from a real texture's id, so the next SetTexture for the slot gets
        // past its equality test.
        for (TextureID& id : m_BoundTextures[stage])
            id = TextureID(-1);
    }
    for (int i = 0; i < 4; ++i)
    {
        m_StreamBuffers[i] = nullptr;
        m_StreamOffsets[i] = -1;
    }
    m_CurrentPipeline = nullptr;
    // With -1 recorded, even a null state with reference 0 counts as a change in SetStencilState.
    m_StencilRef = -1;
    // The fixed-function units are dropped as well, so texture combiners have to be set again
    // after a target change or a present.
    m_FF.textureUnitCount = 0;
    for (TextureUnitFFStateMetal& unit : m_FF.units)
        unit.Invalidate();
    m_FF.texGenPositionMask = m_FF.texGenNormalMask = 0;
}

void GfxDeviceMetal::Clear(unsigned clearFlags, const float color[4], float depth, int stencil)
{
    metal::ClearRenderTarget(clearFlags, color, depth, stencil);
}

void GfxDeviceMetal::SetInvertProjectionMatrix(bool invert)
{
    if (invert == m_InvertProjectionMatrix)
        return;
    GfxDevice::SetInvertProjectionMatrix(invert);
    m_MatrixDirty |= 4;
    // Flipping the projection mirrors the image vertically, which reverses the winding of
    // triangles, so culling and the front and back stencil sides must be worked out again.
    m_RasterDirty = m_DepthStencilDirty = true;
}

namespace
{
template <class Map, class Source>
auto* FindOrAddState(Map& map, const Source& source)
{
    // Equal descriptions get the same pointer back, and that lets the setters below detect repeats
    // by comparing pointers. The pointer leads into the map, so the map must keep its entries in
    // place while it grows and must not erase one that is still set.
    auto it = map.find(source);
    if (it == map.end())
    {
        typename Map::mapped_type value;
        value.sourceState = source;
        it = map.emplace(source, value).first;
    }
    return &it->second;
}
} // namespace

DeviceBlendState* GfxDeviceMetal::CreateBlendState(const GfxBlendState& state)
{
    return FindOrAddState(m_BlendStates, state);
}

DeviceDepthState* GfxDeviceMetal::CreateDepthState(const GfxDepthState& state)
{
    return FindOrAddState(m_DepthStates, state);
}

DeviceStencilState* GfxDeviceMetal::CreateStencilState(const GfxStencilState& state)
{
    return FindOrAddState(m_StencilStates, state);
}

DeviceRasterState* GfxDeviceMetal::CreateRasterState(const GfxRasterState& state)
{
    return FindOrAddState(m_RasterStates, state);
}

void GfxDeviceMetal::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    // There is no early return here: the same blend state may come with a new alpha reference,
    // which has to reach the parameter values. The reference fills all four components; the
    // generated fragment program reads its alpha.
    m_CurrentBlendState = state;
    m_BuiltinParamValues.SetVectorParam(kShaderVecFFAlphaTestRef, Vector4f(alphaRef, alphaRef, alphaRef, alphaRef));
}

void GfxDeviceMetal::SetRasterState(const DeviceRasterState* state)
{
    // Materials often repeat a state, and skipping the repeat saves rebuilding the raster
    // settings.
    if (state == m_CurrentRasterState)
        return;
    m_CurrentRasterState = state;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetDepthState(const DeviceDepthState* state)
{
    if (state == m_CurrentDepthState)
        return;
    m_CurrentDepthState = state;
    m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    // Both parts are compared, because the same state object with another reference still has to
    // be applied.
    if (state == m_CurrentStencilState && stencilRef == m_StencilRef)
        return;
    m_CurrentStencilState = state;
    m_StencilRef = stencilRef;
    m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetUserBackfaceMode(bool enable)
{
    if (enable == m_UserBackface)
        return;
    m_UserBackface = enable;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetWireframe(bool wire)
{
    if (wire == m_Wireframe)
        return;
    m_Wireframe = wire;
    m_RasterDirty = true;
}

// ---- Matrices -------------------------------------------------------------------------------------------

void GfxDeviceMetal::SetWorldMatrix(const float matrix[16])
{
    std::memcpy(m_WorldMatrix.GetPtr(), matrix, sizeof(float) * 16);
    // Bit 1 marks a changed world matrix, bit 2 a changed view and bit 4 a changed projection.
    // GetMatrix clears the first two.
    m_MatrixDirty |= 1;
}

void GfxDeviceMetal::SetViewMatrix(const float matrix[16])
{
    Matrix4x4f view;
    std::memcpy(view.GetPtr(), matrix, sizeof(float) * 16);
    m_BuiltinParamValues.SetMatrixParam(kShaderMatView, view);
    // The product uses the device projection held at this moment, so set the projection before the
    // view if the combined matrix is to include it.
    m_BuiltinParamValues.SetMatrixParam(kShaderMatViewProj,
                                        m_BuiltinParamValues.GetMatrixParam(kShaderMatProj) * view);
    // A new view resets the world matrix. The world matrix therefore has to be set after the view,
    // or it is lost.
    m_WorldMatrix.SetIdentity();
    m_MatrixDirty |= 3;
}

void GfxDeviceMetal::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    // The matrix is kept twice: as the caller gave it, and converted to the device's clip space
    // and current flip for the shaders. GetDeviceProjectionMatrix returns the converted one.
    m_ProjectionMatrix = matrix;
    m_BuiltinParamValues.SetMatrixParam(
        kShaderMatProj, CalculateDeviceProjectionMatrix(matrix, m_UsesOpenGLTextureCoords, m_InvertProjectionMatrix));
    m_MatrixDirty |= 4;
}

void GfxDeviceMetal::GetMatrix(float outMatrix[16]) const
{
    // The product is worked out when first asked for, not on each change of world or view. With
    // the mask at 7 it is computed once and the mask becomes 4, so the projection's mark stays for
    // whoever handles it.
    if (m_MatrixDirty & 3)
    {
        m_ModelViewMatrix = m_BuiltinParamValues.GetMatrixParam(kShaderMatView) * m_WorldMatrix;
        m_MatrixDirty &= ~3;
    }
    std::memcpy(outMatrix, m_ModelViewMatrix.GetPtr(), sizeof(float) * 16);
}

const float* GfxDeviceMetal::GetViewMatrix() const
{
    // Points into the parameter values, so what it shows changes with the next SetViewMatrix; copy
    // it to keep it.
    return m_BuiltinParamValues.GetMatrixParam(kShaderMatView).GetPtr();
}

const float* GfxDeviceMetal::GetDeviceProjectionMatrix() const
{
    return m_BuiltinParamValues.GetMatrixParam(kShaderMatProj).GetPtr();
}

// ---- Fixed function, lights and fog -------------------------------------------------------------------------

void GfxDeviceMetal::SetNormalizationBackface(NormalizationMode mode, bool backface)
{
    m_NormalizationMode = mode;
    // The mode is just recorded, whereas a changed backface setting also affects culling and so
    // marks the raster state.
    if (backface != m_NormalizationBackface)
    {
        m_NormalizationBackface = backface;
        m_RasterDirty = true;
    }
}

void GfxDeviceMetal::SetFFLighting(bool on, bool separateSpecular, ColorMaterialMode colorMaterial)
{
    // These values are only recorded here; no program is chosen by this call.
    m_FF.lightingEnabled = on;
    m_FF.separateSpecular = separateSpecular;
    m_FF.colorMaterial = colorMaterial;
}

void GfxDeviceMetal::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                 const float emissive[4], float shininess)
{
    m_BuiltinParamValues.SetVectorParam(kShaderVecFFMatAmbient, Vector4f(ambient[0], ambient[1], ambient[2], ambient[3]));
    m_BuiltinParamValues.SetVectorParam(kShaderVecFFMatDiffuse, Vector4f(diffuse[0], diffuse[1], diffuse[2], diffuse[3]));
    m_BuiltinParamValues.SetVectorParam(kShaderVecFFMatSpecular,
                                        Vector4f(specular[0], specular[1], specular[2], specular[3]));
    m_BuiltinParamValues.SetVectorParam(kShaderVecFFMatEmission,
                                        Vector4f(emissive[0], emissive[1], emissive[2], emissive[3]));
    // The material's shininess is a 0-1 fraction of the largest exponent.
    m_FF.shininess = std::clamp(shininess, 0.0f, 1.0f) * 128.0f;
    m_BuiltinParamValues.SetVectorParam(kShaderVecFFMatShininess,
                                        Vector4f(m_FF.shininess, m_FF.shininess, m_FF.shininess, m_FF.shininess));
}

void GfxDeviceMetal::SetColor(const float color[4])
{
    m_BuiltinParamValues.SetVectorParam(kShaderVecFFColor, Vector4f(color[0], color[1], color[2], color[3]));
}

void GfxDeviceMetal::DisableLights(int startLight)
{
    // Values outside the range are pulled in: a negative start turns all eight lights off, and 8
    // or more turns none off.
    startLight = std::clamp(startLight, 0, 8);
    for (int i = startLight; i < 8; ++i)
    {
        m_FF.lightEnabled[i] = false;
        m_BuiltinParamValues.SetVectorParam(kShaderVecLightColor0 + i, Vector4f(0, 0, 0, 0));
        m_BuiltinParamValues.SetVectorParam(kShaderVecLightPosition0 + i, Vector4f(0, 0, 1, 0));
        m_BuiltinParamValues.SetVectorParam(kShaderVecSpotDirection0 + i, Vector4f(0, 0, 1, 0));
        // Neutral for the generated lighting: the spot term (rho + 1) * 1 clamps to 1, and the
        // distance term is 1 / (1 + 0) = 1. With the black colour above, a disabled slot that is
        // still evaluated adds nothing.
        m_BuiltinParamValues.SetVectorParam(kShaderVecLightAtten0 + i, Vector4f(-1, 1, 0, 0));
    }
    // The count can only fall here: with five lights set, a start of 2 leaves 2, while a start of
    // 7 leaves 5.
    m_FF.lightCount = std::min(m_FF.lightCount, startLight);
}

void GfxDeviceMetal::SetLight(int light, const GfxVertexLight& data)
{
    if (light < 0 || light >= 8)
        return;
    SetupVertexLightParams(light, data);
    m_FF.lightEnabled[light] = true;
    // The count is the highest light set plus one. Setting light 3 alone gives 4, so slots 0 to 2
    // are counted too and contribute whatever they last held; DisableLights(0) beforehand makes
    // them black.
    m_FF.lightCount = std::max(m_FF.lightCount, light + 1);
}

void GfxDeviceMetal::SetAmbient(const float ambient[4])
{
    m_BuiltinParamValues.SetVectorParam(kShaderVecLightModelAmbient,
                                        Vector4f(ambient[0], ambient[1], ambient[2], ambient[3]));
}

// ---- Viewport and scissor ---------------------------------------------------------------------------------

void GfxDeviceMetal::SetViewport(int x, int y, int width, int height)
{
    const int rect[4] = {x, y, width, height};
    // The copy serves GetViewport, so reading the viewport back does not depend on the current
    // target.
    std::memcpy(m_Viewport, rect, sizeof(rect));
    metal::SetActiveViewport(rect);
}

void GfxDeviceMetal::GetViewport(int outValues[4]) const
{
    std::memcpy(outValues, m_Viewport, sizeof(m_Viewport));
}

void GfxDeviceMetal::SetScissorRect(int x, int y, int width, int height)
{
    const int rect[4] = {x, y, width, height};
    std::memcpy(m_ScissorRect, rect, sizeof(rect));
    m_ScissorEnabled = true;
    metal::SetActiveScissor(rect);
}

void GfxDeviceMetal::DisableScissor()
{
    // The rectangle itself is kept, so GetScissorRect still returns the last one set while the
    // scissor is off.
    m_ScissorEnabled = false;
    metal::DisableScissor();
}

void GfxDeviceMetal::GetScissorRect(int outValues[4]) const
{
    std::memcpy(outValues, m_ScissorRect, sizeof(m_ScissorRect));
}

// ---- Textures and programs -----------------------------------------------------------------------------------

TextureCombinersHandle GfxDeviceMetal::CreateTextureCombiners(int count, const Tintforge::TextureBinding* bindings,
                                                              const Tintforge::PropertySheet* props, bool, bool)
{
    // Rejects a count the unit table cannot hold, and answers with an empty handle, which
    // SetTextureCombiners ignores.
    if (count < 0 || count > kMaxTextureUnits)
        return TextureCombinersHandle();
    return TextureCombinersHandle(TextureCombinersMetal::Create(count, bindings, props));
}

void GfxDeviceMetal::DeleteTextureCombiners(TextureCombinersHandle& combiners)
{
    TextureCombinersMetal* record = static_cast<TextureCombinersMetal*>(combiners.object);
    if (record != nullptr)
        VELTO_DELETE(record, kMemGfxDevice);
    // The handle is emptied so that the caller does not keep a pointer to the deleted record.
    combiners.Reset();
}

// Looks up the textures and colours in the property sheet here and passes on plain arrays.
// SetTextureCombinersThreadable then needs no property sheet and can be called with values that
// were prepared earlier.
void GfxDeviceMetal::SetTextureCombiners(TextureCombinersHandle combiners, const Tintforge::PropertySheet* props)
{
    const TextureCombinersMetal* record = static_cast<const TextureCombinersMetal*>(combiners.object);
    if (record == nullptr)
        return;
    const int count = std::clamp(record->count, 0, kMaxTextureUnits);
    TexEnvData envs[kMaxTextureUnits];
    Vector4f colors[kMaxTextureUnits];
    for (int i = 0; i < count; ++i)
    {
        const Tintforge::TextureBinding& binding = record->bindings[i];
        Tintforge::shaderprops::PropertyLocation location;
        const Tintforge::TexEnv* env = Tintforge::GetTexEnv(props, binding.texturePropertyName, location);
        if (env != nullptr)
            env->PrepareData(binding.firstValue, binding.matrixPropertyName, props, envs[i]);
        else
        {
            // Stands in when the property sheet has no such texture. The whole struct is cleared
            // first, so no field is left undefined.
            std::memset(static_cast<void*>(&envs[i]), 0, sizeof(TexEnvData));
            envs[i].bits = uint16_t(kTexDim2D | 0x100);
            // The clearing above left a zero matrix, which would send each coordinate to the same
            // point; the identity passes them through.
            std::memcpy(envs[i].matrix, kIdentityMatrixData, sizeof(envs[i].matrix));
        }
        const Tintforge::VectorVal& c = binding.constantColor;
        // A named property wins if the sheet has it. Otherwise the four literal values stored in
        // the binding are used.
        const Vector4f* v = c.name.IsValid() ? Tintforge::shaderprops::GetVector(props, c.name, location) : nullptr;
        colors[i] = v != nullptr ? *v : Vector4f(c.val[0].val, c.val[1].val, c.val[2].val, c.val[3].val);
    }
    SetTextureCombinersThreadable(combiners, envs, colors);
}

void GfxDeviceMetal::SetTextureCombinersThreadable(TextureCombinersHandle combiners, const TexEnvData* texEnvData,
                                                   const Vector4f* texColors)
{
    const TextureCombinersMetal* record = static_cast<const TextureCombinersMetal*>(combiners.object);
    if (record == nullptr)
        return;
    // The unit table holds 8 units; a record asking for more keeps the first 8.
    const int count = std::clamp(record->count, 0, kMaxTextureUnits);
    for (int i = 0; i < count; ++i)
    {
        // Either array may be null, in which case the unit keeps the values it had. The combiner
        // words come from the record in both cases.
        if (texEnvData != nullptr)
            ApplyTexEnvData(unsigned(i), unsigned(i), texEnvData[i]);
        TextureUnitFFStateMetal& unit = m_FF.units[i];
        if (texColors != nullptr)
            std::memcpy(unit.m_EnvColor, &texColors[i], sizeof(unit.m_EnvColor));
        if (record->bindings != nullptr)
        {
            unit.m_ColorCombiner = record->bindings[i].colorCombiner;
            unit.m_AlphaCombiner = record->bindings[i].alphaCombiner;
        }
    }
    // Units past the count must not go on asking for generated coordinates. With a count of 3,
    // bits 3 to 7 of both masks are cleared, so IsPositionRequiredForTexGen and
    // IsNormalRequiredForTexGen answer false for them.
    for (int i = count; i < kMaxTextureUnits; ++i)
    {
        m_FF.texGenPositionMask &= ~(1u << i);
        m_FF.texGenNormalMask &= ~(1u << i);
    }
    m_FF.textureUnitCount = count;
}

void GfxDeviceMetal::SetTexture(ShaderType shaderType, int unit, int samplerUnit, TextureID texture, TextureDimension,
                                float bias)
{
    if (shaderType < 0 || shaderType >= kShaderTypeCount || unit < 0 || unit >= 32)
        return;
    if (m_BoundTextures[shaderType][unit] == texture)
        return;
    // The slot is recorded only when the bind succeeded. After a failure the old id stays, so the
    // next call with this texture tries again and is not skipped as a repeat.
    if (m_Textures.SetTexture(shaderType, unit, samplerUnit, texture, bias))
        m_BoundTextures[shaderType][unit] = texture;
}

void GfxDeviceMetal::SetTextureParams(TextureID texture, TextureDimension texDim, TextureFilterMode filter,
                                      TextureWrapMode wrap, int anisoLevel, bool hasMipMap, TextureColorSpace colorSpace)
{
    TexturesMetal::SetTextureParams(texture, texDim, filter, wrap, anisoLevel, hasMipMap, colorSpace);
}

void GfxDeviceMetal::SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity,
                                         const float matrix[16])
{
    if (unit < 0 || unit >= kMaxTextureUnits)
        return;
    TextureUnitFFStateMetal& u = m_FF.units[unit];
    u.m_Dimension = uint8_t(dim);
    // SetTexGen has to run before the masks are updated below, since they are read from the needs
    // it leaves in the unit.
    u.SetTexGen(texGen);
    u.m_IdentityMatrix = identity ? 1 : 0;
    std::memcpy(u.m_Matrix.GetPtr(), matrix, sizeof(float) * 16);
    // A 2D lookup whose matrix has a perspective row divides by it; cube and volume lookups do not.
    u.m_Projected = dim == kTexDim2D && matrix[15] != 1.0f ? 1 : 0;
    const uint32_t bit = 1u << unit;
    // The masks repeat the units' flags as one bit each, so callers can test a unit, or all of
    // them at once, without walking the table.
    m_FF.texGenPositionMask = u.m_TexGenNeedsPosition ? (m_FF.texGenPositionMask | bit) : (m_FF.texGenPositionMask & ~bit);
    m_FF.texGenNormalMask = u.m_TexGenNeedsNormal ? (m_FF.texGenNormalMask | bit) : (m_FF.texGenNormalMask & ~bit);
}

bool GfxDeviceMetal::IsPositionRequiredForTexGen(int unit) const
{
    // The range test also protects the shift, which is undefined for a negative count or one of 32
    // and more.
    return unit >= 0 && unit < kMaxTextureUnits && (m_FF.texGenPositionMask & (1u << unit)) != 0;
}

bool GfxDeviceMetal::IsNormalRequiredForTexGen(int unit) const
{
    return unit >= 0 && unit < kMaxTextureUnits && (m_FF.texGenNormalMask & (1u << unit)) != 0;
}

void GfxDeviceMetal::SetTextureName(TextureID texture, const char* name)
{
    // An id without a native texture is ignored, and a null name becomes an empty label.
    if (MTLTexture* native = TexturesMetal::GetNativeTexture(texture))
        native->setLabel(name != nullptr ? name : "");
}

bool GfxDeviceMetal::IsShaderActive(ShaderType type) const
{
    // Looks at the programs the user set, not at m_ActivePrograms, so it can answer false while
    // some other program is active.
    return type >= 0 && type < kShaderTypeCount && m_UserPrograms[type] != nullptr;
}

void GfxDeviceMetal::DestroySubProgram(Tintforge::SubProgram*)
{
    // Sub-programs are owned and destroyed by the shader system.
}

void* GfxDeviceMetal::GetNativeTexturePointer(TextureID texture)
{
    return TexturesMetal::GetNativeTexture(texture);
}

void GfxDeviceMetal::RegisterNativeTexture(TextureID id, MTLTexture* native)
{
    TexturesMetal::AddCreatedTexture(id, native);
}

void GfxDeviceMetal::UnregisterNativeTexture(TextureID id)
{
    TexturesMetal::RemoveCreatedTexture(id);
}

TextureID GfxDeviceMetal::CreateExternalTextureFromNative(intptr_t nativeTex)
{
    // The new id is an alias for a texture the caller already made; no pixels are copied.
    TextureID id = CreateTextureID();
    RegisterNativeTexture(id, reinterpret_cast<MTLTexture*>(nativeTex));
    return id;
}

void GfxDeviceMetal::UpdateExternalTextureFromNative(TextureID tex, intptr_t nativeTex)
{
    // Puts another native texture behind the same id, so materials that hold the id need no
    // change.
    RegisterNativeTexture(tex, reinterpret_cast<MTLTexture*>(nativeTex));
}

// ---- Buffers ----------------------------------------------------------------------------------------------

VBO* GfxDeviceMetal::CreateVBO()
{
    // Allocated under kMemGfxDevice, the label DeleteVBO frees with; the two must stay the same.
    // OnCreateVBO is likewise paired with OnDeleteVBO, which runs while the object still exists.
    VBO* vbo = VELTO_NEW(MetalVBO, kMemGfxDevice)();
    OnCreateVBO(vbo);
    return vbo;
}

void GfxDeviceMetal::DeleteVBO(VBO* vbo)
{
    if (vbo == nullptr)
        return;
    OnDeleteVBO(vbo);
    VELTO_DELETE(vbo, kMemGfxDevice);
}

DynamicVBO& GfxDeviceMetal::GetDynamicVBO()
{
    // Made on first use, with 1048576 and 65536 as its two sizes. StartFrameRendering therefore
    // has to test for it before passing on the frame number.
    if (!m_DynamicVBO)
        m_DynamicVBO = std::make_unique<DynamicMetalVBO>(0x100000, 0x10000);
    return *m_DynamicVBO;
}

// ---- Surfaces -----------------------------------------------------------------------------------------------

RenderSurfaceHandle GfxDeviceMetal::CreateRenderColorSurface(TextureID textureID, int width, int height, int samples,
                                                             int, TextureDimension dim, RenderTextureFormat format,
                                                             unsigned createFlags)
{
    const RenderSurfaceDesc desc = {width, height, samples, 0};
    return RenderSurfaceHandle(metal::CreateColorRenderSurfaceFull(format, textureID, dim, createFlags, desc));
}

RenderSurfaceHandle GfxDeviceMetal::CreateRenderDepthSurface(TextureID textureID, int width, int height, int samples,
                                                             TextureDimension dim, DepthBufferFormat depthFormat,
                                                             unsigned createFlags)
{
    const RenderSurfaceDesc desc = {width, height, samples, 0};
    return RenderSurfaceHandle(metal::CreateDepthRenderSurfaceFull(depthFormat, textureID, dim, createFlags, desc));
}

void GfxDeviceMetal::DestroyRenderSurface(RenderSurfaceHandle& rs)
{
    RenderSurfaceMetal* s = static_cast<RenderSurfaceMetal*>(rs.object);
    // A back-buffer surface is left alone, and its handle stays filled.
    if (s == nullptr || s->backBuffer)
        return;
    // Detached from the current target set before it is destroyed. A stale pointer there would
    // dangle, and a new surface at the same address could make SetRenderTargets take a new set for
    // the current one.
    for (RenderSurfaceMetal*& attached : metal::g_VeltoFBO.m_Color)
        if (attached == s)
            attached = nullptr;
    if (metal::g_VeltoFBO.m_Depth == s)
        metal::g_VeltoFBO.m_Depth = nullptr;
    metal::DestroyRenderSurface(s);
    rs.Reset();
}

void GfxDeviceMetal::SetRenderTargets(int count, RenderSurfaceHandle* colorHandles, RenderSurfaceHandle depthHandle,
                                      int mipLevel, CubemapFace face)
{
    FramebufferAttachmentsMetal set;
    // The set is compared as raw bytes below, so padding has to be zero as well. It also leaves
    // the colour slots past the count null.
    std::memset(&set, 0, sizeof(set));
    count = std::clamp(count, 0, 4);
    for (int i = 0; i < count; ++i)
        set.m_Color[i] = static_cast<RenderSurfaceMetal*>(colorHandles[i].object);
    set.m_Depth = static_cast<RenderSurfaceMetal*>(depthHandle.object);
    set.m_ColorCount = count;
    set.m_MipLevel = mipLevel;
    // A face outside the six of a cube map, such as a negative "unknown", is pulled into 0 to 5.
    set.m_Slice = std::clamp(int(face), 0, 5);
    // Setting the same targets again costs nothing: no new pass, no count in the statistics, and
    // the recorded state stays valid.
    if (std::memcmp(&set, &metal::g_VeltoFBO, sizeof(set)) == 0)
        return;
    ++m_Stats.GetDrawStats().renderTargetChanges;
    // A change of target starts a new encoder, so the state recorded for the old one no longer
    // holds. Callers must set states, textures and programs again afterwards.
    InvalidateState();
    metal::SetRenderTarget(set);
}

void GfxDeviceMetal::ResolveColorSurface(RenderSurfaceHandle srcHandle, RenderSurfaceHandle dstHandle)
{
    RenderSurfaceMetal* src = static_cast<RenderSurfaceMetal*>(srcHandle.object);
    RenderSurfaceMetal* dst = static_cast<RenderSurfaceMetal*>(dstHandle.object);
    // A source without a secondary texture has nothing to hand over, so the destination stays as
    // it is.
    if (src == nullptr || dst == nullptr || src->m_SecondaryTexture == nullptr)
        return;
    // No pixels are copied: the destination drops its own texture and holds a reference to the
    // source's secondary one, so both surfaces now share it.
    metal::SetRetained(dst->m_Texture, src->m_SecondaryTexture);
    // The destination's id must lead to the new texture too, or materials sampling it would still
    // find the old one.
    if (dst->textureID.IsValid())
        TexturesMetal::AddCreatedTexture(dst->textureID, dst->m_Texture);
}

void GfxDeviceMetal::DiscardContents(RenderSurfaceHandle& rs)
{
    // Just leaves a mark on the surface; its textures and the handle stay as they are.
    if (rs.object != nullptr)
        rs.object->m_LoadHint = 2;
}

RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderColorSurface(int index)
{
    return index >= 0 && index < 4 ? RenderSurfaceHandle(metal::g_VeltoFBO.m_Color[index]) : RenderSurfaceHandle();
}

RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderDepthSurface()
{
    return RenderSurfaceHandle(metal::g_VeltoFBO.m_Depth);
}

int GfxDeviceMetal::GetCurrentTargetWidth() const
{
    // The size comes from colour slot 0 alone, so a set with nothing but a depth surface reports
    // 0.
    return metal::g_VeltoFBO.m_Color[0] != nullptr ? metal::g_VeltoFBO.m_Color[0]->width : 0;
}

int GfxDeviceMetal::GetCurrentTargetHeight() const
{
    return metal::g_VeltoFBO.m_Color[0] != nullptr ? metal::g_VeltoFBO.m_Color[0]->height : 0;
}

// ---- Uploads ----------------------------------------------------------------------------------------------------

void GfxDeviceMetal::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* srcData, int srcSize,
                                     int width, int height, unsigned format, int mipCount, unsigned uploadFlags,
                                     int skipMipLevels, TextureUsageMode usageMode, TextureColorSpace colorSpace)
{
    mipCount = std::max(mipCount, 1);
    // Skipping never goes below 8 pixels on either side.
    int base = std::min(std::max(skipMipLevels, 0), mipCount - 1);
    // Backs off until both sides keep at least 8 pixels. A 64 x 16 texture asked to skip 2 levels
    // would be 16 x 4, so base drops to 1, giving 32 x 8. At base 0 the loop ends, so a texture
    // that is small to begin with is uploaded whole.
    while (base >= 1 && ((width >> base) < 8 || (height >> base) < 8))
        --base;
    size_t offset = 0;
    // Steps over one level of the source data. The size must be added before the halving, as it is
    // the size of the level being left. Neither side goes below 1, as in a mip chain.
    auto skipLevel = [&]() {
        ITextureConverter* converter = GetITextureConverter();
        offset += converter != nullptr ? size_t(converter->ImageSize(width, height, int(format))) : 0;
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    };
    for (int i = 0; i < base; ++i)
        skipLevel();
    const int maxSize = gGraphicsCaps.maxTextureSize;
    // Drops further levels until the rest fits the device, but keeps the last one. An 8192 x 8192
    // texture with 14 levels and a limit of 4096 loses one, and 13 are uploaded.
    while (base < mipCount - 1 && (width > maxSize || height > maxSize))
    {
        skipLevel();
        ++base;
    }
    if (width <= maxSize && height <= maxSize)
    {
        // The bytes left after the skipped levels. The comparison comes first because the unsigned
        // subtraction would wrap to a huge size if the source were shorter than the offset.
        const size_t size = srcSize > 0 && size_t(srcSize) > offset ? size_t(srcSize) - offset : 0;
        TexturesMetal::UploadTexture2D(texture, dimension, srcData != nullptr ? srcData + offset : nullptr, size, width,
                                       height, int(format), mipCount - base, uploadFlags, usageMode, colorSpace);
        return;
    }
    // Too large even at its smallest level: a 1 x 1 placeholder stands in, and the substitution is told.
    WarningString(Format("Metal: a %dx%d texture is larger than the %d pixels the device takes; a 1x1 placeholder is "
                         "used instead",
                         width, height, maxSize));
    static const uint8_t kPlaceholder[4] = {0xFF, 0x80, 0x80, 0xFF};
    const int kPlaceholderFormat = 5; // ARGB32
    TexturesMetal::UploadTexture2D(texture, dimension, kPlaceholder, sizeof(kPlaceholder), 1, 1, kPlaceholderFormat, 1,
                                   uploadFlags, usageMode, colorSpace);
}

void GfxDeviceMetal::UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int srcSize, int mipLevel, int x,
                                            int y, int width, int height, unsigned format, TextureColorSpace colorSpace)
{
    // A negative size becomes 0 before the cast; turned into size_t directly, -1 would be the
    // largest value there is. The cube and volume uploads below do the same.
    TexturesMetal::UploadTextureSubData2D(texture, srcData, size_t(std::max(srcSize, 0)), mipLevel, x, y, width, height,
                                          int(format), colorSpace);
}

void GfxDeviceMetal::UploadTextureCube(TextureID texture, const uint8_t* srcData, int srcSize, int faceDataSize, int size,
                                       unsigned format, int mipCount, unsigned uploadFlags, TextureColorSpace colorSpace)
{
    TexturesMetal::UploadTextureCube(texture, srcData, size_t(std::max(srcSize, 0)), faceDataSize, size, int(format),
                                     mipCount, uploadFlags, colorSpace);
}

void GfxDeviceMetal::UploadTexture3D(TextureID texture, const uint8_t* srcData, int srcSize, int width, int height,
                                     int depth, unsigned format, int mipCount, unsigned uploadFlags)
{
    TexturesMetal::UploadTexture3D(texture, srcData, size_t(std::max(srcSize, 0)), width, height, depth, int(format),
                                   mipCount, uploadFlags);
}

void GfxDeviceMetal::DeleteTexture(TextureID texture)
{
    TexturesMetal::DeleteTexture(texture);
    // Slots that still record the id are reset. Otherwise, if the id were given out again,
    // SetTexture would take the new texture for one already bound.
    for (auto& stage : m_BoundTextures)
        for (TextureID& id : stage)
            if (id == texture)
                id = TextureID(-1);
}

// ---- Frames -----------------------------------------------------------------------------------------------------

void GfxDeviceMetal::StartFrameRendering(int frame)
{
    // The same number goes to the constant ring, the buffer layer and both kinds of vertex buffer,
    // because they compare it later with the frame that has finished. It must be passed on before
    // the frame allocates anything.
    m_CurrentFrame = frame;
    m_ConstantBuffers.NewFrame(frame);
    metal::buffer::g_CurFrame = frame;
    MetalVBO::NewFrame(frame);
    if (m_DynamicVBO)
        m_DynamicVBO->NewFrame(frame);
}

void GfxDeviceMetal::FrameFinishedRendering(int frame)
{
    // Marks the frame as done with, so memory used up to it can be handed out again. Calling this
    // too early would let new data overwrite what the GPU still reads.
    m_ConstantBuffers.SetSafeFrame(frame);
    metal::buffer::g_SafeFrame = frame;
}

void GfxDeviceMetal::BeginFrame()
{
    // The host starts a frame once per frame number, while BeginFrame may run several times within
    // it. A second call with the same number skips the host but still reaches
    // metal::StartFrameRendering.
    if (m_CurrentFrame != m_LastStartedFrame)
    {
        GetVeltoHost().StartFrameRenderingMTL();
        m_LastStartedFrame = m_CurrentFrame;
    }
    m_InsideFrame = true;
    metal::StartFrameRendering();
}

void GfxDeviceMetal::EndFrame()
{
    m_InsideFrame = false;
}

void GfxDeviceMetal::PresentFrame()
{
    // Encoding has to be closed before the drawable is presented. The recorded state goes
    // afterwards, since the next frame begins with new encoders.
    metal::FinishCurrentRenderTarget();
    contextgles::Present();
    InvalidateState();
}

// ---- Immediate mode ------------------------------------------------------------------------------------------------

void GfxDeviceMetal::ImmediateBegin(GfxPrimitiveType type)
{
    m_ImmediatePrimitive = type;
    // Drops vertices that were never ended. The current normal, colour and texture coordinates are
    // kept, and the split in ImmediateVertex relies on that.
    m_ImmediateVertices.clear();
    m_ImmediateHasColor = false;
}

void GfxDeviceMetal::ImmediateVertex(float x, float y, float z)
{
    // Batches are drawn before they outgrow 16-bit indices, on a whole-primitive boundary.
    const size_t held = m_ImmediateVertices.size();
    const size_t primitive = m_ImmediatePrimitive == kPrimitiveTriangles ? 3 : 4;
    // Triangles split at 2046 vertices, the first multiple of 3 from 2044 on; quads split at 2044.
    // Splitting elsewhere would tear a primitive across two draws.
    if (held >= 2044 && held % primitive == 0)
    {
        // ImmediateBegin clears the colour flag, so it is saved and put back; the split must not
        // be visible to the caller.
        const bool hasColor = m_ImmediateHasColor;
        const GfxPrimitiveType type = m_ImmediatePrimitive;
        ImmediateEnd();
        ImmediateBegin(type);
        m_ImmediateHasColor = hasColor;
    }
    m_ImmediateCurrent.position[0] = x;
    m_ImmediateCurrent.position[1] = y;
    m_ImmediateCurrent.position[2] = z;
    // Stores a copy of the current attributes, so normal, colour and texture coordinates have to
    // be set before the vertex they belong to. They also carry over to the vertices that follow.
    m_ImmediateVertices.push_back(m_ImmediateCurrent);
}

void GfxDeviceMetal::ImmediateNormal(float x, float y, float z)
{
    m_ImmediateCurrent.normal[0] = x;
    m_ImmediateCurrent.normal[1] = y;
    m_ImmediateCurrent.normal[2] = z;
}

void GfxDeviceMetal::ImmediateColor(float r, float g, float b, float a)
{
    const float c[4] = {r, g, b, a};
    // Clamped first, then rounded to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives
    // 255.5, which is cut to 255. Without the clamp, 1.1 would not fit into a byte.
    for (int i = 0; i < 4; ++i)
        m_ImmediateCurrent.color[i] = uint8_t(std::clamp(c[i], 0.0f, 1.0f) * 255.0f + 0.5f);
    m_ImmediateHasColor = true;
}

void GfxDeviceMetal::ImmediateTexCoordAll(float x, float y, float z)
{
    for (float* t : m_ImmediateCurrent.texCoords)
    {
        t[0] = x;
        t[1] = y;
        t[2] = z;
    }
}

void GfxDeviceMetal::ImmediateTexCoord(int unit, float x, float y, float z)
{
    // A bad unit is reported and leaves the current coordinates as they were; the array is not
    // indexed with it.
    if (unit < 0 || unit > 3)
    {
        ErrorString(Format("Invalid unit for GL texcoord (got %i but only 0..%i valid)", unit, 3));
        return;
    }
    m_ImmediateCurrent.texCoords[unit][0] = x;
    m_ImmediateCurrent.texCoords[unit][1] = y;
    m_ImmediateCurrent.texCoords[unit][2] = z;
}

void GfxDeviceMetal::ImmediateEnd()
{
    if (m_ImmediateVertices.empty())
        return;
    int texCoordCount = 0;
    // Without a user vertex program the fixed-function path draws: the number of coordinate sets
    // follows the texture units, and the channel table is rebuilt with just the position, so
    // bindings from an earlier shader do not leak in. With a user program the recorded table is
    // used as it stands.
    if (m_UserPrograms[kShaderVertex] == nullptr)
    {
        texCoordCount = m_FF.textureUnitCount;
        m_ChannelAssigns = ChannelAssigns();
        m_ChannelAssigns.Bind(kShaderChannelVertex, kVertexCompVertex);
    }
    // The cast holds because GetDynamicVBO creates a DynamicMetalVBO and nothing else.
    static_cast<DynamicMetalVBO&>(GetDynamicVBO())
        .DrawImmediateChunk(m_ImmediatePrimitive, texCoordCount, m_ChannelAssigns, uint32_t(m_ImmediateVertices.size()),
                            m_ImmediateVertices.data());
    // Emptied after the draw, so a second ImmediateEnd draws nothing.
    m_ImmediateVertices.clear();
}
