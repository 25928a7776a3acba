// The kit's list: lazy storage, growth from 32 by doubling, Clear that keeps the old elements, ToArray that
// hands out the list's own storage, the neighbour-swapping sort, the live enumerator, and the indexer's
// bounds.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Runtime/Export/ScriptApi/Vector.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "WidgetKit/Internal/BetterList.h"
#include "Platform/Zentrix/Attributes.h"
#include "Runtime/Export/ScriptApi/MarkerAttributes.h"

namespace
{
using IntList = kit::BetterList<int32_t>;

// The list is filled through Add, so a list built from 1 to 32 values already has 32 slots; the
// cases below rely on that spare room. With no values the storage would stay null.
zx::Ref<IntList> ListOf(std::initializer_list<int32_t> values)
{
    zx::Ref<IntList> list = zx::New<IntList>();
    for (int32_t v : values)
        list->Add(v);
    return list;
}

// Reads the first size slots straight from the storage, so the result does not depend on the
// indexer under test. At size 0 the loop body does not run, which keeps a null buffer from being
// dereferenced.
std::vector<int32_t> Elements(const zx::Ref<IntList>& list)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < list->size; ++i)
        out.push_back(list->buffer->Data()[i]);
    return out;
}

// Shared by both comparers, which only ever add to it. A case must set it to 0 just before the
// Sort it wants to count.
int32_t s_Comparisons = 0;
// A positive result means a belongs after b. The plain difference is enough because the values
// sorted here are small and cannot overflow int32_t.
int32_t Ascending(int32_t a, int32_t b)
{
    ++s_Comparisons;
    return a - b;
}
// Zero for every pair means no pair is out of order, so a sort that swaps only on a positive
// result leaves the list as it was.
int32_t AllEqual(int32_t, int32_t)
{
    ++s_Comparisons;
    return 0;
}

class BetterListTest : public ScriptApiFixture {};

