// The blob writer: structure layout per target, offset pointers, null pointers and byte swapping.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Serialize/BlobWrite.h"

namespace
{
// Writes small structures through a blob writer and compares the raw bytes with layouts worked out
// by hand. The structures hold a test pointer type whose transfer emits an offset, then the
// pointee, then offers the pointee for sharing. Most tests go through one helper that returns the
// finished blob as plain bytes, from which values are picked by position. The sharing and copy
// record tests drive a writer directly, because they need its flags, its cached addresses or its
// records.
typedef std::vector<uint8_t> Bytes;

// A relative pointer as run-time blob structures hold it; pointees are aligned to 8.
template<class T>
struct TestOffsetPtr
{
    static constexpr size_t kAlignment = 8;
    T* target = nullptr;

    static const char* GetTypeString() { return "OffsetPtr"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The order of the three steps matters. TransferPtr fills the record before the pointee is
        // written, so it holds the blob's size without it; ReduceCopy comes last, when the
        // pointee's bytes are there to compare. A null pointer skips only the middle step.
        BlobWrite::ReduceCopyData copy;
        transfer.TransferPtr(target != nullptr, &copy, kAlignment);
        if (target)
            transfer.Transfer(*target, "data");
        transfer.ReduceCopy(copy, kAlignment);
    }
};

struct Holder
{
    TestOffsetPtr<UInt32> ptr;
    DECLARE_SERIALIZE(Holder)
};
template<class TransferFunction>
void Holder::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(ptr, "ptr");
}

// Small fields on both sides of the pointer force padding before it and before the pointee.
struct Mixed
{
    UInt8 flag = 0xAA;
    TestOffsetPtr<float> ptr;
    SInt16 tail = 0x1234;
    DECLARE_SERIALIZE(Mixed)
};
template<class TransferFunction>
void Mixed::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(flag, "flag");
    transfer.Transfer(ptr, "ptr");
    transfer.Transfer(tail, "tail");
}

struct Node
{
    SInt32 value = 0;
    TestOffsetPtr<Node> next;
    DECLARE_SERIALIZE(Node)
};
// The value before the pointer gives the writer earlier bytes that a pointee can match.
struct ValueAndPtr
{
    UInt32 value = 0;
    TestOffsetPtr<UInt32> ptr;
    DECLARE_SERIALIZE(ValueAndPtr)
};
template<class TransferFunction>
void ValueAndPtr::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(value, "value");
    transfer.Transfer(ptr, "ptr");
}

template<class TransferFunction>
void Node::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(value, "value");
    transfer.Transfer(next, "next");
}

template<class T>
Bytes WriteBlob(T& root, BuildTargetPlatform target, uint32_t flags = 0)
{
    BlobWrite::container_type blob;
    BlobWrite writer(blob, flags, target);
    writer.Transfer(root, "root");
    // The writer's own buffer must start on a 16-byte boundary; the copy returned below carries no
    // such promise.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(blob.data()) % 16);
    return Bytes(blob.begin(), blob.end());
}

template<class V>
V At(const Bytes& blob, size_t offset)
{
    V value;
    // Copying bytes avoids any need for the position to be aligned for V.
    std::memcpy(&value, blob.data() + offset, sizeof(V));
    return value;
}

TEST(BlobWrite, TargetsWith64BitOffsets)
{
    for (int target : {-2, 19, 22, 24, 25})
        EXPECT_TRUE(IsBuildTarget64BitBlob(target)) << target;
    // The rejected values include neighbours of accepted ones, such as 20 and 23, so a plain range
    // check from 19 to 25 would fail.
    for (int target : {-3, -1, 0, 9, 20, 23, 26, 27, 40})
        EXPECT_FALSE(IsBuildTarget64BitBlob(target)) << target;
}

TEST(BlobWrite, OffsetPointersPointFromTheirOwnLocationToTheAlignedPointee)
{
    UInt32 value = 0xCAFEF00D;
    Holder holder;
    holder.ptr.target = &value;

    // Running player: an 8-byte offset and an 8-byte slot, then the value at 16.
    const Bytes player = WriteBlob(holder, kBuildNoTargetPlatform);
    ASSERT_EQ(20u, player.size());
    EXPECT_EQ(16, At<int64_t>(player, 0));
    EXPECT_EQ(0, At<int64_t>(player, 8));
    EXPECT_EQ(value, At<UInt32>(player, 16));

    // A 32-bit target: a 4-byte offset and no slot; the value at 4 rounded up to 8.
    const Bytes narrow = WriteBlob(holder, 9);
    ASSERT_EQ(12u, narrow.size());
    EXPECT_EQ(8, At<int32_t>(narrow, 0));
    EXPECT_EQ(value, At<UInt32>(narrow, 8));

    // A null pointer is 0 and nothing follows.
    Holder empty;
    const Bytes none = WriteBlob(empty, kBuildNoTargetPlatform);
    EXPECT_EQ(Bytes(16, 0), none);
}

