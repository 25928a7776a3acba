// Software texture decoding of a 1024 x 1024 level (megapixels per second, against a plain copy of the
// same output size), mip-map generation and a format-converting blit.
#include <benchmark/benchmark.h>

#include "bench/RatioRounds.h"

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureDecompression.h"

namespace
{
// A level is 1,048,576 pixels.
constexpr int kSide = 1024;

// Fills n bytes from a fixed seed, so each run sees the same data. Unsigned arithmetic wraps at 32
// bits, and the top byte is taken because the low bits of such a generator repeat quickly. The
// first state is 87,628,868, giving the byte 5.
std::vector<uint8_t> NoiseBytes(size_t n)
{
    std::vector<uint8_t> v(n);
    uint32_t s = 12345;
    for (uint8_t& b : v)
    {
        s = s * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(s >> 24);
    }
    return v;
}

// Call after the loop, when the iteration count is final. kIsRate divides by elapsed time: 100
// iterations in 0.5 s are 104.86 megapixels, reported as about 210 MPix/s.
void ReportPixels(benchmark::State& state)
{
    state.counters["MPix/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSide * kSide / 1e6,
        benchmark::Counter::kIsRate);
}

void BM_PlainCopy(benchmark::State& state)
{
    // Four bytes per pixel, exactly the size of dst, so the copy fills it completely.
    const std::vector<uint8_t> src = NoiseBytes(kSide * kSide * 4);
    std::vector<uint32_t> dst(kSide * kSide);
    for (auto _ : state)
    {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
    }
    ReportPixels(state);
}
BENCHMARK(BM_PlainCopy);

void BM_DecodeNative(benchmark::State& state)
{
    const TextureFormat format = static_cast<TextureFormat>(state.range(0));
    // One byte per pixel is enough for the largest format listed, ETC2_RGBA8, with 16 bytes per 4
    // x 4 block. The others need less.
    const std::vector<uint8_t> src = NoiseBytes(kSide * kSide);
    std::vector<uint32_t> dst(kSide * kSide);
    for (auto _ : state)
    {
        DecompressNativeTextureFormat(format, kSide, kSide, src.data(), src.size(), kSide, kSide, dst.data());
        benchmark::DoNotOptimize(dst.data());
    }
    ReportPixels(state);
}
BENCHMARK(BM_DecodeNative)->Arg(kTexFormatETC2_RGB)->Arg(kTexFormatETC2_RGBA8)->Arg(kTexFormatPVRTC_RGB4)->Arg(kTexFormatPVRTC_RGB2);

void BM_DecodeS3TC(benchmark::State& state)
{
    const TextureFormat format = static_cast<TextureFormat>(state.range(0));
    // DXT5 uses all of it, 65,536 blocks of 16 bytes; DXT1 needs half.
    const std::vector<uint8_t> src = NoiseBytes(kSide * kSide);
    std::vector<uint32_t> dst(kSide * kSide);
    for (auto _ : state)
    {
        DecompressS3TC(format, kSide, kSide, src.data(), src.size(), kSide, kSide, dst.data());
        benchmark::DoNotOptimize(dst.data());
    }
    ReportPixels(state);
}
BENCHMARK(BM_DecodeS3TC)->Arg(kTexFormatDXT1)->Arg(kTexFormatDXT5);

void BM_CreateMipMapRGBA32(benchmark::State& state)
{
    // Sized for the full mip chain, not just the base level. The rate still counts base pixels
    // only.
    std::vector<uint8_t> chain = NoiseBytes(CalculateImageMipMapSize(kSide, kSide, kTexFormatRGBA32));
    for (auto _ : state)
    {
        CreateMipMap(chain.data(), kSide, kSide, 1, kTexFormatRGBA32);
        benchmark::DoNotOptimize(chain.data());
    }
    ReportPixels(state);
}
BENCHMARK(BM_CreateMipMapRGBA32);

void BM_BlitRGB24ToRGBA32(benchmark::State& state)
{
    std::vector<uint8_t> src = NoiseBytes(kSide * kSide * 3);
    Image dst(kSide, kSide, kTexFormatRGBA32);
    // Rows are 3,072 bytes with no padding. The reference points into src, which must outlive it.
    const ImageReference source(kSide, kSide, kSide * 3, kTexFormatRGB24, src.data());
    for (auto _ : state)
    {
        dst.BlitImage(source);
        benchmark::DoNotOptimize(dst.GetImageData());
    }
    ReportPixels(state);
}
BENCHMARK(BM_BlitRGB24ToRGBA32);
} // namespace

int main(int argc, char** argv)
{
    return bench::RunAsPlayer(argc, argv);
}
