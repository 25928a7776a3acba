// Skeletons and poses: nodes (parent and axes indices) with their identifiers, and one local transform
// per node. Parents come before their children; node 0 is the root.
#pragma once

#include <cstdint>
#include <type_traits>

#include "Runtime/kinemor/math/Axes.h"

namespace kinemor
{
namespace skeleton
{
struct Node
{
    int32_t m_ParentId = -1;
    int32_t m_AxesId = -1;

    static constexpr size_t kStoredSize = 8;
    DECLARE_SERIALIZE(Node)
};

struct Skeleton
{
    uint32_t m_Count = 0;  // shared by m_Node and m_ID
    OffsetPtr<Node> m_Node;
    OffsetPtr<uint32_t> m_ID;  // hash of each node's transform path
    uint32_t m_AxesCount = 0;
    OffsetPtr<math::Axes> m_AxesArray;

    DECLARE_SERIALIZE(Skeleton)
};

struct SkeletonPose
{
    uint32_t m_Count = 0;
    OffsetPtr<math::xform> m_X;

    DECLARE_SERIALIZE(SkeletonPose)
};

} // namespace skeleton

// A node's two indices fill it: an array of nodes is one block in a blob.
template<>
struct BlobPlainElement<skeleton::Node>
{
    static_assert(sizeof(skeleton::Node) == 8 && std::is_trivially_copyable_v<skeleton::Node>);
    static constexpr bool value = true;
};

namespace skeleton
{
template<class TransferFunction>
void Node::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ParentId, "m_ParentId");
    transfer.Transfer(m_AxesId, "m_AxesId");
}

template<class TransferFunction>
void Skeleton::Transfer(TransferFunction& transfer)
{
    KINEMOR_TRANSFER_BLOB_ONLY(m_Count);
    KINEMOR_TRANSFER_ARRAY(m_Node, m_Count);
    if constexpr (TransferFunction::IsReading())
    {
        // The identifiers repeat the node count; a different one leaves no identifiers, which the
        // constant's check reports as damage.
        uint32_t idCount = 0;
        KINEMOR_TRANSFER_ARRAY(m_ID, idCount);
        if (idCount != m_Count)
            m_ID.Reset();
    }
    else
    {
        KINEMOR_TRANSFER_ARRAY(m_ID, m_Count);
    }
    KINEMOR_TRANSFER_BLOB_ONLY(m_AxesCount);
    KINEMOR_TRANSFER_ARRAY(m_AxesArray, m_AxesCount);
}

template<class TransferFunction>
void SkeletonPose::Transfer(TransferFunction& transfer)
{
    KINEMOR_TRANSFER_BLOB_ONLY(m_Count);
    KINEMOR_TRANSFER_ARRAY(m_X, m_Count);
}
} // namespace skeleton
} // namespace kinemor