TEST(BlobWrite, FieldsAreAlignedInsideTheirStructure)
{
    float pointee = 2.5f;
    Mixed mixed;
    mixed.ptr.target = &pointee;
    struct Case
    {
        BuildTargetPlatform target;
        size_t ptrAt, tailAt, valueAt, size;
    };
    // With 64-bit offsets the pointer takes 8 to 24, the tail 24 to 26, and the float goes to 32,
    // making the offset 32 - 8 = 24. On target 9 the pointer takes 4 to 8, the tail 8 to 10, and
    // the float goes to 16, making it 12.
    for (const Case& c : {Case{kBuildNoTargetPlatform, 8, 24, 32, 36}, Case{9, 4, 8, 16, 20}})
    {
        const Bytes blob = WriteBlob(mixed, c.target);
        ASSERT_EQ(c.size, blob.size()) << c.target;
        EXPECT_EQ(0xAA, blob[0]);
        // The narrow offset is read as 4 bytes; reading 8 from position 4 would take in the tail
        // as well.
        const int64_t offset = c.target == 9 ? At<int32_t>(blob, c.ptrAt) : At<int64_t>(blob, c.ptrAt);
        EXPECT_EQ(static_cast<int64_t>(c.valueAt - c.ptrAt), offset) << c.target;
        EXPECT_EQ(0x1234, At<SInt16>(blob, c.tailAt)) << c.target;
        EXPECT_EQ(2.5f, At<float>(blob, c.valueAt)) << c.target;
    }
}

TEST(BlobWrite, PointeesOfPointeesFollowInOrder)
{
    Node second;
    second.value = 2;
    Node first;
    first.value = 1;
    first.next.target = &second;
    // Each node takes 24 bytes: value at 0, offset at 8, slot at 16. The second starts at 24, so
    // the first offset is 24 - 8 = 16, and the second node's null offset lies at 24 + 8 = 32.
    const Bytes blob = WriteBlob(first, kBuildNoTargetPlatform);
    ASSERT_EQ(48u, blob.size());
    EXPECT_EQ(1, At<SInt32>(blob, 0));
    EXPECT_EQ(16, At<int64_t>(blob, 8));
    EXPECT_EQ(2, At<SInt32>(blob, 24));
    EXPECT_EQ(0, At<int64_t>(blob, 32));
}

TEST(BlobWrite, SwappedByteOrderReversesValuesAndOffsets)
{
    UInt32 value = 0x01020304;
    Holder holder;
    holder.ptr.target = &value;
    const Bytes blob = WriteBlob(holder, kBuildNoTargetPlatform, kSwapByteOrder);
    ASSERT_EQ(20u, blob.size());
    const Bytes offset(blob.begin(), blob.begin() + 8);
    // The offset is still 16, but its lowest byte now comes last.
    EXPECT_EQ((Bytes{0, 0, 0, 0, 0, 0, 0, 16}), offset);
    EXPECT_EQ((Bytes{1, 2, 3, 4}), Bytes(blob.begin() + 16, blob.end()));
}

// With copies shared, a pointee equal to bytes already in the blob is dropped and the pointer aims at the
// earlier bytes; its cached address (an in-process blob keeps one) follows it there.
TEST(BlobWrite, ASharedCopyMovesTheOffsetAndTheCachedAddressToTheEarlierBytes)
{
    UInt32 same = 7;
    ValueAndPtr root;
    // Equal to the pointee, so the four bytes at 0 can stand in for it. The pointer at 8 then
    // holds 0 - 8 = -8.
    root.value = 7;
    root.ptr.target = &same;
    BlobWrite::container_type blob;
    BlobWrite writer(blob, kBlobReduceCopy, kBuildNoTargetPlatform);
    writer.Transfer(root, "root");
    ASSERT_EQ(24u, blob.size()); // value, padding, offset, cached address; no copy of the 7
    const Bytes bytes(blob.begin(), blob.end());
    EXPECT_EQ(-8, At<int64_t>(bytes, 8));
    std::vector<uint8_t> loaded(bytes);
    // Cached addresses are absolute, so they are written for the buffer that will be used, here
    // the start of loaded.
    writer.WriteCachedPointers(loaded.data());
    EXPECT_EQ(loaded.data(), At<uint8_t*>(Bytes(loaded.begin(), loaded.end()), 16));

    // Without sharing the pointee keeps its own copy.
    BlobWrite::container_type plain;
    BlobWrite separate(plain, 0, kBuildNoTargetPlatform);
    separate.Transfer(root, "root");
    ASSERT_EQ(28u, plain.size());
    // The copy lies at 24, after the root, and 24 - 8 = 16.
    EXPECT_EQ(16, At<int64_t>(Bytes(plain.begin(), plain.end()), 8));
}

TEST(BlobWrite, CopyRecordsNameThePointerAndItsTarget)
{
    BlobWrite::container_type blob;
    BlobWrite writer(blob, 0, 9);
    SInt32 root = 0;
    // Opens an 8-byte structure by hand, room for two 4-byte pointers on this target, since
    // TransferPtr is called here without a surrounding Transfer. The Pop below closes it.
    writer.Push(8, &root, 4);
    BlobWrite::ReduceCopyData withTarget;
    writer.TransferPtr(true, &withTarget, 16);
    EXPECT_EQ(0u, withTarget.ptrPosition);
    // The blob ends at 8, and alignment to 16 moves the pointee to 16.
    EXPECT_EQ(16u, withTarget.targetDataPosition);
    EXPECT_EQ(8u, withTarget.blobSize);
    SInt32 pointee = 5;
    writer.Transfer(pointee, "data");
    BlobWrite::ReduceCopyData none;
    // A value set beforehand shows that a null pointer overwrites the record and does not just
    // leave it alone.
    none.ptrPosition = 1;
    writer.TransferPtr(false, &none, 16);
    EXPECT_EQ(0xFFFFFu, none.ptrPosition);
    EXPECT_EQ(0xFFFFFu, none.targetDataPosition);
    EXPECT_EQ(0xFFFFFu, none.blobSize);
    writer.Pop();
    EXPECT_EQ(20u, blob.size());
    EXPECT_EQ(16, At<int32_t>(Bytes(blob.begin(), blob.end()), 0));
}
}  // namespace
