// The video texture cache stand-in: each cache texture is a GL texture the buffer is uploaded into.
#include "Classes/Video/TextureCache.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "Classes/App/VeltoAppController.h"
#include "Platform/GLES/GLFunctions.h"
#include "Platform/Metal/Metal.h"
#include "Platform/iOS/PlatformAssert.h"

// Textures given back to a cache are kept for the next buffer of their size (the upload then reuses the
// storage); the pool outlives the cache while its textures are out.
struct CacheTexturePool
{
    struct Entry
    {
        GLuint name;
        int width, height;
    };
    // Names with GL storage already allocated at the recorded size, held by no texture record.
    // CreateTextureFromCVTextureCache takes entries out and ReleaseCVCacheTexture puts them in.
    std::vector<Entry> free;
    bool open = true;

    // Runs when the last shared_ptr goes, which may be the cache's or that of a texture released
    // after it. Without a GL function table the names are simply dropped.
    ~CacheTexturePool()
    {
        for (const Entry& entry : free)
            if (gles::gGL != nullptr)
                gles::gGL->glDeleteTextures(1, &entry.name);
    }
};

struct CVTextureCacheRecord
{
    int api = 0;
    int flushes = 0;
    std::shared_ptr<CacheTexturePool> pool = std::make_shared<CacheTexturePool>();
    // The pool is closed before the record's own reference drops, so textures still out find it
    // closed and later delete their GL names themselves.
    ~CVTextureCacheRecord() { pool->open = false; }
};

// Holds either a GL name with its pool or a Metal texture with a null pool; ReleaseCVCacheTexture
// tells them apart by `metal`.
struct CVCacheTextureRecord
{
    GLuint name = 0;
    MTLTexture* metal = nullptr; // under Metal: BGRA8Unorm, one reference held
    int width = 0, height = 0;
    std::shared_ptr<CacheTexturePool> pool;
};

namespace
{
bool s_CacheAvailable = true;
MTLDevice* s_MetalDevice = nullptr;
// Raised once a texture is fully made and lowered at its release; names waiting in a pool are not
// counted.
int s_LiveCacheTextures = 0;
const GLenum kGLBGRA = 0x80E1;

bool IsMetal()
{
    return GetShellFlags().selectedRenderingAPI == apiMetal;
}
} // namespace

void SetCVTextureCacheMetalDevice(MTLDevice* device)
{
    s_MetalDevice = device;
}

// Under Metal the buffer's plane is written into a BGRA8 texture on the shell's device.
CVCacheTextureRecord* CreateMetalCacheTexture(const PixelBuffer& buffer, int width, int height)
{
    // The caller has checked the device, the size and the byte count, so replaceRegion can read
    // `height` rows of `width` * 4 bytes without a check here.
    MTLTextureDescriptor descriptor;
    descriptor.pixelFormat = MTLPixelFormatBGRA8Unorm;
    descriptor.width = size_t(width);
    descriptor.height = size_t(height);
    MTLTexture* metal = s_MetalDevice->newTextureWithDescriptor(&descriptor);
    if (metal == nullptr)
    {
        std::printf("Error at CVMetalTextureCacheCreateTextureFromImage: %d\n", -6661);
        return nullptr;
    }
    metal->replaceRegion(MTLRegionMake2D(0, 0, size_t(width), size_t(height)), 0, buffer->pixels.data(),
                         size_t(width) * 4);
    CVCacheTextureRecord* texture = new CVCacheTextureRecord();
    texture->metal = metal;
    texture->width = width;
    texture->height = height;
    ++s_LiveCacheTextures;
    return texture;
}

bool CanUseCVTextureCache()
{
    return s_CacheAvailable;
}

void SetCVTextureCacheAvailable(bool available)
{
    s_CacheAvailable = available;
}

CVTextureCacheRecord* CreateCVTextureCache()
{
    if (!CanUseCVTextureCache())
        return nullptr;
    // Under Metal the cache needs the shell's device; otherwise a GL context.
    if (IsMetal() ? s_MetalDevice == nullptr : gles::gGL == nullptr)
    {
        std::printf("Error at CVOpenGLESTextureCacheCreate: %d\n", -6661);
        return nullptr;
    }
    CVTextureCacheRecord* cache = new CVTextureCacheRecord();
    cache->api = GetShellFlags().selectedRenderingAPI;
    return cache;
}

void FlushCVTextureCache(CVTextureCacheRecord* cache)
{
    if (cache != nullptr && CanUseCVTextureCache())
        ++cache->flushes;
}

void ReleaseCVTextureCache(CVTextureCacheRecord* cache)
{
    delete cache;
}

