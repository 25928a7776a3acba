// Texture uploads and read-back on the OpenGL ES 2.0 device: the format each engine format goes up in
// (captured at the call table), level selection, CPU decoding against Mesa's own decoders, data-size
// limits, a textured picture, read-back into images, and the OpenGL ES 3.0 format tables.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/TextureBinding.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/TextureFormatsGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureConverter.h"
#include "Runtime/Interfaces/ITextureConverter.h"
#include "Tests/Runtime/GfxDevice/opengles20/GLES20TestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
struct TexImageCall
{
    GLint level, internal;
    GLsizei width, height;
    GLenum format, type;
    std::vector<uint8_t> firstBytes;
};

std::vector<TexImageCall> g_TexImageCalls;
bool g_ForwardTexImage = true;
size_t g_CaptureBytes = 4; // how much of each upload's pixels the capture keeps
void(GL_APIENTRY* g_RealTexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*) = nullptr;

size_t BytesPerPixel(GLenum format, GLenum type)
{
    if (type == GL_UNSIGNED_SHORT_5_6_5 || type == GL_UNSIGNED_SHORT_4_4_4_4 || type == GL_UNSIGNED_SHORT_5_5_5_1)
        return 2;
    switch (format)
    {
    case GL_ALPHA:
    case GL_LUMINANCE: return 1;
    case GL_RGB:
    case GL_SRGB_EXT: return 3;
    default: return 4;
    }
}

void GL_APIENTRY CaptureTexImage2D(GLenum target, GLint level, GLint internal, GLsizei width, GLsizei height,
                                   GLint border, GLenum format, GLenum type, const void* pixels)
{
    TexImageCall call{level, internal, width, height, format, type, {}};
    if (pixels != nullptr)
    {
        const uint8_t* p = static_cast<const uint8_t*>(pixels);
        const size_t available = size_t(width) * size_t(height) * BytesPerPixel(format, type);
        call.firstBytes.assign(p, p + std::min(g_CaptureBytes, available));
    }
    g_TexImageCalls.push_back(call);
    if (g_ForwardTexImage)
        g_RealTexImage2D(target, level, internal, width, height, border, format, type, pixels);
}

class GLES20TextureTest : public GLES20Test
{
protected:
    void SetUp() override
    {
        GLES20Test::SetUp();
        if (m_Context == nullptr)
            return;
        CreateDevice();
        m_PreviousConverter = GetITextureConverter();
        RegisterGraphicsTextureConverter();
        g_RealTexImage2D = gles::gGL->glTexImage2D;
        gles::gGL->glTexImage2D = &CaptureTexImage2D;
        g_TexImageCalls.clear();
        g_ForwardTexImage = true;
        g_CaptureBytes = 4;
    }

    void TearDown() override
    {
        if (m_Context != nullptr)
        {
            gles::gGL->glTexImage2D = g_RealTexImage2D;
            for (TextureID id : m_Textures)
                m_Device->DeleteTexture(id);
            SetITextureConverter(m_PreviousConverter);
        }
        GLES20Test::TearDown();
    }

    TextureID NewTexture()
    {
        const TextureID id = m_Device->CreateTextureID();
        m_Textures.push_back(id);
        return id;
    }

    void Upload(TextureID id, const std::vector<uint8_t>& data, int w, int h, int format, int mips = 1, int skip = 0,
                TextureColorSpace space = TextureColorSpace(0))
    {
        m_Device->UploadTexture2D(id, kTexDim2D, data.data(), int(data.size()), w, h, unsigned(format), mips, 0, skip,
                                  TextureUsageMode(0), space);
    }

    // Fixed-function state for pictures: identity transforms, no blending, culling or depth.
    void PrepareToDraw(int width, int height)
    {
        m_Device->SetViewport(0, 0, width, height);
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        m_Device->SetViewMatrix(identity);
        m_Device->SetWorldMatrix(identity);
        m_Device->SetProjectionMatrix(Matrix4x4f::identity);
        m_Device->DisableScissor();
        m_Device->SetBlendState(m_Device->CreateBlendState(GfxBlendState()), 0.0f);
        GfxRasterState raster;
        raster.cullMode = kCullOff;
        m_Device->SetRasterState(m_Device->CreateRasterState(raster));
        GfxDepthState depth;
        depth.depthWrite = false;
        depth.depthFunc = kFuncAlways;
        m_Device->SetDepthState(m_Device->CreateDepthState(depth));
        const float black[4] = {0, 0, 0, 0};
        m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
    }

