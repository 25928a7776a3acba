// CopyBlob of the builder's humanoid avatar constant (a blob write of the whole record tree and one
// block copy) against a memcpy of the same number of bytes: as benchmarks, then in ratio rounds in
// one process (--rounds=N, default 11).
#include <benchmark/benchmark.h>

#include "bench/RatioRounds.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Runtime/Animation/Avatar.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Animation/CopyBlob.h"
#include "Tools/DataBuilder/AvatarData.h"

namespace
{
// Times two ways of duplicating one avatar constant, with allocation and release counted on both
// sides. The avatar is built on first use, after the runtime and the classes are started, and is
// then shared by the benchmarks and the ratio variants through a static pointer that is never
// freed. Each side appears twice: as a registered benchmark, and as a variant that times a fixed
// number of copies. The main function runs the benchmarks first and goes on to the ratio rounds if
// they return zero.
const Avatar& Humanoid()
{
    static Avatar* s_Avatar = [] {
        RuntimeInitialize();
        RegisterAllClasses();
        Object::InitializeAllClasses();
        return MakeHumanoidRigAvatar();
    }();
    return *s_Avatar;
}

void BM_CopyBlobHumanoidConstant(benchmark::State& state)
{
    // CopyBlob takes a non-const reference while GetAsset yields a const object, hence the cast.
    auto& constant = const_cast<kinemor::animation::AvatarConstant&>(*Humanoid().GetAsset());
    KinemorAllocator alloc(kMemAnimation);
    size_t size = 0;
    for (auto _ : state)
    {
        void* blob = kinemor::memory::CopyBlob(constant, alloc, size);
        benchmark::DoNotOptimize(blob);
        // Freed inside the loop, so the timing covers the release too and memory does not grow
        // with the iteration count.
        alloc.Deallocate(blob);
    }
    // CopyBlob reports the size through its last argument, so it is known here, after the loop.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_CopyBlobHumanoidConstant);

void BM_MemcpyHumanoidConstantBytes(benchmark::State& state)
{
    const Avatar& avatar = Humanoid();
    // This size comes from the avatar, not from CopyBlob; the "bytes" counter on both benchmarks
    // shows whether the two agree.
    const size_t size = avatar.GetAvatarSize();
    KinemorAllocator alloc(kMemAnimation);
    for (auto _ : state)
    {
        void* block = alloc.Allocate(size, 16);
        std::memcpy(block, avatar.GetAsset(), size);
        benchmark::DoNotOptimize(block);
        alloc.Deallocate(block);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_MemcpyHumanoidConstantBytes);

// Divide a variant's seconds by this for the cost of one copy: 0.1 s would be 5 microseconds.
constexpr int kCopiesPerRound = 20000;

bench::Variant MemcpyVariant()
{
    return {"allocate + memcpy of the bytes", [] {
                // Fetched outside bench::Seconds, so building the avatar on a first call stays out
                // of the measured time.
                const Avatar& avatar = Humanoid();
                const size_t size = avatar.GetAvatarSize();
                KinemorAllocator alloc(kMemAnimation);
                return bench::Seconds([&] {
                    for (int i = 0; i < kCopiesPerRound; ++i)
                    {
                        void* block = alloc.Allocate(size, 16);
                        std::memcpy(block, avatar.GetAsset(), size);
                        benchmark::DoNotOptimize(block);
                        alloc.Deallocate(block);
                    }
                });
            }};
}

bench::Variant CopyBlobVariant()
{
    return {"CopyBlob", [] {
                auto& constant = const_cast<kinemor::animation::AvatarConstant&>(*Humanoid().GetAsset());
                KinemorAllocator alloc(kMemAnimation);
                return bench::Seconds([&] {
                    size_t size = 0;
                    for (int i = 0; i < kCopiesPerRound; ++i)
                    {
                        void* blob = kinemor::memory::CopyBlob(constant, alloc, size);
                        benchmark::DoNotOptimize(blob);
                        alloc.Deallocate(blob);
                    }
                });
            }};
}
} // namespace

int main(int argc, char** argv)
{
    int rounds = 11;
    std::vector<char*> args;
    // "--rounds=25" sets rounds and is held back from the benchmark arguments; anything else, the
    // program name included, is passed on. Text without a number, as in "--rounds=x", does not
    // match, so it is passed on and rounds keeps its value.
    for (int i = 0; i < argc; ++i)
        if (std::sscanf(argv[i], "--rounds=%d", &rounds) != 1)
            args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    // A non-zero result becomes the exit code and the ratio rounds are skipped.
    const int result = bench::RunAsPlayer(count, args.data());
    if (result != 0)
        return result;
    bench::RatioRounds("CopyBlob of the humanoid avatar constant against an allocation and memcpy of its bytes", rounds,
                       {MemcpyVariant(), CopyBlobVariant()});
    return 0;
}
