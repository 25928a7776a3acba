// Sampling a baked clip: the per-clip memory that caches the streamed curves' current segments so forward
// playback reads each key once, the scratch output, and the samplers of the streamed, dense and constant
// parts. Evaluation allocates nothing and reports nothing; stored clips are outside data, so every read of
// the key stream, the dense samples and the constants stays inside what the clip holds.
#pragma once

#include <cstdint>

#include "Runtime/kinemor/animation/Clip.h"

namespace kinemor
{
namespace animation
{
struct StreamedCurveCache
{
    float m_KeyTime;
    float m_Coefficients[4];
};
static_assert(sizeof(StreamedCurveCache) == 20, "five words per cached key");

struct StreamedClipMemory
{
    StreamedCurveCache* m_CurveCaches = nullptr;
    uint32_t m_CurveCacheCount = 0;
    float m_SeekTime = 0;
    uint32_t m_NextFrameOffset = 0;  // bytes into the key stream: the first frame not yet applied
};

struct ClipMemory
{
    StreamedClipMemory m_StreamedClipMemory;
    uint32_t m_ConstantValueCount = 0;
};

struct ClipOutput
{
    float* m_CurveValues = nullptr;
};

struct ClipInput
{
    float m_Time = 0;
};

// `valueCount` lies between the streamed plus dense count and the clip's total; the constant count copied
// by EvaluateClip is clamped into what the clip holds.
ClipMemory* CreateClipMemory(const Clip* clip, int32_t valueCount, memory::Allocator& alloc);
void DestroyClipMemory(ClipMemory* memory, memory::Allocator& alloc);
void CreateStreamedClipMemory(const StreamedClip& clip, StreamedClipMemory& memory, memory::Allocator& alloc);
void DestroyStreamedClipMemory(StreamedClipMemory& memory, memory::Allocator& alloc);
ClipOutput* CreateClipOutput(uint32_t valueCount, memory::Allocator& alloc);
void DestroyClipOutput(ClipOutput* output, memory::Allocator& alloc);

// Streamed, then dense, then constant values at the input's time.
void EvaluateClip(const Clip& clip, const ClipInput& input, ClipMemory& memory, ClipOutput& output);
// One curve of the clip's numbering; 0 for an index the clip does not have.
float EvaluateClipAtIndex(const Clip& clip, const ClipInput& input, ClipMemory& memory, uint32_t index);

void SeekClip(const StreamedClip& clip, StreamedClipMemory& memory, float time);
void SampleClip(const StreamedClip& clip, StreamedClipMemory& memory, float time, float* output);
void SampleClip(const DenseClip& clip, float time, float* output);
void SampleClip(const ConstantClip& clip, uint32_t count, float* output);
float SampleClipAtIndex(const StreamedClip& clip, StreamedClipMemory& memory, uint32_t index, float time);
float SampleClipAtIndex(const DenseClip& clip, uint32_t index, float time);
float SampleClipAtIndex(const ConstantClip& clip, uint32_t index);

// The frames around `time` and the blend factor between them; both null when the clip has no frame.
void PrepareBlendValues(const DenseClip& clip, float time, const float*& left, const float*& right, float& blend);

// Streamed + dense + constant curves of the muscle clip's clip; 0 without a clip.
uint32_t GetClipCurveCount(const ClipMuscleConstant& constant);
} // namespace animation
} // namespace kinemor
