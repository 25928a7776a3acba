// Blend tree evaluation: the node weights of the four node kinds and the walk that turns them into
// weighted leaves.
#include "Runtime/kinemor/animation/BlendTree.h"

#include <algorithm>
#include <cmath>

#include "Runtime/kinemor/animation/AnimationSet.h"

namespace kinemor
{
namespace animation
{
namespace
{
// Turns a blend tree and the current parameter values into a list of weighted clips and one
// blended duration. EvaluateBlendTree resets the output and calls ComputeBlends, which walks the
// node array once in index order and hands the weight of each inner node down to its children.
// ComputeChildWeights reads the parameters, and GetWeights picks the solver for the node kind. A
// parent must therefore have a lower index than its children, or its weight arrives after they
// were visited. The workspace is scratch shared by the nodes: child weights last just until the
// next inner node is solved.
constexpr float kPi = 3.14159265358979323846f;

// Compares exactly, with no tolerance. A child at the origin has no direction, so the directional
// solvers test for it before they divide by its length.
bool IsOrigin(const Vector2f& v) { return v.x == 0 && v.y == 0; }
float Dot(const Vector2f& a, const Vector2f& b) { return a.x * b.x + a.y * b.y; }
float Length(const Vector2f& v) { return std::sqrt(Dot(v, v)); }

uint32_t ChildCountOf(const Blend2dDataConstant& data) { return data.m_ChildCount; }

// The neighbour-search form of the freeform kinds: per child, the neighbour whose term is the smallest
// below the child's start value, or -1.
template<class Term>
void FindNeighbors(uint32_t n, int32_t* neighbors, const float* start, Term term)
{
    for (uint32_t i = 0; i < n; ++i)
    {
        // The start value is an upper limit. With a start of 1 and terms 0.7 and 0.4 the second
        // neighbour is chosen; a further term of -0.1 turns the answer into -1.
        float h = start[i];
        int32_t best = -1;
        bool nonPositive = false;
        for (uint32_t j = 0; j < n && !nonPositive; ++j)
        {
            if (j == i)
                continue;
            const float t = term(i, j);
            // A term at or below zero means that child i has no weight at this input, so no
            // neighbour is reported and the search can stop.
            if (t <= 0)
                nonPositive = true;
            else if (t < h)
            {
                h = t;
                best = static_cast<int32_t>(j);
            }
        }
        // The comparison above is strict, so of equal terms the neighbour with the lowest index is
        // kept.
        neighbors[i] = nonPositive ? -1 : best;
    }
}
} // namespace

BlendTreeInput* CreateBlendTreeInput(memory::Allocator& alloc) { return alloc.Construct<BlendTreeInput>(); }

void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& alloc) { alloc.Deallocate(input); }

BlendTreeOutput* CreateBlendTreeOutput(uint32_t maxBlendCount, memory::Allocator& alloc)
{
    BlendTreeOutput* output = alloc.Construct<BlendTreeOutput>();
    if (output == nullptr)
        return nullptr;
    output->m_Leaves = alloc.ConstructArray<BlendLeaf>(maxBlendCount);
    // Without the leaf array the capacity is 0, so the object is still usable but ComputeBlends
    // stores no leaves in it.
    output->m_MaxBlendCount = output->m_Leaves ? maxBlendCount : 0;
    return output;
}

void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& alloc)
{
    if (output == nullptr)
        return;
    // The array goes first because its pointer lives in the struct freed next.
    alloc.Deallocate(output->m_Leaves);
    alloc.Deallocate(output);
}

BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t size, memory::Allocator& alloc)
{
    BlendTreeWorkspace* workspace = alloc.Construct<BlendTreeWorkspace>();
    if (workspace == nullptr)
        return nullptr;
    workspace->m_NodeWeights = alloc.ConstructArray<float>(size);
    // Indexed by child position within one node, not by node. The size must therefore cover the
    // largest child count as well as the node count.
    workspace->m_ChildWeights = alloc.ConstructArray<float>(size);
    workspace->m_NeighborIndices = alloc.ConstructArray<int32_t>(size);
    workspace->m_ChildInputVectors = alloc.ConstructArray<Vector2f>(size);
    const bool complete = workspace->m_NodeWeights && workspace->m_ChildWeights && workspace->m_NeighborIndices &&
                          workspace->m_ChildInputVectors;
    // If one array is missing the size becomes 0 and ComputeBlends returns at once. The arrays
    // that were made stay attached for DestroyBlendTreeWorkspace to release.
    workspace->m_Size = complete ? size : 0;
    return workspace;
}

void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& alloc)
{
    if (workspace == nullptr)
        return;
    alloc.Deallocate(workspace->m_NodeWeights);
    alloc.Deallocate(workspace->m_ChildWeights);
    alloc.Deallocate(workspace->m_NeighborIndices);
    alloc.Deallocate(workspace->m_ChildInputVectors);
    alloc.Deallocate(workspace);
}

// Upper bound on the leaves that can have weight at once, counted from node 0, the root.
uint32_t GetMaxBlendCount(const BlendTreeConstant& tree)
{
    return tree.m_NodeCount == 0 ? 0 : GetMaxBlendCount(tree, 0);
}

// Recurses through the child indices, so the nodes must not form a cycle. An index out of range or
// a null node adds nothing.
uint32_t GetMaxBlendCount(const BlendTreeConstant& tree, uint32_t nodeIndex)
{
    if (nodeIndex >= tree.m_NodeCount || tree.m_NodeArray[nodeIndex].IsNull())
        return 0;
    const BlendTreeNodeConstant& node = *tree.m_NodeArray[nodeIndex];
    uint32_t count = node.IsLeaf() ? 1 : 0;
    if (node.m_BlendType != kBlend1d)
    {
        for (uint32_t c = 0; c < node.m_ChildCount; ++c)
            count += GetMaxBlendCount(tree, node.m_ChildIndices[c]);
        return count;
    }
    // At most two neighbouring children of a 1D node have weights at once.
    uint32_t previous = 0;
    for (uint32_t c = 0; c < node.m_ChildCount; ++c)
    {
        const uint32_t current = GetMaxBlendCount(tree, node.m_ChildIndices[c]);
        // Keeps the largest sum of two adjacent children. Child counts 1, 3 and 2 give 1, then 4,
        // then 5, so the result is 5 and not the total of 6.
        count = std::max(count, previous + current);
        previous = current;
    }
    return count;
}

// Weight of one child as a linear ramp from its own threshold v down to zero at the neighbour's
// threshold c, on the side where x lies. Thresholds are expected in ascending order. For 0, 1, 3
// and x = 2 the weights are 0, (2-3)/(1-3) = 0.5 and (2-1)/(3-1) = 0.5.
float WeightForIndex(const float* thresholds, uint32_t count, uint32_t index, float x)
{
    const float v = thresholds[index];
    float c;
    if (x >= v)
    {
        // There is no neighbour above the last child, so it keeps full weight from its threshold
        // upwards; the first child does the same downwards.
        if (index + 1 == count)
            return 1;
        c = thresholds[index + 1];
        if (x > c)
            return 0;
    }
    else
    {
        if (index == 0)
            return 1;
        c = thresholds[index - 1];
        if (x < c)
            return 0;
    }
    // Equal thresholds step: the later child takes x at the shared threshold.
    if (v == c)
        return 0;
    return (x - c) / (v - c);
}

void GetWeights1d(const Blend1dDataConstant& data, float* weights, float x)
{
    const uint32_t count = data.m_ChildCount;
    if (count == 0)
        return;
    const float* thresholds = data.m_ChildThresholdArray.Get();
    // std::clamp needs its lower bound not to exceed the upper one, hence the min and max over the
    // two end thresholds.
    x = std::clamp(x, std::min(thresholds[0], thresholds[count - 1]), std::max(thresholds[0], thresholds[count - 1]));
    for (uint32_t i = 0; i < count; ++i)
        weights[i] = WeightForIndex(thresholds, count, i, x);
}

