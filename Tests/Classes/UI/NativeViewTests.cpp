// The shell's PNG decoding: the largest side it takes, and pixels read top row first.
#include <gtest/gtest.h>

#include <png.h>

#include <string>
#include <vector>

#include "Classes/UI/NativeView.h"

namespace
{
// A width x height RGBA picture whose every pixel holds its own row in red.
std::vector<uint8_t> EncodePNG(int width, int height)
{
    // Filling with 255 makes the picture opaque; the loop then replaces the red byte alone. The
    // row number has to fit a byte, which the heights used here, at most 7, do.
    std::vector<uint8_t> rgba(size_t(width) * height * 4, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rgba[(size_t(y) * width + x) * 4] = uint8_t(y);
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer, libpng only reports the size it needs; the second call writes the file. A
    // row stride of 0 means tightly packed rows.
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::vector<uint8_t> bytes(size);
    if (size == 0 || !png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr))
        bytes.clear();
    bytes.resize(size);
    return bytes;
}
} // namespace

TEST(NativeViewImages, APictureUpToTheLargestSideDecodesAndOneMorePixelIsRefused)
{
    // The limit holds for each side by itself, not for the area: 1 x 7 is refused although it has
    // far fewer pixels than 6 x 6.
    const int maxSide = 6;
    const struct
    {
        int width, height;
        bool decodes;
    } cases[] = {
        {6, 6, true}, {1, 6, true}, {6, 1, true}, {7, 6, false}, {6, 7, false}, {1, 7, false},
    };
    for (const auto& c : cases)
    {
        const std::vector<uint8_t> bytes = EncodePNG(c.width, c.height);
        ASSERT_FALSE(bytes.empty());
        NativeImage image;
        std::string error;
        EXPECT_EQ(c.decodes, DecodePNGImage(bytes.data(), bytes.size(), maxSide, image, error))
            << c.width << " x " << c.height << ": " << error;
        if (!c.decodes)
        {
            // The message quotes the limit, so this text has to change together with maxSide.
            EXPECT_NE(std::string::npos, error.find("more than 6 a side")) << error;
            continue;
        }
        EXPECT_EQ(c.width, image.width);
        EXPECT_EQ(c.height, image.height);
        ASSERT_EQ(size_t(c.width) * c.height * 4, image.rgba.size());
        // For 6 x 6 the buffer has 144 bytes, so index 140 is the last pixel's red, which must be
        // 5. A picture decoded bottom row first would give 0 there.
        EXPECT_EQ(c.height - 1, image.rgba[image.rgba.size() - 4]) << "the last pixel is on the bottom row";
    }
}
