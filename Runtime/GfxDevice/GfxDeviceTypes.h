// GfxDeviceTypes: the plain records and enumerations passed through the graphics device interface
// (ids, handles, state records, fog and light records, primitive and channel enumerations).
#pragma once

#include <cstdint>
#include <cstring>

#include "External/tintforge/Library/ShaderEnums.h"

enum GfxThreadingMode
{
    kGfxThreadingModeDirect = 0,
    kGfxThreadingModeThreaded = 1,
    kGfxThreadingModeNonThreadedClient = 2,
};

// A pointer-sized id the device hands out; 0 is no texture.
struct TextureID
{
    intptr_t m_ID = 0;
    constexpr TextureID() = default;
    constexpr explicit TextureID(intptr_t id) : m_ID(id) {}
    bool IsValid() const { return m_ID != 0; }
    bool operator==(const TextureID& o) const { return m_ID == o.m_ID; }
    bool operator!=(const TextureID& o) const { return m_ID != o.m_ID; }
    bool operator<(const TextureID& o) const { return m_ID < o.m_ID; }
};

struct ComputeBufferID
{
    intptr_t m_ID = 0;
    constexpr ComputeBufferID() = default;
    constexpr explicit ComputeBufferID(intptr_t id) : m_ID(id) {}
    bool IsValid() const { return m_ID != 0; }
    bool operator==(const ComputeBufferID& o) const { return m_ID == o.m_ID; }
};

// One wrapped pointer; null is an invalid handle.
template <class Tag, class T>
struct ObjectHandle
{
    T object = nullptr;
    ObjectHandle() = default;
    explicit ObjectHandle(T o) : object(o) {}
    bool IsValid() const { return object != nullptr; }
    void Reset() { object = nullptr; }
    bool operator==(const ObjectHandle& o) const { return object == o.object; }
    bool operator!=(const ObjectHandle& o) const { return object != o.object; }
};

struct RenderSurfaceBase;
struct RenderSurface_Tag;
struct TextureCombiners_Tag;
struct ComputeProgram_Tag;
struct ConstantBuffer_Tag;
typedef ObjectHandle<RenderSurface_Tag, RenderSurfaceBase*> RenderSurfaceHandle;
typedef ObjectHandle<TextureCombiners_Tag, void*> TextureCombinersHandle;
typedef ObjectHandle<ComputeProgram_Tag, void*> ComputeProgramHandle;
typedef ObjectHandle<ConstantBuffer_Tag, void*> ConstantBufferHandle;

enum SurfaceCreateFlags
{
    kSurfaceCreateMipmap = 0x02,
    kSurfaceCreateSRGB = 0x04,
    kSurfaceCreateShadowmap = 0x08,
    kSurfaceCreateNeverUsed = 0x40,
    kSurfaceCreateAutoGenMips = 0x80,
};

// The head every back end's colour or depth surface starts with.
struct RenderSurfaceBase
{
    TextureID textureID;
    int width;
    int height;
    int samples;
    uint32_t flags;
    uint8_t m_LoadHint;
    uint8_t m_StoreHint;
    bool colorSurface;
    bool backBuffer;
    bool discardPending;
    bool clearPending;
};

// Zeroes the whole head, as back ends do before filling it.
inline void RenderSurfaceBase_Init(RenderSurfaceBase& rs)
{
    std::memset(static_cast<void*>(&rs), 0, sizeof(rs));
}

// ---- Fixed-function state records ---------------------------------------------------------------

enum CompareFunction
{
    kFuncDisabled = 0, kFuncNever, kFuncLess, kFuncEqual, kFuncLEqual, kFuncGreater, kFuncNotEqual,
    kFuncGEqual, kFuncAlways, kFuncCount
};

enum BlendMode
{
    kBlendZero = 0, kBlendOne, kBlendDstColor, kBlendSrcColor, kBlendOneMinusDstColor, kBlendSrcAlpha,
    kBlendOneMinusSrcColor, kBlendDstAlpha, kBlendOneMinusDstAlpha, kBlendSrcAlphaSaturate,
    kBlendOneMinusSrcAlpha, kBlendCount
};

enum BlendOp { kBlendOpAdd = 0, kBlendOpSub, kBlendOpRevSub, kBlendOpMin, kBlendOpMax };

enum StencilOp
{
    kStencilOpKeep = 0, kStencilOpZero, kStencilOpReplace, kStencilOpIncrSat, kStencilOpDecrSat,
    kStencilOpInvert, kStencilOpIncrWrap, kStencilOpDecrWrap, kStencilOpCount
};

enum CullMode { kCullOff = 0, kCullFront = 1, kCullBack = 2 };

struct GfxBlendState
{
    int srcBlend = kBlendOne;
    int dstBlend = kBlendZero;
    int srcBlendAlpha = kBlendOne;
    int dstBlendAlpha = kBlendZero;
    int blendOp = kBlendOpAdd;
    int blendOpAlpha = kBlendOpAdd;
    int renderTargetWriteMask = 15;
    int alphaTest = kFuncDisabled;
    bool alphaToMask = false;
};

struct GfxDepthState
{
    bool depthWrite = true;
    int depthFunc = kFuncLEqual;
};