// Picks the nearest child direction on either side of the input and expresses the input as a mix
// of those two positions. What is left goes to the centre child, or evenly to the children if
// there is no centre. The unnamed parameters are not used by this solver.
void GetWeightsSimpleDirectional(const Blend2dDataConstant& data, float* weights, int32_t*, Vector2f*, float x,
                                 float y, bool)
{
    const uint32_t n = ChildCountOf(data);
    if (n == 0)
        return;
    const Vector2f* p = data.m_ChildPositionArray.Get();
    std::fill(weights, weights + n, 0.0f);
    if (n == 1)
    {
        weights[0] = 1;
        return;
    }
    // A zero input has no direction to compare. The first child at the origin takes everything;
    // without one, the children share evenly.
    if (x == 0 && y == 0)
    {
        for (uint32_t i = 0; i < n; ++i)
            if (IsOrigin(p[i]))
            {
                weights[i] = 1;
                return;
            }
        std::fill(weights, weights + n, 1.0f / static_cast<float>(n));
        return;
    }
    int32_t centre = -1, right = -1, left = -1;
    // Starting values for a running maximum, low enough that the first child on a side is accepted
    // for ordinary inputs.
    float rightDot = -100000, leftDot = -100000;
    for (uint32_t i = 0; i < n; ++i)
    {
        if (IsOrigin(p[i]))
        {
            if (centre != -1)
                return;  // two centres: no weights at all
            centre = static_cast<int32_t>(i);
            continue;
        }
        // Cannot be zero, because children at the origin were skipped above. The input is not
        // normalised: its length scales the dot products equally and does not change which is
        // largest.
        const float length = Length(p[i]);
        const Vector2f d(p[i].x / length, p[i].y / length);
        const float dot = d.x * x + d.y * y;
        const float cross = d.x * y - d.y * x;
        // A positive cross product means the input lies counterclockwise of the child, so the
        // child is on the right. A child exactly in line with the input counts as left.
        if (cross > 0)
        {
            if (dot > rightDot)
            {
                rightDot = dot;
                right = static_cast<int32_t>(i);
            }
        }
        else if (dot > leftDot)
        {
            leftDot = dot;
            left = static_cast<int32_t>(i);
        }
    }
    float h = 1;
    if (right != -1 && left != -1)
    {
        const Vector2f& r = p[right];
        const Vector2f& l = p[left];
        // Solves u * r + v * l = input by Cramer's rule. For r = (1,0), l = (0,1) and input (0.25,
        // 0.5), u is 0.25, v is 0.5 and h is 0.25. When r and l lie on one line through the
        // origin, det is 0 and h takes everything.
        const float det = r.x * l.y - r.y * l.x;
        float u = det != 0 ? (l.y * x - l.x * y) / det : 0;
        float v = det != 0 ? (r.x * y - r.y * x) / det : 0;
        h = 1 - u - v;
        // The input lies beyond the line joining the two children. Here u + v exceeds 1, so
        // dividing by it is well defined: input (1,1) in the example above gives u = v = 1, which
        // becomes 0.5 each.
        if (h < 0)
        {
            const float sum = u + v;
            u /= sum;
            v /= sum;
            h = 0;
        }
        else if (h > 1)
        {
            // A negative u + v would push h above 1, so the pair gets nothing and the remainder is
            // capped at 1.
            h = 1;
            u = v = 0;
        }
        weights[right] = u;
        weights[left] = v;
    }
    // If one side had no child, h is still 1 here. The even share is added to, not written over,
    // the weights of the pair: with two children, 0.25, 0.5 and h = 0.25 become 0.375 and 0.625.
    if (centre != -1)
        weights[centre] = h;
    else
        for (uint32_t i = 0; i < n; ++i)
            weights[i] += h / static_cast<float>(n);
}

