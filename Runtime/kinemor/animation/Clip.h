// The baked clip the animator plays: streamed, dense and constant curves numbered in one sequence, the
// binding of that sequence, and the muscle clip around it (delta pose, root and foot transforms, loop
// settings and the humanoid slot map). Every part lives in one allocator, reached by offset pointers.
#pragma once

#include <cstdint>

#include "Runtime/kinemor/animation/ValueArray.h"
#include "Runtime/kinemor/human/HumanPose.h"

namespace kinemor
{
namespace animation
{
// Frames of {time, key count, keys of {curve index, c0, c1, c2, c3}}, all 32-bit words.
struct StreamedClip
{
    uint32_t dataSize = 0;
    OffsetPtr<uint32_t> data;
    uint32_t curveCount = 0;

    DECLARE_SERIALIZE(StreamedClip)
};

// m_FrameCount frames of m_CurveCount samples each.
struct DenseClip
{
    int32_t m_FrameCount = 0;
    uint32_t m_CurveCount = 0;
    float m_SampleRate = 0;
    float m_BeginTime = 0;
    uint32_t m_SampleArraySize = 0;
    OffsetPtr<float> m_SampleArray;

    DECLARE_SERIALIZE(DenseClip)
};

// One value per curve.
struct ConstantClip
{
    uint32_t curveCount = 0;
    OffsetPtr<float> data;

    DECLARE_SERIALIZE(ConstantClip)
};

struct Clip
{
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    OffsetPtr<ValueArrayConstant> m_Binding;

    // Streamed, then dense, then constant curves.
    uint32_t GetCurveCount() const
    {
        return m_StreamedClip.curveCount + m_DenseClip.m_CurveCount + m_ConstantClip.curveCount;
    }

    DECLARE_SERIALIZE(Clip)
};

struct ValueDelta
{
    float m_Start = 0;
    float m_Stop = 0;

    static constexpr size_t kStoredSize = 8;
    DECLARE_SERIALIZE(ValueDelta)
};

struct ClipMuscleConstant
{
    // The fixed humanoid value slots; 0 to 6 are root translation x, y, z and rotation x, y, z, w.
    enum { kIndexArraySize = 134 };

    human::HumanPose m_DeltaPose;
    math::xform m_StartX;
    math::xform m_LeftFootStartX;
    math::xform m_RightFootStartX;
    math::xform m_MotionStartX;
    math::xform m_MotionStopX;
    math::float4 m_AverageSpeed;
    OffsetPtr<Clip> m_Clip;
    float m_StartTime = 0;
    float m_StopTime = 1;
    float m_OrientationOffsetY = 0;
    float m_Level = 0;
    float m_CycleOffset = 0;
    float m_AverageAngularSpeed = 0;
    int32_t m_IndexArray[kIndexArraySize];
    uint32_t m_ValueArrayDeltaCount = 0;
    OffsetPtr<ValueDelta> m_ValueArrayDelta;
    bool m_Mirror = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;

    ClipMuscleConstant()
    {
        for (int32_t& index : m_IndexArray)
            index = -1;
    }

    // Whether any of the seven root-motion slots names a curve.
    bool HasRootMotionCurves() const
    {
        for (int i = 0; i < 7; ++i)
            if (m_IndexArray[i] != -1)
                return true;
        return false;
    }

    DECLARE_SERIALIZE(ClipMuscleConstant)
};

// Checks a read muscle clip: streamed frames that end inside the data with keys naming streamed curves,
// dense samples of exactly frames × curves, curve indices of the slot map inside the clip. Null when
// the clip is sound, else what is wrong.
const char* FindClipMuscleConstantDamage(const ClipMuscleConstant& constant);

template<class TransferFunction>
void StreamedClip::Transfer(TransferFunction& transfer)
{
    KINEMOR_TRANSFER_BLOB_ONLY(dataSize);
    KINEMOR_TRANSFER_ARRAY(data, dataSize);
    transfer.Transfer(curveCount, "curveCount");
}

template<class TransferFunction>
void DenseClip::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_FrameCount, "m_FrameCount");
    transfer.Transfer(m_CurveCount, "m_CurveCount");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_BeginTime, "m_BeginTime");
    KINEMOR_TRANSFER_BLOB_ONLY(m_SampleArraySize);
    KINEMOR_TRANSFER_ARRAY(m_SampleArray, m_SampleArraySize);
}

