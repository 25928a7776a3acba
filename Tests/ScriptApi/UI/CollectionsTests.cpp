// The indexed set, the object pool, the list pools and the property setters.
#include <cmath>
#include <limits>

#include "Runtime/Export/ScriptApi/Transform.h"
#include "ScriptApi/UI/Collections.h"
#include "ScriptApi/UI/Utilities.h"
#include "Tests/ScriptApi/UI/UIFixture.h"

using namespace api::ui;

namespace
{
using IntSet = IndexedSet<int32_t>;

// Adds in the order given, so with distinct items an item's index equals its place in the braces:
// SetOf({5, 1, 4, 2}) puts 4 at index 2.
zx::Ref<IntSet> SetOf(std::initializer_list<int32_t> items)
{
    zx::Ref<IntSet> set = zx::New<IntSet>();
    for (int32_t item : items)
        set->Add(item);
    return set;
}

// Reads the set out by position and checks on the way that IndexOf leads back to the same slot.
// Every comparison made through this helper therefore also tests that the lookup agrees with the
// stored order after a swap, a bulk removal or a sort.
std::vector<int32_t> Items(const zx::Ref<IntSet>& set)
{
    std::vector<int32_t> items;
    for (int32_t i = 0; i < set->get_Count(); ++i)
    {
        items.push_back(set->get_Item(i));
        EXPECT_EQ(i, set->IndexOf(set->get_Item(i)));
    }
    return items;
}
} // namespace

using UICollections = UIFixture;

TEST_F(UICollections, IndexedSetRemovalMovesTheLastElementIntoTheHole)
{
    zx::Ref<IntSet> set = SetOf({1, 2, 3, 4}); // A, B, C, D
    // A duplicate is dropped without an error and the count stays 4.
    set->Add(2);
    EXPECT_EQ(4, set->get_Count());
    // 2 sits at index 1, so the last element, 4, moves from index 3 into that slot and gives {1,
    // 4, 3}. An index noted before a removal may therefore name another element, or none,
    // afterwards.
    EXPECT_TRUE(set->Remove(2));
    EXPECT_EQ((std::vector<int32_t>{1, 4, 3}), Items(set));
    EXPECT_EQ(1, set->IndexOf(4));
    // Removing an absent item is an ordinary false, and looking it up gives -1; neither throws.
    EXPECT_FALSE(set->Remove(2));
    EXPECT_EQ(-1, set->IndexOf(2));

    set->Remove(3); // the last one: the others keep their order
    EXPECT_EQ((std::vector<int32_t>{1, 4}), Items(set));

    zx::Ref<IntSet> adjacent = SetOf({1, 2, 3, 4, 5});
    // At index 1 the 2 matches and 5 takes its place, giving {1, 5, 3, 4}; then 3 matches at index
    // 2 and 4 takes its place, giving {1, 5, 4}.
    adjacent->RemoveAll([](int32_t v) { return v == 2 || v == 3; });
    EXPECT_EQ((std::vector<int32_t>{1, 5, 4}), Items(adjacent));
    // An element moved into a hole has to be tested as well. A walk that stepped past it would
    // turn {1, 5, 4} into {4, 5}, then {4}, and stop with one element left.
    adjacent->RemoveAll([](int32_t) { return true; });
    EXPECT_EQ(0, adjacent->get_Count());
}

TEST_F(UICollections, IndexedSetSortReplaceAndRefusals)
{
    zx::Ref<IntSet> set = SetOf({5, 1, 4, 2});
    // The comparer's sign gives the order, negative putting a first. Subtraction is enough for
    // these small values, but would overflow for operands far apart. Sorting moves 5 from index 0
    // to 3, and Items fails if the lookup still has the old index.
    set->Sort([](int32_t a, int32_t b) { return a - b; });
    EXPECT_EQ((std::vector<int32_t>{1, 2, 4, 5}), Items(set));

    // Replacing 4 by 9 at index 2 has to change the lookup twice: the old value leaves it and the
    // new one enters with the same index.
    set->set_Item(2, 9);
    EXPECT_FALSE(set->Contains(4));
    EXPECT_TRUE(set->Contains(9));
    EXPECT_EQ(2, set->IndexOf(9));

    EXPECT_EQ("System.NotSupportedException: Random Insertion is semantically invalid, since this structure does "
              "not guarantee ordering.",
              ScriptExceptionOf([&] { set->Insert(0, 7); }));
    // The first 30 characters are exactly the exception's type name, so a message after it does
    // not matter here.
    EXPECT_EQ("System.NotImplementedException", ScriptExceptionOf([&] { set->GetEnumerator(); }).substr(0, 30));
    // With four elements the valid indexes are 0 to 3, so 4 is one past the end and -1 one before
    // the start. The checks ask for some exception, not for a particular one.
    EXPECT_NE("none", ScriptExceptionOf([&] { set->RemoveAt(4); }));
    EXPECT_NE("none", ScriptExceptionOf([&] { set->get_Item(-1); }));
    // None of the refused calls above changed the number of elements.
    EXPECT_EQ(4, set->get_Count());
}

