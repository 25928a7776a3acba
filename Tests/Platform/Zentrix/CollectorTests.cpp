// The collector: what survives, what is freed, finalizers, handles, pauses and the verifier.
#include <gtest/gtest.h>

#include <thread>

#include "Platform/Zentrix/Dictionary.h"
#include "Platform/Zentrix/Exception.h"
#include "Platform/Zentrix/ZentrixApi.h"
#include "Tests/Platform/Zentrix/MemoryScripts.h"
#include "Tests/Platform/Zentrix/TestScripts.h"
#include "Tests/Support/LogCapture.h"

using mtest::Node;
using zx::Collector;

namespace
{
// These tests build small object graphs, run a collection and ask the collector which addresses
// still name objects. A raw Node* in a local does not keep its object alive, so tests hold such
// pointers to garbage on purpose and afterwards pass them only to IsObject. The fixture gives each
// test a heap already collected, which lets the tests expect exact freed and finalized counts. The
// tests share static state, such as Node::s_Root and the switches of mtest::Finalizable, and put
// it back before they end, since a leftover root or hook would change the counts of the next test.
class ZentrixCollector : public testing::Test
{
protected:
    void SetUp() override
    {
        mtest::RegisterMemoryScripts();
        ztest::RegisterTestScripts();
        Node::s_Root = nullptr;
        // Start from a heap without garbage of earlier tests; what their finalizers release becomes
        // garbage only at the next collection, so collect until one frees nothing.
        for (int pass = 0; pass < 8; ++pass)
        {
            // A fatal failure here skips the test body. The loop is bounded, so finalizers that
            // keep making garbage cannot hang the setup; after eight passes the test simply
            // starts.
            ASSERT_TRUE(Collector::Collect());
            if (Collector::GetLastFreedCount() == 0)
                break;
        }
    }
    // Dropping the static root turns what it held into garbage, which the setup of the next test
    // collects.
    void TearDown() override { Node::s_Root = nullptr; }

    // Returns a node that nothing roots: the Ref ends with this function. The caller must link it
    // to a root before the next collection or lose it. Calls can be nested and chained freely
    // because allocating does not itself collect.
    static Node* MakeNode(int32_t value)
    {
        zx::Ref<Node> n = zx::New<Node>();
        n->value = value;
        return n.Get();
    }
};
} // namespace

TEST_F(ZentrixCollector, KeepsWhatRootsReachAndFreesTheRest)
{
    // Each root kind holds a chain of two nodes; the garbage includes a cycle.
    Node* byHandle = MakeNode(1);
    // Only the first node of each chain is rooted, so the second survives only if the collector
    // follows next.
    byHandle->next = MakeNode(2);
    const uint32_t handle = Collector::NewHandle(byHandle);
    Node::s_Root = MakeNode(3);
    Node::s_Root->next = MakeNode(4);
    zx::Root<Node> local(MakeNode(5));
    local->next = MakeNode(6);
    Node* cycleA = MakeNode(7);
    Node* cycleB = MakeNode(8);
    // Each node of the cycle is referenced by the other, so counting references would never free
    // them; tracing from the roots does.
    cycleA->next = cycleB;
    cycleB->next = cycleA;
    Node* lone = MakeNode(9);

    const size_t before = Collector::GetObjectCount();
    // s_Destroyed is a running total over all tests, hence the difference below.
    const int destroyedBefore = Node::s_Destroyed;
    ASSERT_TRUE(Collector::Collect());
    // Nine nodes were made: 1 to 6 hang from the handle, the static root and the local root, which
    // leaves 7, 8 and 9.
    EXPECT_EQ(Collector::GetLastFreedCount(), 3u);
    EXPECT_EQ(Collector::GetObjectCount(), before - 3);
    EXPECT_EQ(Node::s_Destroyed - destroyedBefore, 3); // the sweep runs C++ destructors
    // These pointers dangle now. They may be looked up as addresses but not dereferenced.
    for (Node* gone : {cycleA, cycleB, lone})
        EXPECT_FALSE(Collector::IsObject(gone));
    EXPECT_EQ(byHandle->next->value, 2);
    EXPECT_EQ(Node::s_Root->next->value, 4);
    EXPECT_EQ(local->next->value, 6);

    // With all three roots let go, their chains of two nodes each become garbage, which makes the
    // six expected below.
    Collector::FreeHandle(handle);
    Node::s_Root = nullptr;
    local = nullptr;
    ASSERT_TRUE(Collector::Collect());
    EXPECT_EQ(Collector::GetLastFreedCount(), 6u);
}

