// Animator bindings: the float write-back of 200 curves over 20 components against storing the same
// values directly, and building the binding table of 50 clips × 100 bindings.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/kinemor/animation/Clip.h"
#include "Runtime/kinemor/animation/ValueArray.h"

using namespace VeltoEngine::Animation;

namespace
{
// Runs its body once. Only WriteBackScene's constructor calls it: the binding-table benchmark
// produces no engine objects and does not start the engine.
void StartBindingsEngine()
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

// kCurves must stay a multiple of kComponents, because the scene finds a curve's component by
// dividing by their quotient. With 205 curves the quotient would still be 10, and curve 204 would
// ask for component 20, past the last one, 19.
constexpr int kCurves = 200;
constexpr int kComponents = 20;

// The bindings hold raw pointers into `fields`, so a scene must not be copied or moved once built;
// Scene() keeps a single one at a fixed heap address.
struct WriteBackScene
{
    std::vector<Object*> targets;
    float fields[kCurves] = {};
    AnimatorGenericBindingConstant constant;
    kinemor::memory::ChainedAllocator alloc{1 << 14};
    kinemor::ValueArray values;

    WriteBackScene()
    {
        StartBindingsEngine();
        for (int c = 0; c < kComponents; ++c)
        {
            Transform* t = static_cast<Transform*>(Object::Produce(kTransformClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
            t->Reset();
            targets.push_back(t);
        }
        // Ten consecutive curves per component, as a component's fields sit together in the table.
        for (int i = 0; i < kCurves; ++i)
        {
            BoundCurve curve;
            // The address is a float of the scene's own array, not a field of the Transform that
            // is named as the target object. The direct-store benchmark can therefore write the
            // very same memory.
            curve.targetAddress = &fields[i];
            curve.targetType = kBindFloatField;
            // 200 / 20 gives 10 curves a component, so curve 37 goes to component 3 and curve 199
            // to component 19.
            curve.targetObject = targets[static_cast<size_t>(i / (kCurves / kComponents))];
            constant.genericBindings.push_back(curve);
        }
        // The count is set by hand and must match both the array allocated next and the number of
        // bindings pushed above.
        values.m_FloatCount = kCurves;
        values.m_FloatValues = alloc.ConstructArray<float>(kCurves);
    }
};

WriteBackScene& Scene()
{
    static WriteBackScene* s_Scene = new WriteBackScene();
    return *s_Scene;
}

// Refilling the values is part of the timed loop here and in the direct-store benchmark alike, so
// the two differ only in how the values reach the fields. The growing `step` changes the values on
// each pass: 1 to 200 on the first, 2 to 201 on the second.
void BM_FloatWriteBack200Curves20Components(benchmark::State& state)
{
    WriteBackScene& scene = Scene();
    float step = 0;
    for (auto _ : state)
    {
        step += 1;
        for (int i = 0; i < kCurves; ++i)
            scene.values.m_FloatValues[i] = step + static_cast<float>(i);
        SetGenericFloatPropertyValues(scene.constant, scene.values);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FloatWriteBack200Curves20Components);

void BM_FloatDirectStore200Values(benchmark::State& state)
{
    WriteBackScene& scene = Scene();
    float step = 0;
    for (auto _ : state)
    {
        step += 1;
        for (int i = 0; i < kCurves; ++i)
            scene.values.m_FloatValues[i] = step + static_cast<float>(i);
        for (int i = 0; i < kCurves; ++i)
            scene.fields[i] = scene.values.m_FloatValues[i];
        // Makes the compiler treat the stores to `fields` as seen by someone, so it cannot drop
        // them as overwritten by the next pass.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FloatDirectStore200Values);

void BM_BuildSetBindings50Clips100Bindings(benchmark::State& state)
{
    kinemor::memory::ChainedAllocator clipsAlloc(1 << 20);
    // Each clip input keeps a plain pointer to its binding vector. Owning the vectors through
    // unique_ptr keeps their addresses fixed while `lists` grows.
    std::vector<std::unique_ptr<std::vector<GenericBinding>>> lists;
    std::vector<SetBindingsClipInput> clips;
    for (int c = 0; c < 50; ++c)
    {
        auto list = std::make_unique<std::vector<GenericBinding>>();
        uint32_t curves = 0;
        for (int b = 0; b < 100; ++b)
        {
            GenericBinding binding{};
            // Half transform bindings over 50 paths, half floats; clips overlap in their bindings.
            binding.path = static_cast<uint32_t>((b + c) % 50 + 1);
            binding.classID = b % 2 ? 23 : 4;
            // No path, class and attribute triple repeats within a clip: b and b + 50 share a path
            // but get different attributes. Across clips the odd bindings stay distinct too, 2,500
            // in all, while the 2,500 even ones fall on 50 paths × 3 attributes, just 150 distinct
            // triples.
            binding.attribute = b % 2 ? static_cast<uint32_t>(b) : static_cast<uint32_t>(1 + b % 3);
            list->push_back(binding);
            curves += static_cast<uint32_t>(b % 2 ? 1 : GetCurveCountForBindingType(binding.attribute));
        }
        kinemor::animation::ClipMuscleConstant* muscle = clipsAlloc.Construct<kinemor::animation::ClipMuscleConstant>();
        kinemor::animation::Clip* clip = clipsAlloc.Construct<kinemor::animation::Clip>();
        // Only the curve count is filled in, with no key data. It is the sum over the clip's
        // bindings, one for a float and GetCurveCountForBindingType for a transform binding, so
        // the clip agrees with its list.
        clip->m_StreamedClip.curveCount = curves;
        muscle->m_Clip = clip;
        SetBindingsClipInput input;
        input.muscle = muscle;
        input.bindings = list.get();
        clips.push_back(input);
        lists.push_back(std::move(list));
    }
    kinemor::animation::ControllerConstant controller;
    for (auto _ : state)
    {
        // A fresh allocator for each pass keeps memory from piling up over the iterations. Its
        // construction and destruction are timed along with the build.
        kinemor::memory::ChainedAllocator alloc(1 << 16);
        AnimationSetBindings* table = CreateAnimationSetBindingsFromInputs(&controller, clips, alloc);
        benchmark::DoNotOptimize(table);
        // The table goes back to the allocator that built it, and must do so before `alloc` leaves
        // scope at the end of the pass.
        DestroyAnimationSetBindings(table, alloc);
    }
}
BENCHMARK(BM_BuildSetBindings50Clips100Bindings);
} // namespace

BENCHMARK_MAIN();
