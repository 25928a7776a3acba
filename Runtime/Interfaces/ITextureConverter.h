// ITextureConverter: the pixel conversions graphics back ends need for uploads and read-backs (format
// conversion by the pixel blitter, software decoding of compressed levels, sizes). The graphics module
// answers it; until it registers, back ends upload only what needs no conversion.
#pragma once

#include <cstddef>
#include <cstdint>

class ImageReference;

class ITextureConverter
{
public:
    virtual ~ITextureConverter() {}
    // Copies a width x height rectangle between two uncompressed engine formats; false when either
    // format cannot be blitted.
    virtual bool Blit(int width, int height, int sourceRowBytes, int sourceFormat, const void* source,
                      int destinationRowBytes, int destinationFormat, void* destination) = 0;
    // Decodes one compressed level into 32-bit RGBA pixels (bytes R, G, B, A) of a destination of
    // destinationWidth x destinationHeight; reads at most sourceSize bytes; false when it cannot.
    virtual bool Decompress(int format, int width, int height, const uint8_t* source, size_t sourceSize,
                            int destinationWidth, int destinationHeight, uint32_t* destination) = 0;
    virtual int ImageSize(int width, int height, int format) = 0;
    virtual int RowBytes(int width, int format) = 0;
    // The pixels and layout of an image (null for an empty one).
    virtual uint8_t* GetImage(const ImageReference& image, int& width, int& height, int& rowBytes, int& format) = 0;
};

ITextureConverter* GetITextureConverter();
void SetITextureConverter(ITextureConverter* converter);
