// The OpenGL ES texture format decisions that need no driver: the format OpenGL ES 2.0 data goes up in
// with and without the GPU's support, compressed level sizes, the OpenGL ES 3.0 tables at the ends of
// their ranges, and the ATC decoder against blocks worked out by hand.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/TextureFormatsGLES.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class TextureFormatsGLES : public ::testing::Test
{
protected:
    void SetUp() override { m_Saved = gGraphicsCaps; }
    void TearDown() override { gGraphicsCaps = m_Saved; }

    GraphicsCaps m_Saved;
};

TEST_F(TextureFormatsGLES, UploadFormatFollowsTheGpuSupport)
{
    struct Case
    {
        unsigned format;
        bool supported;
        unsigned upload;
        bool nativeCompressed, decompress;
        const char* warning; // the family named in the console warning, or null for none
    };
    const Case cases[] = {
        {1, true, 1, false, false, nullptr},      // Alpha8 as it is
        {1, false, 4, false, false, nullptr},     // Alpha8 without support: RGBA32
        {3, true, 3, false, false, nullptr},      //
        {3, false, 4, false, false, nullptr},     //
        {5, true, 4, false, false, nullptr},      // ARGB32 never goes up as it is
        {6, false, 4, false, false, nullptr},     //
        {8, true, 3, false, false, nullptr},      // BGR24 as RGB24
        {9, true, 1, false, false, nullptr},      // R16 as Alpha8
        {10, true, 10, true, false, nullptr},     // DXT1 native
        {10, false, 4, false, true, "DXT"},       //
        {12, false, 4, false, true, "DXT"},       //
        {30, true, 30, true, false, nullptr},     //
        {30, false, 4, false, true, "PVRTC"},     //
        {33, false, 4, false, true, "PVRTC"},     //
        {34, false, 4, false, true, "ETC"},       //
        {35, false, 4, false, true, "ATC"},       //
        {36, true, 36, true, false, nullptr},     //
        {36, false, 4, false, true, "ATC"},       //
        {38, true, 4, false, true, nullptr},      // compressed with no OpenGL ES 2.0 format: decoded, no warning
        {20, true, 4, false, false, nullptr},     // a code with no row
        {60, true, 4, false, false, nullptr},     // past the formats
        {0xFFFFFFFFu, true, 4, false, false, nullptr},
    };
    for (const Case& c : cases)
    {
        if (c.format < unsigned(kTexFormatCount))
            gGraphicsCaps.supportsTextureFormat[c.format] = c.supported;
        bool nativeCompressed = !c.nativeCompressed, decompress = !c.decompress;
        LogCapture log;
        EXPECT_EQ(c.upload, GetUploadFormat(c.format, nativeCompressed, decompress)) << c.format;
        EXPECT_EQ(c.nativeCompressed, nativeCompressed) << c.format;
        EXPECT_EQ(c.decompress, decompress) << c.format;
        if (c.warning != nullptr)
            EXPECT_EQ(1u, log.CountContaining(std::string("WARNING: ") + c.warning +
                                              " texture format is not supported, decompressing texture"))
                << c.format << ": " << log.All();
        else
            EXPECT_EQ(0u, log.Count()) << c.format << ": " << log.All();
    }
}

TEST_F(TextureFormatsGLES, TheOpenGLES2TableHasItsColumnsAndNothingElse)
{
    struct Case
    {
        unsigned format;
        int linear, srgb, type, fallback;
    };
    const Case cases[] = {
        {1, GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 0},
        {3, GL_RGB, GL_SRGB_EXT, GL_UNSIGNED_BYTE, 0},
        {5, -1, -1, -1, 4},
        {8, -1, -1, -1, 3},
        {9, -1, -1, -1, 1},
        {10, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0x8C4C, -1, 0},
        {30, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, -1, -1, 0},
        {15, -1, -1, -1, 0},
        {29, -1, -1, -1, 0},
        {37, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.linear, GetTextureFormatTableGLES2(c.format, 0)) << c.format;
        EXPECT_EQ(c.srgb, GetTextureFormatTableGLES2(c.format, 1)) << c.format;
        EXPECT_EQ(c.type, GetTextureFormatTableGLES2(c.format, 2)) << c.format;
        EXPECT_EQ(c.fallback, GetTextureFormatTableGLES2(c.format, 3)) << c.format;
    }
    // Columns outside the four read as zero.
    EXPECT_EQ(0, GetTextureFormatTableGLES2(5, -1));
    EXPECT_EQ(0, GetTextureFormatTableGLES2(5, 4));
}

