// State machines: condition tests, exit times, the transition search and its interruption rules, atomic
// transitions, goto requests, trigger consumption, cross-fade length and reversed states.
#include "Runtime/kinemor/statemachine/StateMachine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>

#include "Runtime/kinemor/animation/AnimationSet.h"
#include "Runtime/kinemor/animation/Clip.h"
#include "Runtime/kinemor/animation/ControllerConstant.h"
#include "Tests/Runtime/kinemor/ControllerFixture.h"

using namespace kinemor;
using namespace kinemor::statemachine;

namespace
{
// Parameters: bools 0–5 (ids 1–6), trigger (id 7), int (id 8), float (id 9).
constexpr uint32_t kTrigger = 7, kInt = 8, kFloat = 9;

// A state machine of single-leaf states over clips of 2 s, evaluated update by update.
struct MachineRun
{
    // The members below use the builder and each other in their initialisers, and members are
    // initialised in declaration order: builder, parameters, then values. Moving one up would read
    // something not yet constructed.
    test::ControllerBuilder b;
    ValueArrayConstant* parameters = b.Parameters({{1, kValueBool}, {2, kValueBool}, {3, kValueBool}, {4, kValueBool},
                                                   {5, kValueBool}, {6, kValueBool}, {kTrigger, kValueTrigger},
                                                   {kInt, kValueInt}, {kFloat, kValueFloat}});
    ValueArray* values = CreateValueArray(parameters, b.alloc);
    // The animation set keeps raw pointers to these clips, so the array has to live as long as the
    // set is used.
    std::unique_ptr<animation::ClipMuscleConstant[]> clips{new animation::ClipMuscleConstant[4]};
    animation::AnimationSet* set = animation::CreateAnimationSet(nullptr, 4, b.alloc);
    StateMachineConstant* machine = nullptr;
    StateMachineMemory* memory = nullptr;
    StateMachineWorkspace* workspace = nullptr;
    StateMachineOutput* output = nullptr;
    // A test makes a request by filling this in and setting memory->m_ActiveGotoState; each update
    // passes its address on.
    GotoStateInfo gotoInfo;
    float timing[1] = {1};
    // Indexed by bool slot, not by parameter id. The trigger is stored after the six bools, so its
    // flag is entry 6.
    bool consumed[8] = {};