TEST_F(ZentrixCollector, TracesArraysCollectionsBoxedStructsAndTypeObjects)
{
    using Words = zx::Array<zx::Ref<zx::String>>;
    // From here on each holder is rooted but its contents are not, so every element depends on the
    // collector tracing that kind of holder.
    zx::Root<zx::List<zx::Ref<Node>>> list(zx::New<zx::List<zx::Ref<Node>>>());
    list->Add(MakeNode(1));
    zx::Root<zx::Dictionary<zx::Ref<zx::String>, zx::Ref<Node>>> map(zx::New<zx::Dictionary<zx::Ref<zx::String>, zx::Ref<Node>>>());
    map->Add(zx::Str("key"), MakeNode(2));
    // Labels go into elements 2 and 0 while 1 stays untouched, so the references inside the
    // structs must be found at each element's own offset and not just in the first.
    zx::Root<zx::Array<ztest::NestedValue>> structs(zx::Array<ztest::NestedValue>::New(3));
    (*structs.Get())[2].label = zx::Str("inside a struct");
    (*structs.Get())[0].label = zx::Str("first struct");
    zx::Root<zx::Object> boxed(zx::Box(ztest::NestedValue{1, 2.0f, zx::Str("boxed")}));
    zx::Root<Words> words(Words::From({zx::Str("a"), zx::Str("b")}));
    // No Root holds this string, only the static field of the script class, so that field has to
    // act as a root.
    ztest::TestScript::s_Shared = zx::Str("static string");
    // Kept as a raw pointer only: the type object must survive without help from this test.
    zx::Object* type = zentrix_type_get_object(&zx::ClassOf<Node>()->m_Type);
    // One root holds four objects: the outer exception, its message, the inner exception and the
    // inner message.
    zx::Root<zx::Exception> error(zx::New<zx::InvalidOperationException>(zx::Str("outer"), zx::New<zx::Exception>(zx::Str("inner"))));
    zx::Root<zx::ObjectStack> stack(zx::New<zx::ObjectStack>());
    stack->Push(MakeNode(3));

    ASSERT_TRUE(Collector::Collect());
    // Asserted before any text is read, because reading a freed message would touch released
    // memory instead of failing cleanly.
    ASSERT_TRUE(Collector::IsObject(error->_message.Get()));
    ASSERT_TRUE(Collector::IsObject(error->GetInnerException().Get()));
    EXPECT_EQ(zx::ToUtf8(error->GetMessage()), "outer");
    EXPECT_EQ(zx::ToUtf8(error->GetInnerException()->GetMessage()), "inner");
    EXPECT_EQ(zx::Cast<Node>(stack->Peek())->value, 3);
    EXPECT_EQ((*list.Get())[0]->value, 1);
    EXPECT_EQ((*map.Get())[zx::Str("key")]->value, 2);
    EXPECT_EQ(zx::ToUtf8((*structs.Get())[2].label), "inside a struct");
    ASSERT_TRUE(Collector::IsObject((*structs.Get())[0].label.Get()));
    EXPECT_EQ(zx::ToUtf8((*structs.Get())[0].label), "first struct");
    EXPECT_EQ(zx::ToUtf8(zx::Unbox<ztest::NestedValue>(boxed.Get()).label), "boxed");
    EXPECT_EQ(zx::ToUtf8((*words.Get())[1]), "b");
    EXPECT_EQ(zx::ToUtf8(ztest::TestScript::s_Shared), "static string");
    EXPECT_TRUE(Collector::IsObject(type));
    EXPECT_TRUE(Collector::IsObject(zx::String::Empty().Get()));
    // The static outlives the test and would keep the string alive in later ones.
    ztest::TestScript::s_Shared = nullptr;
}

