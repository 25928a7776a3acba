// PNG and JPEG decoding against files ImageMagick (and Python for the partly transparent palette) wrote,
// with ImageMagick's own pixels beside them; the error picture for bytes neither decoder takes; encoding
// read back by ImageMagick; JPEG quality.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Tests/Runtime/Graphics/TextureFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/OutputFolder.h"

namespace
{
// A file that cannot be opened fails the running test and prints its path, but EXPECT does not
// stop it: the caller goes on with an empty vector. The size ASSERT in the PNG test is what keeps
// such a vector from being indexed there.
std::vector<uint8_t> ReadFixture(const std::string& name)
{
    const std::string path = std::string(VELTO_SOURCE_DIR) + "/Tests/Runtime/Graphics/Fixtures/Images/" + name;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The process id keeps test processes that share an output folder apart. Tests in one process get
// the same path, so each removes the folder when it is done, and create_directories accepts one
// that still exists.
std::filesystem::path CodecTempFolder()
{
    std::filesystem::path folder = testsupport::OutputFolder();
    folder /= "imageconversion_" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    return folder;
}

// ImageMagick's decode of `path` as 8-bit RGBA, top row first.
std::vector<uint8_t> MagickPixels(const std::filesystem::path& path)
{
    // rgba:- writes bare pixels to standard output, four bytes each and no header, so the length
    // of the result shows whether the size was right: a 9 x 6 picture gives 216 bytes. The single
    // quotes keep a path with spaces in one argument.
    const std::string command = "convert '" + path.string() + "' -depth 8 rgba:- 2>/dev/null";
    std::vector<uint8_t> pixels;
    // A missing convert still opens a pipe, since the shell itself starts, but the pipe then
    // yields no bytes. In that case, as when popen fails, callers get an empty vector and fail on
    // its size.
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        uint8_t buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            pixels.insert(pixels.end(), buffer, buffer + n);
        pclose(pipe);
    }
    return pixels;
}

class ImageConversionTest : public TextureFixture
{
protected:
    // The loader returns true for the error picture as well, so this check alone does not prove
    // that the bytes were decoded; the tests look at format, size or pixels afterwards. EXPECT is
    // used because ASSERT works only in functions returning void.
    Texture2D* Decode(const std::vector<uint8_t>& bytes)
    {
        Texture2D* texture = Create<Texture2D>();
        EXPECT_TRUE(LoadMemoryBufferIntoTexture(*texture, bytes.data(), bytes.size(), kLoadImageUncompressed));
        return texture;
    }

    // Texel (x, y) of the file (top row 0) as R, G, B, A from an ARGB32 or RGB24 texture.
    static void FilePixel(const Texture2D& texture, int x, int y, uint8_t rgba[4])
    {
        const int h = texture.GetDataHeight(), w = texture.GetDataWidth();
        const uint8_t* data = texture.GetRawImageData();
        if (texture.GetTextureFormat() == kTexFormatARGB32)
        {
            // Texture rows run from the bottom up, so file row y is texture row h - 1 - y. In a 7
            // x 5 texture, file pixel (1, 0) is texel 4 * 7 + 1 = 29, at byte 116. Alpha comes
            // first in memory, which is why p[0] goes last.
            const uint8_t* p = data + ((h - 1 - y) * w + x) * 4;
            rgba[0] = p[1], rgba[1] = p[2], rgba[2] = p[3], rgba[3] = p[0];
        }
        else
        {
            // RGB24 stores no alpha, so 255 is filled in and callers can treat both formats alike.
            const uint8_t* p = data + ((h - 1 - y) * w + x) * 3;
            rgba[0] = p[0], rgba[1] = p[1], rgba[2] = p[2], rgba[3] = 255;
        }
    }

