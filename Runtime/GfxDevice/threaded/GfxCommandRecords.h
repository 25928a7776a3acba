// GfxCommandRecords: the fixed payload records of the command stream, laid out byte for byte as they
// travel (native byte order, natural alignment).
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class CreateGpuProgramOutput;
class GpuProgram;
class GpuProgramParameters;
class ImageReference;

struct GfxCmdClear
{
    uint32_t clearFlags;
    float color[4];
    float depth;
    int32_t stencil;
};
static_assert(sizeof(GfxCmdClear) == 28);

struct GfxCmdNormalizationBackface
{
    int32_t mode;
    uint8_t mirrored;
};
static_assert(sizeof(GfxCmdNormalizationBackface) == 8);

struct GfxCmdFFLighting
{
    uint8_t on;
    uint8_t separateSpecular;
    int32_t colorMaterial;
};
static_assert(sizeof(GfxCmdFFLighting) == 8 && offsetof(GfxCmdFFLighting, colorMaterial) == 4);

struct GfxCmdMaterial
{
    float ambient[4];
    float diffuse[4];
    float specular[4];
    float emissive[4];
    float shininess;
};
static_assert(sizeof(GfxCmdMaterial) == 68);

struct GfxCmdRect
{
    int32_t x, y, width, height;
};
static_assert(sizeof(GfxCmdRect) == 16);

struct GfxCmdSetTexture
{
    int32_t shaderType;
    int32_t unit;
    int32_t samplerUnit;
    TextureID texture;
    int32_t dimension;
    float bias;
};
static_assert(sizeof(GfxCmdSetTexture) == 32 && offsetof(GfxCmdSetTexture, texture) == 16);

struct GfxCmdSetTextureParams
{
    TextureID texture;
    int32_t dimension;
    int32_t filter;
    int32_t wrap;
    int32_t anisoLevel;
    uint8_t hasMipMap;
    uint8_t zero[3];
    int32_t colorSpace;
};
static_assert(sizeof(GfxCmdSetTextureParams) == 32 && offsetof(GfxCmdSetTextureParams, colorSpace) == 28);

struct GfxCmdTextureName
{
    TextureID texture;
    int32_t length; // including the terminating zero
};
static_assert(sizeof(GfxCmdTextureName) == 16);

struct GfxCmdUploadTexture2D
{
    TextureID texture;
    int32_t dimension;
    int32_t dataSize;
    int32_t width;
    int32_t height;
    uint32_t format;
    int32_t mipCount;
    uint32_t uploadFlags;
    int32_t skipMipLevels;
    int32_t usageMode;
    int32_t colorSpace;
};
static_assert(sizeof(GfxCmdUploadTexture2D) == 48);

struct GfxCmdUploadTextureSubData2D
{
    TextureID texture;
    int32_t dataSize;
    int32_t mipLevel;
    int32_t x, y, width, height;
    uint32_t format;
    int32_t colorSpace;
};
static_assert(sizeof(GfxCmdUploadTextureSubData2D) == 40);

struct GfxCmdPresentFrame
{
    uint8_t signalPresent; // no present was outstanding: the worker posts its present event
    uint8_t hasChannels;
    uint32_t frame;
};
static_assert(sizeof(GfxCmdPresentFrame) == 8);

struct GfxCmdCaptureScreenshot
{
    int32_t left, bottom, width, height;
    uint8_t* rgba32;
    bool* result;
};
static_assert(sizeof(GfxCmdCaptureScreenshot) == 32);

struct GfxCmdTexCoord
{
    int32_t unit;
    float x, y, z;
};
static_assert(sizeof(GfxCmdTexCoord) == 16);

struct GfxCmdFloat3
{
    float x, y, z;
};
struct GfxCmdFloat4
{
    float v[4];
};
struct GfxCmdMatrix
{
    float m[16];
};
static_assert(sizeof(GfxCmdFloat3) == 12 && sizeof(GfxCmdFloat4) == 16 && sizeof(GfxCmdMatrix) == 64);
static_assert(sizeof(GfxFogParams) == 32 && sizeof(GfxVertexLight) == 64);

struct GfxCmdTextureTransform
{
    int32_t unit;
    int32_t dimension;
    int32_t texGen;
    uint8_t identity;
    float matrix[16];
};
static_assert(sizeof(GfxCmdTextureTransform) == 80 && offsetof(GfxCmdTextureTransform, matrix) == 16);

struct GfxCmdReadbackImage
{
    ImageReference* image;
    int32_t left, bottom, width, height, destX, destY;
    bool* result;
};
static_assert(sizeof(GfxCmdReadbackImage) == 40);

struct GfxCmdUploadTextureCube
{
    TextureID texture;
    int32_t dataSize;
    int32_t faceDataSize;
    int32_t size;
    uint32_t format;
    int32_t mipCount;
    uint32_t uploadFlags;
    int32_t colorSpace;
};
static_assert(sizeof(GfxCmdUploadTextureCube) == 40);

struct GfxCmdUploadTexture3D
{
    TextureID texture;
    int32_t dataSize;
    int32_t width;
    int32_t height;
    int32_t depth;
    uint32_t format;
    int32_t mipCount;
    uint32_t uploadFlags;
};
static_assert(sizeof(GfxCmdUploadTexture3D) == 40);

