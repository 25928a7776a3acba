// Atlas packing: quadrants, repeated and null slots, sources wider than the maximum, the atlas format for
// mixed sources, padding, the pixels that land in the atlas, and a maximum that is not a power of two.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureAtlas.h"
#include "Tests/Runtime/Graphics/TextureFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class TextureAtlasTest : public TextureFixture
{
protected:
    Texture2D* Solid(int width, int height, TextureFormat format, uint8_t value, int flags = 0)
    {
        Texture2D* texture = Create<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(width, height, format, flags, 1));
        std::memset(texture->GetRawImageData(), value, size_t(texture->GetRawImageDataSize()));
        return texture;
    }
};

TEST_F(TextureAtlasTest, FourSquaresFillTheQuadrantsAndLandTheirPixels)
{
    Texture2D* atlas = Create<Texture2D>();
    Texture2D* sources[4] = {Solid(64, 64, kTexFormatARGB32, 10), Solid(64, 64, kTexFormatARGB32, 20),
                             Solid(64, 64, kTexFormatARGB32, 30), Solid(64, 64, kTexFormatARGB32, 40)};
    Rectf rects[4];
    ASSERT_TRUE(PackTextureAtlasSimple(atlas, 2048, 4, sources, rects, 0, true, false));
    EXPECT_EQ(128, atlas->GetDataWidth());
    EXPECT_EQ(128, atlas->GetDataHeight());
    EXPECT_EQ(kTexFormatARGB32, atlas->GetTextureFormat());
    EXPECT_FALSE(atlas->HasMipMap());
    std::vector<Rectf> expected = {{0, 0, 0.5f, 0.5f}, {0.5f, 0, 0.5f, 0.5f}, {0, 0.5f, 0.5f, 0.5f},
                                   {0.5f, 0.5f, 0.5f, 0.5f}};
    for (int i = 0; i < 4; ++i)
    {
        std::vector<Rectf>::iterator found = std::find(expected.begin(), expected.end(), rects[i]);
        ASSERT_NE(expected.end(), found) << i;
        expected.erase(found);
        const int x = int(rects[i].x * 128) + 5, y = int(rects[i].y * 128) + 7;
        EXPECT_EQ(10 * (i + 1), atlas->GetRawImageData()[(y * 128 + x) * 4]) << i;
    }
    EXPECT_TRUE(atlas->IsUploaded());
}

TEST_F(TextureAtlasTest, RepeatedSourcesPackOnceAndNullSlotsStayEmpty)
{
    Texture2D* atlas = Create<Texture2D>();
    Texture2D* a = Solid(32, 32, kTexFormatRGBA32, 1);
    Texture2D* b = Solid(16, 16, kTexFormatRGBA32, 2);
    Texture2D* sources[4] = {a, nullptr, b, a};
    Rectf rects[4] = {{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}};
    ASSERT_TRUE(PackTextureAtlasSimple(atlas, 2048, 4, sources, rects, 0, false, false));
    EXPECT_EQ(rects[0], rects[3]);
    EXPECT_EQ(Rectf(0, 0, 0, 0), rects[1]);
    EXPECT_NE(rects[0], rects[2]);
    EXPECT_FALSE(atlas->IsUploaded());
    // Two 2 x 2 sources stack in a 2 x 4 atlas: the first guess is the side of the square of their area.
    Texture2D* pair[2] = {Solid(2, 2, kTexFormatRGBA32, 3), Solid(2, 2, kTexFormatRGBA32, 4)};
    Rectf pairRects[2];
    ASSERT_TRUE(PackTextureAtlasSimple(atlas, 2048, 2, pair, pairRects, 0, false, false));
    EXPECT_EQ(2, atlas->GetDataWidth());
    EXPECT_EQ(4, atlas->GetDataHeight());
    // Nothing to pack: without upload nothing happens.
    Texture2D* none[1] = {nullptr};
    Rectf empty[1];
    EXPECT_TRUE(PackTextureAtlasSimple(atlas, 2048, 1, none, empty, 0, false, false));
}

