// Script strings: UTF-8 conversion and the class library's string operations and their errors.
#include <gtest/gtest.h>

#include "Tests/Platform/Zentrix/ScriptErrors.h"

#include <functional>

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/Exception.h"
#include "Platform/Zentrix/Runtime.h"
#include "Platform/Zentrix/ZentrixApi.h"

using zx::Ref;
using zx::Str;
using zx::String;

namespace
{

// Checks script strings and arrays: UTF-8 and UTF-16 conversion, the string operations, the exact
// texts of their errors, and the memory layout and limits of arrays. Most tests walk a table of
// cases. Parts copies a script array of strings into a plain vector so that Split results compare
// directly, with a null entry coming out as an empty string, and ErrorOf turns a raised exception
// into text that can be compared in the same way.
std::vector<std::string> Parts(const Ref<zx::Array<Ref<String>>>& parts)
{
    std::vector<std::string> out;
    for (const Ref<String>& s : *parts.Get())
        out.push_back(zx::ToUtf8(s));
    return out;
}
} // namespace

TEST(ZentrixStrings, Utf8RoundTripsIncludingSurrogatePairs)
{
    struct Case
    {
        std::string utf8;
        std::u16string utf16;
    };
    // Lengths are counted in UTF-16 units, not characters or bytes: the last case is 6 bytes of
    // UTF-8 and 4 units, because the emoji takes a surrogate pair.
    const Case cases[] = {
        {"", u""},
        {"plain", u"plain"},
        {"caf\xC3\xA9", u"caf\u00E9"},
        {"\xE2\x82\xAC 5", u"\u20AC 5"},
        {"\xF0\x9D\x84\x9E", u"\U0001D11E"},
        {"a\xF0\x9F\x98\x80z", u"a\U0001F600z"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.utf8);
        ZentrixString* s = zentrix_string_new_wrapper(c.utf8.c_str());
        // This must be an ASSERT: the next line reads c.utf16.size() units from the string, which
        // would run past its end if the string were shorter.
        ASSERT_EQ(zentrix_string_length(s), static_cast<int32_t>(c.utf16.size()));
        EXPECT_EQ(std::u16string(zentrix_string_chars(s), c.utf16.size()), c.utf16);
        EXPECT_EQ(s->ToUtf8(), c.utf8);
    }
    // U+1D11E lies above U+FFFF, so one character of four bytes counts as two units.
    EXPECT_EQ(zentrix_string_length(zentrix_string_new_wrapper("\xF0\x9D\x84\x9E")), 2);
    // Length-given creation keeps embedded NUL characters.
    EXPECT_EQ(zentrix_string_length(zentrix_string_new_len("a\0b", 3)), 3);
    // A null reference converts to empty text instead of raising an error, which lets callers
    // convert without a check.
    EXPECT_EQ(zx::ToUtf8(Ref<String>()), "");
}