    // Draws the texture over the whole viewport through one combiner stage; the colour is the
    // immediate colour of every vertex.
    void DrawTexture(TextureID id, uint32_t combiner, const float color[4])
    {
        Tintforge::PropertySheet sheet;
        Tintforge::TextureBinding binding;
        binding.texturePropertyName = Tintforge::FastPropertyName("_MainTex");
        binding.colorCombiner = binding.alphaCombiner = combiner;
        sheet.SetTexture(binding.texturePropertyName, id, kTexDim2D);
        TextureCombinersHandle combiners = m_Device->CreateTextureCombiners(1, &binding, &sheet, true, false);
        ASSERT_NE(nullptr, combiners.object);
        m_Device->SetTextureCombiners(combiners, &sheet);
        m_Device->ImmediateBegin(kPrimitiveQuads);
        m_Device->ImmediateColor(color[0], color[1], color[2], color[3]);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners)
        {
            m_Device->ImmediateTexCoordAll((c[0] + 1) / 2, (c[1] + 1) / 2, 0);
            m_Device->ImmediateVertex(c[0], c[1], 0);
        }
        m_Device->ImmediateEnd();
        m_Device->DeleteTextureCombiners(combiners);
    }

    // The texture's level 0 as RGBA: drawn texel for texel with the replace combiner and read back.
    std::vector<uint8_t> ReadTexture(TextureID id, int w, int h)
    {
        m_Device->SetTextureParams(id, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false, TextureColorSpace(0));
        PrepareToDraw(w, h);
        const float white[4] = {1, 1, 1, 1};
        DrawTexture(id, 1u << 16 | 1u << 24, white); // replace: texture
        std::vector<uint8_t> pixels(size_t(w) * h * 4);
        gles::gGL->glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    std::vector<TextureID> m_Textures;
    ITextureConverter* m_PreviousConverter = nullptr;
};

TEST_F(GLES20TextureTest, FormatsGoUpAsTheTableSays)
{
    gGraphicsCaps.supportsTextureFormat[14] = true;
    struct Case
    {
        int format;
        int colorSpace;
        GLint internal;
        GLenum glFormat, type;
        std::vector<uint8_t> pixel;
        std::vector<uint8_t> expectedFirstBytes;
    };
    const Case cases[] = {
        {5, 0, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, {10, 20, 30, 40}, {20, 30, 40, 10}}, // ARGB32 -> RGBA32
        {2, 0, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, {0x34, 0x12}, {}},                   // ARGB4444 -> RGBA32
        {3, 1, GL_SRGB_EXT, GL_SRGB_EXT, GL_UNSIGNED_BYTE, {1, 2, 3}, {}},
        {7, 1, GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {0, 0}, {}},
        {14, 0, GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE, {1, 2, 3, 4}, {}},
    };
    g_ForwardTexImage = false; // formats the driver may lack (sRGB, BGRA) are only captured
    for (const Case& c : cases)
    {
        g_TexImageCalls.clear();
        LogCapture log;
        Upload(NewTexture(), c.pixel, 1, 1, c.format, 1, 0, TextureColorSpace(c.colorSpace));
        ASSERT_EQ(1u, g_TexImageCalls.size()) << c.format;
        const TexImageCall& call = g_TexImageCalls[0];
        EXPECT_EQ(c.internal, call.internal) << c.format;
        EXPECT_EQ(c.glFormat, call.format) << c.format;
        EXPECT_EQ(c.type, call.type) << c.format;
        if (!c.expectedFirstBytes.empty())
        {
            EXPECT_EQ(c.expectedFirstBytes, call.firstBytes) << c.format;
        }
        EXPECT_EQ(0, log.CountContaining("WARNING")) << "conversion is silent for " << c.format;
    }
}

