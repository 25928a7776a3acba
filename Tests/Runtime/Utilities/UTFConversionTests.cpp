/*
 * Exercises conversion between UTF-8 and UTF-16 through functions that advance caller-held
 * pointers, and through overloads that fill a plain buffer or an array and report a count. The
 * table tests pass a source range and a target range, then judge the call by its result code and
 * by how far both pointers moved. Other cases shrink the target, to pin where a conversion stops
 * when the next character does not fit. The last test converts its UTF-16 output back and expects
 * the starting bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Utilities/UTFConversion.h"

namespace
{
// One input with the state expected after the call. On an error, consumed is the offset of the
// sequence that failed: 'x' followed by ED A0 80 expects 1, so a caller can find the bad bytes
// from the source pointer.
struct Utf8Case
{
    std::vector<UTF8> source;
    ConversionFlags flags;
    ConversionResult result;
    std::vector<UTF16> units;
    size_t consumed;
};

TEST(UTFConversion, Utf8ToUtf16)
{
    const Utf8Case cases[] = {
        {{'A', 0xC3, 0xA9}, strictConversion, conversionOK, {0x41, 0xE9}, 3},
        {{0xE2, 0x82, 0xAC}, strictConversion, conversionOK, {0x20AC}, 3},
        {{0xF0, 0x9F, 0x98, 0x80}, strictConversion, conversionOK, {0xD83D, 0xDE00}, 4},
        {{0xF4, 0x8F, 0xBF, 0xBF}, strictConversion, conversionOK, {0xDBFF, 0xDFFF}, 4},
        // The first and last code points each second-byte limit lets through.
        {{0xC2, 0x80}, strictConversion, conversionOK, {0x80}, 2},
        {{0xE0, 0xA0, 0x80}, strictConversion, conversionOK, {0x800}, 3},
        {{0xED, 0x9F, 0xBF}, strictConversion, conversionOK, {0xD7FF}, 3},
        {{0xF0, 0x90, 0x80, 0x80}, strictConversion, conversionOK, {0xD800, 0xDC00}, 4},
        // An encoded surrogate breaks the second-byte limit after 0xED, in both modes.
        {{'x', 0xED, 0xA0, 0x80}, strictConversion, sourceIllegal, {'x'}, 1},
        {{'x', 0xED, 0xA0, 0x80}, lenientConversion, sourceIllegal, {'x'}, 1},
        {{0xE0, 0x80, 0x80}, lenientConversion, sourceIllegal, {}, 0},
        {{0xF0, 0x8F, 0x80, 0x80}, lenientConversion, sourceIllegal, {}, 0},
        {{0xF4, 0x90, 0x80, 0x80}, lenientConversion, sourceIllegal, {}, 0},
        {{0xC0, 0x80}, lenientConversion, sourceIllegal, {}, 0},
        {{0x80}, lenientConversion, sourceIllegal, {}, 0},
        {{0xC3, 0x28}, lenientConversion, sourceIllegal, {}, 0},
        {{0xF8, 0x88, 0x80, 0x80, 0x80}, lenientConversion, sourceIllegal, {}, 0},
        {{'a', 0xE2, 0x82}, strictConversion, sourceExhausted, {'a'}, 1},
    };
    for (const Utf8Case& c : cases)
    {
        // One unit per source byte is enough, since the longest sequence, four bytes, gives two
        // units. The extra element means that no row can stop for lack of room, and that the
        // vector has storage in every row.
        std::vector<UTF16> target(c.source.size() + 1);
        const UTF8* source = c.source.data();
        UTF16* out = target.data();
        const ConversionResult result =
            ConvertUTF8toUTF16(&source, source + c.source.size(), &out, target.data() + target.size(), c.flags);
        EXPECT_EQ(result, c.result) << testing::PrintToString(c.source);
        // Built from the start of the target up to where the out pointer stopped, so failing rows
        // also prove that units converted before the bad sequence are kept.
        EXPECT_EQ(std::vector<UTF16>(target.data(), out), c.units) << testing::PrintToString(c.source);
        EXPECT_EQ(static_cast<size_t>(source - c.source.data()), c.consumed) << testing::PrintToString(c.source);
    }
}

TEST(UTFConversion, Utf8ToUtf16StopsWhenThePairDoesNotFit)
{
    const UTF8 text[] = {'a', 0xF0, 0x9F, 0x98, 0x80};
    // The pair needs two units but one is left after 'a'. The marker 0x1234 shows that half a pair
    // is not written, and both pointers must stay just behind 'a'.
    UTF16 target[2] = {0, 0x1234};
    const UTF8* source = text;
    UTF16* out = target;
    EXPECT_EQ(ConvertUTF8toUTF16(&source, text + 5, &out, target + 2, strictConversion), targetExhausted);
    EXPECT_EQ(out - target, 1);
    EXPECT_EQ(source - text, 1);
    EXPECT_EQ(target[1], 0x1234);

    // A full target is reported for single units too, never written past.
    const UTF8 ascii[] = {'a', 'b', 'c'};
    source = ascii;
    out = target;
    EXPECT_EQ(ConvertUTF8toUTF16(&source, ascii + 3, &out, target + 2, strictConversion), targetExhausted);
    EXPECT_EQ(out - target, 2);
}

// Here the source position is not part of the row; the bytes written up to the out pointer are
// compared, and a strict failure on the first unit expects none.
struct Utf16Case
{
    std::vector<UTF16> source;
    ConversionFlags flags;
    ConversionResult result;
    std::vector<UTF8> bytes;
};

TEST(UTFConversion, Utf16ToUtf8)
{
    // Lenient mode encodes a lone surrogate as three bytes of its own: 0xD83D before 0x41 becomes
    // ED A0 BD, and 0x41 follows as usual. Strict mode rejects that input, yet the last row
    // expects a high surrogate at the very end of the source to be encoded in strict mode too.
    const Utf16Case cases[] = {
        {{0x41, 0xE9, 0x20AC}, strictConversion, conversionOK, {0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}},
        {{0xD83D, 0xDE00}, strictConversion, conversionOK, {0xF0, 0x9F, 0x98, 0x80}},
        // The first and the last pair.
        {{0xD800, 0xDC00}, strictConversion, conversionOK, {0xF0, 0x90, 0x80, 0x80}},
        {{0xDBFF, 0xDFFF}, strictConversion, conversionOK, {0xF4, 0x8F, 0xBF, 0xBF}},
        {{0xDE00}, lenientConversion, conversionOK, {0xED, 0xB8, 0x80}},
        {{0xDE00}, strictConversion, sourceIllegal, {}},
        {{0xD83D, 0x41}, strictConversion, sourceIllegal, {}},
        {{0xD83D, 0x41}, lenientConversion, conversionOK, {0xED, 0xA0, 0xBD, 0x41}},
        {{0x41, 0xD83D}, strictConversion, conversionOK, {0x41, 0xED, 0xA0, 0xBD}},
    };
    for (const Utf16Case& c : cases)
    {
        // A single unit needs at most three bytes and a pair needs four, so four bytes per unit
        // cannot run out.
        std::vector<UTF8> target(c.source.size() * 4);
        const UTF16* source = c.source.data();
        UTF8* out = target.data();
        EXPECT_EQ(ConvertUTF16toUTF8(&source, source + c.source.size(), &out, target.data() + target.size(), c.flags), c.result);
        EXPECT_EQ(std::vector<UTF8>(target.data(), out), c.bytes);
    }

    const UTF16 euro[] = {0x20AC};
    UTF8 small[2];
    const UTF16* source = euro;
    UTF8* out = small;
    // The euro sign takes three bytes and the target holds two. Neither pointer may move, so the
    // caller can retry the same unit with a larger buffer.
    EXPECT_EQ(ConvertUTF16toUTF8(&source, euro + 1, &out, small + 2, strictConversion), targetExhausted);
    EXPECT_EQ(source, euro);
    EXPECT_EQ(out, small);
}

TEST(UTFConversion, BufferWrappers)
{
    UTF16 units[8];
    // Starts at a value no conversion reports, so the zero expected next must have been written by
    // the call.
    int count = -1;
    EXPECT_TRUE(ConvertUTF8toUTF16("\xC3", 1, units, count)); // cut inside a sequence
    EXPECT_EQ(count, 0);
    // Illegal input gives up the whole result: the count is 0 although "ab" before the bad
    // sequence is valid. The cut sequence above also gives 0 units, but as a success.
    EXPECT_FALSE(ConvertUTF8toUTF16("ab\xED\xA0\x80", 5, units, count));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(ConvertUTF8toUTF16("h\xC3\xA9", 3, units, count));
    EXPECT_EQ(count, 2);

    dynamic_array<UTF16> array;
    EXPECT_TRUE(ConvertUTF8toUTF16(std::string("h\xC3\xA9llo \xF0\x9F\x98\x80"), array));
    // Six single units for "h\xC3\xA9llo " and two for the last character make 8, which puts the
    // high surrogate at index 6.
    EXPECT_EQ(array.size(), 8u);
    EXPECT_EQ(array[6], 0xD83D);

    char bytes[32];
    int byteCount = -1;
    EXPECT_TRUE(ConvertUTF16toUTF8(array.data(), static_cast<int>(array.size()), bytes, byteCount));
    EXPECT_EQ(std::string(bytes, static_cast<size_t>(byteCount)), "h\xC3\xA9llo \xF0\x9F\x98\x80");
    // No units, or a negative count: nothing written, and the count says so.
    for (int n : {0, -3})
    {
        byteCount = -1;
        EXPECT_TRUE(ConvertUTF16toUTF8(array.data(), n, bytes, byteCount)) << n;
        EXPECT_EQ(byteCount, 0) << n;
    }
}
} // namespace
