// AsyncOperation: reference counting and the waiting coroutine's resumption and clean-up.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"

namespace
{
// Counts deletions and coroutine callbacks to check the lifetime rules of AsyncOperation.
// PlainOperation fills in the overrides and bumps a counter that lives in the fixture, so the
// count can still be read once the operation is gone. The coroutine tests register Resume and
// Cleanup with a CoroutineRecord as user data, then read from the record what was called. The
// record must outlive the registration, since both callbacks write through the raw pointer.
class PlainOperation : public AsyncOperation
{
public:
    explicit PlainOperation(int* deletions) : m_Deletions(deletions) {}
    bool IsDone() override { return true; }
    float GetProgress() override { return 1.0f; }

private:
    // Being private, it keeps tests from deleting an operation directly or putting one on the
    // stack; they have to let go through Release.
    ~PlainOperation() override { ++*m_Deletions; }
    int* m_Deletions;
};

struct CoroutineRecord
{
    int resumed = 0;
    int cleanedUp = 0;
    // Stays null until Resume runs, so a match with the real owner shows that the callback
    // received it.
    Object* owner = nullptr;
};

void Resume(Object* owner, void* userData)
{
    CoroutineRecord* record = static_cast<CoroutineRecord*>(userData);
    ++record->resumed;
    record->owner = owner;
}

void Cleanup(void* userData)
{
    ++static_cast<CoroutineRecord*>(userData)->cleanedUp;
}

class AsyncOperationTest : public ObjectModelFixture
{
protected:
    int m_Deletions = 0;
};

TEST_F(AsyncOperationTest, TheBaseHasNoPriorityAndAlwaysActivatesWhateverIsSet)
{
    PlainOperation* operation = new PlainOperation(&m_Deletions);
    operation->SetPriority(7);
    operation->SetAllowSceneActivation(false);
    // The values set above, 7 and false, differ from the ones expected here, so a setter that
    // stored them would be noticed.
    EXPECT_EQ(0, operation->GetPriority());
    EXPECT_TRUE(operation->GetAllowSceneActivation());
    operation->Release();
}

TEST_F(AsyncOperationTest, TheLastReleaseDeletes)
{
    PlainOperation* operation = new PlainOperation(&m_Deletions);
    // Creation already counts as one reference. Two Retains make three, two Releases bring it back
    // to one, and the third Release deletes.
    EXPECT_EQ(1, operation->GetRetainCount());
    operation->Retain();
    operation->Retain();
    operation->Release();
    operation->Release();
    EXPECT_EQ(0, m_Deletions);
    EXPECT_EQ(1, operation->GetRetainCount());
    operation->Release();
    EXPECT_EQ(1, m_Deletions);
}

TEST_F(AsyncOperationTest, ALiveOwnerIsResumedThenCleanedUpOnce)
{
    Object* owner = Create<Velto::GameObject>();
    PlainOperation* operation = new PlainOperation(&m_Deletions);
    CoroutineRecord record;
    operation->SetCoroutineCallback(&Resume, owner, &record, &Cleanup);
    operation->InvokeCoroutine();
    // The first call used up the registration, so this one and the clean-up after it must leave
    // both counts at 1.
    operation->InvokeCoroutine();
    operation->CleanupCoroutine();
    EXPECT_EQ(1, record.resumed);
    EXPECT_EQ(owner, record.owner);
    EXPECT_EQ(1, record.cleanedUp);
    EXPECT_FALSE(operation->HasCoroutineCallback());
    operation->Release();
    DestroySingleObject(owner);
}

TEST_F(AsyncOperationTest, ADestroyedOwnerIsNotResumedButItsCoroutineIsCleanedUp)
{
    Object* owner = Create<Velto::GameObject>();
    PlainOperation* operation = new PlainOperation(&m_Deletions);
    CoroutineRecord record;
    operation->SetCoroutineCallback(&Resume, owner, &record, &Cleanup);
    // From here on the owner pointer dangles, so the test looks only at the record.
    DestroySingleObject(owner);
    operation->InvokeCoroutine();
    EXPECT_EQ(0, record.resumed);
    EXPECT_EQ(1, record.cleanedUp);
    operation->Release();
}

TEST_F(AsyncOperationTest, CleaningUpNeverResumesAndClearingForgetsTheCoroutine)
{
    Object* owner = Create<Velto::GameObject>();
    PlainOperation* operation = new PlainOperation(&m_Deletions);
    CoroutineRecord record;
    operation->SetCoroutineCallback(&Resume, owner, &record, &Cleanup);
    operation->CleanupCoroutine();
    EXPECT_EQ(0, record.resumed);
    EXPECT_EQ(1, record.cleanedUp);

    // CleanupCoroutine dropped the registration, so a new one is needed before clearing can be
    // tested.
    operation->SetCoroutineCallback(&Resume, owner, &record, &Cleanup);
    // Clearing with nulls does not run Cleanup: the count stays at the 1 reached earlier.
    operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
    operation->InvokeCoroutine();
    operation->CleanupCoroutine();
    EXPECT_EQ(0, record.resumed);
    EXPECT_EQ(1, record.cleanedUp);
    operation->Release();
    DestroySingleObject(owner);
}
} // namespace
