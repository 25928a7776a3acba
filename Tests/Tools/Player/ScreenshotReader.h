// Reads back a screenshot the player wrote.
#pragma once

#include <png.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Tests/Support/PictureCompare.h"

// The screenshot, bottom row first; empty when it cannot be read.
inline picture::Image ReadScreenshotPNG(const std::string& path)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> topDown(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, topDown.data(), 0, nullptr))
        return {};
    picture::Image result(int(image.width), int(image.height));
    const size_t row = size_t(image.width) * 4;
    for (uint32_t y = 0; y < image.height; ++y)
        std::copy_n(topDown.data() + (image.height - 1 - y) * row, row, result.rgba.data() + y * row);
    return result;
}