TEST_F(TextureFormatsGLES, CompressedLevelSizesFollowTheBlockRules)
{
    struct Case
    {
        unsigned format;
        bool sRGB;
        int width, height;
        GLenum glFormat;
        int bytes;
    };
    const Case cases[] = {
        {10, false, 8, 8, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 32},
        {10, false, 5, 5, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 32}, // partial blocks count whole
        {10, false, 1, 1, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 8},
        {10, true, 4, 4, 0x8C4C, 8},
        {11, false, 4, 4, 0x83F2, 16},
        {12, true, 8, 8, 0x8C4F, 64},
        {34, false, 8, 4, GL_ETC1_RGB8_OES, 16},
        {35, false, 4, 8, GL_ATC_RGB_AMD, 16},
        {36, false, 4, 4, GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 16},
        {30, false, 4, 4, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 32}, // at least 16 x 8 pixels' worth
        {30, false, 32, 16, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 128},
        {31, false, 16, 8, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 32},
        {32, false, 4, 4, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 32}, // at least 8 x 8
        {32, false, 16, 16, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 128},
        {33, false, 16, 4, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 64},
        {32, true, 8, 8, GLenum(-1), 32}, // PVRTC has no sRGB format
        {4, false, 4, 4, GL_RGBA, 0},     // not compressed
    };
    for (const Case& c : cases)
    {
        GLenum glFormat = 0;
        int bytes = -1;
        GetCompressedTextureFormat(c.format, c.sRGB, c.width, c.height, glFormat, bytes);
        EXPECT_EQ(c.glFormat, glFormat) << c.format << " " << c.width << "x" << c.height;
        EXPECT_EQ(c.bytes, bytes) << c.format << " " << c.width << "x" << c.height;
    }
}

TEST_F(TextureFormatsGLES, OpenGLES3TablesAtTheEndsOfTheirRanges)
{
    const struct
    {
        int code;
        GLenum color;
    } colors[] = {{-1, GL_RGBA8}, {0, GL_RGBA8}, {2, GL_RGBA16F}, {16, GL_R8}, {19, GL_R32I}, {20, GL_RGBA8}};
    for (const auto& c : colors)
        EXPECT_EQ(c.color, GetColorFormatGLES30(c.code)) << c.code;
    const struct
    {
        int depth;
        GLenum only, withStencil;
    } depths[] = {{-1, 0, 0},
                  {0, 0, GL_STENCIL_INDEX8},
                  {1, GL_DEPTH_COMPONENT16, GL_DEPTH24_STENCIL8},
                  {2, GL_DEPTH_COMPONENT24, GL_DEPTH24_STENCIL8},
                  {3, 0, 0}};
    for (const auto& d : depths)
    {
        EXPECT_EQ(d.only, GetDepthOnlyFormatGLES30(d.depth)) << d.depth;
        EXPECT_EQ(d.withStencil, GetDepthStencilFormatGLES30(d.depth)) << d.depth;
    }
    const struct
    {
        int format;
        const char* name;
    } names[] = {{9, "UNKNOWN"},  {10, "DXT"},  {12, "DXT"},   {13, "UNKNOWN"}, {29, "UNKNOWN"}, {30, "PVRTC"},
                 {33, "PVRTC"},   {34, "ETC1"}, {35, "ATC"},   {36, "ATC"},     {37, "UNKNOWN"}, {40, "UNKNOWN"},
                 {41, "EAC"},     {44, "EAC"},  {45, "ETC2"},  {47, "ETC2"},    {48, "UNKNOWN"}, {-1, "UNKNOWN"}};
    for (const auto& n : names)
        EXPECT_STREQ(n.name, GetCompressedTextureFormatName(n.format)) << n.format;
    // The ASTC codes of both runs share the GL formats, first to last.
    EXPECT_EQ(GLenum(GL_COMPRESSED_RGBA_ASTC_4x4_KHR), GetTextureFormatInfoGLES3(48).internalLinear);
    EXPECT_EQ(GLenum(GL_COMPRESSED_RGBA_ASTC_4x4_KHR), GetTextureFormatInfoGLES3(54).internalLinear);
    EXPECT_EQ(GLenum(GL_COMPRESSED_RGBA_ASTC_12x12_KHR), GetTextureFormatInfoGLES3(59).internalLinear);
    EXPECT_EQ(GLenum(GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG), GetTextureFormatInfoGLES3(33).internalLinear);
    EXPECT_EQ(GLenum(GL_COMPRESSED_RGB8_ETC2), GetTextureFormatInfoGLES3(34).internalLinear);
    EXPECT_EQ(GLenum(GL_COMPRESSED_RGBA8_ETC2_EAC), GetTextureFormatInfoGLES3(47).internalLinear);
}

// ---- ATC ----------------------------------------------------------------------------------------------

