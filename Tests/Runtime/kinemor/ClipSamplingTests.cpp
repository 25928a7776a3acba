// Clip sampling: the streamed seek cache, dense interpolation and extrapolation, constants, curve
// numbering, and damaged clips that must never be read outside their data.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/kinemor/animation/ClipSampling.h"
#include "Tests/Runtime/kinemor/ClipFixture.h"

using namespace kinemor::animation;
using cliptest::Key;
using cliptest::TestClip;

namespace
{
// Curve c's latest key at time k: value = ((c0 x + c1) x + c2) x + c3 with x = t − k.
float Cubic(const Key& key, float keyTime, float t)
{
    const float x = t - keyTime;
    return ((key.c0 * x + key.c1) * x + key.c2) * x + key.c3;
}

struct ClipSampling : ::testing::Test
{
    void TearDown() override
    {
        for (ClipMemory* memory : memories)
            DestroyClipMemory(memory, alloc);
        for (ClipOutput* output : outputs)
            DestroyClipOutput(output, alloc);
    }
    ClipMemory* Memory(const TestClip& clip)
    {
        memories.push_back(CreateClipMemory(&clip.clip, int32_t(clip.clip.GetCurveCount()), alloc));
        return memories.back();
    }
    float* Evaluate(const TestClip& clip, ClipMemory* memory, float time)
    {
        outputs.push_back(CreateClipOutput(clip.clip.GetCurveCount() + 1, alloc));
        float* values = outputs.back()->m_CurveValues;
        for (uint32_t i = 0; i <= clip.clip.GetCurveCount(); ++i)
            values[i] = -777;  // one sentinel past the last curve
        ClipInput input;
        input.m_Time = time;
        EvaluateClip(clip.clip, input, *memory, *outputs.back());
        return values;
    }

    KinemorAllocator alloc{kMemAnimation};
    std::vector<ClipMemory*> memories;
    std::vector<ClipOutput*> outputs;
};

// Two streamed curves keyed at 0, curve 1 again at 0.5 and curve 0 at 1.
const Key kKeys0[] = {{0, 0, 0, 1, 0}, {1, 1, 0, 0, 2}};
const Key kKey05 = {1, 0, 2, 0, -1};
const Key kKey1 = {0, 0, 0, -1, 5};

void BuildStreamed(TestClip& clip)
{
    clip.AddFrame(0, {kKeys0[0], kKeys0[1]});
    clip.AddFrame(0.5f, {kKey05});
    clip.AddFrame(1, {kKey1});
    clip.Close();
}
} // namespace

TEST_F(ClipSampling, StreamedSeekCacheMovesForwardAndReplaysBackward)
{
    TestClip clip;
    BuildStreamed(clip);
    clip.Bind(2, 0);
    ClipMemory* memory = Memory(clip);
    StreamedClipMemory& seek = memory->m_StreamedClipMemory;
    EXPECT_EQ(-std::numeric_limits<float>::infinity(), seek.m_SeekTime);
    EXPECT_EQ(0u, seek.m_NextFrameOffset);

    float* at07 = Evaluate(clip, memory, 0.7f);
    EXPECT_FLOAT_EQ(Cubic(kKeys0[0], 0, 0.7f), at07[0]);
    EXPECT_FLOAT_EQ(Cubic(kKey05, 0.5f, 0.7f), at07[1]);
    EXPECT_EQ(-777.0f, at07[2]);
    const uint32_t offset = seek.m_NextFrameOffset;
    EXPECT_EQ(4u * (2 + 10 + 2 + 5), offset);  // the frame at 1 is next
    float* again = Evaluate(clip, memory, 0.7f);
    EXPECT_EQ(offset, seek.m_NextFrameOffset);
    EXPECT_EQ(0.7f, seek.m_SeekTime);
    EXPECT_EQ(at07[1], again[1]);

    // A key at exactly the sampled time is applied.
    float* at1 = Evaluate(clip, memory, 1.0f);
    EXPECT_FLOAT_EQ(5.0f, at1[0]);

    // 0.9 then 0.1 equals a fresh memory at 0.1.
    Evaluate(clip, memory, 0.9f);
    float* back = Evaluate(clip, memory, 0.1f);
    float* fresh = Evaluate(clip, Memory(clip), 0.1f);
    EXPECT_EQ(fresh[0], back[0]);
    EXPECT_EQ(fresh[1], back[1]);
    EXPECT_FLOAT_EQ(Cubic(kKeys0[1], 0, 0.1f), back[1]);

    ClipInput input;
    input.m_Time = 0.6f;
    EXPECT_FLOAT_EQ(Cubic(kKey05, 0.5f, 0.6f), EvaluateClipAtIndex(clip.clip, input, *memory, 1));
    EXPECT_EQ(0.6f, seek.m_SeekTime);  // a single-curve lookup moves the seek state too
}

