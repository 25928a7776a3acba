// The whole avatar chain per frame (state machines, layers, avatar transform, retarget, IK, end pose) for a
// three-layer humanoid over 2D freeform trees, against the same clips and controller on a generic rig of
// 24 transforms.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Runtime/kinemor/animation/AvatarConstant.h"
#include "Runtime/kinemor/animation/AvatarEvaluation.h"
#include "Runtime/kinemor/animation/LayerEvaluation.h"
#include "Tests/Runtime/kinemor/ClipFixture.h"
#include "Tests/Runtime/kinemor/ControllerFixture.h"
#include "Tests/Runtime/kinemor/RigFixture.h"

using namespace kinemor;
using namespace kinemor::animation;

namespace
{
// Builds one complete evaluation setup and times repeated frames over it. The constructor goes
// from clips to blend trees, state machines and controller, then picks an avatar, binds controller
// and avatar together and creates input, memory, workspace and output. Frame passes these same
// objects through six stages in a fixed order. Nothing is rebuilt between frames, so what the
// stages leave in the memory carries over to the next one. The two benchmarks differ in the flag
// that picks the avatar and in the result they keep alive.
constexpr uint32_t kX = 1, kY = 2, kTransforms = 24, kClips = 4, kLayers = 3;
// Four floats per rotation, so a clip has 4 * 24 = 96 curves.
constexpr uint32_t kCurves = 4 * kTransforms;

// Holds pointers into itself (records point at clips and quaternionCurves, set points at records),
// so a Chain must stay at the address where it was built.
struct Chain
{
    explicit Chain(bool humanoid)
    {
        // Clips of constant curves: 24 rotations for the generic rig, the first slots (root and muscles)
        // for the humanoid.
        for (uint32_t c = 0; c < kClips; ++c)
        {
            cliptest::TestClip& clip = clips[c];
            // Clip 0 is filled with 0.05 and clip 3 with 0.2; the loop below then sets the fourth
            // float of each rotation to 1, which gives (0.05, 0.05, 0.05, 1) in clip 0.
            clip.constants.assign(kCurves, 0.05f * static_cast<float>(c + 1));
            for (uint32_t t = 0; t < kTransforms; ++t)
                clip.constants[4 * t + 3] = 1;
            // Index 6 falls outside the 4 * t + 3 pattern: read as rotations, it is the third
            // float of the second one.
            clip.constants[6] = 1;
            clip.Bind(0, 0);
            // Slot n reads curve n, and 60 slots stay within the 96 curves.
            for (int slot = 0; slot < 60; ++slot)
                clip.muscle.m_IndexArray[slot] = slot;
            clip.muscle.m_StopTime = 1;
            clip.muscle.m_LoopTime = true;
            for (uint32_t t = 0; t < kTransforms; ++t)
                quaternionCurves[t] = static_cast<int32_t>(4 * t);
            records[c].m_Clip = &clip.muscle;
            records[c].m_ClipIndex = static_cast<int32_t>(c);
            records[c].m_TotalUsedCurveCount = kCurves;
            records[c].m_BindingCounts[1] = kTransforms;
            // The four records share this one array, since rotation t starts at curve 4 * t in all
            // the clips.
            records[c].m_BindingArrays[1] = quaternionCurves;
        }
        std::vector<statemachine::StateMachineConstant*> machines;
        std::vector<LayerConstant*> layers;
        for (uint32_t l = 0; l < kLayers; ++l)
        {
            // Node 0 is the 2D node; its child indices 1 to 4 name the leaves that follow it in
            // this list, placed at the four unit points on the axes.
            BlendTreeConstant* tree = b.Tree(
                {b.Node2d(kBlendFreeformDirectional, kX, kY, {1, 2, 3, 4},
                          {Vector2f(0, 1), Vector2f(1, 0), Vector2f(0, -1), Vector2f(-1, 0)}),
                 b.Leaf(0), b.Leaf(1), b.Leaf(2), b.Leaf(3)});
            machines.push_back(b.Machine({b.State(0x10, {tree}, {{0, 1, 2, 3}}, {0})}, {}));
            layers.push_back(b.Layer(l, 0, l));
        }
        controller = b.Controller(layers, machines, b.Parameters({{kX, kValueFloat}, {kY, kValueFloat}}));
        // Values follow the parameter order given above, so the blend point is (0.4, 0.3), which
        // coincides with none of the four children.
        controller->m_DefaultValues->m_FloatValues[0] = 0.4f;
        controller->m_DefaultValues->m_FloatValues[1] = 0.3f;

        set.m_ClipCount = kClips;
        set.m_ClipConstant = records;
        set.m_LayerCount = kLayers;
        // Computed from the finished controller, so it has to come after b.Controller.
        set.m_MaxBlendCount = ComputeMaxBlendCount(*controller);
        set.m_DynamicFullValuesConstant = CreateValueArrayConstant(kValueQuaternion, kTransforms, alloc);

        if (humanoid)
            avatar = CreateAvatarConstant(&human.rig.skeleton, &human.rig.pose, &human.rig.pose, &human.human, nullptr, -1,
                                          math::xform(), alloc);
        else
        {
            // A single unbranched chain: node 0 has parent -1, node 5 has parent 4.
            for (uint32_t t = 0; t < kTransforms; ++t)
                generic.AddNode(static_cast<int>(t) - 1, math::float4(0, 0.1f, 0, 0));
            generic.Bind();
            avatar = CreateAvatarConstant(&generic.skeleton, &generic.pose, &generic.pose, nullptr, nullptr, -1,
                                          math::xform(), alloc);
        }
        // The value layout taken from this binding goes into the controller memory, the controller
        // workspace and the output values, so the binding must exist before those three are
        // created.
        binding = CreateControllerBindingConstant(controller, &set, kTransforms, avatar, alloc);
        const ValueArrayConstant* values = binding->m_DynamicValuesConstant;
        input = CreateAvatarInput(avatar, alloc);
        input->m_GotoStateInfos = alloc.ConstructArray<statemachine::GotoStateInfo>(kLayers);
        input->m_DeltaTime = 1.0f / 60;
        memory = CreateAvatarMemory(avatar, alloc);
        memory->m_ControllerMemory = CreateControllerMemory(controller, avatar, &set, values, alloc);
        workspace = CreateAvatarWorkspace(avatar, alloc);
        workspace->m_ControllerWorkspace = CreateControllerWorkspace(controller, avatar, &set, values, alloc);
        output = CreateAvatarOutput(avatar, true, alloc);
        output->m_Values = CreateValueArray(values, alloc);
        setMemory = CreateAnimationSetMemory(&set, true, alloc);
        if (output->m_LayeredPose)
            output->m_LayeredPose->m_GoalArray[human::kLeftHandGoal].m_WeightT = 1;
    }

