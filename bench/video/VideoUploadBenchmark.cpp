// Frame upload of a 640 x 480 video with edge padding (to a 1024 x 512 texture on a device without
// non-power-of-two support) against a plain copy of the same bytes. The device is the null device, so
// the figure is the CPU side of the upload: the padding and a copy of the bytes the device receives.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Video/BaseVideoTexture.h"
#include "bench/RatioRounds.h"

namespace
{
// A class identifier outside the engine's class table.
const int kBenchVideoTextureClassID = 218;

class BenchVideoTexture : public BaseVideoTexture
{
public:
    typedef Texture Super;
    static constexpr ClassIDTableEntry kClassEntry{kBenchVideoTextureClassID, "BenchVideoTexture", kTextureClassID,
                                                   false};
    BenchVideoTexture(ObjectMemLabel label, ObjectCreationMode mode) : BaseVideoTexture(label, mode) {}
    static constexpr int GetClassIDStatic() { return kBenchVideoTextureClassID; }
    int GetClassIDVirtualInternal() const override { return kBenchVideoTextureClassID; }
    void Update() override { UploadTextureData(); }
};

// Copies each partial upload, as a driver would stage it, instead of logging the call.
class CopyingDevice : public NullGfxDevice
{
public:
    void UploadTextureSubData2D(TextureID, const uint8_t* srcData, int srcSize, int, int, int, int, int, unsigned,
                                TextureColorSpace) override
    {
        staged.resize(size_t(srcSize));
        std::memcpy(staged.data(), srcData, size_t(srcSize));
    }
    std::vector<uint8_t> staged;
};

BenchVideoTexture* GetTexture()
{
    static BenchVideoTexture* s_Texture = nullptr;
    if (s_Texture)
        return s_Texture;
    static CopyingDevice s_Device;
    bench::StartMemoryManagerAsPlayer();
    SetGfxDevice(&s_Device);
    gGraphicsCaps.npot = 0;
    gGraphicsCaps.maxTextureSize = 4096;
    BaseObjectManager::StaticInitialize();
    RegisterAllClasses();
    RegisterClassWithSuper<BenchVideoTexture>();
    Object::InitializeAllClasses();
    s_Texture = static_cast<BenchVideoTexture*>(
        Object::Produce(kBenchVideoTextureClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    s_Texture->InitVideoMemory(640, 480);
    uint32_t* buffer = s_Texture->GetImageBuffer();
    for (int i = 0; i < s_Texture->GetPaddedWidth() * s_Texture->GetPaddedHeight(); ++i)
        buffer[i] = uint32_t(i * 2654435761u);
    return s_Texture;
}

void BM_UploadTextureDataPadded(benchmark::State& state)
{
    BenchVideoTexture* texture = GetTexture();
    for (auto _ : state)
    {
        texture->UploadTextureData();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UploadTextureDataPadded)->Unit(benchmark::kMicrosecond);

void BM_PlainCopySameBytes(benchmark::State& state)
{
    BenchVideoTexture* texture = GetTexture();
    const size_t bytes = size_t(texture->GetPaddedWidth()) * texture->GetPaddedHeight() * 4;
    std::vector<uint8_t> target(bytes);
    for (auto _ : state)
    {
        std::memcpy(target.data(), texture->GetImageBuffer(), bytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainCopySameBytes)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