// The programs, parameter layouts and value sizes of the six stages; the values follow, back to back.
struct GfxCmdSetShaders
{
    GpuProgram* programs[kShaderTypeCount];
    const GpuProgramParameters* params[kShaderTypeCount];
    int32_t sizes[kShaderTypeCount];
};
static_assert(sizeof(GfxCmdSetShaders) == 120);

// The client's render-surface record: what callers may read (size, markers), then the real surface,
// stored by the client's direct call or by the worker when it creates it.
struct ClientDeviceRenderSurface : RenderSurfaceBase
{
    RenderSurfaceBase* real = nullptr;
};

struct GfxCmdCreateRenderColorSurface
{
    TextureID texture;
    int32_t width;
    int32_t height;
    int32_t samples;
    int32_t depth;
    int32_t dimension;
    int32_t format;
    uint32_t createFlags;
};
static_assert(sizeof(GfxCmdCreateRenderColorSurface) == 40 && offsetof(GfxCmdCreateRenderColorSurface, createFlags) == 32);

struct GfxCmdCreateRenderDepthSurface
{
    TextureID texture;
    int32_t width;
    int32_t height;
    int32_t samples;
    int32_t dimension;
    int32_t depthFormat;
    uint32_t createFlags;
};
static_assert(sizeof(GfxCmdCreateRenderDepthSurface) == 32 && offsetof(GfxCmdCreateRenderDepthSurface, createFlags) == 28);

struct GfxCmdSetRenderTargets
{
    ClientDeviceRenderSurface* colors[4];
    ClientDeviceRenderSurface* depth;
    int32_t count;
    int32_t mipLevel;
    int32_t face;
};
static_assert(sizeof(GfxCmdSetRenderTargets) == 56 && offsetof(GfxCmdSetRenderTargets, face) == 48);

struct GfxCmdResolveDepthIntoTexture
{
    ClientDeviceRenderSurface* color;
    ClientDeviceRenderSurface* depth;
};
static_assert(sizeof(GfxCmdResolveDepthIntoTexture) == 16);

struct GfxCmdSetSurfaceFlags
{
    ClientDeviceRenderSurface* surface;
    uint32_t flags;
    uint32_t keepFlags;
};
static_assert(sizeof(GfxCmdSetSurfaceFlags) == 16);

struct GfxCmdGrabIntoRenderTexture
{
    ClientDeviceRenderSurface* color;
    ClientDeviceRenderSurface* depth;
    int32_t x, y, width, height;
};
static_assert(sizeof(GfxCmdGrabIntoRenderTexture) == 32);

namespace Tintforge
{
struct TextureBinding;
}

// The client's texture-combiner record: the real combiners (stored by the client's direct call or by the
// worker), then the copied bindings the worker hands the real device, and the stage count.
struct ClientDeviceTextureCombiners
{
    TextureCombinersHandle real;
    Tintforge::TextureBinding* bindings = nullptr;
    int32_t count = 0;
};

struct GfxCmdCreateTextureCombiners
{
    int32_t count;
    uint8_t hasVertexColorOrLighting;
    uint8_t separateSpecular;
};
static_assert(sizeof(GfxCmdCreateTextureCombiners) == 8 && alignof(GfxCmdCreateTextureCombiners) == 4);

// Heads the property block's 16-byte records and its float values, which follow it in the stream.
struct GfxCmdMaterialProperties
{
    int32_t propertyCount;
    int32_t floatCount;
};
static_assert(sizeof(GfxCmdMaterialProperties) == 8 && alignof(GfxCmdMaterialProperties) == 4);

// The caller's source text and output record, and the slot the worker stores the new program in; the
// caller waits for the worker, so all three outlive the command.
struct GfxCmdCreateGpuProgram
{
    const char* source;
    CreateGpuProgramOutput* output;
    GpuProgram** result;
};
static_assert(sizeof(GfxCmdCreateGpuProgram) == 24 && alignof(GfxCmdCreateGpuProgram) == 8);

struct GfxCmdCreateShaderParameters
{
    Tintforge::SubProgram* subProgram;
    int32_t fogMode;
    int32_t padding;
};
static_assert(sizeof(GfxCmdCreateShaderParameters) == 16 && alignof(GfxCmdCreateShaderParameters) == 8);

// The texture properties a display-list call sends for a patched texture environment: the first 16
// bytes and the flag word of the record's head, padded to 24 bytes.
struct GfxCmdTexEnvProperties
{
    TextureID textureID;
    int32_t textureName;
    float mipBias;
    uint16_t bits;
    uint8_t unused[6];
};
static_assert(sizeof(GfxCmdTexEnvProperties) == 24 && alignof(GfxCmdTexEnvProperties) == 8);

// The client's compute records: what the engine holds as a handle, filled with the real object by
// whoever creates it (the worker in command mode) and freed when the real object is destroyed.
struct ClientComputeProgram
{
    ComputeProgramHandle real;
};
struct ClientConstantBuffer
{
    ConstantBufferHandle real;
    uint32_t size = 0;
};
// The worker's fixed tables hold this many entries per compute group; writers keep to it.
const unsigned kMaxComputeResources = 16;
