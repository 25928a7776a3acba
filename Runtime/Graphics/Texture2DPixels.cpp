// Texture2D: CPU pixel access: image references over the texels, extraction with and without scaling
// (compressed levels decoded on the way), pixel reads and writes for scripts, and read-back from the
// current render target.
#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Utilities/LogAssert.h"

// Errors about this texture carry its instance identifier.
#define TexturePixelError(msg) VELTO_LOG(msg, kError, GetInstanceID())

namespace
{
// Gives CPU code access to a texture's stored texels. GetWriteImageReference points straight into
// that memory for uncompressed formats, while ExtractImageInternal and GetPixels32 first run a
// compressed level through DecodeCompressedLevel into a temporary RGBA32 buffer and then blit from
// it. Script-facing calls start at CheckHasPixelData, which logs why the memory is absent. Writes
// change the CPU copy at m_TexData; nothing here uploads it to the device.
const ColorRGBAf kWhitePixel(1.0f, 1.0f, 1.0f, 1.0f);

// Decodes one compressed level into RGBA32 pixels of `paddedWidth` x `paddedHeight`.
bool DecodeCompressedLevel(TextureFormat format, const uint8_t* source, int width, int height, int paddedWidth,
                           int paddedHeight, std::vector<uint32_t>& out)
{
    // The product is formed in size_t so that large sides do not overflow int. The buffer covers
    // the padded size because the decoders are given that size for their output.
    out.assign(static_cast<size_t>(paddedWidth) * paddedHeight, 0);
    // The source size follows the unpadded width and height, whereas the output uses the padded
    // ones.
    const size_t sourceSize = static_cast<size_t>(CalculateImageSize(width, height, format));
    // The range test relies on the DXT formats lying next to each other in the TextureFormat enum.
    if (format >= kTexFormatDXT1 && format <= kTexFormatDXT5)
        return DecompressS3TC(format, width, height, source, sourceSize, paddedWidth, paddedHeight, out.data());
    return DecompressNativeTextureFormat(format, width, height, source, sourceSize, paddedWidth, paddedHeight,
                                         out.data());
}
} // namespace

// Callers stop when this returns false, and the reason is then already logged, so they add no
// message of their own. GetWriteImageReference makes the same pointer test silently.
bool Texture2D::CheckHasPixelData() const
{
    if (m_TexData != nullptr)
        return true;
    // Separates a readable texture that simply holds no pixels from one whose pixels are withheld
    // because it is not marked readable.
    if (m_IsReadable)
        TexturePixelError(Format("Texture '%s' has no data", GetName()));
    else
        TexturePixelError(Format("Texture '%s' is not readable, the texture memory can not be accessed from scripts. "
                                 "You can make the texture readable in the Texture Import Settings.",
                                 GetName()));
    return false;
}

// Fills the reference with a view of one level of one image, without copying. Writing through it
// changes the texture, and it must not be used after m_TexData is freed or replaced. Failure is
// silent, so callers log or fall back themselves, and the output is then left untouched.
bool Texture2D::GetWriteImageReference(ImageReference* image, int imageIndex, int mipLevel) const
{
    if (m_TexData == nullptr || IsCompressedTextureFormat(m_TextureFormat) || !IsImageFormat(m_TextureFormat))
        return false;
    if (imageIndex < 0 || imageIndex >= m_ImageCount || mipLevel < 0 || mipLevel >= CountDataMipmaps())
        return false;
    // Each side stops at 1 on its own: a 256 x 4 texture at level 3 is 32 x 1, since 4 >> 3 is 0
    // and is raised to 1.
    const int w = std::max(1, m_Width >> mipLevel), h = std::max(1, m_Height >> mipLevel);
    // The images lie one after another with their own mip chains, so the address is the image's
    // start plus the bytes of the levels before this one.
    uint8_t* data = GetRawImageData(imageIndex) + CalculateMipMapOffset(m_Width, m_Height, m_TextureFormat, mipLevel);
    *image = ImageReference(w, h, GetRowBytesFromWidthAndFormat(w, m_TextureFormat), m_TextureFormat, data);
    return true;
}

bool Texture2D::ExtractImage(ImageReference* image, int imageIndex) const
{
    return ExtractImageInternal(image, true, imageIndex);
}