    MachineRun()
    {
        for (uint32_t k = 0; k < 4; ++k)
        {
            clips[k].m_StopTime = 2;
            set->m_ClipConstant[k].m_Clip = &clips[k];
        }
    }
    // State k plays clip k (identifier 100 + k).
    StateConstant* State(uint32_t k, const std::vector<TransitionConstant*>& transitions = {}, float speed = 1)
    {
        // The {k} is the clip index at which this state's leaf list begins, so a leaf's clip index
        // is k plus its position in the list. The state answers to the name hash 10 + k, and the
        // goto tests use 1000 more as its path hash.
        return b.State(10 + k, {b.Tree({b.Leaf(100 + k)})}, {{100 + k}}, {k}, transitions, speed);
    }
    TransitionConstant* On(uint32_t destination, uint32_t parameter, float duration = 0.25f, bool atomic = false,
                           bool toSelf = false)
    {
        // With no exit-time condition the transition can fire in the first update that finds its
        // parameter set.
        return b.Transition(destination, {b.Condition(kConditionIf, parameter)}, duration, 0, atomic, toSelf);
    }
    void Start(const std::vector<StateConstant*>& states, const std::vector<TransitionConstant*>& anyState = {})
    {
        machine = b.Machine(states, anyState);
        // Memory, workspace and output are all created from the machine, so it has to be built
        // first. The workspace is then given the parameter layout and the array in which consumed
        // triggers are reported.
        memory = CreateStateMachineMemory(*machine, b.alloc);
        workspace = CreateStateMachineWorkspace(*machine, 4, b.alloc);
        workspace->m_ValuesConstant = parameters;
        workspace->m_ConsumedTriggers = consumed;
        output = CreateStateMachineOutput(*machine, 4, b.alloc);
    }
    void Update(float dt)
    {
        // The flags are cleared first, so after the call they show what this update alone
        // consumed.
        std::fill(std::begin(consumed), std::end(consumed), false);
        StateMachineInput input{dt, values, timing, &gotoInfo};
        EvaluateStateMachine(*machine, input, *output, *memory, *workspace, set);
    }
    // The argument is a slot, one less than the parameter id: slot 0 is bool 1, and slot 6 is the
    // trigger, which is stored with the bools.
    void Set(uint32_t boolSlot, bool value) { values->m_BoolValues[boolSlot] = value; }
    // Puts the machine in the middle of transition `id` towards `destination`.
    void Running(uint32_t id, uint32_t destination)
    {
        // Call this after Start, since the memory does not exist before. The state is written
        // directly, without any condition having fired, and 0.1 of a duration of 1 leaves the fade
        // well short of its end.
        memory->m_InTransition = true;
        memory->m_TransitionId = id;
        memory->m_NextStateIndex = destination;
        memory->m_TransitionDuration = 1;
        memory->m_TransitionTime = 0.1f;
    }
};

bool Fires(const TransitionConstant& transition, const MachineRun& run, float previous, float current, float* overshoot = nullptr)
{
    // Tests one transition without a running machine. The input record takes the current time
    // before the previous one, the reverse of this function's parameters.
    TransitionInput input{run.values, current, previous};
    TransitionOutput output;
    EvaluateTransition(transition, input, output, TransitionMemory{run.parameters});
    // The overshoot is handed back whether or not the transition fired, so callers can check that
    // it is 0 when nothing fires.
    if (overshoot)
        *overshoot = output.m_ExitTimeOvershoot;
    return output.m_DoTransition;
}
} // namespace

TEST(StateMachine, WithoutStatesNothingIsOutput)
{
    MachineRun run;
    run.machine = run.b.Machine({}, {}, 2);
    run.memory = CreateStateMachineMemory(*run.machine, run.b.alloc);
    // A weight other than zero is planted, so the zero expected below shows that the update
    // cleared it.
    run.memory->m_MotionSetAutoWeightArray[1] = 0.5f;
    run.workspace = CreateStateMachineWorkspace(*run.machine, 2, run.b.alloc);
    run.output = CreateStateMachineOutput(*run.machine, 2, run.b.alloc);
    run.Update(0.1f);
    EXPECT_EQ(0, run.memory->m_MotionSetAutoWeightArray[0]);
    EXPECT_EQ(0, run.memory->m_MotionSetAutoWeightArray[1]);
    EXPECT_EQ(0u, run.output->m_Current.m_MotionSetClipLists[0].m_Count);
    EXPECT_EQ(0, run.output->m_BlendFactor);
}

namespace
{
// Heap blocks counted, to see what a destroy gives back.
struct CountingAllocator : memory::Allocator
{
    int live = 0;
    int calls = 0;
    int failAt = -1;  // the allocation (from 1) that fails, if any
    void* Allocate(size_t size, size_t alignment) override
    {
        // The count is raised before the comparison, so allocations are numbered from 1 and the
        // default of -1 matches none. A failed call leaves `live` alone, because no block was
        // handed out.
        if (++calls == failAt)
            return nullptr;
        ++live;
        // aligned_alloc needs a supported alignment and a size that is a multiple of it, so the
        // size is rounded up: 20 bytes at an alignment of 16 become 32.
        const size_t a = std::max(alignment, alignof(std::max_align_t));
        return std::aligned_alloc(a, (size + a - 1) / a * a);
    }
    void Deallocate(void* pointer) override
    {
        // Null is passed over before the count drops. Otherwise giving back an array that was
        // never allocated would take `live` below the true number of blocks.
        if (pointer == nullptr)
            return;
        --live;
        std::free(pointer);
    }
};
} // namespace