struct GfxStencilState
{
    bool stencilEnable = false;
    uint8_t readMask = 0xFF;
    uint8_t writeMask = 0xFF;
    int stencilFuncFront = kFuncAlways;
    int stencilPassOpFront = kStencilOpKeep;
    int stencilFailOpFront = kStencilOpKeep;
    int stencilZFailOpFront = kStencilOpKeep;
    int stencilFuncBack = kFuncAlways;
    int stencilPassOpBack = kStencilOpKeep;
    int stencilFailOpBack = kStencilOpKeep;
    int stencilZFailOpBack = kStencilOpKeep;
};

struct GfxRasterState
{
    int cullMode = kCullBack;
    int depthBias = 0;
    float slopeScaledDepthBias = 0.0f;
};

// Field-wise equality: the padding of the records takes no part.
bool operator==(const GfxBlendState& a, const GfxBlendState& b);
bool operator==(const GfxDepthState& a, const GfxDepthState& b);
bool operator==(const GfxStencilState& a, const GfxStencilState& b);
bool operator==(const GfxRasterState& a, const GfxRasterState& b);

// The device-owned objects begin with the record they were made from; back ends add their data.
struct DeviceBlendState { GfxBlendState sourceState; };
struct DeviceDepthState { GfxDepthState sourceState; };
struct DeviceStencilState { GfxStencilState sourceState; };
struct DeviceRasterState { GfxRasterState sourceState; };

enum FogMode { kFogDisabled = 0, kFogLinear, kFogExp, kFogExp2, kFogModeCount };

struct GfxFogParams
{
    int mode = kFogDisabled;
    float color[4] = {0, 0, 0, 0};
    float start = 0.0f;
    float end = 0.0f;
    float density = 0.0f;
};

enum LightType { kLightSpot = 0, kLightDirectional = 1, kLightPoint = 2 };

struct GfxVertexLight
{
    float position[4] = {0, 0, 0, 0};
    float spotDirection[4] = {0, 0, 0, 0};
    float color[4] = {0, 0, 0, 0};
    float range = 0.0f;
    float quadAtten = 0.0f;
    float spotAngle = -1.0f;
    int type = kLightPoint;
};

// ---- Drawing enumerations ------------------------------------------------------------------------

enum GfxPrimitiveType
{
    kPrimitiveTriangles = 0, kPrimitiveTriangleStripDeprecated = 1, kPrimitiveQuads = 2, kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4, kPrimitivePoints = 5, kPrimitiveTypeCount
};

// Primitives a draw of indexCount indices makes, as the statistics count them.
int GetPrimitiveCount(int indexCount, GfxPrimitiveType topology);

enum NormalizationMode { kNormalizationDisabled = 0, kNormalizationScale = 1, kNormalizationFull = 2 };

// Bits 0-1 of a transform type: the scale kind; bit 2: the matrix mirrors.
const int kTransformTypeMirrorBit = 4;

enum ClearFlags { kGfxClearColor = 1, kGfxClearDepth = 2, kGfxClearStencil = 4, kGfxClearAll = 7 };

enum ColorMaterialMode { kColorMatDisabled = 0, kColorMatEmission, kColorMatAmbientAndDiffuse };

enum TextureDimension
{
    kTexDimUnknown = -1, kTexDimNone = 0, kTexDimDeprecated1D = 1, kTexDim2D = 2, kTexDim3D = 3, kTexDimCUBE = 4,
    kTexDimAny = 5
};

enum TextureFilterMode { kTexFilterNearest = 0, kTexFilterBilinear, kTexFilterTrilinear };
enum TextureWrapMode { kTexWrapRepeat = 0, kTexWrapClamp };
enum TextureColorSpace { kTexColorSpaceLinear = 0, kTexColorSpaceSRGB };
enum TextureUsageMode { kTexUsageNone = 0, kTexUsageLightmapDoubleLDR, kTexUsageLightmapRGBM, kTexUsageNormalmapDXT5nm };
enum TexGenMode
{
    kTexGenDisabled = 0, kTexGenSphereMap, kTexGenObject, kTexGenEyeLinear, kTexGenCubeReflect, kTexGenCubeNormal
};
enum CubemapFace { kCubeFaceUnknown = -1, kCubeFacePX = 0 };
enum StereoscopicEye { kStereoscopicEyeLeft = 0, kStereoscopicEyeRight };

typedef int RenderTextureFormat;
typedef int DepthBufferFormat;

// Render texture formats 1 (depth) and 3 (shadow map) have no colour: the depth buffer is the texture.
inline bool IsDepthRTFormat(int format)
{
    return format == 1 || format == 3;
}

// ---- Vertex channels --------------------------------------------------------------------------------

// Float 32, half float 16, four colour bytes as one component, unsigned byte read as value / 255 * 2 - 1.
enum VertexChannelFormat { kChannelFormatFloat = 0, kChannelFormatFloat16, kChannelFormatColor, kChannelFormatByte };

const int kMaxVertexStreams = 4;
const int kMaxSupportedTextureUnits = 8;
const int kMaxSupportedVertexLights = 8;
