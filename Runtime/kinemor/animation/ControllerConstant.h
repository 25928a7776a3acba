// The controller constant: layers, state machines, parameter descriptions and defaults of an animator
// controller, as one pointer-free record tree, with the check every read constant gets.
#pragma once

#include <cstdint>

#include "Runtime/kinemor/statemachine/StateMachine.h"

namespace kinemor
{
namespace animation
{
struct SkeletonMaskElement
{
    uint32_t m_PathHash = 0;
    float m_Weight = 0;

    static constexpr size_t kStoredSize = 8;
    DECLARE_SERIALIZE(SkeletonMaskElement)
};

struct SkeletonMask
{
    uint32_t m_Count = 0;
    OffsetPtr<SkeletonMaskElement> m_Data;

    DECLARE_SERIALIZE(SkeletonMask)
};

// A layer's body mask as the two stored words of the 64-bit set of human pose parts.
struct LayerBodyMask
{
    uint32_t word0 = 0xFFFFFFFFu;
    uint32_t word1 = 0xFFFFFFFFu;

    DECLARE_SERIALIZE(HumanPoseMask)
};

constexpr uint32_t kNoStateMachine = 0xFFFFFFFFu;

enum LayerBlendingMode : int32_t
{
    kLayerOverride = 0,
    kLayerAdditive = 1,
};

struct LayerConstant
{
    uint32_t m_StateMachineIndex = kNoStateMachine;
    uint32_t m_StateMachineMotionSetIndex = 0;  // above 0: a layer synchronized with the owner's states
    LayerBodyMask m_BodyMask;
    OffsetPtr<SkeletonMask> m_SkeletonMask;
    uint32_t m_Binding = 0;
    int32_t m_LayerBlendingMode = kLayerOverride;
    float m_DefaultWeight = 0;
    bool m_IKPass = false;
    bool m_SyncedLayerAffectsTiming = false;

    DECLARE_SERIALIZE(LayerConstant)
};

struct ControllerConstant
{
    uint32_t m_LayerCount = 0;
    OffsetPtr<OffsetPtr<LayerConstant>> m_LayerArray;
    uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<statemachine::StateMachineConstant>> m_StateMachineArray;
    OffsetPtr<ValueArrayConstant> m_Values;
    OffsetPtr<ValueArray> m_DefaultValues;

    DECLARE_SERIALIZE(ControllerConstant)
};

// Null when every index of the constant lies inside its array (states, transitions' destinations,
// blend trees, nodes, children, layers' state machines and motion sets, and the clips of the leaf
// information among `clipCount` clips), else what is wrong.
const char* FindControllerConstantDamage(const ControllerConstant& constant, uint32_t clipCount);

template<class TransferFunction>
void SkeletonMaskElement::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_PathHash, "m_PathHash");
    transfer.Transfer(m_Weight, "m_Weight");
}

template<class TransferFunction>
void SkeletonMask::Transfer(TransferFunction& transfer)
{
    KINEMOR_TRANSFER_BLOB_ONLY(m_Count);
    KINEMOR_TRANSFER_ARRAY(m_Data, m_Count);
}

template<class TransferFunction>
void LayerBodyMask::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(word0, "word0");
    transfer.Transfer(word1, "word1");
}

template<class TransferFunction>
void LayerConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_StateMachineIndex, "m_StateMachineIndex");
    transfer.Transfer(m_StateMachineMotionSetIndex, "m_StateMachineMotionSetIndex");
    transfer.Transfer(m_BodyMask, "m_BodyMask");
    transfer.Transfer(m_SkeletonMask, "m_SkeletonMask");
    transfer.Transfer(m_Binding, "m_Binding");
    transfer.Transfer(m_LayerBlendingMode, "(int&)m_LayerBlendingMode");
    transfer.Transfer(m_DefaultWeight, "m_DefaultWeight");
    transfer.Transfer(m_IKPass, "m_IKPass");
    transfer.Transfer(m_SyncedLayerAffectsTiming, "m_SyncedLayerAffectsTiming");
    transfer.Align();
}

template<class TransferFunction>
void ControllerConstant::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(1);
    KINEMOR_TRANSFER_BLOB_ONLY(m_LayerCount);
    KINEMOR_TRANSFER_ARRAY(m_LayerArray, m_LayerCount);
    KINEMOR_TRANSFER_BLOB_ONLY(m_StateMachineCount);
    KINEMOR_TRANSFER_ARRAY(m_StateMachineArray, m_StateMachineCount);
    transfer.Transfer(m_Values, "m_Values");
    transfer.Transfer(m_DefaultValues, "m_DefaultValues");
}
} // namespace animation
} // namespace kinemor