TEST_F(BetterListTest, OperationsTable)
{
    // Each row builds its own lists inside a lambda that captures nothing, so rows do not depend
    // on one another. They do share one fixture set-up, as the whole table is a single test.
    struct Case
    {
        const char* what;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"a new list has no storage and answers every query empty",
         [] {
             zx::Ref<IntList> list = zx::New<IntList>();
             EXPECT_TRUE(list->buffer.IsNull());
             EXPECT_EQ(0, list->size);
             EXPECT_FALSE(list->Contains(0));
             EXPECT_EQ(-1, list->IndexOf(0));
             EXPECT_FALSE(list->Remove(0));
             // On an empty list RemoveAt does nothing and Pop gives the element type's default, 0
             // here; neither raises a script exception.
             list->RemoveAt(0);
             EXPECT_EQ(0, list->Pop());
             EXPECT_FALSE(list->GetEnumerator().MoveNext());
             EXPECT_TRUE(list->ToArray().IsNull());
         }},
        {"the first Add makes 32 slots, the 33rd grows to 64 keeping the first 32",
         [] {
             zx::Ref<IntList> list = zx::New<IntList>();
             list->Add(100);
             EXPECT_EQ(32, list->Capacity());
             // 100 is already in, so the loop adds 101 to 131 and fills the 32 slots exactly. The
             // next Add, 132, is the one that must grow.
             for (int32_t i = 1; i < 32; ++i)
                 list->Add(100 + i);
             // Kept only to compare addresses: a different address afterwards proves that growing
             // replaced the array.
             zx::ArrayBase* first = list->buffer.Get();
             list->Add(132);
             EXPECT_EQ(64, list->Capacity());
             EXPECT_NE(first, list->buffer.Get());
             for (int32_t i = 0; i < 33; ++i)
                 EXPECT_EQ(100 + i, list->buffer->Data()[i]);
         }},
        {"Extend grows the storage as that many Adds would and keeps what was there",
         [] {
             zx::Ref<IntList> list = ListOf({1, 2});
             // Extend returns a pointer to the first of the new slots. The size was 2, so slots is
             // Data() + 2 and slots[2] is element 4 of the list.
             int32_t* slots = list->Extend(3);
             EXPECT_EQ(5, list->size);
             EXPECT_EQ(32, list->Capacity());
             EXPECT_EQ(list->buffer->Data() + 2, slots);
             slots[2] = 9;
             // Growing replaces the array, so slots must not be used after this call; the 9 is
             // read back through the list at index 4. The new size is 5 + 100 = 105.
             list->Extend(100);
             EXPECT_EQ(105, list->size);
             EXPECT_EQ(128, list->Capacity()) << "32, doubled to 64, then to 128";
             EXPECT_EQ((std::vector<int32_t>{1, 2}), std::vector<int32_t>(list->buffer->Data(), list->buffer->Data() + 2));
             EXPECT_EQ(9, (*list)[4]);
             zx::Ref<IntList> empty = zx::New<IntList>();
             // Extending by nothing is allowed on a list that has no storage yet.
             empty->Extend(0);
             EXPECT_EQ(0, empty->size);
         }},
        {"Insert at -1 and at size append; at 0 on a full 32 grows, then shifts",
         [] {
             zx::Ref<IntList> list = ListOf({1, 2});
             // An index outside the elements appends rather than raising: 3 lands at index 2. The
             // next call passes the size, now 3, and 4 lands at index 3.
             list->Insert(-1, 3);
             list->Insert(list->size, 4);
             EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4}), Elements(list));
             zx::Ref<IntList> full = zx::New<IntList>();
             for (int32_t i = 0; i < 32; ++i)
                 full->Add(i);
             // All 32 slots are taken, so room has to be made before anything can shift.
             // Afterwards the old element 0 is at index 1 and the old last one, 31, is at index
             // 32.
             full->Insert(0, -1);
             EXPECT_EQ(64, full->Capacity());
             EXPECT_EQ(33, full->size);
             EXPECT_EQ(-1, (*full)[0]);
             EXPECT_EQ(31, (*full)[32]);
         }},
        {"Clear keeps the storage and the old elements; Add overwrites slot 0 without allocating",
         [] {
             zx::Ref<IntList> list = ListOf({7, 8, 9});
             zx::ArrayBase* storage = list->buffer.Get();
             list->Clear();
             EXPECT_EQ(0, list->size);
             // The indexer checks against the storage, not the size, so slot 0 can still be read
             // although the list has no elements.
             EXPECT_EQ(7, (*list)[0]);
             list->Add(5);
             EXPECT_EQ(storage, list->buffer.Get());
             EXPECT_EQ(5, (*list)[0]);
         }},
        {"ToArray of 3 in 32 slots returns the list's own new 3-slot storage; full lists are not copied",
         [] {
             zx::Ref<IntList> list = ListOf({1, 2, 3});
             // With 3 of 32 slots used, the list first replaces its storage by one of exactly 3
             // slots and then returns that. Caller and list share it from then on, so the write of
             // 20 below shows up in the list.
             zx::Ref<zx::Array<int32_t>> array = list->ToArray();
             ASSERT_FALSE(array.IsNull());
             EXPECT_EQ(3, array->GetLength());
             EXPECT_EQ(array.Get(), list->buffer.Get());
             array->Data()[1] = 20;
             EXPECT_EQ(20, (*list)[1]);
             // The storage is now exactly full, so a second call has nothing to trim and returns
             // the same array.
             EXPECT_EQ(array.Get(), list->ToArray().Get());
             list->Add(4); // a trimmed list grows back to 32, not to 6
             EXPECT_EQ(32, list->Capacity());
             // Unlike Clear, Release gives up the storage as well, and the list is back to its
             // state before the first Add.
             list->Release();
             EXPECT_TRUE(list->buffer.IsNull());
         }},
        {"Remove of a value present twice removes the first and defaults the vacated slot",
         [] {
             zx::Ref<IntList> list = ListOf({4, 5, 4, 6});
             EXPECT_TRUE(list->Remove(4));
             EXPECT_EQ((std::vector<int32_t>{5, 4, 6}), Elements(list));
             // Slot 3 is past the new size, so Elements does not show it. It is read raw to check
             // that the last element, 6, was not left behind there after the shift.
             EXPECT_EQ(0, list->buffer->Data()[3]);
             list->RemoveAt(7); // outside the elements: nothing
             EXPECT_EQ(3, list->size);
             // Pop takes the 6 from index 2 and clears that slot too, which the next line reads
             // raw for the same reason.
             EXPECT_EQ(6, list->Pop());
             EXPECT_EQ(0, list->buffer->Data()[2]);
         }},
        {"[3, 1, 2] sorts in exactly 4 comparisons; an all-equal comparer keeps the order",
         [] {
             zx::Ref<IntList> list = ListOf({3, 1, 2});
             s_Comparisons = 0;
             // The count of 4 fits two passes over neighbouring pairs: the first swaps 3 with 1
             // and then with 2, giving [1, 2, 3]; the second makes 2 more comparisons, swaps
             // nothing and ends the sort.
             list->Sort(IntList::CompareFunc::Bind<&Ascending>());
             EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), Elements(list));
             EXPECT_EQ(4, s_Comparisons);
             zx::Ref<IntList> same = ListOf({9, 3, 7, 1});
             s_Comparisons = 0;
             // Four elements have 3 neighbouring pairs, so 3 comparisons mean a single pass
             // without a swap was enough to stop.
             same->Sort(IntList::CompareFunc::Bind<&AllEqual>());
             EXPECT_EQ((std::vector<int32_t>{9, 3, 7, 1}), Elements(same));
             EXPECT_EQ(3, s_Comparisons);
             zx::Ref<IntList> one = ListOf({1});
             s_Comparisons = 0;
             // A single element has no neighbour, so the comparer is not called at all.
             one->Sort(IntList::CompareFunc::Bind<&Ascending>());
             EXPECT_EQ(0, s_Comparisons);
         }},
        {"the enumerator sees elements appended meanwhile; Reset raises not-supported",
         [] {
             zx::Ref<IntList> list = ListOf({1, 2});
             // Taken while the list has 2 elements; the 3 appended later is still seen because the
             // end is checked against the list's current size at each step.
             IntList::Enumerator e = list->GetEnumerator();
             std::vector<int32_t> seen;
             while (e.MoveNext())
             {
                 seen.push_back(e.Current());
                 // Appends once only. An append at every step would keep the live enumerator going
                 // without end.
                 if (seen.size() == 1)
                     list->Add(3);
             }
             EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), seen);
             EXPECT_EQ("System.NotSupportedException: Specified method is not supported.",
                       ScriptExceptionOf([&] { e.Reset(); }));
         }},
        {"the indexer raises the index error outside the storage",
         [] {
             zx::Ref<IntList> empty = zx::New<IntList>();
             // The storage is null here, yet the script sees the index error and not one about a
             // null reference.
             EXPECT_EQ("System.IndexOutOfRangeException: Index was outside the bounds of the array.",
                       ScriptExceptionOf([&] { (*empty)[0]; }));
             zx::Ref<IntList> list = ListOf({1});
             // One value gives 32 slots, so 31 is the last index the storage allows and 32 the
             // first it refuses. The spare slot reads as the default.
             EXPECT_EQ(0, (*list)[31]); // a spare slot: allowed
             EXPECT_EQ("System.IndexOutOfRangeException: Index was outside the bounds of the array.",
                       ScriptExceptionOf([&] { (*list)[32]; }));
             EXPECT_EQ("System.IndexOutOfRangeException: Index was outside the bounds of the array.",
                       ScriptExceptionOf([&] { (*list)[-1]; }));
         }},
        {"value elements match by exact value",
         [] {
             zx::Ref<kit::BetterList<api::Vector3>> list = zx::New<kit::BetterList<api::Vector3>>();
             list->Add(api::Vector3(1, 2, 3));
             list->Add(api::Vector3(1, 2, 3.0001f));
             // The first element differs only in z, by 0.0001. A match with a tolerance that wide
             // would have returned 0.
             EXPECT_EQ(1, list->IndexOf(api::Vector3(1, 2, 3.0001f)));
             // 3.00001f is still a different float from both stored z values, so an exact match
             // finds nothing.
             EXPECT_FALSE(list->Contains(api::Vector3(1, 2, 3.00001f)));
             EXPECT_TRUE(list->Remove(api::Vector3(1, 2, 3)));
             EXPECT_EQ(1, list->size);
         }},
    };
    for (const Case& c : cases)
    {
        // A failure inside a lambda reports only its own line; the trace adds the row's
        // description to it.
        SCOPED_TRACE(c.what);
        // An ASSERT that fails in a row returns from that lambda only, so the rows after it still
        // run.
        c.run();
    }
}
} // namespace