TEST_F(UICollections, ObjectPoolCountsAndReuse)
{
    using Pool = ObjectPool<ComponentList>;
    // Both actions may be null; the pool then just lends and takes back.
    zx::Ref<Pool> pool = zx::New<Pool>(nullptr, nullptr);
    zx::Ref<ComponentList> first = pool->Get();
    // The total counts objects created, and the active count is that total less those waiting in
    // the pool: 1 - 0 = 1 here, and 1 - 1 = 0 after the release.
    EXPECT_EQ(1, pool->get_countAll());
    EXPECT_EQ(1, pool->get_countActive());
    EXPECT_EQ(0, pool->get_countInactive());
    pool->Release(first);
    EXPECT_EQ(0, pool->get_countActive());
    EXPECT_EQ(1, pool->get_countInactive());
    // The waiting object is handed out again instead of a new one, which is why the total below is
    // still 1.
    EXPECT_EQ(first.GetObject(), pool->Get().GetObject());
    EXPECT_EQ(1, pool->get_countAll());
}

TEST_F(UICollections, ObjectPoolRefusesTheObjectOnTopOfItsStack)
{
    using Pool = ObjectPool<ComponentList>;
    zx::Ref<Pool> pool = zx::New<Pool>(nullptr, nullptr);
    zx::Ref<ComponentList> list = pool->Get();
    pool->Release(list);
    {
        // The capture begins after the first, valid release, so the one message counted belongs to
        // the repeated one. That release is logged and does not throw.
        LogCapture log;
        pool->Release(list);
        EXPECT_EQ(1u, log.CountContaining("Internal error. Trying to destroy object that is already released to pool."));
    }
    // Stored once: two later Gets hand out two different lists.
    EXPECT_EQ(1, pool->get_countInactive());
    // Had the list been stored twice, both calls would return it and two borrowers would share one
    // list.
    zx::Ref<ComponentList> a = pool->Get();
    zx::Ref<ComponentList> b = pool->Get();
    EXPECT_NE(a.GetObject(), b.GetObject());
}

namespace
{
// The actions are bound as plain functions and carry no state, so they report into this one shared
// list. It lives as long as the program, hence the clear before each group of calls.
std::vector<std::string>& PoolCalls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}
void NoteGet(zx::Ref<ComponentList>) { PoolCalls().push_back("get"); }
void NoteRelease(zx::Ref<ComponentList>) { PoolCalls().push_back("release"); }
void NoteOther(zx::Ref<ComponentList>) { PoolCalls().push_back("other"); }
} // namespace

// The owner's Get and Release call its own static actions directly while the pool still holds exactly those
// bindings, and otherwise invoke what the pool holds: another function, a combined delegate (each of its
// bindings) or none; they count and refuse a double release as the plain ones do.
TEST_F(UICollections, ObjectPoolOwnerPathRunsWhatThePoolHolds)
{
    using Pool = ObjectPool<ComponentList>;
    using Action = Pool::Action;
    using Calls = std::vector<std::string>;
    // The pool is built with the same functions that are later named in GetWith and ReleaseWith,
    // which is the condition for the direct calls.
    zx::Ref<Pool> pool = zx::New<Pool>(Action::Bind<&NoteGet>(), Action::Bind<&NoteRelease>());
    PoolCalls().clear();
    zx::Ref<ComponentList> list = pool->GetWith<&NoteGet>();
    pool->ReleaseWith<&NoteRelease>(list);
    EXPECT_EQ((Calls{"get", "release"}), PoolCalls());
    {
        LogCapture log;
        pool->ReleaseWith<&NoteRelease>(list);
        EXPECT_EQ(1u, log.CountContaining("already released to pool"));
    }
    EXPECT_EQ(1, pool->get_countAll());
    EXPECT_EQ(1, pool->get_countInactive());

    PoolCalls().clear();
    // The calls below still name NoteGet and NoteRelease, but the pool now holds something else.
    // "get" must not appear, and the combined action has to run both its parts in the order they
    // were combined.
    pool->m_ActionOnGet = Action::Bind<&NoteOther>();
    pool->m_ActionOnRelease = Action::Combine(Action::Bind<&NoteRelease>(), Action::Bind<&NoteOther>());
    list = pool->GetWith<&NoteGet>();
    pool->ReleaseWith<&NoteRelease>(list);
    EXPECT_EQ((Calls{"other", "release", "other"}), PoolCalls());

    PoolCalls().clear();
    pool->m_ActionOnGet = nullptr;
    pool->m_ActionOnRelease = nullptr;
    // One list is waiting from the release above, so this call reuses it and the next creates a
    // second: total 2. Releasing the third reference leaves 2 - 1 = 1 active.
    zx::Ref<ComponentList> second = pool->GetWith<&NoteGet>();
    zx::Ref<ComponentList> third = pool->GetWith<&NoteGet>();
    pool->ReleaseWith<&NoteRelease>(third);
    EXPECT_NE(second.GetObject(), third.GetObject());
    EXPECT_TRUE(PoolCalls().empty());
    EXPECT_EQ(2, pool->get_countAll());
    EXPECT_EQ(1, pool->get_countActive());
}

