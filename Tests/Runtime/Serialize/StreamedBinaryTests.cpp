// The binary read and write passes: stored layouts, round trips, references, corrupt counts and
// resource-image arrays.
#include <gtest/gtest.h>

#include <cstring>

#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Runtime/Serialize/SerializeTestTypes.h"
#include "Tests/Support/LogCapture.h"

namespace
{
typedef std::vector<uint8_t> Bytes;

// The bools take one byte each, so without the Align call in Transfer the int would start at
// offset 2. The layout table and the bool-byte test at the end both spell out this type's eight
// bytes, so a change to its fields or their order breaks both.
struct TwoBoolsAndInt
{
    bool a = true, b = false;
    // The four bytes all differ, so byte order is visible in the output: stored little-endian they
    // read 4, 3, 2, 1.
    SInt32 c = 0x01020304;
    DECLARE_SERIALIZE(TwoBoolsAndInt)
};
template<class TransferFunction>
void TwoBoolsAndInt::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(a, "a");
    transfer.Transfer(b, "b");
    // Two bytes are written so far; Align adds two zero bytes and c starts at offset 4.
    transfer.Align();
    transfer.Transfer(c, "c");
}

struct ShortRunThenFloat
{
    // In little-endian two's complement -2 is FE FF, which shows the sign and the byte order at
    // once.
    SInt16 s = -2;
    UInt8 u = 7;
    float f = 1.0f;
    DECLARE_SERIALIZE(ShortRunThenFloat)
};
template<class TransferFunction>
void ShortRunThenFloat::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(s, "s");
    transfer.Transfer(u, "u");
    // Two bytes of s and one of u end at offset 3, so a single zero byte is added before the
    // float. 1.0f is then stored as 00 00 80 3F.
    transfer.Align();
    transfer.Transfer(f, "f");
}

struct BytesThenInt
{
    // A four-byte count and three elements end at offset 7, so the Align in Transfer adds one byte
    // and the int starts at offset 8.
    std::vector<UInt8> bytes{1, 2, 3};
    SInt32 after = 9;
    DECLARE_SERIALIZE(BytesThenInt)
};
template<class TransferFunction>
void BytesThenInt::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(bytes, "bytes");
    transfer.Align();
    transfer.Transfer(after, "after");
}

struct EmptyTypeless
{
    DECLARE_SERIALIZE(EmptyTypeless)
};
template<class TransferFunction>
void EmptyTypeless::Transfer(TransferFunction& transfer)
{
    unsigned size = 0;
    transfer.TransferTypeless(&size, "data");
    // With a size of zero there is nothing to copy, so a null data pointer is acceptable and the
    // stored form is just the four-byte size.
    transfer.TransferTypelessData(size, nullptr);
}

// Taking the value by copy turns a temporary, such as the ones in the layout table, into a named
// object that WriteToBytes can be given.
template<class T>
Bytes Written(T value)
{
    return WriteToBytes(value);
}

