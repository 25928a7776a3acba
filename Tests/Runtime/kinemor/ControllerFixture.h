// A controller builder for tests: layers, state machines, states, transitions, conditions, parameters
// and blend trees (with the precomputed 2D data) made as records in one allocator.
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "Runtime/kinemor/animation/ControllerConstant.h"

namespace kinemor
{
namespace test
{
using animation::BlendTreeConstant;
using animation::BlendTreeNodeConstant;
using statemachine::ConditionConstant;
using statemachine::StateConstant;
using statemachine::StateMachineConstant;
using statemachine::TransitionConstant;

// Builds a whole animation controller in memory from the bottom up: nodes go into trees, trees and
// transitions into states, states into machines, and machines, layers and parameters into the
// controller. Owners hold pointers to their parts, while nodes, transitions and layers name their
// targets by number, so those numbers have to match the order of the lists. All records come from
// the one allocator member, so the builder has to outlive what it made. Lengths and indices are
// not checked.
class ControllerBuilder
{
public:
    memory::ChainedAllocator alloc{4096};

    template<class T>
    T* Array(std::initializer_list<T> values)
    {
        // The list's backing storage ends with the caller's expression, so its values are copied
        // into the allocator. The count is not returned; callers store it themselves.
        T* out = alloc.ConstructArray<T>(values.size());
        size_t i = 0;
        for (const T& v : values)
            out[i++] = v;
        return out;
    }
    template<class T>
    void SetPointers(OffsetPtr<OffsetPtr<T>>& field, uint32_t& count, const std::vector<T*>& items)
    {
        // Only the pointer block is new. The records are not copied, so an item passed to two
        // owners is shared, and a later change to it shows in both.
        OffsetPtr<T>* block = alloc.ConstructArray<OffsetPtr<T>>(items.size());
        for (size_t i = 0; i < items.size(); ++i)
            block[i] = items[i];
        field = block;
        count = static_cast<uint32_t>(items.size());
    }

