// One update of a four-layer controller whose two states per layer hold nine-child freeform directional
// trees (mid cross-fade, so both states' trees run), against evaluating the same eight trees alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Runtime/Misc/Player/Player.h"
#include "Runtime/kinemor/animation/AnimationSet.h"
#include "Runtime/kinemor/animation/Clip.h"
#include "Runtime/kinemor/statemachine/StateMachine.h"
#include "Tests/Runtime/kinemor/ControllerFixture.h"

using namespace kinemor;
using namespace kinemor::animation;
using namespace kinemor::statemachine;

namespace
{
// Compares two ways of driving the same blend trees from one fixture. Controller builds eighteen
// clips and, for each of four layers, a two-state machine with one nine-child tree per state; it
// also collects those eight trees in a list. One benchmark updates the four machines per
// iteration, the other evaluates the eight listed trees directly with the same parameter values.
// The fixture is built before the timed loop in both cases.
constexpr uint32_t kLayers = 4, kChildren = 9, kX = 1, kY = 2, kGo = 3;

struct Controller
{
    test::ControllerBuilder b;
    // The member initialisers run in declaration order: b comes first because this line and the
    // next allocate from it.
    ValueArrayConstant* parameters = b.Parameters({{kX, kValueFloat}, {kY, kValueFloat}, {kGo, kValueBool}});
    ValueArray* values = CreateValueArray(parameters, b.alloc);
    // Owned here; the animation set stores plain pointers to these elements.
    std::unique_ptr<ClipMuscleConstant[]> clips{new ClipMuscleConstant[2 * kChildren]};
    AnimationSet* set = nullptr;
    std::vector<BlendTreeConstant*> trees;
    struct Layer
    {
        StateMachineConstant* machine;
        StateMachineMemory* memory;
        StateMachineWorkspace* workspace;
        StateMachineOutput* output;
        GotoStateInfo gotoInfo;
    } layers[kLayers];
    // These two one-element arrays are shared by the four layers rather than held per layer.
    bool consumed[1] = {};
    float timing[1] = {1};

    // One child at the centre and eight around it in 45 degree steps (0.785398 is a quarter of
    // pi), at radius 1 for even k and 2 for odd k: k = 1 lands near (1.41, 1.41), k = 2 near (0,
    // 1). The nine leaves use consecutive clips from firstClip, so a start of 9 covers clips 9 to
    // 17.
    BlendTreeConstant* NineChildTree(uint32_t firstClip)
    {
        std::vector<Vector2f> positions = {Vector2f(0, 0)};
        for (int k = 0; k < 8; ++k)
            positions.push_back(Vector2f(std::cos(k * 0.785398f) * (k % 2 ? 2.0f : 1.0f), std::sin(k * 0.785398f) * (k % 2 ? 2.0f : 1.0f)));
        std::vector<BlendTreeNodeConstant*> nodes = {
            b.Node2d(kBlendFreeformDirectional, kX, kY, {1, 2, 3, 4, 5, 6, 7, 8, 9}, positions)};
        for (uint32_t k = 0; k < kChildren; ++k)
            nodes.push_back(b.Leaf(firstClip + k));
        return b.Tree(nodes);
    }

    Controller()
    {
        // Both benchmarks construct a Controller, and the static flag keeps the runtime start to
        // one per process.
        static bool s_Started = false;
        if (!s_Started)
        {
            RuntimeInitialize();
            s_Started = true;
        }
        set = CreateAnimationSet(nullptr, 2 * kChildren, b.alloc);
        for (uint32_t k = 0; k < 2 * kChildren; ++k)
        {
            // Stop times run from 1.0 for clip 0 to 2.7 for clip 17, so the blended children
            // differ in length.
            clips[k].m_StopTime = 1 + 0.1f * static_cast<float>(k);
            set->m_ClipConstant[k].m_Clip = &clips[k];
        }
        std::vector<uint32_t> ids0, ids1;
        for (uint32_t k = 0; k < kChildren; ++k)
        {
            ids0.push_back(k);
            ids1.push_back(kChildren + k);
        }
        values->m_FloatValues[0] = 0.7f;
        values->m_FloatValues[1] = 0.9f;
        // Nothing resets kGo, so the condition on both transitions holds for the whole run.
        values->m_BoolValues[0] = true;
        for (Layer& layer : layers)
        {
            BlendTreeConstant* walk = NineChildTree(0);
            BlendTreeConstant* run = NineChildTree(kChildren);
            trees.push_back(walk);
            trees.push_back(run);
            // Long cross-fades back and forth keep both states playing.
            StateConstant* a = b.State(1, {walk}, {ids0}, {0}, {b.Transition(1, {b.Condition(kConditionIf, kGo)}, 1000)});
            // Leads back to state 0, while the first state's transition leads to state 1, so the
            // machine has no resting state.
            StateConstant* c = b.State(2, {run}, {ids1}, {kChildren}, {b.Transition(0, {b.Condition(kConditionIf, kGo)}, 1000)});
            layer.machine = b.Machine({a, c}, {});
            // Room for both states at once: 2 * 9 = 18 blended clips. Workspace and output are
            // created with the same count.
            const uint32_t blendCount = 2 * kChildren;
            layer.memory = CreateStateMachineMemory(*layer.machine, b.alloc);
            layer.workspace = CreateStateMachineWorkspace(*layer.machine, blendCount, b.alloc);
            // The workspace gets its parameter layout and trigger array by hand, before the first
            // evaluation.
            layer.workspace->m_ValuesConstant = parameters;
            layer.workspace->m_ConsumedTriggers = consumed;
            layer.output = CreateStateMachineOutput(*layer.machine, blendCount, b.alloc);
        }
    }
};

void BM_FourLayerControllerUpdate(benchmark::State& state)
{
    Controller controller;
    for (auto _ : state)
        for (Controller::Layer& layer : controller.layers)
        {
            // Built per layer because each layer has its own goto info; the parameter values and
            // timing are shared.
            StateMachineInput input{1.0f / 60, controller.values, controller.timing, &layer.gotoInfo};
            EvaluateStateMachine(*layer.machine, input, *layer.output, *layer.memory, *layer.workspace, controller.set);
            benchmark::DoNotOptimize(layer.output->m_BlendFactor);
        }
}
BENCHMARK(BM_FourLayerControllerUpdate);

void BM_SameTreesAlone(benchmark::State& state)
{
    Controller controller;
    BlendTreeInput input{controller.parameters, controller.values};
    // A single output and workspace serve the eight trees in turn, as they all have nine children.
    // The workspace count of 10 equals the nodes of one tree: the 2D node and nine leaves.
    BlendTreeOutput* output = CreateBlendTreeOutput(kChildren, controller.b.alloc);
    BlendTreeWorkspace* workspace = CreateBlendTreeWorkspace(kChildren + 1, controller.b.alloc);
    for (auto _ : state)
        for (const BlendTreeConstant* tree : controller.trees)
        {
            EvaluateBlendTree(*tree, input, *output, *workspace, controller.set, 0);
            benchmark::DoNotOptimize(output->m_Duration);
        }
}
BENCHMARK(BM_SameTreesAlone);
} // namespace

BENCHMARK_MAIN();