TEST_F(ClipSampling, DenseFramesInterpolateClampAndExtrapolate)
{
    TestClip clip;
    // Three frames of two curves at 10 frames per second from 2 s.
    clip.dense = {1, 10, 3, 20, 4, 50};
    clip.Bind(0, 2, 3, 10, 2);
    ClipMemory* memory = Memory(clip);
    struct Case
    {
        float time, curve0, curve1;
    } cases[] = {
        {2.0f, 1, 10},     {2.1f, 3, 20},   {2.2f, 4, 50},   {2.15f, 3.5f, 35},
        {2.5f, 4, 50},     {9.0f, 4, 50},   // past the end: the last frame
        {1.95f, 0, 5},     // half a frame early: first − 0.5 · (second − first)
        {1.9f, 1, 10},     {-5.0f, 1, 10},  // a frame or more early: the first frame
    };
    for (const Case& c : cases)
    {
        float* values = Evaluate(clip, memory, c.time);
        EXPECT_NEAR(c.curve0, values[0], 1e-4f) << c.time;
        EXPECT_NEAR(c.curve1, values[1], 1e-4f) << c.time;
        EXPECT_EQ(-777.0f, values[2]);
    }
}

TEST_F(ClipSampling, ConstantsNumberingAndCounts)
{
    TestClip constantsOnly;
    constantsOnly.constants = {7, 8, 9};
    constantsOnly.Bind(0, 0);
    float* values = Evaluate(constantsOnly, Memory(constantsOnly), 3.0f);
    EXPECT_EQ(7.0f, values[0]);
    EXPECT_EQ(9.0f, values[2]);
    EXPECT_EQ(-777.0f, values[3]);

    TestClip empty;
    empty.Bind(0, 0);
    EXPECT_EQ(-777.0f, Evaluate(empty, Memory(empty), 1.0f)[0]);

    // 3 streamed, 5 dense, 7 constant curves.
    TestClip all;
    all.AddFrame(0, {{0, 0, 0, 0, 1}, {1, 0, 0, 0, 2}, {2, 0, 0, 0, 3}});
    all.Close();
    all.dense.assign(10, 0.5f);
    all.constants = {10, 11, 12, 13, 14, 15, 16};
    all.Bind(3, 5, 2, 30, 0);
    EXPECT_EQ(15u, GetClipCurveCount(all.muscle));
    ClipMemory* memory = Memory(all);
    ClipInput input;
    input.m_Time = 0.01f;
    EXPECT_EQ(12.0f, EvaluateClipAtIndex(all.clip, input, *memory, 3 + 5 + 2));
    EXPECT_EQ(3.0f, EvaluateClipAtIndex(all.clip, input, *memory, 2));
    EXPECT_EQ(0.5f, EvaluateClipAtIndex(all.clip, input, *memory, 7));
    EXPECT_EQ(0.0f, EvaluateClipAtIndex(all.clip, input, *memory, 15));
    float* allValues = Evaluate(all, memory, 0.01f);
    EXPECT_EQ(1.0f, allValues[0]);
    EXPECT_EQ(0.5f, allValues[3]);
    EXPECT_EQ(16.0f, allValues[14]);
    EXPECT_EQ(-777.0f, allValues[15]);

    // A memory asked for fewer values copies fewer constants.
    ClipMemory* partial = CreateClipMemory(&all.clip, 3 + 5 + 2, alloc);
    memories.push_back(partial);
    EXPECT_EQ(2u, partial->m_ConstantValueCount);
    EXPECT_EQ(0u, memories.emplace_back(CreateClipMemory(&all.clip, 1, alloc))->m_ConstantValueCount);
    EXPECT_EQ(7u, memories.emplace_back(CreateClipMemory(&all.clip, 99, alloc))->m_ConstantValueCount);
}