    // ---- Blend tree nodes ----
    BlendTreeNodeConstant* Leaf(uint32_t clipID, float duration = 1, bool mirror = false, float cycleOffset = 0)
    {
        BlendTreeNodeConstant* node = alloc.Construct<BlendTreeNodeConstant>();
        node->m_ClipID = clipID;
        node->m_Duration = duration;
        node->m_Mirror = mirror;
        node->m_CycleOffset = cycleOffset;
        return node;
    }
    BlendTreeNodeConstant* Inner(uint32_t type, uint32_t xID, uint32_t yID, std::initializer_list<uint32_t> children)
    {
        BlendTreeNodeConstant* node = alloc.Construct<BlendTreeNodeConstant>();
        node->m_BlendType = type;
        node->m_BlendEventID = xID;
        node->m_BlendEventYID = yID;
        // Children are positions in the list later passed to Tree, not pointers, so a parent can
        // be made before its children. With Tree({root, a, b}), the root's children are {1, 2}.
        node->m_ChildIndices = Array(children);
        node->m_ChildCount = static_cast<uint32_t>(children.size());
        return node;
    }
    BlendTreeNodeConstant* Node1d(uint32_t xID, std::initializer_list<uint32_t> children, std::initializer_list<float> thresholds)
    {
        BlendTreeNodeConstant* node = Inner(animation::kBlend1d, xID, 0xFFFFFFFFu, children);
        animation::Blend1dDataConstant* data = alloc.Construct<animation::Blend1dDataConstant>();
        data->m_ChildThresholdArray = Array(thresholds);
        // This count comes from the thresholds and the node's own from the children, so give one
        // threshold per child, in the same order.
        data->m_ChildCount = static_cast<uint32_t>(thresholds.size());
        node->m_Blend1dData = data;
        return node;
    }
    // A 2D node with its pair vectors, pair factors and neighbour lists computed as the editor bakes them
    // (cartesian: position differences over their squared length; directional: angle and magnitude
    // differences with the average magnitude's inverse; every other child a neighbour).
    BlendTreeNodeConstant* Node2d(uint32_t type, uint32_t xID, uint32_t yID, std::initializer_list<uint32_t> children,
                                  const std::vector<Vector2f>& positions)
    {
        BlendTreeNodeConstant* node = Inner(type, xID, yID, children);
        // The positions set the size of the 2D data, the children that of the node, so both lists
        // need the same length and order.
        const uint32_t n = static_cast<uint32_t>(positions.size());
        animation::Blend2dDataConstant* data = alloc.Construct<animation::Blend2dDataConstant>();
        Vector2f* p = alloc.ConstructArray<Vector2f>(n);
        float* magnitudes = alloc.ConstructArray<float>(n);
        // Both pair tables hold one entry for each ordered pair. The loops below skip a child
        // paired with itself, so the diagonal keeps what ConstructArray put there.
        Vector2f* pairs = alloc.ConstructArray<Vector2f>(n * n);
        float* factors = alloc.ConstructArray<float>(n * n);
        animation::MotionNeighborList* lists = alloc.ConstructArray<animation::MotionNeighborList>(n);
        // Positions and magnitudes are completed first because the pair loop for child i also
        // reads the children after it.
        for (uint32_t i = 0; i < n; ++i)
        {
            p[i] = positions[i];
            magnitudes[i] = std::sqrt(p[i].x * p[i].x + p[i].y * p[i].y);
        }
        for (uint32_t i = 0; i < n; ++i)
        {
            uint32_t* neighbours = n > 1 ? alloc.ConstructArray<uint32_t>(n - 1) : nullptr;
            uint32_t k = 0;
            for (uint32_t j = 0; j < n; ++j)
            {
                if (j == i)
                    continue;
                neighbours[k++] = j;
                Vector2f pair;
                float factor = 0;
                if (type == animation::kBlendFreeformCartesian)
                {
                    pair = Vector2f(p[j].x - p[i].x, p[j].y - p[i].y);
                    const float lengthSq = pair.x * pair.x + pair.y * pair.y;
                    // With this factor, the dot product of an offset from i with the pair becomes
                    // the fraction of the way to j. From (0, 0) to (2, 0) the factor is 0.25, so
                    // the offset (1, 0) gives 2 · 0.25 = 0.5. Children at the same position get 0
                    // instead of a division by zero.
                    factor = lengthSq > 0 ? 1 / lengthSq : 0;
                }
                else
                {
                    const float average = (magnitudes[i] + magnitudes[j]) / 2;
                    float angle = 0;
                    // A child at the origin has no direction, so the angle stays 0, which also
                    // keeps the division below away from zero.
                    if (magnitudes[i] > 0 && magnitudes[j] > 0)
                    {
                        // Rounding can push the cosine of nearly parallel vectors slightly past 1
                        // or −1, where acos returns NaN; hence the clamp.
                        angle = std::acos(std::clamp((p[i].x * p[j].x + p[i].y * p[j].y) / (magnitudes[i] * magnitudes[j]), -1.0f, 1.0f));
                        // acos only yields 0 to π, so the sign comes from the cross product,
                        // negative when j lies clockwise from i. From (1, 0) to (0, −1) the dot
                        // product is 0 and the cross product −1, giving −π/2.
                        if (p[i].x * p[j].y - p[i].y * p[j].x < 0)
                            angle = -angle;
                    }
                    // Dividing by the average makes the magnitude difference relative: magnitudes
                    // 1 and 3 average 2, so the factor is 0.5 and the second component (3 − 1) ·
                    // 0.5 = 1.
                    factor = average > 0 ? 1 / average : 0;
                    pair = Vector2f(angle, (magnitudes[j] - magnitudes[i]) * factor);
                }
                // The source i is the column and the target j the row: with n = 3, the pair from 0
                // to 2 is at 6 and the one from 2 to 0 at 2. Both are stored because the vector
                // depends on the direction.
                pairs[i + j * n] = pair;
                factors[i + j * n] = factor;
            }
            lists[i].m_NeighborArray = neighbours;
            lists[i].m_NeighborCount = k;
        }
        data->m_ChildPositionArray = p;
        data->m_ChildCount = n;
        data->m_ChildMagnitudeArray = magnitudes;
        data->m_ChildMagnitudeCount = n;
        data->m_ChildPairVectorArray = pairs;
        data->m_ChildPairVectorCount = n * n;
        data->m_ChildPairAvgMagInvArray = factors;
        data->m_ChildPairAvgMagInvCount = n * n;
        data->m_ChildNeighborListArray = lists;
        data->m_ChildNeighborListCount = n;
        node->m_Blend2dData = data;
        return node;
    }
    BlendTreeConstant* Tree(const std::vector<BlendTreeNodeConstant*>& nodes)
    {
        BlendTreeConstant* tree = alloc.Construct<BlendTreeConstant>();
        SetPointers(tree->m_NodeArray, tree->m_NodeCount, nodes);
        return tree;
    }

    // ---- Parameters ----
    // Descriptors numbered per storage array, in the order given.
    ValueArrayConstant* Parameters(const std::vector<std::pair<uint32_t, ValueType>>& parameters)
    {
        ValueArrayConstant* constant = alloc.Construct<ValueArrayConstant>();
        ValueConstant* values = alloc.ConstructArray<ValueConstant>(parameters.size());
        uint32_t bools = 0, ints = 0, floats = 0;
        for (size_t i = 0; i < parameters.size(); ++i)
        {
            values[i].m_ID = parameters[i].first;
            values[i].m_Type = parameters[i].second;
            const ValueType type = parameters[i].second;
            // Types other than float and int share the bool counter. The order float, bool, float,
            // int gives indices 0, 0, 1, 0, so an index means something only together with its
            // type.
            values[i].m_Index = type == kValueFloat ? floats++ : type == kValueInt ? ints++ : bools++;
        }
        constant->m_ValueArray = values;
        constant->m_Count = static_cast<uint32_t>(parameters.size());
        return constant;
    }