TEST(ZentrixStrings, BadUtf8BecomesReplacementCharacters)
{
    struct Case
    {
        std::string utf8;
        std::u16string utf16;
    };
    // A broken sequence gives one U+FFFD as a whole, not one for each byte: the four bytes of the
    // case past U+10FFFF become a single character. Some literals are split in two because a hex
    // escape takes in every hex digit that follows, so "\x82A" would be read as one escape.
    const Case cases[] = {
        {"\xC3", u"\uFFFD"},                 // cut short at the end
        {"\xE2\x82" "A", u"\uFFFDA"},        // cut short before an ASCII byte
        {"\xC0\xAF", u"\uFFFD"},             // overlong form
        {"\xED\xA0\x80", u"\uFFFD"},         // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD"},     // past U+10FFFF
        {"\xFF" "b", u"\uFFFDb"},            // never a lead byte
        {"\x80", u"\uFFFD"},                 // a lone continuation byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(zx::Utf8ToUtf16(c.utf8), c.utf16);
    // An unpaired surrogate in UTF-16 becomes U+FFFD in UTF-8.
    EXPECT_EQ(zx::Utf16ToUtf8(std::u16string(1, u'\xD800') + u"x"), "\xEF\xBF\xBDx");
}

TEST(ZentrixStrings, Operations)
{
    Ref<String> hello = Str("hello");
    EXPECT_EQ(hello->IndexOf(Str("lo")), 3);
    EXPECT_EQ(hello->IndexOf(u'l'), 2);
    // The start index is included in the search, so the match at 3 itself is found.
    EXPECT_EQ(hello->IndexOf(u'l', 3), 3);
    // A search may start at the end of the text: it finds nothing there, as a scan that steps past the last
    // match does.
    EXPECT_EQ(hello->IndexOf(u'o', 5), -1);
    EXPECT_EQ(hello->IndexOf(Str("o"), 5), -1);
    EXPECT_EQ(hello->IndexOf(Str("z")), -1);
    // Empty text matches at the start, unlike Replace, which refuses an empty search text.
    EXPECT_EQ(hello->IndexOf(Str("")), 0);
    EXPECT_EQ(hello->LastIndexOf(u'l'), 3);
    EXPECT_EQ(hello->LastIndexOf(Str("l")), 3);
    EXPECT_TRUE(hello->StartsWith(Str("he")));
    EXPECT_FALSE(hello->StartsWith(Str("lo")));
    EXPECT_TRUE(hello->EndsWith(Str("lo")));
    EXPECT_TRUE(hello->Contains(Str("ell")));
    // The arguments are a start and a length, not a start and an end: three units from index 1.
    EXPECT_EQ(zx::ToUtf8(hello->Substring(1, 3)), "ell");
    // A start equal to the length is valid and gives empty text; only a larger one is an error.
    EXPECT_EQ(zx::ToUtf8(hello->Substring(5)), "");
    EXPECT_EQ(zx::ToUtf8(hello->Replace(Str("l"), Str("L"))), "heLLo");
    // A null replacement deletes each match, so both letters l go.
    EXPECT_EQ(zx::ToUtf8(hello->Replace(Str("l"), Ref<String>())), "heo");
    EXPECT_EQ(zx::ToUtf8(hello->Replace(u'h', u'j')), "jello");
    // Tabs and newlines are trimmed as well as spaces, while the space between the letters stays.
    EXPECT_EQ(zx::ToUtf8(Str(" \t a b \n")->Trim()), "a b");
    EXPECT_EQ(zx::ToUtf8(Str("  x ")->TrimStart()), "x ");
    EXPECT_EQ(zx::ToUtf8(Str("  x ")->TrimEnd()), "  x");
    EXPECT_EQ(zx::ToUtf8(Str("MiXed")->ToUpper()), "MIXED");
    EXPECT_EQ(zx::ToUtf8(Str("MiXed")->ToLower()), "mixed");
    // The null adds nothing and the boxed numbers are formatted: "a", "", "1" and "1.5" give
    // "a11.5".
    EXPECT_EQ(zx::ToUtf8(String::Concat({Str("a"), Ref<zx::Object>(), zx::Box(int32_t(1)), zx::Box(1.5f)})), "a11.5");
    EXPECT_EQ(zx::ToUtf8(String::Concat(Ref<String>(), Str("b"))), "b");
    EXPECT_TRUE(String::IsNullOrEmpty(Ref<String>()));
    EXPECT_TRUE(String::IsNullOrEmpty(Str("")));
    EXPECT_FALSE(String::IsNullOrEmpty(Str(" ")));
    EXPECT_TRUE(String::Equals(Str("abc"), Str("abc")));
    EXPECT_FALSE(String::Equals(Str("abc"), Str("ABC")));
    EXPECT_FALSE(String::Equals(Str("abc"), Ref<String>()));
    EXPECT_TRUE(Str("abc")->Equals(Ref<zx::Object>(Str("abc"))));
    EXPECT_EQ(Str("abc")->GetHashCode(), Str("abc")->GetHashCode());
    // Different texts may share a hash in general; this holds for these two and shows that the
    // last character takes part.
    EXPECT_NE(Str("abc")->GetHashCode(), Str("abd")->GetHashCode());
    // A null element joins as empty text but keeps its separators, hence the two commas in a row.
    EXPECT_EQ(zx::ToUtf8(String::Join(Str(", "), zx::Array<Ref<String>>::From({Str("a"), Ref<String>(), Str("c")}))), "a, , c");
    EXPECT_EQ((*Str("ab").Get())[1], u'b');
}

TEST(ZentrixStrings, Split)
{
    struct Case
    {
        const char* text;
        int32_t count;
        bool removeEmpty;
        std::vector<std::string> parts;
    };
    // Each character of ",;" separates by itself. The count caps the number of parts and the last
    // part keeps the rest unsplit, so a count of 2 turns "a,b,,c" into "a" and "b,,c". The value
    // 0x7fffffff is the largest int32_t and so sets no practical limit. Empty text gives one empty
    // part, or none when empty parts are removed.
    const Case cases[] = {
        {"a,b,,c", 0x7fffffff, false, {"a", "b", "", "c"}},
        {"a,b,,c", 0x7fffffff, true, {"a", "b", "c"}},
        {"a,b,,c", 2, false, {"a", "b,,c"}},
        {"a,b;c", 0x7fffffff, false, {"a", "b", "c"}},
        {"", 0x7fffffff, false, {""}},
        {"", 0x7fffffff, true, {}},
        {"abc", 0, false, {}},
        {",", 0x7fffffff, false, {"", ""}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Parts(Str(c.text)->Split(u",;", c.count, c.removeEmpty)), c.parts);
    }
    // With no separators given, the text is split at white space, here a space and a tab.
    EXPECT_EQ(Parts(Str("a b\tc")->Split(u"")), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(ZentrixStrings, ArgumentErrorTexts)
{
    Ref<String> abc = Str("abc");
    struct Case
    {
        std::function<void()> call;
        const char* error;
    };
    // The calls capture abc by reference and run in the loop below, so abc must outlive the table.
    // Its length is 3: Substring(4) fails on the start alone, while Substring(1, 5) has a valid
    // start but would end at 6. IndexOf fails from 4, one past the last start it accepts.
    const Case cases[] = {
        {[&] { abc->Substring(-1); }, "ArgumentOutOfRangeException: StartIndex cannot be less than zero.\nParameter name: startIndex"},
        {[&] { abc->Substring(4); }, "ArgumentOutOfRangeException: startIndex cannot be larger than length of string.\nParameter name: startIndex"},
        {[&] { abc->Substring(1, -1); }, "ArgumentOutOfRangeException: Length cannot be less than zero.\nParameter name: length"},
        {[&] { abc->Substring(1, 5); }, "ArgumentOutOfRangeException: Index and length must refer to a location within the string.\nParameter name: length"},
        {[&] { abc->IndexOf(Ref<String>()); }, "ArgumentNullException: Value cannot be null.\nParameter name: value"},
        {[&] { abc->IndexOf(u'a', 4); }, "ArgumentOutOfRangeException: Index was out of range. Must be non-negative and less than the size of the collection.\nParameter name: startIndex"},
        {[&] { abc->StartsWith(Ref<String>()); }, "ArgumentNullException: Value cannot be null.\nParameter name: value"},
        {[&] { abc->Contains(Ref<String>()); }, "ArgumentNullException: Value cannot be null.\nParameter name: value"},
        {[&] { abc->Replace(Ref<String>(), Str("x")); }, "ArgumentNullException: Value cannot be null.\nParameter name: oldValue"},
        {[&] { abc->Replace(Str(""), Str("x")); }, "ArgumentException: String cannot be of zero length.\nParameter name: oldValue"},
        {[&] { abc->Split(u",", -1); }, "ArgumentOutOfRangeException: Count cannot be less than zero.\nParameter name: count"},
        {[&] { (void)(*abc.Get())[3]; }, "IndexOutOfRangeException: Index was outside the bounds of the array."},
        {[&] { String::Join(Str(","), Ref<zx::Array<Ref<String>>>()); }, "ArgumentNullException: Value cannot be null.\nParameter name: value"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.call), c.error);
}

TEST(ZentrixArrays, LayoutAndBounds)
{
    ZentrixArray* numbers = zentrix_array_new(zx::Core().int32, 4);
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(zentrix_array_length(numbers), 4u);
    // The API hands out the untyped base; the cast is right only because the element class passed
    // above is int32.
    auto* typed = static_cast<zx::Array<int32_t>*>(numbers);
    (*typed)[2] = 9;
    // Elements begin 32 bytes into the object and follow each other without gaps, so element 2 of
    // four-byte integers lies at 32 + 8 = 40.
    EXPECT_EQ(*reinterpret_cast<int32_t*>(reinterpret_cast<char*>(numbers) + 32 + 2 * 4), 9);
    // Valid indexes are 0 to 3, so this tests the first one past the end and the next line the
    // first one below zero.
    EXPECT_EQ(ErrorOf([&] { (*typed)[4] = 1; }), "IndexOutOfRangeException: Index was outside the bounds of the array.");
    EXPECT_EQ(ErrorOf([&] { (*typed)[-1] = 1; }), "IndexOutOfRangeException: Index was outside the bounds of the array.");
    EXPECT_EQ(ErrorOf([] { zx::Array<int32_t>::New(-1); }), "OverflowException: Arithmetic operation resulted in an overflow.");

    // References are pointer-sized; value structs take their own size.
    Ref<zx::Array<Ref<String>>> words = zx::Array<Ref<String>>::From({Str("a"), Str("b")});
    // With eight-byte references, element 1 also lies at byte 40. Reading it raw and comparing it
    // with Data() shows that both views agree on where elements start.
    EXPECT_EQ(*reinterpret_cast<zx::Object**>(reinterpret_cast<char*>(words.GetObject()) + 32 + 8), words->Data()[1].GetObject());
    // Comparing class pointers works only if the array class of one element type and rank is made
    // once and then shared.
    EXPECT_EQ(zentrix_object_get_class(words.Get()), zentrix_array_class_get(zx::Core().string, 1));

    // A huge request fails cleanly instead of reaching the allocator.
    EXPECT_EQ(ErrorOf([] { zx::Array<double>::New(0x7fffffff); }),
              "OutOfMemoryException: Insufficient memory to continue the execution of the program.");
    // The API call reports failure by returning null, where Array::New raises a script exception.
    // 2^40 four-byte elements would need 4 TiB.
    EXPECT_EQ(zentrix_array_new(zx::Core().int32, uintptr_t(1) << 40), nullptr);
}
