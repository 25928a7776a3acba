// PNG and JPEG decoding into Texture2D pixels and encoding of images back into PNG or JPEG bytes, over
// libpng and libjpeg. Decoded textures are stored bottom row first; JPEG gives RGB24, PNG ARGB32.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Containers/dynamic_array.h"

class ImageReference;
class Texture2D;

enum LoadImageCompression
{
    kLoadImageUncompressed = 0,
    kLoadImageDXTCompress = 1,
    kLoadImageDXTCompressDithered = 2,
};

// Decodes JPEG or PNG bytes into `texture`; bytes neither decoder accepts give the 8 x 8 question mark
// (logged as an error) and still count as a success, as scripts expect.
bool LoadMemoryBufferIntoTexture(Texture2D& texture, const uint8_t* data, size_t size,
                                 LoadImageCompression compression, bool markNonReadable = false);
// Each decoder alone; `temporaryBuffer` receives a buffer the caller frees (nothing fills it here).
bool LoadJpegIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, bool compress,
                         uint8_t** temporaryBuffer);
bool LoadPngIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, bool compress,
                        uint8_t** temporaryBuffer);

// Append the encoding of `image` to `bytes`.
bool ConvertImageToPNGBuffer(const ImageReference& image, dynamic_array<uint8_t>& bytes);
bool ConvertImageToJPGBuffer(const ImageReference& image, dynamic_array<uint8_t>& bytes, int quality);
bool ConvertImageToPNGFile(const ImageReference& image, const std::string& path);

enum TextureEncodeFormat
{
    kTextureEncodePNG = 0,
    kTextureEncodeJPG = 1,
};
// Encodes image 0, level 0 of `texture`.
bool Texture2D_EncodeTo(Texture2D& texture, dynamic_array<uint8_t>& bytes, TextureEncodeFormat format,
                        int quality = 75);
inline bool EncodeToPNG(Texture2D& texture, dynamic_array<uint8_t>& bytes)
{
    return Texture2D_EncodeTo(texture, bytes, kTextureEncodePNG);
}

// The error picture's 192 bytes (8 x 8 RGB24, bottom row first).
const uint8_t* GetQuestionMarkImage();
