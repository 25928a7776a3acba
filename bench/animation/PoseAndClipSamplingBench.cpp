// Forward sampling of a 300-curve streamed clip at 60 Hz against a dense clip of the same curves, and
// retargeting a human pose onto the 24-bone T-pose rig (muscles to skeleton rotations, mass centre,
// orientation) against a plain copy of a pose of the same nodes.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Misc/Player/Player.h"
#include "Runtime/kinemor/animation/ClipSampling.h"
#include "Runtime/kinemor/human/HumanPoseOps.h"
#include "Runtime/kinemor/skeleton/SkeletonPoseOps.h"
#include "Tests/Runtime/kinemor/ClipFixture.h"
#include "Tests/Runtime/kinemor/RigFixture.h"

using namespace kinemor;
using namespace kinemor::animation;

namespace
{
// Holds two pairs of benchmarks. For clips, SampledClip builds either storage form behind one
// interface and Run steps a clock through it, so both forms see the same sequence of times. For
// poses, RetargetRig sets up a human pose plus local and global output poses, and the retarget and
// the plain copy both write to the same local pose. Setup happens in the constructors, outside the
// timed loops, and the runtime is started once however many fixtures are built.
constexpr uint32_t kCurves = 300;
constexpr float kKeyRate = 30;     // keys per second per curve
constexpr float kLength = 4;       // seconds
constexpr float kSampleStep = 1.0f / 60;

void StartRuntime()
{
    static bool s_Started = false;
    if (!s_Started)
    {
        RuntimeInitialize();
        s_Started = true;
    }
}

// A streamed clip with a key for every curve every 1/30 s, or the same curves as dense frames.
struct SampledClip
{
    explicit SampledClip(bool streamed) : alloc(kMemAnimation)
    {
        StartRuntime();
        // 4 * 30 + 1 = 121 frames: the extra one puts a key at exactly 4 s, so the whole length is
        // covered.
        const int frames = int(kLength * kKeyRate) + 1;
        if (streamed)
        {
            for (int f = 0; f < frames; ++f)
            {
                std::vector<cliptest::Key> keys;
                for (uint32_t c = 0; c < kCurves; ++c)
                    keys.push_back({c, 0.01f, -0.2f, 0.5f * c, float(f)});
                clip.AddFrame(f / kKeyRate, keys);
            }
            // Ends the stream after its last frame and before the clip is bound.
            clip.Close();
            clip.Bind(kCurves, 0);
        }
        else
        {
            // Frames are the outer loop, so curve c of frame f sits at f * 300 + c: curve 5 of
            // frame 2 is element 605 and holds 2.005.
            for (int f = 0; f < frames; ++f)
                for (uint32_t c = 0; c < kCurves; ++c)
                    clip.dense.push_back(float(f) + 0.001f * c);
            clip.Bind(0, kCurves, frames, kKeyRate, 0);
        }
        memory = CreateClipMemory(&clip.clip, int32_t(kCurves), alloc);
        output = CreateClipOutput(kCurves, alloc);
    }
    // Both objects go back to the allocator they came from, while the clip and the allocator are
    // still alive.
    ~SampledClip()
    {
        DestroyClipMemory(memory, alloc);
        DestroyClipOutput(output, alloc);
    }
    void Run(benchmark::State& state)
    {
        ClipInput input;
        for (auto _ : state)
        {
            // Advances before sampling, so the first sample is at 1/60 s. A pass takes about 240
            // samples, and the return to 0 is its one backward step.
            input.m_Time += kSampleStep;
            if (input.m_Time >= kLength)
                input.m_Time = 0;
            EvaluateClip(clip.clip, input, *memory, *output);
            benchmark::DoNotOptimize(output->m_CurveValues[kCurves - 1]);
        }
        // An item is one curve sample, so an iteration counts 300.
        state.SetItemsProcessed(state.iterations() * kCurves);
    }

    KinemorAllocator alloc;
    cliptest::TestClip clip;
    ClipMemory* memory;
    ClipOutput* output;
};

void BM_StreamedClipForward60Hz(benchmark::State& state)
{
    SampledClip clip(true);
    clip.Run(state);
}
BENCHMARK(BM_StreamedClipForward60Hz);

void BM_DenseClipForward60Hz(benchmark::State& state)
{
    SampledClip clip(false);
    clip.Run(state);
}
BENCHMARK(BM_DenseClipForward60Hz);

// The poses point into the vectors' storage, so locals and globals must not be resized, nor the
// struct copied, once it is set up.
struct RetargetRig
{
    RetargetRig()
    {
        StartRuntime();
        const uint32_t count = rig.rig.skeleton.m_Count;
        locals.resize(count);
        globals.resize(count);
        local.m_Count = global.m_Count = count;
        local.m_X = locals.data();
        global.m_X = globals.data();
        // Spreads the values over -0.08 to 0.08, starting again every 17 entries: m = 0 and m = 17
        // both give -0.08. The hands rise from -0.2 in steps of 0.02.
        for (int m = 0; m < human::kLastDoF; ++m)
            pose.m_DoFArray[m] = 0.01f * (m % 17) - 0.08f;
        for (int k = 0; k < human::HandPose::kLastDoF; ++k)
            pose.m_LeftHandPose.m_DoFArray[k] = pose.m_RightHandPose.m_DoFArray[k] = 0.02f * k - 0.2f;
    }
    rigtest::HumanRig rig;
    human::HumanPose pose, out;
    std::vector<math::xform> locals, globals;
    skeleton::SkeletonPose local, global;
};

void BM_RetargetToHumanRig(benchmark::State& state)
{
    RetargetRig r;
    // Position (1, 0, 2), a turn of 0.4 radians about the y axis and unit scale.
    const math::xform placement(math::float4(1, 0, 2, 0), math::quatAxisAngle(math::float4(0, 1, 0, 0), 0.4f),
                                math::float4(1, 1, 1, 1));
    for (auto _ : state)
    {
        human::RetargetTo(&r.rig.human, r.pose, nullptr, placement, r.out, &r.local, &r.global);
        benchmark::DoNotOptimize(r.locals[1]);
    }
    state.SetItemsProcessed(state.iterations() * r.local.m_Count);
}
BENCHMARK(BM_RetargetToHumanRig);

void BM_PlainPoseCopy(benchmark::State& state)
{
    RetargetRig r;
    for (auto _ : state)
    {
        skeleton::SkeletonPoseCopy(&r.rig.rig.pose, &r.local);
        benchmark::DoNotOptimize(r.locals[1]);
        // Makes the compiler treat the whole copied pose as observed, not just the element named
        // above.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * r.local.m_Count);
}
BENCHMARK(BM_PlainPoseCopy);
} // namespace

BENCHMARK_MAIN();