// A machine's default state must be one of its states; a machine without states has none to name.
TEST(StateMachine, ADefaultStatePastTheStatesIsDamage)
{
    const struct
    {
        int states;
        // The highest valid default is the number of states minus one. With no states 0 is
        // accepted, and 0xFFFFFFFF has to be caught as too large, not read as -1.
        uint32_t defaultState;
        bool damaged;
    } cases[] = {{1, 0, false}, {1, 1, true}, {2, 1, false}, {2, 2, true}, {0, 0, false}, {1, 0xFFFFFFFFu, true}};
    for (const auto& c : cases)
    {
        test::ControllerBuilder b;
        std::vector<StateConstant*> states;
        for (int s = 0; s < c.states; ++s)
            states.push_back(b.State(0x10 + s, {b.Tree({b.Leaf(0)})}, {{0}}, {0}));
        // The check works on a whole controller, so the machine is wrapped in one with a single
        // layer and one parameter.
        animation::ControllerConstant* controller =
            b.Controller({b.Layer(0, 0, 1)}, {b.Machine(states, {}, 1, c.defaultState)}, b.Parameters({{0x51, kValueFloat}}));
        const char* damage = animation::FindControllerConstantDamage(*controller, 1);
        // The text is compared too, so some other damage cannot pass for this one. The null test
        // comes first because building a std::string from a null pointer is undefined.
        EXPECT_EQ(c.damaged, damage != nullptr && std::string(damage) == "a default state is out of range")
            << c.states << " states, default " << c.defaultState << ": " << (damage ? damage : "none");
    }
}

// Destroying an output gives back every block of it, whatever its motion sets; a null output is nothing.
TEST(StateMachine, DestroyingAnOutputGivesBackAllOfItAndANullOneNothing)
{
    for (uint32_t sets : {1u, 3u})
    {
        MachineRun run;
        StateMachineConstant* machine = run.b.Machine({run.State(0)}, {}, sets);
        // Only the output is created from this allocator; the machine comes from the builder. The
        // count therefore covers the output's blocks alone and must return to exactly zero.
        CountingAllocator heap;
        StateMachineOutput* output = CreateStateMachineOutput(*machine, 4, heap);
        ASSERT_NE(nullptr, output);
        ASSERT_EQ(sets, output->m_MotionSetCount);
        EXPECT_GT(heap.live, 0);
        DestroyStateMachineOutput(output, heap);
        EXPECT_EQ(0, heap.live) << sets << " motion sets";
        DestroyStateMachineOutput(nullptr, heap);
        EXPECT_EQ(0, heap.live);
    }
}

// A clip list whose arrays could not all be allocated holds nothing; the output is still given back whole.
TEST(StateMachine, AClipListMissingAnArrayHasNoRoom)
{
    MachineRun run;
    StateMachineConstant* machine = run.b.Machine({run.State(0)}, {}, 1);
    // The output, its two list arrays, then five arrays for each of the two lists.
    for (int failAt = 4; failAt <= 13; ++failAt)
    {
        // A new allocator for each round restarts the numbering, so `failAt` means the same
        // allocation every time. The first three are left to succeed, because without them there
        // would be no lists to look at.
        CountingAllocator heap;
        heap.failAt = failAt;
        StateMachineOutput* output = CreateStateMachineOutput(*machine, 4, heap);
        ASSERT_NE(nullptr, output);
        ASSERT_EQ(1u, output->m_MotionSetCount);
        for (const MotionSetClipList* list : {&output->m_Current.m_MotionSetClipLists[0], &output->m_Next.m_MotionSetClipLists[0]})
        {
            // Whether a list is complete is read from its own pointers, so the loop need not know
            // which of the two lists the failed allocation belonged to. One missing array is
            // enough to bring the capacity from 4 to 0.
            const bool whole = list->m_ClipIndex && list->m_Weight && list->m_Reverse && list->m_Mirror && list->m_CycleOffset;
            EXPECT_EQ(whole ? 4u : 0u, list->m_Capacity) << "allocation " << failAt << " failed";
        }
        // One array is null here, and the destroy still has to free every block that was
        // allocated.
        DestroyStateMachineOutput(output, heap);
        EXPECT_EQ(0, heap.live) << failAt;
    }
}