void GetWeightsFreeformCartesian(const Blend2dDataConstant& data, float* weights, int32_t* neighbors,
                                 Vector2f* inputVectors, float x, float y, bool neighborsOnly)
{
    const uint32_t n = ChildCountOf(data);
    if (n == 0)
        return;
    const Vector2f* p = data.m_ChildPositionArray.Get();
    const Vector2f* pairVectors = data.m_ChildPairVectorArray.Get();
    const float* pairFactors = data.m_ChildPairAvgMagInvArray.Get();
    for (uint32_t i = 0; i < n; ++i)
        inputVectors[i] = Vector2f(x - p[i].x, y - p[i].y);
    // The term is 1 when the input sits exactly on child i, since its offset is then zero. Pair
    // data for i and j is stored at i + j * n, so swapping the indices reads a different pair.
    const auto term = [&](uint32_t i, uint32_t j) {
        return 1 - pairFactors[i + j * n] * Dot(inputVectors[i], pairVectors[i + j * n]);
    };
    // In this mode the result is the neighbours array; weights merely holds the start value 1 for
    // the search and is not a blend.
    if (neighborsOnly)
    {
        std::fill(weights, weights + n, 1.0f);
        FindNeighbors(n, neighbors, weights, term);
        return;
    }
    float sum = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        // The weight of a child is its smallest term, capped at 1. The neighbour list limits which
        // pairs are tested, so a missing neighbour would leave the weight too high.
        float h = 1;
        const MotionNeighborList& list = data.m_ChildNeighborListArray[i];
        for (uint32_t k = 0; k < list.m_NeighborCount; ++k)
        {
            const uint32_t j = list.m_NeighborArray[k];
            if (j == i)
                continue;
            const float t = term(i, j);
            if (t < 0)
            {
                h = 0;
                break;
            }
            h = std::min(h, t);
        }
        // Raw weights are scaled to sum to 1 afterwards: 0.6 and 0.2 become 0.75 and 0.25.
        weights[i] = h;
        sum += h;
    }
    // Every term 0 would divide by zero: the children share the weight evenly instead.
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = sum > 0 ? weights[i] / sum : 1.0f / static_cast<float>(n);
}

// Term between children i and j in polar form, where x of a vector is an angle and y a difference
// in magnitude. The caller must have filled inputVectors for both children first.
float GetWeightFreeformDirectional(const Blend2dDataConstant& data, const Vector2f* inputVectors, uint32_t i,
                                   uint32_t j, float x, float y)
{
    const uint32_t n = ChildCountOf(data);
    const Vector2f* p = data.m_ChildPositionArray.Get();
    float a = data.m_ChildPairVectorArray[i + j * n].x;
    const float b = data.m_ChildPairVectorArray[i + j * n].y;
    const float k = data.m_ChildPairAvgMagInvArray[i + j * n];
    float alpha = inputVectors[i].x;
    const float mu = inputVectors[i].y;
    // A child at the origin has no angle of its own, so the pair angle is replaced by the input's
    // angle to the other child. With a zero pair angle or a zero input, alpha is set to a, so the
    // input's own angle has no say.
    if (IsOrigin(p[i]))
        a = inputVectors[j].x;
    else if (IsOrigin(p[j]))
        a = alpha;
    else if (a == 0 || (x == 0 && y == 0))
        alpha = a;
    const float denominator = a * a + b * b;
    // A pair with neither angle nor magnitude between them cannot be told apart. The answer 1 is
    // neutral, because the caller takes the minimum with a value of at most 1.
    return denominator != 0 ? 1 - (a * alpha + b * k * mu) / denominator : 1;
}