TEST(StreamedBinaryLayout, EachFieldTakesItsWidthAndOnlyStringsAndExplicitAlignPad)
{
    struct Case
    {
        const char* what;
        Bytes actual;
        Bytes expected;
    };
    // Strings are a four-byte length, the characters, then zeros up to a multiple of four: "hello"
    // is 4 + 5 = 9 bytes, padded to 12. In the string vector "a" fills offsets 4 to 11 and "bc" 12
    // to 19. The map is listed with 7 first but std::map walks it as 2, 7, and the second key
    // starts at offset 9 because map entries get no padding.
    const Case cases[] = {
        {"string of 5", Written(std::string("hello")), {5, 0, 0, 0, 'h', 'e', 'l', 'l', 'o', 0, 0, 0}},
        {"empty string", Written(std::string()), {0, 0, 0, 0}},
        {"string of 4 needs no padding", Written(std::string("abcd")), {4, 0, 0, 0, 'a', 'b', 'c', 'd'}},
        {"bool, bool, Align, int", Written(TwoBoolsAndInt()), {1, 0, 0, 0, 4, 3, 2, 1}},
        {"SInt16, UInt8, Align, float", Written(ShortRunThenFloat()), {0xFE, 0xFF, 7, 0, 0, 0, 0x80, 0x3F}},
        {"byte array, Align, int", Written(BytesThenInt()), {3, 0, 0, 0, 1, 2, 3, 0, 9, 0, 0, 0}},
        {"each string element aligns", Written(std::vector<std::string>{"a", "bc"}),
         {2, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 0, 2, 0, 0, 0, 'b', 'c', 0, 0}},
        {"map in key order", Written(std::map<SInt32, UInt8>{{7, 1}, {2, 5}}), {2, 0, 0, 0, 2, 0, 0, 0, 5, 7, 0, 0, 0, 1}},
        {"no padding between values", Written(std::pair<UInt8, SInt32>(1, 2)), {1, 2, 0, 0, 0}},
        {"empty typeless block", Written(EmptyTypeless()), {0, 0, 0, 0}},
        {"bit field", Written(BitField(0xFFFFFFFFu)), {0xFF, 0xFF, 0xFF, 0xFF}},
        {"packed colour", Written(ColorRGBA32(1, 2, 3, 4)), {1, 2, 3, 4}},
    };
    // EXPECT rather than ASSERT lets the remaining layouts be checked after one mismatch, and the
    // label tells which one failed.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.actual) << c.what;
}

TEST(StreamedBinaryLayout, MatrixIsStoredInRowOrder)
{
    // Each element gets a different value, so any two swapped elements show up.
    Matrix4x4f matrix;
    for (int i = 0; i < 16; ++i)
        matrix.m_Data[i] = static_cast<float>(i);  // column-major: element (r, c) holds r + 4c
    const Bytes bytes = WriteToBytes(matrix);
    // The check is fatal because the memcpy below reads all 64 bytes from this buffer.
    ASSERT_EQ(64u, bytes.size());
    float stored[16];
    std::memcpy(stored, bytes.data(), sizeof(stored));
    // Element (1, 2) sits in memory at 1 + 4 * 2 = 9 and holds 9, but it must be found at stored
    // index 1 * 4 + 2 = 6.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(matrix.Get(row, column), stored[row * 4 + column]) << row << "," << column;

    // The bytes alone do not prove the reader turns row order back into column order; comparing
    // the raw arrays after a read does.
    Matrix4x4f back;
    ReadFromBytes(back, bytes);
    EXPECT_EQ(0, std::memcmp(matrix.m_Data, back.m_Data, sizeof(back.m_Data)));
}

class StreamedBinaryObjectTest : public ObjectModelFixture
{
protected:
    // Several values expose a lost width or sign: 200 does not fit a signed byte, the 64-bit value
    // does not fit 32 bits, and 1.0 / 3.0 changes if it passes through a float. The negative
    // identifiers are only carried as numbers, with no objects behind them. The tests that call
    // this destroy the asset themselves.
    AllFieldsAsset* MakeFilledAsset()
    {
        AllFieldsAsset* asset = NewTestObject<AllFieldsAsset>();
        asset->SetName("Crate texture set");
        asset->m_Enabled = true;
        asset->m_Layer = 200;
        asset->m_Order = -300;
        asset->m_Weight = 0.25f;
        asset->m_Precise = 1.0 / 3.0;
        // The cast has to come before the shift, since shifting a 32-bit int by 40 is undefined.
        asset->m_Big = -(SInt64(1) << 40);
        asset->m_Mask = 0xA5A5A5A5u;
        // The text has 19 characters, so length and characters take 23 bytes and one byte of
        // padding is needed.
        asset->m_Title = "title of odd length";
        asset->m_Values = {1, -2, 3};
        // The second record has an empty label and a null reference, so both empty forms are
        // stored next to a filled record.
        asset->m_Records = {{4, "four", PPtr<Object>::FromInstanceID(-20)}, {5, "", PPtr<Object>()}};
        asset->m_Table = {{"speed", 2.5f}, {"a", -1.0f}};
        asset->m_Tags = {9, 3};
        asset->m_Strong = PPtr<Object>::FromInstanceID(-40);
        asset->m_Weak.SetInstanceID(-50);
        asset->m_Blob = {1, 2, 3, 4, 5};
        asset->m_Position = Vector3f(1, 2, 3);
        // Index 1 is row 1, column 0 in column-major storage. Being off the diagonal, it would
        // land elsewhere if only one of the two passes transposed the matrix.
        asset->m_Matrix.m_Data[1] = 7.0f;
        asset->m_Color = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
        return asset;
    }

