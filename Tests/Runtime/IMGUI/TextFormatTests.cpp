// Rich text: the markup parser's format lists as one table of texts, the colour values, the format stack,
// and UTF16String's conversion, copying and borrowing.
#include <gtest/gtest.h>

#include "Platform/Zentrix/String.h"
#include "Runtime/IMGUI/TextFormat.h"

namespace
{
UTF16String U(const char* utf8)
{
    return UTF16String(utf8);
}

struct ExpectedChange
{
    int position;
    int skipLength;
    int flags;
};

struct MarkupCase
{
    const char* text;
    bool valid;
    std::vector<ExpectedChange> changes;
};

uint32_t Packed(ColorRGBA32 c)
{
    return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a;
}
} // namespace

TEST(TextFormatTest, FormatListsOfMarkup)
{
    const MarkupCase cases[] = {
        {"A<b>bold</b> plain", true, {{1, 3, kFormatBold}, {8, 4, kFormatBold | kFormatPop}}},
        {"<b><i>x</i></b>", true, {{0, 3, 1}, {3, 3, 2}, {7, 4, 2 | kFormatPop}, {11, 4, 1 | kFormatPop}}},
        {"<B>x</B>", true, {{0, 3, 1}, {4, 4, 1 | kFormatPop}}},
        // Only '<', the name and '=' are consumed: "1>x" stays visible (and bold).
        {"<b=1>x</b>", true, {{0, 3, 1}, {6, 4, 1 | kFormatPop}}},
        {"<quad material=1 size=32 x=0.5 y=0 width=0.5 height=0.5>", true, {{0, 56, 0x38}, {0, 0, 0x38 | kFormatPop}}},
        {"<quad>", true, {{0, 6, kFormatImage}, {0, 0, kFormatImage | kFormatPop}}},
        {"<color=red>x</color>", true, {{0, 11, kFormatColor}, {12, 8, kFormatColor | kFormatPop}}},
        {"<b>x", false, {}},
        {"x</b>", false, {}},
        {"<b><i>x</b></i>", false, {}},
        {"<width=3>", false, {}},
        {"<quad></quad>", false, {}},
        {"a < b", true, {}},
        {"a <c> b", true, {}},
        {"ends <", true, {}},
        {"ends <b", true, {}},
        {"<b >x</b>", false, {}}, // a space after a name other than quad: no tag, then an unmatched close
        // A unit above one byte never matches a name letter through its low byte (U+0162 is 0x62 'b').
        {"<\xC5\xA2>x</\xC5\xA2>", true, {}},
    };
    for (const MarkupCase& c : cases)
    {
        std::vector<TextFormatChange> formats;
        EXPECT_EQ(c.valid, GetFormatString(U(c.text), formats, 1.0f)) << c.text;
        if (!c.valid)
        {
            EXPECT_TRUE(formats.empty()) << c.text;
            continue;
        }
        ASSERT_EQ(c.changes.size(), formats.size()) << c.text;
        for (size_t i = 0; i < formats.size(); ++i)
        {
            EXPECT_EQ(c.changes[i].position, formats[i].position) << c.text << " #" << i;
            EXPECT_EQ(c.changes[i].skipLength, formats[i].skipLength) << c.text << " #" << i;
            EXPECT_EQ(c.changes[i].flags, formats[i].flags) << c.text << " #" << i;
        }
    }
}

