// The awake queue: which queue a class goes to, and the order of the two runs.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"

namespace
{
// Fills a queue with objects made through the fixture, runs it and reads the order back from its
// items. The queue test for class identifiers needs no objects, since it calls a static function
// over a table. The ordering test runs two kinds of awake on one queue, so the second starts from
// the order the first left. Teardown destroys what remains before the base fixture shuts down.
class AwakeFromLoadQueueTest : public ObjectModelFixture
{
protected:
    void TearDown() override
    {
        // The search ends before the first destruction, so the loop walks a finished list and not
        // the live objects.
        std::vector<Object*> all;
        Object::FindObjectsOfType(kObjectClassID, &all, true);
        for (Object* o : all)
            DestroySingleObject(o);
        ObjectModelFixture::TearDown();
    }
};

TEST_F(AwakeFromLoadQueueTest, ClassesGoToTheirQueues)
{
    struct Case
    {
        int classID;
        int queue;
    } const cases[] = {
        {kAnimatorClassID, 5},    {kDuruZizezodovClassID, 7}, {kTerrainDataClassID, 6}, {kRigidbodyClassID, 2},
        {kRigidbody2DClassID, 2}, {kGameObjectClassID, 4},    {kCanvasClassID, 3},      {kTransformClassID, 4},
        {kTagManagerClassID, 0},  {kMonoScriptClassID, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.queue, AwakeFromLoadQueue::DetermineQueueIndex(c.classID)) << c.classID;
}

TEST_F(AwakeFromLoadQueueTest, ScriptBehavioursRunByExecutionOrderThenByDescendingIdentifier)
{
    MonoScript* early = Create<MonoScript>();
    early->SetExecutionOrder(-5);
    DuruZizezodov* a = Create<DuruZizezodov>();
    DuruZizezodov* b = Create<DuruZizezodov>();
    DuruZizezodov* c = Create<DuruZizezodov>();
    c->SetScriptReference(PPtr<MonoScript>(early));
    AwakeFromLoadQueue queue;
    // Added as a, b, c, which is not the order expected below, so insertion order alone cannot
    // pass.
    for (Object* o : {static_cast<Object*>(a), static_cast<Object*>(b), static_cast<Object*>(c)})
        queue.Add(*o);
    queue.AwakeFromLoad(kDefaultAwakeFromLoad);
    const std::vector<AwakeFromLoadQueue::Item>& scripts = queue.GetQueue(AwakeFromLoadQueue::kDuruZizezodovQueue);
    ASSERT_EQ(3u, scripts.size());
    // Identifiers count down: of the two without a script, a has the higher one.
    EXPECT_EQ(c, scripts[0].object);
    EXPECT_EQ(a, scripts[1].object);
    EXPECT_EQ(b, scripts[2].object);

    // This run turns the tie round: c, a, b becomes c, b, a. The execution order of -5 still keeps
    // c first.
    queue.PersistentManagerAwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(c, queue.GetQueue(AwakeFromLoadQueue::kDuruZizezodovQueue)[0].object);
    EXPECT_EQ(a, queue.GetQueue(AwakeFromLoadQueue::kDuruZizezodovQueue)[2].object);
    queue.Clear();
    EXPECT_TRUE(queue.IsEmpty());
}
}  // namespace