void GetWeightsFreeformDirectional(const Blend2dDataConstant& data, float* weights, int32_t* neighbors,
                                   Vector2f* inputVectors, float x, float y, bool neighborsOnly)
{
    const uint32_t n = ChildCountOf(data);
    if (n == 0)
        return;
    const Vector2f* p = data.m_ChildPositionArray.Get();
    const Vector2f input(x, y);
    const float m = Length(input);
    for (uint32_t i = 0; i < n; ++i)
    {
        // Stays 0 for a centre child or a zero input, where an angle is undefined and the division
        // below would be by zero.
        float angle = 0;
        if (!IsOrigin(p[i]) && m > 0)
        {
            // Rounding can push the quotient slightly past 1 or -1, where acos returns NaN.
            const float cosine = std::clamp(Dot(p[i], input) / (Length(p[i]) * m), -1.0f, 1.0f);
            angle = std::acos(cosine);
            // acos loses the side, so the cross product restores it: negative when the input lies
            // clockwise of the child.
            if (p[i].x * y - p[i].y * x < 0)
                angle = -angle;
        }
        inputVectors[i] = Vector2f(angle, m - data.m_ChildMagnitudeArray[i]);
    }
    const auto term = [&](uint32_t i, uint32_t j) { return GetWeightFreeformDirectional(data, inputVectors, i, j, x, y); };
    // Start weight falls with the angle: 1 when facing the child, 0.5 at a quarter turn, 0 when
    // opposite. It also limits the neighbour search, which accepts only terms below it.
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = 1 - std::fabs(inputVectors[i].x) / kPi;
    if (neighborsOnly)
    {
        FindNeighbors(n, neighbors, weights, term);
        return;
    }
    float sum = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        float h = weights[i];
        const MotionNeighborList& list = data.m_ChildNeighborListArray[i];
        for (uint32_t k = 0; k < list.m_NeighborCount; ++k)
        {
            const float t = term(i, list.m_NeighborArray[k]);
            if (t <= 0)
            {
                h = 0;
                break;
            }
            h = std::min(h, t);
        }
        weights[i] = h;
        sum += h;
    }
    // If no child has weight they share evenly, which avoids dividing by zero; four children get
    // 0.25 each.
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = sum > 0 ? weights[i] / sum : 1.0f / static_cast<float>(n);
}

// Leaves weights untouched when the node lacks the data for its kind or the kind is unknown, so
// the caller must initialise them.
void GetWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights, float x, float y)
{
    switch (node.m_BlendType)
    {
        case kBlend1d:
            if (const Blend1dDataConstant* data = node.m_Blend1dData.Get())
                GetWeights1d(*data, weights, x);
            break;
        case kBlendSimpleDirectional:
        case kBlendFreeformDirectional:
        case kBlendFreeformCartesian:
        {
            const Blend2dDataConstant* data = node.m_Blend2dData.Get();
            if (data == nullptr)
                break;
            if (node.m_BlendType == kBlendSimpleDirectional)
                GetWeightsSimpleDirectional(*data, weights, workspace.m_NeighborIndices, workspace.m_ChildInputVectors, x,
                                            y, false);
            else if (node.m_BlendType == kBlendFreeformDirectional)
                GetWeightsFreeformDirectional(*data, weights, workspace.m_NeighborIndices,
                                              workspace.m_ChildInputVectors, x, y, false);
            else
                GetWeightsFreeformCartesian(*data, weights, workspace.m_NeighborIndices, workspace.m_ChildInputVectors,
                                            x, y, false);
            break;
        }
        default: break;
    }
}

namespace
{
// The child weights of an inner node; a node whose parameters the controller lacks gives its first
// child everything.
void ComputeChildWeights(const BlendTreeNodeConstant& node, const BlendTreeInput& input, BlendTreeWorkspace& workspace)
{
    float* weights = workspace.m_ChildWeights;
    // Must come before the solver, which may return without writing anything. The weights then
    // stay zero and do not keep those of the previous node.
    std::fill(weights, weights + node.m_ChildCount, 0.0f);
    const int32_t xIndex = FindValueIndex(input.m_ParameterConstant, node.m_BlendEventID);
    const bool twoD = node.m_BlendType != kBlend1d;
    // A 1D node has no second parameter; the 0 just lets it pass the check for a missing index
    // below.
    const int32_t yIndex = twoD ? FindValueIndex(input.m_ParameterConstant, node.m_BlendEventYID) : 0;
    const ValueArray* values = input.m_Values;
    const auto readFloat = [&](int32_t index, float& out) {
        // Two lookups: the parameter's index leads to its entry, whose m_Index is the slot among
        // the float values.
        const uint32_t slot = input.m_ParameterConstant->m_ValueArray[index].m_Index;
        if (values == nullptr || slot >= values->m_FloatCount)
            return false;
        out = values->m_FloatValues[slot];
        return true;
    };
    float x = 0, y = 0;
    // The index checks must stay first, since readFloat uses the index without testing it for -1.
    if (xIndex < 0 || yIndex < 0 || !readFloat(xIndex, x) || (twoD && !readFloat(yIndex, y)))
    {
        weights[0] = 1;
        return;
    }
    GetWeights(node, workspace, weights, x, y);
}
} // namespace

