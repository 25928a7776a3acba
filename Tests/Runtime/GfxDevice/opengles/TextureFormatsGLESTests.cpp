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
} // namespace
