// Interning of property names: ordinary ids, built-in ids, names of ids, the 28-bit hash and
// interning from two threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "External/tintforge/Library/BuiltinShaderParamNames.h"
#include "External/tintforge/Library/FastPropertyName.h"

using Tintforge::FastPropertyName;

// Exercises the global table that gives each property name an integer id and reads names back from
// ids or from hashes. Ordinary names take ids from a running counter, while built-in names take a
// fixed id made of kind bits and a slot. Clean-up empties the table but not the counter, and the
// next interning fills the table again. Because tests share that table, they use names of their
// own and compare ids with each other instead of with fixed numbers.
TEST(FastPropertyName, SameTextGivesSameIdAndNewTextsCountUp)
{
    FastPropertyName a("_FptFirst"), again("_FptFirst"), b("_FptSecond");
    EXPECT_EQ(a, again);
    // The repeated text takes no id of its own, so the second new name follows the first directly.
    EXPECT_EQ(a.index + 1, b.index);
    EXPECT_FALSE(a.IsBuiltin());
    EXPECT_STREQ("_FptSecond", b.GetName());
}

TEST(FastPropertyName, BuiltinNamesCarryKindAndSlot)
{
    struct Case
    {
        const char* name;
        uint32_t id;
    };
    const Case cases[] = {
        {"velto_LightColor3", 0x40000003u},
        {"_Time", 0x40000000u | 63},
        {"velto_FogColor", 0x40000000u | 76},
        {"_glesFogParams", 0x40000000u | 117},
        {"glstate_light2_position", 0x40000000u | 10},
        {"glstate_matrix_projection", 0x80000001u},
        {"velto_World2Shadow0", 0x80000005u},
        {"_World2Shadow", 0x80000005u},
        {"_LightMatrix0", 0x80000000u | 14},
        {"white", 0xC0000000u},
        {"velto_RandomRotation16", 0xC0000000u | 13},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FastPropertyName n(c.name);
        // The index is a signed int, and ids with the top bit set are negative, so it is compared
        // as unsigned.
        EXPECT_EQ(c.id, uint32_t(n.index));
        EXPECT_TRUE(n.IsBuiltin());
    }
    // Case matters, and the per-object scale is not a built-in vector.
    EXPECT_FALSE(FastPropertyName("_time").IsBuiltin());
    EXPECT_FALSE(FastPropertyName("velto_Scale").IsBuiltin());
    EXPECT_STREQ("_Time", FastPropertyName("_Time").GetName());
    // Both spellings share matrix slot 5, so the id cannot tell which one was interned, and
    // reading it back gives one fixed spelling.
    EXPECT_STREQ("_World2Shadow", FastPropertyName("velto_World2Shadow0").GetName());
    EXPECT_STREQ("white", FastPropertyName("white").GetName());
}

TEST(FastPropertyName, UnknownIdsReadAsNoninit)
{
    FastPropertyName unset;
    EXPECT_STREQ("<noninit>", unset.GetName());
    FastPropertyName neverGiven;
    // The top two bits are clear, so this reads as an ordinary id, one far above what the counter
    // has reached.
    neverGiven.index = 0x3FFFFFF0;
    EXPECT_STREQ("<noninit>", neverGiven.GetName());
    FastPropertyName badSlot;
    // The kind bits say vector, but slot 5000 lies past the end of the built-in vectors.
    badSlot.index = int(0x40000000u | 5000);
    EXPECT_STREQ("<noninit>", badSlot.GetName());
}

TEST(FastPropertyName, HashIsMaskedCrc32)
{
    // The standard CRC-32 check value for this text is 0xCBF43926; keeping the low 28 bits drops
    // the leading C.
    EXPECT_EQ(0x0BF43926u, Tintforge::GenerateFastPropertyName28BitHash("123456789"));
    EXPECT_EQ(0u, Tintforge::GenerateFastPropertyName28BitHash(""));
    EXPECT_EQ(0x0D6A83C9u, Tintforge::GenerateFastPropertyName28BitHash("_MainTex"));
}

