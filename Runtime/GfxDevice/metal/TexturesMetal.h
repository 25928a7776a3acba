// TexturesMetal: the Metal back end's textures: the registry tying each TextureID to its MTLTexture and
// sampling parameters, creation and upload (2D with mip levels, sub-rectangles, cube maps, volumes),
// shared sampler states and texture binding, and the placeholder texture.
#pragma once

#include <cstdint>
#include <map>

#include "Platform/Metal/Metal.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class TexturesMetal
{
public:
    // The eight bytes that pick a sampler state.
    struct MetalSampler
    {
        uint32_t zero;
        uint8_t filter;     // 0 point, 1 bilinear, 2 trilinear
        uint8_t wrap;       // 0 repeat, 1 clamp
        uint8_t anisotropy;
        uint8_t flags;      // bit 0: the texture has mip maps
        uint64_t Key() const;
    };
    static_assert(sizeof(MetalSampler) == 8);

    // One per registered texture, from a pool of 16-byte blocks.
    struct TextureRecord
    {
        MTLTexture* texture; // one reference
        MetalSampler sampler;
    };
    static_assert(sizeof(TextureRecord) == 16);

    TexturesMetal() = default;
    ~TexturesMetal();
    TexturesMetal(const TexturesMetal&) = delete;
    TexturesMetal& operator=(const TexturesMetal&) = delete;

    // ---- Registry ----
    static void AddCreatedTexture(TextureID id, MTLTexture* texture);
    static void RemoveCreatedTexture(TextureID id);
    // A record for an externally made texture, not entered in the map; the device hands it out as the
    // external texture's handle.
    static TextureRecord* RegisterNativeTexture(MTLTexture* texture);
    // Null for an id without a record.
    static MTLTexture* GetNativeTexture(TextureID id);
    static TextureRecord* GetRecord(TextureID id);
    static void RegisterDummyTexture2D(TextureID id);
    static void SetTextureParams(TextureID id, TextureDimension dimension, TextureFilterMode filter,
                                 TextureWrapMode wrap, int anisotropy, bool hasMipMaps, TextureColorSpace colorSpace);
    static void DeleteTexture(TextureID id);
    // The shared 4 x 4 BGRA8 placeholder, made on first use and never released.
    static MTLTexture* DummyTexture2D();

    // ---- Uploads (data of dataSize bytes; short data is refused with an error) ----
    static void UploadTexture2D(TextureID id, TextureDimension dimension, const uint8_t* data, size_t dataSize,
                                int width, int height, int format, int mipCount, unsigned uploadFlags,
                                TextureUsageMode usage, TextureColorSpace colorSpace);
    static void UploadTextureSubData2D(TextureID id, const uint8_t* data, size_t dataSize, int mipLevel, int x, int y,
                                       int width, int height, int format, TextureColorSpace colorSpace);
    static void UploadTextureCube(TextureID id, const uint8_t* data, size_t dataSize, int faceDataSize, int size,
                                  int format, int mipCount, unsigned uploadFlags, TextureColorSpace colorSpace);
    static void UploadTexture3D(TextureID id, const uint8_t* data, size_t dataSize, int width, int height, int depth,
                                int format, int mipCount, unsigned uploadFlags);
    // One image into one level and slice (and depth plane), converted to the upload format first when
    // they differ; false when it could not be converted.
    static bool Upload2DData(const uint8_t* data, int format, int width, int height, MTLTexture* texture,
                             int uploadFormat, int level, int slice, int depthOffset);

    // ---- Sampling ----
    MTLSamplerState* GetSampler(const MetalSampler& params);
    // Binds the id's texture and sampler on the current render encoder: fragment stage (2) or vertex stage
    // (1); false for an id without a record.
    bool SetTexture(ShaderType stage, int textureIndex, int samplerIndex, TextureID id, float mipBias);
    void ClearTextureResources();
    size_t GetSamplerCount() const { return m_Samplers.size(); }

private:
    std::map<uint64_t, MTLSamplerState*> m_Samplers; // one reference each
};

// The web-camera texture registers its id this way when capture starts.
extern "C" void Metal_RegisterDummyTexture2D(intptr_t id);

// The record pool's life: set up at run-time initialisation, every chunk freed at clean-up.
void StaticMetalTexturesInit();
void StaticMetalTexturesDestroy();