CVCacheTextureRecord* CreateTextureFromCVTextureCache(CVTextureCacheRecord* cache, const PixelBuffer& buffer, int width,
                                                      int height)
{
    if (cache == nullptr || buffer == nullptr || !CanUseCVTextureCache())
        return nullptr;
    // Rows must be tightly packed: a 4 x 2 buffer passes with exactly 32 bytes and fails with
    // padding. With fewer bytes the upload would read past the buffer's end.
    if (width <= 0 || height <= 0 || width != buffer->width || height != buffer->height ||
        buffer->pixels.size() != size_t(width) * size_t(height) * 4)
    {
        std::printf("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", -6661);
        return nullptr;
    }
    if (IsMetal())
        return s_MetalDevice != nullptr ? CreateMetalCacheTexture(buffer, width, height) : nullptr;
    if (gles::gGL == nullptr)
        return nullptr;
    const gles::GLFunctions& gl = *gles::gGL;
    // Takes away an error left by earlier GL calls, so the check after the upload doesn't blame
    // this texture for it.
    gl.glGetError();
    CVCacheTextureRecord* texture = new CVCacheTextureRecord();
    texture->width = width;
    texture->height = height;
    texture->pool = cache->pool;
    std::vector<CacheTexturePool::Entry>& free = cache->pool->free;
    bool reused = false;
    // An entry must match the size exactly. With 1280 x 720 (name 3) and 640 x 360 (name 5) free,
    // a 640 x 360 request takes 5 and leaves 3. Setting `reused` ends the loop, so no entry is
    // read after the erase.
    for (size_t i = 0; i < free.size() && !reused; ++i)
        if (free[i].width == width && free[i].height == height)
        {
            texture->name = free[i].name;
            free.erase(free.begin() + long(i));
            reused = true;
        }
    if (!reused)
        gl.glGenTextures(1, &texture->name);
    gl.glBindTexture(GL_TEXTURE_2D, texture->name);
    // A pooled name already has storage of this size, so its pixels are replaced in place; a fresh
    // name has none until glTexImage2D allocates it.
    if (reused)
        gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, kGLBGRA, GL_UNSIGNED_BYTE, buffer->pixels.data());
    else
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, kGLBGRA, GL_UNSIGNED_BYTE, buffer->pixels.data());
    const GLenum error = gl.glGetError();
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    // A failed name is deleted even if it came from the pool. Its entry was erased above and the
    // live count isn't raised yet, so nothing else needs undoing.
    if (error != GL_NO_ERROR)
    {
        std::printf("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", int(error));
        gl.glDeleteTextures(1, &texture->name);
        delete texture;
        return nullptr;
    }
    ++s_LiveCacheTextures;
    return texture;
}

void ReleaseCVCacheTexture(CVCacheTextureRecord* texture)
{
    if (texture == nullptr)
        return;
    // Metal drops its reference; a GL name goes back to the pool while the cache lives, and is
    // deleted once the cache is gone.
    if (texture->metal != nullptr)
        texture->metal->release();
    else if (texture->pool != nullptr && texture->pool->open && texture->name != 0)
        texture->pool->free.push_back({texture->name, texture->width, texture->height});
    else if (gles::gGL != nullptr && texture->name != 0)
        gles::gGL->glDeleteTextures(1, &texture->name);
    --s_LiveCacheTextures;
    delete texture;
}

unsigned GetGLTextureFromCVTextureCache(CVCacheTextureRecord* texture)
{
    if (IsMetal())
    {
        ios::AssertionFailure("VeltoSelectedRenderingAPI() != apiMetal");
        return 0;
    }
    return texture != nullptr && CanUseCVTextureCache() ? texture->name : 0;
}

void* GetMetalTextureFromCVTextureCache(CVCacheTextureRecord* texture)
{
    if (!IsMetal())
        ios::AssertionFailure("VeltoSelectedRenderingAPI() == apiMetal");
    return texture != nullptr ? texture->metal : nullptr;
}

intptr_t GetTextureFromCVTextureCache(CVCacheTextureRecord* texture)
{
    if (IsMetal())
        return reinterpret_cast<intptr_t>(GetMetalTextureFromCVTextureCache(texture));
    return intptr_t(GetGLTextureFromCVTextureCache(texture));
}

bool IsCVTextureFlipped(CVCacheTextureRecord* texture)
{
    // GL: the buffer's top row is uploaded first, into the texture's bottom row; Metal's rows run top down.
    return texture != nullptr && texture->metal == nullptr;
}

PixelBuffer CreatePixelBufferForCVTextureCache(int width, int height)
{
    auto buffer = std::make_shared<ios::MediaFrame>();
    // A size of 0 or below gives an empty buffer rather than null, which
    // CreateTextureFromCVTextureCache then rejects.
    if (width <= 0 || height <= 0)
        return buffer;
    buffer->width = width;
    buffer->height = height;
    buffer->pixels.assign(size_t(width) * size_t(height) * 4, 0);
    return buffer;
}

// `*pixelBuffer` is set even when the result is null, so callers must test the returned texture
// and not the buffer.
CVCacheTextureRecord* CreateReadableRTFromCVTextureCache(CVTextureCacheRecord* cache, int width, int height,
                                                        PixelBuffer* pixelBuffer)
{
    *pixelBuffer = CreatePixelBufferForCVTextureCache(width, height);
    return CreateTextureFromCVTextureCache(cache, *pixelBuffer, width, height);
}

int GetLiveCVCacheTextureCount()
{
    return s_LiveCacheTextures;
}