TEST(StateMachine, ExitTimesFireWhereTheTimeCrossesThem)
{
    MachineRun run;
    const struct
    {
        // Exit times below 1 repeat in every loop: 0.02 is crossed at 1.02 on the way from 0.95 to
        // 1.05, leaving 0.03. A time of 2.5 fires once, so 3.4 to 3.6 does not reach it. Starting
        // exactly on the exit time is no crossing, which keeps it from firing twice.
        float exitTime, previous, current;
        bool fires;
        float overshoot;
    } cases[] = {
        {0.75f, 0.7f, 0.8f, true, 0.05f}, {0.02f, 0.95f, 1.05f, true, 0.03f}, {0.75f, 1.7f, 1.8f, true, 0.05f},
        {0.75f, 0.8f, 0.9f, false, 0},    {2.5f, 2.4f, 2.6f, true, 0.1f},     {2.5f, 3.4f, 3.6f, false, 0},
        {2.5f, 2.5f, 2.7f, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.exitTime << " " << c.previous << "→" << c.current);
        const TransitionConstant& t = *run.b.Transition(1, {run.b.Condition(kConditionExitTime, 0, 0, c.exitTime)});
        // Starting at -1 shows that the overshoot is really written, also when the expected value
        // is 0.
        float overshoot = -1;
        EXPECT_EQ(c.fires, Fires(t, run, c.previous, c.current, &overshoot));
        EXPECT_NEAR(c.overshoot, overshoot, 1e-5f);
    }
    // A transition without conditions does not fire, however far the time moves.
    EXPECT_FALSE(Fires(*run.b.Transition(1, {}), run, 0, 5));
}

TEST(StateMachine, ConditionsReadTheirParameterType)
{
    MachineRun run;
    run.values->m_IntValues[0] = 3;
    run.values->m_FloatValues[0] = 0.5f;
    run.Set(0, true);
    run.Set(6, true);  // the trigger
    const struct
    {
        uint32_t mode, parameter;
        // Thresholds are compared as fractions, also for ints: 3 differs from 3.5. Cutting the
        // threshold down to a whole number would turn that row into 3 against 3 and fail it.
        float threshold;
        bool passes;
    } cases[] = {
        {kConditionEquals, kInt, 3.0f, true},     {kConditionNotEqual, kInt, 3.5f, true},
        {kConditionEquals, kInt, 2.0f, false},    {kConditionGreater, kInt, 1.5f, true},
        {kConditionLess, kInt, 1.5f, false},      {kConditionLess, 1, 1.5f, false},  // Less on a bool
        {kConditionGreater, kFloat, 0.25f, true}, {kConditionLess, kFloat, 0.25f, false},
        {kConditionIf, 1, 0, true},               {kConditionIfNot, 1, 0, false},
        {kConditionIfNot, 2, 0, true},            {kConditionIf, kTrigger, 0, true},
        {kConditionIf, kInt, 0, false},           {kConditionEquals, kFloat, 0.5f, false},  // wrong types
        {kConditionIf, 99, 0, false},             {kConditionGreater, 99, -5, false},       // missing
        {0, 1, 0, false},                         {8, 1, 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " parameter " << c.parameter);
        // Each row becomes a transition with a single condition, so the result is that of the
        // condition. The times play no part, as no row uses an exit time.
        EXPECT_EQ(c.passes, Fires(*run.b.Transition(1, {run.b.Condition(c.mode, c.parameter, c.threshold)}), run, 0, 0.1f));
    }
    // Every condition must pass.
    EXPECT_FALSE(Fires(*run.b.Transition(1, {run.b.Condition(kConditionIf, 1), run.b.Condition(kConditionIf, 2)}), run, 0, 0.1f));
}