TEST(FastPropertyName, ReverseHashLookupPrefersTheLastNameInByteOrder)
{
    // These two names share their 28-bit hash.
    FastPropertyName later("_P4420602"), earlier("_P3985819");
    ASSERT_EQ(Tintforge::GenerateFastPropertyName28BitHash("_P3985819"),
              Tintforge::GenerateFastPropertyName28BitHash("_P4420602"));
    FastPropertyName found;
    found.InitBy28BitHash(Tintforge::GenerateFastPropertyName28BitHash("_P3985819"));
    // The name interned first wins here, since '4' sorts after '3', so neither the newest id nor
    // the highest one decides.
    EXPECT_EQ(later, found);

    FastPropertyName _main("_MainTexHashed");
    found.InitBy28BitHash(Tintforge::GenerateFastPropertyName28BitHash("_MainTexHashed"));
    EXPECT_EQ(_main, found);
    found.InitBy28BitHash(Tintforge::GenerateFastPropertyName28BitHash("_NeverInterned_xyz"));
    // A miss overwrites the id left by the search before it with -1.
    EXPECT_EQ(-1, found.index);
}

TEST(FastPropertyName, CleanupForgetsNamesButKeepsCounting)
{
    FastPropertyName before("_FptCleanup");
    Tintforge::CleanupFastPropertyNames();
    EXPECT_FALSE(AreBuiltinShaderParamNamesInitialized());
    EXPECT_STREQ("<noninit>", before.GetName());
    FastPropertyName found;
    found.InitBy28BitHash(Tintforge::GenerateFastPropertyName28BitHash("_FptCleanup"));
    EXPECT_EQ(-1, found.index);

    FastPropertyName after("_FptCleanup");
    // The counter goes on after a clean-up, so an id kept from the old table cannot come to mean a
    // different name in the new one.
    EXPECT_GT(after.index, before.index);
    // Built-in ids come from kind and slot, not from the counter, so they are the same in the
    // rebuilt table.
    EXPECT_EQ(int(0x40000000u | 63), FastPropertyName("_Time").index);
}

// A call site's cached name takes the interned id, and the new one after the table is built anew.
TEST(FastPropertyName, ACachedNameFollowsTheTableThroughACleanup)
{
    static const Tintforge::CachedPropertyName cached("_FptCached");
    EXPECT_EQ(FastPropertyName("_FptCached"), cached.Get());
    EXPECT_EQ(cached.Get(), cached.Get());
    // A copy is kept because the same cached object returns a different id after the clean-up.
    const FastPropertyName before = cached.Get();
    Tintforge::CleanupFastPropertyNames();
    const FastPropertyName after = cached.Get();
    EXPECT_NE(before, after);
    EXPECT_EQ(FastPropertyName("_FptCached"), after);
    EXPECT_STREQ("_FptCached", after.GetName());
}

TEST(FastPropertyName, TwoThreadsInterningTheSameNamesAgree)
{
    const int kNames = 2000;
    std::vector<int> idsA(kNames), idsB(kNames);
    auto intern = [](std::vector<int>& ids) {
        for (size_t i = 0; i < ids.size(); ++i)
            ids[i] = FastPropertyName(("_Threaded" + std::to_string(i)).c_str()).index;
    };
    // std::thread copies its arguments, so std::ref is needed for each thread to fill the caller's
    // vector. The threads share only the name table.
    std::thread a(intern, std::ref(idsA));
    std::thread b(intern, std::ref(idsB));
    a.join();
    b.join();
    EXPECT_EQ(idsA, idsB);
    std::vector<int> sorted = idsA;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted.end(), std::adjacent_find(sorted.begin(), sorted.end()));
    // With no duplicates, 2000 ids whose highest and lowest differ by 1999 must be consecutive.
    EXPECT_EQ(sorted.back() - sorted.front(), kNames - 1); // no id skipped or given twice
}
