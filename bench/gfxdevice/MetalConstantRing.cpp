// The Metal constant ring against plain copies: 10,000 draws' constant blocks (96 vertex and 32 fragment
// bytes each) reserved, filled and copied forward, one frame of them, against memcpy of the same bytes
// (the fill and the copy forward of each block into a plain buffer). Runs on the Metal stand-in.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Platform/Metal/Metal.h"
#include "Runtime/GfxDevice/metal/ConstantBuffersMetal.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "bench/BenchParts.h"
#include "bench/RatioRounds.h"

namespace
{
// Fills the same 128-byte blocks through the constant ring and into a plain vector, so the
// difference is the ring's bookkeeping. Both loops write a block and then copy it forward, and
// both report the same byte count. s_Frame is shared by the benchmark and the ratio rounds, so the
// ring sees frame numbers that only rise. Main sets the Metal device before either loop runs.
const int kBlocks = 10000;
const int kVertexBytes = 96;
const int kFragmentBytes = 32;
const int kBlockBytes = kVertexBytes + kFragmentBytes;

uint8_t s_Values[kBlockBytes];
int s_Frame = 0;

void RingFrame(ConstantBuffersMetal& ring)
{
    ++s_Frame;
    // The safe frame trails by three: when frame 10 starts, frame 7 is passed as safe. It is given
    // before NewFrame so the new frame starts with the updated limit.
    ring.SetSafeFrame(s_Frame - 3);
    ring.NewFrame(s_Frame);
    for (int i = 0; i < kBlocks; ++i)
    {
        // Both stages are reserved between Begin and End as one block; their pointers are fetched
        // only after End.
        ring.BeginAllocConstants();
        ring.AllocConstantSpace(kShaderVertex, kVertexBytes);
        ring.AllocConstantSpace(kShaderFragment, kFragmentBytes);
        ring.EndAllocConstants();
        std::memcpy(ring.GetStageConstants(kShaderVertex), s_Values, kVertexBytes);
        std::memcpy(ring.GetStageConstants(kShaderFragment), s_Values + kVertexBytes, kFragmentBytes);
        ring.CopyPreviousBlockForNewDrawCall();
    }
    benchmark::DoNotOptimize(ring.GetContents());
}

void MemcpyFrame(std::vector<uint8_t>& target)
{
    uint8_t* out = target.data();
    for (int i = 0; i < kBlocks; ++i)
    {
        std::memcpy(out, s_Values, kBlockBytes);
        // Stands for the ring's copy forward. The next iteration overwrites this copy, just as a
        // draw replaces its inherited constants.
        std::memcpy(out + kBlockBytes, out, kBlockBytes);
        out += kBlockBytes;
    }
    benchmark::DoNotOptimize(target.data());
}

ConstantBuffersMetal* s_Ring = nullptr;
// One block more than is filled, because block 9,999 is still copied forward into slot 10,000.
std::vector<uint8_t> s_Target(size_t(kBlocks + 1) * kBlockBytes);

void BM_ConstantRing10000Blocks(benchmark::State& state)
{
    for (auto _ : state)
        RingFrame(*s_Ring);
    // The factor 2 counts the fill and the copy forward: 10,000 * 128 * 2 = 2,560,000 bytes an
    // iteration.
    state.SetBytesProcessed(state.iterations() * int64_t(kBlocks) * kBlockBytes * 2);
}
BENCHMARK(BM_ConstantRing10000Blocks);

void BM_Memcpy10000Blocks(benchmark::State& state)
{
    for (auto _ : state)
        MemcpyFrame(s_Target);
    state.SetBytesProcessed(state.iterations() * int64_t(kBlocks) * kBlockBytes * 2);
}
BENCHMARK(BM_Memcpy10000Blocks);
} // namespace

int main(int argc, char** argv)
{
    bench::StartMemoryManagerAsPlayer();
    for (int i = 0; i < kBlockBytes; ++i)
        s_Values[i] = uint8_t(i);
    MTLDevice* device = FakeCreateDevice();
    metal::SetRetained(metal::g_Device, device);
    // The global holds its own reference, so the one from creation is given up here.
    device->release();
    ConstantBuffersMetal ring;
    s_Ring = &ring;

    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();
    benchmark::Shutdown();

    bench::RatioRounds("10,000 constant blocks: ring against memcpy", 30,
                       {{"memcpy of the same bytes", [] { return bench::Seconds([] { MemcpyFrame(s_Target); }); }},
                        {"constant ring", [&] { return bench::Seconds([&] { RingFrame(ring); }); }}});
    // The pointer refers to a local of main, so it is cleared before that ring goes away. The ring
    // is then emptied while the Metal context still exists.
    s_Ring = nullptr;
    ring.Clear();
    metal::ClearContext();
    return 0;
}
