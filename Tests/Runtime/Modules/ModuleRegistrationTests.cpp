// Tests of the module table: first-use filling, internal-call registration order, skipped records and
// the table's bound.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Modules/ModuleRegistration.h"
#include "Runtime/Modules/StaticallyLinkedModules.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Static because the table's callbacks are plain function pointers and carry no context; SetUp
// clears it, so one test's calls don't leak into the next.
std::vector<int> s_Calls;
// A different function for each N, so the number pushed tells which record was run: RecordCall<7>
// appends 7.
template<int N>
void RecordCall()
{
    s_Calls.push_back(N);
}
// FillTwo takes no arguments, so the fixture hands it the table through this pointer, which SetUp
// sets before a test can trigger a fill.
ModuleTable* s_FillTarget = nullptr;
int s_FillCount = 0;
void FillTwo()
{
    ++s_FillCount;
    s_FillTarget->Register({nullptr, &RecordCall<1>});
    s_FillTarget->Register({nullptr, &RecordCall<2>});
}

class ModuleTableTest : public testing::Test
{
protected:
    void SetUp() override
    {
        s_Calls.clear();
        s_FillCount = 0;
        s_FillTarget = &m_Table;
    }
    ModuleTable m_Table;
};
} // namespace

TEST_F(ModuleTableTest, FillsOnceWhenEmptyAndRunsRegistrationsInTableOrderEachTime)
{
    m_Table.RegisterAllICalls(&FillTwo);
    EXPECT_EQ((std::vector<int>{1, 2}), s_Calls);
    // The table now holds two records, so the fill callback is left alone while both registrations
    // run again, giving 1, 2, 1, 2.
    m_Table.RegisterAllICalls(&FillTwo);
    EXPECT_EQ(1, s_FillCount);
    EXPECT_EQ(2, m_Table.GetCount());
    EXPECT_EQ((std::vector<int>{1, 2, 1, 2}), s_Calls);
}

TEST_F(ModuleTableTest, ATableThatAlreadyHoldsARecordIsNotFilledAndRecordsWithoutICallsAreSkipped)
{
    m_Table.Register({nullptr, &RecordCall<7>});
    // Takes a place in the table but has nothing to call, so the run goes straight from 7 to 9.
    m_Table.Register({nullptr, nullptr});
    m_Table.Register({nullptr, &RecordCall<9>});
    m_Table.RegisterAllICalls(&FillTwo);
    EXPECT_EQ(0, s_FillCount);
    EXPECT_EQ((std::vector<int>{7, 9}), s_Calls);
}

TEST_F(ModuleTableTest, ARecordBeyondTheTableIsRefusedWithAnError)
{
    for (int i = 0; i < ModuleTable::kMaxModules; ++i)
        ASSERT_TRUE(m_Table.Register({nullptr, &RecordCall<0>}));
    LogCapture cap;
    EXPECT_FALSE(m_Table.Register({nullptr, &RecordCall<1>}));
    EXPECT_TRUE(cap.Contains("Module table is full"));
    // A null fill callback will do here because the table isn't empty. The run also shows that the
    // refused record was not stored: kMaxModules zeros and no 1.
    m_Table.RegisterAllICalls(nullptr);
    EXPECT_EQ(std::vector<int>(ModuleTable::kMaxModules, 0), s_Calls);
}

TEST(ModuleRegistration, TheProcessTableHoldsTheSevenLinkedModulesInOrderOnce)
{
    // Run twice on the process-wide table: a second fill would show as 14 records instead of
    // seven.
    RegisterAllAvailableModuleICalls();
    RegisterAllAvailableModuleICalls();
    const ModuleTable& table = GetModuleTable();
    const RegisterModuleClassesFunction classes[] = {
        &RegisterNavMeshClasses,   &RegisterAnimationClasses, &RegisterPhysicsClasses, &RegisterTerrainClasses,
        &RegisterPhysics2DClasses, &RegisterAudioClasses,     &RegisterUIClasses};
    const RegisterModuleICallsFunction icalls[] = {
        &RegisterNavmeshICallModule,   &RegisterAnimationICallModule, &RegisterPhysicsICallModule,
        &RegisterTerrainICallModule,   &RegisterPhysics2DICallModule, &RegisterAudioICallModule,
        &RegisterUIICallModule};
    ASSERT_EQ(7, table.GetCount());
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ(classes[i], table.GetInfo(i).registerClassesCallback) << i;
        EXPECT_EQ(icalls[i], table.GetInfo(i).registerIcallsCallback) << i;
    }
}

TEST_F(ModuleTableTest, ARecordAddedAfterTheInternalCallsWereRegisteredRegistersItsOwnAtOnce)
{
    m_Table.Register({nullptr, &RecordCall<7>});
    EXPECT_EQ(std::vector<int>{}, s_Calls); // nothing bound yet: registration waits for the run
    m_Table.RegisterAllICalls(nullptr);
    // The calls have already been registered for this table, so Register runs the new callback
    // itself: 8 is heard without another full run.
    m_Table.Register({nullptr, &RecordCall<8>});
    // The immediate path has to skip a missing callback too.
    m_Table.Register({nullptr, nullptr});
    EXPECT_EQ((std::vector<int>{7, 8}), s_Calls);
    m_Table.RegisterAllICalls(nullptr);
    EXPECT_EQ((std::vector<int>{7, 8, 7, 8}), s_Calls);
}
