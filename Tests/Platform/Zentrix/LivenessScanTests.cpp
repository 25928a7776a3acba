// Liveness scans: reachable objects of a class and its subclasses, each once, in batches.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "Platform/Zentrix/ZentrixApi.h"
#include "Tests/Platform/Zentrix/MemoryScripts.h"
#include "Tests/Support/LogCapture.h"

using mtest::Node;
using zx::Collector;

namespace
{
struct Report
{
    std::vector<int> batchSizes;
    std::vector<ZentrixObject*> objects;
};

void Receive(ZentrixObject** objects, int count, void* user)
{
    Report* report = static_cast<Report*>(user);
    report->batchSizes.push_back(count);
    report->objects.insert(report->objects.end(), objects, objects + count);
}

class ZentrixLiveness : public testing::Test
{
protected:
    void SetUp() override
    {
        mtest::RegisterMemoryScripts();
        Node::s_Root = nullptr;
    }
    void TearDown() override { Node::s_Root = nullptr; }

    template <class T> static T* Make() { return zx::New<T>().Get(); }
    static std::set<ZentrixObject*> Set(std::initializer_list<ZentrixObject*> list) { return std::set<ZentrixObject*>(list); }
};
} // namespace

TEST_F(ZentrixLiveness, ReportsReachableObjectsOfTheClassAndItsSubclassesOnceInBatches)
{
    // statics: s_Root(node) -> leaf -> holder -> node2 (found through an object of another class)
    // root:    holderRoot -> leaf (already seen from the statics) and node3 -> s_Root (seen)
    Node* node = Make<Node>();
    mtest::Leaf* leaf = Make<mtest::Leaf>();
    mtest::Holder* holder = Make<mtest::Holder>();
    Node* node2 = Make<Node>();
    Node::s_Root = node;
    node->next = leaf;
    leaf->other = holder;
    holder->held = node2;
    mtest::Holder* holderRoot = Make<mtest::Holder>();
    Node* node3 = Make<Node>();
    holderRoot->held = node3;
    node3->next = leaf;
    node3->other = node;
    Node* unreachable = Make<Node>();
    unreachable->next = leaf;

    const size_t objects = Collector::GetObjectCount();
    Report fromStatics;
    std::vector<ZentrixObject*> fromRoot;
    ZentrixLivenessState* state = zentrix_velto_liveness_calculation_begin(zx::ClassOf<Node>(), 2, &Receive, &fromStatics);
    ASSERT_NE(state, nullptr);
    zentrix_velto_liveness_calculation_from_statics(state);
    // The user data is fixed at begin: read what the root scan adds afterwards.
    const size_t afterStatics = fromStatics.objects.size();
    EXPECT_FALSE(Collector::Collect()); // paused between begin and end
    zentrix_velto_liveness_calculation_from_root(holderRoot, state);
    zentrix_velto_liveness_calculation_end(state);
    fromRoot.assign(fromStatics.objects.begin() + static_cast<ptrdiff_t>(afterStatics), fromStatics.objects.end());
    fromStatics.objects.resize(afterStatics);

    EXPECT_EQ(std::set<ZentrixObject*>(fromStatics.objects.begin(), fromStatics.objects.end()), Set({node, leaf, node2}));
    EXPECT_EQ(fromStatics.objects.size(), 3u);
    EXPECT_EQ(fromRoot, std::vector<ZentrixObject*>{node3});
    for (int size : fromStatics.batchSizes)
        EXPECT_LE(size, 2);
    EXPECT_EQ(fromStatics.batchSizes, (std::vector<int>{2, 1, 1}));
    EXPECT_EQ(Collector::GetObjectCount(), objects); // nothing freed
    EXPECT_TRUE(Collector::IsObject(unreachable));

    // Ended: the collector runs again, and a new scan reports everything anew.
    EXPECT_TRUE(Collector::Collect());
    EXPECT_FALSE(Collector::IsObject(unreachable));
    Report again;
    state = zentrix_velto_liveness_calculation_begin(zx::ClassOf<mtest::Leaf>(), 0, &Receive, &again);
    zentrix_velto_liveness_calculation_from_statics(state);
    zentrix_velto_liveness_calculation_end(state);
    EXPECT_EQ(again.objects, std::vector<ZentrixObject*>{leaf});
}

TEST_F(ZentrixLiveness, MisuseIsReportedAndChangesNothing)
{
    LogCapture cap;
    Report report;
    EXPECT_EQ(zentrix_velto_liveness_calculation_begin(zx::ClassOf<Node>(), 4, nullptr, &report), nullptr);
    ZentrixLivenessState* state = zentrix_velto_liveness_calculation_begin(zx::ClassOf<Node>(), 4, &Receive, &report);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(zentrix_velto_liveness_calculation_begin(zx::ClassOf<Node>(), 4, &Receive, &report), nullptr);
    EXPECT_EQ(cap.CountContaining("already running"), 1u);
    zentrix_velto_liveness_calculation_from_root(nullptr, state); // a null root reports nothing
    zentrix_velto_liveness_calculation_end(state);
    zentrix_velto_liveness_calculation_end(state); // ended twice
    zentrix_velto_liveness_calculation_from_statics(state);
    EXPECT_EQ(cap.CountContaining("not the active scan"), 2u);
    EXPECT_TRUE(report.objects.empty());
    EXPECT_TRUE(Collector::Collect()); // the pause was lifted once, not twice
}
