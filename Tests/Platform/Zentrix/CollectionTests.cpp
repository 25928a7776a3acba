// The class library's collections and string builder.
#include <gtest/gtest.h>

#include "Tests/Platform/Zentrix/ScriptErrors.h"

#include <functional>
#include <map>
#include <set>

#include "Platform/Zentrix/Dictionary.h"
#include "Platform/Zentrix/Hashtable.h"
#include "Platform/Zentrix/List.h"
#include "Platform/Zentrix/StringBuilder.h"

using zx::Ref;
using zx::Str;

namespace
{

// Copies through the list's own enumerator, so each comparison made with it also exercises
// iteration.
template <class T> std::vector<T> Items(const Ref<zx::List<T>>& list)
{
    std::vector<T> out;
    for (T& v : *list.Get())
        out.push_back(v);
    return out;
}
} // namespace

TEST(ZentrixCollections, ListKeepsItemsSizeAndVersion)
{
    Ref<zx::List<int32_t>> list = zx::New<zx::List<int32_t>>();
    // A new list has no room at all; the first Add makes room for 4.
    EXPECT_EQ(list->GetCapacity(), 0);
    for (int32_t i = 1; i <= 5; ++i)
        list->Add(i);
    EXPECT_EQ(list->_size, 5);
    EXPECT_EQ(list->GetCapacity(), 8); // 4, then doubled
    // One step per Add; growing the array does not count as a change of its own.
    EXPECT_EQ(list->_version, 5);
    // The list becomes 0 to 5, so index 3 holds the value 3; removing that and then the value 5
    // leaves 0, 1, 2, 4.
    list->Insert(0, 0);
    list->RemoveAt(3);
    EXPECT_TRUE(list->Remove(5));
    EXPECT_FALSE(list->Remove(42));
    EXPECT_EQ(Items(list), (std::vector<int32_t>{0, 1, 2, 4}));
    EXPECT_EQ(list->IndexOf(4), 3);
    EXPECT_TRUE(list->Contains(2));
    list->Reverse();
    EXPECT_EQ(Items(list), (std::vector<int32_t>{4, 2, 1, 0}));
    list->Sort();
    EXPECT_EQ(Items(list), (std::vector<int32_t>{0, 1, 2, 4}));
    // The comparison returns a negative, zero or positive number; b - a sorts in descending order.
    list->Sort([](int32_t a, int32_t b) { return b - a; });
    EXPECT_EQ(Items(list), (std::vector<int32_t>{4, 2, 1, 0}));
    Ref<zx::Array<int32_t>> copy = list->ToArray();
    EXPECT_EQ(copy->GetLength(), 4);
    // Removed slots are cleared, so the backing array holds no stale references.
    Ref<zx::List<Ref<zx::String>>> names = zx::New<zx::List<Ref<zx::String>>>();
    names->Add(Str("a"));
    names->Add(Str("b"));
    names->RemoveAt(1);
    // Looks past the count into the backing array, where slot 1 held \"b\" until the removal.
    EXPECT_TRUE(names->_items->Data()[1].IsNull());
    EXPECT_TRUE(names->Contains(Str("a"))); // equality by Equals, not identity
    names->Clear();
    EXPECT_EQ(names->Count(), 0);
    EXPECT_TRUE(names->_items->Data()[0].IsNull());
}

// Slots added at once leave the count, a changed version and the capacity as that many Adds would: the
// capacity doubles from 4 until the slots fit.
TEST(ZentrixCollections, ListSlotsGrowAsRepeatedAdds)
{
    // Covers each fill level of several capacities, from empty to full, with additions that fit
    // and ones that need one or more growths. From capacity 0, nine items take the capacity
    // through 4 and 8 to 16, not to exactly 9.
    for (int32_t capacity : {0, 1, 2, 3, 5, 8})
        for (int32_t size = 0; size <= capacity; ++size)
            for (int32_t n : {1, 4, 9})
            {
                Ref<zx::List<int32_t>> added = zx::New<zx::List<int32_t>>(capacity);
                Ref<zx::List<int32_t>> slotted = zx::New<zx::List<int32_t>>(capacity);
                for (int32_t i = 0; i < size; ++i)
                {
                    added->Add(i);
                    slotted->Add(i);
                }
                for (int32_t i = 0; i < n; ++i)
                    added->Add(100 + i);
                const int32_t version = slotted->_version;
                // The count already includes the new slots when this returns, and the pointer
                // leads to the first of them in the array as grown, so the caller has to write all
                // n values.
                int32_t* first = slotted->AddSlots(n);
                for (int32_t i = 0; i < n; ++i)
                    first[i] = 100 + i;
                EXPECT_EQ(added->GetCapacity(), slotted->GetCapacity()) << capacity << " " << size << " " << n;
                EXPECT_EQ(Items(added), Items(slotted)) << capacity << " " << size << " " << n;
                // Only a change is required, not n steps; that is enough for a running enumeration
                // to notice.
                EXPECT_NE(version, slotted->_version);
            }
}

