// Clips: reading a clip of 100 curves × 300 keys against copying its bytes, decompressing 100 packed
// rotation curves of 300 keys, and a native field bind on a cached class against its first use.
#include <benchmark/benchmark.h>

#include "bench/RatioRounds.h"

#include <cstring>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Filters/Mesh/PackedBitVector.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Tools/DataBuilder/AnimationClipData.h"

namespace
{
// The engine starts on the first call and later calls do nothing, since a function-local static
// runs its initialiser once. BigClip and BoundObject both call this, so any one benchmark can run
// alone or in any order. Both registrations come before InitializeAllClasses.
void StartEngine()
{
    static bool s_Started = [] {
        RuntimeInitialize();
        RegisterAllClasses();
        RegisterAnimationClipClasses();
        Object::InitializeAllClasses();
        return true;
    }();
    (void)s_Started;
}

// Builds a new clip on each call. The library may call a benchmark function several times while it
// settles the iteration count, so callers do this before their timed loop.
AnimationClip* BigClip(bool compressed)
{
    StartEngine();
    AnimationClipRecipe recipe;
    recipe.rotationCurves = 100;
    recipe.keysPerCurve = 300;
    recipe.compressed = compressed;
    return MakeAnimationClip(recipe);
}

// Serialises the clip through the same VirtualRedirectTransfer that Read uses. InitWrite ties the
// writer to the sink before the transfer, and CompleteWriting ends the output before the bytes are
// returned.
std::vector<uint8_t> Write(AnimationClip& clip)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    StreamedBinaryWrite transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    clip.VirtualRedirectTransfer(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// Reads into an existing clip, so a loop over this times refilling one object and not constructing
// clips. The bytes must come from Write, whose layout the transfer expects.
void Read(AnimationClip& clip, const std::vector<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    StreamedBinaryRead transfer(0);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    clip.VirtualRedirectTransfer(transfer);
    transfer.GetCachedReader().End();
}

void BM_ReadClip100x300(benchmark::State& state)
{
    AnimationClip* clip = BigClip(false);
    const std::vector<uint8_t> bytes = Write(*clip);
    for (auto _ : state)
        Read(*clip, bytes);
    // Bytes per second puts this figure on the same scale as the plain copy below, which moves a
    // buffer of the same recipe.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadClip100x300);

void BM_CopyClipBytes100x300(benchmark::State& state)
{
    AnimationClip* clip = BigClip(false);
    const std::vector<uint8_t> bytes = Write(*clip);
    // Allocated before the loop, so that only the memcpy is timed.
    std::vector<uint8_t> copy(bytes.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        // Nothing reads the copy, so without this the compiler could drop the memcpy.
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_CopyClipBytes100x300);

// The clip is made uncompressed and its curves are packed once here, so the loop times unpacking
// alone: 100 curves of 300 keys, 30,000 keys an iteration.
void BM_DecompressRotations100x300(benchmark::State& state)
{
    AnimationClip* clip = BigClip(false);
    std::vector<CompressedAnimationCurve> packed;
    clip->CompressCurves(packed);
    for (auto _ : state)
        benchmark::DoNotOptimize(clip->DecompressCurves(packed));
}
BENCHMARK(BM_DecompressRotations100x300);

// Both bind benchmarks share this one object, made on the first call. The transform is attached
// before AwakeFromLoad, and GetTransform in the callers relies on it being there.
Velto::GameObject& BoundObject()
{
    StartEngine();
    static Velto::GameObject* s_Object = [] {
        Velto::GameObject* go =
            static_cast<Velto::GameObject*>(Object::Produce(kGameObjectClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        go->Reset();
        Transform* transform =
            static_cast<Transform*>(Object::Produce(kTransformClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        transform->Reset();
        go->AddComponentInternal(transform);
        go->AwakeFromLoad(kDefaultAwakeFromLoad);
        return go;
    }();
    return *s_Object;
}

// The attribute is given as a hash of the field's name. Callers build the binding before their
// loop, so hashing the name here is not part of the timed bind.
VeltoEngine::Animation::GenericBinding ScaleBinding()
{
    VeltoEngine::Animation::GenericBinding binding{};
    binding.path = 7;
    binding.attribute = VeltoEngine::Animation::ComputeAttributeHash("m_LocalScale.y");
    binding.classID = kTransformClassID;
    return binding;
}

void BM_BindGenericCachedClass(benchmark::State& state)
{
    Transform& transform = BoundObject().GetTransform();
    const VeltoEngine::Animation::GenericBinding binding = ScaleBinding();
    auto& cache = VeltoEngine::Animation::GetGenericAnimationBindingCache();
    VeltoEngine::Animation::BoundCurve bound;
    // An untimed bind first, so that the loop finds the class already in the cache; otherwise the
    // first iteration would pay the first-use cost.
    cache.BindGeneric(binding, transform, bound);
    for (auto _ : state)
    {
        bound = VeltoEngine::Animation::BoundCurve();
        benchmark::DoNotOptimize(cache.BindGeneric(binding, transform, bound));
    }
}
BENCHMARK(BM_BindGenericCachedClass);

void BM_BindGenericFirstUse(benchmark::State& state)
{
    Transform& transform = BoundObject().GetTransform();
    const VeltoEngine::Animation::GenericBinding binding = ScaleBinding();
    auto& cache = VeltoEngine::Animation::GetGenericAnimationBindingCache();
    for (auto _ : state)
    {
        // Emptying the cache makes each bind a first use again. It sits inside the timed loop, so
        // the figure is the cost of Clear plus the bind.
        cache.Clear();
        VeltoEngine::Animation::BoundCurve bound;
        benchmark::DoNotOptimize(cache.BindGeneric(binding, transform, bound));
    }
}
BENCHMARK(BM_BindGenericFirstUse);
} // namespace

int main(int argc, char** argv)
{
    return bench::RunAsPlayer(argc, argv);
}