    // Comparing fields rather than bytes names the field that differs. It also catches a field
    // that writing and reading both leave out, which a comparison of two byte streams would miss.
    static void ExpectSameFields(const AllFieldsAsset& a, const AllFieldsAsset& b)
    {
        EXPECT_STREQ(a.GetName(), b.GetName());
        EXPECT_EQ(a.m_Enabled, b.m_Enabled);
        EXPECT_EQ(a.m_Layer, b.m_Layer);
        EXPECT_EQ(a.m_Order, b.m_Order);
        // Exact equality is right for the floating-point fields, because a round trip copies their
        // bits and does no arithmetic.
        EXPECT_EQ(a.m_Weight, b.m_Weight);
        EXPECT_EQ(a.m_Precise, b.m_Precise);
        EXPECT_EQ(a.m_Big, b.m_Big);
        EXPECT_EQ(a.m_Mask, b.m_Mask);
        EXPECT_EQ(a.m_Title, b.m_Title);
        EXPECT_EQ(a.m_Values, b.m_Values);
        // The fatal check keeps the loop from indexing past the end of b.m_Records. In a helper
        // like this it returns only from the helper, and the calling test goes on.
        ASSERT_EQ(a.m_Records.size(), b.m_Records.size());
        for (size_t i = 0; i < a.m_Records.size(); ++i)
        {
            EXPECT_EQ(a.m_Records[i].id, b.m_Records[i].id);
            EXPECT_EQ(a.m_Records[i].label, b.m_Records[i].label);
            EXPECT_EQ(a.m_Records[i].target, b.m_Records[i].target);
        }
        EXPECT_EQ(a.m_Table, b.m_Table);
        EXPECT_EQ(a.m_Tags, b.m_Tags);
        EXPECT_EQ(a.m_Strong, b.m_Strong);
        // Compared by identifier, so it makes no difference whether either pointer has been
        // resolved to an object.
        EXPECT_EQ(a.m_Weak.GetInstanceID(), b.m_Weak.GetInstanceID());
        EXPECT_EQ(a.m_Blob, b.m_Blob);
        EXPECT_EQ(a.m_Position, b.m_Position);
        EXPECT_EQ(0, std::memcmp(a.m_Matrix.m_Data, b.m_Matrix.m_Data, sizeof(a.m_Matrix.m_Data)));
        EXPECT_EQ(a.m_Color, b.m_Color);
    }
};

TEST_F(StreamedBinaryObjectTest, EveryKindOfFieldRoundTripsByteExactly)
{
    AllFieldsAsset* source = MakeFilledAsset();
    Bytes first;
    WriteObjectToVector(*source, &first);
    // A memory writer grown block by block ends exactly at the written length.
    EXPECT_EQ(first.size(), first.capacity());
    EXPECT_EQ(0u, first.size() % 4);

    AllFieldsAsset* copy = NewTestObject<AllFieldsAsset>();
    ReadObjectFromVector(copy, first);
    ExpectSameFields(*source, *copy);

    // Writing the copy again compares everything that is stored, including state that
    // ExpectSameFields does not list.
    Bytes second;
    WriteObjectToVector(*copy, &second);
    EXPECT_EQ(first, second);
    DestroySingleObject(copy);
    DestroySingleObject(source);
}

