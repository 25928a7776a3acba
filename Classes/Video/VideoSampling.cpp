// Video sampling over the texture cache or two alternating GL textures.
#include "Classes/Video/VideoSampling.h"

#include <cstdio>
#include <utility>

#include "Classes/App/VeltoAppController.h"
#include "Platform/GLES/GLFunctions.h"

namespace
{
const GLenum kSamplingBGRA = 0x80E1;

// Prints and clears one GL error without stopping the caller. gles::gGL is used unchecked, so
// callers test it first; the macro below passes the caller's own file and line.
void CheckSamplingGLError(const char* file, int line)
{
    const GLenum error = gles::gGL->glGetError();
    if (error != GL_NO_ERROR)
        std::printf("OpenGLES error 0x%04X in %s:%i\n", error, file, line);
}
#define SAMPLING_GL_CHK() CheckSamplingGLError(__FILE__, __LINE__)
} // namespace

// Follows the same switch that CMVideoSampling_SampleBuffer tests again on each frame; the two GL
// names are made just for the path without the cache.
void CMVideoSampling_Initialize(CMVideoSampling* sampling)
{
    sampling->textureCache = nullptr;
    sampling->cacheTexture = nullptr;
    sampling->imageBuffer.reset();
    sampling->glTextures[0] = sampling->glTextures[1] = 0;
    if (CanUseCVTextureCache())
        sampling->textureCache = CreateCVTextureCache();
    else if (gles::gGL != nullptr)
    {
        gles::gGL->glGenTextures(2, sampling->glTextures);
        SAMPLING_GL_CHK();
    }
}

intptr_t CMVideoSampling_SampleBuffer(CMVideoSampling* sampling, const PixelBuffer& sample, int* width, int* height)
{
    sampling->imageBuffer.reset();
    const PixelBuffer image = sample;
    const int w = image != nullptr ? image->width : 0;
    const int h = image != nullptr ? image->height : 0;
    *width = w;
    *height = h;
    intptr_t result = 0;
    if (CanUseCVTextureCache())
    {
        // The old texture goes back before the new one is made, so with GL frames of one size the
        // pool hands the same name out again and no further storage is allocated.
        if (sampling->cacheTexture != nullptr)
        {
            ReleaseCVCacheTexture(sampling->cacheTexture);
            FlushCVTextureCache(sampling->textureCache);
        }
        sampling->cacheTexture = CreateTextureFromCVTextureCache(sampling->textureCache, image, w, h);
        if (sampling->cacheTexture != nullptr)
            result = GetTextureFromCVTextureCache(sampling->cacheTexture);
    }
    else if (gles::gGL != nullptr && sampling->glTextures[1] != 0 && image != nullptr &&
             image->pixels.size() == size_t(w) * size_t(h) * 4)
    {
        const gles::GLFunctions& gl = *gles::gGL;
        // Slot 1 is filled and then swapped to the front, so the texture handed out last is left
        // alone. With names {7, 8} this frame goes into 8 and returns 8, the slots become {8, 7},
        // and the next frame goes into 7.
        gl.glBindTexture(GL_TEXTURE_2D, sampling->glTextures[1]);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, kSamplingBGRA, GL_UNSIGNED_BYTE, image->pixels.data());
        SAMPLING_GL_CHK();
        std::swap(sampling->glTextures[0], sampling->glTextures[1]);
        result = intptr_t(sampling->glTextures[0]);
    }
    sampling->imageBuffer = image;
    const int api = GetShellFlags().selectedRenderingAPI;
    // Under Metal the result is a pointer, not a GL name. Under GL the default minifying filter
    // expects mipmaps, which the upload doesn't make, so without GL_LINEAR the texture would be
    // incomplete; OpenGL ES 2 also needs edge clamping for sizes that aren't powers of two.
    if (result != 0 && api != apiMetal && gles::gGL != nullptr)
    {
        const gles::GLFunctions& gl = *gles::gGL;
        gl.glBindTexture(GL_TEXTURE_2D, GLuint(result));
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.glBindTexture(GL_TEXTURE_2D, 0);
        SAMPLING_GL_CHK();
    }
    return result;
}

intptr_t CMVideoSampling_LastSampledTexture(CMVideoSampling* sampling)
{
    if (sampling->cacheTexture != nullptr)
        return GetTextureFromCVTextureCache(sampling->cacheTexture);
    // Without the cache the last frame is in slot 0 (held with its buffer), not nothing.
    return sampling->imageBuffer != nullptr ? intptr_t(sampling->glTextures[0]) : 0;
}

void CMVideoSampling_Uninitialize(CMVideoSampling* sampling)
{
    sampling->imageBuffer.reset();
    // Released before the cache, a GL texture's name joins the pool, which deletes it when the
    // cache goes.
    if (sampling->cacheTexture != nullptr)
    {
        ReleaseCVCacheTexture(sampling->cacheTexture);
        sampling->cacheTexture = nullptr;
    }
    if (sampling->textureCache != nullptr)
    {
        ReleaseCVTextureCache(sampling->textureCache);
        sampling->textureCache = nullptr;
    }
    if (sampling->glTextures[0] != 0 && gles::gGL != nullptr)
    {
        gles::gGL->glDeleteTextures(2, sampling->glTextures);
        SAMPLING_GL_CHK();
    }
    // Zeroed names stop a second call from deleting them again.
    sampling->glTextures[0] = sampling->glTextures[1] = 0;
}
