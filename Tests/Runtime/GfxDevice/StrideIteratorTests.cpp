// The strided iterator: stepping, offsets, indexing and comparison over interleaved records.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/StrideIterator.h"

namespace
{
// The padding keeps neighbouring values further apart than one float, so stepping by the element
// size instead of the stride would read padding.
struct Record
{
    float value;
    int pad[2];
};

TEST(StrideIterator, StepsIndexesAndComparesByTheStride)
{
    Record records[4] = {{1, {}}, {2, {}}, {3, {}}, {4, {}}};
    StrideIterator<float> it(records, int(sizeof(Record)));
    EXPECT_FALSE(it.IsNull());
    EXPECT_EQ(int(sizeof(Record)), it.GetStride());
    EXPECT_EQ(1.0f, *it);
    EXPECT_EQ(3.0f, it[2]);
    // Adding makes a new iterator and leaves the old one on the first record; two increments below
    // bring them level.
    const StrideIterator<float> third = it + 2;
    EXPECT_EQ(3.0f, *third);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&records[2]), third.GetPointer());
    ++it;
    EXPECT_EQ(2.0f, *it);
    EXPECT_TRUE(it != third);
    EXPECT_FALSE(it == third);
    ++it;
    EXPECT_TRUE(it == third);
    EXPECT_FALSE(it != third);
    // After two increments the iterator stands on record 2, so index 1 is record 3.
    it[1] = 9.0f; // writes through to the record after
    EXPECT_EQ(9.0f, records[3].value);

    const StrideIterator<const float> fromConst(static_cast<const void*>(records), int(sizeof(Record)));
    EXPECT_EQ(1.0f, fromConst[0]);
    const StrideIterator<float> none;
    EXPECT_TRUE(none.IsNull());
    EXPECT_EQ(0, none.GetStride());
}
} // namespace
