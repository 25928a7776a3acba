// Destroying objects: listeners, the identifier map, the persistent manager and batch deletion.
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"

#include "Runtime/BaseClasses/EditorExtension.h"

namespace
{
// Records, from inside its destructor, whether its identifier still finds it.
class DestructorProbe : public EditorExtension
{
public:
    DestructorProbe(int* destroyedCount, bool* foundInDestructor)
        : EditorExtension(kMemBaseObjectLabel, kCreateOnMainThread)
        , m_DestroyedCount(destroyedCount)
        , m_FoundInDestructor(foundInDestructor)
    {
        Object::AllocateAndAssignInstanceID(this);
        m_OwnID = GetInstanceID();
    }
    ~DestructorProbe() override
    {
        ++*m_DestroyedCount;
        *m_FoundInDestructor = Object::IDToPointerNoThreadCheck(m_OwnID) != nullptr;
    }
    int m_OwnID;

private:
    int* m_DestroyedCount;
    bool* m_FoundInDestructor;
};

struct ListenerRecord
{
    int calls = 0;
    int eventType = -1;
    bool sawObjectInMap = false;
    Object* self = nullptr;
};

void RecordDestroy(void* userData, void* sender, int eventType)
{
    ListenerRecord& record = *static_cast<ListenerRecord*>(userData);
    ++record.calls;
    record.eventType = eventType;
    Object* object = static_cast<Object*>(sender);
    record.sawObjectInMap = Object::IDToPointerNoThreadCheck(object->GetInstanceID()) == object;
}

void RemoveSelfOnDestroy(void* userData, void* sender, int)
{
    static_cast<Object*>(sender)->RemoveEvent(&RemoveSelfOnDestroy, userData);
    ++static_cast<ListenerRecord*>(userData)->calls;
}

class ObjectDestroyTest : public ObjectModelFixture
{
};

TEST_F(ObjectDestroyTest, ListenersSeeTheObjectButItsDestructorNoLongerFindsIt)
{
    int destroyed = 0;
    bool foundInDestructor = true;
    DestructorProbe* probe = VELTO_NEW(DestructorProbe, kMemBaseObject)(&destroyed, &foundInDestructor);
    const int id = probe->m_OwnID;
    ListenerRecord record;
    probe->AddEvent(&RecordDestroy, &record);

    DestroySingleObject(probe);
    EXPECT_EQ(1, record.calls);
    EXPECT_EQ(kWillDestroyEvent, record.eventType);
    EXPECT_TRUE(record.sawObjectInMap);
    EXPECT_EQ(1, destroyed);
    EXPECT_FALSE(foundInDestructor);
    EXPECT_EQ(nullptr, Object::IDToPointerNoThreadCheck(id));
    EXPECT_EQ(0u, GetEventManager().GetLiveEntryCount());
}

TEST_F(ObjectDestroyTest, AListenerMayRemoveItselfWhileTheObjectIsDestroyed)
{
    EditorExtension* object = Create<EditorExtension>();
    ListenerRecord first, second;
    object->AddEvent(&RemoveSelfOnDestroy, &first);
    object->AddEvent(&RecordDestroy, &second);
    object->AddEvent(&RemoveSelfOnDestroy, &first);
    DestroySingleObject(object);
    EXPECT_EQ(2, first.calls);
    EXPECT_EQ(1, second.calls);
    EXPECT_EQ(0u, GetEventManager().GetLiveEntryCount());
}

TEST_F(ObjectDestroyTest, PersistentObjectsAreUnpersistedButBatchesLeaveThePersistentManagerAlone)
{
    FakePersistentObjects files;
    SetPersistentObjectAccess(&files);
    Object* single = Object::Produce(kEditorExtensionClassID, 20, kMemBaseObjectLabel, kCreateOnMainThread);
    Object* batched = Object::Produce(kEditorExtensionClassID, 22, kMemBaseObjectLabel, kCreateOnMainThread);
    Object* runTime = Create<EditorExtension>();
    single->SetIsPersistent(true);
    batched->SetIsPersistent(true);

    DestroySingleObject(single);
    DestroySingleObject(runTime);
    EXPECT_EQ(std::vector<int>{20}, files.unpersisted);
    EXPECT_EQ(kDestroyFromFile, files.lastUnpersistMode);

    const int ids[] = {22};
    BatchDeleteObjectInternal(ids, 1);
    EXPECT_EQ(std::vector<int>{20}, files.unpersisted);
    EXPECT_EQ(nullptr, Object::IDToPointerNoThreadCheck(22));
    DestroySingleObject(nullptr);
}

TEST_F(ObjectDestroyTest, BatchDeletionSkipsMissingIdentifiersAndDestroysDuplicatesOnce)
{
    int destroyed = 0;
    bool found = false;
    DestructorProbe* a = VELTO_NEW(DestructorProbe, kMemBaseObject)(&destroyed, &found);
    DestructorProbe* b = VELTO_NEW(DestructorProbe, kMemBaseObject)(&destroyed, &found);
    const int ids[] = {a->m_OwnID, -400, b->m_OwnID, a->m_OwnID, 0};
    BatchDeleteObjectInternal(ids, 5);
    EXPECT_EQ(2, destroyed);
    EXPECT_EQ(0u, Object::GetLoadedObjectCount());

    BatchDelete empty = CreateBatchDelete(-3);
    EXPECT_EQ(0, empty.reservedObjectCount);
    CommitBatchDelete(empty);
    EXPECT_EQ(nullptr, empty.objects);

    // A committed batch is left empty: committing it again destroys nothing more.
    BatchDelete batch = CreateBatchDelete(1);
    ASSERT_EQ(1, batch.reservedObjectCount);
    batch.objects[0] = VELTO_NEW(DestructorProbe, kMemBaseObject)(&destroyed, &found);
    batch.objectCount = 1;
    CommitBatchDelete(batch);
    EXPECT_EQ(3, destroyed);
    EXPECT_EQ(0, batch.reservedObjectCount);
    EXPECT_EQ(0, batch.objectCount);
    EXPECT_EQ(nullptr, batch.objects);
    CommitBatchDelete(batch);
    EXPECT_EQ(3, destroyed);
}

TEST_F(ObjectDestroyTest, ImmediateDestructionFlagIsKept)
{
    EXPECT_FALSE(GetDisableImmediateDestruction());
    SetDisableImmediateDestruction(true);
    EXPECT_TRUE(GetDisableImmediateDestruction());
    SetDisableImmediateDestruction(false);
}
}  // namespace
