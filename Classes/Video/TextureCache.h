// The video texture cache: pixel buffers of 32-bit BGRA become textures of the selected rendering API.
// Off the device the cache is a stand-in that uploads each buffer into a texture of its own, so the
// cache path of its users runs; tests can turn it off to take the two-texture path.
#pragma once

#include <cstdint>
#include <memory>

#include "Platform/iOS/MediaReader.h"

// A pixel buffer: one BGRA plane, rows top first.
using PixelBuffer = std::shared_ptr<ios::MediaFrame>;

struct CVTextureCacheRecord;
struct CVCacheTextureRecord;
class MTLDevice;

// The shell's Metal device, which the cache makes its textures on under Metal (null: none made).
void SetCVTextureCacheMetalDevice(MTLDevice* device);

bool CanUseCVTextureCache();
// Tests: false makes CanUseCVTextureCache answer false.
void SetCVTextureCacheAvailable(bool available);

CVTextureCacheRecord* CreateCVTextureCache();
void FlushCVTextureCache(CVTextureCacheRecord* cache);
void ReleaseCVTextureCache(CVTextureCacheRecord* cache);
// A texture of plane 0 of the buffer; null without a cache or a buffer, or when the upload failed.
CVCacheTextureRecord* CreateTextureFromCVTextureCache(CVTextureCacheRecord* cache, const PixelBuffer& buffer, int width,
                                                      int height);
void ReleaseCVCacheTexture(CVCacheTextureRecord* texture);
// The GL texture name; asserts (and answers 0) under Metal.
unsigned GetGLTextureFromCVTextureCache(CVCacheTextureRecord* texture);
// The Metal texture; asserts (and answers null) unless the API is Metal.
void* GetMetalTextureFromCVTextureCache(CVCacheTextureRecord* texture);
// The Metal texture under Metal, else the GL name.
intptr_t GetTextureFromCVTextureCache(CVCacheTextureRecord* texture);
// Whether the texture's rows run bottom up relative to the buffer's.
bool IsCVTextureFlipped(CVCacheTextureRecord* texture);
// A new BGRA buffer of that size.
PixelBuffer CreatePixelBufferForCVTextureCache(int width, int height);
// A buffer (through `pixelBuffer`) and a cache texture over it.
CVCacheTextureRecord* CreateReadableRTFromCVTextureCache(CVTextureCacheRecord* cache, int width, int height,
                                                        PixelBuffer* pixelBuffer);
// Live cache textures (tests: every one made is released).
int GetLiveCVCacheTextureCount();
