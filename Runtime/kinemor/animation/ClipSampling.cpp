// Clip sampling: run-time memory, the streamed key reader and seek cache, dense frame interpolation and
// constant copies.
#include "Runtime/kinemor/animation/ClipSampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace kinemor
{
namespace animation
{
// ---- Records ----

ClipMemory* CreateClipMemory(const Clip* clip, int32_t valueCount, memory::Allocator& alloc)
{
    ClipMemory* memory = alloc.Construct<ClipMemory>(8);
    if (memory == nullptr)
        return nullptr;
    // The constant part gets whatever valueCount leaves after the streamed and dense curves. The
    // 64-bit subtraction lets a small valueCount go negative instead of wrapping, and the clamp
    // then makes it 0. With valueCount 10, 6 streamed, 3 dense and 4 constant curves, 1 constant
    // is copied per evaluation.
    const int64_t constants = int64_t(valueCount) - clip->m_StreamedClip.curveCount - clip->m_DenseClip.m_CurveCount;
    memory->m_ConstantValueCount = static_cast<uint32_t>(std::clamp<int64_t>(constants, 0, clip->m_ConstantClip.curveCount));
    CreateStreamedClipMemory(clip->m_StreamedClip, memory->m_StreamedClipMemory, alloc);
    return memory;
}

void DestroyClipMemory(ClipMemory* memory, memory::Allocator& alloc)
{
    if (memory == nullptr)
        return;
    // The curve caches are reached only through the record, so they are freed before it.
    DestroyStreamedClipMemory(memory->m_StreamedClipMemory, alloc);
    alloc.Deallocate(memory);
}

void CreateStreamedClipMemory(const StreamedClip& clip, StreamedClipMemory& memory, memory::Allocator& alloc)
{
    // The caches start at zero: a curve that a damaged stream never keys samples as 0, not as old memory.
    memory.m_CurveCaches = clip.curveCount ? alloc.ConstructArray<StreamedCurveCache>(clip.curveCount, 4) : nullptr;
    if (memory.m_CurveCaches)
        std::memset(static_cast<void*>(memory.m_CurveCaches), 0, sizeof(StreamedCurveCache) * clip.curveCount);
    // A failed allocation gives count 0. The seek and sample code bounds its cache access by this
    // count, so the null array is never indexed.
    memory.m_CurveCacheCount = memory.m_CurveCaches ? clip.curveCount : 0;
    // Minus infinity makes the first seek to a finite time count as a forward move, starting from
    // offset 0.
    memory.m_SeekTime = -std::numeric_limits<float>::infinity();
    memory.m_NextFrameOffset = 0;
}

void DestroyStreamedClipMemory(StreamedClipMemory& memory, memory::Allocator& alloc)
{
    alloc.Deallocate(memory.m_CurveCaches);
    memory.m_CurveCaches = nullptr;
    memory.m_CurveCacheCount = 0;
}

ClipOutput* CreateClipOutput(uint32_t valueCount, memory::Allocator& alloc)
{
    ClipOutput* output = alloc.Construct<ClipOutput>(8);
    if (output != nullptr && valueCount != 0)
        output->m_CurveValues = alloc.ConstructArray<float>(valueCount, 4);
    return output;
}

void DestroyClipOutput(ClipOutput* output, memory::Allocator& alloc)
{
    if (output == nullptr)
        return;
    alloc.Deallocate(output->m_CurveValues);
    alloc.Deallocate(output);
}

// ---- Streamed part ----

namespace
{
// Stream words hold both integers and floats; copying the bytes reinterprets a word without
// breaking the aliasing rules.
inline float WordAsFloat(const uint32_t* words, uint32_t index)
{
    float value;
    std::memcpy(&value, &words[index], 4);
    return value;
}

// A cubic in the time since the key, highest power first, so c[3] is the value at the key itself.
// With coefficients 0, 0, 2, 1, a key at 1 and time 1.5, the result is 0.5 * 2 + 1 = 2.
inline float EvaluateCache(const StreamedCurveCache& cache, float time)
{
    const float x = time - cache.m_KeyTime;
    const float* c = cache.m_Coefficients;
    return ((c[0] * x + c[1]) * x + c[2]) * x + c[3];
}
} // namespace

// Brings each cache to the last key at or before time. Forward play continues from the stored
// frame offset; an earlier time replays the stream from its start, because the caches keep no past
// keys. Frames must be in ascending time order, since the loop ends at the first later one.
void SeekClip(const StreamedClip& clip, StreamedClipMemory& memory, float time)
{
    if (time == memory.m_SeekTime)
        return;
    const uint32_t* words = clip.data.Get();
    const uint32_t size = words ? clip.dataSize : 0;
    // The offset is kept in bytes, while position counts 32-bit words.
    uint32_t position = time < memory.m_SeekTime ? 0 : memory.m_NextFrameOffset / 4;
    // Every read is checked against the word count: a stream that ends early, or a frame whose keys run
    // past it, stops the reader with the values applied so far. Keys naming a curve the clip lacks are
    // passed over.
    while (position <= size && size - position >= 2)
    {
        // A frame exactly at time is applied. The negated test also stops on a NaN, which a plain
        // greater-than test would let through.
        if (!(WordAsFloat(words, position) <= time))
            break;
        const int32_t keyCount = static_cast<int32_t>(words[position + 1]);
        if (keyCount < 0)
            break;
        // A key takes 5 words: the curve index and four coefficients. If 12 words follow the
        // header and keyCount is 3, only 2 keys are applied.
        const uint32_t available = (size - position - 2) / 5;
        const uint32_t keys = std::min<uint32_t>(static_cast<uint32_t>(keyCount), available);
        const float keyTime = WordAsFloat(words, position);
        const uint32_t* key = words + position + 2;
        for (uint32_t k = 0; k < keys; ++k, key += 5)
        {
            if (key[0] >= memory.m_CurveCacheCount)
                continue;
            StreamedCurveCache& cache = memory.m_CurveCaches[key[0]];
            cache.m_KeyTime = keyTime;
            std::memcpy(cache.m_Coefficients, key + 1, 16);
        }
        if (keys < static_cast<uint32_t>(keyCount))
            break;  // truncated: the next seek finds the same partial frame and stops again
        // Only a complete frame moves the position. A frame of 3 keys spans 17 words, so the
        // stored offset grows by 68 bytes.
        position += 2 + 5 * keys;
    }
    memory.m_SeekTime = time;
    memory.m_NextFrameOffset = position * 4;
}

void SampleClip(const StreamedClip& clip, StreamedClipMemory& memory, float time, float* output)
{
    SeekClip(clip, memory, time);
    for (uint32_t i = 0; i < memory.m_CurveCacheCount; ++i)
        output[i] = EvaluateCache(memory.m_CurveCaches[i], time);
    // A memory that could not hold its caches leaves the rest of the streamed values at 0.
    for (uint32_t i = memory.m_CurveCacheCount; i < clip.curveCount; ++i)
        output[i] = 0;
}

float SampleClipAtIndex(const StreamedClip& clip, StreamedClipMemory& memory, uint32_t index, float time)
{
    // Reading one curve still moves the shared caches of all curves, so alternating between a
    // later and an earlier time replays the stream at each step back.
    SeekClip(clip, memory, time);
    return index < memory.m_CurveCacheCount ? EvaluateCache(memory.m_CurveCaches[index], time) : 0.0f;
}

// ---- Dense part ----

void PrepareBlendValues(const DenseClip& clip, float time, const float*& left, const float*& right, float& blend)
{
    // Both pointers stay null when there is no frame to read, so callers need to test only left.
    left = right = nullptr;
    blend = 0;
    // Only whole frames that the sample array holds are read.
    const uint64_t stored = clip.m_CurveCount ? clip.m_SampleArraySize / clip.m_CurveCount : 0;
    // With 3 curves and 10 samples, 3 whole frames are usable and the last sample is ignored, even
    // if m_FrameCount is 4.
    const int64_t frames = std::min<int64_t>(clip.m_FrameCount, int64_t(stored));
    const float* samples = clip.m_SampleArray.Get();
    if (frames <= 0 || samples == nullptr)
        return;
    const float position = (time - clip.m_BeginTime) * clip.m_SampleRate;
    float whole = 0;
    // At 30 frames per second, 0.05 seconds after the begin time is position 1.5: frames 1 and 2,
    // blended by 0.5.
    blend = std::modf(position, &whole);
    // This must come before the clamp, which would pass a NaN on to the integer conversion, where
    // the result is undefined. A NaN time reads frame 0.
    if (std::isnan(position))
        whole = blend = 0;
    const float last = static_cast<float>(frames - 1);
    // Clamping as float keeps huge positions out of the integer conversion. Past the end both
    // indices become the last frame, so blend has no effect.
    const int64_t i = static_cast<int64_t>(std::clamp(whole, 0.0f, last));
    const int64_t j = static_cast<int64_t>(std::clamp(whole + 1, 0.0f, last));
    left = samples + i * clip.m_CurveCount;
    right = samples + j * clip.m_CurveCount;
}

void SampleClip(const DenseClip& clip, float time, float* output)
{
    const float* left;
    const float* right;
    float blend;
    PrepareBlendValues(clip, time, left, right, blend);
    for (uint32_t c = 0; c < clip.m_CurveCount; ++c)
        output[c] = left ? left[c] + blend * (right[c] - left[c]) : 0.0f;
}

float SampleClipAtIndex(const DenseClip& clip, uint32_t index, float time)
{
    const float* left;
    const float* right;
    float blend;
    PrepareBlendValues(clip, time, left, right, blend);
    if (left == nullptr || index >= clip.m_CurveCount)
        return 0;
    return left[index] + blend * (right[index] - left[index]);
}

// ---- Constant part ----

void SampleClip(const ConstantClip& clip, uint32_t count, float* output)
{
    const float* data = clip.data.Get();
    // Exactly count floats are written: with count 5 and 3 stored constants, the last two become
    // 0.
    const uint32_t stored = data ? std::min(count, clip.curveCount) : 0;
    if (stored)
        std::memcpy(output, data, stored * sizeof(float));
    std::fill(output + stored, output + count, 0.0f);
}

float SampleClipAtIndex(const ConstantClip& clip, uint32_t index)
{
    const float* data = clip.data.Get();
    return data && index < clip.curveCount ? data[index] : 0.0f;
}

// ---- Whole clip ----

void EvaluateClip(const Clip& clip, const ClipInput& input, ClipMemory& memory, ClipOutput& output)
{
    // Values lie in the order streamed, dense, constant, and d advances past each part. The buffer
    // needs room for the streamed and dense curves plus m_ConstantValueCount floats.
    float* d = output.m_CurveValues;
    if (clip.m_StreamedClip.curveCount != 0)
    {
        SampleClip(clip.m_StreamedClip, memory.m_StreamedClipMemory, input.m_Time, d);
        d += clip.m_StreamedClip.curveCount;
    }
    if (clip.m_DenseClip.m_CurveCount != 0)
    {
        SampleClip(clip.m_DenseClip, input.m_Time, d);
        d += clip.m_DenseClip.m_CurveCount;
    }
    if (memory.m_ConstantValueCount != 0)
        SampleClip(clip.m_ConstantClip, memory.m_ConstantValueCount, d);
}

float EvaluateClipAtIndex(const Clip& clip, const ClipInput& input, ClipMemory& memory, uint32_t index)
{
    if (index < clip.m_StreamedClip.curveCount)
        return SampleClipAtIndex(clip.m_StreamedClip, memory.m_StreamedClipMemory, index, input.m_Time);
    // The index is rebased part by part, in the order EvaluateClip writes. With 6 streamed and 3
    // dense curves, index 7 is dense curve 1 and index 9 is constant 0. The checks above each
    // subtraction keep it from wrapping.
    index -= clip.m_StreamedClip.curveCount;
    if (index < clip.m_DenseClip.m_CurveCount)
        return SampleClipAtIndex(clip.m_DenseClip, index, input.m_Time);
    return SampleClipAtIndex(clip.m_ConstantClip, index - clip.m_DenseClip.m_CurveCount);
}

uint32_t GetClipCurveCount(const ClipMuscleConstant& constant)
{
    const Clip* clip = constant.m_Clip.Get();
    return clip ? clip->GetCurveCount() : 0;
}
} // namespace animation
} // namespace kinemor
