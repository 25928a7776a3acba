// Clips for the sampling and muscle tests: a streamed key stream written frame by frame (with its closing
// frame), dense frames and constants, in arrays the test owns, behind one Clip and one muscle constant.
#pragma once

#include <cstring>
#include <vector>

#include "Runtime/kinemor/animation/Clip.h"

namespace cliptest
{
using kinemor::animation::Clip;
using kinemor::animation::ClipMuscleConstant;

struct Key
{
    uint32_t curve;
    float c0, c1, c2, c3;
};

struct TestClip
{
    std::vector<uint32_t> words;
    std::vector<float> dense;
    std::vector<float> constants;
    Clip clip;
    ClipMuscleConstant muscle;

    static uint32_t Bits(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return bits;
    }
    void AddFrame(float time, const std::vector<Key>& keys)
    {
        words.push_back(Bits(time));
        words.push_back(static_cast<uint32_t>(keys.size()));
        for (const Key& key : keys)
        {
            words.push_back(key.curve);
            for (float c : {key.c0, key.c1, key.c2, key.c3})
                words.push_back(Bits(c));
        }
    }
    // The frame later than any sampled time that every stream ends with.
    void Close(uint32_t curve = 0) { AddFrame(1e30f, {{curve, 0, 0, 0, 0}}); }

    // Points the clip at the arrays; call when they are complete.
    void Bind(uint32_t streamedCurves, uint32_t denseCurves, int32_t frames = 0, float rate = 0, float begin = 0)
    {
        clip.m_StreamedClip.curveCount = streamedCurves;
        clip.m_StreamedClip.dataSize = static_cast<uint32_t>(words.size());
        clip.m_StreamedClip.data = words.empty() ? nullptr : words.data();
        clip.m_DenseClip.m_CurveCount = denseCurves;
        clip.m_DenseClip.m_FrameCount = frames;
        clip.m_DenseClip.m_SampleRate = rate;
        clip.m_DenseClip.m_BeginTime = begin;
        clip.m_DenseClip.m_SampleArraySize = static_cast<uint32_t>(dense.size());
        clip.m_DenseClip.m_SampleArray = dense.empty() ? nullptr : dense.data();
        clip.m_ConstantClip.curveCount = static_cast<uint32_t>(constants.size());
        clip.m_ConstantClip.data = constants.empty() ? nullptr : constants.data();
        muscle.m_Clip = &clip;
    }
};
} // namespace cliptest