TEST_F(TextureAtlasTest, SourcesWiderThanTheMaximumAreHalved)
{
    Texture2D* atlas = Create<Texture2D>();
    Texture2D* sources[1] = {Solid(4096, 16, kTexFormatRGBA32, 5)};
    Rectf rects[1];
    ASSERT_TRUE(PackTextureAtlasSimple(atlas, 2048, 1, sources, rects, 0, false, false));
    EXPECT_EQ(2048, atlas->GetDataWidth());
    EXPECT_EQ(1.0f, rects[0].width);
    EXPECT_FLOAT_EQ(16.0f / atlas->GetDataHeight(), rects[0].height);

    // A source just past a small maximum halves too: 9 x 9 under a maximum of 8 packs at 4 x 4.
    Texture2D* nine[1] = {Solid(9, 9, kTexFormatRGBA32, 6)};
    ASSERT_TRUE(PackTextureAtlasSimple(atlas, 8, 1, nine, rects, 0, false, false));
    EXPECT_EQ(4, atlas->GetDataWidth());
    EXPECT_EQ(1.0f, rects[0].width);

    // The device's maximum caps the request.
    gGraphicsCaps.maxTextureSize = 1024;
    ASSERT_TRUE(PackTextureAtlasSimple(atlas, 2048, 1, sources, rects, 0, false, false));
    EXPECT_EQ(1024, atlas->GetDataWidth());

    // A maximum that is not a power of two ends the growth instead of looping.
    Texture2D* many[6];
    for (Texture2D*& s : many)
        s = Solid(300, 300, kTexFormatRGBA32, 1);
    Rectf manyRects[6];
    ASSERT_TRUE(PackTextureAtlas(atlas, 1000, 6, many, manyRects, 0, 0));
    EXPECT_LE(atlas->GetDataWidth(), 1000);
    EXPECT_LE(atlas->GetDataHeight(), 1000);
}

// Sources that do not fit the largest atlas shrink to three quarters, those with a side below 5 excepted:
// two 8 x 5 and an 8 x 2 into 8 x 8 become 6 x 3, 6 x 3 and 8 x 2; two 5 x 8 become 3 x 6.
TEST_F(TextureAtlasTest, SourcesThatDoNotFitShrinkByAQuarterUnlessASideIsBelowFive)
{
    struct Case
    {
        std::vector<std::pair<int, int>> sources, packed;
    } const cases[] = {
        {{{8, 5}, {8, 5}, {8, 2}}, {{6, 3}, {6, 3}, {8, 2}}},
        {{{5, 8}, {5, 8}}, {{3, 6}, {3, 6}}},
    };
    for (const Case& c : cases)
    {
        std::vector<Texture2D*> sources;
        for (const auto& [w, h] : c.sources)
            sources.push_back(Solid(w, h, kTexFormatRGBA32, uint8_t(sources.size() + 1)));
        Texture2D* atlas = Create<Texture2D>();
        std::vector<Rectf> rects(sources.size());
        const int count = int(sources.size());
        ASSERT_TRUE(PackTextureAtlasSimple(atlas, 8, count, sources.data(), rects.data(), 0, false, false)) << count;
        EXPECT_EQ(8, atlas->GetDataWidth());
        EXPECT_EQ(8, atlas->GetDataHeight());
        for (size_t i = 0; i < rects.size(); ++i)
        {
            EXPECT_FLOAT_EQ(float(c.packed[i].first) / 8, rects[i].width) << count << " " << i;
            EXPECT_FLOAT_EQ(float(c.packed[i].second) / 8, rects[i].height) << count << " " << i;
        }
    }
}