TEST_F(GLES20TextureTest, LevelsOverTheLimitAndSkippedLevelsAreNotUploaded)
{
    g_ForwardTexImage = false;
    gGraphicsCaps.maxTextureSize = 2048;
    // Two levels of a 4096 texture in Alpha8: only the 2048 level goes up, as level 0.
    std::vector<uint8_t> alpha(size_t(4096) * 4096 + 2048 * 2048, 0);
    Upload(NewTexture(), alpha, 4096, 4096, 1, 2);
    ASSERT_EQ(1u, g_TexImageCalls.size());
    EXPECT_EQ(0, g_TexImageCalls[0].level);
    EXPECT_EQ(2048, g_TexImageCalls[0].width);

    // Skipping 2 of 10 levels of a 512 texture: GL levels 0-7 get 128 down to 1.
    g_TexImageCalls.clear();
    std::vector<uint8_t> levels(512 * 512 * 2, 0);
    Upload(NewTexture(), levels, 512, 512, 1, 10, 2);
    ASSERT_EQ(8u, g_TexImageCalls.size());
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(i, g_TexImageCalls[size_t(i)].level);
        EXPECT_EQ(128 >> i, g_TexImageCalls[size_t(i)].width);
    }
}

TEST_F(GLES20TextureTest, DataShorterThanItsLevelsUploadsOnlyWhatItCovers)
{
    LogCapture log;
    std::vector<uint8_t> data(16 * 16 * 4 + 10, 7); // level 0 of RGBA32 16x16 and a few bytes
    Upload(NewTexture(), data, 16, 16, 4, 5);
    ASSERT_EQ(1u, g_TexImageCalls.size());
    EXPECT_EQ(1, log.CountContaining("the data ends inside"));
    // Compressed data too short for even its first level.
    g_TexImageCalls.clear();
    gGraphicsCaps.supportsTextureFormat[10] = false;
    std::vector<uint8_t> dxt(4, 0);
    Upload(NewTexture(), dxt, 8, 8, 10, 1);
    EXPECT_TRUE(g_TexImageCalls.empty());
    EXPECT_EQ("", Errors());
}

TEST_F(GLES20TextureTest, CpuDecodingEqualsMesaForDxtAndEtc1)
{
    const std::string& ext = gles20test::DriverExtensions();
    // Blocks with both colour orders and varied indices; two blocks across.
    const std::vector<uint8_t> dxt1 = {0x1F, 0xF8, 0xE0, 0x07, 0xE4, 0x1B, 0x4E, 0xB1,
                                       0x00, 0x00, 0xFF, 0xFF, 0x27, 0x72, 0x8D, 0xD8};
    const std::vector<uint8_t> dxt5 = {0xF0, 0x10, 0x49, 0x92, 0x24, 0xB6, 0x6D, 0xDB, 0x1F, 0xF8, 0xE0, 0x07, 0xE4, 0x1B, 0x4E, 0xB1,
                                       0x20, 0xE0, 0xFF, 0x00, 0x00, 0xFF, 0x12, 0x34, 0x00, 0xF8, 0x1F, 0x00, 0x55, 0xAA, 0x0F, 0xF0};
    const std::vector<uint8_t> etc1 = {0x84, 0x2A, 0xC6, 0x02, 0x5A, 0xA5, 0x33, 0xCC,
                                       0xF0, 0x10, 0x80, 0x13, 0x0F, 0xF0, 0x96, 0x69};
    struct Case
    {
        int format;
        const char* extension;
        const std::vector<uint8_t>* data;
    };
    const Case cases[] = {{10, "GL_EXT_texture_compression_s3tc", &dxt1},
                          {12, "GL_EXT_texture_compression_s3tc", &dxt5},
                          {34, "GL_OES_compressed_ETC1_RGB8_texture", &etc1}};
    int compared = 0;
    for (const Case& c : cases)
    {
        if (ext.find(c.extension) == std::string::npos)
            continue;
        gGraphicsCaps.supportsTextureFormat[c.format] = true;
        const TextureID native = NewTexture();
        Upload(native, *c.data, 8, 4, c.format);
        gGraphicsCaps.supportsTextureFormat[c.format] = false;
        const TextureID decoded = NewTexture();
        LogCapture log;
        Upload(decoded, *c.data, 8, 4, c.format);
        EXPECT_EQ(1, log.CountContaining("texture format is not supported, decompressing texture")) << c.format;
        EXPECT_EQ(0, log.CountContaining("failed")) << c.format;
        // Mesa rounds the thirds of S3TC colour interpolation its own way: DXT within 1, ETC1 exactly.
        const std::vector<uint8_t> mesa = ReadTexture(native, 8, 4), ours = ReadTexture(decoded, 8, 4);
        ASSERT_EQ(mesa.size(), ours.size());
        const int tolerance = c.format == 34 ? 0 : 1;
        for (size_t i = 0; i < mesa.size(); ++i)
            ASSERT_NEAR(mesa[i], ours[i], tolerance) << "format " << c.format << " byte " << i;
        ++compared;
    }
    if (compared == 0)
        GTEST_SKIP() << "the driver decodes none of DXT and ETC1";
    EXPECT_EQ("", Errors());
}

