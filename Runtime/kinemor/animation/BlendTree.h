// Blend trees: the stored node records (1D thresholds, precomputed 2D data) and their evaluation into a
// list of weighted leaves with the tree's weighted length.
#pragma once

#include <cstdint>

#include "Runtime/Math/Vector2.h"
#include "Runtime/kinemor/animation/ValueArray.h"
#include "Runtime/kinemor/memory/SerializeTransfer.h"

namespace kinemor
{
namespace animation
{
// Describes trees whose inner nodes split their weight among children by one or two parameters and
// whose leaves name clips, and declares the functions that flatten such a tree into weighted
// leaves. The node records are loaded data reached through offset pointers, while the input,
// output and workspace are runtime objects with their own create and destroy calls. A caller
// creates those three first, then hands them to EvaluateBlendTree together with the tree. The
// GetWeights functions split one node's weight, each working on the 1D or 2D record the node
// carries.
struct AnimationSet;

// These numbers are stored in m_BlendType, so renumbering an entry would change the meaning of
// data already saved.
enum BlendTreeType : uint32_t
{
    kBlend1d = 0,
    kBlendSimpleDirectional = 1,
    kBlendFreeformDirectional = 2,
    kBlendFreeformCartesian = 3,
};

// Serves twice: it tells inner nodes from leaves in the tree, and it marks the end of the used
// leaves in an output.
constexpr uint32_t kNoClipID = 0xFFFFFFFFu;

// Stored under the same type name as the 2D data, as older data has it.
struct Blend1dDataConstant
{
    uint32_t m_ChildCount = 0;
    // Holds m_ChildCount thresholds, one for each child, in the same order as the children.
    OffsetPtr<float> m_ChildThresholdArray;

    DECLARE_SERIALIZE(Blend2dDataConstant)
};

// One child's neighbours as a counted list of indices, so that a 2D blend can compare a child with
// a few others instead of the whole set.
struct MotionNeighborList
{
    uint32_t m_NeighborCount = 0;
    OffsetPtr<uint32_t> m_NeighborArray;

    DECLARE_SERIALIZE(MotionNeighborList)
};

// Pair arrays hold n × n entries; child i with neighbour j sits at i + j·n.
struct Blend2dDataConstant
{
    // This is the n of the pair arrays. With n = 3, child 1 against neighbour 2 sits at 1 + 2·3 =
    // 7.
    uint32_t m_ChildCount = 0;
    OffsetPtr<Vector2f> m_ChildPositionArray;
    // Each array is stored with its own count, although the indexing depends on m_ChildCount. The
    // pair counts have to be its square: 4 children need 16 entries in each pair array.
    uint32_t m_ChildMagnitudeCount = 0;
    OffsetPtr<float> m_ChildMagnitudeArray;
    uint32_t m_ChildPairVectorCount = 0;
    OffsetPtr<Vector2f> m_ChildPairVectorArray;
    uint32_t m_ChildPairAvgMagInvCount = 0;
    OffsetPtr<float> m_ChildPairAvgMagInvArray;
    uint32_t m_ChildNeighborListCount = 0;
    OffsetPtr<MotionNeighborList> m_ChildNeighborListArray;

    DECLARE_SERIALIZE(Blend2dDataConstant)
};

struct BlendTreeNodeConstant
{
    uint32_t m_BlendType = kBlend1d;
    uint32_t m_BlendEventID = 0xFFFFFFFFu;
    uint32_t m_BlendEventYID = 0xFFFFFFFFu;
    uint32_t m_ChildCount = 0;
    // Holds m_ChildCount positions in the tree's m_NodeArray, so children are reached through the
    // tree and not by a pointer from the node.
    OffsetPtr<uint32_t> m_ChildIndices;
    // The blend type decides which of the two records applies, the 1D one for kBlend1d and the 2D
    // one for the other types.
    OffsetPtr<Blend1dDataConstant> m_Blend1dData;
    OffsetPtr<Blend2dDataConstant> m_Blend2dData;
    uint32_t m_ClipID = kNoClipID;  // a leaf's clip; kNoClipID for an inner node
    uint32_t m_ClipIndex = kNoClipID;
    float m_Duration = 0;  // the leaf's time factor; negative plays backwards
    float m_CycleOffset = 0;
    bool m_Mirror = false;