TEST_F(TextureAtlasTest, AtlasFormatFollowsTheSources)
{
    struct Case
    {
        TextureFormat a, b;
        TextureFormat expected;
    } const cases[] = {
        {kTexFormatDXT1, kTexFormatRGBA32, kTexFormatARGB32},
        {kTexFormatDXT1, kTexFormatDXT5, kTexFormatDXT5},
        {kTexFormatDXT1, kTexFormatDXT1, kTexFormatDXT1},
        // Four-bit sources keep four bits where the device takes them.
        {kTexFormatARGB4444, kTexFormatRGBA4444, kTexFormatARGB4444},
        {kTexFormatRGBA4444, kTexFormatRGBA4444, kTexFormatARGB4444},
        {kTexFormatARGB4444, kTexFormatRGBA32, kTexFormatARGB32},
    };
    gGraphicsCaps.supportsTextureFormat[kTexFormatARGB4444] = true; // restored by the fixture
    for (const Case& c : cases)
    {
        Texture2D* atlas = Create<Texture2D>();
        Texture2D* sources[2] = {Solid(16, 16, c.a, 0x11), Solid(16, 16, c.b, 0x22)};
        Rectf rects[2];
        ASSERT_TRUE(PackTextureAtlasSimple(atlas, 2048, 2, sources, rects, 0, false, false));
        EXPECT_EQ(c.expected, atlas->GetTextureFormat()) << c.a << "+" << c.b;
    }
    // DXT1 blocks copied into a DXT5 atlas keep their colour half.
    Texture2D* atlas = Create<Texture2D>();
    Texture2D* sources[2] = {Solid(16, 16, kTexFormatDXT1, 0x33), Solid(16, 16, kTexFormatDXT5, 0x44)};
    Rectf rects[2];
    ASSERT_TRUE(PackTextureAtlasSimple(atlas, 2048, 2, sources, rects, 0, false, false));
    const int x = int(rects[0].x * atlas->GetDataWidth()), y = int(rects[0].y * atlas->GetDataHeight());
    const uint8_t* block = atlas->GetRawImageData() + ((atlas->GetDataWidth() * (y / 4)) / 4 + x / 4) * 16;
    EXPECT_EQ(0xFF, block[0]);
    EXPECT_EQ(0x33, block[8]);
}

// A block atlas with mip maps takes each source's second level at half its place, across and down: four
// 16 x 16 DXT1 sources in a 32 x 32 atlas, each block of a source holding its own byte.
TEST_F(TextureAtlasTest, ABlockAtlasPutsEachSourcesSecondLevelAtHalfItsPlace)
{
    Texture2D* sources[4];
    for (int i = 0; i < 4; ++i)
        sources[i] = Solid(16, 16, kTexFormatDXT1, uint8_t(0x10 * (i + 1)), kTextureInitMipMap);
    Texture2D* atlas = Create<Texture2D>();
    Rectf rects[4];
    ASSERT_TRUE(PackTextureAtlasSimple(atlas, 2048, 4, sources, rects, 0, false, false));
    ASSERT_EQ(kTexFormatDXT1, atlas->GetTextureFormat());
    ASSERT_EQ(32, atlas->GetDataWidth());
    const uint8_t* level1 = atlas->GetRawImageData() + CalculateMipMapOffset(32, 32, kTexFormatDXT1, 1);
    for (int i = 0; i < 4; ++i)
    {
        // Level 1 is 16 x 16: four blocks across; the source covers two by two of them.
        const int bx = int(rects[i].x * 16) / 4, by = int(rects[i].y * 16) / 4;
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
            {
                const uint8_t* block = level1 + ((by + dy) * 4 + bx + dx) * 8;
                EXPECT_EQ(std::vector<uint8_t>(8, uint8_t(0x10 * (i + 1))), std::vector<uint8_t>(block, block + 8))
                    << i << " block " << dx << "," << dy;
            }
    }
}