uint32_t ComputeBlends(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                       BlendTreeWorkspace& workspace, const AnimationSet* set, uint32_t leafOffset)
{
    // Nodes beyond the workspace size are not visited, which keeps the writes to m_NodeWeights in
    // range.
    const uint32_t nodeCount = std::min(tree.m_NodeCount, workspace.m_Size);
    if (nodeCount == 0)
        return 0;
    float* nodeWeights = workspace.m_NodeWeights;
    std::fill(nodeWeights, nodeWeights + nodeCount, 0.0f);
    nodeWeights[0] = 1;
    uint32_t leafCounter = 0, written = 0;
    for (uint32_t n = 0; n < nodeCount; ++n)
    {
        const BlendTreeNodeConstant& node = *tree.m_NodeArray[n];
        const float w = nodeWeights[n];
        if (node.IsLeaf())
        {
            // Once the output is full, further leaves are dropped together with their share of the
            // duration. GetMaxBlendCount gives a capacity that avoids this.
            if (w > 0 && written < output.m_MaxBlendCount)
            {
                const float length = GetClipLength(set, leafOffset + leafCounter);
                const float scaled = length * node.m_Duration;
                BlendLeaf& leaf = output.m_Leaves[written++];
                leaf.m_Weight = w;
                leaf.m_ClipID = node.m_ClipID;
                // A negative node duration plays the clip backwards, yet the total grows by the
                // absolute value. Length 2, duration -0.5 and weight 0.25 give scaled = -1, a
                // reversed leaf and 0.25 added. The sum accumulates, so it must be reset before
                // the walk.
                leaf.m_Reverse = scaled < 0;
                leaf.m_Mirror = node.m_Mirror;
                leaf.m_CycleOffset = node.m_CycleOffset;
                output.m_Duration += std::fabs(scaled) * w;
            }
            // Counts leaves without weight too, because clip lengths are looked up by leaf
            // position. If the second of three leaves has no weight, the third still reads
            // leafOffset + 2 but is stored in slot 1.
            ++leafCounter;
            continue;
        }
        if (node.m_ChildCount == 0)
            continue;
        if (w > 0)
            ComputeChildWeights(node, input, workspace);
        for (uint32_t c = 0; c < node.m_ChildCount; ++c)
        {
            const uint32_t child = node.m_ChildIndices[c];
            // For a node without weight, m_ChildWeights still holds the results of an earlier
            // node, so zero is written without reading it. This is an assignment: a child listed
            // by two parents keeps the later weight.
            if (child < nodeCount)
                nodeWeights[child] = w > 0 ? workspace.m_ChildWeights[c] * w : 0;
        }
    }
    return written;
}

void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                       BlendTreeWorkspace& workspace, const AnimationSet* set, uint32_t leafOffset)
{
    // Marks the slots as empty so that those past the filled ones can be recognised; their other
    // fields keep old values.
    for (uint32_t i = 0; i < output.m_MaxBlendCount; ++i)
        output.m_Leaves[i].m_ClipID = kNoClipID;
    output.m_Duration = 0;
    if (tree.m_NodeCount > 0 && ComputeBlends(tree, input, output, workspace, set, leafOffset) > 0)
        return;
    // With no weighted leaf the duration is 1 and not 0, and the leaves keep kNoClipID.
    output.m_Duration = 1;
}
} // namespace animation
} // namespace kinemor