    void Frame()
    {
        EvaluateAvatarSM(avatar, input, output, memory, workspace, controller, &set);
        EvaluateAvatarLayers(*binding, *input, *output, *memory, *workspace, *setMemory);
        EvaluateAvatarX(avatar, input, output, memory, workspace);
        EvaluateAvatarRetarget(avatar, input, output, memory, workspace, controller);
        EvaluateAvatarIK(avatar, input, output, memory, workspace, controller);
        EvaluateAvatarEnd(avatar, input, output, memory, workspace, controller);
        // Cleared after the last stage, so the stages of the first frame are not split between two
        // settings of the flag.
        memory->m_FirstEval = false;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    // Chain frees nothing itself and leaves what it created here to this allocator.
    memory::ChainedAllocator alloc{1 << 20};
    test::ControllerBuilder b;
    cliptest::TestClip clips[kClips];
    int32_t quaternionCurves[kTransforms] = {};
    AnimationSetClip records[kClips];
    AnimationSet set;
    rigtest::HumanRig human;
    rigtest::TestRig generic;
    ControllerConstant* controller = nullptr;
    AvatarConstant* avatar = nullptr;
    ControllerBindingConstant* binding = nullptr;
    AvatarInput* input = nullptr;
    AvatarMemory* memory = nullptr;
    AvatarWorkspace* workspace = nullptr;
    AvatarOutput* output = nullptr;
    AnimationSetMemory* setMemory = nullptr;
};

void BM_HumanoidThreeLayerChain(benchmark::State& state)
{
    // Built ahead of the loop, so construction is not timed; the first frame, with its
    // first-evaluation flag, is.
    std::unique_ptr<Chain> chain(new Chain(true));
    for (auto _ : state)
    {
        chain->Frame();
        benchmark::DoNotOptimize(chain->output->m_SkeletonPose);
    }
}
BENCHMARK(BM_HumanoidThreeLayerChain);

void BM_GenericRigThreeLayerChain(benchmark::State& state)
{
    std::unique_ptr<Chain> chain(new Chain(false));
    for (auto _ : state)
    {
        chain->Frame();
        benchmark::DoNotOptimize(chain->output->m_Values);
    }
}
BENCHMARK(BM_GenericRigThreeLayerChain);
} // namespace

BENCHMARK_MAIN();