TEST(ZentrixCollections, ListErrors)
{
    Ref<zx::List<int32_t>> list = zx::New<zx::List<int32_t>>();
    list->Add(1);
    const std::string index = "ArgumentOutOfRangeException: Index was out of range. Must be non-negative and less than the size of the collection.\nParameter name: index";
    // The list holds one item, so index 1 is just past the end. Reading, removing and setting all
    // share this range check and its message.
    const std::function<void()> calls[] = {
        [&] { (*list.Get())[1]; }, [&] { (*list.Get())[-1]; }, [&] { list->RemoveAt(1); }, [&] { list->Set(2, 0); }};
    for (const auto& call : calls)
        EXPECT_EQ(ErrorOf(call), index);
    // Insert has a wider range than the others, since the count itself is a valid position, and
    // reports a different message.
    EXPECT_EQ(ErrorOf([&] { list->Insert(3, 0); }),
              "ArgumentOutOfRangeException: Index must be within the bounds of the List.\nParameter name: index");
    EXPECT_EQ(ErrorOf([] { zx::New<zx::List<int32_t>>(-1); }),
              "ArgumentOutOfRangeException: Non-negative number required.\nParameter name: capacity");
    // The Add inside the loop succeeds and changes the version; the enumerator throws when it
    // moves on.
    EXPECT_EQ(ErrorOf([&] {
                  for (int32_t v : *list.Get())
                      list->Add(v);
              }),
              "InvalidOperationException: Collection was modified; enumeration operation may not execute.");
    // A list made without its constructor (as the engine may) still works.
    auto* raw = static_cast<zx::List<int32_t>*>(zx::Heap::AllocateObject(zx::ClassOf<zx::List<int32_t>>()));
    // AllocateObject runs no constructor, so this Add has to cope with fields that were never set
    // up.
    raw->Add(3);
    EXPECT_EQ(raw->Count(), 1);
}

