/*
 * Checks the CPU side of images on small hand-made buffers: format and size arithmetic, views and
 * owning images, pixel reads and writes, mip chains, blits and block copies. ImageReference
 * describes memory the test owns, while Image allocates its own buffer and is handed to the same
 * calls. Expected bytes are written out by hand, so channel order, rounding and row stride are
 * fixed exactly. Refused calls are checked through their result and, for pixel access, through
 * LogCapture, whose entries add up until cleared; the counts therefore depend on the order of the
 * calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "Platform/Prcore/Prcore.h"
#include "Runtime/Graphics/Image.h"
#include "Tests/Support/LogCapture.h"

TEST(Image, FormatHelpersAndSizes)
{
    // Plain integers are used so that codes between and outside the named formats can be tried.
    // Being valid is wider than being held by an image: 9 passes below, yet the loop after it
    // expects IsImageFormat to refuse it.
    for (int code : {0, 15, 16, 18, 23, 29, 37, 60, -1})
        EXPECT_FALSE(IsValidTextureFormat(code)) << code;
    for (int code : {1, 9, 14, 17, 30, 47, 59})
        EXPECT_TRUE(IsValidTextureFormat(code)) << code;
    // An image holds the uncompressed formats 1 to 8, 13, 14 and 17, and no other.
    for (int code = -1; code <= kTexFormatTotalCount; ++code)
    {
        const bool held = (code >= 1 && code <= 8) || code == 13 || code == 14 || code == 17;
        EXPECT_EQ(held, IsImageFormat(TextureFormat(code))) << code;
    }
    // Very small pictures in these two formats still cost 32 bytes, for 4 x 4 and 2 x 2 texels
    // alike.
    EXPECT_EQ(CalculateImageSize(4, 4, 32), 32);
    EXPECT_EQ(CalculateImageSize(2, 2, 30), 32);
    // Sides are rounded up to whole blocks: 5 texels need two blocks of four, and 2 x 2 blocks of
    // 8 bytes make 32.
    EXPECT_EQ(CalculateImageSize(5, 5, 10), 32);
    // These two sizes are not rounded up to blocks: 36 texels come to 18 bytes at half a byte each
    // and to 36 at one byte each.
    EXPECT_EQ(CalculateImageSize(6, 6, 34), 18);
    EXPECT_EQ(CalculateImageSize(6, 6, 47), 36);
    EXPECT_EQ(CalculateImageSize(13, 13, 50), 3 * 3 * 16);
    EXPECT_EQ(CalculateImageSize(3, 2, kTexFormatRGB24), 18);
    // Here a texel takes four bytes, so 2 x 2 texels make 16, where three bytes each would make
    // 12.
    EXPECT_EQ(CalculateImageSizeForTypicalGPU(2, 2, 3), 16);
    // The longest side decides the count, one level per halving down to 1: 256 gives 9. A side
    // that is no power of two rounds down, so 70000, between 65536 and 131072, gives 17. No size
    // at all gives 0 levels.
    EXPECT_EQ(CalculateMipMapCount3D(256, 64, 1), 9);
    EXPECT_EQ(CalculateMipMapCount3D(1, 1, 1), 1);
    EXPECT_EQ(CalculateMipMapCount3D(0, 0, 0), 0);
    EXPECT_EQ(CalculateMipMapCount3D(3, 70000, 1), 17);
    // An offset is the sum of the levels before it: 4 x 2 texels take 32 bytes and 2 x 1 take 8,
    // so level 2 starts at 40. The whole chain adds the 4 bytes of the 1 x 1 level.
    EXPECT_EQ(CalculateMipMapOffset(4, 2, kTexFormatRGBA32, 2), 32 + 8);
    EXPECT_EQ(CalculateMipMapOffset(4, 2, kTexFormatRGBA32, 0), 0);
    EXPECT_EQ(CalculateImageMipMapSize(4, 2, kTexFormatRGBA32), 32 + 8 + 4);
}

TEST(Image, ReferencesRefuseBadSizesAndFormatsAndClip)
{
    uint8_t pixels[8 * 8 * 4] = {};
    const ImageReference none;
    EXPECT_FALSE(none.IsValidImage());
    EXPECT_EQ(0, none.GetWidth() + none.GetHeight() + none.GetRowBytes());
    EXPECT_FALSE(ImageReference(0, 4, 16, kTexFormatRGBA32, pixels).IsValidImage());
    EXPECT_FALSE(ImageReference(4, 4, 16, kTexFormatRGBA32, nullptr).IsValidImage());
    // R16 is a real texture format but not one an image can hold, while 15 is no texture format at
    // all; both leave the reference invalid.
    EXPECT_FALSE(ImageReference(4, 4, 8, kTexFormatR16, pixels).IsValidImage());
    EXPECT_FALSE(ImageReference(4, 4, 8, 15, pixels).IsValidImage());
    const ImageReference emptyClip = ImageReference(0, 4, 16, kTexFormatRGBA32, pixels).ClipImage(0, 0, 2, 2);
    EXPECT_EQ(emptyClip.GetWidth(), 0);
    EXPECT_EQ(emptyClip.GetHeight(), 0);
    EXPECT_FALSE(emptyClip.IsValidImage());

    const ImageReference image(8, 8, 32, kTexFormatRGBA32, pixels);
    // A negative corner moves to 0 without shortening the rectangle, and the size of 10 is then
    // limited to 8. Intersecting the rectangles instead would give 5 x 5.
    const ImageReference all = image.ClipImage(-5, -5, 10, 10);
    EXPECT_EQ(all.GetWidth(), 8);
    EXPECT_EQ(all.GetHeight(), 8);
    EXPECT_EQ(all.GetImageData(), pixels);
    // Only 8 - 6 = 2 columns remain, so the width of 5 is cut to 2. The clip is a view into the
    // same memory: it keeps the parent's row stride of 32 and starts at byte 2 * 32 + 6 * 4 = 88.
    const ImageReference part = image.ClipImage(6, 2, 5, 3);
    EXPECT_EQ(part.GetWidth(), 2);
    EXPECT_EQ(part.GetHeight(), 3);
    EXPECT_EQ(part.GetRowBytes(), 32);
    EXPECT_EQ(part.GetImageData(), pixels + 2 * 32 + 6 * 4);
    EXPECT_FALSE(image.ClipImage(9, 0, 4, 4).IsValidImage());
}

TEST(Image, OwningImagesAllocateReuseAndReformat)
{
    Image bad(4, 4, kTexFormatDXT1);
    EXPECT_FALSE(bad.IsValidImage());
    Image image(4, 4, kTexFormatRGBA32);
    ASSERT_TRUE(image.IsValidImage());
    // The buffer has to start on a 16-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(image.GetImageData()) % 16, 0u);
    for (int i = 0; i < 64; ++i)
        image.GetImageData()[i] = static_cast<uint8_t>(i);
    uint8_t* buffer = image.GetImageData();
    image.SetImage(2, 2, kTexFormatRGBA32, false);
    // 2 x 2 texels fit the 64 bytes already allocated, so the address stays while the row stride
    // shrinks from 16 to 8 bytes. Pointers into the image survive such a change, but offsets
    // computed from the old stride do not.
    EXPECT_EQ(image.GetImageData(), buffer);
    EXPECT_EQ(image.GetRowBytes(), 8);
    // A smaller image of one column or one row fits the buffer too.
    for (const auto& [w, h] : {std::pair{1, 4}, std::pair{4, 1}, std::pair{1, 1}})
    {
        Image narrow(4, 4, kTexFormatRGBA32);
        uint8_t* const kept = narrow.GetImageData();
        narrow.SetImage(w, h, kTexFormatRGBA32, false);
        EXPECT_EQ(kept, narrow.GetImageData()) << w << " x " << h;
        EXPECT_EQ(w * 4, narrow.GetRowBytes()) << w << " x " << h;
    }
    image.SetImage(4, 4, kTexFormatRGBA32, false); // larger footprint: a new buffer
    // The pointer is read again because the previous one may belong to a buffer that has been
    // replaced.
    buffer = image.GetImageData();
    image.ReformatImage(4, 4, kTexFormatRGBA32); // unchanged: nothing happens
    EXPECT_EQ(image.GetImageData(), buffer);
    image.SetImage(2, 2, kTexFormatRGBA32, true);
    EXPECT_NE(image.GetImageData(), nullptr);
    // Emptied to no width or no height, an image lets its buffer go, and a later size gets a new one.
    for (const auto& [w, h] : {std::pair{0, 2}, std::pair{2, 0}})
    {
        Image empty(2, 2, kTexFormatRGBA32);
        empty.SetImage(w, h, kTexFormatRGBA32, false);
        EXPECT_EQ(nullptr, empty.GetImageData()) << w << " x " << h;
        EXPECT_FALSE(empty.IsValidImage()) << w << " x " << h;
        empty.SetImage(1, 1, kTexFormatRGBA32, false);
        EXPECT_NE(nullptr, empty.GetImageData()) << w << " x " << h;
    }

    Image src(2, 1, kTexFormatRGBA32);
    const uint8_t px[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    std::memcpy(src.GetImageData(), px, 8);
    // The pixels are converted, not just relabelled: 10, 20, 30, 40 in RGBA order becomes 40, 10,
    // 20, 30 in ARGB order.
    src.ReformatImage(2, 1, kTexFormatARGB32);
    EXPECT_EQ(src.GetFormat(), kTexFormatARGB32);
    EXPECT_EQ(std::vector<uint8_t>(src.GetImageData(), src.GetImageData() + 8),
        (std::vector<uint8_t>{40, 10, 20, 30, 80, 50, 60, 70}));
    // Scaling from two texels to four repeats each one. Texel 1, at byte 4, comes from source
    // texel 0 with alpha 40, and texel 3, at byte 12, from source texel 1 with alpha 80.
    src.ReformatImage(4, 1, kTexFormatARGB32, ImageReference::kBlitScale);
    EXPECT_EQ(src.GetImageData()[4], 40);
    EXPECT_EQ(src.GetImageData()[12], 80);
}

TEST(Image, PixelReads)
{
    LogCapture log;
    const uint8_t white16[2] = {0xFF, 0xFF};
    EXPECT_EQ(GetImagePixel(white16, 1, 1, kTexFormatARGB4444, kTexWrapClamp, 0, 0), ColorRGBA32(255, 240, 255, 240));
    EXPECT_EQ(GetImagePixel(white16, 1, 1, kTexFormatRGBA4444, kTexWrapClamp, 0, 0), ColorRGBA32(240, 255, 240, 255));
    EXPECT_EQ(GetImagePixel(white16, 1, 1, kTexFormatRGB565, kTexWrapClamp, 0, 0), ColorRGBA32(255, 255, 255, 255));
    // 0x1234 in each 16-bit layout: a nibble in the high half of a byte reads x16, in the low half x17.
    const uint8_t word[2] = {0x34, 0x12};
    // Worked through for ARGB: the nibbles 1, 2, 3, 4 are alpha, red, green and blue. Alpha and
    // green sit in high halves and give 16 and 48; red and blue sit in low halves and give 34 and
    // 68.
    EXPECT_EQ(GetImagePixel(word, 1, 1, kTexFormatARGB4444, kTexWrapClamp, 0, 0), ColorRGBA32(34, 48, 68, 16));
    EXPECT_EQ(GetImagePixel(word, 1, 1, kTexFormatRGBA4444, kTexWrapClamp, 0, 0), ColorRGBA32(16, 34, 48, 68));
    const uint8_t magenta565[2] = {0x1F, 0xF8}; // red 31, green 0, blue 31, low byte first
    EXPECT_EQ(GetImagePixel(magenta565, 1, 1, kTexFormatRGB565, kTexWrapClamp, 0, 0), ColorRGBA32(255, 0, 255, 255));
    const uint8_t bgra[4] = {1, 2, 3, 4};
    EXPECT_EQ(GetImagePixel(bgra, 1, 1, kTexFormatBGRA32, kTexWrapClamp, 0, 0), ColorRGBA32(3, 2, 1, 4));
    // Alpha8 reads as white with the stored alpha, not as black.
    EXPECT_EQ(GetImagePixel(bgra, 1, 1, kTexFormatAlpha8, kTexWrapClamp, 0, 0), ColorRGBA32(255, 255, 255, 1));

    const uint8_t row[4] = {10, 20, 30, 40};
    EXPECT_EQ(GetImagePixel(row, 4, 1, kTexFormatAlpha8, kTexWrapRepeat, -1, 0).a, 40);
    // The remainder of -9 by 4 is -1 in C++, so a negative result has to be lifted by the width to
    // reach column 3. Trying -9 as well as -1 shows that adding the width once before the division
    // is not enough.
    EXPECT_EQ(GetImagePixel(row, 4, 1, kTexFormatAlpha8, kTexWrapRepeat, -9, 0).a, 40);
    EXPECT_EQ(GetImagePixel(row, 4, 1, kTexFormatAlpha8, kTexWrapClamp, -1, 0).a, 10);
    EXPECT_EQ(GetImagePixel(row, 4, 1, kTexFormatAlpha8, kTexWrapClamp, 7, 3).a, 40);
    // Each mode at both edges and one past them.
    struct WrapCase
    {
        int x, repeat, clamp;
    } const wraps[] = {{-9, 40, 10}, {-1, 40, 10}, {0, 10, 10}, {3, 40, 40}, {4, 10, 40}, {7, 40, 40}};
    for (const WrapCase& c : wraps)
    {
        EXPECT_EQ(GetImagePixel(row, 4, 1, kTexFormatAlpha8, kTexWrapRepeat, c.x, 0).a, c.repeat) << c.x;
        EXPECT_EQ(GetImagePixel(row, 4, 1, kTexFormatAlpha8, kTexWrapClamp, c.x, 0).a, c.clamp) << c.x;
    }
    // Nothing read so far may have logged, which makes the count of six below belong to the six
    // unsupported formats alone.
    EXPECT_EQ(log.Count(), 0u);

    // An unsupported format does not fail the read: it gives opaque white and logs one message per
    // call.
    for (int format : {int(kTexFormatPVRTC_RGB4), int(kTexFormatETC2_RGB), int(kTexFormatARGBFloat), int(kTexFormatBGR24), 37, 70})
        EXPECT_EQ(GetImagePixel(row, 1, 1, format, kTexWrapClamp, 0, 0), ColorRGBA32(255, 255, 255, 255)) << format;
    EXPECT_EQ(log.CountContaining(kUnsupportedGetPixelOpFormatMessage), 6u);

    // Bilinear: (0.5, 0.5) on 2x2 lands exactly on pixel (1, 1); (0.25, 0.25) averages all four.
    const uint8_t quad[4] = {0, 40, 80, 200};
    // Coordinates are multiplied by the size with no half-texel shift: 0.5 * 2 = 1 hits column 1
    // exactly, while 0.25 * 2 = 0.5 lies halfway, giving (0 + 40 + 80 + 200) / 4 = 80.
    EXPECT_EQ(GetImagePixelBilinear(quad, 2, 2, kTexFormatAlpha8, kTexWrapClamp, 0.5f, 0.5f).a, 200 / 255.0f);
    EXPECT_NEAR(GetImagePixelBilinear(quad, 2, 2, kTexFormatAlpha8, kTexWrapClamp, 0.25f, 0.25f).a, 80 / 255.0f, 1e-6f);
    // The bilinear read does not take RGB565, although the plain read does. The bytes 0 and 40
    // would be a dark red, and the result is white.
    EXPECT_EQ(GetImagePixelBilinear(quad, 2, 2, kTexFormatRGB565, kTexWrapClamp, 0, 0), ColorRGBAf(1, 1, 1, 1));
    // Converting 1e30, NaN or infinity straight to int is undefined in C++, so such coordinates
    // must be dealt with before the conversion. With repeat, NaN and infinity end on texel (0, 0),
    // whose alpha is 0.
    EXPECT_EQ(GetImagePixelBilinear(quad, 2, 2, kTexFormatAlpha8, kTexWrapClamp, 1e30f, -1e30f).r, 1.0f);
    EXPECT_EQ(GetImagePixelBilinear(quad, 2, 2, kTexFormatAlpha8, kTexWrapRepeat, NAN, INFINITY).a, 0.0f);
    // Past the right edge the second column meets itself when clamped and the first one when repeated.
    EXPECT_NEAR(GetImagePixelBilinear(quad, 2, 2, kTexFormatAlpha8, kTexWrapClamp, 0.75f, 0.25f).a, 120 / 255.0f, 1e-6f);
    EXPECT_NEAR(GetImagePixelBilinear(quad, 2, 2, kTexFormatAlpha8, kTexWrapRepeat, 0.75f, 0.25f).a, 80 / 255.0f, 1e-6f);

    log.Clear();
    ColorRGBAf out[4];
    EXPECT_FALSE(GetImagePixelBlock(quad, 2, 2, kTexFormatAlpha8, 0, 0, 0, 1, out));
    EXPECT_TRUE(log.Contains("Width and height must be positive"));
    // Both axes are wrong here: x is negative and y runs past the end. The message names y, 1 + 2
    // > 2, so the upper bounds are tested before the lower ones. Comparing the start of the text
    // leaves room for whatever follows it.
    EXPECT_FALSE(GetImagePixelBlock(quad, 2, 2, kTexFormatAlpha8, -1, 1, 2, 2, out));
    EXPECT_EQ(log.Entries().back().text.rfind("Texture rectangle is out of bounds (1 + 2 > 2)\n", 0), 0u);
    EXPECT_FALSE(GetImagePixelBlock(quad, 2, 2, kTexFormatAlpha8, 1, 0, 2, 1, out));
    EXPECT_EQ(log.Entries().back().text.rfind("Texture rectangle is out of bounds (1 + 2 > 2)\n", 0), 0u);
    EXPECT_FALSE(GetImagePixelBlock(quad, 2, 2, kTexFormatAlpha8, -1, 0, 1, 1, out));
    EXPECT_EQ(log.Entries().back().text.rfind("Texture rectangle is out of bounds (-1 < 0)\n", 0), 0u);
    ASSERT_TRUE(GetImagePixelBlock(quad, 2, 2, kTexFormatAlpha8, 1, 0, 1, 2, out));
    // The block is column 1 over two rows, written without gaps: out[0] holds 40 and out[1] holds
    // 200.
    EXPECT_EQ(out[1].a, 200 / 255.0f);
}

TEST(Image, PixelWrites)
{
    LogCapture log;
    std::vector<uint8_t> data(4 * 2 * 2, 0xEE);
    // The last colour lies outside the range on purpose: 2 is limited to 1 and -1 to 0, and a blue
    // of 0.5 becomes 15.5 of 31 steps, rounded up to 16.
    const ColorRGBAf colours[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {2, -1, 0.5f, 1}};
    ASSERT_TRUE(SetImagePixelBlock(data.data(), 4, 2, kTexFormatRGB565, 1, 0, 2, 2, 4, colours));
    // Pixel 1 of row 0 starts at byte 2; pixel 0 is untouched.
    EXPECT_EQ(data[0], 0xEE);
    EXPECT_EQ(data[2] | (data[3] << 8), 0xF800);
    EXPECT_EQ(data[4] | (data[5] << 8), 0x07E0);
    // The fourth colour goes to pixel (2, 1): one row of 4 x 2 bytes, then two pixels of 2 bytes,
    // which is byte 12.
    EXPECT_EQ(data[8 + 4] | (data[8 + 5] << 8), (31 << 11) | 16);

    EXPECT_FALSE(SetImagePixelBlock(data.data(), 4, 2, kTexFormatRGB565, 0, 0, 2, 2, 3, colours));
    EXPECT_TRUE(log.Contains("Array size must be at least width*height"));
    EXPECT_FALSE(SetImagePixelBlock(data.data(), 4, 2, kTexFormatRGB565, 3, 0, 2, 2, 4, colours));
    EXPECT_TRUE(log.Contains("Texture rectangle is out of bounds"));
    EXPECT_FALSE(SetImagePixelBlock(data.data(), 4, 2, kTexFormatDXT1, 0, 0, 2, 2, 4, colours));
    // BGRA32 can be read by GetImagePixel but not written here, so it counts as unsupported just
    // as DXT1 does.
    EXPECT_FALSE(SetImagePixelBlock(data.data(), 4, 2, kTexFormatBGRA32, 0, 0, 2, 2, 4, colours));
    EXPECT_EQ(log.CountContaining(kUnsupportedSetPixelOpFormatMessage), 2u);
    // No pixels or no colours: nothing written.
    const std::vector<uint8_t> kept = data;
    EXPECT_FALSE(SetImagePixelBlock(data.data(), 4, 2, kTexFormatRGB565, 0, 0, 2, 2, 4, nullptr));
    EXPECT_FALSE(SetImagePixelBlock(nullptr, 4, 2, kTexFormatRGB565, 0, 0, 2, 2, 4, colours));
    EXPECT_EQ(kept, data);

    // Each writable format's channel order.
    const struct
    {
        TextureFormat format;
        std::vector<uint8_t> bytes;
    } orders[] = {{kTexFormatAlpha8, {191}},
                  {kTexFormatRGB24, {255, 128, 64}},
                  {kTexFormatRGBA32, {255, 128, 64, 191}},
                  {kTexFormatARGB32, {191, 255, 128, 64}}};
    for (const auto& o : orders)
    {
        std::vector<uint8_t> texel(o.bytes.size(), 0);
        ImageReference one(1, 1, int(texel.size()), o.format, texel.data());
        // Channels are rounded to the nearest level: 0.5 gives 127.5 and so 128, 0.25 gives 64 and
        // 0.75 gives 191. Alpha8 keeps the alpha alone, and RGB24 drops it.
        SetImagePixel(one, 0, 0, kTexWrapClamp, ColorRGBAf(1.0f, 0.5f, 0.25f, 0.75f));
        EXPECT_EQ(o.bytes, texel) << o.format;
    }

    uint8_t argb[8] = {};
    ImageReference image(2, 1, 8, kTexFormatARGB32, argb);
    // Repeat turns column -1 of a two-texel row into column 1, so the write lands on bytes 4 to 7,
    // alpha first: 0.8 * 255 = 204.
    SetImagePixel(image, -1, 0, kTexWrapRepeat, ColorRGBAf(0.2f, 0.4f, 0.6f, 0.8f));
    EXPECT_EQ(std::vector<uint8_t>(argb + 4, argb + 8), (std::vector<uint8_t>{204, 51, 102, 153}));
}

TEST(Image, MipChainsAverageAndVolumesMixSlices)
{
    // 4x2 RGBA32: levels 4x2, 2x1, 1x1.
    std::vector<uint8_t> chain(CalculateImageMipMapSize(4, 2, kTexFormatRGBA32), 0);
    const uint8_t level0[32] = {0, 0, 0, 0, 40, 40, 40, 40, 100, 0, 0, 0, 100, 0, 0, 0,
                                80, 80, 80, 80, 120, 120, 120, 120, 100, 0, 0, 0, 100, 4, 0, 0};
    std::memcpy(chain.data(), level0, 32);
    // The smaller levels are written behind level 0 in the same buffer, so it must be sized for
    // the whole chain. Texel 0 of level 1 averages 0, 40, 80 and 120 to 60; the single green 4
    // among four texels becomes 1.
    CreateMipMap(chain.data(), 4, 2, 1, kTexFormatRGBA32);
    EXPECT_EQ(std::vector<uint8_t>(chain.begin() + 32, chain.begin() + 40),
        (std::vector<uint8_t>{60, 60, 60, 60, 100, 1, 0, 0}));
    // The last level averages the two texels of level 1, with halves going up: red (60 + 100) / 2
    // = 80, green 30.5 becomes 31, blue and alpha are 30.
    EXPECT_EQ(std::vector<uint8_t>(chain.begin() + 40, chain.begin() + 44), (std::vector<uint8_t>{80, 31, 30, 30}));

    // 1x1x2 Alpha8 volume: the next level averages the two slices.
    uint8_t volume[3] = {10, 31, 0};
    CreateMipMap(volume, 1, 1, 2, kTexFormatAlpha8);
    // Between slices the half is dropped instead: (10 + 31) / 2 = 20.5 gives 20. The four-slice
    // volume below does the same, with 50 and 71 giving 60.
    EXPECT_EQ(volume[2], 20);
    // 1x1x4: level 1 averages slices 0 and 1, then 2 and 3; level 2 those two.
    uint8_t deep[4 + 2 + 1] = {10, 30, 50, 71, 0, 0, 0};
    CreateMipMap(deep, 1, 1, 4, kTexFormatAlpha8);
    EXPECT_EQ((std::vector<uint8_t>{20, 60, 40}), std::vector<uint8_t>(deep + 4, deep + 7));
}

TEST(Image, BlitsThroughTheBlitterAndCompressedCopies)
{
    uint8_t rgb[3 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    uint8_t rgba[4 * 4] = {};
    ImageReference dst(2, 2, 8, kTexFormatRGBA32, rgba);
    dst.BlitImage(ImageReference(2, 2, 6, kTexFormatRGB24, rgb));
    EXPECT_EQ(std::vector<uint8_t>(rgba, rgba + 8), (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
    dst.FlipImageY();
    EXPECT_EQ(rgba[0], 7);
    uint8_t a8[1] = {99};
    // The Alpha8 texel is placed at (1, 1), byte 12. A blit turns Alpha8 into black with that
    // alpha, whereas GetImagePixel reads it as white.
    dst.BlitImage(1, 1, ImageReference(1, 1, 1, kTexFormatAlpha8, a8));
    EXPECT_EQ(std::vector<uint8_t>(rgba + 12, rgba + 16), (std::vector<uint8_t>{0, 0, 0, 99}));
    ImageReference().BlitImage(dst); // empty: nothing
    // Between sizes a copy takes the overlap from the first texel and scales nothing: the rest stays as it was.
    uint8_t row[4 * 3];
    std::memset(row, 0xEE, sizeof(row));
    ImageReference(3, 1, 12, kTexFormatRGBA32, row).BlitImage(ImageReference(2, 2, 6, kTexFormatRGB24, rgb));
    EXPECT_EQ(std::vector<uint8_t>(row, row + 12),
        (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255, 0xEE, 0xEE, 0xEE, 0xEE}));

    // DXT1 8x4 (two blocks) into 8x8: rows copied, the rest zeroed.
    uint8_t src[16];
    for (int i = 0; i < 16; ++i)
        src[i] = static_cast<uint8_t>(i + 1);
    std::vector<uint8_t> dest(32, 0xAA);
    // A DXT1 block covers 4 x 4 texels in 8 bytes, so the source is one row of 16 bytes and the
    // destination two such rows. Filling it with 0xAA first proves that the zeros were written.
    BlitCopyCompressedImage(kTexFormatDXT1, src, 8, 4, dest.data(), 8, 8, true);
    EXPECT_EQ(std::vector<uint8_t>(dest.begin(), dest.begin() + 16), std::vector<uint8_t>(src, src + 16));
    EXPECT_EQ(std::count(dest.begin() + 16, dest.end(), 0), 16);
    // Two block rows (DXT1 8 x 8) into a 16 x 8 level: each row of blocks lands on its own row.
    uint8_t tall[32];
    for (int i = 0; i < 32; ++i)
        tall[i] = static_cast<uint8_t>(100 + i);
    std::vector<uint8_t> wide(64, 0xAA);
    // The source has 16 bytes per block row and the destination 32, so the second row must start
    // at byte 32. Copying all 32 bytes in one piece would put it at byte 16.
    BlitCopyCompressedImage(kTexFormatDXT1, tall, 8, 8, wide.data(), 16, 8, true);
    EXPECT_EQ(std::vector<uint8_t>(tall, tall + 16), std::vector<uint8_t>(wide.begin(), wide.begin() + 16));
    EXPECT_EQ(std::vector<uint8_t>(tall + 16, tall + 32), std::vector<uint8_t>(wide.begin() + 32, wide.begin() + 48));
    // One block into a row of two: each format's block size decides what is copied and what is zeroed.
    struct BlockCase
    {
        TextureFormat format;
        int blockBytes;
    };
    const BlockCase blockCases[] = {{kTexFormatDXT1, 8},        {kTexFormatETC_RGB4, 8},    {kTexFormatATC_RGB4, 8},
                                    {kTexFormatEAC_R, 8},       {kTexFormatEAC_R_SIGNED, 8}, {kTexFormatETC2_RGB, 8},
                                    {kTexFormatETC2_RGBA1, 8},  {kTexFormatDXT3, 16},       {kTexFormatDXT5, 16},
                                    {kTexFormatETC2_RGBA8, 16}, {kTexFormatEAC_RG, 16},     {kTexFormatATC_RGBA8, 16}};
    for (const BlockCase& c : blockCases)
    {
        std::vector<uint8_t> row(48, 0xAA); // two blocks of 16 bytes and a guard
        BlitCopyCompressedImage(c.format, src, 4, 4, row.data(), 8, 4, true);
        const auto block = row.begin() + c.blockBytes;
        EXPECT_EQ(std::vector<uint8_t>(row.begin(), block), std::vector<uint8_t>(src, src + c.blockBytes)) << c.format;
        EXPECT_EQ(std::count(block, block + c.blockBytes, 0), c.blockBytes) << c.format;
        // The bytes behind the two-block row must stay as they were: 32 of them for an 8-byte
        // block and 16 for a 16-byte one. A block size taken too large would write into them.
        EXPECT_EQ(std::count(block + c.blockBytes, row.end(), 0xAA), 48 - 2 * c.blockBytes) << c.format;
    }
    std::vector<uint8_t> dxt5(32);
    BlitCopyCompressedDXT1ToDXT5(src, 8, 4, dxt5.data(), 8, 4);
    // A DXT5 block is 8 bytes of alpha followed by 8 of colour. All alpha bytes at 0xFF mean fully
    // opaque, and the DXT1 colour half is carried over as it is, so the second block's colour lies
    // at byte 24.
    EXPECT_EQ(std::count(dxt5.begin(), dxt5.begin() + 8, 0xFF), 8);
    EXPECT_EQ(std::vector<uint8_t>(dxt5.begin() + 24, dxt5.end()), std::vector<uint8_t>(src + 8, src + 16));

    uint8_t pad[3 * 3] = {1, 2, 0, 3, 4, 0, 0, 0, 0};
    ImageReference padded(3, 3, 3, kTexFormatAlpha8, pad);
    // Only the top-left 2 x 2 texels hold a picture. The last used column is repeated to the right
    // and the last used row downwards, and the corner takes the 4 from texel (1, 1).
    PadImageBorder(padded, 2, 2);
    EXPECT_EQ(std::vector<uint8_t>(pad, pad + 9), (std::vector<uint8_t>{1, 2, 2, 3, 4, 4, 3, 4, 4}));
}