    // A failing ASSERT leaves only this helper; the calling test goes on. Width and format are
    // asserted before the comparison because its 192 bytes are 8 x 8 texels of three bytes.
    static void ExpectQuestionMark(const Texture2D& texture)
    {
        ASSERT_EQ(8, texture.GetDataWidth());
        ASSERT_EQ(kTexFormatRGB24, texture.GetTextureFormat());
        EXPECT_FALSE(texture.HasMipMap());
        EXPECT_EQ(0, std::memcmp(GetQuestionMarkImage(), texture.GetRawImageData(), 192));
        // Row 7 (the top in memory order) is W W R R R R W W.
        const uint8_t* row7 = texture.GetRawImageData() + 7 * 8 * 3;
        // Row 7 starts at byte 168. Texel 2 is its first red one, with red 255 and green 0; texel
        // 1 is white, so its green is 255. These literal values notice a change in
        // GetQuestionMarkImage itself, which comparing the texture with it cannot.
        EXPECT_EQ(255, row7[2 * 3]);
        EXPECT_EQ(0, row7[2 * 3 + 1]);
        EXPECT_EQ(255, row7[1 * 3 + 1]);
    }
};

TEST_F(ImageConversionTest, PngFilesDecodeToImageMagicksPixels)
{
    struct Case
    {
        const char* name;
        // Reducing 16-bit samples to 8 bits can truncate or round, and the two may differ by one,
        // so rgb16 has a tolerance of 1. The other files must match exactly.
        int width, height, tolerance;
    } const cases[] = {
        {"rgb", 7, 5, 0},   {"rgb16", 7, 5, 1}, {"adam7", 7, 5, 0},        {"gray1", 7, 5, 0},
        {"gray2", 7, 5, 0}, {"gray4", 7, 5, 0}, {"palette_trns", 4, 3, 0},
    };
    for (const Case& c : cases)
    {
        Texture2D* texture = Decode(ReadFixture(std::string(c.name) + ".png"));
        const std::vector<uint8_t> expected = ReadFixture(std::string(c.name) + ".rgba");
        // A PNG without alpha is expected as ARGB32 too. Format and both sizes are asserted before
        // the loop because it indexes the texture and the expected bytes without further checks.
        ASSERT_EQ(kTexFormatARGB32, texture->GetTextureFormat()) << c.name;
        ASSERT_EQ(c.width, texture->GetDataWidth()) << c.name;
        ASSERT_EQ(c.height, texture->GetDataHeight()) << c.name;
        ASSERT_EQ(size_t(c.width * c.height * 4), expected.size()) << c.name;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
            {
                uint8_t got[4];
                FilePixel(*texture, x, y, got);
                for (int i = 0; i < 4; ++i)
                    ASSERT_NEAR(expected[(y * c.width + x) * 4 + i], got[i], c.tolerance)
                        << c.name << " pixel " << x << "," << y << " channel " << i;
            }
    }
    // The palette's alpha survives; an RGB file without alpha is opaque.
    uint8_t pixel[4];
    FilePixel(*Decode(ReadFixture("palette_trns.png")), 1, 0, pixel);
    EXPECT_EQ(128, pixel[3]);
    FilePixel(*Decode(ReadFixture("rgb.png")), 0, 0, pixel);
    // The parentheses around the braced list keep its commas from being taken as separators
    // between macro arguments.
    EXPECT_EQ((std::vector<uint8_t>{0, 200, 60, 255}), std::vector<uint8_t>(pixel, pixel + 4));
}

TEST_F(ImageConversionTest, GammaChunkCorrectsTowardsDisplayGammaTwo)
{
    Texture2D* corrected = Decode(ReadFixture("gama.png"));
    const std::vector<uint8_t> plain = ReadFixture("rgb.rgba");
    int changed = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
        {
            uint8_t got[4];
            FilePixel(*corrected, x, y, got);
            for (int i = 0; i < 3; ++i)
            {
                const double v = plain[(y * 7 + x) * 4 + i] / 255.0;
                // The exponent 1 / (0.45455 * 2.0) is about 1.1, which darkens the middle tones:
                // 200 becomes 195 and 60 becomes 52, while 0 and 255 stay where they are.
                const double expected = std::floor(255.0 * std::pow(v, 1.0 / (0.45455 * 2.0)) + 0.5);
                ASSERT_NEAR(expected, got[i], 1.0) << x << "," << y;
                // Channels at 0 or 255 do not move and the tolerance hides a shift of one, so the
                // count is kept to prove that the correction changed at least one channel.
                changed += got[i] != plain[(y * 7 + x) * 4 + i];
            }
        }
    EXPECT_GT(changed, 0);
}

TEST_F(ImageConversionTest, JpegFilesDecodeToRgbWithTheTopRowLast)
{
    Texture2D* color = Decode(ReadFixture("color.jpg"));
    const std::vector<uint8_t> expected = ReadFixture("color.rgb");
    ASSERT_EQ(kTexFormatRGB24, color->GetTextureFormat());
    ASSERT_EQ(6, color->GetDataWidth());
    ASSERT_EQ(4, color->GetDataHeight());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
        {
            uint8_t got[4];
            FilePixel(*color, x, y, got);
            // JPEG decoders may round the inverse transform and the colour conversion differently,
            // so two levels of difference per channel are allowed.
            for (int i = 0; i < 3; ++i)
                ASSERT_NEAR(expected[(y * 6 + x) * 3 + i], got[i], 2) << x << "," << y;
        }
    // The file's top-left pixel is the texture's (0, height - 1).
    const uint8_t* topLeft = color->GetRawImageData() + 3 * 6 * 3;
    // Three rows of 6 x 3 bytes put this texel at byte 54. Reading raw memory here checks the row
    // order without going through the flip in FilePixel.
    EXPECT_GT(topLeft[0], 200);
    EXPECT_LT(topLeft[1], 60);

    Texture2D* gray = Decode(ReadFixture("gray.jpg"));
    ASSERT_EQ(kTexFormatRGB24, gray->GetTextureFormat());
    const uint8_t* p = gray->GetRawImageData();
    for (int i = 0; i < 6 * 4; ++i)
    {
        // The single grey component must be repeated in all three channels. Once that holds for
        // all 24 texels, the comparison with ImageMagick further down needs to look at red only.
        EXPECT_EQ(p[i * 3], p[i * 3 + 1]);
        EXPECT_EQ(p[i * 3], p[i * 3 + 2]);
    }
    // Every row of the grey file, as ImageMagick reads it (top row first).
    const uint8_t grey[6 * 4] = {0x38, 0xfd, 0xfa, 0xfc, 0xff, 0xfd, 0xad, 0xa6, 0xaf, 0xaa, 0xa6, 0xab,
                                 0x51, 0x53, 0x5b, 0x56, 0x57, 0x50, 0x04, 0x04, 0x00, 0x05, 0x02, 0x00};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
        {
            uint8_t got[4];
            FilePixel(*gray, x, y, got);
            EXPECT_NEAR(grey[y * 6 + x], got[0], 2) << x << "," << y;
        }

    LogCapture capture;
    // A JPEG that ends early still counts as decoded: it keeps its own width of 64, where the
    // error picture would be 8 wide, and the shortage appears only in the log. The capture has to
    // exist before the decode to see that message.
    Texture2D* truncated = Decode(ReadFixture("truncated.jpg"));
    EXPECT_EQ(64, truncated->GetDataWidth());
    EXPECT_EQ(kTexFormatRGB24, truncated->GetTextureFormat());
    EXPECT_TRUE(capture.Contains("Premature end of JPEG file")) << capture.All();
}

TEST_F(ImageConversionTest, BytesNeitherDecoderTakesGiveTheQuestionMarkAndAnError)
{
    // A PNG wider than any texture is refused before the texture is touched.
    Image wide(10001, 1, kTexFormatRGBA32);
    dynamic_array<uint8_t> widePng(kMemDynamicArray);
    ASSERT_TRUE(ConvertImageToPNGBuffer(wide, widePng));
    const std::vector<uint8_t> png(widePng.begin(), widePng.end());
    std::vector<uint8_t> corruptPng = ReadFixture("rgb.png");
    // Forty bytes hold the 8-byte signature, the 25-byte header chunk and 7 bytes of what follows.
    // The size can be read, so the failure comes later than for garbage.
    corruptPng.resize(40);
    std::vector<uint8_t> corruptJpeg = ReadFixture("color.jpg");
    corruptJpeg.resize(20);
    const std::vector<uint8_t> garbage = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', 0, 1, 2, 3};
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } const cases[] = {
        {"empty", {}},
        {"seven bytes of a PNG", std::vector<uint8_t>(png.begin(), png.begin() + 7)},
        {"garbage", garbage},
        {"CMYK JPEG", ReadFixture("cmyk.jpg")},
        {"10001 x 1 PNG", png},
        {"PNG cut inside its data", corruptPng},
        {"JPEG cut inside its header", corruptJpeg},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case keeps a message logged by an earlier case from satisfying
        // the check below.
        LogCapture capture;
        Texture2D* texture = Create<Texture2D>();
        // Undecodable bytes still return true, because the texture does receive a picture. Only
        // the log and the picture itself tell the failure apart from success.
        EXPECT_TRUE(LoadMemoryBufferIntoTexture(*texture, c.bytes.data(), c.bytes.size(), kLoadImageUncompressed))
            << c.what;
        ExpectQuestionMark(*texture);
        EXPECT_TRUE(capture.Contains("Could not decode")) << c.what;
    }
    // An empty vector may or may not return null from data(), so null with length 0 is passed
    // outright here.
    EXPECT_TRUE(LoadMemoryBufferIntoTexture(*Create<Texture2D>(), nullptr, 0, kLoadImageUncompressed));
    // Seven bytes handed over from a longer PNG are refused before the PNG library reads an eighth.
    LogCapture capture;
    Texture2D* texture = Create<Texture2D>();
    // Unlike the seven-byte copy in the table, this buffer goes on with the rest of a valid PNG,
    // so a check that ignored the length would find a complete signature.
    EXPECT_TRUE(LoadMemoryBufferIntoTexture(*texture, png.data(), 7, kLoadImageUncompressed));
    ExpectQuestionMark(*texture);
    // Exactly one entry means the refusal is reported once, with no further message beside it.
    EXPECT_EQ(1u, capture.Count()) << capture.All();
}