TEST(StateMachine, SelfTransitionsNeedTheirFlag)
{
    for (bool toSelf : {false, true})
    {
        SCOPED_TRACE(toSelf);
        MachineRun run;
        // Both transitions wait for bool 1, and the one to state 0 itself comes first. Without the
        // flag the search has to skip it and go on to transition 1; with the flag the earlier one
        // wins.
        run.Start({run.State(0, {run.On(0, 1, 0.25f, false, toSelf), run.On(1, 1)}), run.State(1)});
        run.Set(0, true);
        run.Update(0.1f);
        EXPECT_TRUE(run.memory->m_InTransition);
        EXPECT_EQ(toSelf ? 0u : 1u, run.memory->m_TransitionId);
        EXPECT_EQ(toSelf ? 0u : 1u, run.memory->m_NextStateIndex);
    }
}

TEST(StateMachine, OnlyHigherPriorityTransitionsInterrupt)
{
    // State 0 has transitions 0–3 on bools 1–4 to states 1–3 and 1; any-state transitions 0–3 on bools
    // 5, 6 and the int-free trigger all lead to state 3.
    const auto make = [](MachineRun& run) {
        // Position in these lists is the priority, an earlier entry coming first. Bool 6 drives
        // any-state transitions 1 and 3, which lets the table see 1 interrupt 3.
        run.Start({run.State(0, {run.On(1, 1), run.On(2, 2), run.On(3, 3), run.On(1, 4)}), run.State(1), run.State(2), run.State(3)},
                  {run.On(3, 5), run.On(3, 6), run.On(2, kTrigger), run.On(1, 6)});
    };
    const struct
    {
        // State transitions are identified by their position, any-state ones by 20000 plus their
        // position.
        uint32_t running;
        uint32_t enabledSlot;  // the one bool set
        uint32_t expectedId;   // the running id after the update
    } cases[] = {
        {2, 3, 2},          // transition 3 may not interrupt 2
        {2, 2, 2},          // nor 2 itself
        {2, 1, 1},          // 1 may
        {2, 0, 0},          // and 0
        {2, 4, 20000},      // and any-state 0
        {20003, 0, 20003},  // no state transition interrupts an any-state one
        {20003, 5, 20001},  // any-state 1 does
        {20002, 6, 20002},  // the trigger's own transition does not
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.running << " with slot " << c.enabledSlot);
        MachineRun run;
        make(run);
        run.Running(c.running, 2);
        run.Set(c.enabledSlot, true);
        run.Update(0.1f);
        EXPECT_EQ(c.expectedId, run.memory->m_TransitionId);
        // The interrupted flag must be set exactly when another transition took over, so it is
        // compared with the change of id.
        EXPECT_EQ(c.expectedId != c.running, run.memory->m_InInterruptedTransition);
    }
}

TEST(StateMachine, AtomicTransitionsYieldOnlyToGotoRequests)
{
    MachineRun run;
    // Both the state's transition 0 and the any-state transition would outrank transition 1 if it
    // were not atomic.
    run.Start({run.State(0, {run.On(1, 1), run.On(2, 2, 0.25f, true)}), run.State(1), run.State(2)}, {run.On(1, 3)});
    run.Set(1, true);
    run.Update(0.1f);
    ASSERT_EQ(1u, run.memory->m_TransitionId);
    // Slots 0 and 2 enable those two transitions while the atomic one is running.
    run.Set(0, true);
    run.Set(2, true);
    run.Update(0.1f);
    EXPECT_EQ(1u, run.memory->m_TransitionId);
    EXPECT_EQ(2u, run.memory->m_NextStateIndex);
    // A goto request (by path hash) takes over.
    run.gotoInfo = GotoStateInfo{1000 + 11, 0.25f, 0.5f, 0, 0};
    // Filling in the request is not enough; this flag makes it active.
    run.memory->m_ActiveGotoState = true;
    run.Update(0.1f);
    EXPECT_EQ(kGotoTransitionId, run.memory->m_TransitionId);
    EXPECT_EQ(1u, run.memory->m_NextStateIndex);
    EXPECT_TRUE(run.memory->m_InInterruptedTransition);
    // While the request runs no transition is tested.
    run.Update(0.1f);
    // Bools 1 and 3 are still set, so a transition would have fired here if any had been tested.
    EXPECT_EQ(kGotoTransitionId, run.memory->m_TransitionId);
}