TEST(ZentrixCollections, Dictionary)
{
    auto d = zx::New<zx::Dictionary<Ref<zx::String>, int32_t>>();
    d->Add(Str("one"), 1);
    d->Add(Str("two"), 2);
    d->Set(Str("three"), 3);
    // Set overwrites a present key where Add would refuse it, so the count stays 3.
    d->Set(Str("one"), 11);
    EXPECT_EQ(d->Count(), 3);
    EXPECT_EQ((*d.Get())[Str("one")], 11);
    int32_t value = -1;
    EXPECT_TRUE(d->TryGetValue(Str("two"), value));
    EXPECT_EQ(value, 2);
    EXPECT_FALSE(d->TryGetValue(Str("four"), value));
    // A failed lookup also writes the output, replacing the 2 left by the previous call with zero.
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(d->ContainsValue(3));
    EXPECT_TRUE(d->Remove(Str("two")));
    EXPECT_FALSE(d->Remove(Str("two")));
    d->Add(Str("four"), 4); // reuses the freed entry
    std::vector<std::string> keys;
    for (auto pair : *d.Get())
        keys.push_back(zx::ToUtf8(pair.Key) + "=" + std::to_string(pair.Value));
    // Enumeration follows entry slots, not the order of insertion: \"four\" took the slot freed by
    // \"two\" and so appears between the other two.
    EXPECT_EQ(keys, (std::vector<std::string>{"one=11", "four=4", "three=3"}));
    // Growth past the first sizes keeps every entry.
    auto numbers = zx::New<zx::Dictionary<int32_t, int32_t>>();
    for (int32_t i = 0; i < 100; ++i)
        numbers->Add(i * 7, i);
    for (int32_t i = 0; i < 100; ++i)
        ASSERT_EQ((*numbers.Get())[i * 7], i);
    numbers->Clear();
    EXPECT_EQ(numbers->Count(), 0);
    EXPECT_FALSE(numbers->ContainsKey(0));
    // Cleared in place and filled again: the chains of the first fill are gone.
    for (int32_t i = 0; i < 50; ++i)
        numbers->Add(i * 7 + 1, -i);
    EXPECT_EQ(numbers->Count(), 50);
    // 7 was a key of the first fill, but the second holds 1, 8, 15 and so on, so finding it would
    // mean an old chain survived.
    EXPECT_FALSE(numbers->ContainsKey(7));
    // 50 * 7 - 6 is 344, which is 49 * 7 + 1, the last key added, with value -49.
    EXPECT_EQ((*numbers.Get())[50 * 7 - 6], -49);
    // Adds, removals and clears mixed, against the standard map (a cleared dictionary that kept its chains
    // answers these wrongly or loops).
    numbers->Clear();
    std::map<int32_t, int32_t> expected;
    // A fixed seed makes each run perform the same operations, so a failure can be repeated. The
    // unsigned arithmetic wraps by definition.
    uint32_t seed = 12345;
    for (int32_t op = 0; op < 3000; ++op)
    {
        seed = seed * 1664525u + 1013904223u;
        // Only 40 different keys, so adds often meet a present key and removals often find one.
        const int32_t key = int32_t(seed >> 16) % 40;
        // Clears both maps at operations 499, 999 and so on, six times in all, with plenty of adds
        // and removals in between.
        if (op % 500 == 499)
        {
            numbers->Clear();
            expected.clear();
        }
        else if ((seed & 3) == 0)
            ASSERT_EQ(numbers->Remove(key), expected.erase(key) == 1);
        else if (numbers->TryAdd(key, op))
        {
            // A successful TryAdd means that the key was absent, so the standard map must accept
            // it too.
            ASSERT_TRUE(expected.emplace(key, op).second);
        }
        int32_t value = 0;
        // Looks up the neighbour of the key just used (6 for 7, 7 for 6), so entries that this
        // operation did not touch are checked as well.
        const auto found = expected.find(key ^ 1);
        ASSERT_EQ(numbers->TryGetValue(key ^ 1, value), found != expected.end());
        ASSERT_EQ(value, found != expected.end() ? found->second : 0);
        ASSERT_EQ(numbers->Count(), int32_t(expected.size()));
    }
    numbers->Clear();
    // TryAdd adds a missing key and leaves a present one as it was.
    EXPECT_TRUE(d->TryAdd(Str("five"), 5));
    EXPECT_FALSE(d->TryAdd(Str("five"), 55));
    EXPECT_EQ((*d.Get())[Str("five")], 5);
    EXPECT_EQ(d->Count(), 4);
    // Takes the entry out again, so the error checks below start from the three earlier keys.
    d->Remove(Str("five"));

    EXPECT_EQ(ErrorOf([&] { d->Add(Str("one"), 0); }), "ArgumentException: An item with the same key has already been added.");
    EXPECT_EQ(ErrorOf([&] { (*d.Get())[Str("none")]; }), "KeyNotFoundException: The given key was not present in the dictionary.");
    EXPECT_EQ(ErrorOf([&] { d->Add(Ref<zx::String>(), 0); }), "ArgumentNullException: Value cannot be null.\nParameter name: key");
    // More than one entry is present, so after the first removal the enumerator has to move on,
    // and there it sees the changed version.
    EXPECT_EQ(ErrorOf([&] {
                  for (auto pair : *d.Get())
                      d->Remove(pair.Key);
              }),
              "InvalidOperationException: Collection was modified; enumeration operation may not execute.");
}

