// Test clips made with the ffmpeg command: a test pattern of 64 x 48 at 10 frames a second for 3 seconds,
// and ffmpeg's own PNG of every frame turned into BGRA rows (top row first) to compare decoded frames with.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace mediaclips
{
const int kWidth = 64;
const int kHeight = 48;
const int kFrames = 30;

struct Clip
{
    std::string path;
    std::vector<uint8_t> frames; // kFrames BGRA frames as ffmpeg's PNGs hold them
    bool made = false;

    const uint8_t* Frame(int index) const { return frames.data() + size_t(index) * kWidth * kHeight * 4; }
};

inline std::string& ClipFolder()
{
    static std::string s_Folder;
    return s_Folder;
}

// Made once per process in the test temporary folder, which goes when the process ends.
inline const Clip& TestPatternClip()
{
    static Clip s_Clip;
    static bool s_Tried = false;
    if (s_Tried)
        return s_Clip;
    s_Tried = true;
    const std::string folder = ::testing::TempDir() + "velto-clip-" + std::to_string(::getpid());
    ClipFolder() = folder;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(ClipFolder(), ignored);
    });
    const std::string clip = folder + "/testsrc.mp4";
    const std::string raw = folder + "/frames.bgra";
    const std::string commands =
        "mkdir -p '" + folder + "' && ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=10 -t 3 -c:v mpeg4 -q:v 3 "
        "-pix_fmt yuv420p '" + clip + "' && ffmpeg -v error -y -i '" + clip + "' '" + folder + "/frame%03d.png' && "
        "ffmpeg -v error -y -i '" + folder + "/frame%03d.png' -f rawvideo -pix_fmt bgra '" + raw + "'";
    if (std::system(commands.c_str()) != 0)
        return s_Clip;
    std::ifstream in(raw, std::ios::binary);
    s_Clip.frames.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    s_Clip.path = clip;
    s_Clip.made = s_Clip.frames.size() == size_t(kFrames) * kWidth * kHeight * 4;
    return s_Clip;
}

// The largest difference of any channel but alpha between two BGRA (or two RGBA) pictures of the clip's size.
inline int MaxDifference(const uint8_t* a, const uint8_t* b)
{
    int worst = 0;
    for (size_t i = 0; i < size_t(kWidth) * kHeight * 4; ++i)
        if (i % 4 != 3)
            worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

// A file of the first `bytes` bytes of `source` (a truncated clip).
inline std::string Truncated(const std::string& source, size_t bytes, const std::string& name)
{
    std::ifstream in(source, std::ios::binary);
    std::vector<char> data(bytes);
    in.read(data.data(), std::streamsize(bytes));
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary).write(data.data(), in.gcount());
    return path;
}
} // namespace mediaclips
