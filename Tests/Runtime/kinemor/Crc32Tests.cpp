// CRC-32 keys against zlib's checksum (a committed table made by Python's zlib.crc32) and the keyword table.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Runtime/kinemor/Crc32.h"

namespace
{
// Checks CRC-32 keys against fixed expected values. One row file is included twice under different
// macros, which sorts its rows into keywords and other strings. Keywords are checked through the
// stored table, the lookup by index and a direct computation, the others by computation alone; the
// last test covers the byte table and concurrent callers.
struct Golden
{
    int index;
    const char* text;
    size_t length;
    uint32_t key;
};

// sizeof counts the literal's closing zero, so 1 is taken off to leave just the bytes that are
// hashed.
const Golden kKeywords[] = {
#define KEYWORD(index, text, key) {index, text, sizeof(text) - 1, key},
#define OTHER(text, length, key)
#include "Tests/Runtime/kinemor/KeywordKeys.inc"
#undef KEYWORD
#undef OTHER
};

const Golden kOthers[] = {
#define KEYWORD(index, text, key)
#define OTHER(text, length, key) {-1, text, length, key},
#include "Tests/Runtime/kinemor/KeywordKeys.inc"
#undef KEYWORD
#undef OTHER
};
} // namespace

TEST(Crc32, EveryKeywordIsZlibCrcOfItsBytes)
{
    ASSERT_EQ(103u, sizeof(kKeywords) / sizeof(kKeywords[0]));
    const kinemor::KeywordEntry* table = kinemor::ReserveKeywordTable();
    for (const Golden& golden : kKeywords)
    {
        SCOPED_TRACE(golden.text);
        EXPECT_STREQ(golden.text, table[golden.index].keyword);
        EXPECT_EQ(golden.key, table[golden.index].key);
        EXPECT_EQ(golden.key, kinemor::CRCKey(golden.index));
        EXPECT_EQ(golden.key, kinemor::ComputeCRC32(golden.text, golden.length));
    }
    EXPECT_EQ(kinemor::ComputeCRC32("T"), kinemor::CRCKey(kinemor::eT));
    EXPECT_EQ(kinemor::ComputeCRC32("GravityWeight"), kinemor::CRCKey(43));
    // Indices just outside the table on either side give key 0.
    EXPECT_EQ(0u, kinemor::CRCKey(-1));
    EXPECT_EQ(0u, kinemor::CRCKey(kinemor::eLastString));
}

TEST(Crc32, OtherStringsIncludingEmptyAndHighBytes)
{
    for (const Golden& golden : kOthers)
        EXPECT_EQ(golden.key, kinemor::ComputeCRC32(golden.text, golden.length)) << golden.length;
    EXPECT_EQ(0u, kinemor::ComputeCRC32(""));
}

TEST(Crc32, TableMatchesAFreshlyFilledOneAndIsCompleteForEveryFirstCaller)
{
    kinemor::crc32_table_t fresh{};
    fresh.init_table();
    EXPECT_TRUE(fresh.initialized);
    // Fixed values come first because the comparison at the end sets two filled tables against
    // each other and could miss an error common to both.
    EXPECT_EQ(0u, fresh.crc_table[0]);
    EXPECT_EQ(0x77073096u, fresh.crc_table[1]);
    EXPECT_EQ(0x2D02EF8Du, fresh.crc_table[255]);
    // Keys asked for from several threads at once all see the finished table.
    std::vector<uint32_t> keys(4);
    std::vector<std::thread> threads;
    // keys has its full size before the threads start, and i is captured by value, so each thread
    // writes its own element without a lock.
    for (size_t i = 0; i < keys.size(); ++i)
        threads.emplace_back([&keys, i] { keys[i] = kinemor::CRCKey(kinemor::eGravityWeight); });
    for (std::thread& thread : threads)
        thread.join();
    for (uint32_t key : keys)
        EXPECT_EQ(kKeywords[43].key, key);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(fresh.crc_table[i], kinemor::GetCRC32Table().crc_table[i]) << i;
}