// Fills the caller's image from the stored level that suits its size. With `scale` the whole level
// is stretched over the target; without it, texels are copied one to one from the corner at 0, 0
// and the remainder is handed to PadImageBorder.
bool Texture2D::ExtractImageInternal(ImageReference* image, bool scale, int imageIndex) const
{
    if (m_TexData == nullptr)
    {
        TexturePixelError("Texture is not accessible.");
        return false;
    }
    if (imageIndex < 0 || imageIndex >= m_ImageCount || !image->IsValidImage())
        return false;
    // The level chosen from the sizes may lie beyond what is held in memory, so it is limited to
    // the last stored one.
    const int level =
        std::min(SourceMipLevelForBlit(m_Width, m_Height, image->GetWidth(), image->GetHeight()), CountDataMipmaps() - 1);
    const int w = std::max(1, m_Width >> level), h = std::max(1, m_Height >> level);
    uint8_t* data = GetRawImageData(imageIndex) + CalculateMipMapOffset(m_Width, m_Height, m_TextureFormat, level);

    // Declared outside the branch because `source` may point into this buffer until the last blit
    // below.
    std::vector<uint32_t> decoded;
    ImageReference source;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        // Sides are rounded up to whole blocks of four texels: 10 becomes (10 + 3) / 4 * 4 = 12.
        const int pw = (w + 3) / 4 * 4, ph = (h + 3) / 4 * 4;
        if (!DecodeCompressedLevel(m_TextureFormat, data, w, h, pw, ph, decoded))
            return false;
        // Clipping back to the real size keeps the padding texels out of the blit, where scaling
        // would otherwise spread them into the visible edge.
        source = ImageReference(pw, ph, pw * 4, kTexFormatRGBA32, decoded.data()).ClipImage(0, 0, w, h);
    }
    else
    {
        if (!IsImageFormat(m_TextureFormat))
            return false;
        source = ImageReference(w, h, GetRowBytesFromWidthAndFormat(w, m_TextureFormat), m_TextureFormat, data);
    }
    if (scale)
    {
        image->BlitImage(source, ImageReference::kBlitBilinearScale);
        return true;
    }
    // The copied corner is the overlap of both sizes. A 100 x 50 level in a 64 x 64 target gives a
    // 64 x 50 corner, leaving 14 rows for PadImageBorder.
    ImageReference corner = image->ClipImage(0, 0, std::min(w, image->GetWidth()), std::min(h, image->GetHeight()));
    corner.BlitImage(source.ClipImage(0, 0, corner.GetWidth(), corner.GetHeight()), ImageReference::kBlitCopy);
    PadImageBorder(*image, corner.GetWidth(), corner.GetHeight());
    return true;
}

// Writes one texel of the top level; the smaller levels keep their old content until the mip maps
// are rebuilt.
void Texture2D::SetPixel(int imageIndex, int x, int y, const ColorRGBAf& colour)
{
    if (!CheckHasPixelData())
        return;
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        TexturePixelError(Format("SetPixel called on an undefined image (valid values are 0 - %d", m_ImageCount - 1));
        return;
    }
    ImageReference image;
    if (!GetWriteImageReference(&image, imageIndex, 0))
    {
        // The reference is refused for several reasons, so the compressed case is told apart here
        // to give a message that names usable formats.
        if (IsCompressedTextureFormat(m_TextureFormat))
            TexturePixelError("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8");
        else
            TexturePixelError("Unable to retrieve image reference");
        return;
    }
    // The coordinates are not range-checked here; they go on together with the wrap mode.
    SetImagePixel(image, x, y, TextureWrapMode(GetWrapMode()), colour);
}

void Texture2D::SetPixels(int x, int y, int width, int height, int pixelCount, const ColorRGBAf* pixels, int mipLevel,
                          int imageIndex)
{
    // An empty block returns before the other checks, so it logs nothing even when the texture is
    // unreadable.
    if (width == 0 || height == 0)
        return;
    if (!CheckHasPixelData())
        return;
    // The level must exist both in the texture's mip chain and in the data actually held, since
    // the two counts come from different functions.
    if (mipLevel < 0 || mipLevel >= CountMipmaps() || mipLevel >= CountDataMipmaps())
    {
        TexturePixelError("Invalid mip level");
        return;
    }
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        TexturePixelError(Format("SetPixels called on an undefined image (valid values are 0 - %d", m_ImageCount - 1));
        return;
    }
    const int w = std::max(1, m_Width >> mipLevel), h = std::max(1, m_Height >> mipLevel);
    uint8_t* data = GetRawImageData(imageIndex) + CalculateMipMapOffset(m_Width, m_Height, m_TextureFormat, mipLevel);
    SetImagePixelBlock(data, w, h, m_TextureFormat, x, y, width, height, pixelCount, pixels);
}

// Samples the top level of one image. Failures return opaque white after logging, so a caller
// cannot tell them from a white texel by the value.
ColorRGBAf Texture2D::GetPixelBilinear(int imageIndex, float u, float v) const
{
    if (!CheckHasPixelData())
        return kWhitePixel;
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        TexturePixelError(
            Format("GetPixelBilinear called on an undefined image (valid values are 0 - %d", m_ImageCount - 1));
        return kWhitePixel;
    }
    return GetImagePixelBilinear(GetRawImageData(imageIndex), m_Width, m_Height, m_TextureFormat,
                                 TextureWrapMode(GetWrapMode()), u, v);
}

