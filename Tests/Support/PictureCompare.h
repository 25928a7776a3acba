// Picture comparison for the rendering tests: read-back RGBA pixels (bottom row first, as GL reads them)
// against an expected picture, per channel within a tolerance, with a budget of differing pixels. On
// failure the actual, expected and difference pictures are written as PNG files; ImageMagick's `compare`
// (when installed) counts the differing pixels of the same two files independently.
#pragma once

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Tests/Support/OutputFolder.h"

namespace picture
{
struct Image
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // bottom row first

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(size_t(w) * h * 4, 0) {}
    uint8_t* At(int x, int y) { return rgba.data() + (size_t(y) * width + x) * 4; }
    const uint8_t* At(int x, int y) const { return rgba.data() + (size_t(y) * width + x) * 4; }
    void Fill(int x0, int y0, int x1, int y1, const uint8_t colour[4])
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                for (int c = 0; c < 4; ++c)
                    At(x, y)[c] = colour[c];
    }
};

inline void PutBig32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(uint8_t(v >> s));
}

inline void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    PutBig32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBig32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// An RGBA8 PNG of `width` x `height` pixels given bottom row first (as GL reads them), written top row
// first as PNG stores it; false, writing nothing, when `rgba` holds fewer pixels.
inline bool WritePNG(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba)
{
    if (width < 0 || height < 0 || rgba.size() < size_t(width) * size_t(height) * 4)
        return false;
    std::vector<uint8_t> raw;
    for (int y = height - 1; y >= 0; --y)
    {
        raw.push_back(0);
        const uint8_t* row = rgba.data() + size_t(y) * width * 4;
        raw.insert(raw.end(), row, row + size_t(width) * 4);
    }
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> compressed(size);
    if (compress(compressed.data(), &size, raw.data(), uLong(raw.size())) != Z_OK)
        return false;
    compressed.resize(size);
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBig32(header, uint32_t(width));
    PutBig32(header, uint32_t(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", compressed);
    PutChunk(png, "IEND", {});
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    return std::fclose(f) == 0 && ok;
}

// An image, likewise.
inline bool WritePNG(const std::string& path, const Image& image)
{
    return WritePNG(path, image.width, image.height, image.rgba);
}

// Where failed comparisons write their pictures: the program's scratch folder.
using testsupport::OutputFolder;

// How many pixels differ by more than `tolerance` in any of r, g, b, a.
inline int CountDiffering(const Image& expected, const Image& actual, int tolerance, Image* difference = nullptr)
{
    if (expected.width != actual.width || expected.height != actual.height)
        return expected.width * expected.height;
    if (difference != nullptr)
        *difference = Image(actual.width, actual.height);
    int count = 0;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x)
        {
            bool differs = false;
            for (int c = 0; c < 4; ++c)
                differs = differs || std::abs(int(expected.At(x, y)[c]) - int(actual.At(x, y)[c])) > tolerance;
            count += differs ? 1 : 0;
            if (difference != nullptr)
            {
                const uint8_t mark[4] = {uint8_t(differs ? 255 : 0), 0, 0, 255};
                difference->Fill(x, y, x + 1, y + 1, mark);
            }
        }
    return count;
}

// ImageMagick's count of pixels whose colours differ by more than the fuzz, or -1 when it cannot run.
inline int ImageMagickDifferingPixels(const std::string& expectedPath, const std::string& actualPath,
                                      int tolerance)
{
    if (std::system("command -v compare >/dev/null 2>&1") != 0)
        return -1;
    const std::string out = actualPath + ".ae.txt";
    // The fuzz is a colour distance; a channel difference of `tolerance` out of 255 stays inside it.
    const double fuzz = (tolerance + 0.5) * 100.0 / 255.0;
    const std::string command = "compare -metric AE -fuzz " + std::to_string(fuzz) + "% '" + expectedPath + "' '" +
                                actualPath + "' null: 2>'" + out + "'";
    std::system(command.c_str());
    FILE* f = std::fopen(out.c_str(), "r");
    if (f == nullptr)
        return -1;
    double value = -1;
    const int read = std::fscanf(f, "%lf", &value);
    std::fclose(f);
    std::remove(out.c_str());
    return read == 1 ? int(value) : -1;
}

struct Result
{
    bool matches = false;
    int differing = 0;
    std::string message;
};

// Per channel within `tolerance`, at most `maxFraction` of the pixels differing. Writes
// <name>-actual.png, <name>-expected.png and <name>-diff.png on failure.
inline Result Compare(const std::string& name, const Image& expected, const Image& actual, int tolerance = 2,
                      double maxFraction = 0.001)
{
    Result result;
    Image difference;
    result.differing = CountDiffering(expected, actual, tolerance, &difference);
    const int allowed = int(double(actual.width) * actual.height * maxFraction);
    result.matches = result.differing <= allowed;
    if (!result.matches)
    {
        const std::string base = OutputFolder() + "/" + name;
        WritePNG(base + "-actual.png", actual);
        WritePNG(base + "-expected.png", expected);
        WritePNG(base + "-diff.png", difference);
        result.message = name + ": " + std::to_string(result.differing) + " pixels differ (allowed " +
                         std::to_string(allowed) + "); see " + base + "-actual.png and -diff.png";
    }
    return result;
}
} // namespace picture