TEST(TextFormatTest, ValuesOfTags)
{
    struct ColorCase
    {
        const char* text;
        uint32_t rgba;
    };
    const ColorCase colors[] = {
        {"<color=#f00>x</color>", 0xff0000ff},
        {"<color=#f008>x</color>", 0xff000088},
        {"<color=#ff000080>x</color>", 0xff000080},
        {"<color=#ff0000f>x</color>", 0xffffffff},
        // Four digits are '#rgba' and double like three.
        {"<color=#ff00>x</color>", 0xffff0000},
        {"<color='Red'>x</color>", 0xff0000ff},
        {"<color=\"RED\">x</color>", 0xff0000ff},
        {"<color=rose>x</color>", 0xffffffff},
        {"<color=red >x</color>", 0xffffffff},
        {"<color=grey>x</color>", 0x808080ff},
        {"<color=aqua>x</color>", 0x00ffffff},
    };
    for (const ColorCase& c : colors)
    {
        std::vector<TextFormatChange> formats;
        ASSERT_TRUE(GetFormatString(U(c.text), formats, 1.0f)) << c.text;
        EXPECT_EQ(c.rgba, Packed(formats[0].color)) << c.text;
    }

    std::vector<TextFormatChange> formats;
    ASSERT_TRUE(GetFormatString(U("<size=20>x</size>"), formats, 1.26f));
    EXPECT_EQ(25, formats[0].size); // floor(25.2 + 0.5)
    ASSERT_TRUE(GetFormatString(U("<size=20>x</size>"), formats = {}, 1.5f));
    EXPECT_EQ(30, formats[0].size);
    ASSERT_TRUE(GetFormatString(U("<size=big>x</size>"), formats = {}, 1.0f));
    EXPECT_EQ(0, formats[0].size);

    ASSERT_TRUE(GetFormatString(U("<quad material=1 size=32 x=0.5 y=0 width=0.5 height=0.5>"), formats = {}, 2.0f));
    EXPECT_EQ(32, formats[0].size); // quad sizes are not scaled
    EXPECT_EQ(1, formats[0].material);
    EXPECT_FLOAT_EQ(0.5f, formats[0].imageRect.x);
    EXPECT_FLOAT_EQ(0.5f, formats[0].imageRect.height);
    ASSERT_TRUE(GetFormatString(U("<quad x=wide>"), formats = {}, 1.0f));
    EXPECT_FLOAT_EQ(0.0f, formats[0].imageRect.x);
    EXPECT_FLOAT_EQ(1.0f, formats[0].imageRect.width);
    // A quad naming no material draws with the first: its entries add no material to the text.
    for (const TextFormatChange& quad : formats)
        EXPECT_EQ(0, quad.material) << quad.flags;
}

TEST(TextFormatTest, FormatStackAppliesAndPops)
{
    FormatStack stack(ColorRGBA32(1, 2, 3, 4), 12, kFormatItalic);
    TextFormatChange bold;
    bold.flags = kFormatBold | kFormatSize;
    bold.size = 30;
    stack.PushFormat(bold);
    EXPECT_EQ(3u, stack.Top().style);
    EXPECT_EQ(30, stack.Top().size);
    TextFormatChange image;
    image.flags = kFormatImage;
    stack.PushFormat(image);
    EXPECT_EQ(3u, stack.Depth());
    EXPECT_EQ(30, stack.Top().size);
    TextFormatChange pop;
    pop.flags = kFormatPop;
    stack.PushFormat(pop);
    stack.PushFormat(pop);
    EXPECT_EQ(2u, stack.Top().style);
    EXPECT_EQ(12, stack.Top().size);
    stack.PushFormat(pop); // never below the base
    EXPECT_EQ(1u, stack.Depth());
}

TEST(TextFormatTest, UTF16StringConversionCopyAndBorrow)
{
    UTF16String empty, other;
    EXPECT_TRUE(empty == other);
    EXPECT_EQ(nullptr, UTF16String("").text);

    UTF16String euro("a\xE2\x82\xAC");
    ASSERT_EQ(2, euro.length);
    EXPECT_EQ(0x20AC, euro.text[1]);
    UTF16String copy(euro);
    EXPECT_TRUE(copy == euro);
    EXPECT_TRUE(copy.owns);
    EXPECT_NE(copy.text, euro.text);

    UTF16String bad("ab\xFF" "cd"); // an impossible lead byte drops the whole text
    EXPECT_EQ(0, bad.length);
    UTF16String stray("ab\x80" "cd"); // a continuation byte with no lead is no ASCII either
    EXPECT_EQ(0, stray.length);
    UTF16String cut("ab\xE2\x82"); // a sequence cut by the end is dropped
    EXPECT_EQ(2, cut.length);
    UTF16String badContinuation("a\xE2\x41\x82");
    EXPECT_EQ(0, badContinuation.length);
    UTF16String surrogate("\xED\xA0\x80"); // an encoded surrogate becomes U+FFFD
    ASSERT_EQ(1, surrogate.length);
    EXPECT_EQ(0xFFFD, surrogate.text[0]);

    zx::Ref<zx::String> script = zx::String::FromUtf16(u"borrowed");
    {
        UTF16String borrowed;
        borrowed.BorrowString(script.Get());
        EXPECT_FALSE(borrowed.owns);
        EXPECT_EQ(script->GetChars(), reinterpret_cast<const char16_t*>(borrowed.text));
    }
    EXPECT_EQ(u'b', script->GetChars()[0]); // still the script's
}