namespace
{
// The declared markers change nothing: "Item" is the default member, the enumerator is a generated class
// nested in the list, and the listed members are hidden from debugger stepping.
TEST_F(BetterListTest, TheOpenClassDeclaresItsMarkers)
{
    zx::Class* list = kit::BetterListDefinition();
    zx::Ref<zx::Array<zx::Ref<zx::Object>>> defaults =
        zx::GetCustomAttributes(list->m_Attributes, zx::ClassOf<api::DefaultMemberAttribute>());
    // Must be an ASSERT, because the next line reads element 0.
    ASSERT_EQ(1, defaults->GetLength());
    EXPECT_EQ("Item", zx::ToUtf8(zx::Cast<api::DefaultMemberAttribute>(defaults->Data()[0])->get_MemberName()));
    // The name is spelled as the runtime stores it: the backtick and 1 give the number of type
    // parameters, and the slash separates the nested class from the one around it.
    zx::Class* iterator = zx::GetImage(zx::kFirstpassImageName)->FindClass("", "BetterList`1/<GetEnumerator>c__Iterator0");
    ASSERT_NE(nullptr, iterator);
    EXPECT_TRUE(zx::HasAttribute(iterator->m_Attributes, zx::ClassOf<api::CompilerGeneratedAttribute>()));
    struct Case
    {
        zx::Class* klass;
        const char* method;
        bool hidden;
    };
    // MoveNext is listed as not hidden on purpose, so marking every method of the enumerator alike
    // would fail the test.
    const Case cases[] = {{list, "GetEnumerator", true}, {list, "Sort", true},         {list, "get_Item", true},
                          {list, "set_Item", true},      {iterator, "get_Current", true}, {iterator, "Dispose", true},
                          {iterator, "Reset", true},     {iterator, "MoveNext", false}};
    for (const Case& c : cases)
    {
        const zx::Method* method = c.klass->FindMethod(c.method);
        // FindMethod may give null for a name that is not there, and the next line dereferences
        // the result.
        ASSERT_NE(nullptr, method) << c.method;
        EXPECT_EQ(c.hidden, zx::HasAttribute(method->attributes, zx::ClassOf<api::DebuggerHiddenAttribute>())) << c.method;
    }
}
} // namespace