TEST(StateMachine, TriggersAreConsumedWhenTheirTransitionCompletes)
{
    MachineRun run;
    // 0.25 of a 2 s state: the cross-fade takes 0.5 s.
    run.Start({run.State(0, {run.On(1, kTrigger)}), run.State(1)});
    run.Set(6, true);
    run.Update(0.125f);
    ASSERT_TRUE(run.memory->m_InTransition);
    // The update that starts the fade leaves it at 0, so the four steps counted below all come
    // after it.
    EXPECT_EQ(0, run.output->m_BlendFactor);
    int updates = 0;
    // The limit of 10 ends the loop if the fade never completes; the count of 4 then fails.
    while (run.memory->m_InTransition && updates < 10)
    {
        // Until the fade is complete the trigger is neither reported as consumed nor cleared in
        // the values.
        EXPECT_FALSE(run.consumed[6]) << updates;
        EXPECT_TRUE(run.values->m_BoolValues[6]);
        run.Update(0.125f);
        ++updates;
    }
    EXPECT_EQ(4, updates);  // 4 × 0.125 s
    EXPECT_TRUE(run.consumed[6]);
    // In the completing update the blend factor reaches 1 and the destination has already become
    // the current state.
    EXPECT_EQ(1, run.output->m_BlendFactor);
    EXPECT_EQ(1u, run.memory->m_CurrentStateIndex);
    // Mid-fade both states play.
    MachineRun mid;
    mid.Start({mid.State(0, {mid.On(1, kTrigger)}), mid.State(1)});
    mid.Set(6, true);
    mid.Update(0.125f);
    mid.Update(0.125f);
    // The first update starts the fade and the second moves it by 0.125 s of 0.5 s, which is 0.25.
    EXPECT_FLOAT_EQ(0.25f, mid.output->m_BlendFactor);
    EXPECT_EQ(1u, mid.output->m_Next.m_MotionSetClipLists[0].m_Count);
    EXPECT_EQ(1u, mid.output->m_Next.m_MotionSetClipLists[0].m_ClipIndex[0]);
    EXPECT_FALSE(mid.consumed[6]);
}

TEST(StateMachine, FiredTransitionsStartTheirDestinationAtTheOffsetPlusTheOvershoot)
{
    MachineRun run;
    run.Start({run.State(0, {run.b.Transition(1, {run.b.Condition(kConditionExitTime, 0, 0, 0.5f)}, 0.5f, 0.25f)}), run.State(1)});
    // The state is placed just before its exit time of 0.5, because one update of 0.2 s moves a 2
    // s state by only 0.1.
    run.memory->m_CurrentStatePreviousTime = 0.45f;
    run.Update(0.2f);  // 0.45 → 0.55: overshoot 0.05 of a 2 s state, 0.1 s
    ASSERT_TRUE(run.memory->m_InTransition);
    // The destination starts at its offset of 0.25 and is already 0.1 s into its own 2 s, which
    // makes 0.30.
    EXPECT_NEAR(0.25f + 0.1f / 2, run.output->m_Next.m_StateNormalizedTime, 1e-5f);
    // The fade also counts from the moment of crossing: an overshoot of 0.05 in a duration of 0.5
    // gives 0.1.
    EXPECT_NEAR(0.05f / 0.5f, run.output->m_BlendFactor, 1e-5f);
    EXPECT_FALSE(run.memory->m_ActiveGotoState);
    // The request record is passed by address, so this checks that an ordinary transition leaves
    // nothing behind in it.
    EXPECT_EQ(0, run.gotoInfo.m_DenormalizedTimeOffset);
}

