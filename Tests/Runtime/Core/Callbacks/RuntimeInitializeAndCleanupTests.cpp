/*
 * Checks that a table runs its functions by order number, not by registration, and cleans up in
 * reverse. The functions append short marks to one string, which is cleared between the two phases
 * so that each is compared alone. A last test covers the platform identity.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/SystemInfo.h"
#include "Tests/Support/LogCapture.h"

namespace
{
std::string g_InitCleanupCalls;
void Init1() { g_InitCleanupCalls += "i1 "; }
void Init2() { g_InitCleanupCalls += "i2 "; }
void Init3() { g_InitCleanupCalls += "i3 "; }
void Clean1() { g_InitCleanupCalls += "c1 "; }
void Clean2() { g_InitCleanupCalls += "c2 "; }
void Clean3() { g_InitCleanupCalls += "c3 "; }
void CleanOnly() { g_InitCleanupCalls += "c0 "; }

TEST(RuntimeInitializeAndCleanup, InitializeByOrderAndCleanUpInReverse)
{
    RuntimeInitializeTable table;
    table.Add(Init2, Clean2, 2);
    table.Add(Init1, Clean1, 1);
    // A null initializer is skipped, yet its cleanup still runs, and runs first because 5 is the
    // highest order.
    table.Add(nullptr, CleanOnly, 5);
    table.Add(Init3, Clean3, 3);
    g_InitCleanupCalls.clear();
    table.ExecuteInitializations();
    EXPECT_EQ(g_InitCleanupCalls, "i1 i2 i3 ");
    g_InitCleanupCalls.clear();
    table.ExecuteCleanup();
    EXPECT_EQ(g_InitCleanupCalls, "c0 c3 c2 c1 ");
}

TEST(RuntimeInitializeAndCleanup, AFullTableRejectsLoudly)
{
    RuntimeInitializeTable table;
    // Repeated functions with the same order each take an entry, so the table fills up to its
    // limit.
    for (int i = 0; i < RuntimeInitializeTable::kMaxRegistrations; ++i)
        ASSERT_TRUE(table.Add(Init1, Clean1, 0));
    LogCapture capture;
    EXPECT_FALSE(table.Add(Init2, Clean2, 0));
    EXPECT_EQ(table.GetCount(), RuntimeInitializeTable::kMaxRegistrations);
    EXPECT_TRUE(capture.Contains("Too many runtime initialize-and-cleanup registrations (at most 40)"));
}

TEST(SystemInfo, PlatformIdentity)
{
    EXPECT_EQ(systeminfo::GetRuntimePlatform(), IPhonePlayer);
    // Platforms 3 to 5 count as web players; 0 and 8 lie on either side of them.
    const struct
    {
        int platform;
        bool web;
    } cases[] = {{3, true}, {4, true}, {5, true}, {8, false}, {0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(systeminfo::IsPlatformWebPlayer(c.platform), c.web) << c.platform;
}
} // namespace