    // ---- State machines ----
    ConditionConstant* Condition(uint32_t mode, uint32_t eventID, float threshold = 0, float exitTime = 0)
    {
        ConditionConstant* condition = alloc.Construct<ConditionConstant>();
        condition->m_ConditionMode = mode;
        condition->m_EventID = eventID;
        condition->m_EventThreshold = threshold;
        condition->m_ExitTime = exitTime;
        return condition;
    }
    TransitionConstant* Transition(uint32_t destination, const std::vector<ConditionConstant*>& conditions,
                                   float duration = 0, float offset = 0, bool atomic = false, bool toSelf = false)
    {
        TransitionConstant* transition = alloc.Construct<TransitionConstant>();
        SetPointers(transition->m_ConditionConstantArray, transition->m_ConditionConstantCount, conditions);
        // The target is kept as a number, so states that lead to each other can be built in either
        // order.
        transition->m_DestinationState = destination;
        transition->m_TransitionDuration = duration;
        transition->m_TransitionOffset = offset;
        transition->m_Atomic = atomic;
        transition->m_CanTransitionToSelf = toSelf;
        return transition;
    }
    // A state playing `trees[i]` (null: no motion) for motion set i; leaf identifiers listed per motion
    // set with their first clip index.
    StateConstant* State(uint32_t nameID, const std::vector<BlendTreeConstant*>& trees,
                         const std::vector<std::vector<uint32_t>>& leafIDs, const std::vector<uint32_t>& indexOffsets,
                         const std::vector<TransitionConstant*>& transitions = {}, float speed = 1)
    {
        StateConstant* state = alloc.Construct<StateConstant>();
        SetPointers(state->m_TransitionConstantArray, state->m_TransitionConstantCount, transitions);
        // trees sets the number of motion sets. leafIDs and indexOffsets are indexed up to it
        // without a check, so both need an entry for every set, even where the tree is null.
        const uint32_t sets = static_cast<uint32_t>(trees.size());
        int32_t* indices = alloc.ConstructArray<int32_t>(sets);
        statemachine::LeafInfoConstant* leaves = alloc.ConstructArray<statemachine::LeafInfoConstant>(sets);
        std::vector<BlendTreeConstant*> stored;
        for (uint32_t i = 0; i < sets; ++i)
        {
            // The index is read before the push, so it is the place the tree is about to take in
            // the packed list. Trees {A, null, B} give indices {0, −1, 1} and store {A, B}.
            indices[i] = trees[i] ? static_cast<int32_t>(stored.size()) : -1;
            if (trees[i])
                stored.push_back(trees[i]);
            uint32_t* ids = alloc.ConstructArray<uint32_t>(leafIDs[i].size());
            for (size_t k = 0; k < leafIDs[i].size(); ++k)
                ids[k] = leafIDs[i][k];
            leaves[i].m_IDArray = ids;
            leaves[i].m_Count = static_cast<uint32_t>(leafIDs[i].size());
            leaves[i].m_IndexOffset = indexOffsets[i];
        }
        state->m_BlendTreeConstantIndexArray = indices;
        state->m_LeafInfoArray = leaves;
        state->m_MotionSetCount = sets;
        SetPointers(state->m_BlendTreeConstantArray, state->m_BlendTreeCount, stored);
        state->m_NameID = nameID;
        // Derived so that a state's path ID differs from its name ID: name 5 gets path 1005. Names
        // exactly 1000 apart would make one state's path equal another's name.
        state->m_PathID = nameID + 1000;
        state->m_Speed = speed;
        return state;
    }
    StateMachineConstant* Machine(const std::vector<StateConstant*>& states, const std::vector<TransitionConstant*>& anyState,
                                  uint32_t motionSets = 1, uint32_t defaultState = 0)
    {
        StateMachineConstant* machine = alloc.Construct<StateMachineConstant>();
        SetPointers(machine->m_StateConstantArray, machine->m_StateConstantCount, states);
        SetPointers(machine->m_AnyStateTransitionConstantArray, machine->m_AnyStateTransitionConstantCount, anyState);
        machine->m_MotionSetCount = motionSets;
        machine->m_DefaultState = defaultState;
        return machine;
    }
    animation::LayerConstant* Layer(uint32_t machine, uint32_t motionSet, uint32_t binding, bool affectsTiming = false)
    {
        animation::LayerConstant* layer = alloc.Construct<animation::LayerConstant>();
        layer->m_StateMachineIndex = machine;
        layer->m_StateMachineMotionSetIndex = motionSet;
        layer->m_Binding = binding;
        layer->m_SyncedLayerAffectsTiming = affectsTiming;
        layer->m_DefaultWeight = 1;
        return layer;
    }
    animation::ControllerConstant* Controller(const std::vector<animation::LayerConstant*>& layers,
                                              const std::vector<StateMachineConstant*>& machines,
                                              ValueArrayConstant* parameters)
    {
        animation::ControllerConstant* controller = alloc.Construct<animation::ControllerConstant>();
        SetPointers(controller->m_LayerArray, controller->m_LayerCount, layers);
        SetPointers(controller->m_StateMachineArray, controller->m_StateMachineCount, machines);
        controller->m_Values = parameters;
        // The default values are made from the descriptors, so the parameters must be filled in
        // before this call.
        controller->m_DefaultValues = CreateValueArray(parameters, alloc);
        return controller;
    }
};
} // namespace test
} // namespace kinemor