TEST_F(ImageConversionTest, DecodingIntoATextureOfAnotherSideOrFormatRemakesItAtTheImages)
{
    // The 7 x 5 picture into textures differing in one respect each.
    const std::vector<uint8_t> bytes = ReadFixture("rgb.png");
    struct Case
    {
        int width, height;
        TextureFormat format;
    } const cases[] = {{7, 9, kTexFormatARGB32}, {3, 5, kTexFormatARGB32}, {7, 5, kTexFormatAlpha8}};
    // The first case differs from the 7 x 5 picture in height, the second in width and the third
    // in format, so each comparison that decides on reuse is tested by itself.
    for (const Case& c : cases)
    {
        Texture2D* texture = Create<Texture2D>();
        ASSERT_TRUE(texture->InitTexture(c.width, c.height, c.format, 0, 1));
        EXPECT_TRUE(LoadMemoryBufferIntoTexture(*texture, bytes.data(), bytes.size(), kLoadImageUncompressed))
            << c.width << " x " << c.height << " " << c.format;
        EXPECT_EQ(7, texture->GetDataWidth()) << c.width << " x " << c.height << " " << c.format;
        EXPECT_EQ(5, texture->GetDataHeight()) << c.width << " x " << c.height << " " << c.format;
        EXPECT_NE(kTexFormatAlpha8, texture->GetTextureFormat()) << c.width << " x " << c.height;
    }
}