// Converts one level of the first image to RGBA32. The caller's buffer must have room for the
// level's width times height, as no size is passed in.
bool Texture2D::GetPixels32(int mipLevel, ColorRGBA32* out) const
{
    if (!CheckHasPixelData() || out == nullptr || m_ImageCount < 1)
        return false;
    if (mipLevel < 0 || mipLevel >= CountDataMipmaps())
    {
        TexturePixelError("Invalid mip level");
        return false;
    }
    const int w = std::max(1, m_Width >> mipLevel), h = std::max(1, m_Height >> mipLevel);
    uint8_t* data = m_TexData + CalculateMipMapOffset(m_Width, m_Height, m_TextureFormat, mipLevel);
    // Wrapping the caller's buffer as an image lets the blit do the format conversion directly
    // into it.
    ImageReference destination(w, h, w * 4, kTexFormatRGBA32, out);
    if (!IsCompressedTextureFormat(m_TextureFormat))
    {
        if (!IsImageFormat(m_TextureFormat))
            return false;
        destination.BlitImage(
            ImageReference(w, h, GetRowBytesFromWidthAndFormat(w, m_TextureFormat), m_TextureFormat, data));
        return true;
    }
    const int minimum = GetMinimumTextureMipSizeForFormat(m_TextureFormat);
    // Small levels of a compressed format still occupy the format's minimum size. With a minimum
    // of 4, a 2 x 1 level is decoded as 4 x 4 and clipped back to 2 x 1 before the copy.
    const int dw = std::max(w, minimum), dh = std::max(h, minimum);
    const int pw = (dw + minimum - 1) / minimum * minimum, ph = (dh + minimum - 1) / minimum * minimum;
    std::vector<uint32_t> decoded;
    if (!DecodeCompressedLevel(m_TextureFormat, data, dw, dh, pw, ph, decoded))
        return false;
    destination.BlitImage(ImageReference(pw, ph, pw * 4, kTexFormatRGBA32, decoded.data()).ClipImage(0, 0, w, h));
    return true;
}

// Copies a rectangle of the current render target into the top level at destX, destY. The
// arguments are checked first, then the rectangle is clipped to what can be stored, and only then
// is the device asked to read.
void Texture2D::ReadPixels(int imageIndex, int left, int bottom, int width, int height, int destX, int destY,
                           bool flipped, bool computeMipMap)
{
    if (destX < 0 || destY < 0 || destX >= m_Width || destY >= m_Height)
    {
        TexturePixelError("Trying to read pixels out of bounds");
        return;
    }
    if (width < 0 || height < 0)
    {
        TexturePixelError(width < 0 ? "Negative read pixels rectangle width" : "Negative read pixels rectangle height");
        return;
    }
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    // No valid colour surface in slot 0 means that the system frame buffer is the active target.
    const bool backBuffer = !device->GetActiveRenderColorSurface(0).IsValid();
    if (backBuffer && !device->IsInsideFrame())
        TexturePixelError("ReadPixels was called to read pixels from system frame buffer, while not inside drawing "
                          "frame.");
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        TexturePixelError(
            Format("ReadPixels called on undefined image %d (valid values are 0 - %d", imageIndex, m_ImageCount - 1));
        return;
    }
    const GfxDeviceRenderer renderer = device->GetRenderer();
    // Alpha8 is accepted as a destination just for these renderers; RGB24 and ARGB32 are accepted
    // for all.
    const bool alphaAllowed = renderer == kGfxRendererOpenGLES20Mobile || renderer == kGfxRendererOpenGLES30 ||
                              renderer == kGfxRendererMetal;
    if (m_TextureFormat != kTexFormatRGB24 && m_TextureFormat != kTexFormatARGB32 &&
        !(m_TextureFormat == kTexFormatAlpha8 && alphaAllowed))
    {
        TexturePixelError("Unsupported image format - the texture needs to be ARGB32 or RGB24");
        return;
    }
    ImageReference image;
    if (!GetWriteImageReference(&image, imageIndex, 0))
    {
        TexturePixelError("Unable to retrieve image reference");
        return;
    }
    if (backBuffer)
    {
        const RenderTextureScreenQueries& queries = GetRenderTextureScreenQueries();
        if (queries.getWindowRect != nullptr)
        {
            // For the frame buffer the rectangle is relative to the window, so the window's origin
            // is added. This must come before the clipping below, which works on the final
            // coordinates.
            const RectInt window = queries.getWindowRect();
            left += window.x;
            bottom += window.y;
        }
    }
    // A negative start is cut off the size: left -10 with width 100 becomes left 0 with width 90.
    if (left < 0)
    {
        width += left;
        left = 0;
    }
    if (bottom < 0)
    {
        height += bottom;
        bottom = 0;
    }
    // The rectangle may not run past the texture's edge: at destX 200 in a texture 256 wide, a
    // width of 100 is cut to 56.
    width = std::min(width, m_Width - destX);
    height = std::min(height, m_Height - destY);
    // A rectangle clipped away entirely is no error, and the mip maps are left as they were.
    if (width <= 0 || height <= 0)
        return;
    device->ReadbackImage(image, left, bottom, width, height, destX, destY);
    if (flipped)
    {
        // Just the region read is flipped, so texels outside it keep their rows.
        ImageReference region = image.ClipImage(destX, destY, width, height);
        region.FlipImageY();
    }
    if (computeMipMap && m_MipMap)
        RebuildMipMap();
}

#undef TexturePixelError
