// CopyBlob of the builder's humanoid avatar constant (a blob write of the whole record tree and one
// block copy) against a memcpy of the same number of bytes.
#include <benchmark/benchmark.h>

#include "bench/RatioRounds.h"

#include <cstring>
#include <vector>

#include "Runtime/Animation/Avatar.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Animation/CopyBlob.h"
#include "Tools/DataBuilder/AvatarData.h"

namespace
{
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
    auto& constant = const_cast<kinemor::animation::AvatarConstant&>(*Humanoid().GetAsset());
    KinemorAllocator alloc(kMemAnimation);
    size_t size = 0;
    for (auto _ : state)
    {
        void* blob = kinemor::memory::CopyBlob(constant, alloc, size);
        benchmark::DoNotOptimize(blob);
        alloc.Deallocate(blob);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_CopyBlobHumanoidConstant);

void BM_MemcpyHumanoidConstantBytes(benchmark::State& state)
{
    const Avatar& avatar = Humanoid();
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
} // namespace

int main(int argc, char** argv)
{
    return bench::RunAsPlayer(argc, argv);
}