TEST_F(ZentrixCollector, FinalizersRunOnceOnTheMainThreadWithTheirReferencesAlive)
{
    // The counter and the switch are static, so they are set before the object exists.
    mtest::Finalizable::s_Runs = 0;
    mtest::Finalizable::s_Resurrect = true;
    {
        zx::Ref<mtest::Finalizable> f = zx::New<mtest::Finalizable>();
        // The partner is reachable only through the finalizable object, so both become garbage in
        // the same collection. The finalizer must still be able to read 42 from it.
        f->partner = MakeNode(42);
    }
    ASSERT_TRUE(Collector::Collect());
    EXPECT_EQ(mtest::Finalizable::s_Runs, 1);
    // The partner was unreachable too but is not counted, so the count covers objects with a
    // finalizer and not all garbage.
    EXPECT_EQ(Collector::GetLastFinalizedCount(), 1u);
    EXPECT_EQ(mtest::Finalizable::s_PartnerValue, 42);
    EXPECT_EQ(mtest::Finalizable::s_Thread, std::this_thread::get_id());

    // The finalizer made itself reachable again: it lives on, and is not finalized a second time.
    mtest::Finalizable::s_Resurrect = false;
    // The finalizer stored a handle to its own object; that handle is now the only root.
    zx::Object* revived = Collector::GetHandleTarget(mtest::Finalizable::s_ResurrectHandle);
    ASSERT_NE(revived, nullptr);
    ASSERT_TRUE(Collector::Collect());
    EXPECT_TRUE(Collector::IsObject(revived));
    // Without the handle the object is garbage a second time. This collection frees it directly,
    // and the run count below stays at 1.
    Collector::FreeHandle(mtest::Finalizable::s_ResurrectHandle);
    ASSERT_TRUE(Collector::Collect());
    EXPECT_FALSE(Collector::IsObject(revived));
    EXPECT_EQ(mtest::Finalizable::s_Runs, 1);
}

TEST_F(ZentrixCollector, HandlesNameTheirObjectUntilFreed)
{
    LogCapture cap;
    // A null object gets no handle, which leaves 0 free to mean "no handle"; looking up 0 gives
    // null.
    EXPECT_EQ(zentrix_gchandle_new(nullptr, 1), 0u);
    EXPECT_EQ(zentrix_gchandle_get_target(0), nullptr);
    EXPECT_EQ(zentrix_gchandle_get_target(0x00FFFFFFu), nullptr); // never made

    Node* node = MakeNode(1);
    const uint32_t first = zentrix_gchandle_new(node, 1);
    // Two handles to one object are independent: freeing the first must leave the second valid and
    // still a root.
    const uint32_t second = zentrix_gchandle_new(node, 1);
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(zentrix_gchandle_get_target(first), node);
    zentrix_gchandle_free(first);
    EXPECT_EQ(zentrix_gchandle_get_target(first), nullptr);

    // The freed slot is reused, but the old handle does not name the new object.
    const uint32_t reused = zentrix_gchandle_new(MakeNode(2), 1);
    EXPECT_EQ(zentrix_gchandle_get_target(first), nullptr);
    EXPECT_EQ(static_cast<Node*>(zentrix_gchandle_get_target(reused))->value, 2);

    // A second free of a stale handle is reported and must not release the slot's new owner, which
    // is read through its own handle below. The single match also shows that the failed lookups
    // above logged no such message.
    zentrix_gchandle_free(first);
    EXPECT_EQ(cap.CountContaining("is not valid"), 1u);
    ASSERT_TRUE(Collector::Collect());
    EXPECT_EQ(static_cast<Node*>(zentrix_gchandle_get_target(second))->value, 1);
    // Handles are roots that outlast the test, so both are given back.
    zentrix_gchandle_free(second);
    zentrix_gchandle_free(reused);
}