    // Looks at m_ClipID alone, so a node with a clip id counts as a leaf whatever its child count
    // or m_ClipIndex says.
    bool IsLeaf() const { return m_ClipID != kNoClipID; }
    DECLARE_SERIALIZE(BlendTreeNodeConstant)
};

struct BlendTreeConstant
{
    uint32_t m_NodeCount = 0;
    // Because parents come first, one forward pass can hand weights down: a node's own weight is
    // final before its children are reached.
    OffsetPtr<OffsetPtr<BlendTreeNodeConstant>> m_NodeArray;  // node 0 the root, parents first

    DECLARE_SERIALIZE(BlendTreeConstant)
};

// ---- Evaluation ----
struct BlendTreeInput
{
    // Describes the parameters whose current values are in m_Values, so both pointers must belong
    // to the same parameter set.
    const ValueArrayConstant* m_ParameterConstant = nullptr;
    const ValueArray* m_Values = nullptr;
};

struct BlendLeaf
{
    float m_Weight = 0;
    // Zero is an ordinary clip id here. A default-built leaf therefore does not end a list; only
    // kNoClipID does.
    uint32_t m_ClipID = 0;
    bool m_Reverse = false;
    bool m_Mirror = false;
    float m_CycleOffset = 0;
};

struct BlendTreeOutput
{
    // The capacity of m_Leaves. When each slot is used there is no end marker, so a walk over the
    // leaves must stop at this count too.
    uint32_t m_MaxBlendCount = 0;
    BlendLeaf* m_Leaves = nullptr;  // used leaves first; the first with kNoClipID ends them
    float m_Duration = 0;
};

struct BlendTreeWorkspace
{
    // The length the scratch arrays are made for. Their contents carry no result between
    // evaluations, but two evaluations running at once must not share a workspace.
    uint32_t m_Size = 0;
    float* m_NodeWeights = nullptr;
    float* m_ChildWeights = nullptr;
    int32_t* m_NeighborIndices = nullptr;
    Vector2f* m_ChildInputVectors = nullptr;
};

BlendTreeInput* CreateBlendTreeInput(memory::Allocator& alloc);
void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& alloc);
// The capacity is fixed here. GetMaxBlendCount gives the figure for a tree, and the same allocator
// has to be passed again when the output is destroyed.
BlendTreeOutput* CreateBlendTreeOutput(uint32_t maxBlendCount, memory::Allocator& alloc);
void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& alloc);
// `size` must cover the largest node count of the trees evaluated with it.
BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t size, memory::Allocator& alloc);
void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& alloc);

uint32_t GetMaxBlendCount(const BlendTreeConstant& tree);
uint32_t GetMaxBlendCount(const BlendTreeConstant& tree, uint32_t node);

// Fills the output's leaves and duration; a tree giving no leaf a weight reports duration 1.
void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                       BlendTreeWorkspace& workspace, const AnimationSet* set, uint32_t leafOffset);
uint32_t ComputeBlends(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                       BlendTreeWorkspace& workspace, const AnimationSet* set, uint32_t leafOffset);

// Takes the workspace because the 2D variants need its neighbour and input-vector arrays. The 1D
// variant needs neither them nor y.
void GetWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights, float x, float y);
void GetWeights1d(const Blend1dDataConstant& data, float* weights, float x);
// Gives one child's share from the bare threshold array, so GetWeights1d can ask for each child
// independently.
float WeightForIndex(const float* thresholds, uint32_t count, uint32_t index, float x);
void GetWeightsSimpleDirectional(const Blend2dDataConstant& data, float* weights, int32_t* neighbors,
                                 Vector2f* inputVectors, float x, float y, bool neighborsOnly);
void GetWeightsFreeformDirectional(const Blend2dDataConstant& data, float* weights, int32_t* neighbors,
                                   Vector2f* inputVectors, float x, float y, bool neighborsOnly);