// The dictionary places keys by the remainder of their hash and the bucket count, worked out without a
// division: every key, hashes up to the largest included, sits in the chain a reader of the script fields
// finds by that remainder, through growth; a bucket array put in by such a reader is searched by it.
TEST(ZentrixCollections, DictionaryChainsFollowTheHashRemainder)
{
    auto numbers = zx::New<zx::Dictionary<int32_t, int32_t>>();
    // Includes the largest values a non-negative 32-bit hash can take, where a remainder computed
    // without dividing is most likely to be off by one.
    std::vector<int32_t> keys = {0, 1, INT32_MAX, INT32_MAX - 1, 1 << 30};
    uint32_t seed = 99;
    for (int32_t i = 0; i < 3000; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        // The mask clears the sign bit. A non-negative integer key is its own hash, which lets
        // inChain use key % length directly.
        keys.push_back(int32_t(seed & 0x7fffffffu));
    }
    std::set<int32_t> distinct;
    // Add throws on a repeated key, so duplicates from the generator are filtered out first.
    for (int32_t key : keys)
        if (distinct.insert(key).second)
            numbers->Add(key, key ^ 5);
    // Walks a chain by hand through the script fields. A bucket stores the entry index plus one,
    // so 0 means empty, while _next stores the plain index and a negative value ends the chain.
    const auto inChain = [&](int32_t key) {
        const int32_t length = numbers->_buckets->GetLength();
        for (int32_t i = numbers->_buckets->Data()[key % length] - 1; i >= 0; i = numbers->_next->Data()[i])
            if (numbers->_keys->Data()[i] == key)
                return true;
        return false;
    };
    // Counts the failures and checks them once, instead of reporting thousands of keys one by one.
    // Each key must be in the right chain and also be found by the dictionary's own lookup.
    int32_t misplaced = 0;
    for (int32_t key : distinct)
        misplaced += !inChain(key) || (*numbers.Get())[key] != (key ^ 5);
    EXPECT_EQ(0, misplaced);

    // The same entries with their chains laid out again over 7 buckets, as a reader of the fields would.
    auto small = zx::New<zx::Dictionary<int32_t, int32_t>>();
    // Over 7 buckets, 3, 10 and 17 all have remainder 3 and share a chain, while INT32_MAX has
    // remainder 1.
    for (int32_t key : {3, 10, 17, INT32_MAX})
        small->Add(key, key);
    // Must differ from the present length, so that anything the dictionary worked out for the old
    // bucket count would give wrong places.
    const int32_t length = small->_buckets->GetLength() == 7 ? 11 : 7;
    Ref<zx::Array<int32_t>> buckets = zx::Array<int32_t>::New(length);
    // Nothing was removed, so every entry below _count is in use. Each one is put at the head of
    // its chain: for bucket 3, entry 0 gets next -1, entry 1 gets 0 and entry 2 gets 1, and the
    // bucket ends as 3.
    for (int32_t i = 0; i < small->_count; ++i)
    {
        const int32_t b = small->_hashes->Data()[i] % length;
        small->_next->Data()[i] = buckets->Data()[b] - 1;
        buckets->Data()[b] = i + 1;
    }
    small->_buckets = buckets;
    for (int32_t key : {3, 10, 17, INT32_MAX})
        EXPECT_TRUE(small->ContainsKey(key)) << key;
    // With 7 buckets, 24 also has remainder 3, so the search walks that whole chain before it
    // gives up.
    EXPECT_FALSE(small->ContainsKey(24));
}

TEST(ZentrixCollections, DictionaryWithTheOrdinalIgnoreCaseComparer)
{
    auto d = zx::New<zx::Dictionary<Ref<zx::String>, int32_t, zx::OrdinalIgnoreCaseComparer>>();
    d->Set(Str("Button"), 1);
    d->Set(Str("BUTTON"), 2); // the same key in another letter case
    for (int32_t i = 0; i < 40; ++i)
        d->Set(Str("style" + std::to_string(i)), i);
    // The two spellings of the button share one entry, which leaves 1 + 40 keys.
    EXPECT_EQ(d->Count(), 41);
    int32_t value = 0;
    EXPECT_TRUE(d->TryGetValue(Str("button"), value));
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(d->ContainsKey(Str("STYLE39")));
    // Only letter case is ignored; a trailing space still makes another key.
    EXPECT_FALSE(d->ContainsKey(Str("button ")));
    EXPECT_TRUE(d->Remove(Str("bUtToN")));
    EXPECT_FALSE(d->ContainsKey(Str("Button")));
}

TEST(ZentrixCollections, Stack)
{
    auto stack = zx::New<zx::Stack<Ref<zx::String>>>();
    stack->Push(Str("a"));
    stack->Push(Str("b"));
    EXPECT_EQ(zx::ToUtf8(stack->Peek()), "b");
    EXPECT_EQ(zx::ToUtf8(stack->Pop()), "b");
    EXPECT_TRUE(stack->Contains(Str("a")));
    EXPECT_EQ(zx::ToUtf8(stack->Pop()), "a");
    EXPECT_EQ(ErrorOf([&] { stack->Pop(); }), "InvalidOperationException: Stack empty.");
    // Peek refuses an empty stack just as Pop does, rather than returning null.
    EXPECT_EQ(ErrorOf([&] { stack->Peek(); }), "InvalidOperationException: Stack empty.");
}