TEST_F(UICollections, ListPoolsLendEmptyLists)
{
    zx::Ref<ComponentList> list = ComponentListPool::Get();
    // The list goes back with an element in it, so the zero count below shows that it is emptied
    // between two borrowers. The old reference still points to the same object, so a borrower must
    // not use it after releasing it.
    list->Add(zx::Ref<api::Component>(NewObject("Holder")->get_transform()));
    ComponentListPool::Release(list);
    zx::Ref<ComponentList> again = ComponentListPool::Get();
    EXPECT_EQ(list.GetObject(), again.GetObject());
    EXPECT_EQ(0, again->Count());
    // While the first list is still lent out, the pool has to supply a different one.
    zx::Ref<ComponentList> second = ComponentListPool::Get();
    EXPECT_NE(again.GetObject(), second.GetObject());
    ComponentListPool::Release(second);
    ComponentListPool::Release(again);

    // Another list type makes the same round trip through its own pool.
    zx::Ref<CanvasList> canvases = CanvasListPool::Get();
    CanvasListPool::Release(canvases);
    EXPECT_EQ(canvases.GetObject(), CanvasListPool::Get().GetObject());
}

namespace
{
// Equality for the struct case. b != b holds only for NaN, so two NaN values count as equal here,
// although == would call them different.
struct Pair
{
    int32_t a;
    float b;
    bool Equals(const Pair& other) const { return a == other.a && (b == other.b || (b != b && other.b != other.b)); }
};
} // namespace

TEST_F(UICollections, SetStructWritesOnlyRealChanges)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN stored over NaN is no change. A plain == would report one on every call, since NaN never
    // equals itself.
    float value = nan;
    EXPECT_FALSE(SetPropertyUtility::SetStruct(value, nan));
    value = 0.0f;
    // The two zeros compare equal, so nothing is written; the sign bit shows that the stored zero
    // is still the positive one.
    EXPECT_FALSE(SetPropertyUtility::SetStruct(value, -0.0f));
    EXPECT_FALSE(std::signbit(value));
    EXPECT_TRUE(SetPropertyUtility::SetStruct(value, 2.5f));
    EXPECT_EQ(2.5f, value);

    int32_t count = 3;
    EXPECT_FALSE(SetPropertyUtility::SetStruct(count, 3));
    EXPECT_TRUE(SetPropertyUtility::SetStruct(count, 4));

    Pair pair{1, 2.0f};
    EXPECT_FALSE(SetPropertyUtility::SetStruct(pair, Pair{1, 2.0f}));
    // One differing member is enough, and the whole struct is then replaced.
    EXPECT_TRUE(SetPropertyUtility::SetStruct(pair, Pair{1, 3.0f}));
    EXPECT_EQ(1, pair.a);
    EXPECT_EQ(3.0f, pair.b);
}

TEST_F(UICollections, SetClassTestsNullReferencesThenTheStoredObjectsEquality)
{
    zx::Ref<api::GameObject> field;
    // Null over null is no change.
    EXPECT_FALSE(SetPropertyUtility::SetClass(field, zx::Ref<api::GameObject>()));
    zx::Ref<api::GameObject> go = NewObject("Stored");
    EXPECT_TRUE(SetPropertyUtility::SetClass(field, go));
    EXPECT_FALSE(SetPropertyUtility::SetClass(field, go));

    // A destroyed object stored equals null: nothing is written and the reference stays.
    api::Object::DestroyImmediate(go);
    EXPECT_FALSE(SetPropertyUtility::SetClass(field, zx::Ref<api::GameObject>()));
    // Compares the raw references, because a test for null would not tell a kept reference to a
    // destroyed object from a cleared one.
    EXPECT_EQ(go.GetObject(), field.GetObject());
}