// Colour blocks: endpoints (165, 82, 41) in 5:5:5 and (66, 162, 66) in 5:6:5, texel indices 0, 1, 2, 3 along
// every row. With the first endpoint's top bit clear the middle entries are 5:3 and 3:5 blends; with it set
// they are black and the first endpoint less a quarter of the second.
const uint8_t kBlendedColours[8] = {0x45, 0x51, 0x08, 0x45, 0xE4, 0xE4, 0xE4, 0xE4};
const uint8_t kDifferenceColours[8] = {0x45, 0xD1, 0x08, 0x45, 0xE4, 0xE4, 0xE4, 0xE4};
const int kBlendedPalette[4][3] = {{165, 82, 41}, {127, 112, 50}, {103, 132, 56}, {66, 162, 66}};
const int kDifferencePalette[4][3] = {{0, 0, 0}, {149, 42, 25}, {165, 82, 41}, {66, 162, 66}};
// Alpha blocks with texel i taking entry i % 8: seven steps between 200 and 100, or, the other way round,
// five steps between 100 and 200 then 0 and 255.
const uint8_t kSevenStepAlpha[8] = {200, 100, 0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA};
const uint8_t kFiveStepAlpha[8] = {100, 200, 0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA};
const int kSevenStepPalette[8] = {200, 100, 185, 171, 157, 142, 128, 114};
const int kFiveStepPalette[8] = {100, 200, 120, 140, 160, 180, 0, 255};

uint32_t Rgba(const int rgb[3], int a)
{
    return uint32_t(rgb[0]) | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]) << 16 | uint32_t(a) << 24;
}

TEST_F(TextureFormatsGLES, AtcBlocksDecodeToTheirPalettes)
{
    // Two blocks across, 8 x 4: the first blended (seven-step alpha), the second the other mode.
    std::vector<uint8_t> rgb(kBlendedColours, kBlendedColours + 8);
    rgb.insert(rgb.end(), kDifferenceColours, kDifferenceColours + 8);
    std::vector<uint8_t> rgba(kSevenStepAlpha, kSevenStepAlpha + 8);
    rgba.insert(rgba.end(), kBlendedColours, kBlendedColours + 8);
    rgba.insert(rgba.end(), kFiveStepAlpha, kFiveStepAlpha + 8);
    rgba.insert(rgba.end(), kDifferenceColours, kDifferenceColours + 8);
    for (unsigned format : {35u, 36u})
    {
        const std::vector<uint8_t>& data = format == 35 ? rgb : rgba;
        std::vector<uint32_t> pixels(8 * 4, 0);
        ASSERT_TRUE(DecompressATC(format, 8, 4, data.data(), data.size(), 8, 4, pixels.data())) << format;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
            {
                const int texel = y * 4 + x % 4;
                const int(*palette)[3] = x < 4 ? kBlendedPalette : kDifferencePalette;
                const int alpha = format == 35 ? 255 : (x < 4 ? kSevenStepPalette : kFiveStepPalette)[texel % 8];
                EXPECT_EQ(Rgba(palette[x % 4], alpha), pixels[size_t(y) * 8 + x])
                    << "format " << format << " at " << x << "," << y;
            }
    }
}

TEST_F(TextureFormatsGLES, AtcDecodingClipsToTheDestinationAndRefusesShortOrWrongInput)
{
    // A 4 x 4 block into a 2 x 2 destination: only its top-left texels, nothing past the buffer.
    std::vector<uint32_t> small(8, 0x12345678u);
    ASSERT_TRUE(DecompressATC(35, 4, 4, kBlendedColours, 8, 2, 2, small.data()));
    EXPECT_EQ(Rgba(kBlendedPalette[0], 255), small[0]);
    EXPECT_EQ(Rgba(kBlendedPalette[1], 255), small[1]);
    EXPECT_EQ(Rgba(kBlendedPalette[0], 255), small[2]);
    EXPECT_EQ(Rgba(kBlendedPalette[1], 255), small[3]);
    for (size_t i = 4; i < small.size(); ++i)
        EXPECT_EQ(0x12345678u, small[i]) << "past the destination at " << i;
    // A level 5 wide needs two blocks across; a 1 x 1 level one.
    std::vector<uint32_t> out(8 * 4, 0x12345678u);
    const std::vector<uint8_t> twoBlocks(32, 0);
    struct Case
    {
        unsigned format;
        int width, height;
        size_t size;
        bool ok;
    };
    const Case cases[] = {
        {35, 5, 1, 8, false}, {35, 5, 1, 16, true}, {35, 1, 1, 8, true},  {35, 1, 5, 8, false},
        {36, 4, 4, 15, false}, {36, 4, 4, 16, true}, {36, 5, 4, 16, false}, {36, 0, 0, 0, true},
        {34, 4, 4, 32, false}, {35, -1, 4, 32, false}, {35, 4, -1, 32, false},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(c.ok, DecompressATC(c.format, c.width, c.height, twoBlocks.data(), c.size, 8, 4, out.data()))
            << c.format << " " << c.width << "x" << c.height << " from " << c.size;
        const bool shortData = !c.ok && (c.format == 35 || c.format == 36) && c.width >= 0 && c.height >= 0;
        EXPECT_EQ(shortData ? 1u : 0u, log.CountContaining("ATC data is shorter than its level")) << c.format;
    }
    EXPECT_FALSE(DecompressATC(35, 4, 4, nullptr, 8, 4, 4, out.data()));
    EXPECT_FALSE(DecompressATC(35, 4, 4, twoBlocks.data(), 8, 4, 4, nullptr));
}
} // namespace