TEST_F(GLES20TextureTest, CubeFacesGoUpInOrderWithinTheData)
{
    std::vector<uint8_t> faces(6 * 4);
    for (size_t i = 0; i < faces.size(); ++i)
        faces[i] = uint8_t(i);
    m_Device->UploadTextureCube(NewTexture(), faces.data(), int(faces.size()), 4, 1, 4, 1, 0, TextureColorSpace(0));
    ASSERT_EQ(6u, g_TexImageCalls.size());
    for (size_t f = 0; f < 6; ++f)
        EXPECT_EQ(uint8_t(f * 4), g_TexImageCalls[f].firstBytes[0]);
    // Data for four faces only: four go up and one error names the shortfall.
    g_TexImageCalls.clear();
    LogCapture log;
    m_Device->UploadTextureCube(NewTexture(), faces.data(), 16, 4, 1, 4, 1, 0, TextureColorSpace(0));
    EXPECT_EQ(4u, g_TexImageCalls.size());
    EXPECT_EQ(1, log.CountContaining("the data ends inside a cube face"));
    EXPECT_EQ("", Errors());
}

TEST_F(GLES20TextureTest, PvrtcAndAtcDecodeOnTheCpuWithOneWarningPerUpload)
{
    for (int format : {33, 36})
    {
        if (gGraphicsCaps.supportsTextureFormat[format])
        {
            continue;
        }
        g_TexImageCalls.clear();
        LogCapture log;
        std::vector<uint8_t> data(size_t(16 * 16 * 2), 0x5A); // covers 16x16 to 1x1 of either format
        Upload(NewTexture(), data, 16, 16, format, 3);
        EXPECT_EQ(1, log.CountContaining("texture format is not supported, decompressing texture")) << format;
        ASSERT_EQ(3u, g_TexImageCalls.size()) << format;
        for (const TexImageCall& call : g_TexImageCalls)
        {
            EXPECT_EQ(GL_RGBA, call.internal);
            EXPECT_EQ(GLenum(GL_UNSIGNED_BYTE), call.type);
        }
    }
    EXPECT_EQ("", Errors());
}

TEST_F(GLES20TextureTest, CompressedSubRegionsUpdateNativelyOrByWholeBlocks)
{
    const std::string& ext = gles20test::DriverExtensions();
    const std::vector<uint8_t> block = {0x1F, 0xF8, 0xE0, 0x07, 0xE4, 0x1B, 0x4E, 0xB1};
    std::vector<uint8_t> level(8 * 4, 0);
    gGraphicsCaps.supportsTextureFormat[10] = ext.find("GL_EXT_texture_compression_s3tc") != std::string::npos;
    const TextureID id = NewTexture();
    Upload(id, level, 8, 8, 10);
    m_Decorator->ClearLog();
    m_Device->UploadTextureSubData2D(id, block.data(), int(block.size()), 0, 4, 4, 4, 4, 10, TextureColorSpace(0));
    EXPECT_EQ(1, m_Decorator->CountCalls(gGraphicsCaps.supportsTextureFormat[10] ? "glCompressedTexSubImage2D"
                                                                                  : "glTexSubImage2D"));
    // Decoded updates must sit on whole blocks.
    gGraphicsCaps.supportsTextureFormat[10] = false;
    const TextureID decoded = NewTexture();
    Upload(decoded, level, 8, 8, 10);
    m_Decorator->ClearLog();
    LogCapture log;
    m_Device->UploadTextureSubData2D(decoded, block.data(), int(block.size()), 0, 2, 0, 4, 4, 10, TextureColorSpace(0));
    EXPECT_EQ(0, m_Decorator->CountCalls("glTexSubImage2D"));
    EXPECT_EQ(1, log.CountContaining("whole 4x4 blocks"));
    EXPECT_EQ("", Errors());
}

