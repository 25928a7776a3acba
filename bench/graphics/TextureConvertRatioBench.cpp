// The upload converter's ARGB32 to RGBA32 conversion of a 256 x 256 level against memcpy of the same
// bytes, in ratio rounds in one process (the conversion a texture upload runs for every level the
// device cannot take as stored).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/TextureConverter.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Interfaces/ITextureConverter.h"
#include "bench/RatioRounds.h"

namespace
{
constexpr int kSide = 256;
constexpr int kLevelsPerRound = 2000;

struct Level
{
    std::vector<uint8_t> source, target;
    Level() : source(size_t(kSide) * kSide * 4), target(source.size())
    {
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = uint8_t(i * 37 + 11);
    }
};
} // namespace

int main(int argc, char** argv)
{
    bench::StartMemoryManagerAsPlayer();
    RegisterGraphicsTextureConverter();
    const int rounds = bench::RoundsArgument(argc, argv);
    static Level level;
    ITextureConverter& converter = *GetITextureConverter();
    bench::RatioRounds(
        "ARGB32 to RGBA32, a 256 x 256 level through the upload converter, against memcpy", rounds,
        {{"memcpy",
          [] {
              return bench::Seconds([] {
                  for (int i = 0; i < kLevelsPerRound; ++i)
                  {
                      std::memcpy(level.target.data(), level.source.data(), level.source.size());
                      benchmark::ClobberMemory();
                  }
              });
          }},
         {"ARGB32 to RGBA32", [&converter] {
              return bench::Seconds([&converter] {
                  for (int i = 0; i < kLevelsPerRound; ++i)
                  {
                      converter.Blit(kSide, kSide, kSide * 4, kTexFormatARGB32, level.source.data(), kSide * 4,
                                     kTexFormatRGBA32, level.target.data());
                      benchmark::ClobberMemory();
                  }
              });
          }}});
    std::printf("  (median us / %d = one level)\n", kLevelsPerRound);
    return 0;
}
