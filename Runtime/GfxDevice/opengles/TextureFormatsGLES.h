// TextureFormatsGLES: engine texture data into GL textures on the OpenGL ES devices: per-format
// decisions (upload as it is, decode on the CPU, convert), the uploads of 2D, cube and sub-region
// data, the OpenGL ES 2.0 read-back, and the OpenGL ES 3.0 format tables.
#pragma once

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class ImageReference;

// ---- OpenGL ES 2.0 ------------------------------------------------------------------------------------

// The format data goes up in: the format itself when GL takes it, else its fall-back (RGBA32 for
// compressed data decoded on the CPU, with a console warning).
unsigned GetUploadFormat(unsigned format, bool& nativeCompressed, bool& decompress);
// The GL enum and the byte size of one compressed level.
void GetCompressedTextureFormat(unsigned format, bool sRGB, int width, int height, GLenum& glFormat, int& byteSize);
// The OpenGL ES 2.0 table's columns: linear and sRGB format, type (-1 where none) and fall-back code.
int GetTextureFormatTableGLES2(unsigned format, int column);

// Uploads never read beyond dataSize bytes: levels the data does not cover are skipped with one error.
void UploadTexture2DGLES2(TextureID texture, TextureDimension dimension, const uint8_t* data, size_t dataSize,
                          int width, int height, unsigned format, int mipCount, unsigned uploadFlags,
                          int skipMipLevels, TextureColorSpace colorSpace);
void UploadTextureSubData2DGLES2(TextureID texture, const uint8_t* data, size_t dataSize, int mipLevel, int x, int y,
                                 int width, int height, unsigned format, TextureColorSpace colorSpace);
void UploadTextureCubeGLES2(TextureID texture, const uint8_t* data, size_t dataSize, int faceDataSize, int size,
                            unsigned format, int mipCount, unsigned uploadFlags, TextureColorSpace colorSpace);
// Reads framebuffer pixels into an Alpha8, RGB24, RGBA32, ARGB32 or RGB565 image; false otherwise.
bool ReadbackTextureGLES2(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY);

// ---- OpenGL ES 3.0 uploads ----------------------------------------------------------------------------

void UploadTexture2DGLES3(TextureID texture, TextureDimension dimension, const uint8_t* data, size_t dataSize,
                          int width, int height, unsigned format, int mipCount, unsigned uploadFlags,
                          int skipMipLevels, TextureColorSpace colorSpace);
void UploadTextureSubData2DGLES3(TextureID texture, const uint8_t* data, size_t dataSize, int mipLevel, int x, int y,
                                 int width, int height, unsigned format, TextureColorSpace colorSpace);
void UploadTextureCubeGLES3(TextureID texture, const uint8_t* data, size_t dataSize, int faceDataSize, int size,
                            unsigned format, int mipCount, unsigned uploadFlags, TextureColorSpace colorSpace);
void UploadTexture3DGLES3(TextureID texture, const uint8_t* data, size_t dataSize, int width, int height, int depth,
                          unsigned format, int mipCount, unsigned uploadFlags);

// ---- OpenGL ES 3.0 tables -----------------------------------------------------------------------------

struct TextureFormatInfoGLES3
{
    int kind; // 0 none, 1 uncompressed, 2 convert, 3 compressed
    GLenum internalLinear;
    GLenum internalSRGB;
    GLenum transferFormat;
    GLenum transferType;
    int convertTo;
};
const TextureFormatInfoGLES3& GetTextureFormatInfoGLES3(int format);
// "PVRTC", "DXT", "ETC1", "ATC", "ETC2", "EAC" or "UNKNOWN".
const char* GetCompressedTextureFormatName(int format);
GLenum GetColorFormatGLES30(int renderTextureFormat);
GLenum GetDepthOnlyFormatGLES30(int depthFormat);
GLenum GetDepthStencilFormatGLES30(int depthFormat);
// Format in the low 32 bits, type in the high 32 bits; 0 when not listed.
uint64_t GetTransferFormatGLES30(GLenum internalFormat);
// From the bound framebuffer's channel bits; 0 when no sized format matches.
GLenum GetDefaultFramebufferColorFormatGLES30();

// ---- Decoders of our own ------------------------------------------------------------------------------

// ATC (AMD) RGB and RGBA-interpolated-alpha levels into 32-bit RGBA pixels; false on short data.
bool DecompressATC(unsigned format, int width, int height, const uint8_t* source, size_t sourceSize,
                   int destinationWidth, int destinationHeight, uint32_t* destination);
