/*
 * Classifies texture format codes and gives their sizes, working from the numeric value alone and
 * keeping no state. The tests compare against ranges of codes, so they depend on the order of the
 * numbers in the header. The broader answers build on narrower ones: the compressed test adds DXT
 * to the non-DXT test, and the minimum mip size falls back to the block multiple.
 */
#include "Runtime/Graphics/TextureFormat.h"

namespace
{
// Bytes per pixel, indexed by format code. Only codes 0-19 are listed; the language fills the rest
// with 0, the same answer the compressed formats and unused codes get.
const int kFormatBytes[kTexFormatTotalCount] = {
    0, 1, 2, 3, 4, 4, 16, 2, 3, 2, // 0-9
    0, 0, 0, 2, 4, 0, 0, 8, 0, 0,  // 10-19
};

bool IsFormatCodeInRange(TextureFormat format)
{
    return format >= 0 && format < kTexFormatTotalCount;
}
} // namespace

bool IsValidTextureFormat(TextureFormat format)
{
    if (format <= 0 || format >= kTexFormatTotalCount)
        return false;
    // These codes lie inside the range but have no name in the enumeration.
    return !(format == 15 || format == 16 || (format >= 18 && format <= 29) || format == 37);
}

bool IsCompressedTextureFormat(TextureFormat format)
{
    return (format >= kTexFormatDXT1 && format <= kTexFormatDXT5) || IsAnyCompressedTextureFormatButDXT(format);
}

bool IsAnyCompressedTextureFormatButDXT(TextureFormat format)
{
    return (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatATC_RGBA8) ||
           (format >= kTexFormatATF_RGB_DXT1 && format <= kTexFormatASTC_RGBA_12x12);
}

int GetBytesFromTextureFormat(TextureFormat format)
{
    return IsFormatCodeInRange(format) ? kFormatBytes[format] : 0;
}

int GetRowBytesFromWidthAndFormat(int width, TextureFormat format)
{
    // Gives 0 for a compressed format; 5 pixels of RGB24 give 15, with no padding added.
    return width * GetBytesFromTextureFormat(format);
}

int GetTextureSizeAllowedMultiple(TextureFormat format)
{
    if ((format >= kTexFormatDXT1 && format <= kTexFormatDXT5) ||
        (format >= kTexFormatETC_RGB4 && format <= kTexFormatATC_RGBA8) ||
        (format >= kTexFormatEAC_R && format <= kTexFormatETC2_RGBA8))
        return 4;
    return 1;
}

int GetMinimumTextureMipSizeForFormat(TextureFormat format)
{
    if (format == kTexFormatPVRTC_RGB2 || format == kTexFormatPVRTC_RGBA2)
        return 16;
    if (format == kTexFormatPVRTC_RGB4 || format == kTexFormatPVRTC_RGBA4)
        return 8;
    return GetTextureSizeAllowedMultiple(format);
}