TEST(ZentrixCollections, NonGenericStackIsAScriptClassOfObjects)
{
    zx::Class* klass = zx::ClassOf<zx::ObjectStack>();
    ASSERT_NE(klass, nullptr);
    EXPECT_EQ(klass->FullName(), "System.Collections.Stack");
    // The methods must be found by their script names, with the count under its property getter's
    // name.
    for (const char* name : {"Push", "Pop", "Peek", "get_Count", "Contains", "Clear"})
        EXPECT_NE(klass->FindMethod(name), nullptr) << name;
    // Made without its constructor (as a raw-constructed derived class is), it still works.
    Ref<zx::ObjectStack> stack(static_cast<zx::ObjectStack*>(zx::Heap::AllocateObject(klass)));
    // The stack was allocated without running a constructor, so the first Push has to make the
    // storage itself.
    stack->Push(zx::Box(int32_t(1)));
    stack->Push(Str("two"));
    // A null is an ordinary item: it counts, and Pop gives it back as null, which is distinct from
    // the error of an empty stack.
    stack->Push(nullptr);
    EXPECT_EQ(stack->Count(), 3);
    EXPECT_TRUE(stack->Pop().IsNull());
    EXPECT_EQ(zx::ToUtf8(zx::Cast<zx::String>(stack->Pop())), "two");
    EXPECT_EQ(zx::Unbox<int32_t>(stack->Pop()), 1);
    EXPECT_EQ(ErrorOf([&] { stack->Pop(); }), "InvalidOperationException: Stack empty.");
}

TEST(ZentrixCollections, StringBuilder)
{
    auto sb = zx::New<zx::StringBuilder>(Str("ab"));
    // Every call returns the builder, which makes the chain possible. The number 1.5 follows -5
    // without a separator, and true is written with a capital letter.
    sb->Append(Str("cd"))->Append(u'e')->Append(int32_t(-5))->Append(1.5f)->Append(true)->AppendLine();
    EXPECT_EQ(zx::ToUtf8(sb->ToString()), "abcde-51.5True\n");
    sb->Clear()->Append(Str("hello"));
    // Step by step: \">hello\", then \">ello\" once the character at 1 is gone, then \">eLLo\".
    sb->Insert(0, Str(">"))->Remove(1, 1)->Replace(Str("l"), Str("L"));
    EXPECT_EQ(zx::ToUtf8(sb->ToString()), ">eLLo");
    // F1 keeps one decimal, and the exact half in 0.25 is rounded up to 0.3.
    sb->AppendFormat(Str(" {0:F1}"), {zx::Box(0.25f)});
    EXPECT_EQ(zx::ToUtf8(sb->ToString()), ">eLLo 0.3");
    sb->SetLength(2);
    EXPECT_EQ(zx::ToUtf8(sb->ToString()), ">e");
    sb->SetChar(0, u'<');
    EXPECT_EQ(sb->GetChar(0), u'<');
    // Appends the character three times; the second argument is a repeat count.
    sb->Append(u'x', 3);
    EXPECT_EQ(zx::ToUtf8(sb->ToString()), "<exxx");

    const std::string index = "Index was out of range. Must be non-negative and less than the size of the collection.";
    // The text has 5 characters, so the start 3 is valid but 3 + 5 runs past the end. A negative
    // start has its own message.
    EXPECT_EQ(ErrorOf([&] { sb->Remove(3, 5); }), "ArgumentOutOfRangeException: " + index + "\nParameter name: index");
    EXPECT_EQ(ErrorOf([&] { sb->Remove(-1, 1); }),
              "ArgumentOutOfRangeException: StartIndex cannot be less than zero.\nParameter name: startIndex");
    EXPECT_EQ(ErrorOf([&] { sb->Insert(9, Str("x")); }), "ArgumentOutOfRangeException: " + index + "\nParameter name: index");
    EXPECT_EQ(ErrorOf([&] { sb->GetChar(5); }), "ArgumentOutOfRangeException: " + index + "\nParameter name: index");
    EXPECT_EQ(ErrorOf([&] { sb->Replace(Str(""), Str("x")); }),
              "ArgumentException: String cannot be of zero length.\nParameter name: oldValue");
    // An insertion at the length appends (one past it is refused, above).
    sb->Insert(sb->GetLength(), Str("!"));
    // The text shows only the last insertion, so the refused calls above changed nothing.
    EXPECT_EQ(zx::ToUtf8(sb->ToString()), "<exxx!");
}

