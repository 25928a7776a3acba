// The text asset reader: lines, key-value pairs and comma-separated rows (the standard ones checked against
// Python's csv module), the repaired quoting cases, and input of any bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Mono/TextAsset.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/WidgetKit/KitFixture.h"
#include "WidgetKit/Widgets/ByteReader.h"

namespace
{
using kit::ByteReader;
using Rows = std::vector<std::vector<std::string>>;

// The helpers give each test a reader of its own over bytes held in memory. A reader moves forward
// through its data and is not rewound, so reading the same bytes twice takes two readers.
class ByteReaderTest : public KitFixture
{
protected:
    // Copies by the string's length and not up to a terminator, so zero bytes inside the data
    // reach the reader too.
    zx::Ref<ByteReader> Reader(const std::string& bytes)
    {
        auto array = zx::Array<uint8_t>::New(static_cast<int32_t>(bytes.size()));
        for (size_t i = 0; i < bytes.size(); ++i)
            array->Data()[i] = static_cast<uint8_t>(bytes[i]);
        return zx::New<ByteReader>(array);
    }
    Rows ReadAll(const std::string& bytes)
    {
        zx::Ref<ByteReader> reader = Reader(bytes);
        Rows rows;
        // The guard bounds the loop, so a reader that stopped advancing would give a wrong result
        // here rather than hang the test.
        for (int guard = 0; guard < 10000 && reader->get_canRead(); ++guard)
        {
            zx::Ref<kit::BetterList<zx::Ref<zx::String>>> row = reader->ReadCSV();
            // A null row can come even though there was still data to read, as when a quoted field
            // is left open at the end.
            if (row.IsNull())
                break;
            std::vector<std::string> fields;
            for (int i = 0; i < row->size; ++i)
                fields.push_back((*row)[i]->ToUtf8());
            rows.push_back(fields);
        }
        return rows;
    }
};

// Built from the source folder's path, so the test does not depend on the folder it is run from.
std::string FixturePath()
{
    return std::string(VELTO_SOURCE_DIR) + "/Tests/WidgetKit/Data/localization.csv";
}

TEST_F(ByteReaderTest, LinesEndAtEitherBreakAndKeepTheByteOrderMark)
{
    zx::Ref<ByteReader> reader = Reader("\xef\xbb\xbf" "one\r\n\r\n\ttwo\nthree");
    EXPECT_EQ(u"\uFEFFone", std::u16string(reader->ReadLine()->View()));
    // The CR alone ended the first line. Passing false returns the empty line in front of the LF,
    // which the default call would have skipped.
    EXPECT_EQ("", reader->ReadLine(false)->ToUtf8()); // the LF after the CR
    EXPECT_EQ("two", reader->ReadLine()->ToUtf8());    // blank line and tab skipped
    EXPECT_EQ("three", reader->ReadLine()->ToUtf8());
    // The last line has no break after it; the end of the data ends it. From then on ReadLine
    // returns null, which is how it differs from an empty line.
    EXPECT_FALSE(reader->get_canRead());
    EXPECT_TRUE(reader->ReadLine().IsNull());
    // 0xFF cannot occur in UTF-8 and decodes to the replacement character. The literal is in two
    // pieces because a hex escape would otherwise take the a as one more digit.
    EXPECT_EQ(u"\uFFFDa", std::u16string(Reader("\xff" "a")->ReadLine()->View()));
    // A reader over a null array is valid and simply has nothing to read.
    EXPECT_FALSE(zx::New<ByteReader>(zx::Ref<zx::Array<uint8_t>>())->get_canRead());
}

TEST_F(ByteReaderTest, CommaSeparatedRows)
{
    struct Case
    {
        const char* bytes;
        Rows rows;
    };
    // In the second row the outer quotes go, the comma inside them stays and each doubled quote
    // becomes one, which leaves a,"b". In the row with a\\nb the data holds a backslash and an n,
    // and the reader turns the two into a line break.
    const Case cases[] = {
        {"KEY,English,French\n", {{"KEY", "English", "French"}}},
        {"\"a,\"\"b\"\"\"\n", {{"a,\"b\""}}},
        {"k,\"one\ntwo\",z\n", {{"k", "one\ntwo", "z"}}},
        {"k,\"one\r\ntwo\"\r\n", {{"k", "one\n\ntwo"}}}, // CR LF: an empty line between the parts
        {"k,a\\nb\n", {{"k", "a\nb"}}},
        {"a,b,\n", {{"a", "b"}}}, // a trailing empty field is not added
        {"a\n\n\nb\n", {{"a"}, {"b"}}},
        {"a,\"open", {}},                       // the data ends inside quotes
        {"k,\"\nrest\",z\n", {{"k", "\nrest", "z"}}}, // a line ending just after an opening quote
        {"k,\"ab\"cd,z\n", {{"k", "abcd", "z"}}},     // text after a closing quote joins the field once
        {"k,\"ab\"cd\n", {{"k", "abcd"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rows, ReadAll(c.bytes)) << c.bytes;
}

TEST_F(ByteReaderTest, KeyValueLines)
{
    // Seven lines leave three entries: the // line, the line without an equals sign and the one
    // with an empty key are dropped, and the second greeting replaces the first.
    zx::Ref<ByteReader> reader =
        Reader("greeting = Hello\n// comment = no\nnothing here\nkey = a = b\n= lone\nmulti = one\\ntwo\ngreeting=Hi\n");
    auto dict = reader->ReadDictionary();
    EXPECT_EQ(3, dict->Count());
    EXPECT_EQ("Hi", (*dict)[zx::Str("greeting")]->ToUtf8());
    // Only the first equals sign separates key from value; later ones belong to the value.
    EXPECT_EQ("a = b", (*dict)[zx::Str("key")]->ToUtf8());
    EXPECT_EQ("one\ntwo", (*dict)[zx::Str("multi")]->ToUtf8());
}

// Each field as a JSON string, as Python's json.dumps writes it (ASCII only).
std::string JsonText(const std::u16string& s)
{
    std::string out = "\"";
    // Room for the longest escape: a backslash, the u, four hex digits and the terminator make 7.
    char buf[8];
    for (char16_t c : s)
    {
        if (c == u'"' || c == u'\\')
            out += '\\', out += static_cast<char>(c);
        else if (c == u'\n')
            out += "\\n";
        else if (c == u'\r')
            out += "\\r";
        else if (c < 0x20 || c > 0x7E)
        {
            // Works on UTF-16 units, so a character outside the basic plane becomes two escapes,
            // as json.dumps writes it. LF and CR must be caught before this branch because Python
            // gives them their short forms.
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
            out += buf;
        }
        else
            out += static_cast<char>(c);
    }
    return out + "\"";
}

TEST_F(ByteReaderTest, StandardRowsAgreeWithPythonCsv)
{
    // The fixture with LF ends (Python keeps a CR inside a quoted field, the reader makes it a line break).
    std::ifstream in(FixturePath(), std::ios::binary);
    ASSERT_TRUE(in.good()) << FixturePath();
    // The extra parentheses round the first iterator keep the line from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string lf;
    for (char c : bytes)
        if (c != '\r')
            lf += c;
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/standard.csv";
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // flushed and closed before Python opens it.
    std::ofstream(path, std::ios::binary) << lf;

    // newline='' leaves the line breaks to the csv module, and the separators drop the spaces
    // json.dumps would add, so its output can be compared with the text built below character by
    // character.
    const std::string command =
        "python3 -c \"import csv, json, sys\n"
        "for row in csv.reader(open(sys.argv[1], newline='', encoding='utf-8')):\n"
        "    print(json.dumps(row, separators=(',', ':')))\" '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(nullptr, pipe);
    std::string expected;
    char chunk[4096];
    while (size_t n = fread(chunk, 1, sizeof chunk, pipe))
        expected.append(chunk, n);
    // The status is nonzero when Python is missing or the script fails, and the test stops here
    // instead of comparing partial output.
    ASSERT_EQ(0, pclose(pipe));

    zx::Ref<ByteReader> reader = ByteReader::Open(zx::Str(path));
    std::string actual;
    while (reader->get_canRead())
    {
        auto row = reader->ReadCSV();
        if (row.IsNull())
            break;
        actual += "[";
        for (int i = 0; i < row->size; ++i)
            actual += (i ? "," : "") + JsonText(std::u16string((*row)[i]->View()));
        actual += "]\n";
    }
    // Python gives the blank line an empty row; the reader skips blank lines.
    std::string pythonRows;
    std::istringstream lines(expected);
    for (std::string line; std::getline(lines, line);)
        if (line != "[]")
            pythonRows += line + "\n";
    EXPECT_EQ(pythonRows, actual);
    // Two empty texts would also compare equal; the count makes sure that rows were really read.
    EXPECT_EQ(5u, std::count(actual.begin(), actual.end(), '\n'));
}

TEST_F(ByteReaderTest, FixtureWithCarriageReturnsReadsAsRows)
{
    zx::Ref<ByteReader> reader = ByteReader::Open(zx::Str(FixturePath()));
    auto first = reader->ReadCSV();
    ASSERT_FALSE(first.IsNull());
    ASSERT_EQ(3, first->size);
    // The byte order mark stays part of the first field, so the header does not equal plain KEY.
    EXPECT_EQ(u"\uFEFFKEY", std::u16string((*first)[0]->View()));
    // Rows two and three are read only to get past them.
    reader->ReadCSV();
    reader->ReadCSV();
    auto multi = reader->ReadCSV();
    ASSERT_FALSE(multi.IsNull());
    ASSERT_EQ(3, multi->size);
    // The break inside the quoted field is a CR LF here, and each of the two characters gives a
    // line break.
    EXPECT_EQ("first\n\nsecond", (*multi)[1]->ToUtf8());
    auto plain = reader->ReadCSV();
    ASSERT_FALSE(plain.IsNull());
    EXPECT_EQ("one", (*plain)[1]->ToUtf8());
    // The data ends after the fifth row, the same number the comparison with Python counts.
    EXPECT_TRUE(reader->ReadCSV().IsNull());
}

TEST_F(ByteReaderTest, ReadsTextAssetsAndReportsFilesItCannotOpen)
{
    ::TextAsset* asset = Create<::TextAsset>();
    asset->SetScriptDontDirty(std::string("KEY,English\nhello,Hello\n"));
    zx::Ref<ByteReader> reader = zx::New<ByteReader>(Handle<api::TextAsset>(asset));
    auto row = reader->ReadCSV();
    ASSERT_FALSE(row.IsNull());
    EXPECT_EQ(2, row->size);
    // ReadCSV took the first line and no more, so ReadLine on the same reader carries on with the
    // second.
    EXPECT_EQ("hello", reader->ReadLine()->ToUtf8().substr(0, 5));
    // Any script exception passes; its text is not compared.
    EXPECT_NE("none", ScriptExceptionOf([] { ByteReader::Open(zx::Str("/nonexistent/kit/localization.csv")); }));
}

TEST_F(ByteReaderTest, AnyBytesReadWithoutHarm)
{
    // The seed is fixed and the generator's sequence is set by the C++ standard, so a failing
    // round can be repeated.
    std::mt19937 random(135);
    // Mostly characters the reader treats specially, with a zero byte and two bytes that are not
    // valid UTF-8 where they stand. The array is not a string literal, so its size is exactly the
    // number of pieces.
    const char pieces[] = {'"', ',', '\n', '\r', 'a', '\\', 'n', '=', '/', '\xff', '\xc3', '\0'};
    for (int round = 0; round < 300; ++round)
    {
        std::string bytes;
        const int length = static_cast<int>(random() % 80);
        for (int k = 0; k < length; ++k)
            bytes.push_back(pieces[random() % sizeof pieces]);
        // The rows are ignored: the check is that both calls return, whatever the bytes.
        ReadAll(bytes);
        Reader(bytes)->ReadDictionary();
    }
}
} // namespace
