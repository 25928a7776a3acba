// TextureConverter: blits through ImageReference, decoding through the software decoders: DXT through
// the S3TC decoder, ETC1 through the ETC2 RGB decoder (ETC2 RGB reads ETC1 blocks unchanged), PVRTC
// and ETC2 through the native-format decoder.
#include "Runtime/Graphics/TextureConverter.h"

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Interfaces/ITextureConverter.h"

namespace
{
// Keeps no data members, so one shared instance can serve all calls. The size and row-byte queries
// forward to the image helpers unchanged.
class GraphicsTextureConverter : public ITextureConverter
{
public:
    bool Blit(int width, int height, int sourceRowBytes, int sourceFormat, const void* source, int destinationRowBytes,
              int destinationFormat, void* destination) override
    {
        // Both formats are tested before either reference is built, so a refused blit returns
        // false with the destination untouched.
        if (!IsImageFormat(sourceFormat) || !IsImageFormat(destinationFormat))
            return false;
        // The cast is needed because the same ImageReference type describes source and
        // destination. Both get the same width and height, so this blit changes format and row
        // stride but does not scale.
        ImageReference from(width, height, sourceRowBytes, sourceFormat, const_cast<void*>(source));
        ImageReference to(width, height, destinationRowBytes, destinationFormat, destination);
        to.BlitImage(from, ImageReference::kBlitCopy);
        return true;
    }

    bool Decompress(int format, int width, int height, const uint8_t* source, size_t sourceSize, int destinationWidth,
                    int destinationHeight, uint32_t* destination) override
    {
        switch (format)
        {
        case kTexFormatDXT1:
        case kTexFormatDXT3:
        case kTexFormatDXT5:
            return DecompressS3TC(format, width, height, source, sourceSize, destinationWidth, destinationHeight,
                                  destination);
        // The ETC2 functions take the destination first and the data size before the dimensions,
        // unlike the other two decoders called here.
        case kTexFormatETC_RGB4:
            return DecompressETC2_RGB8(destination, source, sourceSize, width, height, destinationWidth,
                                       destinationHeight);
        // A format that the native decoder does not know either comes back as false, with no error
        // logged.
        default:
            return DecompressNativeTextureFormat(format, width, height, source, sourceSize, destinationWidth,
                                                 destinationHeight, destination);
        }
    }

    int ImageSize(int width, int height, int format) override { return CalculateImageSize(width, height, format); }
    int RowBytes(int width, int format) override { return GetRowBytesFromWidthAndFormat(width, format); }
    uint8_t* GetImage(const ImageReference& image, int& width, int& height, int& rowBytes, int& format) override
    {
        width = image.GetWidth();
        height = image.GetHeight();
        rowBytes = image.GetRowBytes();
        format = image.GetFormat();
        return image.GetImageData();
    }
};

GraphicsTextureConverter s_Converter;
} // namespace

void RegisterGraphicsTextureConverter()
{
    // The object has static storage, so the pointer stays valid after this call and has no owner
    // that must free it.
    SetITextureConverter(&s_Converter);
}