void GetWeightsFreeformCartesian(const Blend2dDataConstant& data, float* weights, int32_t* neighbors,
                                 Vector2f* inputVectors, float x, float y, bool neighborsOnly);
float GetWeightFreeformDirectional(const Blend2dDataConstant& data, const Vector2f* inputVectors, uint32_t i,
                                   uint32_t j, float x, float y);

// ---- Stored forms ----
template<class TransferFunction>
void Blend1dDataConstant::Transfer(TransferFunction& transfer)
{
    // The count goes before the array because the array call takes it as its length. The other
    // records below keep the same order.
    KINEMOR_TRANSFER_BLOB_ONLY(m_ChildCount);
    KINEMOR_TRANSFER_ARRAY(m_ChildThresholdArray, m_ChildCount);
}

template<class TransferFunction>
void MotionNeighborList::Transfer(TransferFunction& transfer)
{
    KINEMOR_TRANSFER_BLOB_ONLY(m_NeighborCount);
    KINEMOR_TRANSFER_ARRAY(m_NeighborArray, m_NeighborCount);
}

template<class TransferFunction>
void Blend2dDataConstant::Transfer(TransferFunction& transfer)
{
    // The five count and array pairs go through in declaration order. Moving one would change the
    // layout of the stored record.
    KINEMOR_TRANSFER_BLOB_ONLY(m_ChildCount);
    KINEMOR_TRANSFER_ARRAY(m_ChildPositionArray, m_ChildCount);
    KINEMOR_TRANSFER_BLOB_ONLY(m_ChildMagnitudeCount);
    KINEMOR_TRANSFER_ARRAY(m_ChildMagnitudeArray, m_ChildMagnitudeCount);
    KINEMOR_TRANSFER_BLOB_ONLY(m_ChildPairVectorCount);
    KINEMOR_TRANSFER_ARRAY(m_ChildPairVectorArray, m_ChildPairVectorCount);
    KINEMOR_TRANSFER_BLOB_ONLY(m_ChildPairAvgMagInvCount);
    KINEMOR_TRANSFER_ARRAY(m_ChildPairAvgMagInvArray, m_ChildPairAvgMagInvCount);
    KINEMOR_TRANSFER_BLOB_ONLY(m_ChildNeighborListCount);
    KINEMOR_TRANSFER_ARRAY(m_ChildNeighborListArray, m_ChildNeighborListCount);
}

template<class TransferFunction>
void BlendTreeNodeConstant::Transfer(TransferFunction& transfer)
{
    // The version belongs to the stored layout of a node and is set before the first field is
    // passed on.
    transfer.SetVersion(2);
    transfer.Transfer(m_BlendType, "m_BlendType");
    transfer.Transfer(m_BlendEventID, "m_BlendEventID");
    transfer.Transfer(m_BlendEventYID, "m_BlendEventYID");
    KINEMOR_TRANSFER_BLOB_ONLY(m_ChildCount);
    KINEMOR_TRANSFER_ARRAY(m_ChildIndices, m_ChildCount);
    transfer.Transfer(m_Blend1dData, "m_Blend1dData");
    transfer.Transfer(m_Blend2dData, "m_Blend2dData");
    transfer.Transfer(m_ClipID, "m_ClipID");
    transfer.Transfer(m_ClipIndex, "m_ClipIndex");
    transfer.Transfer(m_Duration, "m_Duration");
    transfer.Transfer(m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(m_Mirror, "m_Mirror");
    // The bool before this takes less than a full word, so the position is aligned again before
    // whatever follows the node.
    transfer.Align();
}

template<class TransferFunction>
void BlendTreeConstant::Transfer(TransferFunction& transfer)
{
    KINEMOR_TRANSFER_BLOB_ONLY(m_NodeCount);
    // The elements are themselves offset pointers, so each node is a separate record with child
    // arrays of its own size.
    KINEMOR_TRANSFER_ARRAY(m_NodeArray, m_NodeCount);
}
} // namespace animation
} // namespace kinemor
