// GUIDs and their text form, and the reusable id generator.
#include <gtest/gtest.h>

#include <set>

#include "Runtime/Utilities/Guid.h"
#include "Runtime/Utilities/UniqueIDGenerator.h"
#include "Tests/Support/LogCapture.h"

namespace
{
TEST(Guid, TextWritesEveryWordLowestNibbleFirst)
{
    const VeltoGUID guid(0x12345678u, 0x9ABCDEF0u, 0x0000000Fu, 0xF0000000u);
    EXPECT_EQ(GUIDToString(guid), "87654321"
                                  "0fedcba9"
                                  "f0000000"
                                  "0000000f");
    char raw[kGUIDStringLength + 1];
    raw[kGUIDStringLength] = '#';
    GUIDToString(guid, raw);
    EXPECT_EQ(raw[kGUIDStringLength], '#'); // no terminator written
    EXPECT_EQ(std::string(raw, kGUIDStringLength), GUIDToString(guid));

    VeltoGUID parsed;
    ASSERT_TRUE(StringToGUID("87654321" "0FEDCBA9" "f0000000" "0000000f", &parsed));
    EXPECT_EQ(parsed, guid);
}

TEST(Guid, RandomGuidsRoundTripThroughText)
{
    std::set<VeltoGUID> seen;
    for (int i = 0; i < 32; ++i)
    {
        VeltoGUID guid;
        guid.Init();
        EXPECT_TRUE(guid.IsValid());
        // A random (version 4) UUID carries its version in the high nibble of byte 6, the third
        // byte of word 1.
        EXPECT_EQ((guid.data[1] >> 20) & 0xF, 4u);
        VeltoGUID back;
        ASSERT_TRUE(StringToGUID(GUIDToString(guid), &back));
        EXPECT_EQ(back, guid);
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 32u);
}

TEST(Guid, BadTextIsRejected)
{
    const char* bad[] = {"", "0123", "0123456789abcdef0123456789abcdef0", "0123456789abcdef0123456789abcdeg",
                         " 123456789abcdef0123456789abcdef"};
    for (const char* text : bad)
    {
        VeltoGUID guid(1, 2, 3, 4);
        EXPECT_FALSE(StringToGUID(text, &guid)) << text;
        EXPECT_FALSE(guid.IsValid());
    }
}

TEST(UniqueIDGenerator, FreedIdsAreReusedLastFreedFirst)
{
    UniqueIDGenerator ids;
    EXPECT_EQ(ids.AllocateID(), 1u);
    EXPECT_EQ(ids.AllocateID(), 2u);
    EXPECT_EQ(ids.AllocateID(), 3u);
    ids.RemoveID(2);
    ids.RemoveID(1);
    EXPECT_EQ(ids.AllocateID(), 1u);
    EXPECT_EQ(ids.AllocateID(), 2u);
    EXPECT_EQ(ids.AllocateID(), 4u);
    EXPECT_EQ(ids.AllocateID(), 5u);
}

TEST(UniqueIDGenerator, IdsNeverHandedOutAreIgnored)
{
    UniqueIDGenerator ids;
    EXPECT_EQ(ids.AllocateID(), 1u);
    LogCapture capture;
    ids.RemoveID(0);
    ids.RemoveID(7);
    EXPECT_EQ(capture.Count(), 2u);
    EXPECT_EQ(ids.AllocateID(), 2u);
}
} // namespace