TEST_F(TextureAtlasTest, ACompressedSourceInAPixelAtlasFillsEachMipFromItsOwnLevel)
{
    // A DXT1 source whose levels are checkerboards of two of red, green and blue (565 colours), beside a
    // plain source that keeps the atlas uncompressed, so the DXT1 levels are decoded and blitted one by one
    // down to a side of one texel, wide and tall. Each level lands texel for texel: any rescaling would
    // blur the checkerboard.
    const uint16_t colours[3] = {0xF800, 0x07E0, 0x001F};
    const uint8_t rgb[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (const auto& [width, height] : {std::pair{16, 4}, std::pair{4, 16}})
    {
        Texture2D* dxt = Create<Texture2D>();
        ASSERT_TRUE(dxt->InitTexture(width, height, kTexFormatDXT1, kTextureInitMipMap, 1));
        for (int level = 0; level < 3; ++level)
        {
            uint8_t* blocks = dxt->GetRawImageData() + CalculateMipMapOffset(width, height, kTexFormatDXT1, level);
            const int count =
                CalculateImageSize(std::max(width >> level, 1), std::max(height >> level, 1), kTexFormatDXT1) / 8;
            for (int b = 0; b < count; ++b)
            {
                uint8_t* block = blocks + b * 8;
                std::memcpy(block, &colours[level], 2);
                std::memcpy(block + 2, &colours[(level + 1) % 3], 2);
                for (int row = 0; row < 4; ++row)
                    block[4 + row] = row % 2 == 0 ? 0x44 : 0x11; // indices 0,1,0,1 then 1,0,1,0
            }
        }
        Texture2D* sources[2] = {dxt, Solid(4, 4, kTexFormatRGBA32, 0x80, kTextureInitMipMap)};
        Texture2D* atlas = Create<Texture2D>();
        Rectf rects[2];
        ASSERT_TRUE(PackTextureAtlasSimple(atlas, 2048, 2, sources, rects, 0, false, false));
        ASSERT_EQ(kTexFormatARGB32, atlas->GetTextureFormat());
        ASSERT_GE(atlas->CountDataMipmaps(), 3);
        const int x = int(rects[0].x * atlas->GetDataWidth()), y = int(rects[0].y * atlas->GetDataHeight());
        for (int level = 0; level < 3; ++level)
        {
            ImageReference image;
            ASSERT_TRUE(atlas->GetWriteImageReference(&image, 0, level));
            for (int v = 0; v < height >> level; ++v)
                for (int u = 0; u < width >> level; ++u)
                {
                    const uint8_t* argb =
                        image.GetImageData() + ((y >> level) + v) * image.GetRowBytes() + ((x >> level) + u) * 4;
                    const uint8_t* want = rgb[(level + (u + v) % 2) % 3];
                    for (int c = 0; c < 3; ++c)
                        ASSERT_NEAR(want[c], argb[1 + c], 8) << width << " x " << height << " level " << level
                                                             << " texel " << u << ", " << v << " channel " << c;
                }
        }
    }
}

TEST_F(TextureAtlasTest, PaddingKeepsTheSourceRectangleAndAnUnreadableCompressedSourceIsReported)
{
    Texture2D* atlas = Create<Texture2D>();
    Texture2D* sources[1] = {Solid(30, 30, kTexFormatRGBA32, 3)};
    Rectf rects[1];
    ASSERT_TRUE(PackTextureAtlasSimple(atlas, 2048, 1, sources, rects, 2, false, false));
    EXPECT_EQ(32, atlas->GetDataWidth());
    EXPECT_FLOAT_EQ(30.0f / 32.0f, rects[0].width);
    EXPECT_FLOAT_EQ(30.0f / 32.0f, rects[0].height);

    Texture2D* dxt = Solid(8, 8, kTexFormatDXT1, 0x10);
    dxt->SetIsReadable(false);
    dxt->UpdateImageDataDontTouchMipmap();
    ASSERT_EQ(nullptr, dxt->GetRawImageData());
    LogCapture capture;
    Texture2D* compressed[1] = {dxt};
    EXPECT_TRUE(PackTextureAtlasSimple(atlas, 2048, 1, compressed, rects, 0, true, true));
    EXPECT_TRUE(capture.Contains("Could not read texture data for texture"));
    EXPECT_FALSE(atlas->IsReadable());
}
} // namespace
