// Texture format codes and the helpers that size and classify them.
#pragma once

#include <cstdint>

// A plain int, so a variable can hold a code outside the enumeration; the byte lookup answers 0
// for those and IsValidTextureFormat answers false.
typedef int TextureFormat;

// The helpers test ranges such as DXT1 to DXT5, so a code's position matters as much as its name:
// renumbering one changes how it is classified.
enum
{
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatBGR24 = 8,
    kTexFormatR16 = 9,
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatRGBA4444 = 13,
    kTexFormatBGRA32 = 14,
    kTexFormatRGBAHalf = 17,
    kTexFormatPVRTC_RGB2 = 30,
    kTexFormatPVRTC_RGBA2 = 31,
    kTexFormatPVRTC_RGB4 = 32,
    kTexFormatPVRTC_RGBA4 = 33,
    kTexFormatETC_RGB4 = 34,
    kTexFormatATC_RGB4 = 35,
    kTexFormatATC_RGBA8 = 36,
    kTexFormatATF_RGB_DXT1 = 38,
    kTexFormatATF_RGBA_JPG = 39,
    kTexFormatATF_RGB_JPG = 40,
    kTexFormatEAC_R = 41,
    kTexFormatEAC_R_SIGNED = 42,
    kTexFormatEAC_RG = 43,
    kTexFormatEAC_RG_SIGNED = 44,
    kTexFormatETC2_RGB = 45,
    kTexFormatETC2_RGBA1 = 46,
    kTexFormatETC2_RGBA8 = 47,
    kTexFormatASTC_RGB_4x4 = 48,
    // Codes 49-52 and 55-58 have no names here, yet they pass the validity and compression tests.
    kTexFormatASTC_RGB_12x12 = 53,
    kTexFormatASTC_RGBA_4x4 = 54,
    kTexFormatASTC_RGBA_12x12 = 59,
    // One past the highest code, gaps included; it also sizes the byte table.
    kTexFormatTotalCount = 60,
};

bool IsValidTextureFormat(TextureFormat format);
bool IsCompressedTextureFormat(TextureFormat format);
// True for the PVRTC, ETC, ATC, ATF, EAC, ETC2 and ASTC codes: the compressed formats beyond DXT.
bool IsAnyCompressedTextureFormatButDXT(TextureFormat format);
int GetBytesFromTextureFormat(TextureFormat format);
// An upper bound for any format: 16 is the largest per-pixel size in the table, that of ARGBFloat.
inline int GetMaxBytesPerPixel(TextureFormat) { return 16; }
int GetRowBytesFromWidthAndFormat(int width, TextureFormat format);
int GetTextureSizeAllowedMultiple(TextureFormat format);
int GetMinimumTextureMipSizeForFormat(TextureFormat format);