template<class TransferFunction>
void ConstantClip::Transfer(TransferFunction& transfer)
{
    KINEMOR_TRANSFER_BLOB_ONLY(curveCount);
    KINEMOR_TRANSFER_ARRAY(data, curveCount);
}

template<class TransferFunction>
void Clip::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_StreamedClip, "m_StreamedClip");
    transfer.Transfer(m_DenseClip, "m_DenseClip");
    transfer.Transfer(m_ConstantClip, "m_ConstantClip");
    transfer.Transfer(m_Binding, "m_Binding");
}

template<class TransferFunction>
void ValueDelta::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_Stop, "m_Stop");
}

template<class TransferFunction>
void ClipMuscleConstant::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_DeltaPose, "m_DeltaPose");
    transfer.Transfer(m_StartX, "m_StartX");
    transfer.Transfer(m_LeftFootStartX, "m_LeftFootStartX");
    transfer.Transfer(m_RightFootStartX, "m_RightFootStartX");
    transfer.Transfer(m_MotionStartX, "m_MotionStartX");
    transfer.Transfer(m_MotionStopX, "m_MotionStopX");
    transfer.Transfer(m_AverageSpeed, "m_AverageSpeed");
    transfer.Transfer(m_Clip, "m_Clip");
    transfer.Transfer(m_StartTime, "m_StartTime");
    transfer.Transfer(m_StopTime, "m_StopTime");
    transfer.Transfer(m_OrientationOffsetY, "m_OrientationOffsetY");
    transfer.Transfer(m_Level, "m_Level");
    transfer.Transfer(m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(m_AverageAngularSpeed, "m_AverageAngularSpeed");
    KINEMOR_TRANSFER_STATIC_ARRAY(m_IndexArray);
    KINEMOR_TRANSFER_BLOB_ONLY(m_ValueArrayDeltaCount);
    KINEMOR_TRANSFER_ARRAY(m_ValueArrayDelta, m_ValueArrayDeltaCount);
    transfer.Transfer(m_Mirror, "m_Mirror");
    transfer.Transfer(m_LoopTime, "m_LoopTime");
    transfer.Transfer(m_LoopBlend, "m_LoopBlend");
    transfer.Transfer(m_LoopBlendOrientation, "m_LoopBlendOrientation");
    transfer.Transfer(m_LoopBlendPositionY, "m_LoopBlendPositionY");
    transfer.Transfer(m_LoopBlendPositionXZ, "m_LoopBlendPositionXZ");
    transfer.Transfer(m_KeepOriginalOrientation, "m_KeepOriginalOrientation");
    transfer.Transfer(m_KeepOriginalPositionY, "m_KeepOriginalPositionY");
    transfer.Transfer(m_KeepOriginalPositionXZ, "m_KeepOriginalPositionXZ");
    transfer.Transfer(m_HeightFromFeet, "m_HeightFromFeet");
    transfer.Align();
}
} // namespace animation
} // namespace kinemor

// The stored forms of the value constants a clip binds its curves with.
template<>
struct SerializeTraits<kinemor::ValueConstant>
{
    static const char* GetTypeString(const void*) { return "ValueConstant"; }
    static constexpr bool kIsBasicType = false;
    template<class TransferFunction>
    static void Transfer(kinemor::ValueConstant& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_ID, "m_ID");
        transfer.Transfer(data.m_TypeID, "m_TypeID");
        transfer.Transfer(data.m_Type, "m_Type");
        transfer.Transfer(data.m_Index, "m_Index");
    }
};

template<>
struct SerializeTraits<kinemor::ValueArrayConstant>
{
    static const char* GetTypeString(const void*) { return "ValueArrayConstant"; }
    static constexpr bool kIsBasicType = false;
    template<class TransferFunction>
    static void Transfer(kinemor::ValueArrayConstant& data, TransferFunction& transfer)
    {
        if constexpr (kinemor::IsBlobTransfer<TransferFunction>)
            transfer.Transfer(data.m_Count, "m_Count");
        kinemor::TransferOffsetPtrArray(transfer, data.m_ValueArray, data.m_Count, "m_ValueArray");
    }
};

namespace kinemor
{
template<>
constexpr size_t StoredElementSize<ValueConstant>() { return 16; }
} // namespace kinemor