TEST_F(GLES20TextureTest, ModulateTexturedQuadShowsTheCheckerboard)
{
    const int kSize = 64;
    const TextureID id = NewTexture();
    // 2x2 RGBA32 checkerboard: red, white / white, blue (bottom row first).
    const std::vector<uint8_t> checker = {255, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 255};
    m_Device->SetTextureParams(id, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false, TextureColorSpace(0));
    Upload(id, checker, 2, 2, 4);

    PrepareToDraw(kSize, kSize);
    // modulate: texture colour x primary colour, for colour and alpha alike
    const float color[4] = {0.5f, 1.0f, 1.0f, 1.0f};
    DrawTexture(id, 3u | 1u << 8 | 1u << 16 | 1u << 24, color);
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    gles::gGL->glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    gles20test::WritePNG("gles20_modulate_checker.png", kSize, kSize, pixels);
    auto at = [&](int x, int y) {
        const uint8_t* p = pixels.data() + (size_t(y) * kSize + x) * 4;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    auto near = [](std::vector<int> a, std::vector<int> b) {
        for (size_t i = 0; i < 3; ++i)
            if (std::abs(a[i] - b[i]) > 1)
                return false;
        return true;
    };
    EXPECT_TRUE(near(at(16, 16), {127, 0, 0})) << at(16, 16)[0];
    EXPECT_TRUE(near(at(48, 16), {127, 255, 255}));
    EXPECT_TRUE(near(at(16, 48), {127, 255, 255}));
    EXPECT_TRUE(near(at(48, 48), {0, 0, 255}));
    EXPECT_EQ("", Errors());
}

TEST_F(GLES20TextureTest, ReadbackFillsImagesAtAnOffset)
{
    const float color[4] = {1.0f, 0.5f, 0.25f, 1.0f};
    m_Device->DisableScissor();
    m_Device->Clear(kGfxClearColor, color, 1.0f, 0);
    struct Case
    {
        int format;
        std::vector<uint8_t> pixel;
    };
    const Case cases[] = {{1, {255}},
                          {3, {255, 128, 64}},
                          {4, {255, 128, 64, 255}},
                          {5, {255, 255, 128, 64}},
                          {7, {0x08, 0xFC}}}; // RGB565 of (255, 128, 64): 11111 100000 01000
    for (const Case& c : cases)
    {
        Image image(4, 4, c.format);
        std::memset(image.GetImageData(), 0, size_t(image.GetRowBytes()) * 4);
        ASSERT_TRUE(m_Device->ReadbackImage(image, 0, 0, 2, 2, 1, 2)) << c.format;
        const int bpp = int(c.pixel.size());
        const uint8_t* inside = image.GetImageData() + 2 * image.GetRowBytes() + 1 * bpp;
        EXPECT_NEAR(c.pixel[0], inside[0], 1) << c.format;
        EXPECT_NEAR(c.pixel[bpp - 1], inside[bpp - 1], 2) << c.format;
        EXPECT_EQ(0, image.GetImageData()[0]) << "outside the region stays " << c.format;
    }
    Image rgba4444(4, 4, 13);
    EXPECT_FALSE(m_Device->ReadbackImage(rgba4444, 0, 0, 2, 2, 0, 0));
    EXPECT_EQ("", Errors());
}

TEST_F(GLES20TextureTest, OpenGLES3DecodedLevelsKeepTheirOwnRowsAndFailuresUploadZeros)
{
    g_ForwardTexImage = false; // OpenGL ES 3 formats: captured only on this context
    g_CaptureBytes = 16;
    gGraphicsCaps.supportsTextureFormat[10] = false;
    // One DXT1 block: row 0 red (colour 0), rows 1-3 blue (colour 1).
    const std::vector<uint8_t> block = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0x55, 0x55};
    LogCapture log;
    UploadTexture2DGLES3(NewTexture(), kTexDim2D, block.data(), block.size(), 2, 2, 10, 1, 0, 0,
                         TextureColorSpace(0));
    EXPECT_EQ(1, log.CountContaining("DXT compressed texture format not supported, decompressing!"));
    ASSERT_EQ(1u, g_TexImageCalls.size());
    EXPECT_EQ(GLint(GL_RGBA8), g_TexImageCalls[0].internal);
    // The 2 x 2 level goes up in rows of 2 pixels: its second row (blue) starts at byte 8.
    const std::vector<uint8_t> expected = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    EXPECT_EQ(expected, g_TexImageCalls[0].firstBytes);

    // A DXT5 block decodes each texel's own alpha, the first texel's too: texel 0 takes palette entry 0 (255),
    // texel 1 entry 1 (0), over a red colour block.
    g_TexImageCalls.clear();
    gGraphicsCaps.supportsTextureFormat[12] = false;
    const std::vector<uint8_t> dxt5 = {255, 0, 0x08, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    UploadTexture2DGLES3(NewTexture(), kTexDim2D, dxt5.data(), dxt5.size(), 4, 4, 12, 1, 0, 0, TextureColorSpace(0));
    ASSERT_EQ(1u, g_TexImageCalls.size());
    const std::vector<uint8_t> firstTwo(g_TexImageCalls[0].firstBytes.begin(), g_TexImageCalls[0].firstBytes.begin() + 8);
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255, 255, 0, 0, 0}), firstTwo);
    // ATC's interpolated alpha holds its alphas the same way.
    g_TexImageCalls.clear();
    gGraphicsCaps.supportsTextureFormat[36] = false;
    std::vector<uint8_t> atc = dxt5;
    UploadTexture2DGLES3(NewTexture(), kTexDim2D, atc.data(), atc.size(), 4, 4, 36, 1, 0, 0, TextureColorSpace(0));
    ASSERT_EQ(1u, g_TexImageCalls.size());
    EXPECT_EQ(255, g_TexImageCalls[0].firstBytes[3]);
    EXPECT_EQ(0, g_TexImageCalls[0].firstBytes[7]);

    // A level the decoder refuses (PVRTC of a side that is not a power of two) goes up as zeros.
    g_TexImageCalls.clear();
    gGraphicsCaps.supportsTextureFormat[33] = false;
    std::vector<uint8_t> pvrtc(size_t(4096), 0xA5);
    UploadTexture2DGLES3(NewTexture(), kTexDim2D, pvrtc.data(), pvrtc.size(), 12, 12, 33, 1, 0, 0,
                         TextureColorSpace(0));
    ASSERT_EQ(1u, g_TexImageCalls.size());
    EXPECT_EQ(std::vector<uint8_t>(16, 0), g_TexImageCalls[0].firstBytes);
    EXPECT_EQ(1, log.CountContaining("Decompressing level 0 failed!"));
}