TEST(StateMachine, GotoWithoutDurationCompletesInItsUpdate)
{
    MachineRun run;
    run.Start({run.State(0), run.State(1), run.State(2)});
    run.gotoInfo = GotoStateInfo{12, 0.5f, 0, 0, 0};  // by name hash
    run.memory->m_ActiveGotoState = true;
    run.Update(0.2f);
    EXPECT_FALSE(run.memory->m_InTransition);
    EXPECT_EQ(2u, run.memory->m_CurrentStateIndex);
    // The whole 0.2 s is spent in the new state, starting at 0.5: 0.5 + 0.2 / 2 = 0.6.
    EXPECT_NEAR(0.5f + 0.2f / 2, run.memory->m_CurrentStatePreviousTime, 1e-6f);
    EXPECT_EQ(1, run.output->m_BlendFactor);
    // A request for no state stays pending.
    run.gotoInfo.m_StateID = 4242;
    run.memory->m_ActiveGotoState = true;
    run.Update(0.2f);
    EXPECT_TRUE(run.memory->m_ActiveGotoState);
    // The machine stays in state 2, so an identifier that matches nothing does not disturb what is
    // playing.
    EXPECT_EQ(2u, run.memory->m_CurrentStateIndex);
}

TEST(StateMachine, NegativeSpeedAdvancesTimeAndFlipsReverseFlags)
{
    MachineRun run;
    // The state is created before Start so that its mirror flag and cycle offset can be set before
    // the machine runs.
    StateConstant* backwards = run.State(0, {}, -1);
    backwards->m_Mirror = true;
    backwards->m_CycleOffset = 0.25f;
    run.Start({backwards});
    run.Update(0.5f);
    // A second update is needed to get a previous time other than zero: the first goes from 0 to
    // 0.25, this one from 0.25 to 0.5.
    run.Update(0.5f);
    const MotionSetClipList& list = run.output->m_Current.m_MotionSetClipLists[0];
    ASSERT_EQ(1u, list.m_Count);
    // The speed of -1 appears only in this flag. The state's time still moves forward and its
    // duration stays a positive 2 s.
    EXPECT_TRUE(list.m_Reverse[0]);
    EXPECT_TRUE(list.m_Mirror[0]);
    EXPECT_EQ(0.25f, list.m_CycleOffset[0]);
    EXPECT_FLOAT_EQ(0.5f, run.output->m_Current.m_StateNormalizedTime);
    EXPECT_FLOAT_EQ(0.25f, run.output->m_Current.m_StatePreviousNormalizedTime);
    EXPECT_FLOAT_EQ(2, run.output->m_Current.m_StateDuration);
    EXPECT_EQ(1, run.memory->m_MotionSetAutoWeightArray[0]);
}

TEST(StateMachine, LeavesMissingFromTheLeafInformationAreDroppedWithTheRest)
{
    MachineRun run;
    // A 1D tree over clips 100, 101, whose leaf information lists 101 before 100: 100 is found at
    // position 1, and 101 cannot be found after it.
    animation::BlendTreeConstant* tree = run.b.Tree({run.b.Node1d(kFloat, {1, 2}, {0, 1}), run.b.Leaf(100), run.b.Leaf(101)});
    run.Start({run.b.State(1, {tree}, {{101, 100}}, {0})});
    // Halfway between the thresholds 0 and 1 both leaves have weight, so clip 101 is not left out
    // merely for weighing nothing.
    run.values->m_FloatValues[0] = 0.5f;
    run.Update(0.1f);
    const MotionSetClipList& list = run.output->m_Current.m_MotionSetClipLists[0];
    ASSERT_EQ(1u, list.m_Count);
    EXPECT_EQ(1u, list.m_ClipIndex[0]);  // 100 at position 1
}
