// The web stream's CRC-32 against zlib's crc32 over the same 16 MiB, in ratio rounds in one process:
// the check a download runs over every byte it receives. The table-only path is timed beside them.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <vector>

#include "PlatformDependent/CommonWebPlugin/Crc32.h"
#include "bench/RatioRounds.h"

namespace
{
// Times three CRC-32 routines over one shared buffer of generated bytes. main first compares CRC32
// with zlib on the whole buffer, printing a warning on a mismatch and carrying on, then passes
// RatioRounds three variants built by Pass.
constexpr size_t kBytes = 16u << 20;
constexpr int kPasses = 8;

const std::vector<uint8_t>& Payload()
{
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> v(kBytes);
        // The fixed seed gives the same bytes on every run.
        uint32_t state = 7;
        for (uint8_t& b : v)
        {
            state = state * 1664525u + 1013904223u;
            // The top byte is taken because the low bits of such a generator repeat after short
            // periods.
            b = uint8_t(state >> 24);
        }
        return v;
    }();
    return bytes;
}

template<typename F>
bench::Variant Pass(const char* name, F crc)
{
    return {name, [crc] {
                const std::vector<uint8_t>& data = Payload();
                // The sink only keeps the calls alive. An even number of equal CRCs cancels to 0,
                // so it says nothing about correctness.
                uint32_t sink = 0;
                const double seconds = bench::Seconds([&] {
                    for (int i = 0; i < kPasses; ++i)
                        sink ^= crc(data.data(), data.size());
                });
                benchmark::DoNotOptimize(sink);
                return seconds;
            }};
}
} // namespace

int main(int argc, char** argv)
{
    bench::StartMemoryManagerAsPlayer();
    const int rounds = bench::RoundsArgument(argc, argv);
    const std::vector<uint8_t>& data = Payload();
    if (CRC32(data.data(), data.size()) != uint32_t(crc32(0, data.data(), uInt(data.size()))))
        std::printf("warning: the CRC differs from zlib's\n");
    bench::RatioRounds(
        "CRC-32 of 8 x 16 MiB: ours against zlib's crc32", rounds,
        {Pass("zlib crc32", [](const uint8_t* p, size_t n) { return uint32_t(crc32(0, p, uInt(n))); }),
         Pass("CRC32", [](const uint8_t* p, size_t n) { return CRC32(p, n); }),
         Pass("CRC32UpdateTabled", [](const uint8_t* p, size_t n) { return CRC32UpdateTabled(0, p, n); })});
    // A round covers 134,217,728 bytes, printed as 134.2 MB. Dividing 134,218 by the median in
    // microseconds gives GB/s, so 10,000 us means about 13.4.
    std::printf("  %.1f MB a round: GB/s = %.0f / median us\n", double(kPasses * kBytes) / 1e6,
                double(kPasses * kBytes) / 1e3);
    return 0;
}