TEST(GLES3TextureTables, FormatsNamesAndFramebufferFormats)
{
    EXPECT_EQ(GLenum(GL_COMPRESSED_RGB8_ETC2), GetTextureFormatInfoGLES3(34).internalLinear);
    EXPECT_EQ(GLenum(GL_SRGB8_ALPHA8), GetTextureFormatInfoGLES3(4).internalSRGB);
    EXPECT_EQ(GLenum(GL_RGBA4), GetTextureFormatInfoGLES3(13).internalLinear);
    EXPECT_EQ(2, GetTextureFormatInfoGLES3(5).kind);
    EXPECT_EQ(4, GetTextureFormatInfoGLES3(5).convertTo);
    EXPECT_EQ(0, GetTextureFormatInfoGLES3(20).kind);
    // Every compressed family, at the ends of its run of codes, goes up as its own GL format; codes past
    // the table have none.
    const struct
    {
        int format, kind;
        GLenum internal;
    } compressed[] = {
        {10, 3, GL_COMPRESSED_RGB_S3TC_DXT1_EXT},          {12, 3, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
        {30, 3, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG},       {31, 3, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG},
        {33, 3, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG},      {35, 3, GL_ATC_RGB_AMD},
        {36, 3, GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD},       {41, 3, GL_COMPRESSED_R11_EAC},
        {44, 3, GL_COMPRESSED_SIGNED_RG11_EAC},            {45, 3, GL_COMPRESSED_RGB8_ETC2},
        {47, 3, GL_COMPRESSED_RGBA8_ETC2_EAC},             {48, 3, GL_COMPRESSED_RGBA_ASTC_4x4_KHR},
        {53, 3, GL_COMPRESSED_RGBA_ASTC_12x12_KHR},        {54, 3, GL_COMPRESSED_RGBA_ASTC_4x4_KHR},
        {59, 3, GL_COMPRESSED_RGBA_ASTC_12x12_KHR},        {-1, 0, 0},
        {60, 0, 0},
    };
    for (const auto& c : compressed)
    {
        EXPECT_EQ(c.kind, GetTextureFormatInfoGLES3(c.format).kind) << c.format;
        EXPECT_EQ(c.internal, GetTextureFormatInfoGLES3(c.format).internalLinear) << c.format;
    }
    EXPECT_EQ(GLenum(GL_RGBA8), GetColorFormatGLES30(25));
    EXPECT_EQ(0u, GetColorFormatGLES30(1));
    EXPECT_EQ(0u, GetColorFormatGLES30(3));
    EXPECT_EQ(GLenum(GL_R11F_G11F_B10F), GetColorFormatGLES30(9));
    EXPECT_EQ(GLenum(GL_DEPTH24_STENCIL8), GetDepthStencilFormatGLES30(1));
    EXPECT_EQ(0u, GetDepthOnlyFormatGLES30(3));
    EXPECT_EQ(uint64_t(GL_DEPTH_STENCIL) | uint64_t(GL_UNSIGNED_INT_24_8) << 32,
              GetTransferFormatGLES30(GL_DEPTH24_STENCIL8));
    EXPECT_EQ(0u, GetTransferFormatGLES30(GL_COMPRESSED_RGB8_ETC2));
    EXPECT_STREQ("ETC1", GetCompressedTextureFormatName(34));
    EXPECT_STREQ("UNKNOWN", GetCompressedTextureFormatName(48));
    // PVRTC 4 bpp at 4x4 takes (8 x 32 + 7) / 8 bytes.
    GLenum format = 0;
    int bytes = 0;
    GetCompressedTextureFormat(32, false, 4, 4, format, bytes);
    EXPECT_EQ(32, bytes);
}

TEST_F(GLES20TextureTest, TwentyFourBitFramebufferWithoutAlphaIsRGB8)
{
    m_Decorator->FakeInteger(GL_RED_BITS, 8);
    m_Decorator->FakeInteger(GL_GREEN_BITS, 8);
    m_Decorator->FakeInteger(GL_BLUE_BITS, 8);
    m_Decorator->FakeInteger(GL_ALPHA_BITS, 0);
    EXPECT_EQ(GLenum(GL_RGB8), GetDefaultFramebufferColorFormatGLES30());
}

// A fixed-function pass combines only the units of its own stages. A texture bound outside a pass (an
// upload binds unit 0) takes no part in the next plain pass, on a new device and after the state was
// invalidated, even when the pass before had a textured stage.
TEST_F(GLES20TextureTest, ATextureBoundOutsideAPassTakesNoPartAfterInvalidation)
{
    const int kSize = 16;
    const TextureID red = NewTexture();
    m_Device->SetTextureParams(red, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false, TextureColorSpace(0));
    Upload(red, {255, 0, 0, 255}, 1, 1, 4);
    const float white[4] = {1, 1, 1, 1};
    const auto centre = [&] {
        std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
        gles::gGL->glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        const uint8_t* p = pixels.data() + (size_t(kSize / 2) * kSize + kSize / 2) * 4;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    const auto plainQuad = [&] {
        PrepareToDraw(kSize, kSize);
        m_Device->SetTexture(kShaderFragment, 0, 0, red, kTexDim2D, 0.0f);
        m_Device->ImmediateBegin(kPrimitiveQuads);
        m_Device->ImmediateColor(1, 1, 1, 1);
        for (const auto& c : {std::pair{-1, -1}, std::pair{1, -1}, std::pair{1, 1}, std::pair{-1, 1}})
            m_Device->ImmediateVertex(float(c.first), float(c.second), 0);
        m_Device->ImmediateEnd();
        return centre();
    };
    EXPECT_EQ((std::vector<int>{255, 255, 255}), plainQuad()) << "a new device";
    PrepareToDraw(kSize, kSize);
    DrawTexture(red, 1u << 16 | 1u << 24, white); // replace: texture
    EXPECT_EQ((std::vector<int>{255, 0, 0}), centre()) << "the textured pass";
    m_Device->InvalidateState();
    EXPECT_EQ((std::vector<int>{255, 255, 255}), plainQuad()) << "after invalidation";
    EXPECT_EQ("", Errors());
}
} // namespace
