// CPU-side pixels: ImageReference (a view of a rectangle of pixels in one format) and Image (a view that
// owns its buffer), with the sizing, mip-map, pixel access and compressed-copy helpers around them.
// Conversion, scaling and flips are done by the pixel blitter kit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h" // TextureWrapMode
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Math/Color.h"

namespace prcore
{
// A forward declaration is enough for the return type below, but the result comes back by value,
// so a file that calls GetProphecyPixelFormat must see the full definition.
struct PixelFormat;
}

extern const char* const kUnsupportedGetPixelOpFormatMessage;
extern const char* const kUnsupportedSetPixelOpFormatMessage;

// True for the formats an image can hold: 1-8, 13, 14 and 17.
bool IsImageFormat(TextureFormat format);
prcore::PixelFormat GetProphecyPixelFormat(TextureFormat format);

// A view copies as a pointer plus its layout, so copies share the same pixels and must not be used
// after the buffer they point into is gone. The default state is all zero with null pixels, ready
// to be filled in by a call such as Texture2D::GetWriteImageReference.
class ImageReference
{
public:
    enum BlitMode
    {
        kBlitCopy = 0,
        kBlitScale = 1,
        kBlitBilinearScale = 2,
    };

    ImageReference() = default;
    ImageReference(int width, int height, int rowBytes, TextureFormat format, void* pixels);

    void BlitImage(const ImageReference& source, BlitMode mode = kBlitCopy);
    void BlitImage(int x, int y, const ImageReference& source);
    void FlipImageY();
    ImageReference ClipImage(int x, int y, int width, int height) const;

    // The pointer is writable even from a const view. The encoders rely on this, because libpng
    // and libjpeg take rows through non-const pointers.
    uint8_t* GetImageData() const { return m_Pixels; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    // Step from row to row with this value and not with width times bytes per pixel, since the
    // constructor takes it separately from the width.
    int GetRowBytes() const { return m_RowBytes; }
    TextureFormat GetFormat() const { return static_cast<TextureFormat>(m_Format); }
    // Tests the pointer only. Code that needs at least one pixel must check width and height too,
    // as the converters in ImageConversion.cpp do.
    bool IsValidImage() const { return m_Pixels != nullptr; }

protected:
    // Kept as a plain 32-bit number; GetFormat casts it back to the enum.
    uint32_t m_Format = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_RowBytes = 0;
    uint8_t* m_Pixels = nullptr;
};

class Image : public ImageReference
{
public:
    Image() = default;
    Image(int width, int height, TextureFormat format);
    // The base class has no virtual destructor, so an Image must not be deleted through an
    // ImageReference pointer.
    ~Image();
    // Copying is deleted because two images holding the same m_Pixels would both own one buffer.
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    void SetImage(int width, int height, TextureFormat format, bool shrink);
    void ReformatImage(const ImageReference& source, int width, int height, TextureFormat format,
        BlitMode mode = kBlitCopy);
    void ReformatImage(int width, int height, TextureFormat format, BlitMode mode = kBlitCopy);

private:
    static uint8_t* AllocateBuffer(int width, int height, TextureFormat format);
    void FreeBuffer();
};

// Pixel access over a raw buffer whose rows are width x bytes per pixel.
ColorRGBA32 GetImagePixel(const uint8_t* data, int width, int height, TextureFormat format, TextureWrapMode wrap,
    int x, int y);
ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int width, int height, TextureFormat format,
    TextureWrapMode wrap, float u, float v);
bool GetImagePixelBlock(const uint8_t* data, int width, int height, TextureFormat format, int x, int y,
    int blockWidth, int blockHeight, ColorRGBAf* colours);
// Unlike the raw-buffer functions, this one takes a view and so gets the row size along with the
// pixels. The others have only the width to go by: RGB24 at width 3 means rows of 9 bytes.
void SetImagePixel(ImageReference& image, int x, int y, TextureWrapMode wrap, const ColorRGBAf& colour);
bool SetImagePixelBlock(uint8_t* data, int width, int height, TextureFormat format, int x, int y, int blockWidth,
    int blockHeight, int count, const ColorRGBAf* colours);

// Sizes.
int CalculateMipMapCount3D(int width, int height, int depth);
int CalculateImageSize(int width, int height, TextureFormat format);
int CalculateImageSizeForTypicalGPU(int width, int height, TextureFormat format);
int CalculateMipMapOffset(int width, int height, TextureFormat format, int level);
int CalculateImageMipMapSize(int width, int height, TextureFormat format);

// Mip maps and compressed copies.
void CreateMipMap(uint8_t* data, int width, int height, int depth, TextureFormat format);
void BlitCopyCompressedImage(TextureFormat format, const uint8_t* source, int sourceWidth, int sourceHeight,
    uint8_t* destination, int destinationWidth, int destinationHeight, bool fillRest);
void BlitCopyCompressedDXT1ToDXT5(const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* destination,
    int destinationWidth, int destinationHeight);
void PadImageBorder(ImageReference& image, int usedWidth, int usedHeight);