// Stored clips are outside data: damaged ones are read only inside what they hold.
TEST_F(ClipSampling, DamagedClipsReadNothingOutsideTheirData)
{
    // The stream ends inside its second frame: the reader keeps what the first frame gave.
    TestClip truncated;
    truncated.AddFrame(0, {{0, 0, 0, 0, 4}, {1, 0, 0, 0, 6}});
    truncated.AddFrame(0.5f, {{0, 0, 0, 0, 8}, {1, 0, 0, 0, 9}});
    truncated.words.resize(truncated.words.size() - 3);  // the second frame loses most of its last key
    truncated.Bind(2, 0);
    ClipMemory* memory = Memory(truncated);
    float* values = Evaluate(truncated, memory, 0.7f);
    EXPECT_EQ(8.0f, values[0]);  // the complete key of the cut frame
    EXPECT_EQ(6.0f, values[1]);
    EXPECT_EQ(6.0f, Evaluate(truncated, memory, 50.0f)[1]);

    // Streams cut after a frame's time, or to nothing; a negative key count.
    for (size_t keep : {size_t(1), size_t(0)})
    {
        TestClip cut;
        cut.AddFrame(0, {{0, 0, 0, 0, 4}});
        cut.words.resize(keep);
        cut.Bind(1, 0);
        EXPECT_EQ(0.0f, Evaluate(cut, Memory(cut), 1.0f)[0]);
    }
    TestClip negative;
    negative.AddFrame(0, {{0, 0, 0, 0, 4}});
    negative.words[1] = 0x80000000u;
    negative.Bind(1, 0);
    EXPECT_EQ(0.0f, Evaluate(negative, Memory(negative), 1.0f)[0]);

    // Keys naming curves at or past curveCount are passed over.
    TestClip wrongCurve;
    wrongCurve.AddFrame(0, {{1, 0, 0, 0, 4}, {0xFFFFFFFFu, 0, 0, 0, 5}, {0, 0, 0, 0, 3}});
    wrongCurve.Close();
    wrongCurve.Bind(1, 0);
    float* one = Evaluate(wrongCurve, Memory(wrongCurve), 1.0f);
    EXPECT_EQ(3.0f, one[0]);
    EXPECT_EQ(-777.0f, one[1]);

    // Dense curves without frames, or with fewer samples than frames promise.
    TestClip noFrames;
    noFrames.Bind(0, 3, 0, 30, 0);
    float* zeros = Evaluate(noFrames, Memory(noFrames), 0.5f);
    EXPECT_EQ(0.0f, zeros[0]);
    EXPECT_EQ(0.0f, zeros[2]);
    EXPECT_EQ(-777.0f, zeros[3]);
    TestClip shortSamples;
    shortSamples.dense = {1, 2, 3, 4};
    shortSamples.Bind(0, 2, 5, 1, 0);
    EXPECT_EQ(3.0f, Evaluate(shortSamples, Memory(shortSamples), 4.0f)[0]);  // last stored frame
    EXPECT_EQ(4.0f, Evaluate(shortSamples, Memory(shortSamples), std::numeric_limits<float>::infinity())[1]);
}