TEST_F(StreamedBinaryObjectTest, ReferencesGoThroughThePersistentManagerOnlyWithFileReferences)
{
    FakePersistentObjects persistent;  // id <-> (file 1, id / 2)
    SetPersistentObjectAccess(&persistent);
    struct Case
    {
        // The same flags are used for the write and the read, because they decide what the two
        // stored words mean. Without flags the first word is the identifier itself and the second
        // is 0; with file references, identifier 40 becomes file 1 and 40 / 2 = 20, and reads back
        // as 40.
        uint32_t flags;
        int instanceID;
        SInt32 storedFirst, storedSecond;
        int readBack;
    };
    const Case cases[] = {
        {0, -40, -40, 0, -40},
        {0, 0, 0, 0, 0},
        {kSerializedFileReferences, 40, 1, 20, 40},
        {kSerializedFileReferences, 0, 0, 0, 0},  // null stays (0, 0)
    };
    for (const Case& c : cases)
    {
        PPtr<Object> reference = PPtr<Object>::FromInstanceID(c.instanceID);
        const Bytes bytes = WriteToBytes(reference, c.flags);
        // Two four-byte words are expected, and the copy into stored relies on that size.
        ASSERT_EQ(8u, bytes.size());
        SInt32 stored[2];
        std::memcpy(stored, bytes.data(), 8);
        EXPECT_EQ(c.storedFirst, stored[0]) << c.instanceID;
        EXPECT_EQ(c.storedSecond, stored[1]) << c.instanceID;
        // The preset identifier makes the null cases meaningful: a read that left the reference
        // untouched would still give 12345.
        PPtr<Object> back = PPtr<Object>::FromInstanceID(12345);
        ReadFromBytes(back, bytes, c.flags);
        EXPECT_EQ(c.readBack, back.GetInstanceID());
    }
    // A read reference is held unresolved until used.
    ImmediatePtr<Object> immediate;
    PPtr<Object> stored = PPtr<Object>::FromInstanceID(-8);
    ReadFromBytes(immediate, WriteToBytes(stored));
    EXPECT_FALSE(immediate.IsResolved());
    EXPECT_EQ(-8, immediate.GetInstanceID());
}

TEST_F(StreamedBinaryObjectTest, ReadingPastTheEndLogsOnceAndZeroFills)
{
    AllFieldsAsset* source = MakeFilledAsset();
    Bytes bytes;
    WriteObjectToVector(*source, &bytes);
    // The asset ends with the 64-byte matrix and the 16-byte colour. Removing 40 bytes takes the
    // whole colour and the last 24 bytes of the matrix, which leaves ten floats past the end.
    bytes.resize(bytes.size() - 40);  // cut inside the matrix

    AllFieldsAsset* target = NewTestObject<AllFieldsAsset>();
    // A non-zero colour beforehand proves that the missing bytes were written as zeros and not
    // just skipped.
    target->m_Color = ColorRGBAf(1, 1, 1, 1);
    LogCapture cap;
    ReadObjectFromVector(target, bytes);
    // Fields stored ahead of the cut must come through intact.
    EXPECT_EQ(source->m_Title, target->m_Title);
    EXPECT_EQ(source->m_Blob, target->m_Blob);
    EXPECT_EQ(source->m_Position, target->m_Position);
    EXPECT_EQ(ColorRGBAf(0, 0, 0, 0), target->m_Color);
    // Position beyond both the array and the range: one message per failed test, only at the first fault.
    EXPECT_EQ(2u, cap.CountContaining("The file 'MemoryStream' is corrupted! Remove it and launch velto again!"));
    EXPECT_TRUE(cap.Contains("[Position out of bounds! "));
    // Ten floats lie past the end, yet the summary appears once, so the number of messages does
    // not grow with the amount of missing data.
    EXPECT_EQ(1u, cap.CountContaining("Error while reading serialized data."));
    DestroySingleObject(target);
    DestroySingleObject(source);
}

