// Text encodings for scripts: UTF-8 and ASCII by hand, the rest through iconv, names normalised, and what
// cannot be written or read replaced rather than dropped.
#include <gtest/gtest.h>

#include "Platform/Zentrix/Encoding.h"
#include "Tests/Platform/Zentrix/ScriptErrors.h"

using zx::Ref;
using zx::Str;

namespace
{
using Bytes = zx::Array<uint8_t>;

// Converts between script strings and bytes with several encodings and compares the exact bytes,
// text and error messages. Of and From translate between script byte arrays and C++ values, and
// ErrorOf turns a thrown script exception into text, so a changed type, message or parameter name
// fails the comparison.
std::vector<uint8_t> Of(const Ref<Bytes>& bytes)
{
    return std::vector<uint8_t>(bytes->Data(), bytes->Data() + bytes->GetLength());
}

Ref<Bytes> From(std::initializer_list<uint8_t> bytes)
{
    return Bytes::From(bytes);
}

TEST(ZentrixEncodings, NamesAreNormalisedAndUnknownOnesRefused)
{
    // Case and a missing hyphen do not matter on input; the web name always comes back in its
    // lower-case standard form.
    const struct
    {
        const char* name;
        const char* webName;
    } names[] = {{"UTF8", "utf-8"}, {"utf-8", "utf-8"}, {"ASCII", "us-ascii"}, {"ISO-8859-1", "iso-8859-1"}};
    for (const auto& n : names)
        EXPECT_EQ(n.webName, zx::Encoding::GetEncoding(Str(n.name))->get_WebName()->ToUtf8()) << n.name;
    EXPECT_EQ("utf-8", zx::Encoding::get_UTF8()->get_WebName()->ToUtf8());
    EXPECT_EQ("us-ascii", zx::Encoding::get_ASCII()->get_WebName()->ToUtf8());

    // The suffix "//IGNORE" is iconv syntax for dropping characters that cannot be converted. It
    // has to be refused, or a script could switch off the replacement checked below.
    for (const char* bad : {"", "no-such-encoding", "utf-8//IGNORE", "\"utf-8\"", "utf 8"})
        EXPECT_EQ(std::string("ArgumentException: '") + bad + "' is not a supported encoding name.\nParameter name: name",
                  ErrorOf([&] { zx::Encoding::GetEncoding(Str(bad)); }))
            << bad;
    // A null name is a different error from an empty one.
    EXPECT_EQ("ArgumentNullException: Value cannot be null.\nParameter name: name",
              ErrorOf([] { zx::Encoding::GetEncoding(Ref<zx::String>()); }));
}

TEST(ZentrixEncodings, EachEncodingWritesAndReadsItsOwnBytesAndReplacesTheRest)
{
    Ref<zx::Encoding> ascii = zx::Encoding::get_ASCII();
    Ref<zx::Encoding> utf8 = zx::Encoding::get_UTF8();
    Ref<zx::Encoding> latin1 = zx::Encoding::GetEncoding(Str("iso-8859-1"));
    const Ref<zx::String> text = Str("a\xC3\xA9\xE2\x82\xAC"); // "aé€"

    // One question mark per character, not per UTF-8 byte: the text has three characters in six
    // bytes.
    EXPECT_EQ((std::vector<uint8_t>{'a', '?', '?'}), Of(ascii->GetBytes(text)));
    EXPECT_EQ((std::vector<uint8_t>{'a', 0xC3, 0xA9, 0xE2, 0x82, 0xAC}), Of(utf8->GetBytes(text)));
    // Latin-1 has é as the single byte 0xE9 but no euro sign, so only the last character is
    // replaced.
    EXPECT_EQ((std::vector<uint8_t>{'a', 0xE9, '?'}), Of(latin1->GetBytes(text)));
    EXPECT_EQ(0, utf8->GetBytes(Str(""))->GetLength());

    // Reading replaces with U+FFFD where writing uses '?'. The byte 0xE9 lies outside ASCII but is
    // é in Latin-1 on the next line.
    EXPECT_EQ(u"a\uFFFDb", std::u16string(ascii->GetString(From({'a', 0xE9, 'b'}))->View()));
    EXPECT_EQ(u"a\u00E9b", std::u16string(latin1->GetString(From({'a', 0xE9, 'b'}))->View()));
    EXPECT_EQ(u"a\u00E9", std::u16string(utf8->GetString(From({'a', 0xC3, 0xA9}))->View()));
    EXPECT_EQ(u"", std::u16string(latin1->GetString(From({}))->View()));

    // Each direction names its own parameter in the error: s when writing, bytes when reading.
    EXPECT_EQ("ArgumentNullException: Value cannot be null.\nParameter name: s",
              ErrorOf([&] { latin1->GetBytes(Ref<zx::String>()); }));
    EXPECT_EQ("ArgumentNullException: Value cannot be null.\nParameter name: bytes",
              ErrorOf([&] { ascii->GetString(Ref<Bytes>()); }));
}
} // namespace
