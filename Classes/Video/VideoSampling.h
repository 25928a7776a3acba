// Video sampling: each frame of a movie or a camera becomes the texture of the current frame, through the
// texture cache when it can be used, else by upload into one of two GL textures that alternate.
#pragma once

#include <cstdint>

#include "Classes/Video/TextureCache.h"

struct CMVideoSampling
{
    CVTextureCacheRecord* textureCache;
    CVCacheTextureRecord* cacheTexture;
    PixelBuffer imageBuffer;
    // Without the cache: slot 0 is the texture handed out last, slot 1 is filled next.
    unsigned glTextures[2];
};

void CMVideoSampling_Initialize(CMVideoSampling* sampling);
// The texture of the new frame (0 when none could be made); the frame's size goes to `width` and `height`.
intptr_t CMVideoSampling_SampleBuffer(CMVideoSampling* sampling, const PixelBuffer& sample, int* width, int* height);
intptr_t CMVideoSampling_LastSampledTexture(CMVideoSampling* sampling);
void CMVideoSampling_Uninitialize(CMVideoSampling* sampling);