TEST_F(ImageConversionTest, DecodingIntoAMatchingTextureKeepsItsMipMapsAndUploads)
{
    Texture2D* texture = Create<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(7, 5, kTexFormatARGB32, kTextureInitMipMap, 1));
    const std::vector<uint8_t> bytes = ReadFixture("rgb.png");
    // The final true has the pixels dropped after the upload. The texture was made with mipmaps
    // and already has the picture's size and format, so finding mipmaps afterwards shows that it
    // was filled and not remade.
    ASSERT_TRUE(LoadMemoryBufferIntoTexture(*texture, bytes.data(), bytes.size(), kLoadImageDXTCompress, true));
    EXPECT_TRUE(texture->HasMipMap());
    EXPECT_FALSE(texture->IsReadable());
    EXPECT_TRUE(texture->GetPixelsDropped());
    EXPECT_TRUE(texture->IsUploaded());
    // Made unreadable: the CPU copy is gone after the upload, and stays gone.
    EXPECT_EQ(nullptr, texture->GetRawImageData());
}

// A texture of the picture's size and format whose pixels were let go, readable again, gets them back from
// the decode.
TEST_F(ImageConversionTest, DecodingIntoAMatchingTextureWithoutPixelsMakesThemAgain)
{
    Texture2D* texture = Create<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(7, 5, kTexFormatARGB32, 0, 1));
    texture->Apply(false, true);
    ASSERT_EQ(nullptr, texture->GetRawImageData());
    // The order matters: Apply has to drop the pixels first, which the ASSERT confirms, and only
    // then is the texture marked readable again.
    texture->SetIsReadable(true);
    const std::vector<uint8_t> bytes = ReadFixture("rgb.png");
    ASSERT_TRUE(LoadMemoryBufferIntoTexture(*texture, bytes.data(), bytes.size(), kLoadImageUncompressed));
    ASSERT_NE(nullptr, texture->GetRawImageData());
    EXPECT_EQ(7, texture->GetDataWidth());
    const Texture2D* fresh = Decode(bytes);
    // A decode into a new texture serves as the reference. The length of 140 bytes is 7 x 5 texels
    // at the four bytes of ARGB32.
    EXPECT_EQ(0, std::memcmp(fresh->GetRawImageData(), texture->GetRawImageData(), 7 * 5 * 4));
}

