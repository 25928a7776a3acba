// MetalFormats: format tables.
#include "Runtime/GfxDevice/metal/MetalFormats.h"

namespace
{
// Engine texture format codes this file maps.
enum
{
    // Codes that have no name here, such as 18, reach the default case of Row and have no Metal
    // format.
    kAlpha8 = 1, kARGB4444 = 2, kRGB24 = 3, kRGBA32 = 4, kARGB32 = 5, kARGBFloat = 6, kRGB565 = 7, kBGR24 = 8,
    kR16 = 9, kDXT1 = 10, kDXT3 = 11, kDXT5 = 12, kRGBA4444 = 13, kBGRA32 = 14, kRGBAHalf = 17,
    kPVRTC_RGB2 = 30, kPVRTC_RGBA2 = 31, kPVRTC_RGB4 = 32, kPVRTC_RGBA4 = 33, kETC_RGB4 = 34, kATC_RGB4 = 35,
    kATC_RGBA8 = 36, kEAC_R = 41, kEAC_R_SIGNED = 42, kEAC_RG = 43, kEAC_RG_SIGNED = 44, kETC2_RGB = 45,
    kETC2_RGBA1 = 46, kETC2_RGBA8 = 47
};

// One mapping result: the pixel format for either colour space plus the layout the data must have
// at upload.
struct FormatRow
{
    MTLPixelFormat linear;
    // Equals the linear format where the table has no sRGB variant, so asking for sRGB is harmless
    // there.
    MTLPixelFormat srgb;
    // When this differs from the requested code, the data has to be converted before it is handed
    // to the texture.
    int upload;
};

// Single source for PixelFormat; formats that Metal takes as they are return their own code as the
// upload format.
FormatRow Row(int format)
{
    switch (format)
    {
    case kAlpha8: return {MTLPixelFormatA8Unorm, MTLPixelFormatA8Unorm, kAlpha8};
    // Shares the pixel format of RGBA4444, so the channels must be reordered first: code 2 goes
    // in, upload code 13 comes out.
    case kARGB4444: return {MTLPixelFormatABGR4Unorm, MTLPixelFormatABGR4Unorm, kRGBA4444};
    // Metal has no 24-bit colour format, so three-channel data is widened to four bytes per pixel.
    // For example, code 3 with sRGB gives RGBA8Unorm_sRGB and upload code 4.
    case kRGB24:
    case kRGBA32:
    case kARGB32:
    case kBGR24: return {MTLPixelFormatRGBA8Unorm, MTLPixelFormatRGBA8Unorm_sRGB, kRGBA32};
    case kARGBFloat: return {MTLPixelFormatRGBA32Float, MTLPixelFormatRGBA32Float, kARGBFloat};
    case kRGB565: return {MTLPixelFormatB5G6R5Unorm, MTLPixelFormatB5G6R5Unorm, kRGB565};
    case kR16: return {MTLPixelFormatR16Unorm, MTLPixelFormatR16Unorm, kR16};
    case kRGBA4444: return {MTLPixelFormatABGR4Unorm, MTLPixelFormatABGR4Unorm, kRGBA4444};
    case kBGRA32: return {MTLPixelFormatBGRA8Unorm, MTLPixelFormatBGRA8Unorm_sRGB, kBGRA32};
    case kRGBAHalf: return {MTLPixelFormatRGBA16Float, MTLPixelFormatRGBA16Float, kRGBAHalf};
    case kPVRTC_RGB2: return {MTLPixelFormatPVRTC_RGB_2BPP, MTLPixelFormatPVRTC_RGB_2BPP_sRGB, format};
    case kPVRTC_RGBA2: return {MTLPixelFormatPVRTC_RGBA_2BPP, MTLPixelFormatPVRTC_RGBA_2BPP_sRGB, format};
    case kPVRTC_RGB4: return {MTLPixelFormatPVRTC_RGB_4BPP, MTLPixelFormatPVRTC_RGB_4BPP_sRGB, format};
    case kPVRTC_RGBA4: return {MTLPixelFormatPVRTC_RGBA_4BPP, MTLPixelFormatPVRTC_RGBA_4BPP_sRGB, format};
    case kEAC_R: return {MTLPixelFormatEAC_R11Unorm, MTLPixelFormatEAC_R11Unorm, format};
    case kEAC_R_SIGNED: return {MTLPixelFormatEAC_R11Snorm, MTLPixelFormatEAC_R11Snorm, format};
    case kEAC_RG: return {MTLPixelFormatEAC_RG11Unorm, MTLPixelFormatEAC_RG11Unorm, format};
    case kEAC_RG_SIGNED: return {MTLPixelFormatEAC_RG11Snorm, MTLPixelFormatEAC_RG11Snorm, format};
    case kETC2_RGB: return {MTLPixelFormatETC2_RGB8, MTLPixelFormatETC2_RGB8_sRGB, format};
    case kETC2_RGBA1: return {MTLPixelFormatETC2_RGB8A1, MTLPixelFormatETC2_RGB8A1_sRGB, format};
    // Metal names the ETC2 format with full alpha EAC_RGBA8, hence the different prefix.
    case kETC2_RGBA8: return {MTLPixelFormatEAC_RGBA8, MTLPixelFormatEAC_RGBA8_sRGB, format};
    // This group must stay in step with IsDecodedOnCPU: the texture is made as RGBA8, so
    // compressed blocks can't be uploaded to it directly.
    case kDXT1:
    case kDXT3:
    case kDXT5:
    case kETC_RGB4:
    case kATC_RGB4:
    case kATC_RGBA8: return {MTLPixelFormatRGBA8Unorm, MTLPixelFormatRGBA8Unorm_sRGB, kRGBA32};
    // Callers recognise an unsupported format by the invalid pixel format; the upload code is
    // merely the input returned unchanged.
    default: return {MTLPixelFormatInvalid, MTLPixelFormatInvalid, format};
    }
}
} // namespace

