// Clips from damaged data load empty with a logged error: never a crash, never a huge allocation. The
// byte positions follow the stored layout of a clip named "Empty" (12 bytes of name).
#include <gtest/gtest.h>

#include <cstring>

#include "Tests/Runtime/Animation/AnimationClipFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using namespace kinemor::animation;

// Writes a valid clip to bytes, overwrites a count, index or bit size at a known position, and
// reads the bytes back. Two builders supply the bytes, one with a muscle clip and one with a
// compressed rotation curve. The positions below hold only for exactly those clips, so a change to
// a builder, the name or the stored layout means changing them too; the layout test checks several
// of them first.
constexpr size_t kMuscleSizeAt = 76;
constexpr size_t kMuscleAt = 80;
// Works out as 80 + 816 + 240 + 16 = 1152, and the positions below build on it.
constexpr size_t kClipAt = kMuscleAt + 816 + 240 + 16;
constexpr size_t kStreamedCountAt = kClipAt;
constexpr size_t kFirstKeyCountAt = kClipAt + 8;
constexpr size_t kFirstKeyCurveAt = kClipAt + 12;
// Skips the streamed word count, its 19 words of 4 bytes and one more 4-byte field: 1152 + 4 + 76
// + 4 = 1236.
constexpr size_t kDenseFrameCountAt = kClipAt + 4 + 19 * 4 + 4;
constexpr size_t kIndexCountAt = kClipAt + 296 + 24;  // the clip, then six floats
// In a compressed clip of one unnamed curve of two keys: the time vector's count and its bit size.
constexpr size_t kTimesCountAt = 32;
constexpr size_t kTimesBitSizeAt = 44;

class AnimationClipDamageTest : public AnimationClipFixture
{
protected:
    // The scratch allocator lives until the bytes have been written, so the source clip is intact
    // throughout the write.
    Bytes MuscleClipBytes()
    {
        AnimationClip* clip = NewClip("Empty");
        kinemor::memory::ChainedAllocator scratch(4096);
        clip->SetMuscleClip(MakeTestMuscleClip(scratch));
        return WriteToBytes(*clip);
    }

    Bytes CompressedClipBytes()
    {
        AnimationClip* clip = NewClip("Empty");
        clip->SetCompressed(true);
        AnimationClip::QuaternionCurve curve;
        curve.curve.AddKey(KeyframeTpl<Quaternionf>(0, Quaternionf(0, 0, 0, 1)));
        curve.curve.AddKey(KeyframeTpl<Quaternionf>(0.5f, Quaternionf(0, 0, 0, 1)));
        clip->GetRotationCurves().push_back(curve);
        return WriteToBytes(*clip);
    }
};

// The assertion leaves just this helper when the position is out of range; the calling test
// carries on with unchanged bytes. Copying with memcpy also works at unaligned positions.
void Poke(Bytes& bytes, size_t at, uint32_t value)
{
    ASSERT_LE(at + 4, bytes.size());
    std::memcpy(&bytes[at], &value, 4);
}
} // namespace

// If the stored layout shifts, this test points at the positions, which the damage cases alone
// would not make plain.
TEST_F(AnimationClipDamageTest, LayoutPositionsHoldWhatTheTableExpects)
{
    const Bytes bytes = MuscleClipBytes();
    uint32_t value = 0;
    std::memcpy(&value, &bytes[kStreamedCountAt], 4);
    EXPECT_EQ(19u, value);
    std::memcpy(&value, &bytes[kDenseFrameCountAt], 4);
    EXPECT_EQ(2u, value);
    std::memcpy(&value, &bytes[kIndexCountAt], 4);
    EXPECT_EQ(134u, value);
    const Bytes packed = CompressedClipBytes();
    std::memcpy(&value, &packed[kTimesCountAt], 4);
    EXPECT_EQ(2u, value);
    EXPECT_EQ(6, packed[kTimesBitSizeAt]);  // 50 hundredths take 6 bits
}

TEST_F(AnimationClipDamageTest, DamagedClipsLoadEmptyWithAnError)
{
    struct Case
    {
        const char* name;
        bool compressed;
        std::function<void(Bytes&)> damage;
    };
    // One change per row to otherwise valid bytes. For instance, a dense frame count of 3 in place
    // of 2 no longer agrees with the number of stored samples. The changes come after the name, so
    // the message can still say 'Empty'.
    const Case cases[] = {
        {"muscle size beyond the data", false, [](Bytes& b) { Poke(b, kMuscleSizeAt, 0x7FFFFFFF); }},
        {"streamed word count beyond the data", false, [](Bytes& b) { Poke(b, kStreamedCountAt, 0x40000000); }},
        {"pose array count beyond the data", false, [](Bytes& b) { Poke(b, kMuscleAt + 48 + 32, 0x10000000); }},
        {"streamed key of a missing curve", false, [](Bytes& b) { Poke(b, kFirstKeyCurveAt, 2); }},
        {"streamed key count past the data", false, [](Bytes& b) { Poke(b, kFirstKeyCountAt, 4); }},
        {"dense samples not frames times curves", false, [](Bytes& b) { Poke(b, kDenseFrameCountAt, 3); }},
        {"humanoid slot of a missing curve", false, [](Bytes& b) { Poke(b, kIndexCountAt + 4, 9); }},
        {"data ends early", false, [](Bytes& b) { b.resize(b.size() - 6); }},
        {"packed times of 40 bits", true, [](Bytes& b) { b[kTimesBitSizeAt] = 40; }},
        {"packed times without their bytes", true, [](Bytes& b) { Poke(b, kTimesCountAt, 100); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bytes bytes = c.compressed ? CompressedClipBytes() : MuscleClipBytes();
        c.damage(bytes);
        LogCapture cap;
        AnimationClip* clip = ReadClip(bytes);
        EXPECT_TRUE(cap.Contains("Animation clip 'Empty' is corrupted")) << cap.All();
        EXPECT_EQ(nullptr, clip->GetMuscleClip());
        EXPECT_EQ(0u, clip->GetMuscleClipSize());
        EXPECT_TRUE(clip->GetRotationCurves().empty());
        // Memory taken before the damage was noticed must be given back as well.
        EXPECT_EQ(0, clip->GetMuscleAllocator().GetBlockCount());
    }
}

TEST_F(AnimationClipDamageTest, FixedArraySurplusIsSkippedInStep)
{
    const Bytes original = MuscleClipBytes();
    Bytes bytes = original;
    // The count rises from 134 to 136, and the 8 bytes inserted after the last regular entry are
    // the two extra ones. The reader has to step over them, or the fields that follow would be
    // read 8 bytes too early.
    Poke(bytes, kIndexCountAt, 136);
    const size_t end = kIndexCountAt + 4 + 134 * 4;
    const uint8_t surplus[8] = {9, 0, 0, 0, 9, 0, 0, 0};
    bytes.insert(bytes.begin() + static_cast<long>(end), surplus, surplus + 8);
    LogCapture cap;
    AnimationClip* clip = ReadClip(bytes);
    EXPECT_EQ(0u, cap.Count()) << cap.All();
    ASSERT_NE(nullptr, clip->GetRuntimeAsset());
    // The last regular entry keeps its value 2; the surplus entries hold 9. Writing the clip again
    // then gives the original bytes, with 134 entries.
    EXPECT_EQ(2, clip->GetRuntimeAsset()->m_IndexArray[133]);
    EXPECT_EQ(original, WriteToBytes(*clip));
}