TEST_F(ZentrixCollector, RequestsWaitForTheSafepointAndPausesDeferThem)
{
    Node* garbage = MakeNode(1);
    Collector::Pause();
    // While paused, a request returns false and frees nothing.
    EXPECT_FALSE(Collector::Collect());
    EXPECT_TRUE(Collector::IsObject(garbage));
    Collector::Resume();
    // The refused collection is still asked for: the next safepoint runs it.
    const size_t count = Collector::GetCollectionCount();
    Collector::Safepoint();
    EXPECT_EQ(Collector::GetCollectionCount(), count + 1);
    EXPECT_FALSE(Collector::IsObject(garbage));

    // Off the main thread a request only asks.
    garbage = MakeNode(2);
    bool collected = true;
    // The join comes before collected is read, so the two threads never touch it at the same time.
    std::thread([&] { collected = Collector::Collect(); }).join();
    EXPECT_FALSE(collected);
    EXPECT_TRUE(Collector::IsObject(garbage));
    Collector::Safepoint();
    EXPECT_FALSE(Collector::IsObject(garbage));
    Collector::Safepoint(); // nothing asked, little allocated: no collection
    // One collection for the request made during the pause and one for the request from the
    // thread; the last safepoint added none.
    EXPECT_EQ(Collector::GetCollectionCount(), count + 2);
}

TEST_F(ZentrixCollector, VerifierFindsReferencesTheClassDoesNotRegister)
{
    zx::Root<mtest::Hider> hider(zx::New<mtest::Hider>());
    // The target has a root of its own because the collector cannot see the hidden field and would
    // otherwise free the node.
    zx::Root<Node> target(MakeNode(1));
    hider->hidden = target.Get();
    {
        LogCapture cap;
        EXPECT_GE(Collector::VerifyReferences(), 1u);
        // The class name and offset are part of the expected text, so changing the layout of Hider
        // changes this message.
        EXPECT_EQ(cap.CountContaining("Unregistered reference to a script object in 'MemHider' at offset 16"), 1u);
        EXPECT_EQ(cap.CountContaining("'MemNode'"), 0u);
    }
    // With the field null the same class is no longer reported: the verifier goes by the values
    // objects hold, not by the class alone. The new capture starts without the earlier messages.
    hider->hidden = nullptr;
    LogCapture cap;
    Collector::VerifyReferences();
    EXPECT_EQ(cap.CountContaining("'MemHider'"), 0u);
}

TEST_F(ZentrixCollector, AFinalizerThatThrowsIsLoggedAndTheCollectionGoesOn)
{
    // The hook is static and runs inside the finalizer, so the exception is thrown in the middle
    // of a collection.
    mtest::Finalizable::s_Hook = [] { zx::Throw<zx::InvalidOperationException>("finalizer failed"); };
    zx::Object* doomed = zx::New<mtest::Finalizable>().Get();
    {
        LogCapture cap;
        EXPECT_TRUE(Collector::Collect());
        EXPECT_EQ(cap.CountContaining("Exception in the finalizer of 'MemFinalizable'"), 1u);
        EXPECT_EQ(cap.CountContaining("finalizer failed"), 1u);
    }
    // Cleared before collecting again, so that no later finalizer throws.
    mtest::Finalizable::s_Hook = nullptr;
    EXPECT_TRUE(Collector::Collect());
    // A failed finalizer does not keep its object: it is gone after the second collection at the
    // latest.
    EXPECT_FALSE(Collector::IsObject(doomed));
}