TEST(ZentrixCollections, StringsSortOrdinallyWithNullsFirst)
{
    Ref<zx::List<Ref<zx::String>>> names = zx::New<zx::List<Ref<zx::String>>>();
    // The element type is spelled out because the list mixes text with nullptr; each nullptr
    // becomes a null string reference.
    for (const char* n : std::initializer_list<const char*>{"b", nullptr, "B", "a", "ab", "", "a", nullptr})
        names->Add(n ? Str(n) : Ref<zx::String>());
    names->Sort();
    std::vector<std::string> sorted;
    for (const Ref<zx::String>& n : *names.Get())
        sorted.push_back(n.IsNull() ? "<null>" : zx::ToUtf8(n));
    // Ordinal order compares character codes, so \"B\" (66) comes before \"a\" (97), and a prefix
    // such as \"a\" comes before \"ab\".
    EXPECT_EQ(sorted, (std::vector<std::string>{"<null>", "<null>", "", "B", "a", "a", "ab", "b"}));
}

TEST(ZentrixCollections, HashtableAddRefusesAKeyTwiceAndClearEmptiesIt)
{
    Ref<zx::Hashtable> table = zx::New<zx::Hashtable>();
    table->Add(Str("k"), zx::Box(int32_t(1)));
    // A boxed number can be a key beside a string, and a null value is allowed, although a null
    // key is not.
    table->Add(zx::Box(int32_t(2)), nullptr);
    // Read after the two adds, so that the checks below can tell whether the refused ones touched
    // the table.
    const int32_t version = table->GetVersion();
    EXPECT_EQ(ErrorOf([&] { table->Add(Str("k"), nullptr); }), "ArgumentException: Item has already been added.\nParameter name: key");
    EXPECT_EQ(ErrorOf([&] { table->Add(nullptr, nullptr); }), "ArgumentNullException: Value cannot be null.\nParameter name: key");
    EXPECT_EQ(table->Count(), 2);
    EXPECT_EQ(zx::Unbox<int32_t>(table->Get(Str("k"))), 1);
    EXPECT_EQ(table->GetVersion(), version);

    table->Clear();
    EXPECT_EQ(table->Count(), 0);
    EXPECT_FALSE(table->ContainsKey(Str("k")));
    // A new box with the same number: keys are compared by value, so only the Clear can explain
    // the miss.
    EXPECT_FALSE(table->ContainsKey(zx::Box(int32_t(2))));
    // Clearing two entries counts as one change.
    EXPECT_EQ(table->GetVersion(), version + 1);
    // The key may be added again once cleared.
    table->Add(Str("k"), zx::Box(int32_t(3)));
    EXPECT_EQ(zx::Unbox<int32_t>(table->Get(Str("k"))), 3);
}

TEST(ZentrixCollections, StringBuilderTakesObjectsLinesAndACapacity)
{
    // An integer argument selects the constructor that takes a capacity, so the builder reserves
    // room and stays empty.
    auto sb = zx::New<zx::StringBuilder>(int32_t(16));
    EXPECT_EQ(sb->GetLength(), 0);
    // Objects are added as their text: \"s\", then \"7\" from the box, nothing for the null, then
    // \"0.5\". A null line still adds its line break.
    sb->Append(Ref<zx::Object>(Str("s")))->Append(zx::Box(int32_t(7)))->Append(Ref<zx::Object>())->Append(0.5);
    sb->AppendLine(Str("end"))->AppendLine(Ref<zx::String>());
    EXPECT_EQ(zx::ToUtf8(sb->ToString()), "s70.5end\n\n");
    EXPECT_EQ(zx::ToUtf8(zx::New<zx::StringBuilder>(int32_t(0))->ToString()), "");
    // Zero is accepted above, while a negative capacity is refused.
    EXPECT_EQ(ErrorOf([&] { zx::New<zx::StringBuilder>(int32_t(-1)); }),
              "ArgumentOutOfRangeException: Capacity must be positive.\nParameter name: capacity");
}