TEST(StreamedBinaryRead, CorruptCountsAreRejectedBeforeAnythingIsAllocated)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
    };
    // Counts and lengths that claim far more than the bytes that follow.
    const Case cases[] = {
        {"huge count", {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4}},
        {"negative count", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"count beyond a short tail", {0x00, 0x10, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        // Created anew for each case, so a message from an earlier case cannot satisfy the check
        // below.
        LogCapture cap;
        // The existing element shows that a rejected count clears the old contents instead of
        // leaving them in place.
        std::vector<SInt32> values{42};
        ReadFromBytes(values, c.bytes);
        EXPECT_TRUE(values.empty()) << c.what;
        // Zero capacity means that nothing was reserved for the claimed count and that the old
        // buffer was released too.
        EXPECT_EQ(0u, values.capacity()) << c.what;
        // Checked before the other containers are read, so the message has to come from the vector
        // read.
        EXPECT_TRUE(cap.Contains("is corrupted!")) << c.what;

        std::string text = "kept?";
        ReadFromBytes(text, c.bytes);
        EXPECT_TRUE(text.empty()) << c.what;

        // Strings have no fixed width, so the space needed is not simply count times size, but the
        // count must still be refused.
        std::vector<std::string> strings;
        ReadFromBytes(strings, c.bytes);
        EXPECT_TRUE(strings.empty()) << c.what;

        std::map<SInt32, SInt32> table;
        ReadFromBytes(table, c.bytes);
        EXPECT_TRUE(table.empty()) << c.what;
    }
    // Elements of known width must all fit: three ints do not fit in eight bytes.
    {
        LogCapture cap;
        std::vector<SInt32> values;
        ReadFromBytes(values, Bytes{3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0});
        EXPECT_TRUE(values.empty());
        EXPECT_TRUE(cap.Contains("is corrupted!"));
    }
    // A count that fits is read as usual, with the capacity trimmed to it.
    std::vector<SInt32> values;
    values.reserve(100);
    ReadFromBytes(values, Bytes{2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0});
    EXPECT_EQ((std::vector<SInt32>{1, 2}), values);
    EXPECT_EQ(2u, values.capacity());
}

// An array with an active resource image: stored as {count, offset} into the image.
struct ImageBackedBytes
{
    // Chooses between the two stored forms. It is set before the read and is not itself part of
    // the data.
    bool fromImage = true;
    dynamic_array<UInt8> data;
    StreamingInfo streaming;
    bool hadStreamingInfo = false;
    DECLARE_SERIALIZE(ImageBackedBytes)
};
template<class TransferFunction>
void ImageBackedBytes::Transfer(TransferFunction& transfer)
{
    // For passes that do not read, if constexpr discards the body, so their transfer types need no
    // GetCachedReader or ReadStreamingInfo.
    if constexpr (TransferFunction::IsReading())
    {
        if (fromImage)
            transfer.GetCachedReader().SetActiveResourceImage(kResourceImageStreamed);
        transfer.Transfer(data, "data");
        // The streaming info also depends on an active image, so the image is selected again here
        // instead of counting on the array read to leave it active. With fromImage false,
        // ReadStreamingInfo returns false and consumes nothing.
        if (fromImage)
            transfer.GetCachedReader().SetActiveResourceImage(kResourceImageStreamed);
        hadStreamingInfo = transfer.ReadStreamingInfo(&streaming);
    }
}

TEST(StreamedBinaryRead, ResourceImageArraysViewTheImageWithinItsBounds)
{
    Bytes imageBytes(64);
    for (size_t i = 0; i < imageBytes.size(); ++i)
        imageBytes[i] = static_cast<uint8_t>(i);
    ResourceImage image;
    // The image holds a plain pointer into imageBytes, so that buffer must stay alive and must not
    // be resized while the image or a view into it is in use.
    image.data = imageBytes.data();
    image.size = imageBytes.size();
    image.path = "level0.resS";
    ResourceImageGroup group;
    // The image has to sit in the slot that ImageBackedBytes::Transfer activates.
    group.resourceImages[kResourceImageStreamed] = &image;

    // The reader gets its byte range and then its images before the transfer starts, because the
    // transfer activates an image at once. The value returned by End serves as the count of bytes
    // consumed: 16 for the two pairs, 6 for the inline array.
    auto read = [&](const Bytes& stored, ImageBackedBytes& out) {
        MemoryCacheReader source(stored);
        StreamedBinaryRead transfer(kPlayerDataRead);
        transfer.GetCachedReader().InitRead(source, 0, stored.size());
        transfer.GetCachedReader().InitResourceImages(group);
        transfer.Transfer(out, "value");
        return transfer.GetCachedReader().End();
    };

    // {count 4, offset 10}, then {size 32, offset 16} for the streaming info.
    ImageBackedBytes inImage;
    EXPECT_EQ(16u, read(Bytes{4, 0, 0, 0, 10, 0, 0, 0, 32, 0, 0, 0, 16, 0, 0, 0}, inImage));
    ASSERT_EQ(4u, inImage.data.size());
    // The array does not own its data and points at byte 10 of the image, so the elements were not
    // copied.
    EXPECT_FALSE(inImage.data.owns_data());
    EXPECT_EQ(imageBytes.data() + 10, inImage.data.data());
    EXPECT_TRUE(inImage.hadStreamingInfo);
    EXPECT_EQ(16u, inImage.streaming.offset);
    EXPECT_EQ(32u, inImage.streaming.size);
    // The stored bytes hold only the size and offset; the path is taken from the image.
    EXPECT_EQ("level0.resS", inImage.streaming.path);

    // An offset or count reaching past the image gives an empty array and an error, never a view outside it.
    LogCapture cap;
    ImageBackedBytes outside;
    // Eight bytes from offset 60 would end at 68, past the 64-byte image.
    read(Bytes{8, 0, 0, 0, 60, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, outside);
    EXPECT_TRUE(outside.data.empty());
    EXPECT_TRUE(cap.Contains("Resource image 'level0.resS' is corrupted!"));

    // Without an active image the array is stored inline and no streaming info is read.
    ImageBackedBytes inline_;
    inline_.fromImage = false;
    // A four-byte count and two elements make 6 bytes, so neither padding nor streaming info was
    // consumed.
    EXPECT_EQ(6u, read(Bytes{2, 0, 0, 0, 7, 8}, inline_));
    ASSERT_EQ(2u, inline_.data.size());
    EXPECT_TRUE(inline_.data.owns_data());
    EXPECT_EQ(8, inline_.data[1]);
    EXPECT_FALSE(inline_.hadStreamingInfo);
}
}  // namespace

TEST(StreamedBinaryRead, AStoredBoolByteOtherThanZeroReadsAsTrue)
{
    for (const UInt8 stored : {UInt8(0), UInt8(1), UInt8(2), UInt8(0x80), UInt8(0xFF)})
    {
        TwoBoolsAndInt value;
        // Both bools get the same stored byte, followed by two bytes of padding and the int at
        // offset 4.
        ReadFromBytes(value, Bytes{stored, stored, 0, 0, 4, 3, 2, 1});
        // Copied through a byte: a bool holding anything but 0 or 1 would be caught by the sanitizers here.
        UInt8 a = 0, b = 0;
        std::memcpy(&a, &value.a, 1);
        std::memcpy(&b, &value.b, 1);
        EXPECT_EQ(stored != 0 ? 1 : 0, a) << int(stored);
        EXPECT_EQ(stored != 0 ? 1 : 0, b) << int(stored);
        // The int is right only if each bool consumed one byte and the padding was skipped.
        EXPECT_EQ(0x01020304, value.c);
    }
}