TEST_F(ImageConversionTest, EncodedPngsReadBackThroughImageMagickUnchanged)
{
    const std::filesystem::path folder = CodecTempFolder();
    struct Case
    {
        TextureFormat format;
        // PNG colour type 6 is RGB with alpha and 2 is RGB. Alpha8 therefore has to be widened to
        // four channels to keep its alpha, while RGB565 has none to keep.
        int colorType;
    } const cases[] = {{kTexFormatAlpha8, 6}, {kTexFormatRGB565, 2}, {kTexFormatARGB32, 6}, {kTexFormatRGB24, 2}};
    for (const Case& c : cases)
    {
        Texture2D* texture = MakePatterned(9, 6, c.format);
        dynamic_array<uint8_t> bytes(kMemDynamicArray);
        ASSERT_TRUE(EncodeToPNG(*texture, bytes));
        // Signature and header chunk take 33 bytes, so index 25 exists. It is the colour type: 8
        // bytes of signature, 4 of length, 4 of chunk name, 8 of width and height and 1 of bit
        // depth come before it.
        ASSERT_GT(bytes.size(), 33u);
        EXPECT_EQ(c.colorType, bytes[25]) << c.format;
        const std::filesystem::path path = folder / ("encoded_" + std::to_string(c.format) + ".png");
        {
            // The block around the stream closes it at the brace, so the whole file is written
            // before ImageMagick opens it.
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        const std::vector<uint8_t> magick = MagickPixels(path);
        ASSERT_EQ(size_t(9 * 6 * 4), magick.size()) << c.format;
        // What the texture holds, as RGBA32, file row 0 being the texture's last row.
        Image expected(9, 6, kTexFormatRGBA32);
        ImageReference level;
        ASSERT_TRUE(texture->GetWriteImageReference(&level, 0, 0));
        expected.BlitImage(level);
        // Rows are compared whole, 36 bytes at a time, and file row y is matched with texture row
        // 5 - y. The count gives the number of wrong rows in one failure message.
        int differing = 0;
        for (int y = 0; y < 6; ++y)
            differing += std::memcmp(magick.data() + y * 9 * 4, expected.GetImageData() + (5 - y) * 9 * 4, 9 * 4) != 0;
        EXPECT_EQ(0, differing) << c.format;
    }
    std::filesystem::remove_all(folder);

    // Compressed textures are refused.
    LogCapture capture;
    Texture2D* dxt = Create<Texture2D>();
    ASSERT_TRUE(dxt->InitTexture(4, 4, kTexFormatDXT5, 0, 1));
    dynamic_array<uint8_t> bytes(kMemDynamicArray);
    EXPECT_FALSE(Texture2D_EncodeTo(*dxt, bytes, kTextureEncodePNG));
    EXPECT_TRUE(capture.Contains("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"));
}

// A PNG file is written only for an image it can encode: an empty or a compressed image gives false and no
// file, as does a folder that cannot take the file; a good image gives true and the file's PNG bytes.
TEST_F(ImageConversionTest, APngFileIsWrittenOnlyForAnImageItCanEncode)
{
    const std::filesystem::path folder = CodecTempFolder();
    std::vector<uint8_t> pixels(4 * 3 * 4, 200);
    // A 4 x 4 DXT1 image is one block of 8 bytes, so the buffer is large enough and the format is
    // the only reason for the refusal.
    uint8_t block[16] = {};
    struct Case
    {
        ImageReference image;
        std::filesystem::path path;
        bool written;
        const char* what;
    } const cases[] = {
        {ImageReference(4, 3, 16, kTexFormatRGBA32, pixels.data()), folder / "good.png", true, "a 4 x 3 image"},
        {ImageReference(0, 3, 16, kTexFormatRGBA32, pixels.data()), folder / "empty.png", false, "no width"},
        {ImageReference(4, 4, 8, kTexFormatDXT1, block), folder / "dxt.png", false, "a compressed image"},
        {ImageReference(4, 3, 16, kTexFormatRGBA32, pixels.data()), folder / "missing" / "good.png", false,
         "a folder that does not exist"},
    };
    for (const Case& c : cases)
    {
        LogCapture quiet;
        EXPECT_EQ(c.written, ConvertImageToPNGFile(c.image, c.path.string())) << c.what;
        // The result and the file on disk must agree, so a refused image may not leave an empty or
        // partial file behind.
        EXPECT_EQ(c.written, std::filesystem::exists(c.path)) << c.what;
    }
    EXPECT_EQ(size_t(4 * 3 * 4), MagickPixels(folder / "good.png").size());
    std::filesystem::remove_all(folder);
}

TEST_F(ImageConversionTest, JpegEncodeStaysCloseToItsSourceAndDecodesBack)
{
    // A smooth 96 x 80 picture, larger than one staging block at high quality once noise is added.
    Texture2D* source = Create<Texture2D>();
    ASSERT_TRUE(source->InitTexture(96, 80, kTexFormatRGB24, 0, 1));
    uint8_t* p = source->GetRawImageData();
    // p moves three bytes per texel straight across row ends, which relies on rows of exactly 96 x
    // 3 = 288 bytes with no padding.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 96; ++x, p += 3)
        {
            // None of the channels wraps around: red ends at 190, green at 237, and blue stays
            // between 68 and 188. A wrap would add hard edges, which JPEG reproduces badly.
            p[0] = uint8_t(x * 2);
            p[1] = uint8_t(y * 3);
            p[2] = uint8_t(128 + 60 * std::sin(x * 0.2) * std::cos(y * 0.15));
        }
    dynamic_array<uint8_t> bytes(kMemDynamicArray);
    ASSERT_TRUE(Texture2D_EncodeTo(*source, bytes, kTextureEncodeJPG, 90));
    ASSERT_EQ(0xFF, bytes[0]);
    ASSERT_EQ(0xD8, bytes[1]);
    Texture2D* decoded = Create<Texture2D>();
    ASSERT_TRUE(LoadJpegIntoTexture(*decoded, bytes.data(), bytes.size(), false, nullptr));
    ASSERT_EQ(96, decoded->GetDataWidth());
    double squared = 0;
    for (int i = 0; i < 96 * 80 * 3; ++i)
    {
        // No flip is needed, as both textures store their rows in the same order. An encoder or
        // decoder that turned the picture over by itself would show up as a large error.
        const double d = double(source->GetRawImageData()[i]) - decoded->GetRawImageData()[i];
        squared += d * d;
    }
    // 35 dB corresponds to a mean squared error of about 20.6, or roughly 4.5 levels per channel.
    // Identical pictures divide by zero in floating point and give infinity, which passes too.
    const double psnr = 10.0 * std::log10(255.0 * 255.0 / (squared / (96 * 80 * 3)));
    EXPECT_GT(psnr, 35.0);
}
} // namespace