// What a reachable collection gives up is garbage: the slot a list, a dictionary or a stack emptied keeps
// no reference to it.
TEST_F(ZentrixCollector, WhatCollectionsGiveUpIsFreed)
{
    zx::Root<zx::List<zx::Ref<Node>>> list(zx::New<zx::List<zx::Ref<Node>>>());
    list->Add(MakeNode(1));
    // The raw pointer remembers the address for the check after the collection without keeping the
    // node alive.
    Node* lastOfList = MakeNode(2);
    list->Add(lastOfList);
    list->RemoveAt(1);
    zx::Root<zx::Dictionary<zx::Ref<zx::String>, zx::Ref<Node>>> map(zx::New<zx::Dictionary<zx::Ref<zx::String>, zx::Ref<Node>>>());
    map->Add(zx::Str("kept"), MakeNode(3));
    Node* valueOfMap = MakeNode(4);
    map->Add(zx::Str("removed"), valueOfMap);
    EXPECT_TRUE(map->Remove(zx::Str("removed")));
    zx::Root<zx::ObjectStack> stack(zx::New<zx::ObjectStack>());
    stack->Push(MakeNode(5));
    Node* popped = MakeNode(6);
    stack->Push(popped);
    // The popped reference is discarded here, so only a leftover in the stack's storage could
    // still hold the node.
    stack->Pop();

    ASSERT_TRUE(Collector::Collect());
    EXPECT_FALSE(Collector::IsObject(lastOfList)) << "list";
    EXPECT_FALSE(Collector::IsObject(valueOfMap)) << "dictionary";
    EXPECT_FALSE(Collector::IsObject(popped)) << "stack";
    // The neighbours that were not removed must still be there: clearing a slot may not touch the
    // others.
    EXPECT_EQ((*list.Get())[0]->value, 1);
    EXPECT_EQ((*map.Get())[zx::Str("kept")]->value, 3);
    EXPECT_EQ(zx::Cast<Node>(stack->Peek())->value, 5);
}

// An object a finalizer makes and stores in a root lives on: the collection that ran the finalizer
// does not sweep it.
TEST_F(ZentrixCollector, WhatAFinalizerMakesAndKeepsSurvivesItsCollection)
{
    mtest::Finalizable::s_Hook = [] { Node::s_Root = MakeNode(77); };
    // The result is dropped at once, so the object is garbage when the collection starts.
    zx::New<mtest::Finalizable>();
    ASSERT_TRUE(Collector::Collect());
    mtest::Finalizable::s_Hook = nullptr;
    EXPECT_EQ(Collector::GetLastFinalizedCount(), 1u);
    ASSERT_TRUE(Collector::IsObject(Node::s_Root.Get()));
    EXPECT_EQ(Node::s_Root->value, 77);
    // A second collection shows that the new node is an ordinary object afterwards, kept by its
    // root like any other.
    ASSERT_TRUE(Collector::Collect());
    ASSERT_TRUE(Collector::IsObject(Node::s_Root.Get()));
    EXPECT_EQ(Node::s_Root->value, 77);
}

// Scripts that never ask for a collection still get one: past some tens of MiB allocated, the next
// safepoint collects unasked, and only once.
TEST_F(ZentrixCollector, ASafepointCollectsUnaskedAfterMuchAllocation)
{
    const size_t count = Collector::GetCollectionCount();
    Node* garbage = MakeNode(1);
    // 256 << 10 is 262144 elements of 4 bytes, exactly 1 MiB, so the loop allocates 48 MiB.
    for (int i = 0; i < 48; ++i)
        zx::Array<int32_t>::New(256 << 10); // 1 MiB each, garbage at once
    Collector::Safepoint();
    // An increase of exactly one also shows that none of the allocations collected by itself.
    EXPECT_EQ(Collector::GetCollectionCount(), count + 1);
    EXPECT_FALSE(Collector::IsObject(garbage));
    // Nothing was allocated since, so the earlier 48 MiB must not count again.
    Collector::Safepoint();
    EXPECT_EQ(Collector::GetCollectionCount(), count + 1);
}