namespace metal
{
// Writes uploadFormat on each call, including for unsupported formats.
MTLPixelFormat PixelFormat(int textureFormat, bool sRGB, int& uploadFormat)
{
    const FormatRow row = Row(textureFormat);
    uploadFormat = row.upload;
    return sRGB ? row.srgb : row.linear;
}

// Lists the same six codes as the decoded group in Row; adding a format to one list requires
// adding it to the other.
bool IsDecodedOnCPU(int f)
{
    return f == kDXT1 || f == kDXT3 || f == kDXT5 || f == kETC_RGB4 || f == kATC_RGB4 || f == kATC_RGBA8;
}

// The colour space matters only for the 8-bit formats 0, 7, 16 and 20; the others ignore the sRGB
// argument. Code 7 with sRGB gives RGBA8Unorm_sRGB, while code 2 gives RGBA16Float either way.
MTLPixelFormat RenderTexturePixelFormat(RenderTextureFormat format, bool sRGB)
{
    switch (format)
    {
    case 0:
    case 20: return sRGB ? MTLPixelFormatBGRA8Unorm_sRGB : MTLPixelFormatBGRA8Unorm;
    case 2: return MTLPixelFormatRGBA16Float;
    case 4: return MTLPixelFormatB5G6R5Unorm;
    case 5: return MTLPixelFormatABGR4Unorm;
    case 6: return MTLPixelFormatA1BGR5Unorm;
    case 7: return sRGB ? MTLPixelFormatRGBA8Unorm_sRGB : MTLPixelFormatRGBA8Unorm;
    case 8: return MTLPixelFormatRGB10A2Unorm;
    case 9: return MTLPixelFormatRG11B10Float;
    case 11: return MTLPixelFormatRGBA32Float;
    case 12: return MTLPixelFormatRG32Float;
    case 13: return MTLPixelFormatRG16Float;
    case 14: return MTLPixelFormatR32Float;
    case 15: return MTLPixelFormatR16Float;
    case 16: return sRGB ? MTLPixelFormatR8Unorm_sRGB : MTLPixelFormatR8Unorm;
    case 17: return MTLPixelFormatRGBA32Uint;
    case 18: return MTLPixelFormatRG32Uint;
    case 19: return MTLPixelFormatR32Uint;
    default: return MTLPixelFormatInvalid; // 1 and 3 (depth), 10 and unknown codes
    }
}

// Any non-zero depth format gets the same 32-bit float depth, so the codes differ only in whether
// stencil comes with it.
MTLPixelFormat DepthPixelFormat(DepthBufferFormat format)
{
    return format != 0 ? MTLPixelFormatDepth32Float : MTLPixelFormatInvalid;
}

// Stencil is a separate texture rather than part of a packed depth format: format 2 yields
// Depth32Float plus Stencil8, format 1 depth alone.
MTLPixelFormat StencilPixelFormat(DepthBufferFormat format)
{
    return format == 2 ? MTLPixelFormatStencil8 : MTLPixelFormatInvalid;
}

int VeltoTextureFormat(MTLPixelFormat format)
{
    // Linear and sRGB variants share one engine code because their bytes are laid out alike; BGRA8
    // targets take the final return.
    if (format == MTLPixelFormatRGBA16Float)
        return kRGBAHalf;
    if (format == MTLPixelFormatRGBA8Unorm || format == MTLPixelFormatRGBA8Unorm_sRGB)
        return kRGBA32;
    return kBGRA32;
}
} // namespace metal
